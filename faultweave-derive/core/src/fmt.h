// Format-string rewriting (field shorthands become named arguments of `write!`) and the scan of
// the names an attribute's own arguments bind. `DisplayAttr::rewrite_format` lives in fmt.cpp.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "syntax/nodes.h"
#include "syntax/parse.h"
#include "token/error.h"

namespace fw {

// Names bound by `name = expr` arguments, compared by text (`r#type` differs from `type`).
using NamedArgSet = std::set<std::string>;

NamedArgSet scan_named_args(ParseStream& input);
Result<NamedArgSet> scan_named_args_strict(ParseStream& input);
NamedArgSet scan_named_args_lenient(ParseStream& input);
bool parser_reads_full_blocks();

// Reads the ASCII digits at the front of `rest`, advancing it.
std::string_view read_digit_run(std::string_view& rest);
// Reads the identifier (with a leading `r#`) at the front of `rest`, advancing it; none when the
// text does not form exactly one identifier token.
std::optional<Ident> read_ident_run(std::string_view& rest);

}  // namespace fw
