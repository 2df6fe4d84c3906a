// The token model: the builder's appending operations, canonical printing, string quoting and
// spanned errors printed as compile_error! invocations.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"
#include "token/error.h"
#include "token/fragment.h"
#include "token/lexer.h"
#include "token/token.h"

namespace fw {
namespace {

using test::canon;

// `c` or `c+` (joint) per punct, the text of anything else; groups by their delimiters.
std::string shape(const TokenStream& stream) {
    // The separator goes in before a token, so an empty `out` marks the start and the first token
    // gets none. The two puncts of `::` come out as `:+ :`, the plus standing for joint spacing.
    std::string out;
    for (const TokenTree& tree : stream) {
        if (!out.empty()) out += ' ';
        if (tree.is_punct()) {
            out += tree.ch;
            if (tree.spacing == Spacing::Joint) out += '+';
        } else if (tree.is_group()) {
            // Every delimiter looks alike here, so a case that cares whether a group is round,
            // square or invisible has to check the printed text instead. An empty group recurses
            // into an empty string and gives `<>`.
            out += "<" + shape(tree.content()) + ">";
        } else {
            out += tree.text;
        }
    }
    return out;
}

TEST(Builder, AppendsTokensOfEveryKind) {
    struct Case {
        TokenStream built;
        std::string_view shape;
    };
    // An operator passed to `punct` is split into one punct per character, joint up to the last:
    // `..=` gives `.+ .+ =`. A lifetime becomes a joint apostrophe and a name, so `static` gives
    // `'+ static`. The long integer is the largest unsigned 64-bit value, which a signed
    // conversion would print as negative.
    const Case cases[] = {
        {TokenStream().ident("fn").ident("r#type").ident("_"), "fn r#type _"},
        {TokenStream().punct("::").punct("->").punct("=>").punct("..=").punct(";"),
         ":+ : -+ > =+ > .+ .+ = ;"},
        {TokenStream().lifetime("static").lifetime("_request"), "'+ static '+ _request"},
        {TokenStream().literal("0u8").literal("r#\"x\"#").integer(0).integer(18446744073709551615u),
         "0u8 r#\"x\"# 0 18446744073709551615"},
        {TokenStream().string_literal("a\"b\\c\nd"), "\"a\\\"b\\\\c\\nd\""},
        {TokenStream().parens(TokenStream().ident("a")).braces({}).brackets(
             TokenStream().integer(1)),
         "<a> <> <1>"},
        {TokenStream().ident("a").append(TokenStream().ident("b").punct(",")).push(
             TokenTree::punct('!', Spacing::Joint)),
         "a b , !+"},
    };
    for (const Case& c : cases) EXPECT_EQ(shape(c.built), c.shape);
}

TEST(Builder, EveryTokenCarriesTheGivenSpanOrTheCallSite) {
    // Any span other than the call site will do, so that a builder step which dropped its argument
    // would show.
    const Span s{7};
    TokenStream ts;
    ts.ident("a", s).punct("::", s).lifetime("b", s).literal("1", s).string_literal("x", s);
    ts.integer(2, s).group(Delimiter::Bracket, TokenStream(), s);
    // `::` and the lifetime make two trees apiece, so the loop also checks that both halves
    // received the span.
    for (const TokenTree& tree : ts) EXPECT_EQ(tree.span, s) << to_string(tree);
    // A group stores spans for its opening and closing delimiters besides its own, and the one
    // span argument has to fill all three.
    const TokenTree& group = ts.back();
    EXPECT_EQ(group.open, s);
    EXPECT_EQ(group.close, s);

    TokenStream plain;
    plain.ident("a").punct("+").parens({});
    for (const TokenTree& tree : plain) EXPECT_TRUE(tree.span.is_call_site());
    EXPECT_TRUE(plain.back().open.is_call_site() && plain.back().close.is_call_site());
}

// Copies share group contents; appending to a copy leaves the original alone.
TEST(Builder, CopiesAreIndependentValues) {
    TokenStream inner;
    inner.ident("x");
    TokenStream outer;
    outer.parens(inner);
    TokenStream copy = outer;
    copy.ident("y");
    // Changing `inner` after `parens` has taken it must not reach the group already built, which
    // still prints `( x )` below.
    inner.ident("z");
    EXPECT_EQ(outer.to_string(), "( x )");
    EXPECT_EQ(copy.to_string(), "( x ) y");
    // The printed texts would agree even if the contents had been duplicated, so the sharing is
    // checked on the `stream` members directly.
    EXPECT_EQ(copy[0].stream, outer[0].stream);
}

// Token text lives in blocks that the trees holding it keep alive: a tree outlives the stream
// (and the string) it was made from, a copy of a stream goes on filling a block it shares with
// the original without touching the original's text, and text longer than a block still fits.
// Under the sanitizers a dangling view fails here.
TEST(Builder, TreesKeepTheirTextAlive) {
    // Declared outside the block so that the trees are read only after both streams and `name`
    // have been destroyed.
    std::vector<TokenTree> kept;
    {
        TokenStream made;
        std::string name = "field_";
        // The argument is a temporary that dies at the end of the statement, so `ident` has to
        // keep its own copy of the characters.
        for (int i = 0; i < 200; ++i) made.ident(name + std::to_string(i));
        made.string_literal(std::string(5000, 'x'));
        TokenStream copy = made;
        // Both streams now append after the same tokens. The two different names are read back
        // below to show that neither append overwrote the other.
        copy.ident("after_copy");
        made.ident("after_original");
        kept.push_back(made[7]);
        // The identifiers fill indexes 0 to 199, so index 200 is the long string literal.
        kept.push_back(made[200]);
        kept.push_back(made.back());
        kept.push_back(copy.back());
        kept.push_back(TokenTree::ident(std::string("lone")));
    }
    ASSERT_EQ(kept.size(), 5u);
    EXPECT_EQ(kept[0].text, "field_7");
    EXPECT_EQ(kept[1].text, quote_string(std::string(5000, 'x')));
    EXPECT_EQ(kept[2].text, "after_original");
    EXPECT_EQ(kept[3].text, "after_copy");
    EXPECT_EQ(kept[4].text, "lone");
}

TEST(Printing, FollowsTheCanonicalRules) {
    TokenStream invisible_pair;
    invisible_pair.ident("b").punct("+");
    struct Case {
        TokenStream tokens;
        std::string_view text;
    };
    // An invisible group prints its content without delimiters, so `a`, the group `b +` and `c`
    // give `a b + c`. An empty one adds nothing, not even a second space, and parentheses around
    // it stay `()`. No space follows a joint punct: a joint `.` and `1` give `.1`, and the halves
    // of `::` stay together.
    const Case cases[] = {
        {TokenStream(), ""},
        {TokenStream().ident("a").punct("::").ident("b"), "a :: b"},
        {TokenStream().punct("&").lifetime("a").ident("T"), "& 'a T"},
        {TokenStream().parens(TokenStream().ident("a").punct(",").ident("b")), "( a , b )"},
        {TokenStream().ident("f").parens({}).braces({}).brackets({}), "f () {} []"},
        {TokenStream().braces(TokenStream().parens(TokenStream().ident("x"))), "{ ( x ) }"},
        {TokenStream().ident("a").group(Delimiter::None, invisible_pair).ident("c"), "a b + c"},
        {TokenStream().ident("a").group(Delimiter::None, {}).ident("c"), "a c"},
        {TokenStream().parens(TokenStream().group(Delimiter::None, {})), "()"},
        {TokenStream().push(TokenTree::punct('.', Spacing::Joint)).literal("1"), ".1"},
        {TokenStream().string_literal("x").integer(3), "\"x\" 3"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.tokens.to_string(), c.text);
    EXPECT_EQ(to_string(TokenTree::group(Delimiter::Brace, TokenStream().ident("a"))), "{ a }");
    EXPECT_EQ(to_string(TokenTree::punct('#', Spacing::Joint)), "#");
}

// Canonical text serves as a key: spans and source whitespace take no part in it.
TEST(Printing, DoesNotDependOnSpansOrWhitespace) {
    const std::string_view text = "struct  S<'a, T: Clone>{ a : &'a T,\n\t b: [u8; 4] } /// d";
    const test::Source mapped = test::lex_source(text);
    const std::string unmapped = canon(text);
    EXPECT_EQ(mapped.tokens.to_string(), unmapped);
    EXPECT_EQ(canon("struct S < 'a , T : Clone > { a : & 'a T , b : [ u8 ; 4 ] } /// d"),
              unmapped);

    // The two streams differ in the span of every token, with a numbered, a call-site and a
    // mixed-site span among them, yet must print alike.
    TokenStream a;
    a.ident("x", Span{1}).punct("->", Span{2}).parens(TokenStream(), Span{3});
    TokenStream b;
    b.ident("x").punct("->", Span::mixed_site()).parens(TokenStream(), Span{9});
    EXPECT_EQ(a.to_string(), b.to_string());
}

// A fragment stands for the trees the compiler's lexer makes of its text: joint where two
// punctuation characters touch, a lifetime's apostrophe joint to its name, groups nested.
TEST(Fragment, StandsForTheTreesOfItsText) {
    const struct {
        const Fragment* fragment;
        std::string_view text;
    } cases[] = {
        {&fixed<"impl">, "impl"},
        {&fixed<"::core::fmt::Display::fmt">, "::core::fmt::Display::fmt"},
        {&fixed<"{..} => x,">, "{..} => x,"},
        {&fixed<"fn f(&self) -> Option< &(dyn E + 'static)>">,
         "fn f(&self) -> Option< &(dyn E + 'static)>"},
        {&fixed<"#[allow(a, b::c)] #[d] match *self">, "#[allow(a, b::c)] #[d] match *self"},
        {&fixed<"&'a _;">, "&'a _;"},
    };
    // Two paths are held against the lexed text: expanding the fragment into trees, and printing a
    // stream that still holds it unexpanded.
    for (const auto& c : cases) {
        const TokenStream trees = expand_fragment(*c.fragment);
        EXPECT_EQ(std::string(trees.to_string()), canon(c.text)) << c.text;
        EXPECT_EQ(std::string(TokenStream().fragment(*c.fragment).to_string()), canon(c.text))
            << c.text;
        for (const TokenTree& tree : trees) EXPECT_TRUE(tree.span.is_call_site()) << c.text;
    }
    // Its answer text has a space only where two tokens would otherwise lex as others.
    EXPECT_EQ(fixed<"fn f(&self) -> Option< &(dyn E + 'static)>">.text,
              "fn f(&self)->Option< &(dyn E+ 'static)>");
    // Nothing can merge across `] #` or `, d`, so those spaces go. In the signature above, the
    // space in `< &` stays because the two puncts were written apart and would read as joint if
    // they touched.
    EXPECT_EQ(fixed<"#[a] #[b(c, d::e)] impl">.text, "#[a]#[b(c,d::e)]impl");

    // Spacing shows in the canonical text only where puncts meet; `&'a` keeps `&` alone.
    const TokenStream lifetime = expand_fragment(fixed<"&'a">);
    // A wrong count stops the test here, since the lines below index three trees.
    ASSERT_EQ(lifetime.size(), 3u);
    EXPECT_EQ(lifetime[0].spacing, Spacing::Alone);
    EXPECT_EQ(lifetime[1].spacing, Spacing::Joint);
    EXPECT_TRUE(lifetime[2].is_ident("a"));
}

TEST(QuoteString, EscapesWhatCannotStandInAStringLiteral) {
    struct Case {
        std::string_view value;
        std::string_view quoted;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"plain {0}", "\"plain {0}\""},
        {"a\"b", "\"a\\\"b\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"\n\r\t", "\"\\n\\r\\t\""},
        {std::string_view("\0", 1), "\"\\0\""},
        {"\x01\x1f\x7f", "\"\\u{1}\\u{1f}\\u{7f}\""},
        {"é 😀 '", "\"é 😀 '\""},
        {"bad \xff byte", "\"bad \\u{fffd} byte\""},
    };
    for (const Case& c : cases) EXPECT_EQ(quote_string(c.value), c.quoted) << c.value;
}

TEST(PunctChars, AreTheCompilersPunctuation) {
    for (char c : std::string_view("=<>!~+-*/%^&|@.,;:#$?'")) EXPECT_TRUE(is_punct_char(c)) << c;
    for (char c : std::string_view("()[]{}\"`\\_a0 \n")) EXPECT_FALSE(is_punct_char(c)) << c;
    // Checked apart from the loop above, whose view is built from a C string and so cannot contain
    // a nul.
    EXPECT_FALSE(is_punct_char('\0'));
    // Where `char` is signed this value is negative, so it also covers a lookup that would use the
    // character as an index.
    EXPECT_FALSE(is_punct_char('\x80'));
}

TEST(SpannedError, PrintsOneCompileErrorPerMessage) {
    const Span start{1};
    const Span end{2};
    SpannedError error(start, end, "first \"problem\"");
    // `combine` appends, so the first message stays the one that `message()` returns.
    error.combine(SpannedError(Span{3}, "second"));
    ASSERT_EQ(error.messages().size(), 2u);
    EXPECT_EQ(error.message(), "first \"problem\"");
    EXPECT_EQ(error.messages()[1].message, "second");

    const TokenStream out = error.to_compile_error();
    EXPECT_EQ(out.to_string(), canon("::core::compile_error! { \"first \\\"problem\\\"\" } "
                                     "::core::compile_error! { \"second\" }"));
    // The path carries the start span; `!` and the brace group the end span.
    ASSERT_EQ(out.size(), 16u);
    // One invocation is eight trees: two puncts for `::`, `core`, two more puncts,
    // `compile_error`, `!` and the group. Indexes 0 to 5 are therefore the path, and the second
    // message starts at index 8.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(out[i].span, start) << i;
    EXPECT_EQ(out[6].span, end);
    const TokenTree& group = out[7];
    ASSERT_TRUE(group.is_group(Delimiter::Brace));
    EXPECT_EQ(group.span, end);
    EXPECT_EQ(group.open, end);
    EXPECT_EQ(group.close, end);
    ASSERT_EQ(group.content().size(), 1u);
    // The literal inside the braces goes back to the start span, unlike the group around it.
    EXPECT_EQ(group.content()[0].span, start);
    // An error built from a single span uses it as both start and end, so all eight trees of the
    // second invocation agree.
    for (size_t i = 8; i < 16; ++i) EXPECT_EQ(out[i].span, Span{3}) << i;
}

TEST(InternalError, IsThrownWithItsMessage) {
    try {
        internal_error("internal error: entered unreachable code");
        // Reached only if nothing was thrown; without it a call that returned normally would pass
        // the test.
        FAIL() << "internal_error returned";
    } catch (const InternalError& e) {
        EXPECT_EQ(e.message, "internal error: entered unreachable code");
    }
    const Result<int> failed = SpannedError(Span::call_site(), "nope");
    try {
        (void)failed.value();
        FAIL() << "value() of an error returned";
    } catch (const InternalError& e) {
        EXPECT_EQ(e.message, "called `Result::unwrap()` on an `Err` value");
    }
    const Result<int> fine = 3;
    EXPECT_EQ(*fine, 3);
    // The misuse is refused in the other direction too: asking a successful result for its error
    // throws.
    EXPECT_THROW((void)fine.error(), InternalError);
}

}  // namespace
}  // namespace fw
