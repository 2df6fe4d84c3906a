// Format-string rewriting: field shorthands become named arguments of `write!`.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/ast.h"
#include "model/attr.h"
#include "syntax/nodes.h"
#include "syntax/parse_stream.h"
#include "token/error.h"

namespace fw {

// `display` with the field shorthands of its format string rewritten against `fields`, the
// traits they ask of those fields recorded, and `needs_format_args` decided. Never fails: a
// format string the rewrite cannot follow is left as written.
DisplayAttr rewrite_format(DisplayAttr display, const std::vector<FieldInput>& fields);

// Reads the ASCII digits at the front of `rest`, advancing it.
std::string_view read_digit_run(std::string_view& rest);
// Reads the identifier (with a leading `r#`; its characters by the language's identifier rules,
// not ASCII only) at the front of `rest`, advancing it; none when the text does not form exactly
// one identifier token.
std::optional<Ident> read_ident_run(std::string_view& rest);

}  // namespace fw
