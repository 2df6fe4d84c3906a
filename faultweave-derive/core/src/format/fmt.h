// Format-string rewriting: field shorthands become named arguments of `write!`.
// `DisplayAttr::rewrite_format` lives in fmt.cpp.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "syntax/nodes.h"
#include "syntax/parse_stream.h"
#include "token/error.h"

namespace fw {

// Reads the ASCII digits at the front of `rest`, advancing it.
std::string_view read_digit_run(std::string_view& rest);
// Reads the identifier (with a leading `r#`; its characters by the language's identifier rules,
// not ASCII only) at the front of `rest`, advancing it; none when the text does not form exactly
// one identifier token.
std::optional<Ident> read_ident_run(std::string_view& rest);

}  // namespace fw
