// The derive driver, its fallback output, and the generators of the `Error`, `Display` and `From`
// impls for structs and enums.
#pragma once

#include <optional>

#include "ast.h"
#include "generics.h"
#include "syntax/nodes.h"
#include "token/error.h"
#include "token/token.h"

namespace fw {

TokenStream run_derive(const ParsedItem& item);
Result<TokenStream> try_generate(const ParsedItem& item);
TokenStream emit_fallback(const ParsedItem& item, SpannedError error);

TokenStream generate_struct_impls(StructInput input);
TokenStream generate_enum_impls(EnumInput input);

// Building blocks shared by the generators.

// `#[allow(unused_qualifications)] #[automatically_derived] impl<..> Trait for Ident<..> where ..`
// up to the brace group of the impl's items, which the caller appends.
void append_impl_prelude(TokenStream& out, const Ident& ident, const Generics& generics,
                         const TokenStream& trait, const WhereClause* where_clause);
TokenStream fields_pattern(const std::vector<FieldInput>& fields);
Ident positional_binding(const FieldMember& member);
TokenStream emit_source_method(TokenStream body);
std::optional<TokenStream> as_display_import(bool uses_as_display);
const Type* option_type_argument(const Type& ty);
bool type_is_option(const Type& ty);
TokenStream strip_option(const Type& ty);

}  // namespace fw
