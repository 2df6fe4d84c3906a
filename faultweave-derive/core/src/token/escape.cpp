// The escapes of quoted literals: `\n \r \t \\ \0 \' \"`, `\xHH`, `\u{H..}` and, in strings, a
// backslash before a line break that skips the break and the indentation after it.
#include <cstdint>
#include <string_view>

#include "token/parse_diagnostics.h"
#include "token/scan.h"
#include "token/text.h"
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

void append_utf8(Text* out, char32_t c) {
    if (out == nullptr) return;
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
Text shown(std::string_view text, size_t pos, size_t len) {
    switch (text[pos]) {
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\t': return "\\t";
        default: return Text(text.substr(pos, len == 0 ? 1 : len));
    }
}

LexFailure fail(size_t begin, size_t end, Text message) {
    return LexFailure{begin, end, std::move(message)};
}

// One escape sequence read: its value, and where the text goes on.
struct Escape {
    char32_t value = 0;
    size_t next = 0;
    bool counts = true;  // false for a line continuation, which stands for no character
};

// One escape sequence starting at a backslash.
class EscapeReader {
public:
    EscapeReader(std::string_view text, size_t end, QuoteForm form)
        : text_(text), end_(end), form_(form) {}

    // Reads the escape whose backslash is at text[at].
    LexResult<Escape> read(size_t at) const {
        if (at + 1 >= end_) return fail(at, at + 1, diag::unterminated_escape);
        switch (text_[at + 1]) {
            case 'n': return simple(at, '\n');
            case 'r': return simple(at, '\r');
            case 't': return simple(at, '\t');
            case '\\': return simple(at, '\\');
            case '\'': return simple(at, '\'');
            case '"': return simple(at, '"');
            case '0':
                if (form_ == QuoteForm::CStr) return fail(at, at + 2, diag::nul_in_c_string);
                return simple(at, 0);
            case 'x': return hex(at);
            case 'u': return unicode(at);
            case '\n':
            case '\r':
                if (!is_single(form_)) return continuation(at);
                break;
            default: break;
        }
        size_t len = 0;
        decode_utf8(text_, at + 1, &len);
        return fail(at, at + 1 + len,
                    diag::unknown_character_escape + shown(text_, at + 1, len) + "`");
    }

private:
    static Escape simple(size_t at, char32_t value) { return Escape{value, at + 2, true}; }

    LexResult<Escape> hex(size_t at) const {
        if (at + 4 > end_) return fail(at, end_, diag::numeric_escape_too_short);
        const int hi = hex_value(text_[at + 2]);
        const int lo = hex_value(text_[at + 3]);
        if (hi < 0 || lo < 0) {
            return fail(at, at + 4, diag::invalid_numeric_escape_character);
        }
        const auto value = static_cast<char32_t>(hi * 16 + lo);
        if (value > 0x7F && !is_bytes(form_) && form_ != QuoteForm::CStr) {
            return fail(at, at + 4, diag::out_of_range_hex_escape);
        }
        if (value == 0 && form_ == QuoteForm::CStr) {
            return fail(at, at + 4, diag::nul_in_c_string);
        }
        return Escape{value, at + 4, true};
    }

    LexResult<Escape> unicode(size_t at) const {
        if (is_bytes(form_)) return fail(at, at + 2, diag::unicode_escape_in_byte_string);
        size_t q = at + 2;
        if (q >= end_ || text_[q] != '{') return fail(at, q, diag::incorrect_unicode_escape);
        ++q;
        if (q < end_ && text_[q] == '}') return fail(at, q + 1, diag::empty_unicode_escape);
        if (q < end_ && text_[q] == '_') {
            return fail(at, q + 1, diag::invalid_unicode_escape_start);
        }
        uint32_t value = 0;
        int digits = 0;
        for (;;) {
            if (q >= end_) return fail(at, end_, diag::unterminated_unicode_escape);
            const char ch = text_[q];
            if (ch == '}') break;
            ++q;
            if (ch == '_') continue;
            const int digit = hex_value(ch);
            if (digit < 0) {
                size_t len = 0;
                decode_utf8(text_, q - 1, &len);
                return fail(q - 1, q - 1 + (len == 0 ? 1 : len),
                            diag::invalid_unicode_escape_character + shown(text_, q - 1, len) +
                                "`");
            }
            if (++digits > 6) return fail(at, q, diag::overlong_unicode_escape);
            value = value * 16 + static_cast<uint32_t>(digit);
        }
        ++q;
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return fail(at, q, diag::invalid_unicode_character_escape);
        }
        if (value == 0 && form_ == QuoteForm::CStr) return fail(at, q, diag::nul_in_c_string);
        return Escape{value, q, true};
    }

    Escape continuation(size_t at) const {
        size_t q = at + 1;
        while (q < end_ && (text_[q] == ' ' || text_[q] == '\t' || text_[q] == '\n' ||
                            text_[q] == '\r')) {
            ++q;
        }
        return Escape{0, q, false};
    }

    std::string_view text_;
    size_t end_;
    QuoteForm form_;
};

