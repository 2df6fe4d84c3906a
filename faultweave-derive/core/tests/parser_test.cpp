// The derive-input parser: source text in; the parsed structure, the tokens each node prints
// back, or the error (message and the source text it covers) out.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "syntax/parser.h"
#include "test_support.h"
#include "token/parse_diagnostics.h"

namespace fw {
namespace {

using test::canon;
using test::lex_source;
using test::Source;

// Keeps the lexed source next to the parse result, because the spans in the item or its error can
// only be turned back into text through this source's map. The field order matters: `source` is
// initialised first, and the initialiser of `item` reads `source.tokens`.
struct Parsed {
    Source source;
    Result<ParsedItem> item;

    explicit Parsed(std::string_view text) : source(lex_source(text)), item(parse_derive_input(source.tokens)) {}

    // Gives the text as it was written, spacing included, from the first span of the range to the
    // last. Tests use it where the extent of a node matters, and `print` where the tokens matter.
    std::string_view cover(const TokenRange& range) const {
        return source.map.covered(range.first_span(), range.last_span());
    }
    // Looks at the first message of the error alone, and joins its start and end spans, so an
    // error about a group such as `[u8]` covers the whole group and not just its opening bracket.
    std::string_view cover(const SpannedError& error) const {
        const ErrorMessage& message = error.messages().front();
        return source.map.covered(message.start, message.end);
    }
};

// The token printer sets its own spacing, for instance `Vec < u8 >`, so expected values pass
// through `canon` before they are compared with this result.
std::string print(const TokenRange& range) { return std::string(range.to_tokens().to_string()); }

// -- every type form ------------------------------------------------------------------------

struct TypeCase {
    // Compared character for character with the covered source, so it must have no space before or
    // after the type.
    std::string_view text;
    // The outermost form alone: `Box<dyn FnMut()>` is a `Path`, although a trait object sits
    // inside it.
    Type::Kind kind;
};

// Each entry must be valid as a named field, as a tuple field after a visibility, and on its own,
// since the tests below place it in those three positions; the damage test reuses the table too.
// Near pairs pin down the choice of kind: `(u8)` is `Paren` but `(u8,)` is `Tuple`, `[T]` is
// `Slice` but `[u8; 4]` is `Array`, and `Tr + Send` is a trait object without `dyn`. `dyn Tr +`
// shows that a trailing plus is accepted and stays part of the type.
constexpr TypeCase kTypes[] = {
    {"u8", Type::Kind::Path},
    {"::std::vec::Vec<u8>", Type::Kind::Path},
    {"Vec::<u8>", Type::Kind::Path},
    {"Vec<Vec<u8>>", Type::Kind::Path},
    {"HashMap<K, V,>", Type::Kind::Path},
    {"Cow<'a, str>", Type::Kind::Path},
    {"<T as Iterator>::Item", Type::Kind::Path},
    {"<T>::Assoc", Type::Kind::Path},
    {"<Vec<T> as IntoIterator>::IntoIter", Type::Kind::Path},
    {"<<T as A>::B as C<'a>>::D", Type::Kind::Path},
    {"<T as ::core::ops::Deref>::Target", Type::Kind::Path},
    {"Self", Type::Kind::Path},
    {"self::a::B", Type::Kind::Path},
    {"super::B", Type::Kind::Path},
    {"crate::B", Type::Kind::Path},
    {"r#type::r#B", Type::Kind::Path},
    {"Box<dyn Fn(u8, &str) -> Result<(), E> + Send + 'static>", Type::Kind::Path},
    {"Box<dyn FnMut()>", Type::Kind::Path},
    {"Box<Fn(u8,) -> u8>", Type::Kind::Path},
    {"Box<Tr + Send>", Type::Kind::Path},
    {"Box<for<'a> Fn(&'a u8) -> &'a u8>", Type::Kind::Path},
    {"Tr<Item = u8>", Type::Kind::Path},
    {"Tr<Item: Clone + 'a>", Type::Kind::Path},
    {"Tr<Item<'a> = &'a u8>", Type::Kind::Path},
    {"Tr<Item<T>: Bound>", Type::Kind::Path},
    {"Tr<N = 3>", Type::Kind::Path},
    {"Tr<N = { 1 + 2 }>", Type::Kind::Path},
    {"Foo<-1, { N }, true, 'static, 3u8, 'c', \"s\">", Type::Kind::Path},
    {"Option<Box<dyn std::error::Error + Send + Sync>>", Type::Kind::Path},
    {"std::result::Result<T, <T as Tr>::Err>", Type::Kind::Path},
    {"[u8; 4]", Type::Kind::Array},
    {"[u8; N::<1, 2>::X]", Type::Kind::Array},
    {"[u8; { 1 + 2 }]", Type::Kind::Array},
    {"[[u8; 2]; size_of::<u64>()]", Type::Kind::Array},
    {"[T]", Type::Kind::Slice},
    {"&'a mut T", Type::Kind::Reference},
    {"&T", Type::Kind::Reference},
    {"&&'static str", Type::Kind::Reference},
    {"&'a dyn Tr", Type::Kind::Reference},
    {"*const T", Type::Kind::Ptr},
    {"*mut [u8]", Type::Kind::Ptr},
    {"()", Type::Kind::Tuple},
    {"(u8,)", Type::Kind::Tuple},
    {"(u8, String)", Type::Kind::Tuple},
    {"(u8, String,)", Type::Kind::Tuple},
    {"(u8)", Type::Kind::Paren},
    {"(dyn Tr + Send)", Type::Kind::Paren},
    {"fn()", Type::Kind::BareFn},
    {"fn() -> !", Type::Kind::BareFn},
    {"unsafe extern \"C\" fn(a: u8, ...) -> i32", Type::Kind::BareFn},
    {"extern fn(_: u8, b: &str,)", Type::Kind::BareFn},
    {"for<'a, 'b> fn(&'a u8, #[attr] &'b u8) -> &'a u8", Type::Kind::BareFn},
    {"fn(fn(u8) -> u8) -> fn()", Type::Kind::BareFn},
    {"dyn Error + Send + Sync + 'static", Type::Kind::TraitObject},
    {"dyn for<'a> Fn(&'a u8)", Type::Kind::TraitObject},
    {"dyn ?Sized + (Tr) + (for<'a> Tr2<'a>)", Type::Kind::TraitObject},
    {"dyn Tr +", Type::Kind::TraitObject},
    {"Tr + Send", Type::Kind::TraitObject},
    {"for<'a> Tr<'a> + Send", Type::Kind::TraitObject},
    {"impl Iterator<Item = u8> + Send", Type::Kind::ImplTrait},
    {"impl Sized + use<'a, T>", Type::Kind::ImplTrait},
    {"!", Type::Kind::Never},
    {"_", Type::Kind::Infer},
    {"m!(a b, c)", Type::Kind::Macro},
    {"a::m![u8; 3]", Type::Kind::Macro},
    {"m! { x }", Type::Kind::Macro},
};

// Checks four things per form: the kind, the tokens printed back, the exact source text covered,
// and the whole item printed back. The last one shows that the type took neither too few nor too
// many tokens from its surroundings.
TEST(ParseType, EveryFormParsesAndPrintsBackItsTokens) {
    for (const TypeCase& c : kTypes) {
        const std::string text = "struct S { f: " + std::string(c.text) + " }";
        Parsed parsed(text);
        // The text after `<<` is evaluated only when the assertion fails, so `error()` is not
        // called on a successful result. The assertion has to come before the dereference below,
        // and a failure ends the test at that entry.
        ASSERT_TRUE(parsed.item.ok()) << c.text << ": " << parsed.item.error().message();
        const Type& ty = parsed.item->fields.fields.at(0).ty;
        EXPECT_EQ(ty.kind, c.kind) << c.text;
        EXPECT_EQ(ty.to_tokens().to_string(), canon(c.text));
        EXPECT_EQ(parsed.cover(ty.range), c.text);
        EXPECT_EQ(print(parsed.item->range), canon(text));
    }
}

// The same types in a tuple-struct field, after a visibility, and read on their own.
TEST(ParseType, EveryFormParsesInATupleFieldAndAlone) {
    for (const TypeCase& c : kTypes) {
        // With an entry such as `(u8, String)` the field reads `pub(crate) (u8, String)`, so the
        // parser must take the first parentheses as the restriction and the second as the type.
        Parsed parsed("struct S(pub(crate) " + std::string(c.text) + ");");
        ASSERT_TRUE(parsed.item.ok()) << c.text << ": " << parsed.item.error().message();
        EXPECT_EQ(parsed.item->fields.fields.at(0).ty.kind, c.kind) << c.text;

        Source source = lex_source(c.text);
        BufferedParseStream input(source.tokens);
        Result<Type> ty = parse_type(input);
        ASSERT_TRUE(ty.ok()) << c.text << ": " << ty.error().message();
        // A successful result does not by itself show that the whole text was read, because a type
        // parser may stop before tokens it does not want. The empty stream shows it.
        EXPECT_TRUE(input.is_empty()) << c.text;
    }
}

// A `+` is part of the type only where the context allows it.
TEST(ParseType, NoPlusStopsBeforeThePlus) {
    struct Case {
        std::string_view text;
        std::string_view type;  // what parse_type_no_plus reads
    };
    // The restriction reaches into the tail of a type: in `&dyn A + B` and `fn() -> A + B` the
    // plus is left out although it follows a nested type. Parentheses lift it again, so `(A + B) +
    // C` reads as `(A + B)` and stops at the second plus.
    constexpr Case kCases[] = {
        {"A + B", "A"},
        {"dyn A + B", "dyn A"},
        {"impl A + 'b", "impl A"},
        {"&dyn A + B", "&dyn A"},
        {"fn() -> A + B", "fn() -> A"},
        {"(A + B) + C", "(A + B)"},
    };
    for (const Case& c : kCases) {
        Source source = lex_source(c.text);
        BufferedParseStream input(source.tokens);
        Result<Type> ty = parse_type_no_plus(input);
        ASSERT_TRUE(ty.ok()) << c.text << ": " << ty.error().message();
        EXPECT_EQ(ty->to_tokens().to_string(), canon(c.type)) << c.text;
        // The plus must still be the next token, so that a caller can take it as its own separator
        // or operator.
        EXPECT_TRUE(input.peek_punct('+')) << c.text;
    }
}

// A type that a macro substituted arrives in an invisible group.
TEST(ParseType, InvisibleGroupHoldsOneType) {
    Source source = lex_source("struct S { a: X, b: Y }");
    // Invisible groups have no spelling in source text, so the token stream is built by hand here
    // instead of being lexed.
    TokenStream inner;
    inner.ident("Vec").punct("<").ident("u8").punct(">");
    TokenStream fields;
    fields.ident("a").punct(":").group(Delimiter::None, inner).punct(",");
    fields.ident("b").punct(":").group(Delimiter::None, TokenStream().ident("A").ident("B"));
    TokenStream item;
    item.ident("struct").ident("S").braces(TokenStream().append(fields).punct(",").ident("z")
                                                .punct(":").ident("u8"));
    // `b` holds two tokens, which are no single type.
    Result<ParsedItem> bad = parse_derive_input(item);
    ASSERT_FALSE(bad.ok());
    // The error is the one for leftover tokens, as in `struct S; x`, and not `expected type`: the
    // group starts with something that reads as a type, and the second identifier is what is
    // wrong.
    EXPECT_EQ(bad.error().message(), diag::unexpected_token);

    TokenStream good;
    good.ident("struct").ident("S").braces(
        TokenStream().ident("a").punct(":").group(Delimiter::None, inner));
    Result<ParsedItem> parsed = parse_derive_input(good);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message();
    const Type& ty = parsed->fields.fields.at(0).ty;
    // The group stays visible in the structure as a node of its own, with the wrapped type as its
    // single element. Code that inspects a field type has to step through it to reach the `Path`.
    EXPECT_EQ(ty.kind, Type::Kind::Group);
    ASSERT_EQ(ty.elems.size(), 1u);
    EXPECT_EQ(ty.elems[0].kind, Type::Kind::Path);
    // The invisible delimiters leave no trace in the printed text. The expected string is written
    // with the printer's own spacing, so it needs no `canon`.
    EXPECT_EQ(ty.to_tokens().to_string(), "Vec < u8 >");
    (void)source;
}

// -- the structure beside the tokens ---------------------------------------------------------

// The type and the buffer its ranges point into.
struct OneType {
    BufferedParseStream input;
    Type ty;
};

OneType parse_one_type(const Source& source) {
    // The stream is placed in the returned struct before parsing starts, so the ranges in `ty`
    // refer to the buffer that travels with it. A stream local to this function would be gone when
    // the caller prints a range.
    OneType one{BufferedParseStream(source.tokens), {}};
    Result<Type> ty = parse_type(one.input);
    if (!ty.ok()) {
        // The `ASSERT_` macros need a function that returns void, so the failure is recorded
        // without stopping, and the caller gets a default `Type`. Its own assertions on kind or
        // size then end the test.
        ADD_FAILURE() << source.map.text() << ": " << ty.error().message();
        return one;
    }
    EXPECT_TRUE(one.input.is_empty()) << source.map.text();
    one.ty = std::move(ty).value();
    return one;
}

TEST(ParseType, PathSegmentsAndArguments) {
    // Two different `::` marks are in play: the one at the front belongs to the path as
    // `leading_colon`, while the one before `<` belongs to the arguments as `colon2`.
    Source source = lex_source("::core::option::Option::<E,>");
    const OneType one = parse_one_type(source);
    const Type& ty = one.ty;
    ASSERT_EQ(ty.kind, Type::Kind::Path);
    EXPECT_TRUE(ty.qself.empty());
    EXPECT_TRUE(ty.path.leading_colon);
    ASSERT_EQ(ty.path.segments.size(), 3u);
    EXPECT_EQ(ty.path.segments[0].ident.text, "core");
    EXPECT_EQ(ty.path.segments[0].arguments.kind, PathArguments::Kind::None);
    const PathArguments& args = ty.path.segments[2].arguments;
    EXPECT_EQ(ty.path.segments[2].ident.text, "Option");
    EXPECT_EQ(args.kind, PathArguments::Kind::AngleBracketed);
    EXPECT_TRUE(args.colon2);
    // The trailing comma in `<E,>` does not produce a second, empty argument.
    ASSERT_EQ(args.args.size(), 1u);
    EXPECT_EQ(args.args[0].kind, GenericArgument::Kind::Type);
    ASSERT_EQ(args.args[0].types.size(), 1u);
    EXPECT_TRUE(args.args[0].types[0].path.is_ident("E"));
    // The argument range starts at the `::` and runs through `>`, so printing it gives the
    // turbofish form back unchanged.
    EXPECT_EQ(source.map.covered(args.range.first_span(), args.range.last_span()), "::<E,>");
    EXPECT_EQ(print(ty.path.range), canon("::core::option::Option::<E,>"));
}

TEST(ParseType, GenericArgumentKinds) {
    // Nine arguments that differ in small ways. What follows the name decides the last four: `=`
    // with a type gives `AssocType`, `=` with a value gives `AssocConst`, and `:` gives
    // `Constraint`. `-1` and `{N}` are both `Const`, though neither is a single literal.
    Source source = lex_source("Foo<'a, T, 3, -1, {N}, Item = u8, Item: Clone, N = 3, Item<'b> = &'b u8>");
    const OneType one = parse_one_type(source);
    const Type& ty = one.ty;
    using K = GenericArgument::Kind;
    const std::vector<K> expected = {K::Lifetime,  K::Type,       K::Const,      K::Const,
                                     K::Const,     K::AssocType,  K::Constraint, K::AssocConst,
                                     K::AssocType};
    const auto& args = ty.path.segments.at(0).arguments.args;
    // Stops the test on a wrong count, since the loop and the fixed indices below rely on both
    // lists having the same length.
    ASSERT_EQ(args.size(), expected.size());
    for (size_t i = 0; i < args.size(); ++i) EXPECT_EQ(args[i].kind, expected[i]) << i;
    // The lifetime is stored without its apostrophe: `'a` becomes `a`.
    EXPECT_EQ(args[0].lifetime, "a");
    // For an associated type, `types` holds just the right-hand side. The name, any arguments of
    // the name and the `=` are found in the argument's own `range`, as the last two checks show.
    EXPECT_EQ(print(args[5].types.at(0).range), "u8");
    EXPECT_EQ(print(args[8].types.at(0).range), canon("&'b u8"));
    EXPECT_EQ(print(args[6].range), canon("Item: Clone"));
    EXPECT_EQ(print(args[8].range), canon("Item<'b> = &'b u8"));
}

TEST(ParseType, ParenthesizedArguments) {
    Source source = lex_source("Fn(A, B) -> C");
    const OneType one = parse_one_type(source);
    const Type& ty = one.ty;
    const PathArguments& args = ty.path.segments.at(0).arguments;
    EXPECT_EQ(args.kind, PathArguments::Kind::Parenthesized);
    // The inputs and the return type of `Fn(A, B) -> C` are not split into `args`; they are
    // reachable only as tokens through `range`. Code that walks `args` sees nothing here, which
    // `kind` tells apart from a path without arguments.
    EXPECT_TRUE(args.args.empty());
    EXPECT_EQ(print(args.range), canon("(A, B) -> C"));
    // There is one segment, but its arguments keep it from counting as a single identifier.
    EXPECT_FALSE(ty.path.is_single_ident());
}

TEST(ParseType, QualifiedSelf) {
    struct Case {
        std::string_view text;
        std::string_view qself;
        // The number of leading path segments that belong to the trait inside the angle brackets.
        // For `<Vec<T> as a::Tr>::X` the segments are `a`, `Tr`, `X` and the position is 2, so `X`
        // is what follows the `>`. Without an `as`, as in `<T>::X::Y`, it is 0.
        uint32_t position;
        std::vector<std::string_view> segments;
    };
    const Case kCases[] = {
        {"<T as Tr<U>>::X", "T", 1, {"Tr", "X"}},
        {"<T>::X::Y", "T", 0, {"X", "Y"}},
        {"<Vec<T> as a::Tr>::X", "Vec<T>", 2, {"a", "Tr", "X"}},
        {"<<T as A>::B as C>::D", "<T as A>::B", 1, {"C", "D"}},
    };
    for (const Case& c : kCases) {
        Source source = lex_source(c.text);
        const OneType one = parse_one_type(source);
        const Type& ty = one.ty;
        // `qself` is a list with one entry when the path starts with `<...>`, and it is empty for
        // a plain path, as the test of path segments checks.
        ASSERT_EQ(ty.qself.size(), 1u) << c.text;
        EXPECT_EQ(print(ty.qself[0].range), canon(c.qself)) << c.text;
        EXPECT_EQ(ty.qself_position, c.position) << c.text;
        ASSERT_EQ(ty.path.segments.size(), c.segments.size()) << c.text;
        for (size_t i = 0; i < c.segments.size(); ++i) {
            EXPECT_EQ(ty.path.segments[i].ident.text, c.segments[i]) << c.text;
        }
        // Although the self type is kept apart from the segments, the path's range still takes in
        // the whole text, so printing the path loses nothing.
        EXPECT_EQ(print(ty.path.range), canon(c.text));
    }
}

TEST(ParseType, ElementsAndLifetimes) {
    struct Case {
        std::string_view text;
        // `&'_ T` has the lifetime `_`, while `&T` has none at all; the optional keeps these two
        // apart.
        std::optional<std::string> lifetime;
        // Direct children only. `&&T` has the single element `&T`, which in turn holds `T`, and
        // the length in `[Vec<T>; 3]` is not an element.
        std::vector<std::string_view> elems;
    };
    const Case kCases[] = {
        {"&'a mut T", "a", {"T"}},
        {"&'_ T", "_", {"T"}},
        {"&T", std::nullopt, {"T"}},
        {"&&T", std::nullopt, {"&T"}},
        {"*const [u8]", std::nullopt, {"[u8]"}},
        {"[Vec<T>; 3]", std::nullopt, {"Vec<T>"}},
        {"[T]", std::nullopt, {"T"}},
        {"(T)", std::nullopt, {"T"}},
        {"(A, &B, [C])", std::nullopt, {"A", "&B", "[C]"}},
        {"(A,)", std::nullopt, {"A"}},
        {"()", std::nullopt, {}},
    };
    for (const Case& c : kCases) {
        Source source = lex_source(c.text);
        const OneType one = parse_one_type(source);
        const Type& ty = one.ty;
        EXPECT_EQ(ty.lifetime, c.lifetime) << c.text;
        ASSERT_EQ(ty.elems.size(), c.elems.size()) << c.text;
        for (size_t i = 0; i < c.elems.size(); ++i) {
            EXPECT_EQ(print(ty.elems[i].range), canon(c.elems[i])) << c.text;
        }
    }
}

TEST(ParseType, MacroTypeKeepsItsPath) {
    Source source = lex_source("a::m!(x)");
    const OneType one = parse_one_type(source);
    const Type& ty = one.ty;
    ASSERT_EQ(ty.kind, Type::Kind::Macro);
    // The path ends before the `!`, so it holds `a` and `m`; the argument tokens add no segment.
    ASSERT_EQ(ty.path.segments.size(), 2u);
    EXPECT_EQ(ty.path.segments[1].ident.text, "m");
}

TEST(ParsePath, IsIdent) {
    struct Case {
        std::string_view text;
        bool is_e;
    };
    // One segment with the same spelling is not enough: a leading `::` or arguments, even the
    // empty `()`, make the answer false. Case counts, and `r#E` differs from `E` because the raw
    // prefix is part of the text.
    constexpr Case kCases[] = {
        {"E", true}, {"::E", false}, {"a::E", false}, {"E<T>", false}, {"E()", false},
        {"e", false}, {"r#E", false},
    };
    for (const Case& c : kCases) {
        Source source = lex_source(c.text);
        const OneType one = parse_one_type(source);
        const Type& ty = one.ty;
        EXPECT_EQ(ty.path.is_ident("E"), c.is_e) << c.text;
    }
}

// -- generics --------------------------------------------------------------------------------

struct GenericsCase {
    std::string_view item;
    // The parameters as they are declared after `impl`: attributes and bounds stay, defaults go,
    // because Rust does not allow defaults there. An empty string means that nothing is printed,
    // not even `<>`.
    std::string_view impl_params;
    // The bare names, as they follow the type's own name, in the same order as `impl_params`.
    std::string_view type_args;
    std::string_view where_clause;
};

// Lifetimes are printed first: `struct S<T, 'a: 'b + 'c, 'b,>` gives `'a`, `'b`, `T`. A trailing
// comma is dropped from the parameter list but kept in the where clause, and a `where` without
// predicates prints nothing. In `T: Tr<X>= u8` the characters `>=` have to be read as the end of
// the arguments followed by the default. Empty bounds and a trailing `+` are kept as written.
constexpr GenericsCase kGenerics[] = {
    {"struct S;", "", "", ""},
    {"struct S<>;", "", "", ""},
    {"struct S<'a, T: Clone = E, const N: usize = 3> where T: Debug;",
     "< 'a, T: Clone, const N: usize>", "< 'a, T, N>", "where T: Debug"},
    {"struct S<T, 'a: 'b + 'c, 'b,>(T) where T: 'a;", "< 'a: 'b + 'c, 'b, T>", "< 'a, 'b, T>",
     "where T: 'a"},
    {"struct S<#[cfg(x)] T: ?Sized + for<'a> Tr<'a>, const M: u8 = { 1 + 2 }> { t: T }",
     "< #[cfg(x)] T: ?Sized + for<'a> Tr<'a>, const M: u8>", "<T, M>", ""},
    {"struct S<T> where T: Clone, { t: T }", "<T>", "<T>", "where T: Clone,"},
    {"struct S<T> where { t: T }", "<T>", "<T>", ""},
    {"struct S<T>(T) where;", "<T>", "<T>", ""},
    {"struct S<const N: i32 = -1, const B: bool = true, const C: u8 = N>;",
     "<const N: i32, const B: bool, const C: u8>", "<N, B, C>", ""},
    {"struct S<T: Iterator<Item = u8>, U = Vec<T>>(T, U);", "<T: Iterator<Item = u8>, U>",
     "<T, U>", ""},
    {"struct S<T: Tr<X>= u8>;", "<T: Tr<X>>", "<T>", ""},
    {"struct S<T: (Tr) + ?Sized +>;", "<T: (Tr) + ?Sized +>", "<T>", ""},
    {"struct S<T:>;", "<T:>", "<T>", ""},
    {"enum E<T> where for<'a> &'a T: IntoIterator, 'static: 'static, T::Item: Debug { A }",
     "<T>", "<T>", "where for<'a> &'a T: IntoIterator, 'static: 'static, T::Item: Debug"},
    {"union U<T: Copy> where T: Eq + 'static, [T; 2]: Copy, { a: T }", "<T: Copy>", "<T>",
     "where T: Eq + 'static, [T; 2]: Copy,"},
    {"struct S<T> where T: Fn(u8) -> u8, Vec<T>: ::core::fmt::Debug;", "<T>", "<T>",
     "where T: Fn(u8) -> u8, Vec<T>: ::core::fmt::Debug"},
};

TEST(ParseGenerics, ImplAndTypeSidesAndWhereClause) {
    for (const GenericsCase& c : kGenerics) {
        Parsed parsed(c.item);
        ASSERT_TRUE(parsed.item.ok()) << c.item << ": " << parsed.item.error().message();
        const Generics& generics = parsed.item->generics;
        // The append methods add to a stream that the caller owns, so each part gets a fresh one
        // and can be compared alone.
        TokenStream impl_params, type_args, where_clause;
        generics.append_impl_params(impl_params);
        generics.append_type_args(type_args);
        generics.append_where_clause(where_clause);
        EXPECT_EQ(impl_params.to_string(), canon(c.impl_params)) << c.item;
        EXPECT_EQ(type_args.to_string(), canon(c.type_args)) << c.item;
        EXPECT_EQ(where_clause.to_string(), canon(c.where_clause)) << c.item;
        // The item itself keeps the source order and the defaults; the reordering and trimming
        // happen only in the three append methods.
        EXPECT_EQ(print(parsed.item->range), canon(c.item));
    }
}

TEST(ParseGenerics, ParamStructure) {
    Parsed parsed("struct S<'a, #[x] T: Clone = u8, const N: usize = 3, U>(T, U);");
    ASSERT_TRUE(parsed.item.ok()) << parsed.item.error().message();
    const Generics& generics = parsed.item->generics;
    ASSERT_EQ(generics.params.size(), 4u);
    using K = GenericParam::Kind;
    EXPECT_EQ(generics.params[0].kind, K::Lifetime);
    EXPECT_EQ(generics.params[0].ident.text, "a");
    // `ident.span` leaves out the apostrophe of a lifetime, whereas the `name` range includes it,
    // as the check for `'a` below shows. Printing a lifetime therefore has to go through `name`,
    // since the identifier alone would give `a`.
    EXPECT_EQ(parsed.source.map.covered(generics.params[0].ident.span), "a");
    EXPECT_EQ(generics.params[1].kind, K::Type);
    EXPECT_EQ(generics.params[1].ident.text, "T");
    EXPECT_EQ(parsed.cover(generics.params[1].range), "#[x] T: Clone = u8");
    // Cuts off the ` = u8` but keeps the attribute and the bounds, which is the form that the impl
    // side prints.
    EXPECT_EQ(parsed.cover(generics.params[1].without_default), "#[x] T: Clone");
    EXPECT_EQ(parsed.cover(generics.params[1].name), "T");
    EXPECT_EQ(generics.params[2].kind, K::Const);
    EXPECT_EQ(generics.params[2].ident.text, "N");
    EXPECT_EQ(parsed.cover(generics.params[2].without_default), "const N: usize");
    EXPECT_EQ(parsed.cover(generics.params[0].name), "'a");
    EXPECT_TRUE(generics.has_type_param());
    EXPECT_FALSE(generics.where_clause.has_value());

    // Lifetimes and const parameters do not count as type parameters, even when both are present.
    Parsed no_types("struct S<'a, const N: usize>(&'a [u8; N]);");
    ASSERT_TRUE(no_types.item.ok());
    EXPECT_FALSE(no_types.item->generics.has_type_param());
}

// The where clause keeps its own commas; predicates made elsewhere print after them.
TEST(ParseGenerics, WhereClauseWithPredicatesFromAnotherStream) {
    Parsed parsed("struct S<T> where T: Clone { t: T }");
    ASSERT_TRUE(parsed.item.ok());
    // A copy, so the edits below do not touch the parsed item. The printed tokens still come from
    // the streams that the predicates were parsed from, so `parsed` and `input` have to stay alive
    // until `append_to` has run.
    WhereClause clause = *parsed.item->generics.where_clause;
    ASSERT_EQ(clause.predicates.size(), 1u);
    EXPECT_FALSE(clause.predicates[0].has_comma);
    EXPECT_EQ(parsed.source.map.covered(clause.where_span), "where");

    Source extra = lex_source("T: ::core::fmt::Display + 'static");
    BufferedParseStream input(extra.tokens);
    Result<WherePredicate> predicate = parse_where_predicate(input);
    ASSERT_TRUE(predicate.ok()) << predicate.error().message();
    EXPECT_TRUE(input.is_empty());
    // The last parsed predicate had no comma after it. Commas are printed from this flag, so
    // without setting it the two predicates would run together with nothing between them.
    clause.predicates[0].has_comma = true;
    clause.predicates.push_back(*predicate);
    TokenStream out;
    clause.append_to(out);
    EXPECT_EQ(out.to_string(), canon("where T: Clone, T: ::core::fmt::Display + 'static"));

    // A clause without predicates prints nothing at all, not a lone `where`, so callers can append
    // it without checking first.
    WhereClause empty;
    TokenStream nothing;
    empty.append_to(nothing);
    EXPECT_TRUE(nothing.empty());
}

TEST(ParseGenerics, WherePredicateForms) {
    // Single predicates, without the `where` keyword or a closing comma. `T:` and `'a:` have no
    // bounds and are still valid, and the bounded side may be any type, such as `<T as Tr>::X`,
    // not just a parameter.
    constexpr std::string_view kCases[] = {
        "T: Clone + 'a", "'a: 'b + 'c", "'a:", "for<'a> &'a T: Tr<'a>", "T:",
        "Vec<T>: ::core::fmt::Debug", "<T as Tr>::X: Copy", "Self: ::core::fmt::Debug",
        "T: ?Sized", "T: for<'a> Fn(&'a u8) -> &'a u8 + Send",
    };
    for (std::string_view text : kCases) {
        Source source = lex_source(text);
        BufferedParseStream input(source.tokens);
        Result<WherePredicate> predicate = parse_where_predicate(input);
        ASSERT_TRUE(predicate.ok()) << text << ": " << predicate.error().message();
        EXPECT_TRUE(input.is_empty()) << text;
        EXPECT_EQ(print(predicate->range), canon(text));
    }
}

// -- items, fields, variants, attributes, visibility ------------------------------------------

TEST(ParseItem, StructBodies) {
    struct Case {
        std::string_view text;
        Fields::Kind kind;
        std::vector<std::string_view> fields;  // each field as the source covers it
    };
    // Covers the places where a body could be misread: the parentheses in `pub (u8, u16)` are the
    // type and not a restriction, `union` works as a field name, and a where clause comes after a
    // tuple body. A field's text includes its attributes, its doc comment and its visibility, but
    // not the comma after it.
    const Case kCases[] = {
        {"struct S;", Fields::Kind::Unit, {}},
        {"struct S {}", Fields::Kind::Named, {}},
        {"struct S();", Fields::Kind::Unnamed, {}},
        {"struct S { a: u8, pub b: Vec<u8>, }", Fields::Kind::Named,
         {"a: u8", "pub b: Vec<u8>"}},
        {"struct S(#[source] E, pub(crate) u8);", Fields::Kind::Unnamed,
         {"#[source] E", "pub(crate) u8"}},
        {"struct S(pub (u8, u16));", Fields::Kind::Unnamed, {"pub (u8, u16)"}},
        {"pub(crate) struct S { r#type: u8, union: u8 }", Fields::Kind::Named,
         {"r#type: u8", "union: u8"}},
        {"struct S<T>(T) where T: Clone;", Fields::Kind::Unnamed, {"T"}},
        {"struct S<T> where T: Clone;", Fields::Kind::Unit, {}},
        {"union U { a: u8, b: f32 }", Fields::Kind::Named, {"a: u8", "b: f32"}},
        {"/// Doc.\n#[derive(Error)] #[error(\"x\")] pub struct S { /// f\n a: u8 }",
         Fields::Kind::Named, {"/// f\n a: u8"}},
    };
    for (const Case& c : kCases) {
        Parsed parsed(c.text);
        ASSERT_TRUE(parsed.item.ok()) << c.text << ": " << parsed.item.error().message();
        const Fields& fields = parsed.item->fields;
        EXPECT_EQ(fields.kind, c.kind) << c.text;
        ASSERT_EQ(fields.fields.size(), c.fields.size()) << c.text;
        for (size_t i = 0; i < c.fields.size(); ++i) {
            EXPECT_EQ(parsed.cover(fields.fields[i].range), c.fields[i]) << c.text;
            // A field has a name exactly when the body is `Named`; tuple fields leave `ident`
            // empty.
            EXPECT_EQ(fields.fields[i].ident.has_value(), c.kind == Fields::Kind::Named);
        }
        // The item's range runs from its first attribute or doc comment to the closing `;` or
        // brace.
        EXPECT_EQ(parsed.cover(parsed.item->range), c.text);
    }
}

TEST(ParseItem, KindNameAndVisibility) {
    struct Case {
        std::string_view text;
        ParsedItem::Kind kind;
        // An item without a visibility has an empty range here, which prints as an empty string.
        // Attributes in front of the visibility are not part of it.
        std::string_view vis;
    };
    constexpr Case kCases[] = {
        {"struct S;", ParsedItem::Kind::Struct, ""},
        {"pub enum S {}", ParsedItem::Kind::Enum, "pub"},
        {"pub(crate) union S { a: u8 }", ParsedItem::Kind::Union, "pub(crate)"},
        {"pub(self) struct S;", ParsedItem::Kind::Struct, "pub(self)"},
        {"pub(super) struct S;", ParsedItem::Kind::Struct, "pub(super)"},
        {"pub(in crate::a) struct S;", ParsedItem::Kind::Struct, "pub(in crate::a)"},
        {"#[a] #[b] pub struct S;", ParsedItem::Kind::Struct, "pub"},
    };
    for (const Case& c : kCases) {
        Parsed parsed(c.text);
        ASSERT_TRUE(parsed.item.ok()) << c.text << ": " << parsed.item.error().message();
        EXPECT_EQ(parsed.item->kind, c.kind) << c.text;
        EXPECT_EQ(parsed.item->ident.text, "S") << c.text;
        EXPECT_EQ(parsed.source.map.covered(parsed.item->ident.span), "S") << c.text;
        EXPECT_EQ(print(parsed.item->vis), canon(c.vis)) << c.text;
    }
}

TEST(ParseItem, FieldParts) {
    Parsed parsed("struct S { #[from] #[doc = \"x\"] pub(crate) r#type: Option<E> }");
    ASSERT_TRUE(parsed.item.ok()) << parsed.item.error().message();
    const Field& field = parsed.item->fields.fields.at(0);
    ASSERT_EQ(field.attrs.size(), 2u);
    EXPECT_TRUE(field.attrs[0].path_is("from"));
    EXPECT_EQ(print(field.vis), canon("pub(crate)"));
    ASSERT_TRUE(field.ident.has_value());
    // The raw prefix stays in the identifier, so generated code can print the name back without
    // turning it into the keyword `type`.
    EXPECT_EQ(field.ident->text, "r#type");
    EXPECT_EQ(parsed.cover(field.ty.range), "Option<E>");
}

TEST(ParseItem, VariantsAndDiscriminants) {
    // The hard part is finding the comma that ends a discriminant. Commas inside `N::<1, 2>`, `<T
    // as Tr<A, B>>` and the closure's `|a, b|` belong to the expression, while in `F = a < b,` the
    // `<` is a comparison and the comma ends the variant. `x || y` must not be taken for the start
    // of closure parameters.
    Parsed parsed(
        "enum E { #[error(\"a\")] A = N::<1, 2>::X, B(u8, #[source] E) = 1 << 2, "
        "C { a: u8 } = <T as Tr<A, B>>::C, D = |a, b| a, pub F = a < b, G = f::<A, B>() > 3, "
        "H = x || y, I }");
    ASSERT_TRUE(parsed.item.ok()) << parsed.item.error().message();
    struct Expected {
        std::string_view name;
        Fields::Kind kind;
        size_t fields;
        // The expression without its `=`; empty when the variant has none.
        std::string_view discriminant;
        // From the variant's attributes and visibility through its discriminant, without the
        // separating comma.
        std::string_view range;
    };
    constexpr Expected kExpected[] = {
        {"A", Fields::Kind::Unit, 0, "N::<1, 2>::X", "#[error(\"a\")] A = N::<1, 2>::X"},
        {"B", Fields::Kind::Unnamed, 2, "1 << 2", "B(u8, #[source] E) = 1 << 2"},
        {"C", Fields::Kind::Named, 1, "<T as Tr<A, B>>::C", "C { a: u8 } = <T as Tr<A, B>>::C"},
        {"D", Fields::Kind::Unit, 0, "|a, b| a", "D = |a, b| a"},
        {"F", Fields::Kind::Unit, 0, "a < b", "pub F = a < b"},
        {"G", Fields::Kind::Unit, 0, "f::<A, B>() > 3", "G = f::<A, B>() > 3"},
        {"H", Fields::Kind::Unit, 0, "x || y", "H = x || y"},
        {"I", Fields::Kind::Unit, 0, "", "I"},
    };
    const auto& variants = parsed.item->variants;
    // Must stop the test on a mismatch, because the loop runs over `variants` and would otherwise
    // read past the end of `kExpected`.
    ASSERT_EQ(variants.size(), std::size(kExpected));
    for (size_t i = 0; i < variants.size(); ++i) {
        const Expected& e = kExpected[i];
        EXPECT_EQ(variants[i].ident.text, e.name);
        EXPECT_EQ(variants[i].fields.kind, e.kind) << e.name;
        EXPECT_EQ(variants[i].fields.fields.size(), e.fields) << e.name;
        EXPECT_EQ(print(variants[i].discriminant), canon(e.discriminant)) << e.name;
        EXPECT_EQ(parsed.cover(variants[i].range), e.range) << e.name;
    }
    EXPECT_EQ(variants[0].attrs.size(), 1u);
}

TEST(ParseItem, AttributeForms) {
    Parsed parsed(
        "/// Doc line.\n#[a] #[b::c(x, y)] #[d[1]] #[e{2}] #[f = 1 + 2] #[::g] #[unsafe(h)] "
        "struct S;");
    ASSERT_TRUE(parsed.item.ok()) << parsed.item.error().message();
    const auto& attrs = parsed.item->attrs;
    ASSERT_EQ(attrs.size(), 8u);
    using M = Attribute::Meta;
    EXPECT_TRUE(attrs[0].path_is("doc"));
    EXPECT_EQ(attrs[0].meta, M::NameValue);
    // A doc comment arrives as a `doc` attribute with a string value, and the space after the
    // three slashes is kept in that string.
    EXPECT_EQ(print(attrs[0].value), canon("\" Doc line.\""));
    EXPECT_EQ(attrs[1].meta, M::Path);
    EXPECT_TRUE(attrs[1].path_is("a"));
    EXPECT_EQ(parsed.cover(attrs[1].range), "#[a]");
    EXPECT_EQ(attrs[2].meta, M::List);
    // `path_is` looks for a path that is just this one name, so neither `b::c` nor, further down,
    // `::g` matches its last segment.
    EXPECT_FALSE(attrs[2].path_is("c"));
    EXPECT_EQ(attrs[2].path.segments.size(), 2u);
    EXPECT_EQ(attrs[2].delimiter, Delimiter::Parenthesis);
    // The list range includes the delimiters themselves, whereas the value of a name-value
    // attribute starts after the `=`.
    EXPECT_EQ(parsed.cover(attrs[2].list), "(x, y)");
    EXPECT_EQ(attrs[3].delimiter, Delimiter::Bracket);
    EXPECT_EQ(attrs[4].delimiter, Delimiter::Brace);
    EXPECT_EQ(attrs[5].meta, M::NameValue);
    EXPECT_EQ(parsed.source.map.covered(attrs[5].eq_span), "=");
    EXPECT_EQ(parsed.cover(attrs[5].value), "1 + 2");
    EXPECT_TRUE(attrs[6].path.leading_colon);
    EXPECT_FALSE(attrs[6].path_is("g"));
    // The keyword `unsafe` is accepted as an ordinary attribute path; the `h` inside is not
    // unwrapped.
    EXPECT_TRUE(attrs[7].path_is("unsafe"));
    for (const Attribute& attr : attrs) EXPECT_EQ(attr.style, Attribute::Style::Outer);
}

// A whole attribute substituted by a macro (`#[$meta]`) arrives as an invisible group.
TEST(ParseItem, AttributeThroughAnInvisibleGroup) {
    TokenStream meta;
    meta.ident("error").parens(TokenStream().string_literal("x"));
    TokenStream item;
    // The brackets hold one invisible group, and the parser has to look into it to find the path
    // `error` and its argument list.
    item.punct("#").brackets(TokenStream().group(Delimiter::None, meta));
    item.ident("struct").ident("S").punct(";");
    Result<ParsedItem> parsed = parse_derive_input(item);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message();
    ASSERT_EQ(parsed->attrs.size(), 1u);
    EXPECT_TRUE(parsed->attrs[0].path_is("error"));
    EXPECT_EQ(parsed->attrs[0].meta, Attribute::Meta::List);
}

// A visibility substituted by a macro (`$vis`) is an invisible group, possibly empty.
TEST(ParseItem, VisibilityThroughAnInvisibleGroup) {
    for (bool empty : {true, false}) {
        TokenStream vis;
        if (!empty) vis.ident("pub").parens(TokenStream().ident("crate"));
        TokenStream item;
        // The field starts with an empty invisible group, as from an empty `$vis`. It must be
        // taken as an absent visibility; if it were taken for the type, `u8` would be left over.
        item.group(Delimiter::None, vis).ident("struct").ident("S").parens(
            TokenStream().group(Delimiter::None, TokenStream()).ident("u8"));
        item.punct(";");
        Result<ParsedItem> parsed = parse_derive_input(item);
        ASSERT_TRUE(parsed.ok()) << parsed.error().message();
        EXPECT_EQ(print(parsed->vis), empty ? "" : TokenStream(vis).to_string());
        EXPECT_EQ(parsed->fields.fields.at(0).ty.kind, Type::Kind::Path);
    }
}

// -- errors ----------------------------------------------------------------------------------

struct ErrorCase {
    std::string_view text;
    std::string_view message;
    // Where input ends inside a group, the error points to that group's closing delimiter, such as
    // `}`. Where it ends at the top level there is no token to point to, and the text is
    // `<call_site>`.
    std::string_view covered;
};

// Shows both wording and position. `union` is reported as if it were no item keyword when no name
// follows it. `pub(crate x)` does not form a restriction, so `pub` stands alone and the error
// covers the whole `(crate x)`. A keyword used as a name gets a message of its own that quotes the
// keyword.
constexpr ErrorCase kErrors[] = {
    {"", "unexpected end of input, expected one of: `struct`, `enum`, `union`", "<call_site>"},
    {"fn f() {}", "expected one of: `struct`, `enum`, `union`", "fn"},
    {"#[attr] 42", "expected one of: `struct`, `enum`, `union`", "42"},
    {"union", "expected one of: `struct`, `enum`, `union`", "union"},
    {"union {}", "expected one of: `struct`, `enum`, `union`", "union"},
    {"struct S; x", diag::unexpected_token, "x"},
    {"struct S {} ;", diag::unexpected_token, ";"},
    {"struct S<T", "unexpected end of input, expected `,` or `>`", "<call_site>"},
    {"struct S<T U>;", "expected `,` or `>`", "U"},
    {"struct S<,>;", "expected one of: lifetime, `const`, identifier", ","},
    {"struct S<const N = 3>;", "expected `:`", "="},
    {"struct S<const N: usize = +>;", diag::expected_const_argument, "+"},
    {"struct fn;", "expected identifier, found keyword `fn`", "fn"},
    {"struct _;", diag::expected_identifier, "_"},
    {"struct;", diag::expected_identifier, ";"},
    {"struct S x", "expected one of: `where`, parentheses, curly braces, `;`", "x"},
    {"struct S where T: Clone [u8];", "expected curly braces or `;`", "[u8]"},
    {"struct S(u8)", "unexpected end of input, expected `;`", "<call_site>"},
    {"struct S(u8) where T: X", "unexpected end of input, expected `;`", "<call_site>"},
    {"struct S { a: }", "unexpected end of input, expected type", "}"},
    {"struct S { a u8 }", "expected `:`", "u8"},
    {"struct S { a: u8 b: u8 }", "expected `,`", "b"},
    {"struct S { a: [u8; ] }", "unexpected end of input, expected an expression", "]"},
    {"struct S { a: [u8; 1, 2] }", diag::unexpected_token, ","},
    {"struct S { a: [u8 3] }", "expected `;`", "3"},
    {"struct S { a: *u8 }", "expected `const` or `mut`", "u8"},
    {"struct S { a: Vec<u8 }", "unexpected end of input, expected `,` or `>`", "}"},
    {"struct S { a: dyn }", "unexpected end of input, expected trait bound", "}"},
    {"struct S { a: impl + }", diag::expected_trait_bound, "+"},
    {"struct S { a: fn }", "unexpected end of input, expected parentheses", "}"},
    {"struct S { a: (u8 u8) }", "expected `,`", "u8"},
    {"struct S { a: <T as Tr> }", "unexpected end of input, expected `::`", "}"},
    {"struct S { a: <T as Tr }", "unexpected end of input, expected `>`", "}"},
    {"struct S { a: 3 }", diag::expected_type, "3"},
    {"struct S { a: {} }", diag::expected_type, "{}"},
    {"struct S { a: for<T> fn() }", diag::expected_lifetime, "T"},
    {"struct S(u8 u8);", "expected `,`", "u8"},
    {"struct S<T> where T Clone {}", "expected `:`", "Clone"},
    {"struct S<T> where T: Clone X {}", "expected curly braces or `;`", "X"},
    {"enum E { A = }", "unexpected end of input, expected an expression", "}"},
    {"enum E { A = , B }", diag::expected_expression, ","},
    {"enum E { A B }", "expected `,`", "B"},
    {"enum E { 1 }", diag::expected_identifier, "1"},
    {"enum E;", diag::expected_curly_braces, ";"},
    {"enum E", "unexpected end of input, expected curly braces", "<call_site>"},
    {"union U(u8);", diag::expected_curly_braces, "(u8)"},
    {"#[a b] struct S;", diag::unexpected_token, "b"},
    {"#[a(b) c] struct S;", diag::unexpected_token, "c"},
    {"#[] struct S;", "unexpected end of input, expected identifier", "]"},
    {"#[a = ] struct S;", "unexpected end of input, expected an expression", "]"},
    {"#[a = 1, 2] struct S;", diag::unexpected_token, ","},
    {"#[a::] struct S;", diag::unexpected_token, ":"},
    {"pub(in) struct S;", "unexpected end of input, expected identifier", ")"},
    {"pub(crate x) struct S;", "expected one of: `struct`, `enum`, `union`", "(crate x)"},
    {"#!", "expected one of: `struct`, `enum`, `union`", "#"},
};

TEST(ParseErrors, MessageAndCoveredText) {
    for (const ErrorCase& c : kErrors) {
        Parsed parsed(c.text);
        // Ends the test if an input parses after all, since a successful result has no error to
        // read below.
        ASSERT_FALSE(parsed.item.ok()) << c.text;
        EXPECT_EQ(parsed.item.error().message(), c.message) << c.text;
        EXPECT_EQ(parsed.cover(parsed.item.error()), c.covered) << c.text;
    }
}

// Removes the n-th tree in depth-first order (a group counts before its content).
TokenStream drop_tree(const TokenStream& stream, size_t& n) {
    TokenStream out;
    for (const TokenTree& tree : stream) {
        // The decrement also happens on the matching tree, so `n` wraps to the largest `size_t`
        // and does not reach zero again; one tree at most is dropped. If `n` is not below the
        // number of trees, the stream comes back complete.
        if (n-- == 0) continue;
        if (tree.is_group()) {
            // The rebuilt group keeps its original span, so errors in damaged input still carry a
            // position from the source.
            out.group(tree.delimiter, drop_tree(tree.content(), n), tree.span);
        } else {
            out.push(tree);
        }
    }
    return out;
}

// Keeps the first n trees in depth-first order, closing the groups they open.
TokenStream keep_trees(const TokenStream& stream, size_t& n) {
    TokenStream out;
    for (const TokenTree& tree : stream) {
        if (n == 0) break;
        --n;
        if (tree.is_group()) {
            out.group(tree.delimiter, keep_trees(tree.content(), n), tree.span);
        } else {
            out.push(tree);
        }
    }
    return out;
}

// Counts in the same way as the two functions above, a group as one plus its content, so its
// result is the upper bound for their `n`. `a (b c) d` has five trees.
size_t count_trees(const TokenStream& stream) {
    size_t count = 0;
    for (const TokenTree& tree : stream) {
        ++count;
        if (tree.is_group()) count += count_trees(tree.content());
    }
    return count;
}

// Every truncation and every single-token deletion of every input above, valid or not, ends in
// a parse or a spanned error: never an internal error, a crash or a hang.
TEST(ParseErrors, DamagedInputsNeverBreakTheParser) {
    std::vector<std::string> corpus;
    for (const TypeCase& c : kTypes) corpus.push_back("struct S<T> { f: " + std::string(c.text) + " }");
    for (const GenericsCase& c : kGenerics) corpus.emplace_back(c.item);
    for (const ErrorCase& c : kErrors) corpus.emplace_back(c.text);
    corpus.emplace_back(
        "enum E<'a, T: Tr<'a> = u8> where T: Clone { A = N::<1, 2>::X, B(u8, #[s] E) = 1, "
        "C { a: &'a T } }");
    size_t parsed_count = 0;
    for (const std::string& text : corpus) {
        Source source = lex_source(text);
        const size_t total = count_trees(source.tokens);
        // The bound is inclusive: at `total`, `keep_trees` keeps everything and `drop_tree` drops
        // nothing, so the undamaged input is run as well. At 0, `keep_trees` gives an empty
        // stream.
        for (size_t i = 0; i <= total; ++i) {
            for (bool drop : {false, true}) {
                // Both functions use up their counter, so each run needs its own copy of `i`.
                size_t n = i;
                TokenStream damaged = drop ? drop_tree(source.tokens, n) : keep_trees(source.tokens, n);
                try {
                    Result<ParsedItem> item = parse_derive_input(damaged);
                    if (item.ok()) {
                        ++parsed_count;
                        // A damaged input that still parses must print back in full, which shows
                        // that no token was silently skipped.
                        EXPECT_EQ(print(item->range), damaged.to_string());
                    } else {
                        EXPECT_FALSE(item.error().message().empty());
                    }
                } catch (const InternalError& error) {
                    ADD_FAILURE() << damaged.to_string() << ": " << error.message;
                }
            }
        }
    }
    // Guards against a test that passes for no reason: if nothing at all parsed, the check on
    // printing back would have been skipped throughout.
    EXPECT_GT(parsed_count, 0u);
}

// Nesting deeper than the parser follows is an error, never an exhausted stack.
TEST(ParseErrors, DeepNestingIsAnError) {
    // Repeats `open` and `close` around `inner`. Depth 2 with `Vec<`, `u8` and `>` gives `struct S
    // { f: Vec<Vec<u8>> }`.
    auto nested = [](size_t depth, std::string_view open, std::string_view inner,
                     std::string_view close) {
        std::string text = "struct S { f: ";
        for (size_t i = 0; i < depth; ++i) text += open;
        text += inner;
        for (size_t i = 0; i < depth; ++i) text += close;
        return text + " }";
    };
    struct Case {
        std::string_view open, inner, close;
    };
    // One entry for each way in which a type can contain another type, since each needs the depth
    // check on its own route through the parser. Prefix forms such as `&` and `fn() -> ` have an
    // empty `close`.
    constexpr Case kCases[] = {
        {"&", "u8", ""}, {"Vec<", "u8", ">"}, {"(", "u8", ")"}, {"[", "u8", "]"},
        {"<", "T", ">::X"}, {"dyn Fn(", "", ")"}, {"fn() -> ", "u8", ""},
    };
    for (const Case& c : kCases) {
        // 100 levels must parse and 300 must fail, in each form. The limit can be changed between
        // these two without touching the test.
        Parsed shallow(nested(100, c.open, c.inner, c.close));
        EXPECT_TRUE(shallow.item.ok()) << c.open << ": " << shallow.item.error().message();
        Parsed deep(nested(300, c.open, c.inner, c.close));
        ASSERT_FALSE(deep.item.ok()) << c.open;
        EXPECT_EQ(deep.item.error().message(), diag::type_nested_too_deeply) << c.open;
    }
}

// -- the attribute-argument operation ---------------------------------------------------------

// Content parser: one string literal.
Status read_literal(ParseStream& input) {
    FW_TRY(parse_lit_str(input));
    return Ok{};
}

// Content parser: a choice between a string literal and `transparent`.
Status read_choice(ParseStream& input) {
    // Each `peek` is given a condition and a description, and neither consumes a token. When both
    // fail, `error()` lists the descriptions in the order they were tried, giving `expected string
    // literal or `transparent``.
    Lookahead1 lookahead(input);
    if (lookahead.peek(peek_lit_str(input), "string literal")) return read_literal(input);
    if (lookahead.peek(input.peek_ident("transparent"), "`transparent`")) {
        // The peek left the word in the stream. Without this step it would still be there after
        // the function returns and would be reported as an unexpected token.
        input.next_tree();
        return Ok{};
    }
    return lookahead.error();
}

TEST(ParseAttrArgs, FormsAndErrors) {
    struct Case {
        std::string_view attr;
        bool choice;  // read_choice rather than read_literal
        std::string_view message;  // empty: success
        std::string_view covered;
    };
    // The three delimiters are all accepted, but the error for a missing list suggests parentheses
    // and repeats the path as written, including a leading `::`. Without arguments the error
    // covers the path; with `= "x"` it covers the `=`. `r#transparent` and the byte string `b"x"`
    // do not count as the expected forms.
    constexpr Case kCases[] = {
        {"#[error(\"a\")]", false, "", ""},
        {"#[error[\"a\"]]", false, "", ""},
        {"#[error{\"a\"}]", false, "", ""},
        {"#[error(transparent)]", true, "", ""},
        {"#[error(\"a\" b)]", false, diag::unexpected_token, "b"},
        {"#[error(transparent, x)]", true, diag::unexpected_token, ","},
        {"#[error]", false, "expected attribute arguments in parentheses: #[error(...)]",
         "error"},
        {"#[error = \"x\"]", false, "expected parentheses: #[error(...)]", "="},
        {"#[a::b]", false, "expected attribute arguments in parentheses: #[a::b(...)]", "a::b"},
        {"#[::error]", false, "expected attribute arguments in parentheses: #[::error(...)]",
         "::error"},
        {"#[error()]", true,
         "unexpected end of input, expected string literal or `transparent`", ")"},
        {"#[error(42)]", true, "expected string literal or `transparent`", "42"},
        {"#[error(b\"x\")]", true, "expected string literal or `transparent`", "b\"x\""},
        {"#[error(r#transparent)]", true, "expected string literal or `transparent`",
         "r#transparent"},
        {"#[error(x)]", false, diag::expected_string_literal, "x"},
    };
    for (const Case& c : kCases) {
        Parsed parsed(std::string(c.attr) + " struct S;");
        // The item has to parse even where the arguments are wrong, because they are kept as plain
        // tokens until `parse_attr_args` reads them. The errors compared below therefore come from
        // that call.
        ASSERT_TRUE(parsed.item.ok()) << c.attr << ": " << parsed.item.error().message();
        const Attribute& attr = parsed.item->attrs.at(0);
        Status status = c.choice ? parse_attr_args(attr, read_choice)
                                 : parse_attr_args(attr, read_literal);
        if (c.message.empty()) {
            EXPECT_TRUE(status.ok()) << c.attr << ": " << status.error().message();
            // A successful status has no error, so the checks below must be skipped.
            continue;
        }
        ASSERT_FALSE(status.ok()) << c.attr;
        EXPECT_EQ(status.error().message(), c.message) << c.attr;
        EXPECT_EQ(parsed.cover(status.error()), c.covered) << c.attr;
    }
}

TEST(ParseAttrArgs, InnerStyleMark) {
    Parsed parsed("#[error] struct S;");
    ASSERT_TRUE(parsed.item.ok());
    // Works on a copy whose style is changed by hand, because a parsed item's attributes are of
    // the outer style. The style only affects the suggested form here: the message shows `#![`
    // where it would otherwise show `#[`.
    Attribute attr = parsed.item->attrs.at(0);
    attr.style = Attribute::Style::Inner;
    EXPECT_EQ(attr_args_form_error(attr).message(),
              "expected attribute arguments in parentheses: #![error(...)]");
}

}  // namespace
}  // namespace fw
