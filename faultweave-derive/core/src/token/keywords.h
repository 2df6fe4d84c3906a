// Keyword predicates, every one generated from the table in token/keywords.def.
#pragma once

#include <string_view>  // the words asked about

namespace fw {

// A strict or reserved keyword (`_` is neither).
bool is_reserved_keyword(std::string_view text);
// A keyword or `_`: an identifier that names no field, binding or method.
bool is_reserved_word(std::string_view text);
// A keyword that may still name a path segment (`self`, `crate`, ...).
bool is_segment_keyword(std::string_view text);
// A keyword after which a format argument begins an expression (`if`, `return`, ...).
bool keyword_starts_expr(std::string_view text);
// A keyword after which an operand may start while an expression is stepped over.
bool keyword_precedes_operand(std::string_view text);
// A word that cannot be written as a raw identifier or lifetime (`r#self`, `r#_`).
bool cannot_be_raw(std::string_view text);

}  // namespace fw
