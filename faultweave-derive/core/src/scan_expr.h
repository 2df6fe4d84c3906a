// Stepping over one expression with a fixed table of states and transitions, without building it.
#pragma once

#include "syntax/parse.h"
#include "token/error.h"

namespace fw {

// Consumes one expression, up to the end of the stream or a `,` outside every group; fails with
// "unsupported expression" (or a parse error of a path or type read) on what it cannot place.
Status scan_expression(ParseStream& input);

}  // namespace fw
