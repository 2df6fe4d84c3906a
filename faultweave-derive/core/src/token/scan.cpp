// The shapes of literal tokens: numbers (with bases, fractions, exponents), quoted and raw
// string forms, character and byte literals, each with an optional suffix. The boundaries follow
// the compiler's lexer, so `1..2` is `1`, `..`, `2` and `1.foo` is `1`, `.`, `foo`.
#include "token/scan.h"

#include <string_view>  // the scanned text
#include <utility>      // std::move

#include "token/keywords.h"
#include "token/parse_diagnostics.h"
#include "token/text.h"  // the messages
#include "token/unicode.h"

namespace fw {
namespace literal_scan {
namespace {

// Reading past the end gives NUL, so lookahead needs no bounds check. A real NUL in the text looks
// the same, so code that must tell the end apart compares the offset with text.size().
char at(std::string_view text, size_t pos) { return pos < text.size() ? text[pos] : '\0'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Decodes a whole UTF-8 character instead of testing one byte, so that is_ident_start can judge
// non-ASCII letters too.
bool starts_ident(std::string_view text, size_t pos) {
    size_t len = 0;
    return is_ident_start(decode_utf8(text, pos, &len));
}

LexFailure failed(size_t begin, size_t end, Text message) {
    return LexFailure{begin, end, std::move(message)};
}

// Closes a scan whose body ends at `after`. For `0u8` the suffix begins at 1 and the end is 3;
// with no identifier there, both equal `after`. The suffix is not judged, so `1foo` is an Int with
// suffix `foo`.
LiteralScan finish(LiteralScan scan, std::string_view text, size_t after) {
    scan.suffix = after;
    scan.end = scan_ident_chars(text, after);
    return scan;
}

LiteralKind kind_of(QuoteForm form) {
    switch (form) {
        case QuoteForm::Str: return LiteralKind::Str;
        case QuoteForm::ByteStr: return LiteralKind::ByteStr;
        case QuoteForm::CStr: return LiteralKind::CStr;
        case QuoteForm::Char: return LiteralKind::Char;
        case QuoteForm::Byte: return LiteralKind::Byte;
    }
    return LiteralKind::Invalid;
}

// `raw` makes no difference for Char and Byte, which have no raw form.
const char* unterminated(QuoteForm form, bool raw) {
    switch (form) {
        case QuoteForm::Str:
            return raw ? diag::unterminated_raw_string : diag::unterminated_string;
        case QuoteForm::ByteStr:
            return raw ? diag::unterminated_raw_byte_string : diag::unterminated_byte_string;
        case QuoteForm::CStr:
            return raw ? diag::unterminated_raw_c_string : diag::unterminated_c_string;
        case QuoteForm::Char: return diag::unterminated_char;
        case QuoteForm::Byte: return diag::unterminated_byte;
    }
    return diag::unterminated_literal;
}

// The digits of a number, as the compiler's lexer groups them.
class NumberScanner {
public:
    NumberScanner(std::string_view text, size_t start) : text_(text), start_(start), p_(start) {}

    // `start` must be at a digit, since integer_part() consumes that character unchecked. The
    // suffix is scanned before errors are reported, so the errors about the whole number cover the
    // suffix too.
    LexResult<LiteralScan> run() {
        LiteralScan scan;
        scan.kind = LiteralKind::Int;
        const bool empty_int = !integer_part();
        bool empty_exponent = false;
        if (!empty_int) fraction_and_exponent(&scan, &empty_exponent);
        scan.base = base_;
        scan = finish(scan, text_, p_);
        if (empty_int) return failed(start_, scan.end, diag::no_valid_digits);
        // This comes before the exponent check, so `0b1e` is reported as a binary float and not as
        // a missing exponent digit. Hex never gets here through an `e`, which eat_hex() takes as a
        // digit: `0x1e5` is an integer.
        if (scan.kind == LiteralKind::Float && base_ != 10) {
            return failed(start_, scan.end,
                          Text(base_name()) + diag::float_literal_not_supported);
        }
        if (empty_exponent) {
            return failed(start_, scan.end, diag::expected_exponent_digit);
        }
        // eat_decimal() lets 8 and 9 through in these bases so that the error can point at the one
        // wrong digit: `0o18` fails at offset 3. The loop skips the two-character prefix and stops
        // at the suffix, so the 8 in `0b1u8` is not checked.
        if (base_ == 2 || base_ == 8) {
            for (size_t i = start_ + 2; i < scan.suffix; ++i) {
                if (text_[i] != '_' && text_[i] - '0' >= base_) {
                    return failed(i, i + 1, diag::invalid_digit_for_base +
                                                decimal_text(base_) + " literal");
                }
            }
        }
        return scan;
    }

private:
    // False when a base prefix has no digit after it.
    bool integer_part() {
        // The first digit already makes the number non-empty, so the results of the plain
        // eat_decimal() calls below can be ignored.
        const char first = text_[p_++];
        if (first != '0') {
            eat_decimal();
            return true;
        }
        // Only lowercase letters are base prefixes. `0X1` falls to the default and scans as `0`
        // with the suffix `X1`.
        switch (at(text_, p_)) {
            case 'b': return prefixed(2);
            case 'o': return prefixed(8);
            case 'x': return prefixed(16);
            default: eat_decimal(); return true;
        }
    }

    bool prefixed(uint8_t base) {
        base_ = base;
        ++p_;
        return base == 16 ? eat_hex() : eat_decimal();
    }

    // A `.` makes a float only when no second `.` or identifier follows it: `1..2`, `1.foo`.
    void fraction_and_exponent(LiteralScan* scan, bool* empty_exponent) {
        // `1.` and `1.5` become floats, while `1.e5` stays the integer `1`, because `e5` after the
        // dot starts an identifier. That is why the exponent after a dot is looked for only once
        // fraction digits were read.
        const char c = at(text_, p_);
        if (c == '.' && at(text_, p_ + 1) != '.' && !starts_ident(text_, p_ + 1)) {
            ++p_;
            scan->kind = LiteralKind::Float;
            if (is_digit(at(text_, p_))) {
                eat_decimal();
                if (at(text_, p_) == 'e' || at(text_, p_) == 'E') {
                    ++p_;
                    *empty_exponent = !eat_exponent();
                }
            }
        } else if (c == 'e' || c == 'E') {
            // An `e` right after the digits is committed to as an exponent, never given back as a
            // suffix: `1em` fails for want of an exponent digit.
            ++p_;
            scan->kind = LiteralKind::Float;
            *empty_exponent = !eat_exponent();
        }
    }

    // Separators are consumed but do not count, so `_` alone returns false. This is how `0b_` and
    // `1e_` are found to be empty.
    bool eat_decimal() {
        bool digits = false;
        for (; is_digit(at(text_, p_)) || at(text_, p_) == '_'; ++p_) {
            digits |= at(text_, p_) != '_';
        }
        return digits;
    }

    bool eat_hex() {
        bool digits = false;
        for (; is_hex_digit(at(text_, p_)) || at(text_, p_) == '_'; ++p_) {
            digits |= at(text_, p_) != '_';
        }
        return digits;
    }

    bool eat_exponent() {
        // The sign is consumed even when no digit follows, so the error for `1e+` covers the sign
        // as well.
        if (at(text_, p_) == '+' || at(text_, p_) == '-') ++p_;
        return eat_decimal();
    }

    // Base 10 has no name here and would come out as "binary"; run() calls this only after ruling
    // it out.
    const char* base_name() const {
        return base_ == 16 ? "hexadecimal" : base_ == 8 ? "octal" : "binary";
    }

    std::string_view text_;
    size_t start_;
    size_t p_;
    // Stays 10 unless prefixed() changes it; run() copies it into the scan.
    uint8_t base_ = 10;
};

// Checks the escapes and, for a character or byte literal, that it holds exactly one unit; such
// an error covers the literal [whole_begin, whole_end).
LexResult<Ok> check_content(const LiteralScan& scan, std::string_view text, QuoteForm form,
                            size_t whole_begin, size_t whole_end) {
    // With no output text, unescape() only validates and counts; the value is resolved in a
    // separate call when someone needs it.
    FW_TRY_ASSIGN(const size_t units,
                  unescape(text, scan.content_begin, scan.content_end, form, nullptr));
    // Strings may hold any number of units, including none, so the count matters only for the two
    // single-unit forms.
    if (form != QuoteForm::Char && form != QuoteForm::Byte) return Ok{};
    const bool byte = form == QuoteForm::Byte;
    if (units == 0) {
        return failed(whole_begin, whole_end,
                      byte ? diag::empty_byte_literal : diag::empty_char_literal);
    }
    if (units > 1) {
        return failed(whole_begin, whole_end,
                      byte ? diag::byte_literal_one_byte : diag::char_literal_one_codepoint);
    }
    return Ok{};
}

// `"..."`, `b"..."`, `c"..."`; `quote` is the offset of the opening quote.
LexResult<LiteralScan> quoted(std::string_view text, size_t start, size_t quote, QuoteForm form) {
    LiteralScan scan;
    scan.kind = kind_of(form);
    // A backslash skips the next byte as well, so `\"` does not close the string. A backslash at
    // the very end moves `p` one past the size, hence the `>=` below.
    size_t p = quote + 1;
    while (p < text.size() && text[p] != '"') p += text[p] == '\\' ? 2 : 1;
    // The error covers the prefix and the opening quote, not the rest of the text: for `b"ab` it
    // is [0, 2).
    if (p >= text.size()) return failed(start, quote + 1, unterminated(form, false));
    scan.content_begin = quote + 1;
    scan.content_end = p;
    FW_TRY(check_content(scan, text, form, start, p + 1));
    return finish(scan, text, p + 1);
}

// Where the closing quote of a character or byte literal is, or npos. A one-character literal
// is taken whole (so `'''` is one, malformed, literal); otherwise the scan stops at a line end or
// a `/` that may begin a comment.
size_t closing_single_quote(std::string_view text, size_t quote) {
    size_t len = 0;
    decode_utf8(text, quote + 1, &len);
    if (len == 0) return std::string_view::npos;
    // This comes before the loop so that `'/'` is accepted although the loop stops at a slash. A
    // backslash is left to the loop, since the quote after it may be escaped, as in `'\''`.
    if (text[quote + 1] != '\\' && at(text, quote + 1 + len) == '\'') return quote + 1 + len;
    // Handles escapes and content that is too long: in `'ab'` it finds the quote at offset 3, and
    // check_content() then reports two units.
    for (size_t p = quote + 1; p < text.size();) {
        const char c = text[p];
        if (c == '\'') return p;
        if (c == '/' || (c == '\n' && at(text, p + 1) != '\'')) break;
        p += c == '\\' ? 2 : 1;
    }
    return std::string_view::npos;
}

// `'c'` and `b'c'`.
LexResult<LiteralScan> single(std::string_view text, size_t start, size_t quote, QuoteForm form) {
    LiteralScan scan;
    scan.kind = kind_of(form);
    const size_t close = closing_single_quote(text, quote);
    if (close == std::string_view::npos) return failed(start, quote + 1, unterminated(form, false));
    scan.content_begin = quote + 1;
    scan.content_end = close;
    FW_TRY(check_content(scan, text, form, start, close + 1));
    return finish(scan, text, close + 1);
}

// `r#"..."#` and its byte and C forms; `hashes` is the offset just after the `r`.
LexResult<LiteralScan> raw(std::string_view text, size_t start, size_t hashes, QuoteForm form) {
    LiteralScan scan;
    scan.kind = kind_of(form);
    scan.raw = true;
    size_t p = hashes;
    while (at(text, p) == '#') ++p;
    const size_t count = p - hashes;
    // Checked before the delimiter is looked at, so too many hashes are reported even when no
    // quote follows them.
    if (count > 255) {
        return failed(start, p,
                      diag::too_many_raw_hashes);
    }
    // Must come before text[p] is read below, as the text may end right after the hashes.
    if (p >= text.size()) return failed(start, p, unterminated(form, true));
    // The error covers just the offending character, decoded whole so that the message does not
    // cut a UTF-8 sequence.
    if (text[p] != '"') {
        size_t len = 0;
        decode_utf8(text, p, &len);
        return failed(p, p + len,
                      diag::invalid_raw_delimiter +
                          Text(text.substr(p, len)));
    }
    // The content ends at the first quote followed by `count` hashes. In `r##"a"#b"##` the quote
    // before `#b` has one hash too few and stays content; in `r#"a"##` the last `#` is left for
    // the next token.
    Text closing = "\"";
    closing.append(count, '#');
    const size_t close = text.find(closing, p + 1);
    if (close == std::string_view::npos) return failed(start, p + 1, unterminated(form, true));
    scan.content_begin = p + 1;
    scan.content_end = close;
    // Raw content has no escapes, so it must not go through check_content(), which would read a
    // backslash as one.
    FW_TRY(check_raw_content(text, scan.content_begin, close, form));
    return finish(scan, text, close + closing.size());
}

}  // namespace
}  // namespace literal_scan

// Callers rely on getting `pos` back when no identifier begins there: finish() then records an
// empty suffix.
size_t scan_ident_chars(std::string_view text, size_t pos) {
    size_t len = 0;
    if (!is_ident_start(decode_utf8(text, pos, &len))) return pos;
    pos += len;
    while (is_ident_continue(decode_utf8(text, pos, &len))) pos += len;
    return pos;
}

// The checks and their order are the lexer's for the first token of a text, so that the two
// always agree; what the derive reads from format strings needs no lexer of its own.
LexResult<Text> scan_single_ident(std::string_view text) {
    const LexFailure not_ident{0, text.size(), diag::expected_identifier};
    // UTF-8 is checked before anything below decodes the text. Texts such as `b"x"` begin with a
    // letter, so literals are ruled out before the identifier scan.
    if (text.empty() || !check_utf8(text).ok() || starts_literal(text, 0)) return not_ident;
    size_t end = 0;
    // A bare `r#` was already turned down by starts_literal(), so an identifier does begin at
    // offset 2 and `end - 2` cannot wrap.
    if (text.starts_with("r#")) {
        end = scan_ident_chars(text, 2);
        if (cannot_be_raw(text.substr(2, end - 2))) return not_ident;
    } else {
        end = scan_ident_chars(text, 0);
    }
    // The identifier must fill the text: `a b` ends at 1 of 3 and fails. An `end` of 0 means that
    // none began.
    if (end == 0 || end != text.size()) return not_ident;
    return Text(text);
}

// Looks at most three bytes ahead, plus one decoded character after `r#`. Requiring a quote or `#`
// after `br` and `cr` keeps words such as `break` and `crate` identifiers.
bool starts_literal(std::string_view text, size_t pos) {
    using literal_scan::at;
    const char c = at(text, pos);
    const char next = at(text, pos + 1);
    const bool raw_next = next == 'r' && (at(text, pos + 2) == '"' || at(text, pos + 2) == '#');
    switch (c) {
        case '"':
        case '\'': return true;
        case 'b': return next == '\'' || next == '"' || raw_next;
        case 'c': return next == '"' || raw_next;
        // `r#name` is a raw identifier, `r#` before anything else a (malformed) raw string.
        case 'r': return next == '"' || (next == '#' && !literal_scan::starts_ident(text, pos + 2));
        default: return literal_scan::is_digit(c);
    }
}

// Looks at less than starts_literal() does, so call it only where that holds: on `break` it would
// take `br` for a raw string and fail on the `e`.
LexResult<LiteralScan> scan_literal(std::string_view text, size_t pos) {
    using literal_scan::at;
    const char next = at(text, pos + 1);
    switch (at(text, pos)) {
        case '"': return literal_scan::quoted(text, pos, pos, QuoteForm::Str);
        case '\'': return literal_scan::single(text, pos, pos, QuoteForm::Char);
        case 'b':
            if (next == '\'') return literal_scan::single(text, pos, pos + 1, QuoteForm::Byte);
            if (next == '"') return literal_scan::quoted(text, pos, pos + 1, QuoteForm::ByteStr);
            if (next == 'r') return literal_scan::raw(text, pos, pos + 2, QuoteForm::ByteStr);
            break;
        case 'c':
            if (next == '"') return literal_scan::quoted(text, pos, pos + 1, QuoteForm::CStr);
            if (next == 'r') return literal_scan::raw(text, pos, pos + 2, QuoteForm::CStr);
            break;
        case 'r': return literal_scan::raw(text, pos, pos + 1, QuoteForm::Str);
        default:
            if (literal_scan::is_digit(at(text, pos))) {
                return literal_scan::NumberScanner(text, pos).run();
            }
            break;
    }
    // Reached when no literal begins at `pos`, for example at a `b` followed by neither a quote
    // nor an `r`.
    return literal_scan::failed(pos, pos + 1, diag::expected_a_literal);
}

}  // namespace fw
