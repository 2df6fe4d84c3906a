// The item's type parameters, and the where-clause bounds the generators infer.
#pragma once

#include <string_view>  // ParamScope::contains

#include "model/attr.h"    // FormatTrait
#include "syntax/nodes.h"  // Generics, Type, WhereClause
#include "token/list.h"    // the parameters and the bounds
#include "token/text.h"    // Bounds::type_text, Bounds::texts
#include "token/token.h"   // TokenStream, Span

namespace fw {

// The identifiers of the item's type parameters (not lifetimes, not consts), each name once.
class ParamScope {
public:
    static ParamScope build(const Generics& generics);
    // True when the type is a path naming one of the parameters bare, or has one among the
    // angle-bracketed type arguments of its segments, by the same rule, at any depth.
    bool mentioned_in(const Type& ty) const;
    bool contains(std::string_view text) const;

private:
    List<const Ident*> params_;
};

// Where-clause bounds gathered while generating one impl: one predicate per bounded type, types
// and bounds in first-insert order, repetitions (by printed text) dropped.
class BoundCollector {
public:
    BoundCollector() = default;
    static BoundCollector create() { return BoundCollector(); }

    void add(const TokenStream& type, const TokenStream& bound);
    void add(const Type& type, FormatTrait bound);
    void add(const Type& type, const TokenStream& bound);
    // `Self` (given as the identifier token with its span) bounded by a formatting trait.
    void add_self(Span self_span, FormatTrait bound);

    // The item's where clause, its predicates with their tokens and spans, followed by one
    // `type: bounds` predicate per bounded type, printed: `where` and the predicates, or nothing
    // at all when there are none.
    TokenStream extend_where_clause(const Generics& generics) const;

private:
    // `add`, given the canonical texts of both, and the bound's tokens made only when the type
    // does not have that bound yet.
    template <class MakeBound>
    void add_keyed(Text type_text, const TokenStream& type, std::string_view bound_text,
                   MakeBound make_bound);

    // One bounded type. An impl bounds few types with few traits each, so plain vectors searched
    // by printed text serve better than maps, and keep first-insert order without a second list.
    struct Bounds {
        Text type_text;
        TokenStream type;  // the tokens (and spans) of the type's first add
        List<Text> texts;
        TokenStream list;  // the bounds with `+` between them
    };
    List<Bounds> bounds_;
};

}  // namespace fw
