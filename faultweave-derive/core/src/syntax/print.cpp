// Printing syntax nodes back into generated code, and the questions the derive asks of them.
#include "syntax/nodes.h"

namespace fw {

// `T` qualifies; `::T`, `a::T`, `T<U>` and an empty path do not.
bool Path::is_single_ident() const {
    return !leading_colon && segments.size() == 1 &&
           segments.front().arguments.kind == PathArguments::Kind::None;
}

bool Path::is_ident(std::string_view text) const {
    return is_single_ident() && segments.front().ident.text == text;
}

void WhereClause::append_to(TokenStream& out) const {
    // Returning early avoids a `where` with nothing behind it.
    if (predicates.empty()) return;
    out.ident("where", where_span);
    for (const WherePredicate& predicate : predicates) {
        predicate.range.append_to(out);
        // Commas are repeated only where `has_comma` is set, so whether the output ends in a comma
        // depends on the last predicate.
        if (predicate.has_comma) out.punct(",", predicate.comma_span);
    }
}

bool Generics::has_type_param() const {
    for (const GenericParam& param : params) {
        if (param.kind == GenericParam::Kind::Type) return true;
    }
    return false;
}

namespace grammar {
namespace {

// `<`, the chosen range of every parameter (lifetimes first, then the others in declaration
// order) separated by commas, `>`.
template <class Piece>
void append_params(const Generics& generics, TokenStream& out, Piece piece) {
    // No parameters means no brackets at all, not `<>`.
    if (generics.empty()) return;
    out.punct("<");
    // Shared by both loops, so the comma between the last lifetime and the first other parameter
    // is also written.
    bool first = true;
    auto emit = [&](const GenericParam& param) {
        if (!first) out.punct(",");
        first = false;
        piece(param).append_to(out);
    };
    // Two passes put lifetimes in front, as Rust requires: `T, 'a` comes out as `<'a, T>`.
    for (const GenericParam& param : generics.params) {
        if (param.kind == GenericParam::Kind::Lifetime) emit(param);
    }
    for (const GenericParam& param : generics.params) {
        if (param.kind != GenericParam::Kind::Lifetime) emit(param);
    }
    out.punct(">");
}

}  // namespace
}  // namespace grammar

void Generics::append_impl_params(TokenStream& out) const {
    // Defaults are left out because Rust does not allow them on the parameters of an `impl`.
    grammar::append_params(*this, out, [](const GenericParam& param) -> const TokenRange& {
        return param.without_default;
    });
}

void Generics::append_type_args(TokenStream& out) const {
    // Only names are printed: `T: Clone` in the parameter list becomes `T` as an argument.
    grammar::append_params(*this, out,
                  [](const GenericParam& param) -> const TokenRange& { return param.name; });
}

void Generics::append_where_clause(TokenStream& out) const {
    if (where_clause) where_clause->append_to(out);
}

}  // namespace fw
