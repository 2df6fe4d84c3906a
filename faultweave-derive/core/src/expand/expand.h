// The derive driver: build the model, check it and run the generators (expand_struct.h,
// expand_enum.h); after the first error, that error and placeholder impls instead.
#pragma once

#include "expand/derive_options.h"  // DeriveOptions
#include "syntax/nodes.h"           // ParsedItem
#include "token/error.h"            // Result, SpannedError
#include "token/token.h"            // TokenStream

namespace fw {

TokenStream run_derive(const ParsedItem& item, DeriveOptions options = {});
Result<TokenStream> try_generate(const ParsedItem& item, DeriveOptions options = {});
// `::core::compile_error! { "message" }` for every message of `error`, then
// `impl Error for Ident where .., for<'workaround> Ident: Debug, {}`, then, when the item or a
// variant carries `#[error(...)]`,
// `impl Display for Ident { fn fmt(..) -> ::core::fmt::Result { ::core::unreachable!() } }`
// (else `+ ::core::fmt::Display` joins the `Debug` bound), and one
// `impl From<T> for Ident { fn from(_: T) -> Self { ::core::unreachable!() } }` per `#[from]`
// source type, so that the user's code around the item still compiles and only the derive's
// error shows.
TokenStream emit_fallback(const ParsedItem& item, SpannedError error);

}  // namespace fw
