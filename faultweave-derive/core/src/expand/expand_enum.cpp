// The impls of an enum: every per-item piece of the struct generator becomes one match arm per
// variant, and the where-clause bounds of each impl are gathered across all arms.
#include "expand/expand_enum.h"

#include <utility>

#include "expand/expand_blocks.h"
#include "expand/expand_from.h"
#include "expand/expand_provide.h"
#include "model/prop.h"
#include "token/fragment.h"

namespace fw {

namespace {

// The only field of a transparent variant; validation guarantees there is exactly one.
const FieldInput& only_field(const VariantInput& variant) {
    if (variant.fields.empty()) unreachable();
    return variant.fields.front();
}

// `{member: binding}` or `{member: binding, ..}`.
TokenStream binding_pattern(const FieldMember& member, const Ident& binding, bool rest) {
    TokenStream content;
    member.append_to(content);
    content.punct(":");
    binding.append_to(content);
    if (rest) content.fragment(fixed<", ..">);
    TokenStream pattern;
    pattern.braces(std::move(content));
    return pattern;
}

// `Enum::Variant {m: transparent} => std::error::Error::source(transparent.as_dyn_error()),`,
// the forwarding call at the `transparent` keyword.
TokenStream transparent_source_arm(BoundCollector& error_bounds, const Ident& enum_ident,
                                   const VariantInput& variant, Span keyword) {
    const FieldInput& field = only_field(variant);
    if (field.mentions_type_param) error_bounds.add(*field.ty, error_trait());
    // The pattern's binding at the call site, its use located at the keyword: one hygiene.
    const Ident binding{"transparent", Span::call_site()};
    TokenStream use;
    Ident{"transparent", Span::located_at(keyword)}.append_to(use);
    TokenStream receiver = std::move(use);
    append_as_dyn_error(receiver, keyword);
    TokenStream arm;
    append_variant_path(arm, enum_ident, variant.ident);
    arm.append(binding_pattern(field.member, binding, false)).fragment(fixed<"=>">);
    append_path(arm, {"std", "error", "Error", "source"}, false, keyword);
    arm.parens(std::move(receiver), keyword).punct(",");
    return arm;
}

// `Enum::Variant {m: source, ..} => ::core::option::Option::Some(source.as_dyn_error()),`, with
// `.as_ref()?` before `.as_dyn_error()` for an `Option` source.
TokenStream field_source_arm(BoundCollector& error_bounds, const Ident& enum_ident,
                             const VariantInput& variant, const FieldInput& field) {
    if (field.mentions_type_param) error_bounds.add(strip_option(*field.ty), static_error_bound());
    TokenStream expr;
    expr.ident("source");
    if (type_is_option(*field.ty)) append_as_ref(expr, member_span(field.member));
    append_as_dyn_error(expr, span_for_source(field));
    TokenStream arm;
    append_variant_path(arm, enum_ident, variant.ident);
    arm.append(binding_pattern(field.member, Ident{"source", Span::call_site()}, true));
    arm.fragment(fixed<"=> ::core::option::Option::Some">).parens(std::move(expr)).punct(",");
    return arm;
}

// `Enum::Variant {..} => ::core::option::Option::None,`
TokenStream none_source_arm(const Ident& enum_ident, const VariantInput& variant) {
    TokenStream arm;
    append_variant_path(arm, enum_ident, variant.ident);
    arm.fragment(fixed<"{..} => ::core::option::Option::None,">);
    return arm;
}

// `#[allow(deprecated)] match self { arms }`: a deprecated variant is still matched.
TokenStream match_self(TokenStream arms) {
    TokenStream body;
    body.fragment(fixed<"#[allow(deprecated)] match self">).braces(std::move(arms));
    return body;
}

// `fn source(&self) -> .. { use faultweave::__private::AsDynError as _;
//      #[allow(deprecated)] match self { arms } }`
TokenStream source_method(BoundCollector& error_bounds, const EnumInput& input) {
    TokenStream arms;
    for (const VariantInput& variant : input.variants) {
        arms.append(generate_source_arm(error_bounds, input.ident, variant));
    }
    return emit_source_method(match_self(std::move(arms)));
}

// `fn provide<'_request>(..) { #[allow(deprecated)] match self { arms } }`
TokenStream provide_method(const EnumInput& input) {
    const TokenStream request = TokenStream().ident("request");
    TokenStream arms;
    for (const VariantInput& variant : input.variants) {
        arms.append(generate_provide_arm(request, input.ident, variant));
    }
    return emit_provide_method(request, match_self(std::move(arms)));
}

// `impl<..> ::core::fmt::Display for Enum<..> where .. { fn fmt(..) -> ::core::fmt::Result {
//      [use faultweave::__private::AsDisplay as _;]
//      #[allow(unused_variables, deprecated, clippy::used_underscore_binding)]
//      match self { arm, arm, } } }`, `match *self {}` for an enum without variants.
TokenStream display_impl(const EnumInput& input, const ImplGenerics& generics) {
    BoundCollector display_bounds;
    bool uses_as_display = false;
    for (const VariantInput& variant : input.variants) {
        if (variant_uses_as_display(variant)) {
            uses_as_display = true;
            break;
        }
    }
    // Matching on `*self` lets an enum without variants match with no arms at all.
    const bool deref = input.variants.empty();
    TokenStream arms;
    for (const VariantInput& variant : input.variants) {
        arms.append(generate_display_arm(display_bounds, input.ident, variant)).punct(",");
    }

    TokenStream body;
    if (std::optional<TokenStream> import = as_display_import(uses_as_display)) {
        body.append(std::move(*import));
    }
    body.fragment(fixed<"#[allow(unused_variables, deprecated, clippy::used_underscore_binding)]">);
    if (deref) {
        body.fragment(fixed<"match *self">);
    } else {
        body.fragment(fixed<"match self">);
    }
    body.braces(std::move(arms));

    TokenStream method;
    append_fmt_signature(method);
    method.braces(std::move(body));

    TokenStream out;
    append_impl_prelude(out, display_trait(), input.ident, generics,
                        display_bounds.extend_where_clause(*input.input_generics));
    out.braces(std::move(method));
    return out;
}

}  // namespace

TokenStream generate_source_arm(BoundCollector& error_bounds, const Ident& enum_ident,
                                const VariantInput& variant) {
    if (variant.attrs.transparent) {
        return transparent_source_arm(error_bounds, enum_ident, variant,
                                      variant.attrs.transparent->keyword_span);
    }
    if (const FieldInput* source = find_source_field(variant.fields)) {
        return field_source_arm(error_bounds, enum_ident, variant, *source);
    }
    return none_source_arm(enum_ident, variant);
}

TokenStream generate_display_arm(BoundCollector& display_bounds, const Ident& enum_ident,
                                 const VariantInput& variant) {
    TokenStream body;
    FieldTraits implied;
    if (const Boxed<DisplayAttr>& display = variant.attrs.display) {
        implied = display->field_traits;
        append_display_body(body, *display);
    } else {
        // Without a display attribute of its own or inherited, validation left only transparent
        // variants here.
        const FieldInput& field = only_field(variant);
        const Ident binding = field_binding(field.member);
        implied = {{0, FormatTrait::Display}};
        TokenStream args;
        binding.append_to(args);
        args.fragment(fixed<", __formatter">);
        body.fragment(fixed<"::core::fmt::Display::fmt">).parens(std::move(args));
    }

    for (const auto& [position, trait] : implied) {
        // Positions come from the rewriting, which records only fields that exist.
        if (position >= variant.fields.size()) unreachable();
        const FieldInput& field = variant.fields[position];
        if (field.mentions_type_param) display_bounds.add(*field.ty, trait);
    }

    TokenStream arm;
    append_variant_path(arm, enum_ident, variant.ident);
    arm.append(fields_pattern(variant.fields)).fragment(fixed<"=>">).append(std::move(body));
    return arm;
}

bool variant_uses_as_display(const VariantInput& variant) {
    return variant.attrs.display && variant.attrs.display->uses_as_display;
}

// The `Error` impl; the `Display` impl when the enum shows one; a `From` impl per `#[from]`
// variant.
TokenStream generate_enum_impls(EnumInput input, DeriveOptions options) {
    const ImplGenerics generics = ImplGenerics::split(*input.input_generics);
    BoundCollector error_bounds;

    TokenStream methods;
    if (any_source(input)) methods.append(source_method(error_bounds, input));
    if (options.provide && any_backtrace(input)) methods.append(provide_method(input));

    std::optional<TokenStream> display;
    if (shows_display(input)) display = display_impl(input, generics);

    TokenStream out =
        emit_error_impl(input.ident, *input.input_generics, generics, std::move(error_bounds),
                        std::move(methods));
    if (display) out.append(std::move(*display));
    for (const VariantInput& variant : input.variants) {
        if (std::optional<TokenStream> from = generate_variant_from_impl(variant, generics,
                                                                         input.ident)) {
            out.append(std::move(*from));
        }
    }
    return out;
}

}  // namespace fw
