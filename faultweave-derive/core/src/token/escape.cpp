// The escapes of quoted literals: `\n \r \t \\ \0 \' \"`, `\xHH`, `\u{H..}` and, in strings, a
// backslash before a line break that skips the break and the indentation after it.
#include <cstdint>
#include <string>
#include <string_view>

#include "token/scan.h"
#include "token/unicode.h"

namespace fw {
namespace escapes {
namespace {

bool is_bytes(QuoteForm form) { return form == QuoteForm::ByteStr || form == QuoteForm::Byte; }
bool is_single(QuoteForm form) { return form == QuoteForm::Char || form == QuoteForm::Byte; }

// Returns -1 for anything but a hex digit; callers must test the sign before using the result in
// arithmetic.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void append_utf8(std::string* out, char32_t c) {
    // A null `out` means the text is only being checked, not decoded.
    if (out == nullptr) return;
    // The ranges select one to four bytes. U+00E9 takes the second: 0xC0 | 3 is 0xC3 and 0x80 |
    // 0x29 is 0xA9.
    if (c < 0x80) {
        *out += static_cast<char>(c);
    } else if (c < 0x800) {
        *out += static_cast<char>(0xC0 | (c >> 6));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out += static_cast<char>(0xE0 | (c >> 12));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | (c >> 18));
        *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// How a character is quoted in a message: control characters by their escape.
std::string shown(std::string_view text, size_t pos, size_t len) {
    switch (text[pos]) {
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\t': return "\\t";
        // A zero length, as from a failed decode, still quotes one byte, so the message is never
        // left without a character.
        default: return std::string(text.substr(pos, len == 0 ? 1 : len));
    }
}

// Always returns false, so a caller can record the failure and leave in one statement. `begin` and
// `end` are offsets into the whole text, with `end` exclusive.
bool fail(LexFailure* failure, size_t begin, size_t end, std::string message) {
    *failure = LexFailure{begin, end, std::move(message)};
    return false;
}

constexpr const char* kNul = "null characters in C string literals are not supported";

// One escape sequence starting at the backslash at text[pos]; `*pos` moves past it.
class EscapeReader {
public:
    EscapeReader(std::string_view text, size_t end, QuoteForm form, LexFailure* failure)
        : text_(text), end_(end), form_(form), failure_(failure) {}

    // Reads the escape at `*pos`; `*c` is its value, `*units` 0 for a line continuation.
    bool read(size_t* pos, char32_t* c, size_t* units) {
        const size_t at = *pos;
        // A backslash as the last character has nothing to escape, and this test also keeps the
        // read of `text_[at + 1]` below within bounds.
        if (at + 1 >= end_) return fail(failure_, at, at + 1, "unterminated escape sequence");
        *units = 1;
        switch (text_[at + 1]) {
            case 'n': return simple(pos, '\n', c);
            case 'r': return simple(pos, '\r', c);
            case 't': return simple(pos, '\t', c);
            case '\\': return simple(pos, '\\', c);
            case '\'': return simple(pos, '\'', c);
            case '"': return simple(pos, '"', c);
            case '0':
                if (form_ == QuoteForm::CStr) return fail(failure_, at, at + 2, kNul);
                return simple(pos, 0, c);
            case 'x': return hex(pos, c);
            case 'u': return unicode(pos, c);
            case '\n':
            case '\r':
                // A backslash before a line break is a continuation only in the string forms. In a
                // character or byte literal it falls through to the unknown escape error.
                if (!is_single(form_)) {
                    *units = 0;
                    return continuation(pos);
                }
                break;
            default: break;
        }
        size_t len = 0;
        // Decoding the whole character lets the message and the range cover all of its bytes, not
        // just the first.
        decode_utf8(text_, at + 1, &len);
        return fail(failure_, at, at + 1 + len,
                    "unknown character escape: `" + shown(text_, at + 1, len) + "`");
    }

private:
    bool simple(size_t* pos, char32_t value, char32_t* c) {
        *c = value;
        *pos += 2;
        return true;
    }

    bool hex(size_t* pos, char32_t* c) {
        const size_t at = *pos;
        // `\xHH` spans four bytes, so `at + 4` may equal `end_` but not pass it. This must come
        // before the two digit reads.
        if (at + 4 > end_) return fail(failure_, at, end_, "numeric character escape is too short");
        const int hi = hex_value(text_[at + 2]);
        const int lo = hex_value(text_[at + 3]);
        if (hi < 0 || lo < 0) {
            return fail(failure_, at, at + 4, "invalid character in numeric character escape");
        }
        // For `\x4A`, `hi` is 4 and `lo` is 10, giving 74.
        const auto value = static_cast<char32_t>(hi * 16 + lo);
        // In character and string literals the escape stands for a code point and stops at 0x7F.
        // Byte and C string forms take it as a raw byte up to 0xFF.
        if (value > 0x7F && !is_bytes(form_) && form_ != QuoteForm::CStr) {
            return fail(failure_, at, at + 4, "out of range hex escape");
        }
        if (value == 0 && form_ == QuoteForm::CStr) return fail(failure_, at, at + 4, kNul);
        *c = value;
        *pos = at + 4;
        return true;
    }

