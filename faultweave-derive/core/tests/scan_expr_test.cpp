// The expression scanner: where a scan stops, what it rejects, and the table it runs on.
#include "format/scan_expr.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "model/diagnostics.h"
#include "syntax/parser.h"
#include "test_support.h"

namespace fw {
namespace {

using test::rest_of;
using test::tokens_of;

// The number of transitions that each state is listed with; a dropped or duplicated row shows.
TEST(ScanTable, EveryStateHoldsItsListedTransitions) {
    using enum ScanState;
    struct Listed {
        ScanState state;
        // Size of the row slice scan_transitions must return for this state. Only the count is
        // pinned, not what the rows do.
        size_t transitions;
    };
    // Adding a state or a transition means changing its entry here and the totals asserted below.
    // The listed counts add up to 108, the size of the whole table, so with no state listed twice
    // there is no room for a row outside these lists.
    constexpr Listed kListed[] = {
        {START, 28},           {AFTER_OPERAND, 10},      {AFTER_PATH, 4},
        {AFTER_DOT, 3},        {AFTER_FIELD_NAME, 1},    {AFTER_AS, 1},
        {AFTER_RANGE, 6},      {AFTER_AMP, 3},           {AFTER_AMP_RAW, 3},
        {AFTER_HASH, 1},       {AFTER_LABEL, 1},         {AFTER_BREAK, 2},
        {BREAK_VALUE, 3},      {AFTER_CONTINUE, 2},      {AFTER_RETURN, 2},
        {AFTER_ASYNC, 3},      {AFTER_CONST, 2},         {BLOCK_BODY, 1},
        {AFTER_FOR, 2},        {PATTERN, 15},            {CLOSURE_HEAD, 6},
        {CLOSURE_PARAMS, 2},   {AFTER_CLOSURE_PARAMS, 2}, {CLOSURE_RETURN_TYPE, 1},
        {AFTER_NESTED_BLOCK, 2}, {AFTER_ELSE, 2},
    };
    // Compared with the same 26 as kScanStateCount, so a state added to the enum but not listed
    // here breaks one of the two checks.
    ASSERT_EQ(std::size(kListed), 26u);
    EXPECT_EQ(kScanStateCount, 26u);
    EXPECT_EQ(scan_table().size(), 108u);
    for (const Listed& listed : kListed) {
        std::span<const ScanTransition> rows = scan_transitions(listed.state);
        // The state is printed as an int because a scoped enum has no stream output of its own.
        EXPECT_EQ(rows.size(), listed.transitions) << "state " << int(listed.state);
        // The count alone would accept a slice of the right length taken from the wrong place;
        // checking the state of every row rules that out.
        for (const ScanTransition& t : rows) EXPECT_EQ(t.state, listed.state);
    }
}

// Only two transitions end a scan successfully.
TEST(ScanTable, OnlyOperandAndRangeEndsFinish) {
    int finishes = 0;
    for (const ScanTransition& t : scan_table()) {
        if (t.action != ScanAction::Finish) continue;
        ++finishes;
        EXPECT_EQ(t.input, ScanInput::End);
        // Ending after a range is legal because its upper bound is optional: `a..` and `..` are
        // whole expressions, while `a +` still needs an operand.
        EXPECT_TRUE(t.state == ScanState::AFTER_OPERAND || t.state == ScanState::AFTER_RANGE);
    }
    // The loop body passes over other rows, so without this count a table with no Finish row at
    // all would satisfy the test.
    EXPECT_EQ(finishes, 2);
}

struct Scanned {
    std::string_view source;
    // Empty when the scan must use up the whole input. It goes through canon before the
    // comparison, so spacing here need not match the printed form.
    std::string_view rest;  // what the scan leaves, as source text
};

TEST(ScanExpression, StopsAtTheEndOrBeforeATopLevelComma) {
    // Many forms appear with and without a trailing `, z`, to show that the comma is left for the
    // caller. Commas inside delimiters do not stop the scan: `for (i, x) in ... { f(i, x) }, z`
    // leaves just `, z`. A block does not end the expression either, so `if a { b } + 1, z` goes
    // on through `+ 1`.
    const Scanned cases[] = {
        {"a + b", ""},
        {"f(x), y", ", y"},
        {"if a { b } else if c { d } else { e }", ""},
        {"if a { b } else if c { d } else { e }, z", ", z"},
        {"if a { b } + 1, z", ", z"},
        {"match x { _ => 1 }", ""},
        {"match x { _ => 1 }.len(), z", ", z"},
        {"while i < n { i += 1 }, z", ", z"},
        {"S { a: 1 }", ""},
        {"S { a: 1 }, z", ", z"},
        {"for x in xs {}", ""},
        {"for (i, x) in xs.iter().enumerate() { f(i, x) }, z", ", z"},
        {"if let Some(x) = y {}", ""},
        {"if let Some(x) = y { 1 } else { 2 }, z", ", z"},
        {"|x| x + 1", ""},
        {"|x| x + 1, z", ", z"},
        {"|| 0", ""},
        {"move |x| x", ""},
        {"async move {}", ""},
        {"async || 1", ""},
        {"const { 1 }", ""},
        {"static || 0", ""},
        {"for<'a> |x: &'a u8| x", ""},
        {"|x| -> Out { x }", ""},
        {"x as usize + 1", ""},
        {"x as u8, z", ", z"},
        {"v.f::<T>()", ""},
        {"v.f()", ""},
        {"t.0", ""},
        {"t.0.1", ""},
        {"x.r#match", ""},
        {"x.await?", ""},
        {"m!(y)", ""},
        {"m![y], z", ", z"},
        {"a != b", ""},
        {"&raw const x", ""},
        {"&raw mut x", ""},
        {"&raw", ""},
        {"&mut x", ""},
        {"&x", ""},
        {"#[attr] x", ""},
        {"'a: loop {}", ""},
        {"unsafe { f() }", ""},
        {"break 'a 5", ""},
        {"break", ""},
        {"break, z", ", z"},
        {"break { x }", ""},
        {"continue 'a", ""},
        {"return", ""},
        {"return x + 1", ""},
        {"yield 1", ""},
        {"..", ""},
        {".., z", ", z"},
        {"..=b", ""},
        {"a..", ""},
        {"a..b", ""},
        {"a..=b", ""},
        {"x = 5", ""},
        {"a <<= b", ""},
        {"a && !b || c", ""},
        {"-1", ""},
        {"*p = -x", ""},
        {"true", ""},
        {"\"text\".len()", ""},
        {"<T as Tr>::f()", ""},
        {"::std::mem::take(&mut x)", ""},
        {"self.0, z", ", z"},
        {"_", ""},
        {"a[0](b)[c]", ""},
        {"r#if", ""},
    };
    for (const Scanned& c : cases) {
        BufferedParseStream input(tokens_of(c.source));
        Status scanned = scan_expression(input);
        // The message is streamed only on failure, so error() is not called on a successful
        // status.
        ASSERT_TRUE(scanned.ok()) << c.source << ": " << scanned.error().message();
        EXPECT_EQ(rest_of(input), test::canon(c.rest)) << c.source;
    }
}

// A fragment that a macro substituted arrives as a group without delimiters: an operand.
TEST(ScanExpression, InvisibleGroupIsAnOperand) {
    // Built by hand because source text has no notation for an undelimited group. After the group
    // the scan must accept `* c` as the rest of a binary expression and stop at the comma.
    TokenStream tokens;
    tokens.group(Delimiter::None, tokens_of("a + b")).punct("*").ident("c").punct(",").ident("z");
    BufferedParseStream input(tokens);
    ASSERT_TRUE(scan_expression(input).ok());
    EXPECT_EQ(rest_of(input), ", z");
}

struct Rejected {
    std::string_view source;
    // Holds `<call_site>` for the rows where the input runs out, since no token is left to point
    // at.
    std::string_view covered;  // the source text the error is spanned at
    std::string_view message;  // for diag::unsupported_expression failures
};

TEST(ScanExpression, RejectsWhatItCannotPlace) {
    constexpr std::string_view kEnd = "unexpected end of input, unsupported expression";
    // A comma is an error while a construct is incomplete: `if a, b` still lacks its block, so the
    // scan fails at `,` instead of stopping there. `x.match` fails where the raw `x.r#match` is
    // accepted.
    const Rejected cases[] = {
        {"a: b", ":", diag::unsupported_expression},
        {"a; b", ";", diag::unsupported_expression},
        {"a b", "b", diag::unsupported_expression},
        {"x.match", "match", diag::unsupported_expression},
        {"x.self", "self", diag::unsupported_expression},
        {"if a, b", ",", diag::unsupported_expression},
        {"match x, y", ",", diag::unsupported_expression},
        {"for x in xs, y", ",", diag::unsupported_expression},
        {"'a x", "x", diag::unsupported_expression},
        {"#x", "x", diag::unsupported_expression},
        {"loop x", "x", diag::unsupported_expression},
        {"async x", "x", diag::unsupported_expression},
        // The stream ends where the scan needs more.
        {"if a", "<call_site>", kEnd},
        {"while x { }  else", "<call_site>", kEnd},
        {"if a { b } else", "<call_site>", kEnd},
        {"|x", "<call_site>", kEnd},
    };
    for (const Rejected& c : cases) {
        // The whole Source is kept, not just its tokens, because covered needs the map to turn the
        // error's span back into text.
        test::Source source = test::lex_source(c.source);
        BufferedParseStream input(source.tokens);
        Status scanned = scan_expression(input);
        ASSERT_FALSE(scanned.ok()) << c.source;
        // An error can carry several messages; the first one is checked for both text and
        // position.
        const ErrorMessage& error = scanned.error().messages().front();
        EXPECT_EQ(error.message, c.message) << c.source;
        EXPECT_EQ(test::covered(source, error), c.covered) << c.source;
    }
}

// Where a path or a type must be read, the reader's own error ends the scan unchanged.
struct ReaderRejected {
    std::string_view source;
    // Must be a text the chosen reader rejects, because the test takes the expected error from
    // reading it alone. It is empty where the input ends too early, as in `x =`.
    std::string_view failing_tail;  // the tokens the reader fails on
    bool reads_type;                // else a path
};

TEST(ScanExpression, PassesOnThePathAndTypeReadersErrors) {
    // In `a << = b` the space splits the operator, so `<<` is complete and the path reader meets
    // `= b`; the unspaced `a <<= b` scans as an assignment.
    const ReaderRejected cases[] = {
        {"?", "?", false},
        {"a + ?", "?", false},
        {"a << = b", "= b", false},
        {"let ? = 1", "? = 1", false},
        {"'a:", "", false},
        {"x =", "", false},
        {"x as", "", true},
        {"x as +", "+", true},
        {"|x| -> {}", "{}", true},
    };
    for (const ReaderRejected& c : cases) {
        BufferedParseStream tail(tokens_of(c.failing_tail));
        // Running the reader itself avoids a second copy of its wording here. The type reader is
        // the one that stops before `+`, which lets `x as usize + 1` continue as an addition. The
        // message is stored as a Text of its own because the Result it comes from is a temporary.
        Text expected = c.reads_type ? parse_type_no_plus(tail).error().message()
                                            : parse_expr_path(tail).error().message();
        BufferedParseStream input(tokens_of(c.source));
        Status scanned = scan_expression(input);
        ASSERT_FALSE(scanned.ok()) << c.source;
        const Text& message = scanned.error().message();
        // Only the wording is compared; the tail was lexed separately, so its spans belong to
        // another source map.
        EXPECT_EQ(message, expected) << c.source;
        // Guards the comparison above: if the reader's message were the scanner's general one,
        // equality would not show which of them produced it.
        EXPECT_NE(message, diag::unsupported_expression) << c.source;
    }
}

}  // namespace
}  // namespace fw
