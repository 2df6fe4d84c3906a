// The wire format: byte layout, lossless round trips, and malformed buffers rejected as internal
// errors.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"
#include "token/error.h"
#include "token/token.h"
#include "wire.h"

namespace fw {
namespace {

using Bytes = std::vector<uint8_t>;

void put_u32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Builders for hand-made buffers, one record each.
Bytes open_group(uint8_t delimiter, uint32_t span = 0) {
    Bytes out = {0, delimiter};
    put_u32(out, span);
    put_u32(out, span);
    put_u32(out, span);
    return out;
}
Bytes text_record(uint8_t tag, std::string_view text, uint32_t span = 0, int64_t len = -1) {
    Bytes out = {tag};
    put_u32(out, span);
    put_u32(out, len < 0 ? static_cast<uint32_t>(text.size()) : static_cast<uint32_t>(len));
    out.insert(out.end(), text.begin(), text.end());
    return out;
}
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
const Bytes kClose = {1};

// Every field of every tree, spans included, in one line.
std::string dump(const TokenStream& stream) {
    std::string out;
    for (const TokenTree& t : stream) {
        out += std::to_string(static_cast<int>(t.kind)) + "@" + std::to_string(t.span.id);
        switch (t.kind) {
            case TokenTree::Kind::Group:
                out += "/" + std::to_string(static_cast<int>(t.delimiter)) + "/" +
                       std::to_string(t.open.id) + "/" + std::to_string(t.close.id) + "{" +
                       dump(t.content()) + "}";
                break;
            case TokenTree::Kind::Punct:
                out += std::string(1, t.ch) + (t.spacing == Spacing::Joint ? "+" : "");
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
    const Bytes expected = {
        2, 1, 0, 0, 0, 3, 0, 0, 0, 'r', '#', 'a',                          // ident
        0, 2, 3, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0,                          // group open
        3, 2, 0, 0, 0, ':', 1,                                             // punct, joint
        3, 2, 0, 0, 0, ':', 0,                                             // punct, alone
        1,                                                                 // group close
        4, 0xFE, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0, '"', 0xC3, 0xA9, '"',       // literal
    };
    EXPECT_EQ(encode_tokens(ts), expected);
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
    invisible.open = Span{40};
    invisible.close = Span::call_site();
    ts.push(invisible).group(Delimiter::None, TokenStream());

    const Bytes bytes = encode_tokens(ts);
    const TokenStream decoded = decode_tokens(bytes.data(), bytes.size());
    EXPECT_EQ(dump(decoded), dump(ts));
    EXPECT_EQ(encode_tokens(decoded), bytes);

    const Bytes empty;
    EXPECT_TRUE(encode_tokens(TokenStream()).empty());
    EXPECT_TRUE(decode_tokens(empty.data(), 0).empty());
    EXPECT_TRUE(decode_tokens(nullptr, 0).empty());
}

TEST(Wire, MalformedBuffersAreInternalErrors) {
    const Bytes ident = text_record(2, "a");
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
    for (size_t n = 1; n < whole.size(); ++n) {
        cases.push_back({"truncated", Bytes(whole.begin(), whole.begin() + n)});
    }
    for (const auto& [what, bytes] : cases) {
        try {
            const TokenStream decoded = decode_tokens(bytes.data(), bytes.size());
            ADD_FAILURE() << what << " decoded as " << decoded.to_string();
        } catch (const InternalError& e) {
            EXPECT_EQ(e.message, "internal error: malformed token buffer") << what;
        }
    }
    EXPECT_NO_THROW(decode_tokens(whole.data(), whole.size()));
    const uint8_t byte = 2;
    EXPECT_THROW(decode_tokens(nullptr, 1), InternalError);
    EXPECT_THROW(decode_tokens(&byte, 1), InternalError);
}

TEST(Wire, NestingIsBoundedWithoutRecursion) {
    const auto nested = [](size_t depth) {
        Bytes out;
        for (size_t i = 0; i < depth; ++i) {
            const Bytes open = open_group(0);
            out.insert(out.end(), open.begin(), open.end());
        }
        out.insert(out.end(), depth, 1);
        return out;
    };
    const Bytes deepest = nested(kMaxWireDepth);
    EXPECT_NO_THROW(decode_tokens(deepest.data(), deepest.size()));
    const Bytes deeper = nested(kMaxWireDepth + 1);
    EXPECT_THROW(decode_tokens(deeper.data(), deeper.size()), InternalError);
    // Even a buffer of nothing but opens is refused at the limit, not after reading it all.
    const Bytes opens(14 * 100000, 0);
    EXPECT_THROW(decode_tokens(opens.data(), opens.size()), InternalError);
}

}  // namespace
}  // namespace fw
