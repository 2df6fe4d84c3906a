// The type-parameter scope and the inferred where clause: a derive input's source text and a list
// of added bounds in; whether a field type mentions a parameter, or the printed where clause and
// its spans, out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/generics.h"
#include "syntax/parser.h"
#include "test_support.h"
#include "token/lexer.h"

namespace fw {
namespace {

using enum FormatTrait;
using test::canon;
using test::Source;

// Keeps the lexed source next to the parsed item, so a test can map a span of the item back to its
// text. After a failed parse `item` stays null, and fields() dereferences it unchecked; the tests
// therefore check it with ASSERT_TRUE first.
struct Item {
    Source source;
    std::unique_ptr<ParsedItem> item;

    explicit Item(std::string_view text) : source(test::lex_source(text)) {
        Result<ParsedItem> parsed = parse_derive_input(source.tokens);
        if (!parsed.ok()) {
            ADD_FAILURE() << text << ": " << std::move(parsed).error().message();
            return;
        }
        item = std::make_unique<ParsedItem>(std::move(parsed).value());
    }
    // The struct's fields, or every variant's fields in order.
    std::vector<const Field*> fields() const {
        // The pointers lead into `item`, so they hold as long as this Item does. Indexes run on
        // across variants: in `enum E<T> { A(T), B(T) }`, 0 is the field of A and 1 that of B.
        std::vector<const Field*> out;
        for (const Field& f : item->fields.fields) out.push_back(&f);
        for (const Variant& v : item->variants) {
            for (const Field& f : v.fields.fields) out.push_back(&f);
        }
        return out;
    }
};

// Tokens at the call site, as the generators make them.
TokenStream made(std::string_view text) {
    Result<TokenStream> tokens = lex(text);
    EXPECT_TRUE(tokens.ok()) << text;
    // A text that doesn't lex has already failed the EXPECT; an empty stream lets the test run on
    // instead of taking a value from an error.
    return tokens.ok() ? std::move(tokens).value() : TokenStream();
}

TEST(GenericsParamScope, BareNamesAndTypeArgumentsOfPaths) {
    struct Case {
        std::string_view type;
        bool mentioned;
    };
    // The search follows a path's type arguments through nested paths and stops at other kinds of
    // type. So `Option<Box<T>>` mentions T, but `Option<&T>` doesn't, as the reference in between
    // ends the search. A path of several segments isn't the parameter itself: `T::Kind` is false.
    // In `<X as Tr<T>>::Kind` T counts as an argument of the trait's path, while the self type in
    // `<T as Tr>::Kind` doesn't, nor does the binding in `Wrap<Item = T>`.
    const Case cases[] = {
        {"T", true},
        {"Vec<T>", true},
        {"Option<Box<T>>", true},
        {"Result<bool, T>", true},
        {"HashMap<K, Vec<T>>", true},
        {"m::Wrap<T>::Kind", true},
        {"<X as Tr<T>>::Kind", true},
        {"&T", false},
        {"(T, bool)", false},
        {"(T)", false},
        {"[T; 4]", false},
        {"[T]", false},
        {"*const T", false},
        {"fn(T)", false},
        {"Box<dyn Fn(T)>", false},
        {"Option<&T>", false},
        {"T::Kind", false},
        {"<T as Tr>::Kind", false},
        {"::T", false},
        {"Box<dyn Tr<T>>", false},
        {"Wrap<Item = T>", false},
        {"U", false},
        {"Vec<u8>", false},
        // Lifetime and const parameters are not in the scope.
        {"Wrap<'a>", false},
        {"N", false},
        {"Wrap<N>", false},
        {"[u8; N]", false},
    };
    for (const Case& c : cases) {
        // The generics are the same for each case, so T is the one type parameter in scope; names
        // such as K, U and X are unknown to it.
        Item item("struct S<'a, T, const N: usize> { f: " + std::string(c.type) + " }");
        ASSERT_TRUE(item.item) << c.type;
        ParamScope scope = ParamScope::build(item.item->generics);
        EXPECT_EQ(scope.mentioned_in(item.item->fields.fields.at(0).ty), c.mentioned) << c.type;
    }
}

TEST(GenericsParamScope, HoldsTypeParametersOnly) {
    Item item("struct S<B, 'a, A: Clone, const C: u8, D = u8> {}");
    ASSERT_TRUE(item.item);
    ParamScope scope = ParamScope::build(item.item->generics);
    for (std::string_view name : {"A", "B", "D"}) EXPECT_TRUE(scope.contains(name)) << name;
    for (std::string_view name : {"C", "a", "'a", "S", ""}) {
        EXPECT_FALSE(scope.contains(name)) << name;
    }
}

// One call of a BoundCollector's `add`, in one of the forms the generators use.
struct Add {
    enum class Form { FieldTrait, FieldBound, TokensBound, SelfTrait };
    Form form;
    size_t field = 0;
    FormatTrait trait = Display;
    std::string_view type;   // TokensBound
    std::string_view bound;  // FieldBound, TokensBound

