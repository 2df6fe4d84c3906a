// The token buffer, the parse stream's cursor operations and the one-token lookahead.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "syntax/buffer.h"
#include "syntax/parse_stream.h"
#include "test_support.h"
#include "token/parse_diagnostics.h"

namespace fw {
namespace {

using test::canon;
using test::lex_source;
using test::rest_of;
using test::Source;

// The entries are numbered a 0, ( 1, b 2, [ 3, c 4, ] 5, d 6, ) 7, e 8 and End 9. Each open entry
// holds the index of its close entry and the other way round, which lets a reader step over a
// group without walking through it.
TEST(TokenBuffer, GroupsFlattenIntoLinkedOpenAndCloseEntries) {
    Source source = lex_source("a (b [c] d) e");
    auto buffer = TokenBuffer::build(source.tokens);
    using K = TokenBuffer::EntryKind;
    const std::vector<K> kinds = {K::Token, K::GroupOpen, K::Token, K::GroupOpen, K::Token,
                                  K::GroupClose, K::Token, K::GroupClose, K::Token, K::End};
    // end_index is the position of the End entry, here 9, so there is one entry more than that.
    // The assertion comes first because the loop below indexes by this size.
    ASSERT_EQ(buffer->end_index() + 1, kinds.size());
    for (uint32_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(buffer->at(i).kind, kinds[i]) << i;
    EXPECT_EQ(buffer->at(1).match, 7u);
    EXPECT_EQ(buffer->at(7).match, 1u);
    EXPECT_EQ(buffer->at(3).match, 5u);
    EXPECT_EQ(buffer->at(5).match, 3u);
    // Both delimiters of a group point at the same tree, the group itself. The End entry has none,
    // so code that reads a tree must check for it first.
    EXPECT_EQ(buffer->at(7).tree, buffer->at(1).tree);
    EXPECT_TRUE(buffer->at(1).tree->is_group(Delimiter::Parenthesis));
    EXPECT_EQ(buffer->at(4).tree->text, "c");
    EXPECT_EQ(buffer->at(9).tree, nullptr);
}

// A range includes its begin entry and excludes its end entry. To take a whole group, end must be
// one past the close entry: {1, 8} covers the parentheses at 1 and 7.
TEST(TokenBuffer, RangesPrintTheirTreesWithSpans) {
    Source source = lex_source("a (b [c] d) e");
    auto buffer = TokenBuffer::build(source.tokens);
    struct Case {
        uint32_t begin, end;
        std::string_view printed;
        std::string_view covered;
    };
    constexpr Case kCases[] = {
        {0, 9, "a ( b [ c ] d ) e", "a (b [c] d) e"},
        {1, 8, "( b [ c ] d )", "(b [c] d)"},
        {0, 8, "a ( b [ c ] d )", "a (b [c] d)"},
        {2, 7, "b [ c ] d", "b [c] d"},
        {3, 6, "[ c ]", "[c]"},
        {8, 9, "e", "e"},
    };
    for (const Case& c : kCases) {
        TokenRange range{buffer.get(), c.begin, c.end};
        EXPECT_EQ(range.to_tokens().to_string(), c.printed) << c.begin;
        // Printing puts a space between tokens, while the spans lead back to the source with its
        // own spacing. The last span has to reach the closing delimiter for ranges that end in a
        // group.
        EXPECT_EQ(source.map.covered(range.first_span(), range.last_span()), c.covered) << c.begin;
        TokenStream out;
        // The identifier pushed first shows that append_to adds to the stream and does not replace
        // it. Sizes count top-level trees, so {1, 8} adds a single tree and the total is 2.
        out.ident("x");
        range.append_to(out);
        EXPECT_EQ(out.size(), 1 + range.to_tokens().size());
        EXPECT_EQ(out[1].span, range.first_span());
    }
    // With begin equal to end there is no tree to take a span from, so both ends fall back to the
    // call site and do not borrow the span of entry 2.
    TokenRange empty{buffer.get(), 2, 2};
    EXPECT_TRUE(empty.to_tokens().empty());
    EXPECT_TRUE(empty.first_span().is_call_site());
    EXPECT_TRUE(empty.last_span().is_call_site());
}

// The 5000 opens take entries 0 to 4999, x sits at 5000 and the closes run from 5001 to 10000.
// That puts End at 10001, and the outermost open entry matches 10000.
TEST(TokenBuffer, DeepNestingBuilds) {
    constexpr uint32_t kDepth = 5000;
    TokenStream stream;
    stream.ident("x");
    for (uint32_t i = 0; i < kDepth; ++i) stream = TokenStream().parens(stream);
    auto buffer = TokenBuffer::build(stream);
    EXPECT_EQ(buffer->end_index(), 2 * kDepth + 1);
    EXPECT_EQ(buffer->at(0).match, 2 * kDepth);
    EXPECT_EQ(buffer->at(kDepth).tree->text, "x");
    ParseStream input(*buffer);
    // One step passes the outermost group with everything in it, so the stream is at its end right
    // away.
    input.next_tree();
    EXPECT_TRUE(input.is_empty());
}

// Offsets count trees, so the group is 1 however much it holds. The lifetime takes two of them,
// the quote at 2 and its identifier at 3, which puts the comma at 4. Peeking past the last tree
// gives null.
TEST(ParseStream, PeeksLookAheadByWholeTrees) {
    Source source = lex_source("a (b c) 'x ,");
    BufferedParseStream input(source.tokens);
    EXPECT_TRUE(input.peek_ident());
    EXPECT_TRUE(input.peek_ident("a"));
    EXPECT_FALSE(input.peek_ident("b"));
    EXPECT_TRUE(input.peek_group(Delimiter::Parenthesis, 1));
    EXPECT_FALSE(input.peek_group(Delimiter::Brace, 1));
    EXPECT_TRUE(input.peek_lifetime(2));
    EXPECT_FALSE(input.peek_lifetime(3));
    EXPECT_TRUE(input.peek_ident("x", 3));
    EXPECT_TRUE(input.peek_punct(',', 4));
    EXPECT_EQ(input.peek(5), nullptr);
    // A comma counts as trailing only when it is the next tree and nothing comes after it, so this
    // turns true after four trees have been consumed.
    EXPECT_FALSE(input.peek_trailing_comma());
    for (int i = 0; i < 4; ++i) input.next_tree();
    EXPECT_TRUE(input.peek_trailing_comma());
    input.next_tree();
    EXPECT_TRUE(input.is_empty());
    // The top level has no closing delimiter to point at, so the span at its end is the call site.
    EXPECT_TRUE(input.span().is_call_site());
}

// The characters of an operator must touch, so ": :" is not "::". The match looks only at the
// characters asked for, so "..=" also matches ".." and ">=" matches ">". A caller that must tell
// them apart has to test the longer operator first.
TEST(ParseStream, PunctSequencesNeedJointSpacing) {
    struct Case {
        std::string_view text;
        std::string_view op;
        bool matches;
    };
    constexpr Case kCases[] = {
        {"::", "::", true}, {": :", "::", false}, {"->", "->", true}, {"- >", "->", false},
        {"..=", "..", true}, {"...", "...", true}, {". ..", "...", false}, {">", ">", true},
        {">=", ">", true}, {"x", ",", false}, {"", ",", false},
    };
    for (const Case& c : kCases) {
        Source source = lex_source(c.text);
        BufferedParseStream input(source.tokens);
        EXPECT_EQ(input.peek_punct_seq(c.op), c.matches) << c.text << " / " << c.op;
        Result<Span> span = input.expect_punct(c.op);
        EXPECT_EQ(span.ok(), c.matches) << c.text;
        if (!span.ok()) {
            const std::string expected = "expected `" + std::string(c.op) + "`";
            EXPECT_EQ(span.error().message(),
                      c.text.empty() ? "unexpected end of input, " + expected : expected);
        }
    }
}

// A fork is a cursor of its own over the same tokens, used to try a reading. Nothing is consumed
// from the original until advance_to moves it to where the fork stands; a fork that is dropped
// leaves no trace.
TEST(ParseStream, ForkAndCommit) {
    Source source = lex_source("a b c");
    BufferedParseStream input(source.tokens);
    ParseStream fork = input.fork();
    fork.next_tree();
    fork.next_tree();
    EXPECT_TRUE(input.peek_ident("a"));  // the original does not move
    EXPECT_TRUE(fork.peek_ident("c"));
    input.advance_to(fork);
    EXPECT_TRUE(input.peek_ident("c"));
    EXPECT_EQ(rest_of(input), "c");
}

// The failed request for parentheses consumes nothing, which is why the same stream can then hand
// out the brace group.
TEST(ParseStream, GroupsEndAtTheirCloseDelimiter) {
    Source source = lex_source("{ x } y");
    BufferedParseStream input(source.tokens);
    Result<ParseStream> bad = input.expect_group(Delimiter::Parenthesis);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message(), diag::expected_parentheses);
    Result<ParseStream> inner = input.expect_group(Delimiter::Brace);
    ASSERT_TRUE(inner.ok());
    // The outer stream moves past the whole group as soon as the inner one is handed out, whether
    // or not the inner one is ever read. A caller that needs the contents fully read must check
    // the inner stream's end itself.
    EXPECT_TRUE(input.peek_ident("y"));
    EXPECT_EQ(rest_of(*inner), "x");
    inner->next_tree();
    EXPECT_TRUE(inner->is_empty());
    EXPECT_EQ(source.map.covered(inner->end_span()), "}");
    EXPECT_EQ(source.map.covered(inner->span()), "}");
    // At the end of a group the error gets the end of input prefix and points at the closing
    // delimiter, the place where the absent token would have stood. Away from the end it points at
    // the next token.
    SpannedError at_end = inner->error("expected thing");
    EXPECT_EQ(at_end.message(), "unexpected end of input, expected thing");
    EXPECT_EQ(source.map.covered(at_end.messages()[0].start), "}");
    SpannedError here = input.error("expected thing");
    EXPECT_EQ(here.message(), "expected thing");
    EXPECT_EQ(source.map.covered(here.messages()[0].start), "y");
}

// A failed expectation does not move the cursor: after expect_keyword and expect_end both fail,
// foo is still the next token and expect_ident reads it.
TEST(ParseStream, ExpectationsAndTheirMessages) {
    Source source = lex_source("foo bar");
    BufferedParseStream input(source.tokens);
    Result<Span> keyword = input.expect_keyword("bar");
    ASSERT_FALSE(keyword.ok());
    EXPECT_EQ(keyword.error().message(), "expected `bar`");
    EXPECT_EQ(source.map.covered(keyword.error().messages()[0].start), "foo");
    Status end = input.expect_end();
    ASSERT_FALSE(end.ok());
    EXPECT_EQ(end.error().message(), diag::unexpected_token);
    Result<const TokenTree*> ident = input.expect_ident();
    ASSERT_TRUE(ident.ok());
    EXPECT_EQ((*ident)->text, "foo");
    ASSERT_TRUE(input.expect_keyword("bar").ok());
    EXPECT_TRUE(input.expect_end().ok());
    Result<const TokenTree*> none = input.expect_ident();
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().message(), "unexpected end of input, expected identifier");
}

// The position is an entry index, taken before the trees are consumed. Here it is 1, the open
// bracket, and the range runs up to the cursor's place after c.
TEST(ParseStream, RangeFromCoversConsumedTrees) {
    Source source = lex_source("a [b] c");
    BufferedParseStream input(source.tokens);
    input.next_tree();
    const uint32_t start = input.position();
    input.next_tree();
    input.next_tree();
    TokenRange range = input.range_from(start);
    EXPECT_EQ(range.to_tokens().to_string(), canon("[b] c"));
    EXPECT_EQ(source.map.covered(range.first_span(), range.last_span()), "[b] c");
    // The group fills three entries, [ b ], so begin + 3 cuts the range just after its close.
    // over_group then starts inside the delimiters and sees only b.
    ParseStream over = ParseStream::over_group(TokenRange{range.buffer, range.begin, range.begin + 3});
    EXPECT_EQ(rest_of(over), "b");
}

// Each peek that does not match records its form, and error() builds the message from that list.
// The wording depends on the count: none gives a general message, two are joined by "or", and
// three or more are listed after "one of". A form asked about twice is named once.
TEST(Lookahead1, ListsWhatItWasAskedAbout) {
    struct Case {
        std::string_view text;
        std::vector<std::string_view> forms;
        std::string_view message;
    };
    const Case kCases[] = {
        {"x", {}, diag::unexpected_token},
        {"", {}, diag::unexpected_end_of_input},
        {"x", {"`a`"}, "expected `a`"},
        {"x", {"string literal", "`transparent`"}, "expected string literal or `transparent`"},
        {"", {"string literal", "`transparent`"},
         "unexpected end of input, expected string literal or `transparent`"},
        {"x", {"`a`", "`b`", "`c`"}, "expected one of: `a`, `b`, `c`"},
        {"", {"`a`", "`b`", "`c`"}, "unexpected end of input, expected one of: `a`, `b`, `c`"},
        {"x", {"`a`", "`a`"}, "expected `a`"},
    };
    for (const Case& c : kCases) {
        Source source = lex_source(c.text);
        BufferedParseStream input(source.tokens);
        Lookahead1 lookahead(input);
        for (std::string_view form : c.forms) EXPECT_FALSE(lookahead.peek(false, form));
        SpannedError error = lookahead.error();
        EXPECT_EQ(error.message(), c.message) << c.text;
        // At the end of input the error is placed at the call site, which the source map prints as
        // "<call_site>".
        EXPECT_EQ(source.map.covered(error.messages()[0].start), c.text.empty() ? "<call_site>" : "x");
    }
    Source source = lex_source("x");
    BufferedParseStream input(source.tokens);
    Lookahead1 lookahead(input);
    // peek hands back the condition it was given, so the lookahead can be used directly as the
    // test of a branch.
    EXPECT_TRUE(lookahead.peek(true, "identifier"));
}

}  // namespace
}  // namespace fw
