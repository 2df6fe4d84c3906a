// The impls of an enum: one match arm per variant for each method, the where-clause bounds of
// each impl gathered across all arms.
#pragma once

#include "expand/derive_options.h"  // DeriveOptions
#include "model/ast.h"              // EnumInput, VariantInput
#include "model/generics.h"         // BoundCollector
#include "token/token.h"            // TokenStream

namespace fw {

TokenStream generate_enum_impls(EnumInput input, DeriveOptions options = {});

// The variant's arm of `source`: `Enum::Variant {m: transparent} => std::error::Error::source(
// transparent.as_dyn_error()),`, `Enum::Variant {m: source, ..} =>
// ::core::option::Option::Some(source.as_dyn_error()),` or `Enum::Variant {..} =>
// ::core::option::Option::None,`.
TokenStream generate_source_arm(BoundCollector& error_bounds, const Ident& enum_ident,
                                const VariantInput& variant);
// The variant's arm of `fmt`: `Enum::Variant pattern => display body` (without the comma that
// separates arms), the body `::core::fmt::Display::fmt(binding, __formatter)` for a transparent
// variant.
TokenStream generate_display_arm(BoundCollector& display_bounds, const Ident& enum_ident,
                                 const VariantInput& variant);
bool variant_uses_as_display(const VariantInput& variant);

}  // namespace fw
