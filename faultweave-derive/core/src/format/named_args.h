// The scan of the names that a display attribute's own `name = expr` arguments bind.
#pragma once

#include "token/text.h"  // NamedArgSet's keys

#include "model/sorted_set.h"     // NamedArgSet
#include "syntax/parse_stream.h"  // ParseStream
#include "token/error.h"          // Result

namespace fw {

// Names bound by `name = expr` arguments, compared by text (`r#type` differs from `type`).
using NamedArgSet = SortedSet<Text>;

NamedArgSet scan_named_args(ParseStream& input);
Result<NamedArgSet> scan_named_args_strict(ParseStream& input);
NamedArgSet scan_named_args_lenient(ParseStream& input);

}  // namespace fw
