// The wire formats: byte layout, lossless round trips, and malformed buffers rejected as internal
// errors; for answers, which trees go as text and that the text lexes back to them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lib.h"
#include "test_support.h"
#include "token/error.h"
#include "token/fragment.h"
#include "token/token.h"
#include "wire.h"

namespace fw {
namespace {

using Bytes = std::vector<uint8_t>;

// The core's buffer as the test's own, for comparing and editing.
Bytes bytes_of(const List<uint8_t>& list) { return Bytes(list.begin(), list.end()); }

// Writes the lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void put_u32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Builders for hand-made buffers, one record each.
Bytes open_group(uint8_t delimiter, uint32_t span = 0) {
    // An input group opens with 14 bytes: the tag 0, the delimiter, and three spans for the group
    // itself and its two delimiters. This helper gives all three the same value, and the delimiter
    // is not checked, so bad ones can be written.
    Bytes out = {0, delimiter};
    put_u32(out, span);
    put_u32(out, span);
    put_u32(out, span);
    return out;
}
// With `len` left at -1 the record states the real size of `text`. Any other value is written as
// it stands, which lets a test claim more bytes than follow. The parameter is 64 bits wide so that
// 0xFFFFFFFF stays distinct from -1.
Bytes text_record(uint8_t tag, std::string_view text, uint32_t span = 0, int64_t len = -1) {
    Bytes out = {tag};
    put_u32(out, span);
    put_u32(out, len < 0 ? static_cast<uint32_t>(text.size()) : static_cast<uint32_t>(len));
    out.insert(out.end(), text.begin(), text.end());
    return out;
}
// Takes raw bytes instead of a `char` and a `Spacing`, so that values no token could hold can be
// written too. Spacing 1 is joint and 0 is alone.
Bytes punct(uint8_t ch, uint8_t spacing, uint32_t span = 0) {
    Bytes out = {3};
    put_u32(out, span);
    out.push_back(ch);
    out.push_back(spacing);
    return out;
}
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// A close is the tag alone: it has no span or delimiter and ends the innermost open group.
const Bytes kClose = {1};

// Every field of every tree, spans included, in one line. An answer does not carry a group's
// delimiter spans (the compiler derives them from the group's span): `delimiter_spans` false
// leaves them out.
std::string dump(const TokenStream& stream, bool delimiter_spans = true) {
    // The tests compare these dumps because canonical text hides spans and spacing; two streams
    // that print alike can still differ here.
    std::string out;
    for (const TokenTree& t : stream) {
        // The kind and span come first for every tree. An identifier `a` with span 7 gives its
        // kind number, then `@7`, then the name in backticks.
        out += std::to_string(static_cast<int>(t.kind)) + "@" + std::to_string(t.span.id);
        switch (t.kind) {
            case TokenTree::Kind::Group:
                out += "/" + std::to_string(static_cast<int>(t.delimiter));
                if (delimiter_spans) {
                    out += "/" + std::to_string(t.open.id) + "/" + std::to_string(t.close.id);
                }
                out += "{" + dump(t.content(), delimiter_spans) + "}";
                break;
            case TokenTree::Kind::Punct:
                out += std::string(1, t.ch) + (t.spacing == Spacing::Joint ? "+" : "");
                break;
            // An unexpanded fragment is marked as such, so it never dumps the same as its bare
            // trees. Callers comparing with decoded output have to expand the fragments first.
            case TokenTree::Kind::Fragment:
                out += "fragment{" + dump(expand_fragment(*t.fragment), delimiter_spans) + "}";
                break;
            default: out += "`" + std::string(t.text) + "`"; break;
        }
        out += ' ';
    }
    return out;
}

TEST(Wire, LayoutMatchesTheBridge) {
    TokenStream ts;
    ts.ident("r#a", Span{1});
    ts.group(Delimiter::Bracket, TokenStream().punct("::", Span{2}), Span{3});
    ts.literal("\"é\"", Span::mixed_site());
    // Lengths count bytes, not characters: the quoted `é` is four bytes, since the letter takes
    // two in UTF-8. The raw identifier keeps its `r#` and so has length 3. The mixed-site span is
    // the reserved id 0xFFFFFFFE, stored lowest byte first like any other.
    const Bytes expected = {
        2, 1, 0, 0, 0, 3, 0, 0, 0, 'r', '#', 'a',                          // ident
        0, 2, 3, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0,                          // group open
        3, 2, 0, 0, 0, ':', 1,                                             // punct, joint
        3, 2, 0, 0, 0, ':', 0,                                             // punct, alone
        1,                                                                 // group close
        4, 0xFE, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0, '"', 0xC3, 0xA9, '"',       // literal
    };
    EXPECT_EQ(bytes_of(encode_tokens(ts)), expected);
    // Decoding the handwritten bytes, not the encoder's output, means an error made the same way
    // in both directions cannot cancel out.
    EXPECT_EQ(dump(decode_tokens(expected.data(), expected.size())), dump(ts));
}

TEST(Wire, RoundTripKeepsEverySpanSpacingDelimiterAndText) {
    const test::Source source = test::lex_source(
        "#[error(\"{0}\" , .0)] pub struct S<'a, T: ?Sized>"
        "(&'a T, r#type, [u8; 0x1F], 'c', b\"\\xff\")"
        " where T: 'static; /// doc\n{ r#\"raw\"# 1.5e3f64 } ");
    TokenStream ts = source.tokens;
    // Shapes the lexer never makes: invisible groups, reserved spans, a negative literal.
    TokenTree invisible = TokenTree::group(Delimiter::None, TokenStream().ident("x").literal("-1"),
                                           Span::mixed_site());
    // The two delimiter spans are set apart from each other and from the group's own, so a codec
    // that mixed up or merged the three would change the dump.
    invisible.open = Span{40};
    invisible.close = Span::call_site();
    ts.push(invisible).group(Delimiter::None, TokenStream());

    const Bytes bytes = bytes_of(encode_tokens(ts));
    const TokenStream decoded = decode_tokens(bytes.data(), bytes.size());
    EXPECT_EQ(dump(decoded), dump(ts));
    // Encoding the decoded stream again must give the same bytes, so nothing is normalised on the
    // way through.
    EXPECT_EQ(bytes_of(encode_tokens(decoded)), bytes);
    // The viewing decoder reads the same trees, their texts left in the buffer.
    const TokenStream viewing = decode_tokens_viewing(bytes.data(), bytes.size());
    EXPECT_EQ(dump(viewing), dump(ts));
    const char* first = reinterpret_cast<const char*>(bytes.data());
    EXPECT_TRUE(viewing[0].is_punct('#'));
    // The trees before the name are `#`, the bracket group, `pub` and `struct`, which puts `S` at
    // index 4.
    const TokenTree& name = viewing[4];
    ASSERT_TRUE(name.is_ident("S"));
    // Equal text would not tell a view from a copy, so the address has to fall inside the buffer.
    EXPECT_GE(name.text.data(), first);
    EXPECT_LT(name.text.data(), first + bytes.size());

    const Bytes empty;
    EXPECT_TRUE(encode_tokens(TokenStream()).empty());
    EXPECT_TRUE(decode_tokens(empty.data(), 0).empty());
    // A null pointer is accepted as long as the length is zero; with a length of 1 it is refused
    // in the next test.
    EXPECT_TRUE(decode_tokens(nullptr, 0).empty());
}

TEST(Wire, MalformedBuffersAreInternalErrors) {
    const Bytes ident = text_record(2, "a");
    // Tag 5 is unknown here because text runs exist only in answers. Delimiters end at 3 and
    // spacings at 1, so 4 and 2 are the first bad values. The two length cases claim one byte too
    // many and the largest 32-bit count, the latter to catch a bounds check whose sum wraps
    // around.
    std::vector<std::pair<std::string_view, Bytes>> cases = {
        {"unknown tag", {5}},
        {"unknown tag after a record", cat({ident, {0xFF}})},
        {"close without open", kClose},
        {"close after the groups are closed", cat({open_group(0), kClose, kClose})},
        {"open never closed", cat({open_group(1), ident})},
        {"bad delimiter", cat({open_group(4), kClose})},
        {"bad spacing", punct('+', 2)},
        {"letter as punct", punct('a', 0)},
        {"delimiter as punct", punct('(', 0)},
        {"non-ASCII punct", punct(0xC3, 0)},
        {"nul punct", punct(0, 0)},
        {"length beyond the buffer", text_record(2, "ab", 0, 3)},
        {"overlong length", text_record(4, "ab", 0, 0xFFFFFFFF)},
        {"empty ident", text_record(2, "")},
        {"empty literal", text_record(4, "")},
        {"ident not UTF-8", text_record(2, "a\xff")},
        {"literal with a truncated sequence", text_record(4, "\"\xe2\x82\"")},
        {"surrogate in text", text_record(2, "\xed\xa0\x80")},
    };
    // Every proper prefix of a buffer that is one group is truncated somewhere.
    const Bytes whole = cat({open_group(2, 7), ident, punct('.', 1), text_record(4, "1"), kClose});
    // The buffer is 42 bytes long. Even a cut between two records fails, as the first 14 bytes are
    // a complete open with no close. The loop starts at 1 because an empty buffer is valid.
    for (size_t n = 1; n < whole.size(); ++n) {
        cases.push_back({"truncated", Bytes(whole.begin(), whole.begin() + n)});
    }
    for (const auto& [what, bytes] : cases) {
        try {
            const TokenStream decoded = decode_tokens(bytes.data(), bytes.size());
            // A non-fatal failure, so the remaining cases still run after one buffer has been
            // wrongly accepted.
            ADD_FAILURE() << what << " decoded as " << decoded.to_string();
        } catch (const InternalError& e) {
            EXPECT_EQ(e.message, "internal error: malformed token buffer") << what;
        }
    }
    // The uncut buffer decodes, which shows that the prefixes above failed for being cut and not
    // for their content.
    EXPECT_NO_THROW(decode_tokens(whole.data(), whole.size()));
    const uint8_t byte = 2;
    EXPECT_THROW(decode_tokens(nullptr, 1), InternalError);
    // A lone identifier tag ends before its span.
    EXPECT_THROW(decode_tokens(&byte, 1), InternalError);
}

TEST(Wire, NestingIsBoundedWithoutRecursion) {
    // Builds `depth` groups, each holding the next: all the opens, then as many closes. The result
    // is well formed, so depth is the one reason to refuse it.
    const auto nested = [](size_t depth) {
        Bytes out;
        for (size_t i = 0; i < depth; ++i) {
            const Bytes open = open_group(0);
            out.insert(out.end(), open.begin(), open.end());
        }
        // This overload inserts `depth` copies of the byte 1, the close tag.
        out.insert(out.end(), depth, 1);
        return out;
    };
    const Bytes deepest = nested(kMaxWireDepth);
    // The limit itself is allowed; one level more, below, is the first depth refused.
    EXPECT_NO_THROW(decode_tokens(deepest.data(), deepest.size()));
    const Bytes deeper = nested(kMaxWireDepth + 1);
    EXPECT_THROW(decode_tokens(deeper.data(), deeper.size()), InternalError);
    // Even a buffer of nothing but opens is refused at the limit, not after reading it all.
    const Bytes opens(14 * 100000, 0);
    // Fourteen zero bytes read as one open record with delimiter 0 and zero spans, so the buffer
    // holds 100000 opens and no close.
    EXPECT_THROW(decode_tokens(opens.data(), opens.size()), InternalError);
}

// An answer's records in one line: `"text"` for a text run, `kind@span` for a record.
std::string records(const Bytes& answer) {
    // This reader is written apart from `decode_answer`, so the tests see which records the
    // encoder chose and not just the trees they decode to. The lambdas share `pos` and move it
    // forward, so they have to be called in the order of the fields.
    std::string out;
    size_t pos = 0;
    const auto u32 = [&] {
        uint32_t v = 0;
        // `at` throws on a record cut short, where plain indexing would read past the end.
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(answer.at(pos++)) << (8 * i);
        return v;
    };
    const auto text = [&] {
        const uint32_t len = u32();
        // The position moves past the text before the string is built, so the range runs from `pos
        // - len` to `pos`.
        pos += len;
        return std::string(answer.begin() + static_cast<long>(pos - len),
                           answer.begin() + static_cast<long>(pos));
    };
    const auto span = [&] {
        const uint32_t id = u32();
        return id == Span::kCallSite ? std::string("@call") : "@" + std::to_string(id);
    };
    // One read per statement: the order of reads inside one expression is unspecified.
    while (pos < answer.size()) {
        if (!out.empty()) out += ' ';
        const uint8_t tag = answer[pos++];
        // A text run has no span field: its length follows the tag directly, as its trees are all
        // at the call site.
        if (tag == 5) {
            out += '"' + text() + '"';
            continue;
        }
        if (tag == 1) {
            out += "close";
            continue;
        }
        // Indexed by tag. The empty name holds the place of the close tag, which has been handled
        // above, so that the later names line up.
        static constexpr std::string_view kNames[] = {"open", "", "ident", "punct", "literal"};
        // The length of an unknown record cannot be known, so reading on would be guesswork.
        if (tag > 4) return out + "bad tag";
        out += kNames[tag];
        if (tag == 0) out += std::to_string(answer.at(pos++));
        // An answer's open carries one span, where an input open carries three, so nothing is left
        // to read for a group after this.
        out += span();
        if (tag == 3) {
            out += static_cast<char>(answer.at(pos++));
            if (answer.at(pos++) == 1) out += '+';
        } else if (tag != 0) {
            out += "`" + text() + "`";
        }
    }
    return out;
}

// `TokenStream::punct` leaves the last character alone-spaced, so a joint punct before some other
// tree has to be made here and pushed.
TokenTree joint(char ch, Span span = Span::call_site()) {
    return TokenTree::punct(ch, Spacing::Joint, span);
}

TEST(Answer, CallSiteTreesGoAsTextTheRestAsRecords) {
    const Span user{7};
    const TokenStream inner = TokenStream().ident("a").punct(",").ident("b", user);
    // A joint punct goes as a record wherever text could not show the spacing: `#[` reads back
    // with `#` alone, so a joint `#` before a group needs its own record. An apostrophe leaves the
    // run when its name does. The literal `-1` is a record because its text would read back as a
    // punct and a literal.
    const struct {
        std::string_view what;
        TokenStream stream;
        std::string_view expected;
    } cases[] = {
        {"generated code is one run, groups included",
         TokenStream().ident("impl").punct("::").ident("x").parens(
             TokenStream().punct("&").lifetime("a")),
         "\"impl::x(& 'a)\""},
        {"a user span splits the run", TokenStream().ident("fn").ident("f", user).parens({}),
         "\"fn\" ident@7`f` \"()\""},
        {"a group holding a user span is a record around its runs",
         TokenStream().braces(inner).punct(";"),
         "open1@call \"a,\" ident@7`b` close \";\""},
        {"a group with a span of its own", TokenStream().brackets(TokenStream().ident("a"), user),
         "open2@7 \"a\" close"},
        {"an invisible group", TokenStream().group(Delimiter::None, TokenStream().ident("T")),
         "open3@call \"T\" close"},
        {"the lifetime of a user-spanned name",
         TokenStream().ident("for").punct("<").push(joint('\'')).ident("a", user).punct(">"),
         "\"for<\" punct@call'+ ident@7`a` \">\""},
        {"a joint punct before a group, an identifier or a literal",
         TokenStream().push(joint('#')).brackets({}).push(joint('-')).ident("x").push(joint('-'))
             .literal("1"),
         "punct@call#+ \"[]\" punct@call-+ \"x\" punct@call-+ \"1\""},
        {"a joint punct at the end of a group's content",
         TokenStream().parens(TokenStream().ident("a").push(joint(':'))),
         "open0@call \"a\" punct@call:+ close"},
        {"joint slashes would open a comment",
         TokenStream().push(joint('/')).push(joint('/')).punct("*").ident("x"),
         "punct@call/+ punct@call/+ \"*x\""},
        {"a joint punct before a lifetime", TokenStream().push(joint('&')).lifetime("a"),
         "punct@call&+ \"'a\""},
        {"a lone apostrophe, a raw lifetime",
         TokenStream().punct("'").push(joint('\'')).ident("r#a"),
         "punct@call' punct@call'+ \"r#a\""},
        {"a negative literal", TokenStream().literal("-1").literal("2"),
         "literal@call`-1` \"2\""},
        {"mixed site", TokenStream().ident("a", Span::mixed_site()).ident("b"),
         "ident@4294967294`a` \"b\""},
        {"nothing", TokenStream(), ""},
    };
    for (const auto& c : cases) {
        // The second argument 0 switches off the rule that turns short runs into records, so
        // whatever can be text is text.
        const Bytes answer = bytes_of(encode_answer(c.stream, 0));
        EXPECT_EQ(records(answer), c.expected) << c.what;
        // An answer drops the delimiter spans, so they are left out on both sides of the
        // comparison.
        EXPECT_EQ(dump(decode_answer(answer.data(), answer.size()), false),
                  dump(c.stream, false))
            << c.what;
    }
}

// A text run is lexed a byte and a token at a time, so it holds a space only where two trees
// would otherwise lex as other tokens; each run must still read back as the trees it prints.
TEST(Answer, TextRunsSpaceOnlyWhereTreesWouldJoin) {
    const struct {
        TokenStream stream;
        std::string_view text;
    } cases[] = {
        {TokenStream().ident("a").ident("b").literal("1").ident("as").literal("\"x\""),
         "a b 1 as \"x\""},
        {TokenStream().punct("=").punct(">").punct("=>").ident("x"), "= > =>x"},
        {TokenStream().ident("x").punct(".").literal("0").punct(".").literal("1"), "x.0 .1"},
        {TokenStream().literal("1").punct("..").literal("2"), "1 ..2"},
        {TokenStream().ident("r").punct("#").ident("x"), "r # x"},
        {TokenStream().punct("#").literal("\"x\"").punct("#").brackets({}), "# \"x\" #[]"},
        {TokenStream().ident("impl").lifetime("a").punct(",").lifetime("b"), "impl 'a, 'b"},
        {TokenStream().parens({}).ident("x").brackets(TokenStream().literal("1")).punct(";"),
         "()x[1];"},
        {TokenStream().ident("f").punct("!").parens(TokenStream().punct("&").ident("self")),
         "f!(&self)"},
        {TokenStream().punct("-").literal("1").punct("/").punct("*"), "-1/ *"},
    };
    for (const auto& c : cases) {
        const Bytes answer = bytes_of(encode_answer(c.stream, 0));
        // The surrounding quotes are how `records` shows a text run, so this also checks that the
        // whole stream went out as a single one.
        EXPECT_EQ(records(answer), "\"" + std::string(c.text) + "\"");
        EXPECT_EQ(dump(decode_answer(answer.data(), answer.size()), false),
                  dump(c.stream, false))
            << c.text;
    }
}

// Between records, a short run of text is cheaper for the bridge as records; a stream that is text
// alone, and a long run, stay text.
TEST(Answer, ShortRunsBetweenRecordsAreRecords) {
    const Span user{7};
    // The weight lies in the trees and not in the printed length: `(a)` and `1 2` are both three
    // characters, yet after a record the first goes as records and the second as text. `.y` goes
    // as records after `x` but as text when it is the whole stream.
    const struct {
        std::string_view what;
        TokenStream stream;
        std::string_view expected;
    } cases[] = {
        {"a short run after a record", TokenStream().ident("x", user).punct(".").ident("y"),
         "ident@7`x` punct@call. ident@call`y`"},
        {"a short stream of text alone", TokenStream().punct(".").ident("y"), "\".y\""},
        {"a group in a short run, its content too",
         TokenStream().ident("f", user).parens(TokenStream().ident("a")),
         "ident@7`f` open0@call ident@call`a` close"},
        {"a literal weighs more",
         TokenStream().ident("f", user).literal("1").literal("2"),
         "ident@7`f` \"1 2\""},
        {"a long run stays text",
         TokenStream().ident("x", user).punct(".").ident("a").punct(".").ident("b").punct(".")
             .ident("c"),
         "ident@7`x` \".a.b.c\""},
        {"a group's short content between records",
         TokenStream().braces(TokenStream().ident("a", user).punct(";")),
         "open1@call ident@7`a` punct@call; close"},
    };
    for (const auto& c : cases) {
        // Called without the second argument, so the default threshold for short runs applies,
        // unlike in the two tests above.
        const Bytes answer = bytes_of(encode_answer(c.stream));
        EXPECT_EQ(records(answer), c.expected) << c.what;
        EXPECT_EQ(dump(decode_answer(answer.data(), answer.size()), false),
                  dump(c.stream, false))
            << c.what;
    }
}

// What the derive makes of real inputs, spans from the source, comes back tree for tree.
TEST(Answer, DeriveOutputRoundTrips) {
    // The last two inputs are not valid for the derive, so its error output makes the round trip
    // as well.
    const std::string_view inputs[] = {
        "#[error(\"{0} at {at:?}\")] pub struct E<'a, T: Copy>(&'a T, #[source] std::io::Error, "
        "u8) where T: 'static;",
        "pub enum E<T> { #[error(\"x {}\", .0)] A(T), #[error(transparent)] B(#[from] Box<dyn "
        "std::error::Error>), #[error(\"{f:>4}\")] C { f: i32, #[backtrace] b: Backtrace } }",
        "#[error(\"bad\")] union U { a: u8 }",
        "struct",
    };
    for (std::string_view input : inputs) {
        const test::Source source = test::lex_source(input);
        const TokenStream output = derive_error(source.tokens);
        const Bytes answer = bytes_of(encode_answer(output));
        // Decoding yields plain trees, while the derive's output may still hold fragments, so
        // these are expanded before the comparison.
        EXPECT_EQ(dump(decode_answer(answer.data(), answer.size()), false),
                  dump(expand_fragments(output), false))
            << input;
        EXPECT_NE(records(answer).find('"'), std::string::npos) << input;
    }
}

// A fragment is written exactly as the trees it stands for: in a run, at its edges (spaces, joint
// puncts before it), in a short run that goes as records, inside a record group, and on the input
// side of the wire.
TEST(Answer, FragmentsAreWrittenAsTheTreesTheyStandFor) {
    const Span user{7};
    const struct {
        std::string_view what;
        TokenStream stream;
    } cases[] = {
        {"alone", TokenStream().fragment(fixed<"#[allow(x)] impl">)},
        {"between user spans",
         TokenStream().ident("E", user).fragment(fixed<"::">).ident("V", user).fragment(fixed<
             "{..} => ::core::option::Option::None,">)},
        {"after trees of its run",
         TokenStream().ident("impl").fragment(fixed<"std::error::Error">).ident("for")},
        {"a joint punct before it", TokenStream().push(TokenTree::punct('-', Spacing::Joint))
                                        .fragment(fixed<"> x">)},
        {"joint slashes before it", TokenStream().push(TokenTree::punct('/', Spacing::Joint))
                                        .fragment(fixed<"/ x">)},
        {"a lifetime's apostrophe before it",
         TokenStream().push(TokenTree::punct('\'', Spacing::Joint)).fragment(fixed<"a b">)},
        {"a literal before a dot", TokenStream().literal("1").fragment(fixed<".x">)},
        {"an identifier after it", TokenStream().fragment(fixed<"a::b">).ident("c")},
        {"a short run between records",
         TokenStream().ident("a", user).fragment(fixed<"b">).ident("c", user)},
        {"inside a user-spanned group",
         TokenStream().brackets(TokenStream().fragment(fixed<"x(y)">).ident("z", user), user)},
    };
    for (const auto& c : cases) {
        // The same stream with its fragments replaced by trees serves as the reference for all
        // three comparisons below.
        const TokenStream trees = expand_fragments(c.stream);
        // Zero keeps every possible run as text, while `kShortTextRun` turns the light ones into
        // records, so both ways of writing a fragment are covered.
        for (size_t short_run : {size_t{0}, kShortTextRun}) {
            // The bytes are compared, not the decoded trees, so the runs also have to be split at
            // the same places.
            EXPECT_EQ(bytes_of(encode_answer(c.stream, short_run)),
                      bytes_of(encode_answer(trees, short_run)))
                << c.what << ", short run " << short_run;
        }
        EXPECT_EQ(bytes_of(encode_tokens(c.stream)), bytes_of(encode_tokens(trees))) << c.what;
        EXPECT_EQ(c.stream.to_string(), trees.to_string()) << c.what;
    }
}

TEST(Answer, TextNestsNoDeeperThanTheLexerTakes) {
    TokenStream ts = TokenStream().ident("x");
    // Each turn wraps everything so far in one more pair of parentheses, ending eight levels past
    // the lexer's limit. All spans are at the call site, so depth alone keeps the answer from
    // being one text run.
    for (size_t i = 0; i < kMaxLexDepth + 8; ++i) ts = TokenStream().parens(ts);
    const Bytes answer = bytes_of(encode_answer(ts));
    // Decoding lexes the text runs again, so a run nested too deeply would throw here instead of
    // matching.
    EXPECT_EQ(dump(decode_answer(answer.data(), answer.size()), false), dump(ts, false));

    // A fragment whose groups would nest too deep goes as records.
    TokenStream deep = TokenStream().fragment(fixed<"a(b[c])">);
    // The fragment brings two nested groups of its own, so the wrapping makes `kMaxLexDepth`
    // levels in total. An encoder that counted a fragment as flat would get the depth wrong by
    // two.
    for (size_t i = 0; i < kMaxLexDepth - 2; ++i) deep = TokenStream().parens(deep);
    const Bytes records = bytes_of(encode_answer(deep));
    EXPECT_EQ(dump(decode_answer(records.data(), records.size()), false),
              dump(expand_fragments(deep), false));
}

TEST(Answer, MalformedAnswersAreInternalErrors) {
    // As in `text_record`, a given `len` replaces the real size, but a text run has no span
    // between its tag and its length.
    const auto text = [](std::string_view t, int64_t len = -1) {
        Bytes out = {5};
        put_u32(out, len < 0 ? static_cast<uint32_t>(t.size()) : static_cast<uint32_t>(len));
        out.insert(out.end(), t.begin(), t.end());
        return out;
    };
    // An answer's open is six bytes: the tag, the delimiter and a single span.
    const Bytes open = {0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    // A run has to yield at least one tree, so empty text and a lone comment are refused. Its
    // delimiters have to balance within the run: `( a` cannot be closed by a later record.
    const std::pair<std::string_view, Bytes> cases[] = {
        {"empty text", text("")},
        {"text that does not lex", text("\"open")},
        {"text of a comment only", text("// x")},
        {"text not UTF-8", text("a\xff")},
        {"text beyond the buffer", text("ab", 3)},
        {"unbalanced delimiter in text", text("( a")},
        {"group open truncated", Bytes(open.begin(), open.end() - 1)},
        {"group never closed", cat({open, text("a")})},
    };
    for (const auto& [what, bytes] : cases) {
        EXPECT_THROW(decode_answer(bytes.data(), bytes.size()), InternalError) << what;
    }
    // The same open and text decode once the close is there, so the unclosed case above failed for
    // that reason alone.
    const Bytes ok = cat({open, text("a"), kClose});
    EXPECT_EQ(decode_answer(ok.data(), ok.size()).to_string(), "( a )");
    // Input buffers have no text records.
    const Bytes a = text("a");
    // The record is valid in an answer, so its tag is what the input decoder refuses.
    EXPECT_THROW(decode_tokens(a.data(), a.size()), InternalError);
}

// The C entry answers what the core makes of the input, for a derive small enough for the arena's
// own block and for one whose trees take many heap blocks, and reports an internal error with its
// message intact (the message lives in the arena the handler reads it from).
TEST(Entry, AnswersWhatTheCoreMakesAndReportsInternalErrors) {
    // Three thousand variants, each with a display string and a source field, supply the large
    // case.
    std::string big = "pub enum Big {";
    for (int i = 0; i < 3000; ++i) {
        big += " #[error(\"variant " + std::to_string(i) + " of {0}\")] V" + std::to_string(i) +
               "(#[source] std::io::Error),";
    }
    big += " }";
    // Stands in for the caller on the other side of the C interface: it passes a pointer and a
    // length, and gets back a status and a buffer it has to release.
    const auto call = [](const Bytes& input, Bytes* output) {
        uint8_t* out = nullptr;
        size_t len = 0;
        const int32_t status = faultweave_derive_error(input.data(), input.size(), 0, &out, &len);
        EXPECT_NE(out, nullptr);
        // The bytes are copied out first, because the buffer is gone after `faultweave_free`,
        // which needs the length as well as the pointer.
        output->assign(out, out + len);
        faultweave_free(out, len);
        return status;
    };
    // The second view points into `big`, which therefore has to stay unchanged until the loop is
    // done.
    for (std::string_view input : {std::string_view("#[error(\"x\")] struct E;"),
                                   std::string_view(big)}) {
        const test::Source source = test::lex_source(input);
        Bytes answer;
        EXPECT_EQ(call(bytes_of(encode_tokens(source.tokens)), &answer), 0);
        // The expected bytes come from calling the core directly on the same tokens, so the entry
        // may add or change nothing, spans included.
        EXPECT_EQ(answer, bytes_of(encode_answer(derive_error(source.tokens))))
            << input.substr(0, 40);
    }
    Bytes message;
    // One byte with a tag that input does not allow makes decoding fail. The status is then 1, and
    // the output buffer holds the message in place of an answer, released in the same way.
    EXPECT_EQ(call(Bytes{5}, &message), 1);
    EXPECT_EQ(std::string(message.begin(), message.end()),
              "internal error: malformed token buffer");
}

}  // namespace
}  // namespace fw
