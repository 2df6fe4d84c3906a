// The lexer: source text in; token shapes (kind, text, spacing, nesting), the source text behind
// every span, or the error message and the text it covers out.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"
#include "token/lexer.h"
#include "token/literal.h"
#include "token/parse_diagnostics.h"
#include "token/scan.h"
#include "token/token.h"

namespace fw {
namespace {

using test::canon;
using test::lex_source;
using test::Source;

// One word per tree: `i:name` ident, `p:c` alone punct, `p:c+` joint punct, `l:text` literal,
// `(...)`, `[...]`, `{...}` groups.
std::string describe(const TokenStream& stream) {
    // Trees are parted by one space and a group's content is described by recursion, so nesting
    // shows in the text: `(a, [b])` gives `(i:a p:, [i:b])`.
    std::string out;
    for (const TokenTree& tree : stream) {
        if (!out.empty()) out += ' ';
        switch (tree.kind) {
            case TokenTree::Kind::Ident: out += "i:" + std::string(tree.text); break;
            case TokenTree::Kind::Literal: out += "l:" + std::string(tree.text); break;
            case TokenTree::Kind::Punct:
                out += "p:";
                out += tree.ch;
                // Without the mark, `::` and `: :` would read the same, though they are different
                // token sequences.
                if (tree.spacing == Spacing::Joint) out += '+';
                break;
            case TokenTree::Kind::Fragment: out += "fragment"; break;  // the lexer makes none
            case TokenTree::Kind::Group: {
                const char* delimiters = tree.delimiter == Delimiter::Parenthesis ? "()"
                                         : tree.delimiter == Delimiter::Bracket   ? "[]"
                                         : tree.delimiter == Delimiter::Brace     ? "{}"
                                                                                  : "<>";
                out += delimiters[0] + describe(tree.content()) + delimiters[1];
                break;
            }
        }
    }
    return out;
}

std::string lex_described(std::string_view text) {
    Result<TokenStream> lexed = lex(text);
    // A failure becomes text too, so a table can expect it in the same column as a shape, as for
    // `0b1e3`.
    if (!lexed.ok()) return std::string("error: " + lexed.error().message());
    return describe(*lexed);
}

struct ShapeCase {
    std::string_view text;
    std::string_view shape;
};

TEST(Lexer, EveryLiteralFormIsOneTokenWithItsKind) {
    struct Case {
        std::string_view text;
        LiteralKind kind;
    };
    // The kind depends on more than the first character. `0x1f32` is an integer, as f, 3 and 2 are
    // hex digits there, while `1f32` is a float by its suffix and `1foo` is an integer with the
    // suffix `foo`. A suffix belongs to the token after other literals too, as in `'c'suffix`.
    const Case cases[] = {
        {"0", LiteralKind::Int},
        {"1_000u8", LiteralKind::Int},
        {"0xFF_u8", LiteralKind::Int},
        {"0x1f32", LiteralKind::Int},
        {"0o17", LiteralKind::Int},
        {"0b1010_1010", LiteralKind::Int},
        {"1foo", LiteralKind::Int},
        {"1.5", LiteralKind::Float},
        {"1.", LiteralKind::Float},
        {"1e5", LiteralKind::Float},
        {"1E-3", LiteralKind::Float},
        {"1.5e+3f64", LiteralKind::Float},
        {"1e_5", LiteralKind::Float},
        {"1f32", LiteralKind::Float},
        {"'a'", LiteralKind::Char},
        {"'\\n'", LiteralKind::Char},
        {"'\\''", LiteralKind::Char},
        {"'\"'", LiteralKind::Char},
        {"'\\x7f'", LiteralKind::Char},
        {"'\\u{1F600}'", LiteralKind::Char},
        {"'é'", LiteralKind::Char},
        {"'/'", LiteralKind::Char},
        {"'c'suffix", LiteralKind::Char},
        {"b'x'", LiteralKind::Byte},
        {"b'\\xff'", LiteralKind::Byte},
        {"\"\"", LiteralKind::Str},
        {"\"a\\\"b\\\\\"", LiteralKind::Str},
        {"\"multi\nline\"", LiteralKind::Str},
        {"\"cont\\\n   inued\"", LiteralKind::Str},
        {"\"\\u{10FFFF}\\x7F\\0\\t\\r\\'\"", LiteralKind::Str},
        {"\"// not a comment\"", LiteralKind::Str},
        {"\"s\"suffix", LiteralKind::Str},
        {"r\"raw \\ \"", LiteralKind::Str},
        {"r#\"a \" b\"#", LiteralKind::Str},
        {"r##\"x\"#y\"##", LiteralKind::Str},
        {"b\"bytes\\xff\"", LiteralKind::ByteStr},
        {"br\"raw\"", LiteralKind::ByteStr},
        {"br#\"r\"aw\"#", LiteralKind::ByteStr},
        {"c\"cstr\\u{e9}\"", LiteralKind::CStr},
        {"cr\"raw\"", LiteralKind::CStr},
        {"cr#\"raw\"#", LiteralKind::CStr},
    };
    for (const Case& c : cases) {
        Result<TokenStream> lexed = lex(c.text);
        // gtest evaluates the streamed message only on failure, so error() isn't called on a
        // result that lexed.
        ASSERT_TRUE(lexed.ok()) << c.text << ": " << lexed.error().message();
        ASSERT_EQ(lexed->size(), 1u) << c.text << " gave " << describe(*lexed);
        EXPECT_TRUE((*lexed)[0].is_literal()) << c.text;
        // The text must be the whole input, so prefix, hashes, escapes and suffix are kept as
        // written rather than decoded.
        EXPECT_EQ((*lexed)[0].text, c.text);
        EXPECT_EQ(literal_kind((*lexed)[0].text), c.kind) << c.text;
    }
}

TEST(Lexer, NumbersEndWhereTheCompilerEndsThem) {
    // The first dot belongs to the number unless another dot or the start of a name follows:
    // `1..2` is a range of two integers, and `1.e5` is `1`, a dot and `e5`, not an exponent. The
    // lexer doesn't look back, so in `x.0.1` the `0.1` is one float token, though a name and a dot
    // come before it. A minus is a token of its own except inside an exponent like `1E-3`.
    const ShapeCase cases[] = {
        {"1..2", "l:1 p:.+ p:. l:2"},
        {"1..=2", "l:1 p:.+ p:.+ p:= l:2"},
        {"1.foo", "l:1 p:. i:foo"},
        {"1.e5", "l:1 p:. i:e5"},
        {"1._x", "l:1 p:. i:_x"},
        {"0.1.2", "l:0.1 p:. l:2"},
        {"x.0.1", "i:x p:. l:0.1"},
        {"1.5.max(2.)", "l:1.5 p:. i:max (l:2.)"},
        {"1-2", "l:1 p:- l:2"},
        {"-1", "p:- l:1"},
        {"0b1e3", "error: binary float literal is not supported"},
        {"1.0x", "l:1.0x"},
    };
    for (const ShapeCase& c : cases) EXPECT_EQ(lex_described(c.text), c.shape) << c.text;
}

TEST(Lexer, IdentifiersLifetimesAndPunctuation) {
    const ShapeCase cases[] = {
        // Identifiers, raw identifiers, keywords, Unicode.
        {"a _ _x x1 self Self", "i:a i:_ i:_x i:x1 i:self i:Self"},
        {"r#type r#match r#é", "i:r#type i:r#match i:r#é"},
        {"r b c br bx cr", "i:r i:b i:c i:br i:bx i:cr"},
        {"c'x'", "i:c l:'x'"},
        {"é_ident 日本語 x·y Ωmega ñ1", "i:é_ident i:日本語 i:x·y i:Ωmega i:ñ1"},
        {"a\u00A0b", "error: unexpected character"},
        {"a\u2028b\u0085c\u200Ed", "i:a i:b i:c i:d"},
        // Lifetimes against character literals.
        {"'a 'static '_ 'r#try", "p:'+ i:a p:'+ i:static p:'+ i:_ p:'+ i:r#try"},
        {"&'a T", "p:& p:'+ i:a i:T"},
        {"<'a>", "p:< p:'+ i:a p:>"},
        {"'a' 'ab", "l:'a' p:'+ i:ab"},
        {"'é 'é'", "p:'+ i:é l:'é'"},
        {"=='a'", "p:=+ p:= l:'a'"},
        // Punctuation: joint exactly when another punctuation character follows at once.
        {"a::b", "i:a p::+ p:: i:b"},
        {"a : : b", "i:a p:: p:: i:b"},
        {"=> -> <<= ..= ...", "p:=+ p:> p:-+ p:> p:<+ p:<+ p:= p:.+ p:.+ p:= p:.+ p:.+ p:."},
        {"#![x]", "p:#+ p:! [i:x]"},
        {"~ ! @ # $ % ^ & * - + = | ; : , . / ?",
         "p:~ p:! p:@ p:# p:$ p:% p:^ p:& p:* p:- p:+ p:= p:| p:; p:: p:, p:. p:/ p:?"},
        {"a+/*c*/b +// x\n c", "i:a p:+ i:b p:+ i:c"},
        {"*/", "p:*+ p:/"},
        {"x=\"s\"", "i:x p:= l:\"s\""},
        // Groups.
        {"(a, [b] {c})", "(i:a p:, [i:b] {i:c})"},
        {"() [] {}", "() [] {}"},
        {"f(()())", "i:f (() ())"},
    };
    for (const ShapeCase& c : cases) EXPECT_EQ(lex_described(c.text), c.shape) << c.text;
}

TEST(Lexer, CommentsAreDroppedAndDocCommentsBecomeAttributes) {
    const ShapeCase cases[] = {
        {"x // comment\ny", "i:x i:y"},
        {"x // comment", "i:x"},
        {"/* a /* nested */ b */ x", "i:x"},
        {"/**/ x /***/ y /*** z */ w", "i:x i:y i:w"},
        {"//// four\nx", "i:x"},
        {"/// text", "p:# [i:doc p:= l:\" text\"]"},
        {"///text\r\nx", "p:# [i:doc p:= l:\"text\"] i:x"},
        {"///", "p:# [i:doc p:= l:\"\"]"},
        {"//! inner", "p:# p:! [i:doc p:= l:\" inner\"]"},
        {"/** block */", "p:# [i:doc p:= l:\" block \"]"},
        {"/*! inner block */", "p:# p:! [i:doc p:= l:\" inner block \"]"},
        {"/** a /* b */ c */", "p:# [i:doc p:= l:\" a /* b */ c \"]"},
        {"/// say \"hi\" \\ \t", "p:# [i:doc p:= l:\" say \\\"hi\\\" \\\\ \\t\"]"},
        {"/**\n * line\n */", "p:# [i:doc p:= l:\"\\n * line\\n \"]"},
    };
    for (const ShapeCase& c : cases) EXPECT_EQ(lex_described(c.text), c.shape) << c.text;
}

TEST(Lexer, CanonicalTextDependsOnTokensNotOnWhitespace) {
    // One space parts the tokens, save that a joint punctuation mark is followed directly by the
    // next token: `->` stays whole and `: :` stays apart. An empty group prints without the inner
    // spaces that a filled one has.
    const ShapeCase cases[] = {
        {"fn  f ( x :u8 )->u8{x}", "fn f ( x : u8 ) -> u8 { x }"},
        {"a::b", "a :: b"},
        {"a : : b", "a : : b"},
        {"&'a T", "& 'a T"},
        {"#[doc = \" x\"]", "# [ doc = \" x\" ]"},
        {"/// x", "# [ doc = \" x\" ]"},
        {"x\n\t/* c */ .\r\n\ty", "x . y"},
        {"()", "()"},
        {"( )", "()"},
    };
    for (const ShapeCase& c : cases) EXPECT_EQ(canon(c.text), c.shape) << c.text;
}

// Every token's span covers its own source text; a group's three spans cover the group, its
// opening and its closing delimiter.
TEST(Lexer, SpansCoverTheSourceTextOfEachToken) {
    const Source source = lex_source("fn  f(x: &'a r#type) -> \"s\" /// d\nb'c' 1.5");
    std::vector<std::string> covered;
    for (const TokenTree& tree : source.tokens) {
        covered.push_back(test::covered(source, tree.span));
        if (tree.is_group()) {
            // A group adds two entries, its full text and `opening|closing`, ahead of its content.
            // One level is enough, as no group in this source holds another.
            covered.push_back(test::covered(source, tree.open) + "|" +
                              test::covered(source, tree.close));
            for (const TokenTree& inner : tree.content()) {
                covered.push_back(test::covered(source, inner.span));
            }
        }
    }
    // Every token made from a doc comment covers the whole comment.
    const std::vector<std::string> expected = {
        "fn", "f", "(x: &'a r#type)", "(|)", "x", ":", "&", "'", "a", "r#type", "-", ">",
        "\"s\"", "/// d", "/// d", "/// d|/// d", "/// d", "/// d", "/// d", "b'c'", "1.5",
    };
    // The doc comment gives six entries: `#`, the bracket group, its two delimiters as one, `doc`,
    // `=` and the string.
    EXPECT_EQ(covered, expected);
}

TEST(Lexer, WithoutAMapEveryTokenHasTheCallSiteSpan) {
    Result<TokenStream> lexed = lex("a (b) 'c /// d");
    ASSERT_TRUE(lexed.ok());
    // A worklist of streams visits nested groups too; the order doesn't matter, since only the
    // spans and the count are checked. The pointers stay valid because `lexed` isn't changed.
    std::vector<const TokenStream*> pending = {&*lexed};
    size_t seen = 0;
    while (!pending.empty()) {
        const TokenStream* stream = pending.back();
        pending.pop_back();
        for (const TokenTree& tree : *stream) {
            ++seen;
            EXPECT_TRUE(tree.span.is_call_site()) << to_string(tree);
            if (tree.is_group()) {
                EXPECT_TRUE(tree.open.is_call_site() && tree.close.is_call_site());
                pending.push_back(&tree.content());
            }
        }
    }
    // a, the parentheses, b, the quote, c, then `#`, the brackets, `doc`, `=` and the string: ten
    // trees. Fewer would mean a stream the loop did not reach.
    EXPECT_EQ(seen, 10u);
}

TEST(Lexer, ReportsMalformedTextWithTheSpanOfTheFault) {
    struct Case {
        std::string_view text;
        std::string_view message;
        std::string_view covered;
    };
    // `covered` is the text under the error's span, and how much that is depends on the fault. An
    // unclosed literal or comment gives its opening only, as `br##"`; a bad digit or escape gives
    // just that part, as the `2` of `0b102`; a literal wrong as a whole, such as `'ab'`, is
    // covered in full. For unclosed groups the innermost opening is named: `{ (` gives `(`.
    const Case cases[] = {
        {"x \"abc", diag::unterminated_string, "\""},
        {"b\"abc", diag::unterminated_byte_string, "b\""},
        {"c\"abc", diag::unterminated_c_string, "c\""},
        {"r#\"abc\"", diag::unterminated_raw_string, "r#\""},
        {"br##\"x\"#", diag::unterminated_raw_byte_string, "br##\""},
        {"'\\n", diag::unterminated_char, "'"},
        {"b'x", diag::unterminated_byte, "b'"},
        {"''", diag::empty_char_literal, "''"},
        {"'ab'", diag::char_literal_one_codepoint, "'ab'"},
        {"b'ab'", diag::byte_literal_one_byte, "b'ab'"},
        {"'''", "character constant must be escaped: `'`", "'"},
        {"'1", diag::lifetime_starts_with_number, "'1"},
        {"'r#self", "`self` cannot be a raw lifetime", "'r#self"},
        {"/* open /* */", diag::unterminated_block_comment, "/*"},
        {"/** doc", diag::unterminated_block_doc_comment, "/*"},
        {"(a]", diag::unbalanced_delimiter, "]"},
        {"a)", diag::unbalanced_delimiter, ")"},
        {"{ (", diag::unbalanced_delimiter, "("},
        {"a \\ b", diag::unexpected_character, "\\"},
        {"`x`", diag::unexpected_character, "`"},
        {"a → b", diag::unexpected_character, "→"},
        {"😀", diag::unexpected_character, "😀"},
        {"\"\\q\"", "unknown character escape: `q`", "\\q"},
        {"\"\\x8\"", diag::numeric_escape_too_short, "\\x8"},
        {"\"\\xg0\"", diag::invalid_numeric_escape_character, "\\xg0"},
        {"\"\\x80\"", diag::out_of_range_hex_escape, "\\x80"},
        {"\"\\u{110000}\"", diag::invalid_unicode_character_escape, "\\u{110000}"},
        {"\"\\u{D800}\"", diag::invalid_unicode_character_escape, "\\u{D800}"},
        {"\"\\u{}\"", diag::empty_unicode_escape, "\\u{}"},
        {"\"\\u{_1}\"", diag::invalid_unicode_escape_start, "\\u{_"},
        {"\"\\u{1234567}\"", diag::overlong_unicode_escape, "\\u{1234567"},
        {"\"\\u{12\"", diag::unterminated_unicode_escape, "\\u{12"},
        {"\"\\u{1x}\"", "invalid character in unicode escape: `x`", "x"},
        {"\"\\u1234\"", diag::incorrect_unicode_escape, "\\u"},
        {"b\"é\"", diag::non_ascii_in_byte_string, "é"},
        {"br\"é\"", diag::non_ascii_in_raw_byte_string, "é"},
        {"b'é'", diag::non_ascii_in_byte_literal, "é"},
        {"b'\\u{41}'", diag::unicode_escape_in_byte_string, "\\u"},
        {"'\\u{41}\\n'", diag::char_literal_one_codepoint, "'\\u{41}\\n'"},
        {"c\"a\\0\"", diag::nul_in_c_string, "\\0"},
        {"c\"\\u{0}\"", diag::nul_in_c_string, "\\u{0}"},
        {"0x", diag::no_valid_digits, "0x"},
        {"0b_u8", diag::no_valid_digits, "0b_u8"},
        {"0b102", "invalid digit for a base 2 literal", "2"},
        {"0o8", "invalid digit for a base 8 literal", "8"},
        {"1e", diag::expected_exponent_digit, "1e"},
        {"2.5e+f32", diag::expected_exponent_digit, "2.5e+f32"},
        {"0x1.5", "hexadecimal float literal is not supported", "0x1.5"},
        {"r#self", "`self` cannot be a raw identifier", "r#self"},
        {"r#super", "`super` cannot be a raw identifier", "r#super"},
        {"r#_", "`_` cannot be a raw identifier", "r#_"},
        {"r#0", "found invalid character; only `#` is allowed in raw string delimitation: 0", "0"},
        {"r#", diag::unterminated_raw_string, "r#"},
        {"a \xff b", diag::invalid_utf8, "\xff"},
        {"\"\xc3\"", diag::invalid_utf8, "\xc3"},
    };
    for (const Case& c : cases) {
        SourceMap map{Text(c.text)};
        // The map's own text is lexed, so the byte ranges put in the map refer to the text that
        // covered() reads.
        Result<TokenStream> lexed = lex(map.text(), &map);
        ASSERT_FALSE(lexed.ok()) << c.text << " gave " << describe(*lexed);
        EXPECT_EQ(lexed.error().message(), c.message) << c.text;
        const ErrorMessage& m = lexed.error().messages().front();
        EXPECT_EQ(map.covered(m.start, m.end), c.covered) << c.text;
        // Without a map the same error is spanned at the call site.
        Result<TokenStream> unmapped = lex(c.text);
        ASSERT_FALSE(unmapped.ok()) << c.text;
        EXPECT_TRUE(unmapped.error().messages().front().start.is_call_site()) << c.text;
    }
}

TEST(Lexer, NestingIsBoundedButDeepEnoughForAnyRealInput) {
    const auto nested = [](size_t depth) {
        // nested(3) is `[[[]]]`, so the depth equals the number of opening brackets.
        return std::string(depth, '[') + std::string(depth, ']');
    };
    // The limit itself is still allowed and one level more is refused.
    EXPECT_TRUE(lex(nested(kMaxLexDepth)).ok());
    Result<TokenStream> deep = lex(nested(kMaxLexDepth + 1));
    ASSERT_FALSE(deep.ok());
    EXPECT_EQ(deep.error().message(), diag::delimiters_nested_too_deeply);
    // Far deeper text is refused without recursing through it.
    EXPECT_FALSE(lex(std::string(1000000, '(')).ok());
}

// Lexing never fails on any input in any way but an error value; what lexes prints as text that
// lexes back to the same canonical text, with spans inside the source.
TEST(Lexer, ArbitraryBytesLexOrFailCleanly) {
    // Openings, closings and halves of tokens, so that random joins meet the edges of the lexer's
    // rules. `\xc3` and `\x80` are each invalid alone but form one UTF-8 character when adjacent
    // in that order. The NUL piece needs its length given, as a view of a plain literal would stop
    // at it and be empty.
    const std::string_view pieces[] = {
        "'", "\"", "\\", "/", "*", "!", "#", "r", "b", "c", "0", "1", ".", "e", "x", "_",
        "(", ")", "[", "}", " ", "\n", "\r", "u", "{", "'a", "é", "\xff", "\xc3", "\x80",
        std::string_view("\0", 1), "br", "r#", "0x", "1.", "//", "/*", "*/", "///", "-", "=", ">",
    };
    const size_t n = std::size(pieces);
    // A fixed seed makes each run try the same texts, so a failure can be repeated. The value must
    // not be zero: the shifts and XORs in `next` would then yield zero for ever.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    size_t lexed_ok = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // 0 to 11 pieces; a length of 0 tries the empty text.
        const size_t length = next() % 12;
        for (size_t i = 0; i < length; ++i) text += pieces[next() % n];
        SourceMap map{Text(text)};
        Result<TokenStream> lexed = lex(map.text(), &map);
        // An error is a valid outcome here, provided it has a message; the checks after this block
        // are for texts that lexed.
        if (!lexed.ok()) {
            EXPECT_FALSE(lexed.error().message().empty()) << text;
            continue;
        }
        ++lexed_ok;
        // Span numbers are tried from 0 up until the map doesn't know one.
        for (uint32_t i = 0; map.knows(Span{i}); ++i) {
            const ByteRange r = map.range(Span{i});
            EXPECT_TRUE(r.begin <= r.end && r.end <= text.size()) << text;
        }
        const std::string printed(lexed->to_string());
        Result<TokenStream> relexed = lex(printed);
        ASSERT_TRUE(relexed.ok()) << text << " printed as " << printed;
        // The print is compared with its own reprint, not with `text`, because whitespace and
        // comments are lost and doc comments turn into attributes at the first pass.
        EXPECT_EQ(relexed->to_string(), printed) << text;
    }
    EXPECT_GT(lexed_ok, 1000u);  // the sweep reaches the success paths too
}

// What the lexer would make of a text: exactly one identifier token, the text alone.
bool lexes_as_one_ident(std::string_view text) {
    Result<TokenStream> lexed = lex(text);
    return lexed.ok() && lexed->size() == 1 && (*lexed)[0].is_ident() && (*lexed)[0].text == text;
}

TEST(ScanSingleIdent, AcceptsExactlyOneIdentifierTokenAsTheLexerCutsIt) {
    struct Case {
        std::string_view text;
        bool ok;
    };
    // A raw prefix needs a name that may be raw: `r#type` passes and `r#self` doesn't. `br` alone
    // is a name, whereas `r"a"` is a string.
    const Case cases[] = {
        {"a", true},       {"_", true},        {"self", true},    {"type", true},
        {"r#type", true},  {"r#é", true},      {"é", true},       {"x1", true},
        {"r#self", false}, {"r#super", false}, {"r#crate", false}, {"r#Self", false},
        {"r#_", false},    {"r#", false},      {"r#0", false},    {"0", false},
        {"", false},       {"a b", false},     {" a", false},     {"a ", false},
        {"a::b", false},   {"'a", false},      {"\"a\"", false},  {"a/**/", false},
        {"1a", false},     {"-", false},       {"r\"a\"", false}, {"br", true},
        {"r#\"a\"#", false}, {"b'a'", false},  {"\xff", false},   {"a\xc3", false},
    };
    for (const Case& c : cases) {
        const LexResult<Text> ident = scan_single_ident(c.text);
        // Must hold before the result is read below, as the branch taken follows `c.ok`, not the
        // result.
        ASSERT_EQ(ident.ok(), c.ok) << c.text;
        EXPECT_EQ(ident.ok(), lexes_as_one_ident(c.text)) << c.text;
        if (c.ok) {
            EXPECT_EQ(*ident, c.text);
        } else {
            // One message serves for each refusal in the table, even where lex() has its own, as
            // for `r#self`.
            EXPECT_EQ(ident.error().message, diag::expected_identifier) << c.text;
        }
    }
    // Texts made of identifier pieces: the scanner and the lexer agree on every one.
    const std::string_view pieces[] = {"r", "#", "_", "a", "0", "é", "r#", "b", "'", "\"", " "};
    uint64_t state = 0x2545F4914F6CDD1Dull;
    size_t accepted = 0;
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        // The length, 0 to 4, is taken once, before the loop body changes `state`.
        for (size_t i = 0, length = state % 5; i < length; ++i) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            text += pieces[state % std::size(pieces)];
        }
        // Moves `state` on even in a round of length 0. Without this step a state divisible by 5
        // would give the empty text in every later round, since the loop body that changes it
        // would not run.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const bool ok = scan_single_ident(text).ok();
        EXPECT_EQ(ok, lexes_as_one_ident(text)) << text;
        accepted += ok;
    }
    EXPECT_GT(accepted, 100u);  // the sweep reaches identifiers too
}

TEST(SourceMap, CoversFromTheStartOfOneSpanToTheEndOfAnother) {
    const Source source = lex_source("alpha beta gamma");
    const Span alpha = source.tokens[0].span;
    const Span gamma = source.tokens[2].span;
    EXPECT_EQ(source.map.covered(alpha, gamma), "alpha beta gamma");
    EXPECT_EQ(source.map.covered(gamma), "gamma");
    EXPECT_EQ(source.map.covered(gamma, alpha), "gamma");  // an end before the start adds nothing
    // One end without a place in the source is enough to lose the whole range, whichever end it
    // is; a span number the map doesn't know gives the same text.
    EXPECT_EQ(source.map.covered(Span::call_site(), gamma), "<call_site>");
    EXPECT_EQ(source.map.covered(alpha, Span::mixed_site()), "<call_site>");
    EXPECT_EQ(source.map.covered(Span{999}), "<call_site>");
}

}  // namespace
}  // namespace fw
