// The derive driver: build the model, check it, generate; after the first error, that error and
// placeholder impls instead.
#include "expand/expand.h"

#include <utility>
#include <variant>

#include "expand/expand_blocks.h"
#include "expand/expand_enum.h"
#include "expand/expand_struct.h"
#include "model/valid.h"

namespace fw {

TokenStream run_derive(const ParsedItem& item) {
    Result<TokenStream> generated = try_generate(item);
    if (generated.ok()) return std::move(generated).value();
    return emit_fallback(item, std::move(generated).error());
}

Result<TokenStream> try_generate(const ParsedItem& item) {
    ErrorInput input;
    FW_TRY_ASSIGN(input, ErrorInput::build(item));
    FW_TRY(check(input));
    if (StructInput* data = std::get_if<StructInput>(&input.data)) {
        return generate_struct_impls(std::move(*data));
    }
    return generate_enum_impls(std::move(std::get<EnumInput>(input.data)));
}

namespace {

// `where P1, P2, for<'workaround> Ident<args>: ::core::fmt::Debug,`, the item's predicates P1, P2
// each with a comma: one where clause, so that they and the placeholder's stand together. `Error`
// needs `Debug`; written as a higher-ranked predicate, that bound is not checked where the impl
// is declared, so an item without `Debug` gets the compile error above and no second one.
TokenStream fallback_error_where_clause(const ParsedItem& item, const ImplGenerics& generics) {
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
    out.punct(",");
    return out;
}

}  // namespace

TokenStream emit_fallback(const ParsedItem& item, SpannedError error) {
    const ImplGenerics generics = ImplGenerics::split(item.generics);
    TokenStream out = error.to_compile_error();

    append_impl_prelude(out, error_trait(), item.ident, generics,
                        fallback_error_where_clause(item, generics));
    out.braces(TokenStream());

    append_impl_prelude(out, display_trait(), item.ident, generics, generics.where_clause);
    TokenStream unreachable_call;
    append_path(unreachable_call, {"core", "unreachable"}, true);
    unreachable_call.punct("!").parens(TokenStream());
    TokenStream method;
    append_fmt_signature(method);
    method.braces(std::move(unreachable_call));
    out.braces(std::move(method));
    return out;
}

}  // namespace fw
