// The derive driver, its fallback output, and the generators of the `Error`, `Display` and `From`
// impls for structs and enums.
#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "model/ast.h"
#include "model/generics.h"
#include "syntax/nodes.h"
#include "token/error.h"
#include "token/token.h"

namespace fw {

TokenStream run_derive(const ParsedItem& item);
Result<TokenStream> try_generate(const ParsedItem& item);
TokenStream emit_fallback(const ParsedItem& item, SpannedError error);

TokenStream generate_struct_impls(StructInput input);
TokenStream generate_enum_impls(EnumInput input);

// Building blocks shared by the generators (expand_blocks.cpp).

// The item's generics printed once for every impl of one derive call: the parameters for the
// impl side, the parameter names for the type side, and the item's own where clause.
struct ImplGenerics {
    TokenStream impl_params;
    TokenStream type_args;
    TokenStream where_clause;

    static ImplGenerics split(const Generics& generics);
};

// `#[allow(unused_qualifications)] #[automatically_derived] impl<..> Trait for Ident<..> where ..`
// up to the brace group of the impl's items, which the caller appends. `where_clause` is printed
// as given (empty for none).
void append_impl_prelude(TokenStream& out, const TokenStream& trait, const Ident& ident,
                         const ImplGenerics& generics, const TokenStream& where_clause);
TokenStream fields_pattern(const std::vector<FieldInput>& fields);
Ident positional_binding(const FieldMember& member);
TokenStream emit_source_method(TokenStream body);
// `use faultweave::__private::helper as _;`: brings one of the runtime's helper traits into scope
// for its method syntax without naming it.
TokenStream private_import(std::string_view helper);
std::optional<TokenStream> as_display_import(bool uses_as_display);
const Type* option_type_argument(const Type& ty);
bool type_is_option(const Type& ty);
TokenStream strip_option(const Type& ty);

// Template pieces, so that generator code reads like the code it emits.

// `a::b::c`, or `::a::b::c` with `leading_colon`; every token at `span`.
void append_path(TokenStream& out, std::initializer_list<std::string_view> segments,
                 bool leading_colon, Span span = Span::call_site());
// `#[content]`, at the call site.
void append_outer_attr(TokenStream& out, TokenStream content);
// `#[allow(lints)]`, at the call site.
void append_allow(TokenStream& out, TokenStream lints);
// `fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result`.
void append_fmt_signature(TokenStream& out);
// `Enum::Variant`, both identifiers with their own spans.
void append_variant_path(TokenStream& out, const Ident& enum_ident, const Ident& variant_ident);
// `.as_ref()?` and `.as_dyn_error()`, every token at `span`.
void append_as_ref(TokenStream& out, Span span);
void append_as_dyn_error(TokenStream& out, Span span);
// `std::error::Error`, `::core::fmt::Display` and the bound `std::error::Error + 'static`, at the
// call site.
TokenStream error_trait();
TokenStream display_trait();
TokenStream static_error_bound();
// The item's where clause extended by the gathered bounds, printed: `where` and its predicates,
// or nothing when there are none.
TokenStream extended_where_clause(const BoundCollector& bounds, const Generics& generics);
// The `Error` impl around its methods. For an item with a type parameter, `Self: Debug + Display`
// is added after every other inferred bound: `Error` requires both of `Self`, and for a generic
// item they hold only for some arguments (a derived `Debug` needs `T: Debug`).
TokenStream emit_error_impl(const Ident& ident, const Generics& item_generics,
                            const ImplGenerics& generics, BoundCollector error_bounds,
                            TokenStream methods);

// Struct display impl (expand_struct.cpp).
TokenStream emit_struct_display_impl(TokenStream body, FieldTraits implied,
                                     const StructInput& input, const ImplGenerics& generics,
                                     const Ident& ident);

// Enum arms (expand_enum.cpp).
TokenStream generate_source_arm(BoundCollector& error_bounds, const Ident& enum_ident,
                                const VariantInput& variant);
TokenStream generate_display_arm(BoundCollector& display_bounds, const Ident& enum_ident,
                                 const VariantInput& variant);
bool variant_uses_as_display(const VariantInput& variant);

// Provide methods (expand_provide.cpp).
TokenStream generate_struct_provide(const StructInput& input, const FieldInput& backtrace_field);
TokenStream generate_provide_arm(const TokenStream& request, const Ident& enum_ident,
                                 const VariantInput& variant);
// `fn provide<'_request>(&'_request self, request: &mut std::error::Request<'_request>) { body }`.
TokenStream emit_provide_method(const TokenStream& request, TokenStream body);

// From impls (expand_from.cpp).
TokenStream generate_struct_from_impl(const StructInput& input, const FieldInput& from_field,
                                      const ImplGenerics& generics, const Ident& ident);
std::optional<TokenStream> generate_variant_from_impl(const VariantInput& variant,
                                                      const ImplGenerics& generics,
                                                      const Ident& enum_ident);
TokenStream from_initializer(const FieldInput& from_field, const FieldInput* backtrace_field);
TokenStream backtrace_initializer(const FieldInput& backtrace_field);

}  // namespace fw
