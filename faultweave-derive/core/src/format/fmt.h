// Format-string rewriting: field shorthands become named arguments of `write!`.
#pragma once

#include <optional>     // read_ident_run
#include <string_view>  // the text read from

#include "model/ast.h"     // FieldInput
#include "model/attr.h"    // DisplayAttr
#include "syntax/nodes.h"  // Ident
#include "token/list.h"    // the fields

namespace fw {

// DisplayAttr::rewrite_format (model/attr.h) is defined in fmt.cpp, with the walk it runs.

// Reads the ASCII digits at the front of `rest`, advancing it.
std::string_view read_digit_run(std::string_view& rest);
// Reads the identifier (with a leading `r#`; its characters by the language's identifier rules,
// not ASCII only) at the front of `rest`, advancing it; none when the text does not form exactly
// one identifier token.
std::optional<Ident> read_ident_run(std::string_view& rest);

}  // namespace fw
