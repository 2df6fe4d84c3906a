// The format-argument reader: the tokens after a display format string, with the member
// shorthands rewritten to field accesses.
#pragma once

#include "syntax/parse_stream.h"  // ParseStream
#include "token/error.h"          // Result
#include "token/token.h"          // TokenStream

namespace fw {

// Reads the tokens after a display format string to the end of `input`, rewriting the member
// shorthands `.name`, `.N` and `.N.M` where an expression starts.
Result<TokenStream> parse_format_args(ParseStream& input, bool expr_start);

}  // namespace fw
