// The impls of a struct: `Error` with its `source` and `provide` methods, `Display`, and `From`.
#pragma once

#include "expand/derive_options.h"  // DeriveOptions
#include "expand/expand_blocks.h"   // ImplGenerics
#include "model/ast.h"              // StructInput
#include "model/attr.h"             // FieldTraits
#include "token/token.h"            // TokenStream

namespace fw {

TokenStream generate_struct_impls(StructInput input, DeriveOptions options = {});

// `#[allow(clippy::used_underscore_binding)] fn fmt(..) -> ::core::fmt::Result { body }` inside
// `impl<..> ::core::fmt::Display for Ident<..> where ..`, the where clause extended by the
// formatting-trait bounds `implied` asks of fields that mention a type parameter.
TokenStream emit_struct_display_impl(TokenStream body, FieldTraits implied,
                                     const StructInput& input, const ImplGenerics& generics,
                                     const Ident& ident);

}  // namespace fw
