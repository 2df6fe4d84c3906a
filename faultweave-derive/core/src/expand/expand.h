// The derive driver: build the model, check it and run the generators (expand_struct.h,
// expand_enum.h); after the first error, that error and placeholder impls instead.
#pragma once

#include "syntax/nodes.h"
#include "token/error.h"
#include "token/token.h"

namespace fw {

TokenStream run_derive(const ParsedItem& item);
Result<TokenStream> try_generate(const ParsedItem& item);
// `::core::compile_error! { "message" }` for every message of `error`, then
// `impl Error for Ident where .., for<'workaround> Ident: Debug, {}` and
// `impl Display for Ident { fn fmt(..) -> ::core::fmt::Result { ::core::unreachable!() } }`, so
// that the user's code around the item still compiles and only the derive's error shows.
TokenStream emit_fallback(const ParsedItem& item, SpannedError error);

}  // namespace fw
