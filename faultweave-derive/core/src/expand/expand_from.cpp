// `From` impls for `#[from]` fields: the value is built from the source alone, with a freshly
// captured backtrace where the struct or variant has a backtrace field besides the source.
#include "expand/expand_from.h"

#include <utility>

#include "expand/expand_blocks.h"
#include "model/prop.h"
#include "token/fragment.h"

namespace fw {

namespace {

// `#[allow(deprecated)] fn from(source: T) -> Self { constructor initializer }` inside the impl.
TokenStream from_impl(const FieldInput& from_field, const ImplGenerics& generics,
                      const Ident& ident, TokenStream constructor, TokenStream initializer) {
    TokenStream source_type = strip_option(*from_field.ty);
    TokenStream trait;
    trait.fragment(fixed<"::core::convert::From<">).append(source_type).punct(">");

    TokenStream param;
    param.fragment(fixed<"source:">).append(std::move(source_type));
    TokenStream items;
    items.fragment(fixed<"#[allow(deprecated)] fn from">).parens(std::move(param));
    items.fragment(fixed<"-> Self">);
    constructor.append(std::move(initializer));
    items.braces(std::move(constructor));

    TokenStream out;
    // The item's own where clause: inferred bounds concern the `Error` and `Display` impls only.
    append_impl_prelude(out, std::move(trait), ident, generics, generics.where_clause);
    out.braces(std::move(items));
    return out;
}

}  // namespace

TokenStream backtrace_initializer(const FieldInput& backtrace_field) {
    TokenStream out;
    backtrace_field.member.append_to(out);
    if (type_is_option(*backtrace_field.ty)) {
        out.fragment(
            fixed<": ::core::option::Option::Some(std::backtrace::Backtrace::capture()),">);
    } else {
        out.fragment(fixed<": ::core::convert::From::from(std::backtrace::Backtrace::capture()),">);
    }
    return out;
}

TokenStream from_initializer(const FieldInput& from_field, const FieldInput* backtrace_field) {
    TokenStream fields;
    from_field.member.append_to(fields);
    if (type_is_option(*from_field.ty)) {
        fields.fragment(fixed<": ::core::option::Option::Some(source),">);
    } else {
        fields.fragment(fixed<": source,">);
    }
    if (backtrace_field != nullptr) fields.append(backtrace_initializer(*backtrace_field));
    TokenStream initializer;
    initializer.braces(std::move(fields));
    return initializer;
}

TokenStream generate_struct_from_impl(const StructInput& input, const FieldInput& from_field,
                                      const ImplGenerics& generics, const Ident& ident) {
    TokenStream constructor;
    ident.append_to(constructor);
    return from_impl(from_field, generics, ident, std::move(constructor),
                     from_initializer(from_field, find_extra_backtrace_field(input.fields)));
}

std::optional<TokenStream> generate_variant_from_impl(const VariantInput& variant,
                                                      const ImplGenerics& generics,
                                                      const Ident& enum_ident) {
    const FieldInput* from_field = find_from_field(variant.fields);
    if (from_field == nullptr) return std::nullopt;
    TokenStream constructor;
    append_variant_path(constructor, enum_ident, variant.ident);
    return from_impl(*from_field, generics, enum_ident, std::move(constructor),
                     from_initializer(*from_field, find_extra_backtrace_field(variant.fields)));
}

}  // namespace fw
