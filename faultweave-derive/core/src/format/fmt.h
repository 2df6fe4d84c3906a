// Format-string rewriting: field shorthands become named arguments of `write!`.
#pragma once

#include <optional>     // read_ident_run
#include <string_view>  // the text read from

#include "model/ast.h"     // FieldInput
#include "model/attr.h"    // DisplayAttr
#include "syntax/nodes.h"  // Ident
#include "token/list.h"    // the fields

namespace fw {

// `display` with the field shorthands of its format string rewritten against `fields`, the
// traits they ask of those fields recorded, and `needs_format_args` decided. Never fails: a
// format string the rewrite cannot follow is left as written.
DisplayAttr rewrite_format(DisplayAttr display, const List<FieldInput>& fields);

// Reads the ASCII digits at the front of `rest`, advancing it.
std::string_view read_digit_run(std::string_view& rest);
// Reads the identifier (with a leading `r#`; its characters by the language's identifier rules,
// not ASCII only) at the front of `rest`, advancing it; none when the text does not form exactly
// one identifier token.
std::optional<Ident> read_ident_run(std::string_view& rest);

}  // namespace fw
