// The `provide` methods: pass the request on to the source, then offer the own backtrace.
//
// A forwarding statement is spanned at the source field's member, so that a source type which
// cannot take the request is reported at that field.
#include "expand/expand_provide.h"

#include <utility>

#include "expand/expand_blocks.h"
#include "model/prop.h"

namespace fw {

namespace {

// `::core::option::Option::Some(binding)`, every token at `span`, the binding with call-site
// hygiene like its uses.
void append_some_pattern(TokenStream& out, std::string_view binding, Span span) {
    append_path(out, {"core", "option", "Option", "Some"}, true, span);
    out.parens(TokenStream().ident(binding, Span::located_at(span)), span);
}

// `receiver.faultweave_provide(request);` after the receiver: `.` onwards at `span`.
void append_forward_call(TokenStream& out, const TokenStream& request, Span span) {
    out.punct(".", span).ident("faultweave_provide", span).parens(request, span).punct(";", span);
}

// `request.provide_ref::<std::backtrace::Backtrace>(argument);`
void append_offer_call(TokenStream& out, const TokenStream& request, TokenStream argument) {
    out.append(request).punct(".").ident("provide_ref").punct("::").punct("<");
    append_path(out, {"std", "backtrace", "Backtrace"}, false);
    out.punct(">").parens(std::move(argument)).punct(";");
}

TokenStream provide_import() { return private_import("FaultweaveProvide"); }

// `&self.member`; `self` and `.` at `span`, the member with its own span.
TokenStream self_member_ref(const FieldMember& member, Span span = Span::call_site()) {
    TokenStream out;
    out.punct("&", span);
    append_self(out, span);
    out.punct(".", span);
    member.append_to(out);
    return out;
}

// `receiver.faultweave_provide(request);`, or for an `Option` source
// `if let ::core::option::Option::Some(source) = place { source.faultweave_provide(request); }`;
// the call from `.` on and the `if let` statement at the source's member.
TokenStream forward_statement(const FieldInput& source, const TokenStream& request,
                              TokenStream receiver, TokenStream place) {
    const Span span = member_span(source.member);
    TokenStream out;
    if (!type_is_option(*source.ty)) {
        out.append(receiver);
        append_forward_call(out, request, span);
        return out;
    }
    out.ident("if", span).ident("let", span);
    append_some_pattern(out, "source", span);
    out.punct("=", span).append(place);
    TokenStream block;
    block.ident("source", Span::located_at(span));
    append_forward_call(block, request, span);
    out.braces(std::move(block), span);
    return out;
}

// `request.provide_ref::<std::backtrace::Backtrace>(argument);`, or for an `Option` backtrace
// `if let ::core::option::Option::Some(backtrace) = argument {
//      request.provide_ref::<std::backtrace::Backtrace>(backtrace); }`.
TokenStream offer_statement(const FieldInput& backtrace, const TokenStream& request,
                            TokenStream argument) {
    TokenStream out;
    if (!type_is_option(*backtrace.ty)) {
        append_offer_call(out, request, std::move(argument));
        return out;
    }
    out.ident("if").ident("let");
    append_some_pattern(out, "backtrace", Span::call_site());
    out.punct("=").append(argument);
    TokenStream block;
    append_offer_call(block, request, TokenStream().ident("backtrace"));
    out.braces(std::move(block));
    return out;
}

// The struct forms read the fields: `self.m` (`self` and `.` at the member), `&self.m`.
TokenStream struct_forward(const FieldInput& source, const TokenStream& request) {
    const Span span = member_span(source.member);
    TokenStream receiver;
    append_self(receiver, span);
    receiver.punct(".", span);
    source.member.append_to(receiver);
    return forward_statement(source, request, std::move(receiver),
                             self_member_ref(source.member, span));
}

TokenStream struct_offer(const FieldInput& backtrace, const TokenStream& request) {
    return offer_statement(backtrace, request, self_member_ref(backtrace.member));
}

// The enum forms work on the pattern bindings. The `source` that reads the binding stays at the
// call site, where the binding was made.
TokenStream enum_forward(const FieldInput& source, const TokenStream& request) {
    return forward_statement(source, request, TokenStream().ident("source"),
                             TokenStream().ident("source"));
}

TokenStream enum_offer(const FieldInput& backtrace, const TokenStream& request) {
    return offer_statement(backtrace, request, TokenStream().ident("backtrace"));
}

// The field a request is passed on to: the source field, or the one field of a transparent struct
// or variant, whose `#[backtrace]` asks for the wrapped error's backtrace (the field is an error,
// not a `Backtrace`, so offering it would not compile).
const FieldInput* forwarded_field(const List<FieldInput>& fields, const AttrSet& attrs,
                                  const FieldInput* source) {
    if (attrs.transparent && fields.size() == 1) return &fields.front();
    return source;
}

// `Enum::Variant {m1: b1, m2: b2, ..} => { body }`; with no bindings `{..}`.
TokenStream provide_arm(const Ident& enum_ident, const VariantInput& variant,
                        std::initializer_list<std::pair<const FieldMember*, std::string_view>>
                            bindings,
                        TokenStream body) {
    TokenStream pattern;
    for (const auto& [member, binding] : bindings) {
        member->append_to(pattern);
        pattern.punct(":").ident(binding).punct(",");
    }
    pattern.punct("..");
    TokenStream arm;
    append_variant_path(arm, enum_ident, variant.ident);
    arm.braces(std::move(pattern)).punct("=>").braces(std::move(body));
    return arm;
}

}  // namespace

TokenStream emit_provide_method(const TokenStream& request, TokenStream body) {
    TokenStream request_type;
    append_path(request_type, {"std", "error", "Request"}, false);
    request_type.punct("<").lifetime("_request").punct(">");
    TokenStream params;
    params.punct("&").lifetime("_request").ident("self").punct(",");
    params.append(request).punct(":").punct("&").ident("mut").append(request_type);
    TokenStream method;
    method.ident("fn").ident("provide").punct("<").lifetime("_request").punct(">");
    method.parens(std::move(params)).braces(std::move(body));
    return method;
}

TokenStream generate_struct_provide(const StructInput& input, const FieldInput& backtrace_field) {
    const TokenStream request = TokenStream().ident("request");
    TokenStream body;
    if (const FieldInput* source =
            forwarded_field(input.fields, input.attrs, find_source_field(input.fields))) {
        body.append(provide_import()).append(struct_forward(*source, request));
        // A backtrace that is the source itself is offered by the source.
        if (!(source->member == backtrace_field.member)) {
            body.append(struct_offer(backtrace_field, request));
        }
    } else {
        body.append(struct_offer(backtrace_field, request));
    }
    return emit_provide_method(request, std::move(body));
}

TokenStream generate_provide_arm(const TokenStream& request, const Ident& enum_ident,
                                 const VariantInput& variant) {
    const FieldInput* backtrace = find_backtrace_field(variant.fields);
    const FieldInput* source =
        forwarded_field(variant.fields, variant.attrs, find_source_field(variant.fields));
    if (backtrace == nullptr) return provide_arm(enum_ident, variant, {}, TokenStream());

    // A source that is also the backtrace (by `#[backtrace]`, or by its type) is bound once and
    // only forwarded: two bindings of one field in a pattern would not compile.
    const bool same_field = source != nullptr && backtrace->member == source->member;
    if (source != nullptr && backtrace->attrs.backtrace == nullptr && !same_field) {
        TokenStream body = provide_import();
        body.append(enum_forward(*source, request)).append(enum_offer(*backtrace, request));
        return provide_arm(enum_ident, variant,
                           {{&backtrace->member, "backtrace"}, {&source->member, "source"}},
                           std::move(body));
    }
    if (same_field) {
        TokenStream body = provide_import();
        body.append(enum_forward(*source, request));
        return provide_arm(enum_ident, variant, {{&backtrace->member, "source"}},
                           std::move(body));
    }
    return provide_arm(enum_ident, variant, {{&backtrace->member, "backtrace"}},
                       enum_offer(*backtrace, request));
}

}  // namespace fw