    // fields() builds a new vector at each call, but its pointers lead into the item, so the type
    // outlives that temporary; at() throws on an index the item doesn't have.
    void apply(BoundCollector& collector, const Item& item) const {
        switch (form) {
            case Form::FieldTrait: collector.add(item.fields().at(field)->ty, trait); break;
            case Form::FieldBound:
                collector.add(item.fields().at(field)->ty, made(bound));
                break;
            case Form::TokensBound: collector.add(made(type), made(bound)); break;
            case Form::SelfTrait: collector.add_self(Span::call_site(), trait); break;
        }
    }
};

Add field_trait(size_t field, FormatTrait trait) {
    return {Add::Form::FieldTrait, field, trait, {}, {}};
}
Add field_bound(size_t field, std::string_view bound) {
    // The initializers follow the member order form, field, trait, type, bound. Display only fills
    // the trait slot, which apply() doesn't read for this form.
    return {Add::Form::FieldBound, field, Display, {}, bound};
}
Add tokens_bound(std::string_view type, std::string_view bound) {
    return {Add::Form::TokensBound, 0, Display, type, bound};
}
Add self_trait(FormatTrait trait) { return {Add::Form::SelfTrait, 0, trait, {}, {}}; }

TEST(GenericsBoundCollector, ExtendsTheItemsWhereClause) {
    struct Case {
        std::string_view item;
        std::vector<Add> adds;
        std::string_view where;  // lexed and printed canonically
    };
    // Counts as one bound text although it holds two bounds, so it is dropped as a repeat only
    // against the same whole text.
    const std::string_view kStatic = "std::error::Error + 'static";
    // Added predicates follow the item's own and are not merged into them: `T: Clone` stays and a
    // second predicate on T is appended, with one comma between them whether or not the source had
    // a trailing one. Added types come in order of first add, and so do the bounds of a type. With
    // T Display, Vec<U> Debug, T Debug and T Display, T ends up with `Display + Debug`, ahead of
    // Vec<U>, and the repeated Display is dropped.
    const Case cases[] = {
        {"struct E<T> { a: T }", {}, ""},
        {"struct E<T> where T: Clone, { a: T }", {}, "where T: Clone,"},
        {"struct E<T> { a: T }", {field_trait(0, Debug)}, "where T: ::core::fmt::Debug"},
        {"struct E<T> where T: Clone { a: T }", {field_trait(0, Display)},
         "where T: Clone, T: ::core::fmt::Display"},
        {"struct E<T> where T: Clone, { a: T }", {field_trait(0, Display)},
         "where T: Clone, T: ::core::fmt::Display"},
        {"struct E<T, U> where T: Clone { a: T, b: Vec<U> }",
         {field_trait(0, Display), field_trait(1, Debug), field_trait(0, Debug),
          field_trait(0, Display)},
         "where T: Clone, T: ::core::fmt::Display + ::core::fmt::Debug, "
         "Vec<U> : ::core::fmt::Debug"},
        // One predicate per type, keyed by its printed text, however the type was given.
        {"struct E<T> { a: T, b: T }", {field_trait(0, Display), field_trait(1, Debug)},
         "where T: ::core::fmt::Display + ::core::fmt::Debug"},
        {"struct E<T> { a: Vec<T> }", {field_trait(0, Debug), tokens_bound("Vec<T>", kStatic)},
         "where Vec<T> : ::core::fmt::Debug + std::error::Error + 'static"},
        {"struct E<T> { a: T }", {field_bound(0, kStatic), field_bound(0, kStatic)},
         "where T: std::error::Error + 'static"},
        // A formatting trait is the same bound whether added by name or as tokens.
        {"struct E<T> { a: T }",
         {field_trait(0, Debug), tokens_bound("T", "::core::fmt::Debug"),
          field_bound(0, "::core::fmt::Display"), field_trait(0, Display), self_trait(Octal),
          tokens_bound("Self", "::core::fmt::Octal")},
         "where T: ::core::fmt::Debug + ::core::fmt::Display, Self: ::core::fmt::Octal"},
        // Different texts, so both stay.
        {"enum E<T> { A(T), B(T) }",
         {field_bound(0, "std::error::Error"), tokens_bound("T", kStatic)},
         "where T: std::error::Error + std::error::Error + 'static"},
        {"struct E<T> { a: T }",
         {field_trait(0, Display), self_trait(Debug), self_trait(Display)},
         "where T: ::core::fmt::Display, Self: ::core::fmt::Debug + ::core::fmt::Display"},
        {"struct E<'a, T> where T: 'a, 'a: 'static { a: &'a T }",
         {self_trait(Debug), self_trait(Display)},
         "where T: 'a, 'a: 'static, Self: ::core::fmt::Debug + ::core::fmt::Display"},
    };
    for (const Case& c : cases) {
        Item item(c.item);
        ASSERT_TRUE(item.item) << c.item;
        BoundCollector collector = BoundCollector::create();
        for (const Add& add : c.adds) add.apply(collector, item);
        // canon puts the expected text through the lexer, so its spacing, as in `Vec<U> :`, has no
        // effect on the comparison.
        EXPECT_EQ(collector.extend_where_clause(item.item->generics).to_string(), canon(c.where))
            << c.item;
    }
}

TEST(GenericsBoundCollector, FormatTraitTextsAreTheCanonicalTextsOfTheirTokens) {
    for (FormatTrait trait : {Debug, Display, Octal, LowerHex, UpperHex, Pointer, Binary,
                              LowerExp, UpperExp}) {
        // Bounds are told apart by text, so a trait added by name and the same trait added as
        // tokens merge only while these two agree.
        EXPECT_EQ(format_trait_text(trait), format_trait_tokens(trait).to_string());
    }
}

TEST(GenericsBoundCollector, TypesKeepTheSpansOfTheirFirstAdd) {
    Item item("struct E<T> { a: T, b: T }");
    ASSERT_TRUE(item.item);
    const Type& a = item.fields()[0]->ty;
    const Type& b = item.fields()[1]->ty;
    BoundCollector collector;
    // b is added before a although it comes later in the source. Both have type T and share one
    // predicate, so the span kept must be b's.
    collector.add(b, Display);
    collector.add(a, Debug);
    TokenStream clause = collector.extend_where_clause(item.item->generics);
    ASSERT_EQ(clause.to_string(), canon("where T: ::core::fmt::Display + ::core::fmt::Debug"));
    EXPECT_TRUE(clause[0].span.is_call_site());
    EXPECT_EQ(clause[1].span, b.range.first_span());
    EXPECT_FALSE(clause[1].span == a.range.first_span());
    // Everything the collector makes itself is at the call site.
    for (size_t i = 2; i < clause.size(); ++i) {
        EXPECT_TRUE(clause[i].span.is_call_site()) << i;
    }
}

TEST(GenericsBoundCollector, OwnPredicatesKeepTheirTokensAndSpans) {
    Item item("struct E<T> where T: Clone { a: T }");
    ASSERT_TRUE(item.item);
    BoundCollector collector;
    collector.add_self(item.item->ident.span, Debug);
    // `where T : Clone , Self : :: core :: fmt :: Debug`
    TokenStream clause = collector.extend_where_clause(item.item->generics);
    // Stops here on a clause of another shape, before the fixed indexes below are read.
    ASSERT_EQ(clause.to_string(), canon("where T: Clone, Self: ::core::fmt::Debug"));
    EXPECT_EQ(test::covered(item.source, clause[0].span), "where");
    EXPECT_EQ(item.source.map.covered(clause[1].span, clause[3].span), "T: Clone");
    // The source has no comma after `T: Clone`, so the collector supplies one, and that is why its
    // span is at the call site.
    EXPECT_TRUE(clause[4].is_punct(','));
    EXPECT_TRUE(clause[4].span.is_call_site());
    // The item's own clause is read, not changed.
    ASSERT_TRUE(item.item->generics.where_clause);
    EXPECT_EQ(item.item->generics.where_clause->predicates.size(), 1u);
    EXPECT_FALSE(item.item->generics.where_clause->predicates[0].has_comma);
    // `Self` carries the span it was given.
    EXPECT_TRUE(clause[5].is_ident("Self"));
    // The token's text is `Self` but its span is that of the struct's name, so the span leads to
    // `E`.
    EXPECT_EQ(test::covered(item.source, clause[5].span), "E");
}

}  // namespace
}  // namespace fw
