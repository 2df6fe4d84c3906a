// `From` impls for `#[from]` fields: the value is built from the source alone, with a freshly
// captured backtrace where the struct or variant has a backtrace field besides the source.
#pragma once

#include <optional>  // a variant without a `#[from]` field has no impl

#include "expand/expand_blocks.h"  // ImplGenerics
#include "model/ast.h"             // StructInput, VariantInput, FieldInput
#include "token/token.h"           // TokenStream

namespace fw {

// `impl<..> ::core::convert::From<Source> for Ident<..> where .. {
//      #[allow(deprecated)] fn from(source: Source) -> Self { Ident {m: source, ..} } }`
TokenStream generate_struct_from_impl(const StructInput& input, const FieldInput& from_field,
                                      const ImplGenerics& generics, const Ident& ident);
// The same for a variant with a `#[from]` field, constructing `Enum::Variant {..}`; none for a
// variant without one.
std::optional<TokenStream> generate_variant_from_impl(const VariantInput& variant,
                                                      const ImplGenerics& generics,
                                                      const Ident& enum_ident);
// `{m: source, b: ::core::convert::From::from(std::backtrace::Backtrace::capture()),}`, with
// `::core::option::Option::Some(source)` for an `Option` field.
TokenStream from_initializer(const FieldInput& from_field, const FieldInput* backtrace_field);
// `b: ::core::convert::From::from(std::backtrace::Backtrace::capture()),`, or with
// `::core::option::Option::Some(..)` for an `Option` backtrace field.
TokenStream backtrace_initializer(const FieldInput& backtrace_field);

}  // namespace fw
