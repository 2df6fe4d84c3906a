// The pieces every generator prints the same way: template pieces, the impl prelude, destructuring
// patterns, the `source` method, the display body, the helper-trait imports, the `Error` impl, and
// the recognition of `Option<T>` fields. Generator code built from them reads like the code it emits.
#pragma once

#include <initializer_list>  // append_path's segments
#include <optional>          // as_display_import
#include <string_view>       // the names printed

#include "model/ast.h"       // FieldInput, FieldMember
#include "model/attr.h"      // DisplayAttr
#include "model/generics.h"  // BoundCollector
#include "syntax/nodes.h"    // Generics, Ident, Type
#include "token/list.h"      // the fields
#include "token/token.h"     // TokenStream, Span

namespace fw {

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
void append_impl_prelude(TokenStream& out, TokenStream trait, const Ident& ident,
                         const ImplGenerics& generics, TokenStream where_clause);
// `{a, b}` for named fields, `(_0, _1)` for positional ones, `{}` for none.
TokenStream fields_pattern(const List<FieldInput>& fields);
// `_N` for a positional member (model/ast.h names it).
Ident positional_binding(const FieldMember& member);
// The local a field is bound to in a destructuring pattern: its name, or `_` and its index. It
// carries call-site hygiene located at the member, like every use of it the derive makes, so the
// two meet however a macro mixed the item's tokens.
Ident field_binding(const FieldMember& member);
// `self` with call-site hygiene, where the generated method declares it, located at `at`.
void append_self(TokenStream& out, Span at);
// `fn source(&self) -> ::core::option::Option<&(dyn std::error::Error + 'static)> {
//      use faultweave::__private::AsDynError as _; body }`
TokenStream emit_source_method(TokenStream body);
// `use faultweave::__private::helper as _;`: brings one of the runtime's helper traits into scope
// for its method syntax without naming it.
TokenStream private_import(StaticText helper);
// `__formatter.write_str("text")`, or `::core::write!(__formatter, "format" args)` when the
// display attribute needs format arguments: the body of a `fmt` method or arm.
void append_display_body(TokenStream& out, const DisplayAttr& display);
// `use faultweave::__private::AsDisplay as _;` when the display body calls `.as_display()`.
std::optional<TokenStream> as_display_import(bool uses_as_display);
// The `T` of a type written `..::Option<T>`, or null.
const Type* option_type_argument(const Type& ty);
bool type_is_option(const Type& ty);
// `T` for `Option<T>`, else the type itself, printed.
TokenStream strip_option(const Type& ty);

// Template pieces, so that generator code reads like the code it emits.

// `a::b::c`, or `::a::b::c` with `leading_colon`; every token at `span`.
void append_path(TokenStream& out, std::initializer_list<StaticText> segments,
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
// `impl<..> std::error::Error for Ident<..> where .. { methods }`. For an item with a type
// parameter, `Self: Debug + Display` is added after every other inferred bound: `Error` requires
// both of `Self`, and for a generic item they hold only for some arguments (a derived `Debug`
// needs `T: Debug`).
TokenStream emit_error_impl(const Ident& ident, const Generics& item_generics,
                            const ImplGenerics& generics, BoundCollector error_bounds,
                            TokenStream methods);

}  // namespace fw
