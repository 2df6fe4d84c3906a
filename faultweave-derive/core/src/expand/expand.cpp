// The derive driver: build the model, check it, generate; after the first error, that error and
// placeholder impls instead.
#include "expand/expand.h"

#include <utility>  // std::move

#include "expand/expand_blocks.h"
#include "expand/expand_enum.h"
#include "expand/expand_struct.h"
#include "model/sorted_set.h"
#include "model/valid.h"
#include "token/text.h"  // the printed types already seen

namespace fw {

TokenStream run_derive(const ParsedItem& item, DeriveOptions options) {
    Result<TokenStream> generated = try_generate(item, options);
    if (generated.ok()) return std::move(generated).value();
    return emit_fallback(item, std::move(generated).error());
}

Result<TokenStream> try_generate(const ParsedItem& item, DeriveOptions options) {
    // Read where it was built: the model is moved only into its generator.
    Result<ErrorInput> built = ErrorInput::build(item);
    if (!built.ok()) return std::move(built).error();
    ErrorInput& input = *built;
    FW_TRY(check(input));
    if (input.is_struct()) return generate_struct_impls(std::move(input.struct_input), options);
    return generate_enum_impls(std::move(input.enum_input), options);
}

namespace {

bool has_attr(const List<Attribute>& attrs, std::string_view name) {
    for (const Attribute& attr : attrs) {
        if (attr.path_is(name)) return true;
    }
    return false;
}

// Whether the user expects the derive's `Display`: the item or one of its variants carries
// `#[error(...)]`. Without one, a hand-written `Display` would clash with a placeholder.
bool asks_for_display(const ParsedItem& item) {
    if (has_attr(item.attrs, "error")) return true;
    for (const Variant& variant : item.variants) {
        if (has_attr(variant.attrs, "error")) return true;
    }
    return false;
}

// `where P1, P2, for<'workaround> Ident<args>: ::core::fmt::Debug,`, the item's predicates P1, P2
// each with a comma: one where clause, so that they and the placeholder's stand together. `Error`
// needs `Debug`; written as a higher-ranked predicate, that bound is not checked where the impl
// is declared, so an item without `Debug` gets the compile error above and no second one. The
// same holds for `Display` where no placeholder provides it: `+ ::core::fmt::Display`.
TokenStream fallback_error_where_clause(const ParsedItem& item, const ImplGenerics& generics,
                                        bool display_placeholder) {
    TokenStream out;
    out.ident("where");
    if (item.generics.where_clause) {
        for (const WherePredicate& predicate : item.generics.where_clause->predicates) {
            predicate.range.append_to(out);
            if (predicate.has_comma) {
                out.punct(",", predicate.comma_span);
            } else {
                out.punct(",");
            }
        }
    }
    out.ident("for").punct("<").lifetime("workaround").punct(">");
    item.ident.append_to(out);
    out.append(generics.type_args).punct(":");
    append_path(out, {"core", "fmt", "Debug"}, true);
    if (!display_placeholder) {
        out.punct("+");
        append_path(out, {"core", "fmt", "Display"}, true);
    }
    out.punct(",");
    return out;
}

// The source types of the item's `#[from]` fields as the `From` impls take them (one `Option`
// layer removed), each once by its printed text, in the order of the fields.
List<TokenStream> from_source_types(const ParsedItem& item) {
    List<const Field*> fields;
    for (const Field& field : item.fields.fields) fields.push_back(&field);
    for (const Variant& variant : item.variants) {
        for (const Field& field : variant.fields.fields) fields.push_back(&field);
    }
    List<TokenStream> types;
    SortedSet<Text> seen;
    for (const Field* field : fields) {
        if (!has_attr(field->attrs, "from")) continue;
        TokenStream ty = strip_option(field->ty);
        if (seen.insert(ty.to_string())) types.push_back(std::move(ty));
    }
    return types;
}

// `fn fmt(..) { ::core::unreachable!() }` or `fn from(_: T) -> Self { ::core::unreachable!() }`
// after `head`.
TokenStream unreachable_body() {
    TokenStream call;
    append_path(call, {"core", "unreachable"}, true);
    call.punct("!").parens(TokenStream());
    return TokenStream().braces(std::move(call));
}

// `impl From<T> for Item { fn from(_: T) -> Self { ::core::unreachable!() } }`: after an error, a
// `?` that converts from `T` must not add an error of its own.
TokenStream placeholder_from_impl(const ParsedItem& item, const ImplGenerics& generics,
                                  const TokenStream& source_type) {
    TokenStream trait;
    append_path(trait, {"core", "convert", "From"}, true);
    trait.punct("<").append(source_type).punct(">");
    TokenStream method;
    method.ident("fn").ident("from");
    method.parens(TokenStream().ident("_").punct(":").append(source_type));
    method.punct("->").ident("Self").append(unreachable_body());
    TokenStream out;
    append_impl_prelude(out, std::move(trait), item.ident, generics, generics.where_clause);
    out.braces(std::move(method));
    return out;
}

}  // namespace

TokenStream emit_fallback(const ParsedItem& item, SpannedError error) {
    const ImplGenerics generics = ImplGenerics::split(item.generics);
    TokenStream out = error.to_compile_error();

    const bool display_placeholder = asks_for_display(item);
    append_impl_prelude(out, error_trait(), item.ident, generics,
                        fallback_error_where_clause(item, generics, display_placeholder));
    out.braces(TokenStream());

    if (display_placeholder) {
        append_impl_prelude(out, display_trait(), item.ident, generics, generics.where_clause);
        TokenStream method;
        append_fmt_signature(method);
        method.append(unreachable_body());
        out.braces(std::move(method));
    }
    for (const TokenStream& source_type : from_source_types(item)) {
        out.append(placeholder_from_impl(item, generics, source_type));
    }
    return out;
}

}  // namespace fw
