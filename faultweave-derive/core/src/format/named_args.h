// The scan of the names that a display attribute's own `name = expr` arguments bind.
#pragma once

#include <set>     // NamedArgSet
#include <string>  // its keys

#include "syntax/parse_stream.h"
#include "token/error.h"

namespace fw {

// Names bound by `name = expr` arguments, compared by text (`r#type` differs from `type`).
using NamedArgSet = std::set<std::string>;

NamedArgSet scan_named_args(ParseStream& input);
Result<NamedArgSet> scan_named_args_strict(ParseStream& input);
NamedArgSet scan_named_args_lenient(ParseStream& input);

}  // namespace fw