    bool unicode(size_t* pos, char32_t* c) {
        const size_t at = *pos;
        if (is_bytes(form_)) return fail(failure_, at, at + 2, "unicode escape in byte string");
        size_t q = at + 2;
        if (q >= end_ || text_[q] != '{') {
            return fail(failure_, at, q, "incorrect unicode escape sequence");
        }
        ++q;
        if (q < end_ && text_[q] == '}') return fail(failure_, at, q + 1, "empty unicode escape");
        if (q < end_ && text_[q] == '_') {
            return fail(failure_, at, q + 1, "invalid start of unicode escape: `_`");
        }
        uint32_t value = 0;
        int digits = 0;
        for (;;) {
            if (q >= end_) return fail(failure_, at, end_, "unterminated unicode escape");
            const char ch = text_[q];
            if (ch == '}') break;
            // `q` moves on before the character is judged, which is why the error below points at
            // `q - 1`.
            ++q;
            if (ch == '_') continue;
            const int digit = hex_value(ch);
            if (digit < 0) {
                size_t len = 0;
                decode_utf8(text_, q - 1, &len);
                return fail(failure_, q - 1, q - 1 + (len == 0 ? 1 : len),
                            "invalid character in unicode escape: `" + shown(text_, q - 1, len) +
                                "`");
            }
            // Underscores are not counted but leading zeros are. Six digits reach at most
            // 0xFFFFFF, so `value` cannot overflow its 32 bits.
            if (++digits > 6) return fail(failure_, at, q, "overlong unicode escape");
            value = value * 16 + static_cast<uint32_t>(digit);
        }
        ++q;
        // Six digits can exceed the last code point, and surrogates are not characters, so both
        // are refused after the closing brace is read.
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return fail(failure_, at, q, "invalid unicode character escape");
        }
        if (value == 0 && form_ == QuoteForm::CStr) return fail(failure_, at, q, kNul);
        *c = value;
        *pos = q;
        return true;
    }

    bool continuation(size_t* pos) {
        // This is the position of the line break itself, which the loop consumes along with any
        // spaces, tabs and further line breaks, stopping at `end_`.
        size_t q = *pos + 1;
        while (q < end_ && (text_[q] == ' ' || text_[q] == '\t' || text_[q] == '\n' ||
                            text_[q] == '\r')) {
            ++q;
        }
        *pos = q;
        return true;
    }

    std::string_view text_;
    size_t end_;
    QuoteForm form_;
    LexFailure* failure_;
};

// A character written as itself: allowed unless the form forbids it.
bool check_plain(std::string_view text, size_t pos, size_t len, char32_t c, QuoteForm form,
                 LexFailure* failure) {
    // Checked first, because the later tests compare `c` as a real character.
    if (c == kInvalidCodePoint) return fail(failure, pos, pos + 1, "invalid UTF-8");
    if (is_bytes(form) && c >= 0x80) {
        return fail(failure, pos, pos + len,
                    form == QuoteForm::Byte ? "non-ASCII character in byte literal"
                                            : "non-ASCII character in byte string literal");
    }
    // A raw quote, line break or tab is refused only in the single forms; strings may contain them
    // as written.
    if (is_single(form) && (c == '\'' || c == '\n' || c == '\r' || c == '\t')) {
        return fail(failure, pos, pos + len,
                    "character constant must be escaped: `" + shown(text, pos, len) + "`");
    }
    if (c == 0 && form == QuoteForm::CStr) return fail(failure, pos, pos + 1, kNul);
    return true;
}

}  // namespace
}  // namespace escapes

// Checks and decodes `text[begin, end)`, the content without its quotes. Decoded bytes are
// appended to `value`, which may be null when only the check is wanted. `units` counts characters
// or byte values, so `ab` under `Char` returns true with 2, and the count is left for the caller
// to judge. On failure, `value` and `units` hold what was read so far.
bool unescape(std::string_view text, size_t begin, size_t end, QuoteForm form, std::string* value,
              size_t* units, LexFailure* failure) {
    escapes::EscapeReader escape(text, end, form, failure);
    *units = 0;
    size_t pos = begin;
    while (pos < end) {
        char32_t c = 0;
        if (text[pos] == '\\') {
            // `\xHH` is a byte (above 0x7F only in the byte and C string forms), not a code point.
            const bool byte = pos + 1 < end && text[pos + 1] == 'x';
            size_t counted = 0;
            if (!escape.read(&pos, &c, &counted)) return false;
            // A line continuation adds neither text nor a unit; `pos` has already moved past it.
            if (counted == 0) continue;
            // `\xFF` must append the single byte 0xFF. Through `append_utf8` it would become the
            // two bytes 0xC3 0xBF.
            if (byte && value != nullptr) {
                *value += static_cast<char>(c);
            } else {
                escapes::append_utf8(value, c);
            }
        } else {
            size_t len = 0;
            c = decode_utf8(text, pos, &len);
            if (!escapes::check_plain(text, pos, len, c, form, failure)) return false;
            // Plain characters are copied as their source bytes, which the decode has just shown
            // to be valid UTF-8.
            if (value != nullptr) value->append(text.substr(pos, len));
            pos += len;
        }
        ++*units;
    }
    return true;
}

// Backslashes have no meaning in raw literals, so nothing is decoded and the content stands as its
// own value. Only the characters are checked: valid UTF-8 in every form, ASCII in byte strings, no
// NUL in C strings.
bool check_raw_content(std::string_view text, size_t begin, size_t end, QuoteForm form,
                       LexFailure* failure) {
    size_t pos = begin;
    while (pos < end) {
        size_t len = 0;
        const char32_t c = decode_utf8(text, pos, &len);
        if (c == kInvalidCodePoint) return escapes::fail(failure, pos, pos + 1, "invalid UTF-8");
        if (form == QuoteForm::ByteStr && c >= 0x80) {
            return escapes::fail(failure, pos, pos + len,
                                 "non-ASCII character in raw byte string literal");
        }
        if (form == QuoteForm::CStr && c == 0) {
            return escapes::fail(failure, pos, pos + 1, escapes::kNul);
        }
        pos += len;
    }
    return true;
}

}  // namespace fw
