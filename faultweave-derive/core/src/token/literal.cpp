// Reading literal tokens by their text. Each reader scans the text as the lexer would and
// accepts it only when it is exactly one literal token, so the two never disagree.
#include "token/literal.h"

#include <utility>

#include "token/scan.h"

namespace fw {
namespace literal_read {
namespace {

bool scan_whole(std::string_view text, LiteralScan* scan) {
    if (text.empty() || !starts_literal(text, 0)) return false;
    *scan = scan_literal(text, 0);
    return scan->ok() && scan->end == text.size();
}

// A macro can make a negative number literal; its text then begins with `-`.
std::string_view unsigned_part(std::string_view text) {
    return text.starts_with('-') ? text.substr(1) : text;
}

}  // namespace
}  // namespace literal_read

LiteralKind literal_kind(std::string_view text) {
    const std::string_view body = literal_read::unsigned_part(text);
    LiteralScan scan;
    if (!literal_read::scan_whole(body, &scan)) return LiteralKind::Invalid;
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
    LiteralScan scan;
    if (!literal_read::scan_whole(body, &scan)) return {};
    return body.substr(scan.suffix);
}

bool string_literal_value(std::string_view text, std::string* value) {
    LiteralScan scan;
    if (!literal_read::scan_whole(text, &scan) || scan.kind != LiteralKind::Str) return false;
    std::string out;
    if (scan.raw) {
        out = text.substr(scan.content_begin, scan.content_end - scan.content_begin);
    } else {
        size_t units = 0;
        LexFailure failure;
        if (!unescape(text, scan.content_begin, scan.content_end, QuoteForm::Str, &out, &units,
                      &failure)) {
            return false;
        }
    }
    *value = std::move(out);
    return true;
}

// Mirrors reading the digits as a u32: a sign is an invalid digit, a base prefix sets the base.
IndexParse parse_index_literal(std::string_view text, uint32_t* value) {
    LiteralScan scan;
    if (text.starts_with('-') || !literal_read::scan_whole(text, &scan) ||
        scan.kind != LiteralKind::Int) {
        return IndexParse::InvalidDigit;
    }
    if (scan.suffix != scan.end) return IndexParse::Suffixed;
    // The value counts, whatever base it is written in: `0x1` is index 1.
    const std::string_view digits = scan.base == 10 ? text : text.substr(2);
    uint64_t n = 0;
    for (const char c : digits) {
        if (c == '_') continue;
        const uint64_t digit = c <= '9' ? static_cast<uint64_t>(c - '0')
                               : c <= 'F' ? static_cast<uint64_t>(c - 'A' + 10)
                                          : static_cast<uint64_t>(c - 'a' + 10);
        if (digit >= scan.base) return IndexParse::InvalidDigit;
        n = n * scan.base + digit;
        if (n > UINT32_MAX) return IndexParse::TooLarge;
    }
    *value = static_cast<uint32_t>(n);
    return IndexParse::Ok;
}

}  // namespace fw
