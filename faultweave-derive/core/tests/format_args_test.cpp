// The format-argument reader: the tokens after a display format string in, the same tokens with
// member shorthands replaced by binding names out, made tokens spanned at what they replace.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "format/format_args.h"
#include "model/attr.h"
#include "test_support.h"
#include "token/parse_diagnostics.h"

namespace fw {
namespace {

using test::canon;
using test::covered;
using test::lex_source;
using test::Source;

// Leftover input is checked only on success, since a failed read may stop partway. The check
// doesn't abort, so the result still reaches the caller, which must test `ok()` before using it.
Result<TokenStream> read_args(const Source& source, bool expr_start) {
    BufferedParseStream input(source.tokens);
    Result<TokenStream> out = parse_format_args(input, expr_start);
    if (out.ok()) {
        EXPECT_TRUE(input.is_empty()) << source.map.text();
    }
    return out;
}

struct RewriteCase {
    std::string_view args;
    std::string_view expected;  // lexed and printed canonically
};

// Every row is read with `expr_start` false, so a shorthand is replaced only once an earlier
// token, often the leading comma, has opened an expression. In `.0, .1` the first dot is copied
// and only the second becomes `_1`. A dotted index such as `.0.1` has a single literal `0.1` after
// the dot, which is split into `_0`, `.` and `1`.
TEST(FormatArgs, RewritesShorthandsWhereAnExpressionStarts) {
    const RewriteCase cases[] = {
        {"", ""},
        {", .0", ", _0"},
        {", .source", ", source"},
        {", .r#type", ", r#type"},
        {", .0.1", ", _0 . 1"},
        {", .0.1.2", ", _0 . 1 . 2"},
        {", x = .0", ", x = _0"},
        {", .0 + .1", ", _0 + _1"},
        {", - .0, ! .0, * .0, & .0, &mut .0", ", - _0, ! _0, * _0, & _0, &mut _0"},
        {", a == .0 && .1 != .2", ", a == _0 && _1 != _2"},
        {", if .0 { .1 } else { .2 }", ", if _0 { _1 } else { _2 }"},
        {", match .0 { _ => return .1 }", ", match _0 { _ => return _1 }"},
        {", f(.0, .1)", ", f(_0, _1)"},
        {", [.0][0]", ", [_0][0]"},
        {", { .0 }", ", { _0 }"},
        {", f(g(.0), [h(.1)])", ", f(g(_0), [h(_1)])"},
        {", .0 .1", ", _0 .1"},
        // Field access on another expression keeps its dot.
        {", a.b", ", a.b"},
        {", x.0", ", x.0"},
        {", (a).b", ", (a).b"},
        {", \"s\".len()", ", \"s\".len()"},
        {", .0.1 .2", ", _0 . 1 .2"},
        {", x? .0", ", x? .0"},
        {", let .0", ", let .0"},
        {", a as .0", ", a as .0"},
        {", 'a .0", ", 'a .0"},
        {", r#if .0", ", r#if .0"},
        // Not shorthands.
        {", .self", ", .self"},
        {", ._", ", ._"},
        {", .1e5", ", .1e5"},
        {", .0.1f32", ", .0.1f32"},
        {", .4294967296.0", ", .4294967296.0"},
        {", ..", ", .."},
        {", ..x", ", ..x"},
        {", ..=x", ", ..=x"},
        {", .\"s\"", ", .\"s\""},
        // Without a comma before it the first token does not start an expression.
        {".0", ".0"},
        {".0, .1", ".0, _1"},
        {"\"x\" .0", "\"x\" .0"},
    };
    for (const RewriteCase& c : cases) {
        Source source = lex_source(c.args);
        Result<TokenStream> out = read_args(source, false);
        // The fatal check guards the dereference below. It also ends the whole test, so rows after
        // a failing one are not run.
        ASSERT_TRUE(out.ok()) << c.args << ": " << out.error().message();
        EXPECT_EQ(out->to_string(), canon(c.expected)) << c.args;
    }
}

// A punctuation character joined to the dot still starts an expression; the copy keeps its
// spacing, so it prints against the binding.
TEST(FormatArgs, JoinedPunctuationStartsAnExpression) {
    Source source = lex_source(", -.0, !.0, *.0, &.0, x =.0, a ==.1");
    Result<TokenStream> out = read_args(source, false);
    ASSERT_TRUE(out.ok()) << out.error().message();
    // Written out instead of passed through `canon`: lexing `-_0` afresh would make the `-` stand
    // alone and print a space after it, while the copied `-` is still joint from when a dot
    // followed it.
    EXPECT_EQ(out->to_string(), ", -_0 , !_0 , *_0 , &_0 , x =_0 , a ==_1");
}

// Counterpart of the `.0` row in the rewrite table: with `expr_start` true the very first token
// may be a shorthand, with no comma before it.
TEST(FormatArgs, ReadsALeadingShorthandWhenAnExpressionStarts) {
    Source source = lex_source(".0, .name");
    Result<TokenStream> out = read_args(source, true);
    ASSERT_TRUE(out.ok()) << out.error().message();
    EXPECT_EQ(out->to_string(), canon("_0, name"));
}

TEST(FormatArgs, MadeTokensCarryTheSpanOfWhatTheyReplace) {
    Source source = lex_source(", .7 + .0.1 + .r#type");
    Result<TokenStream> out = read_args(source, false);
    ASSERT_TRUE(out.ok()) << out.error().message();
    // The eight tokens are `,` `_7` `+` `_0` `.` `1` `+` `r#type`, at indexes 0 to 7. The check is
    // fatal because the lines below index up to 7.
    ASSERT_EQ(out->size(), 8u) << out->to_string();
    const TokenStream& t = *out;
    EXPECT_EQ(t[1].text, "_7");
    // The binding covers the member alone, without the dot that introduced it.
    EXPECT_EQ(source.map.covered(t[1].span), "7");
    // The literal `0.1` is one source token, so the three tokens made from it have no narrower
    // span and each covers all of it.
    for (size_t i : {3u, 4u, 5u}) EXPECT_EQ(source.map.covered(t[i].span), "0.1") << i;
    EXPECT_EQ(t[4].spacing, Spacing::Alone);
    EXPECT_EQ(to_string(t[5]), "1");
    EXPECT_EQ(source.map.covered(t[7].span), "r#type");
    // The bindings that stand for the fields are the derive's names: call-site hygiene, at the
    // shorthand for diagnostics.
    for (size_t i : {1u, 3u, 7u}) EXPECT_TRUE(t[i].span.is_located()) << i;
    // The copied `+` is the contrast: tokens taken from the input keep their own span and are not
    // given call-site hygiene.
    EXPECT_FALSE(t[2].span.is_located());
}

// `self` names the generated method's receiver, so it gets call-site hygiene wherever it stands,
// inside an invisible group too; the user's other names keep their spans.
TEST(FormatArgs, SelfIsTheGeneratedReceiver) {
    Source source = lex_source(", self.a, f(self), x");
    TokenStream args = source.tokens;
    // The group is assembled by hand because it has no written delimiters. Its names start with a
    // plain span, so a `+` on this `self` in the result can only come from the reader.
    args.push(TokenTree::group(Delimiter::None, TokenStream().ident("self", Span{0}).punct(".")
                                                    .ident("b", Span{0})));
    BufferedParseStream input(args);
    Result<TokenStream> out = parse_format_args(input, false);
    ASSERT_TRUE(out.ok()) << out.error().message();
    std::string located;
    // Visits the tokens depth first, so names inside a group are recorded where the group stands.
    // The lambda receives itself as a parameter because it has no name to call itself by.
    auto walk = [&](const TokenStream& stream, auto& self) -> void {
        for (const TokenTree& tree : stream) {
            if (tree.is_group()) self(tree.content(), self);
            if (tree.is_ident()) located += std::string(tree.text) + (tree.span.is_located() ? "+ " : "- ");
        }
    };
    walk(*out, walk);
    EXPECT_EQ(located, "self+ a- f- self+ x- self+ b- ");
    // The change of hygiene must not lose the position: the span still covers the word as written.
    EXPECT_EQ(source.map.covered((*out)[1].span), "self");
}

// Also shows that each delimited group starts a new expression: `.1` and `.2` are rewritten
// although their groups directly follow another one.
TEST(FormatArgs, RebuiltGroupsKeepTheSpansOfTheWrittenOnes) {
    Source source = lex_source(", f(.0) [.1] {.2}");
    Result<TokenStream> out = read_args(source, false);
    ASSERT_TRUE(out.ok()) << out.error().message();
    const TokenStream& t = *out;
    ASSERT_EQ(t.size(), 5u) << t.to_string();
    // Each text is four characters long, so the opening delimiter is at offset 0 and the closing
    // one at offset 3. The group's span covers the written `(.0)` even though its content is now
    // `_0`.
    const char* written[] = {"(.0)", "[.1]", "{.2}"};
    for (size_t i = 0; i < 3; ++i) {
        const TokenTree& group = t[2 + i];
        ASSERT_TRUE(group.is_group()) << i;
        EXPECT_EQ(source.map.covered(group.span), written[i]);
        EXPECT_EQ(source.map.covered(group.open), std::string_view(written[i]).substr(0, 1));
        EXPECT_EQ(source.map.covered(group.close), std::string_view(written[i]).substr(3, 1));
        EXPECT_EQ(group.content().to_string(), "_" + std::to_string(i));
    }
    EXPECT_EQ(t[2].delimiter, Delimiter::Parenthesis);
    EXPECT_EQ(t[3].delimiter, Delimiter::Bracket);
    EXPECT_EQ(t[4].delimiter, Delimiter::Brace);
}

// The group follows a comma, where a shorthand would be replaced, and `.0` inside it still comes
// out unchanged. Inside parentheses, brackets or braces it would become `_0`.
TEST(FormatArgs, InvisibleGroupsAreCopiedWhole) {
    Source inside = lex_source(".0");
    TokenStream args = lex_source(",").tokens;
    args.push(TokenTree::group(Delimiter::None, inside.tokens));
    args.append(lex_source(".1").tokens);
    BufferedParseStream input(args);
    Result<TokenStream> out = parse_format_args(input, false);
    ASSERT_TRUE(out.ok()) << out.error().message();
    // Comma, group, dot and `1`: neither the group nor the shorthand-like pair after it is merged
    // or expanded.
    ASSERT_EQ(out->size(), 4u) << out->to_string();
    EXPECT_TRUE((*out)[1].is_group(Delimiter::None));
    EXPECT_EQ((*out)[1].content().to_string(), canon(".0"));
    // After the group no expression starts, so the dot that follows stays.
    EXPECT_TRUE((*out)[2].is_punct('.'));
}

// `covered` is the source text under the span of the error's first message.
struct FailureCase {
    std::string_view args;
    std::string_view message;
    std::string_view covered;
};

// A bad integer index fails the whole read, even inside nested groups or after a shorthand that
// was fine. Float-like members differ: the rewrite table has `.4294967296.0` and `.0.1f32` copied
// without an error.
TEST(FormatArgs, ReportsMalformedFieldIndexes) {
    const FailureCase cases[] = {
        {", .0u8", diag::expected_unsuffixed_integer, "0u8"},
        {", .4294967296", diag::number_too_large, "4294967296"},
        {", .-1", diag::invalid_digit_found, "-1"},
        {", f(a, [.1i32])", diag::expected_unsuffixed_integer, "1i32"},
        {", .0, .1u8", diag::expected_unsuffixed_integer, "1u8"},
    };
    for (const FailureCase& c : cases) {
        Source source = lex_source(c.args);
        Result<TokenStream> out = read_args(source, false);
        ASSERT_FALSE(out.ok()) << c.args << " gave " << out->to_string();
        EXPECT_EQ(out.error().message(), c.message) << c.args;
        EXPECT_EQ(covered(source, out.error().messages().front()), c.covered) << c.args;
    }
}

// 4294967295 is the largest 32-bit unsigned value; together with the rejected 4294967296 above it
// pins the limit from both sides.
TEST(FormatArgs, LargestFieldIndexIsAccepted) {
    Source source = lex_source(", .4294967295");
    Result<TokenStream> out = read_args(source, false);
    ASSERT_TRUE(out.ok()) << out.error().message();
    EXPECT_EQ(out->to_string(), canon(", _4294967295"));
}

}  // namespace
}  // namespace fw
