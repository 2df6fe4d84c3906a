// The pieces of syntax the derive reads on its own: literals, field indexes, stepped-over
// expressions, expression paths and turbofish.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "syntax/parser.h"
#include "test_support.h"
#include "token/parse_diagnostics.h"

namespace fw {
namespace {

using test::canon;
using test::lex_source;
using test::rest_of;
using test::Source;

// The peek and the parse have to agree on every case, since callers choose a branch by the peek.
// Both run on one stream, so the peek must also leave the literal in place for the parse.
TEST(ParseLit, StringLiterals) {
    struct Case {
        std::string_view text;
        std::optional<std::string_view> value;  // none: not a string literal
    };
    // In the r# case the inner quote has no # after it, so it does not close the string and the
    // value is x"y. Byte and C strings are refused, as they are different kinds of literal.
    constexpr Case kCases[] = {
        {"\"a\\nb\"", "a\nb"},    {"r#\"x\"y\"#", "x\"y"}, {"\"s\"suffix", "s"},
        {"r\"raw\"", "raw"},      {"b\"x\"", std::nullopt}, {"c\"x\"", std::nullopt},
        {"br\"x\"", std::nullopt}, {"'c'", std::nullopt},    {"1", std::nullopt},
        {"x", std::nullopt},      {"", std::nullopt},
    };
    for (const Case& c : kCases) {
        Source source = lex_source(c.text);
        BufferedParseStream input(source.tokens);
        EXPECT_EQ(peek_lit_str(input), c.value.has_value()) << c.text;
        Result<LitStr> lit = parse_lit_str(input);
        ASSERT_EQ(lit.ok(), c.value.has_value()) << c.text;
        if (lit.ok()) {
            EXPECT_EQ(lit->value, *c.value);
            // The token keeps the text as written, with quotes, escapes and suffix, while the
            // value holds the resolved characters. For "s"suffix the value is s and the token is
            // the whole text.
            EXPECT_EQ(lit->token.text, c.text);
            EXPECT_EQ(source.map.covered(lit->span()), c.text);
            EXPECT_TRUE(input.is_empty());
        } else {
            // At the end of input the message gains a prefix saying so; on a wrong token it is the
            // bare constant.
            EXPECT_EQ(lit.error().message(), c.text.empty()
                                                 ? "unexpected end of input, expected string literal"
                                                 : diag::expected_string_literal);
        }
    }
}

// A `$x:literal` macro fragment arrives as an invisible group around the literal.
TEST(ParseLit, StringLiteralInsideAnInvisibleGroup) {
    // Only the first token goes into the group. The comma and the identifier stay outside, which
    // lets the test see where the read stops.
    Source source = lex_source("\"text\" , rest");
    TokenStream wrapped;
    TokenStream literal;
    literal.push(source.tokens[0]);
    wrapped.group(Delimiter::None, literal);
    for (size_t i = 1; i < source.tokens.size(); ++i) wrapped.push(source.tokens[i]);
    BufferedParseStream input(wrapped);
    ASSERT_TRUE(peek_lit_str(input));
    Result<LitStr> lit = parse_lit_str(input);
    ASSERT_TRUE(lit.ok());
    EXPECT_EQ(lit->value, "text");
    // The span comes from the literal inside the group, so an error still points at the text the
    // user wrote.
    EXPECT_EQ(test::covered(source, lit->span()), "\"text\"");
    // Reading the literal consumes the whole group, leaving nothing of it in front of the comma.
    EXPECT_EQ(rest_of(input), canon(", rest"));

    TokenStream two;
    // Here the group holds the literal, the comma and the identifier. A group stands for a string
    // literal only when the literal is all it contains.
    two.group(Delimiter::None, source.tokens);
    EXPECT_FALSE(peek_lit_str(BufferedParseStream(two)));
}

// A minus counts only with a number after it, so "- x" and a lone "-" match neither peek. No text
// matches both peeks: "1u8" is an integer, while "1f32" is a float because of its suffix.
TEST(ParseLit, NumericPeeksReadAMinusAsPartOfTheLiteral) {
    struct Case {
        std::string_view text;
        bool is_int;
        bool is_float;
    };
    constexpr Case kCases[] = {
        {"1", true, false},     {"-1", true, false},    {"0x1f", true, false},
        {"1u8", true, false},   {"1.5", false, true},   {"-1.5", false, true},
        {"1e5", false, true},   {"1f32", false, true},  {"- x", false, false},
        {"\"1\"", false, false}, {"x", false, false},   {"-", false, false},
    };
    for (const Case& c : kCases) {
        Source source = lex_source(c.text);
        BufferedParseStream input(source.tokens);
        EXPECT_EQ(peek_lit_int(input), c.is_int) << c.text;
        EXPECT_EQ(peek_lit_float(input), c.is_float) << c.text;
    }
    // The offset counts trees from the cursor: a is 0, the comma is 1 and the number is 2.
    Source source = lex_source("a, 2");
    BufferedParseStream input(source.tokens);
    EXPECT_TRUE(peek_lit_int(input, 2));
    EXPECT_FALSE(peek_lit_int(input, 1));
}

// On success the index carries the span of its token and the input is used up. On failure the
// error must cover the entire offending literal, minus included.
TEST(ParseLit, FieldIndexes) {
    struct Case {
        std::string_view text;
        std::optional<uint32_t> value;
        std::string_view message;
        std::string_view covered;
    };
    // Two different messages stand for "not an index". "x" and "1.5" are not integer literals at
    // all and get the unsuffixed integer message. "-1" is an integer literal, as the numeric peek
    // shows, so it fails later, on its minus, as an invalid digit.
    constexpr Case kCases[] = {
        {"0", 0u, "", "0"},
        {"17", 17u, "", "17"},
        {"1_0", 10u, "", "1_0"},
        {"4294967295", 4294967295u, "", "4294967295"},
        {"4294967296", std::nullopt, diag::number_too_large, "4294967296"},
        {"0u8", std::nullopt, diag::expected_unsuffixed_integer, "0u8"},
        {"0usize", std::nullopt, diag::expected_unsuffixed_integer, "0usize"},
        {"-1", std::nullopt, diag::invalid_digit_found, "-1"},
        {"0x1f", 31u, "", "0x1f"},
        {"0x1_0000_0000", std::nullopt, diag::number_too_large, "0x1_0000_0000"},
        {"x", std::nullopt, diag::expected_unsuffixed_integer, "x"},
        {"1.5", std::nullopt, diag::expected_unsuffixed_integer, "1.5"},
    };
    for (const Case& c : kCases) {
        Source source = lex_source(c.text);
        BufferedParseStream input(source.tokens);
        Result<FieldIndex> index = parse_field_index(input);
        ASSERT_EQ(index.ok(), c.value.has_value()) << c.text;
        if (index.ok()) {
            EXPECT_EQ(index->value, *c.value);
            EXPECT_EQ(source.map.covered(index->span), c.covered);
            EXPECT_TRUE(input.is_empty());
            continue;
        }
        EXPECT_EQ(index.error().message(), c.message) << c.text;
        // An error message holds a start and an end span, and the check covers the stretch between
        // them. With the start alone, a case like "-1" could pass while marking only part of the
        // literal.
        const ErrorMessage& m = index.error().messages()[0];
        EXPECT_EQ(source.map.covered(m.start, m.end), c.covered) << c.text;
    }
}

// The text has no position of its own, so the caller hands in a span, which both the index and any
// error then carry. An empty text gets the unsuffixed integer message here, whereas
// parse_index_literal calls it an invalid digit.
TEST(ParseLit, FieldIndexFromText) {
    struct Case {
        std::string_view text;
        std::optional<uint32_t> value;
        std::string_view message;
    };
    constexpr Case kCases[] = {
        {"0", 0u, ""},
        {"12", 12u, ""},
        {"1f32", std::nullopt, diag::expected_unsuffixed_integer},
        {"1u8", std::nullopt, diag::expected_unsuffixed_integer},
        {"99999999999", std::nullopt, diag::number_too_large},
        {"", std::nullopt, diag::expected_unsuffixed_integer},
        {"e5", std::nullopt, diag::expected_unsuffixed_integer},
    };
    // Any recognizable span will do, since it is only compared for equality and never looked up in
    // a source.
    const Span span{7};
    for (const Case& c : kCases) {
        Result<FieldIndex> index = parse_field_index_text(c.text, span);
        ASSERT_EQ(index.ok(), c.value.has_value()) << c.text;
        if (index.ok()) {
            EXPECT_EQ(index->value, *c.value);
            EXPECT_EQ(index->span, span);
        } else {
            EXPECT_EQ(index.error().message(), c.message) << c.text;
            EXPECT_EQ(index.error().messages()[0].start, span);
        }
    }
}

// An expression is stepped over to the first `,` that stands outside it.
TEST(ParseExpr, StopsAtTheSeparatingComma) {
    // Commas inside (), [] or {} are hidden within a group tree and need no care. Those between
    // angle brackets or closure bars are ordinary tokens at the same level, so the scan has to
    // work out whether each < or | opens something.
    struct Case {
        std::string_view text;
        std::string_view expr;
    };
    // In "a < b, c" the < is a comparison and the comma ends the expression, but after :: or at
    // the start of an operand it opens a list, as in "1 + <HashMap<K, V> as Tr>::C". The > of ->
    // must not close a list. A bar that opens an operand starts closure parameters, so "|a, b| a +
    // b" keeps its comma, while "x | y" is an operator.
    constexpr Case kCases[] = {
        {"a, b", "a"},
        {"a + b", "a + b"},
        {"f(x, y), z", "f(x, y)"},
        {"N::<1, 2>::X, B", "N::<1, 2>::X"},
        {"<T as Tr<A, B>>::C, D", "<T as Tr<A, B>>::C"},
        {"1 + <HashMap<K, V> as Tr>::C, D", "1 + <HashMap<K, V> as Tr>::C"},
        {"f::<A, B>(x) > 3, y", "f::<A, B>(x) > 3"},
        {"f::<Vec<A>, B>() >> 1, y", "f::<Vec<A>, B>() >> 1"},
        {"f::<fn() -> u8, B>(), y", "f::<fn() -> u8, B>()"},
        {"a < b, c", "a < b"},
        {"a << b, c", "a << b"},
        {"|a, b| a + b, c", "|a, b| a + b"},
        {"move |a, b| a, c", "move |a, b| a"},
        {"|| 1, c", "|| 1"},
        {"x || y, z", "x || y"},
        {"x | y, z", "x | y"},
        {"{ a, b }, c", "{ a, b }"},
        {"{ trait Trait {} }", "{ trait Trait {} }"},
        {"\"s\", x", "\"s\""},
    };
    for (const Case& c : kCases) {
        Source source = lex_source(c.text);
        BufferedParseStream input(source.tokens);
        Result<Expr> expr = parse_expr(input);
        ASSERT_TRUE(expr.ok()) << c.text << ": " << expr.error().message();
        // The expression is kept as a range of tokens and not taken apart, so what it prints is
        // what was written.
        EXPECT_EQ(expr->kind, Expr::Kind::Verbatim);
        EXPECT_EQ(expr->range.to_tokens().to_string(), canon(c.expr)) << c.text;
        // The separating comma is left in the stream; the caller has to consume it before reading
        // the next expression.
        EXPECT_TRUE(input.is_empty() || input.peek_punct(',')) << c.text;
    }
}

// A comma in first position means a missing expression, not an empty one. Only the truly empty
// input gets the end of input prefix.
TEST(ParseExpr, EmptyIsAnError) {
    for (std::string_view text : {"", ", a"}) {
        Source source = lex_source(text);
        BufferedParseStream input(source.tokens);
        Result<Expr> expr = parse_expr(input);
        ASSERT_FALSE(expr.ok()) << text;
        EXPECT_EQ(expr.error().message(), text.empty()
                                              ? "unexpected end of input, expected an expression"
                                              : diag::expected_expression);
    }
}

// The path read stops at the first token that cannot continue the path and leaves it for the
// caller, so a call's parentheses or a field access remain unread.
TEST(ParseExprPath, ReadsTheWholePathOnly) {
    struct Case {
        std::string_view text;
        std::string_view rest;  // what the read leaves
        size_t segments;
    };
    // For "<T as Tr>::f" the trait's segment counts along with f, giving 2, whereas "<T>::f" has
    // only f. Generic arguments need the :: form, so in "a < b" the < is left over. In "a::" no
    // segment follows, so the colons are given back. Leading attributes are skipped.
    constexpr Case kCases[] = {
        {"a", "", 1},
        {"a::b::<T>::c()", "( )", 3},
        {"::a::b.c", ". c", 2},
        {"<T as Tr>::f(x)", "( x )", 2},
        {"<T>::f", "", 1},
        {"#[x] Self::new", "", 2},
        {"a < b", "< b", 1},
        {"a::<T, U> + 1", "+ 1", 1},
        {"r#type::x", "", 2},
        {"a::", "::", 1},
    };
    for (const Case& c : kCases) {
        Source source = lex_source(c.text);
        BufferedParseStream input(source.tokens);
        Result<Path> path = parse_expr_path(input);
        ASSERT_TRUE(path.ok()) << c.text << ": " << path.error().message();
        EXPECT_EQ(path->segments.size(), c.segments) << c.text;
        EXPECT_EQ(rest_of(input), canon(c.rest)) << c.text;
    }
    // A qualified type needs at least one segment after its closing >, and a keyword such as fn
    // cannot be a segment.
    for (std::string_view text : {"?", "1", "", "<T as Tr>", "fn"}) {
        Source source = lex_source(text);
        BufferedParseStream input(source.tokens);
        EXPECT_FALSE(parse_expr_path(input).ok()) << text;
    }
}

// The turbofish is optional: when it is absent the status is still ok and the stream has not
// moved. Success therefore does not mean that one was read.
TEST(ParseTurbofish, OnlyAfterColons) {
    struct Case {
        std::string_view text;
        std::string_view rest;
    };
    // For "::a" the colons must stay, because they belong to the path that continues there; they
    // are taken only together with a following <. In "::<Vec<u8>>" the final >> closes two lists.
    constexpr Case kCases[] = {
        {"::<A, B>()", "( )"}, {"::<Vec<u8>>", ""}, {"<A>", "< A >"}, {"::a", ":: a"},
        {"x", "x"},           {"", ""},
    };
    for (const Case& c : kCases) {
        Source source = lex_source(c.text);
        BufferedParseStream input(source.tokens);
        Status status = parse_turbofish(input);
        ASSERT_TRUE(status.ok()) << c.text << ": " << status.error().message();
        EXPECT_EQ(rest_of(input), canon(c.rest)) << c.text;
    }
    // Once ::< has been seen there is no stepping back, and a malformed list is an error. After A
    // only a comma or the closing > may come, so B fails.
    Source bad = lex_source("::<A B>");
    BufferedParseStream input(bad.tokens);
    Status status = parse_turbofish(input);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message(), "expected `,` or `>`");
}

}  // namespace
}  // namespace fw
