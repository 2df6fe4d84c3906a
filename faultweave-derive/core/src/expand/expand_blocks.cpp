// The pieces every generator prints the same way: the impl prelude, destructuring patterns, the
// head of the `source` method, the display body, the helper-trait imports, and the recognition of
// `Option<T>` fields.
#include "expand/expand_blocks.h"

#include <utility>

#include "model/prop.h"
#include "token/fragment.h"
#include "token/text.h"

namespace fw {

void append_path(TokenStream& out, std::initializer_list<StaticText> segments,
                 bool leading_colon, Span span) {
    bool first = true;
    for (const StaticText segment : segments) {
        if (leading_colon || !first) out.punct("::", span);
        out.ident(segment, span);
        first = false;
    }
}

void append_outer_attr(TokenStream& out, TokenStream content) {
    out.punct("#").brackets(std::move(content));
}

// A builder chain begun on a temporary yields a reference, which a by-value parameter copies:
// the streams built here are named and moved instead.
void append_allow(TokenStream& out, TokenStream lints) {
    TokenStream allow;
    allow.ident("allow").parens(std::move(lints));
    append_outer_attr(out, std::move(allow));
}

void append_fmt_signature(TokenStream& out) {
    out.fragment(fixed<"fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> "
                       "::core::fmt::Result">);
}

void append_variant_path(TokenStream& out, const Ident& enum_ident, const Ident& variant_ident) {
    enum_ident.append_to(out);
    out.fragment(fixed<"::">);
    variant_ident.append_to(out);
}

void append_as_ref(TokenStream& out, Span span) {
    out.punct(".", span).ident("as_ref", span).parens(TokenStream(), span).punct("?", span);
}

void append_as_dyn_error(TokenStream& out, Span span) {
    out.punct(".", span).ident("as_dyn_error", span).parens(TokenStream(), span);
}

TokenStream error_trait() {
    TokenStream path;
    append_path(path, {"std", "error", "Error"}, false);
    return path;
}

TokenStream display_trait() {
    TokenStream path;
    path.fragment(fixed<"::core::fmt::Display">);
    return path;
}

TokenStream static_error_bound() {
    TokenStream bound = error_trait();
    bound.punct("+").lifetime("static");
    return bound;
}

TokenStream emit_error_impl(const Ident& ident, const Generics& item_generics,
                            const ImplGenerics& generics, BoundCollector error_bounds,
                            TokenStream methods) {
    if (item_generics.has_type_param()) {
        error_bounds.add_self(Span::call_site(), FormatTrait::Debug);
        error_bounds.add_self(Span::call_site(), FormatTrait::Display);
    }
    TokenStream out;
    TokenStream trait;
    trait.fragment(fixed<"std::error::Error">);
    append_impl_prelude(out, std::move(trait), ident, generics,
                        error_bounds.extend_where_clause(item_generics));
    out.braces(std::move(methods));
    return out;
}

ImplGenerics ImplGenerics::split(const Generics& generics) {
    ImplGenerics split;
    generics.append_impl_params(split.impl_params);
    generics.append_type_args(split.type_args);
    generics.append_where_clause(split.where_clause);
    return split;
}

void append_impl_prelude(TokenStream& out, TokenStream trait, const Ident& ident,
                         const ImplGenerics& generics, TokenStream where_clause) {
    out.fragment(fixed<"#[allow(unused_qualifications)] #[automatically_derived] impl">);
    out.append(generics.impl_params).append(std::move(trait)).ident("for");
    ident.append_to(out);
    out.append(generics.type_args).append(std::move(where_clause));
}

Ident positional_binding(const FieldMember& member) {
    // Every member of a tuple field list is positional; a named one here is a broken invariant.
    if (member.named) unreachable();
    return positional_binding(member.index, member.span);
}

Ident field_binding(const FieldMember& member) {
    if (!member.named) return positional_binding(member);
    return Ident{member.ident.text, Span::located_at(member.ident.span)};
}

void append_self(TokenStream& out, Span at) { out.ident("self", Span::located_at(at)); }

TokenStream fields_pattern(const List<FieldInput>& fields) {
    TokenStream members;
    const bool named = !fields.empty() && fields.front().member.named;
    // Every member of one field list is named, or every one positional.
    for (const FieldInput& field : fields) {
        if (!members.empty()) members.punct(",");
        field_binding(field.member).append_to(members);
    }
    TokenStream pattern;
    if (fields.empty() || named) {
        pattern.braces(std::move(members));
    } else {
        pattern.parens(std::move(members));
    }
    return pattern;
}

TokenStream emit_source_method(TokenStream body) {
    TokenStream block;
    block.fragment(fixed<"use faultweave::__private::AsDynError as _;">);
    block.append(std::move(body));
    TokenStream method;
    method.fragment(fixed<"fn source(&self) -> ::core::option::Option< &(dyn std::error::Error + "
                          "'static)>">);
    method.braces(std::move(block));
    return method;
}

TokenStream private_import(StaticText helper) {
    TokenStream import;
    import.ident("use");
    append_path(import, {"faultweave", "__private", helper}, false);
    import.ident("as").ident("_").punct(";");
    return import;
}

void append_display_body(TokenStream& out, const DisplayAttr& display) {
    if (!display.needs_format_args) {
        TokenStream literal;
        literal.push(display.format.token);
        out.fragment(fixed<"__formatter.write_str">).parens(std::move(literal));
        return;
    }
    // `args` brings its own leading comma, so nothing goes between the literal and it.
    TokenStream call;
    call.fragment(fixed<"__formatter,">).push(display.format.token).append(display.args);
    out.fragment(fixed<"::core::write!">).parens(std::move(call));
}

std::optional<TokenStream> as_display_import(bool uses_as_display) {
    if (!uses_as_display) return std::nullopt;
    TokenStream import;
    import.fragment(fixed<"use faultweave::__private::AsDisplay as _;">);
    return import;
}

const Type* option_type_argument(const Type& written) {
    const Type& ty = without_invisible_groups(written);
    // Any path whose last segment is `Option`: the earlier segments and a qualified self are not
    // looked at, so `std::option::Option<T>` and a re-exported `Option<T>` both qualify.
    if (!ty.is_path()) return nullptr;
    // The parser never makes a path without segments.
    if (ty.path.segments.empty()) unreachable();
    const PathSegment& last = ty.path.segments.back();
    if (last.ident.text != "Option") return nullptr;
    const PathArguments& arguments = last.arguments;
    if (arguments.kind != PathArguments::Kind::AngleBracketed || arguments.args.size() != 1) {
        return nullptr;
    }
    const GenericArgument& argument = arguments.args.front();
    if (argument.kind != GenericArgument::Kind::Type || argument.types.empty()) return nullptr;
    return &argument.types.front();
}

bool type_is_option(const Type& ty) { return option_type_argument(ty) != nullptr; }

TokenStream strip_option(const Type& ty) {
    const Type* inner = option_type_argument(ty);
    return inner ? inner->to_tokens() : ty.to_tokens();
}

}  // namespace fw
