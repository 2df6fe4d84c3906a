// The item's type parameters, for telling which fields need inferred bounds, and the collector
// that turns those bounds into the where clause of a generated impl.
#include "model/generics.h"

#include <algorithm>

#include "model/prop.h"
#include "syntax/parse_stream.h"
#include "syntax/parser.h"
#include "token/error.h"

namespace fw {

namespace {

bool param_text_less(const Ident* a, const Ident* b) { return a->text < b->text; }

}  // namespace

ParamScope ParamScope::build(const Generics& generics) {
    ParamScope scope;
    for (const GenericParam& param : generics.params) {
        if (param.kind == GenericParam::Kind::Type) scope.params_.push_back(&param.ident);
    }
    std::sort(scope.params_.begin(), scope.params_.end(), param_text_less);
    auto same_text = [](const Ident* a, const Ident* b) { return a->text == b->text; };
    scope.params_.erase(std::unique(scope.params_.begin(), scope.params_.end(), same_text),
                        scope.params_.end());
    return scope;
}

bool ParamScope::contains(std::string_view text) const {
    auto it = std::lower_bound(params_.begin(), params_.end(), text,
                               [](const Ident* p, std::string_view t) { return p->text < t; });
    return it != params_.end() && (*it)->text == text;
}

// Only path types are looked into: references, pointers, tuples, arrays, slices and trait objects
// count as mentioning no parameter, and so get no inferred bound.
bool ParamScope::mentioned_in(const Type& written) const {
    const Type& ty = without_invisible_groups(written);
    if (!ty.is_path()) return false;
    bool found = ty.qself.empty() && ty.path.is_single_ident() &&
                 contains(ty.path.segments.front().ident.text);
    // Every segment is walked, so that one find does not hide the rest of the type.
    for (const PathSegment& segment : ty.path.segments) {
        if (segment.arguments.kind != PathArguments::Kind::AngleBracketed) continue;
        for (const GenericArgument& arg : segment.arguments.args) {
            if (arg.kind == GenericArgument::Kind::Type && !arg.types.empty()) {
                found = mentioned_in(arg.types.front()) || found;
            }
        }
    }
    return found;
}

void BoundCollector::add(const TokenStream& type, const TokenStream& bound) {
    auto [entry, inserted] = bounds_.try_emplace(type.to_string());
    // A type seen before keeps the tokens (and spans) of its first add.
    if (inserted) order_.push_back(type);
    Bounds& bounds = entry->second;
    if (!bounds.texts.insert(bound.to_string()).second) return;
    if (!bounds.list.empty()) bounds.list.punct("+");
    bounds.list.append(bound);
}

void BoundCollector::add(const Type& type, FormatTrait bound) {
    add(type.to_tokens(), format_trait_tokens(bound));
}

void BoundCollector::add(const Type& type, const TokenStream& bound) {
    add(type.to_tokens(), bound);
}

void BoundCollector::add_self(Span self_span, FormatTrait bound) {
    add(TokenStream().ident("Self", self_span), format_trait_tokens(bound));
}

namespace {

// `type: bounds` read back as a predicate. The pieces always form one, so a failure here is a
// broken invariant rather than anything the user wrote.
WherePredicate bound_predicate(const TokenStream& type, const TokenStream& bounds) {
    TokenStream tokens = type;
    tokens.punct(":").append(bounds);
    ParseStream input = ParseStream::over(std::move(tokens));
    Result<WherePredicate> predicate = parse_where_predicate(input);
    if (!predicate.ok() || !input.is_empty()) {
        internal_error("called `Result::unwrap()` on an `Err` value");
    }
    return std::move(predicate).value();
}

}  // namespace

WhereClause BoundCollector::extend_where_clause(const Generics& generics) const {
    WhereClause clause = generics.where_clause.value_or(WhereClause{Span::call_site(), {}});
    for (const TokenStream& type : order_) {
        auto entry = bounds_.find(type.to_string());
        if (entry == bounds_.end()) unreachable();
        WherePredicate predicate = bound_predicate(type, entry->second.list);
        // The item's own last predicate may already end in a comma; never write two.
        if (!clause.predicates.empty() && !clause.predicates.back().has_comma) {
            clause.predicates.back().has_comma = true;
            clause.predicates.back().comma_span = Span::call_site();
        }
        clause.predicates.push_back(std::move(predicate));
    }
    return clause;
}

}  // namespace fw
