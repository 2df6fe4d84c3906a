// Reading literal tokens by their text. Each reader scans the text as the lexer would and
// accepts it only when it is exactly one literal token, so the two never disagree.
#include "token/literal.h"

#include <string_view>  // the literal texts

#include "token/error.h"              // LexResult, FW_TRY
#include "token/parse_diagnostics.h"  // the error texts
#include "token/scan.h"               // scan_literal, unescape
#include "token/text.h"               // string values

namespace fw {
namespace literal_read {
namespace {

// The text as exactly one literal token.
LexResult<LiteralScan> scan_whole(std::string_view text) {
    if (text.empty() || !starts_literal(text, 0)) {
        return LexFailure{0, text.size(), diag::expected_a_literal};
    }
    FW_TRY_ASSIGN(LiteralScan scan, scan_literal(text, 0));
    if (scan.end != text.size()) {
        return LexFailure{scan.end, text.size(), diag::expected_one_literal};
    }
    return scan;
}

// A macro can make a negative number literal; its text then begins with `-`.
std::string_view unsigned_part(std::string_view text) {
    return text.starts_with('-') ? text.substr(1) : text;
}

}  // namespace
}  // namespace literal_read

LiteralKind literal_kind(std::string_view text) {
    const std::string_view body = literal_read::unsigned_part(text);
    const LexResult<LiteralScan> scanned = literal_read::scan_whole(body);
    if (!scanned.ok()) return LiteralKind::Invalid;
    const LiteralScan& scan = *scanned;
    LiteralKind kind = scan.kind;
    // `1f32` is a float written without a point.
    const std::string_view suffix = body.substr(scan.suffix);
    if (kind == LiteralKind::Int && scan.base == 10 && (suffix == "f32" || suffix == "f64")) {
        kind = LiteralKind::Float;
    }
    const bool number = kind == LiteralKind::Int || kind == LiteralKind::Float;
    return body.size() == text.size() || number ? kind : LiteralKind::Invalid;
}

std::string_view literal_suffix(std::string_view text) {
    const std::string_view body = literal_read::unsigned_part(text);
    const LexResult<LiteralScan> scan = literal_read::scan_whole(body);
    if (!scan.ok()) return {};
    return body.substr(scan->suffix);
}

LexResult<Text> string_literal_value(std::string_view text) {
    // Most strings (display messages above all) hold no escape, quote or carriage return between
    // their quotes and have no suffix: their value is what lies between the quotes, and scanning
    // them would find nothing to refuse.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        const std::string_view content = text.substr(1, text.size() - 2);
        size_t i = 0;
        for (; i < content.size(); ++i) {
            const char c = content[i];
            if (c == '\\' || c == '"' || c == '\r') break;
        }
        if (i == content.size()) return Text(content);
    }
    FW_TRY_ASSIGN(const LiteralScan scan, literal_read::scan_whole(text));
    if (scan.kind != LiteralKind::Str) {
        return LexFailure{0, text.size(), diag::expected_string_literal};
    }
    if (scan.raw) {
        return Text(text.substr(scan.content_begin, scan.content_end - scan.content_begin));
    }
    Text value;
    FW_TRY(unescape(text, scan.content_begin, scan.content_end, QuoteForm::Str, &value));
    return value;
}

// Mirrors reading the digits as a u32: a sign is an invalid digit, a base prefix sets the base.
LexResult<uint32_t> parse_index_literal(std::string_view text) {
    const LexFailure invalid_digit{0, text.size(), diag::invalid_digit_found};
    if (text.starts_with('-')) return invalid_digit;
    const LexResult<LiteralScan> scanned = literal_read::scan_whole(text);
    if (!scanned.ok() || scanned->kind != LiteralKind::Int) return invalid_digit;
    const LiteralScan& scan = *scanned;
    if (scan.suffix != scan.end) {
        return LexFailure{0, text.size(), diag::expected_unsuffixed_integer};
    }
    // The value counts, whatever base it is written in: `0x1` is index 1.
    const std::string_view digits = scan.base == 10 ? text : text.substr(2);
    uint64_t n = 0;
    for (const char c : digits) {
        if (c == '_') continue;
        const uint64_t digit = c <= '9' ? static_cast<uint64_t>(c - '0')
                               : c <= 'F' ? static_cast<uint64_t>(c - 'A' + 10)
                                          : static_cast<uint64_t>(c - 'a' + 10);
        if (digit >= scan.base) return invalid_digit;
        n = n * scan.base + digit;
        if (n > UINT32_MAX) {
            return LexFailure{0, text.size(), diag::number_too_large};
        }
    }
    return static_cast<uint32_t>(n);
}

}  // namespace fw