// A character written as itself: allowed unless the form forbids it.
LexResult<Ok> check_plain(std::string_view text, size_t pos, size_t len, char32_t c,
                          QuoteForm form) {
    if (c == kInvalidCodePoint) return fail(pos, pos + 1, diag::invalid_utf8);
    if (is_bytes(form) && c >= 0x80) {
        return fail(pos, pos + len,
                    form == QuoteForm::Byte ? diag::non_ascii_in_byte_literal
                                            : diag::non_ascii_in_byte_string);
    }
    if (is_single(form) && (c == '\'' || c == '\n' || c == '\r' || c == '\t')) {
        return fail(pos, pos + len,
                    diag::char_must_be_escaped + shown(text, pos, len) + "`");
    }
    if (c == 0 && form == QuoteForm::CStr) return fail(pos, pos + 1, diag::nul_in_c_string);
    return Ok{};
}

// A byte that stands for itself and that check_plain accepts in any case: ASCII, not a backslash,
// not NUL, and none of what a character or byte literal must escape. Inline: it is asked once per
// byte, and the derive's optimisation level inlines only what is declared so.
inline bool is_plain_ascii(char byte, QuoteForm form) {
    const auto b = static_cast<unsigned char>(byte);
    if (b >= 0x80 || b == '\\' || b == 0) return false;
    return !is_single(form) || (b != '\'' && b != '\n' && b != '\r' && b != '\t');
}

}  // namespace
}  // namespace escapes

LexResult<size_t> unescape(std::string_view text, size_t begin, size_t end, QuoteForm form,
                           Text* value) {
    const escapes::EscapeReader escape(text, end, form);
    size_t units = 0;
    size_t pos = begin;
    while (pos < end) {
        if (text[pos] == '\\') {
            // `\xHH` is a byte (above 0x7F only in the byte and C string forms), not a code point.
            const bool byte = pos + 1 < end && text[pos + 1] == 'x';
            FW_TRY_ASSIGN(const escapes::Escape read, escape.read(pos));
            pos = read.next;
            if (!read.counts) continue;
            if (byte && value != nullptr) {
                *value += static_cast<char>(read.value);
            } else {
                escapes::append_utf8(value, read.value);
            }
        } else if (escapes::is_plain_ascii(text[pos], form)) {
            // Most of a literal is plain ASCII: copied a run at a time.
            size_t run = pos + 1;
            while (run < end && escapes::is_plain_ascii(text[run], form)) ++run;
            if (value != nullptr) value->append(text.substr(pos, run - pos));
            units += run - pos;
            pos = run;
            continue;
        } else {
            size_t len = 0;
            const char32_t c = decode_utf8(text, pos, &len);
            FW_TRY(escapes::check_plain(text, pos, len, c, form));
            if (value != nullptr) value->append(text.substr(pos, len));
            pos += len;
        }
        ++units;
    }
    return units;
}

LexResult<Ok> check_raw_content(std::string_view text, size_t begin, size_t end, QuoteForm form) {
    size_t pos = begin;
    while (pos < end) {
        size_t len = 0;
        const char32_t c = decode_utf8(text, pos, &len);
        if (c == kInvalidCodePoint) return escapes::fail(pos, pos + 1, diag::invalid_utf8);
        if (form == QuoteForm::ByteStr && c >= 0x80) {
            return escapes::fail(pos, pos + len, diag::non_ascii_in_raw_byte_string);
        }
        if (form == QuoteForm::CStr && c == 0) {
            return escapes::fail(pos, pos + 1, diag::nul_in_c_string);
        }
        pos += len;
    }
    return Ok{};
}

}  // namespace fw
