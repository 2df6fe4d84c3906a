// The item's type parameters, for telling which fields need inferred bounds, and the collector
// that turns those bounds into the where clause of a generated impl.
#include "model/generics.h"

#include <utility>  // move

#include "model/prop.h"
#include "token/error.h"

namespace fw {

// Each name once. An item has a handful of type parameters, so a scan finds one as fast as a
// search of a sorted list would.
ParamScope ParamScope::build(const Generics& generics) {
    ParamScope scope;
    for (const GenericParam& param : generics.params) {
        if (param.kind == GenericParam::Kind::Type && !scope.contains(param.ident.text)) {
            scope.params_.push_back(&param.ident);
        }
    }
    return scope;
}

bool ParamScope::contains(std::string_view text) const {
    for (const Ident* param : params_) {
        if (param->text == text) return true;
    }
    return false;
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

template <class MakeBound>
void BoundCollector::add_keyed(Text type_text, const TokenStream& type,
                               std::string_view bound_text, MakeBound make_bound) {
    Bounds* entry = nullptr;
    for (Bounds& bounds : bounds_) {
        if (bounds.type_text == type_text) {
            entry = &bounds;
            break;
        }
    }
    // A type seen before keeps the tokens (and spans) of its first add.
    if (entry == nullptr) {
        bounds_.push_back(Bounds{std::move(type_text), type, {}, {}});
        entry = &bounds_.back();
    }
    Bounds& bounds = *entry;
    for (const Text& seen : bounds.texts) {
        if (seen == bound_text) return;
    }
    bounds.texts.push_back(Text(bound_text));
    if (!bounds.list.empty()) bounds.list.punct("+");
    make_bound(bounds.list);
}

void BoundCollector::add(const TokenStream& type, const TokenStream& bound) {
    const Text bound_text = bound.to_string();
    add_keyed(type.to_string(), type, bound_text,
              [&bound](TokenStream& list) { list.append(bound); });
}

// The formatting traits' canonical texts are known, and their tokens are made only when added.
void BoundCollector::add(const Type& type, FormatTrait bound) {
    const TokenStream tokens = type.to_tokens();
    add_keyed(tokens.to_string(), tokens, format_trait_text(bound),
              [bound](TokenStream& list) { append_format_trait(bound, list); });
}

void BoundCollector::add(const Type& type, const TokenStream& bound) {
    add(type.to_tokens(), bound);
}

void BoundCollector::add_self(Span self_span, FormatTrait bound) {
    add_keyed("Self", TokenStream().ident("Self", self_span), format_trait_text(bound),
              [bound](TokenStream& list) { append_format_trait(bound, list); });
}

TokenStream BoundCollector::extend_where_clause(const Generics& generics) const {
    TokenStream out;
    const WhereClause* own = generics.where_clause ? &*generics.where_clause : nullptr;
    if ((!own || own->predicates.empty()) && bounds_.empty()) return out;
    out.ident("where", own ? own->where_span : Span::call_site());
    bool needs_comma = false;  // the predicate written last has no comma after it
    if (own) {
        for (const WherePredicate& predicate : own->predicates) {
            predicate.range.append_to(out);
            if (predicate.has_comma) out.punct(",", predicate.comma_span);
            needs_comma = !predicate.has_comma;
        }
    }
    for (const Bounds& bounds : bounds_) {
        // The item's own last predicate may already end in a comma; never write two.
        if (needs_comma) out.punct(",");
        out.append(bounds.type).punct(":").append(bounds.list);
        needs_comma = true;
    }
    return out;
}

}  // namespace fw
