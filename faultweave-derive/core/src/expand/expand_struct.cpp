// The impls of a struct: `Error` with its `source` and `provide` methods, `Display`, and `From`.
#include "expand/expand_struct.h"

#include <utility>

#include "expand/expand_blocks.h"
#include "expand/expand_from.h"
#include "expand/expand_provide.h"
#include "model/prop.h"
#include "token/fragment.h"

namespace fw {

namespace {

// `std::error::Error::source(self.member.as_dyn_error())`. A transparent struct forwards to its one
// field; the call is spanned at the `transparent` keyword, so errors about the field's type point
// at the attribute that asked for forwarding.
TokenStream transparent_source_body(const FieldInput& field, Span keyword,
                                    BoundCollector& error_bounds) {
    if (field.mentions_type_param) error_bounds.add(*field.ty, error_trait());
    TokenStream receiver;
    append_self(receiver, keyword);
    receiver.punct(".", keyword);
    field.member.append_to(receiver);
    append_as_dyn_error(receiver, keyword);
    TokenStream body;
    append_path(body, {"std", "error", "Error", "source"}, false, keyword);
    body.parens(std::move(receiver), keyword);
    return body;
}

// `::core::option::Option::Some(self.member.as_dyn_error())`, with `.as_ref()?` for an `Option`
// field.
TokenStream field_source_body(const FieldInput& field, BoundCollector& error_bounds) {
    if (field.mentions_type_param) error_bounds.add(strip_option(*field.ty), static_error_bound());
    const Span source_span = span_for_source(field);
    TokenStream expr;
    append_self(expr, source_span);
    expr.punct(".", source_span);
    field.member.append_to(expr);
    if (type_is_option(*field.ty)) append_as_ref(expr, member_span(field.member));
    append_as_dyn_error(expr, source_span);
    TokenStream body;
    body.fragment(fixed<"::core::option::Option::Some">).parens(std::move(expr));
    return body;
}

// The only field of a transparent struct; validation guarantees there is exactly one.
const FieldInput& only_field(const StructInput& input) {
    if (input.fields.empty()) unreachable();
    return input.fields.front();
}

// The body of `source`: the forwarding of a transparent struct, else the source field's; none
// without a source.
std::optional<TokenStream> struct_source_body(const StructInput& input,
                                              BoundCollector& error_bounds) {
    if (input.attrs.transparent) {
        return transparent_source_body(only_field(input), input.attrs.transparent->keyword_span,
                                       error_bounds);
    }
    if (const FieldInput* source = find_source_field(input.fields)) {
        return field_source_body(*source, error_bounds);
    }
    return std::nullopt;
}

struct DisplayBody {
    TokenStream body;
    FieldTraits implied;
};

// `::core::fmt::Display::fmt(&self.member, __formatter)` for a transparent struct; else
// `[use faultweave::__private::AsDisplay as _;] #[allow(unused_variables, deprecated)]
//  let Self pattern = self; display body`; none without a display attribute.
std::optional<DisplayBody> struct_display_body(const StructInput& input) {
    if (input.attrs.transparent) {
        TokenStream args;
        args.fragment(fixed<"&self.">);
        only_field(input).member.append_to(args);
        args.fragment(fixed<", __formatter">);
        TokenStream body;
        body.fragment(fixed<"::core::fmt::Display::fmt">).parens(std::move(args));
        return DisplayBody{std::move(body), FieldTraits{{0, FormatTrait::Display}}};
    }
    if (const Boxed<DisplayAttr>& display = input.attrs.display) {
        TokenStream body;
        if (std::optional<TokenStream> import = as_display_import(display->uses_as_display)) {
            body.append(std::move(*import));
        }
        body.fragment(fixed<"#[allow(unused_variables, deprecated)] let Self">);
        body.append(fields_pattern(input.fields)).fragment(fixed<"= self;">);
        append_display_body(body, *display);
        return DisplayBody{std::move(body), display->field_traits};
    }
    return std::nullopt;
}

}  // namespace

TokenStream emit_struct_display_impl(TokenStream body, FieldTraits implied,
                                     const StructInput& input, const ImplGenerics& generics,
                                     const Ident& ident) {
    BoundCollector display_bounds;
    for (const auto& [position, trait] : implied) {
        // Positions come from the rewriting, which records only fields that exist.
        if (position >= input.fields.size()) unreachable();
        const FieldInput& field = input.fields[position];
        if (field.mentions_type_param) display_bounds.add(*field.ty, trait);
    }

    TokenStream out;
    append_impl_prelude(out, display_trait(), ident, generics,
                        display_bounds.extend_where_clause(*input.input_generics));
    TokenStream items;
    items.fragment(fixed<"#[allow(clippy::used_underscore_binding)]">);
    append_fmt_signature(items);
    items.braces(std::move(body));
    out.braces(std::move(items));
    return out;
}

// The `Error` impl; the `Display` impl when the struct has a display attribute or is transparent;
// the `From` impl for a `#[from]` field.
TokenStream generate_struct_impls(StructInput input, DeriveOptions options) {
    const ImplGenerics generics = ImplGenerics::split(*input.input_generics);
    BoundCollector error_bounds;

    TokenStream methods;
    if (std::optional<TokenStream> body = struct_source_body(input, error_bounds)) {
        methods.append(emit_source_method(std::move(*body)));
    }
    if (const FieldInput* backtrace =
            options.provide ? find_backtrace_field(input.fields) : nullptr) {
        methods.append(generate_struct_provide(input, *backtrace));
    }

    std::optional<TokenStream> display_impl;
    if (std::optional<DisplayBody> display = struct_display_body(input)) {
        display_impl = emit_struct_display_impl(std::move(display->body),
                                                std::move(display->implied), input, generics,
                                                input.ident);
    }

    std::optional<TokenStream> from_impl;
    if (const FieldInput* from = find_from_field(input.fields)) {
        from_impl = generate_struct_from_impl(input, *from, generics, input.ident);
    }

    TokenStream out =
        emit_error_impl(input.ident, *input.input_generics, generics, std::move(error_bounds),
                        std::move(methods));
    if (display_impl) out.append(std::move(*display_impl));
    if (from_impl) out.append(std::move(*from_impl));
    return out;
}

}  // namespace fw
