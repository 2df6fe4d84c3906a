// UTF-8 decoding and identifier/whitespace classes. The identifier classes beyond ASCII are an
// approximation by exclusion: a full XID table would be large, and the derive never needs to
// reject an identifier the compiler accepted; the lexer serves tests and fuzzing.
#include "token/unicode.h"

#include <array>
#include <cstdint>
#include <cstring>  // memcpy, for reading eight bytes at once

#include "token/parse_diagnostics.h"

namespace fw {
namespace unicode_classes {
namespace {

struct CodeRange {
    char32_t first;
    char32_t last;
};

// Blocks (or parts of blocks) of non-letters: controls, spaces, punctuation, symbols, private
// use and specials. Connector punctuation such as U+203F and the middle dot stay identifier
// characters, as in XID_Continue.
constexpr std::array<CodeRange, 31> kNotIdent{{
    {0x0080, 0x00A9}, {0x00AB, 0x00B4}, {0x00B6, 0x00B6}, {0x00B8, 0x00B9},
    {0x00BB, 0x00BF}, {0x00D7, 0x00D7}, {0x00F7, 0x00F7}, {0x2000, 0x203E},
    {0x2041, 0x2053}, {0x2055, 0x206F}, {0x2070, 0x2070}, {0x2074, 0x207E},
    {0x2080, 0x208E}, {0x20A0, 0x20CF}, {0x2190, 0x2BFF}, {0x2E00, 0x2E7F},
    {0x3000, 0x3004}, {0x3008, 0x3020}, {0x3030, 0x3030}, {0x3036, 0x3037},
    {0x303D, 0x303F}, {0xE000, 0xF8FF}, {0xFD3E, 0xFD3F}, {0xFE10, 0xFE1F},
    {0xFE30, 0xFE32}, {0xFE35, 0xFE4C}, {0xFE50, 0xFE6F}, {0xFEFF, 0xFF0F},
    {0xFF1A, 0xFF20}, {0xFF3B, 0xFF3E}, {0xFF40, 0xFF40},
}};

constexpr std::array<CodeRange, 6> kNotIdentHigh{{
    {0xFF5B, 0xFF65}, {0xFFF0, 0xFFFF}, {0x1F000, 0x1FAFF},
    {0xE0000, 0xE00FF}, {0xE01F0, 0xEFFFF}, {0xF0000, 0x10FFFF},
}};

// Combining marks and variation selectors continue an identifier but cannot start one.
constexpr std::array<CodeRange, 7> kContinueOnly{{
    {0x0300, 0x036F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x20D0, 0x20FF},
    {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xE0100, 0xE01EF},
}};

template <size_t N>
bool in_ranges(const std::array<CodeRange, N>& ranges, char32_t c) {
    for (const CodeRange& r : ranges) {
        if (c >= r.first && c <= r.last) return true;
    }
    return false;
}

bool is_ascii_alpha(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_non_ascii_ident(char32_t c) {
    return c >= 0x80 && c <= 0x10FFFF && !is_whitespace(c) && !in_ranges(kNotIdent, c) &&
           !in_ranges(kNotIdentHigh, c);
}

struct Lead {
    size_t length;
    char32_t bits;
    char32_t minimum;
};

Lead lead_of(unsigned char b) {
    if ((b & 0xE0) == 0xC0) return {2, b & 0x1Fu, 0x80};
    if ((b & 0xF0) == 0xE0) return {3, b & 0x0Fu, 0x800};
    if ((b & 0xF8) == 0xF0) return {4, b & 0x07u, 0x10000};
    return {0, 0, 0};
}

}  // namespace
}  // namespace unicode_classes

char32_t decode_utf8(std::string_view text, size_t pos, size_t* len) {
    if (pos >= text.size()) {
        *len = 0;
        return kInvalidCodePoint;
    }
    const auto b0 = static_cast<unsigned char>(text[pos]);
    *len = 1;
    if (b0 < 0x80) return b0;
    const unicode_classes::Lead lead = unicode_classes::lead_of(b0);
    if (lead.length == 0 || lead.length > text.size() - pos) return kInvalidCodePoint;
    char32_t c = lead.bits;
    for (size_t i = 1; i < lead.length; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80) return kInvalidCodePoint;
        c = (c << 6) | (b & 0x3Fu);
    }
    if (c < lead.minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return kInvalidCodePoint;
    }
    *len = lead.length;
    return c;
}

LexResult<Ok> check_utf8(std::string_view text) {
    size_t pos = 0;
    // Eight bytes at a time while they are all ASCII.
    while (text.size() - pos >= 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + pos, 8);
        if ((word & 0x8080808080808080u) != 0) break;
        pos += 8;
    }
    while (pos < text.size()) {
        // Token text is nearly all ASCII, which needs no decoding.
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        size_t len = 0;
        if (decode_utf8(text, pos, &len) == kInvalidCodePoint) {
            return LexFailure{pos, pos + 1, diag::invalid_utf8};
        }
        pos += len;
    }
    return Ok{};
}

bool is_ident_start(char32_t c) {
    if (c < 0x80) return unicode_classes::is_ascii_alpha(c) || c == '_';
    return unicode_classes::is_non_ascii_ident(c) &&
           !unicode_classes::in_ranges(unicode_classes::kContinueOnly, c);
}

bool is_ident_continue(char32_t c) {
    if (c < 0x80) return unicode_classes::is_ascii_alpha(c) || c == '_' || (c >= '0' && c <= '9');
    return unicode_classes::is_non_ascii_ident(c);
}

bool is_whitespace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0x200E || c == 0x200F ||
           c == 0x2028 || c == 0x2029;
}

}  // namespace fw
