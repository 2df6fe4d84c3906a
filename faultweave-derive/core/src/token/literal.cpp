// Reading literal tokens by their source text.
#include "token/literal.h"

namespace fw {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ident_start(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}
bool is_ident_continue(char c) { return is_ident_start(c) || is_digit(c); }

// Where the quoted part of a string-like literal ends (one past its closing quote), given the
// index of its opening quote and the number of `#` of a raw string; npos when unterminated.
size_t quoted_end(std::string_view text, size_t quote, size_t hashes, bool raw) {
    char q = text[quote];
    for (size_t i = quote + 1; i < text.size(); ++i) {
        if (!raw && text[i] == '\\') {
            ++i;
            continue;
        }
        if (text[i] != q) continue;
        size_t n = 0;
        while (n < hashes && i + 1 + n < text.size() && text[i + 1 + n] == '#') ++n;
        if (n == hashes) return i + 1 + hashes;
    }
    return std::string_view::npos;
}

// The end of a numeric literal's digits-and-dots part, and whether it reads as a float.
size_t number_end(std::string_view text, bool* is_float) {
    *is_float = false;
    size_t i = 0;
    if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'o' || text[1] == 'b')) {
        bool hex = text[1] == 'x';
        i = 2;
        while (i < text.size() &&
               (is_digit(text[i]) || text[i] == '_' ||
                (hex && ((text[i] >= 'a' && text[i] <= 'f') || (text[i] >= 'A' && text[i] <= 'F')))))
            ++i;
        return i;
    }
    while (i < text.size() && (is_digit(text[i]) || text[i] == '_')) ++i;
    if (i < text.size() && text[i] == '.' && (i + 1 == text.size() || is_digit(text[i + 1]))) {
        *is_float = true;
        ++i;
        while (i < text.size() && (is_digit(text[i]) || text[i] == '_')) ++i;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        size_t digits = j;
        while (j < text.size() && (is_digit(text[j]) || text[j] == '_')) ++j;
        if (j > digits) {
            *is_float = true;
            i = j;
        }
    }
    return i;
}

struct Shape {
    LiteralKind kind = LiteralKind::Invalid;
    size_t suffix = std::string_view::npos;  // where the suffix starts
};

Shape string_shape(std::string_view text, size_t prefix, LiteralKind kind) {
    size_t i = prefix;
    bool raw = false;
    size_t hashes = 0;
    if (i < text.size() && text[i] == 'r') {
        raw = true;
        ++i;
        while (i < text.size() && text[i] == '#') ++i, ++hashes;
    }
    if (i >= text.size() || text[i] != '"') return {};
    size_t end = quoted_end(text, i, hashes, raw);
    if (end == std::string_view::npos) return {};
    return {kind, end};
}

Shape char_shape(std::string_view text, size_t prefix, LiteralKind kind) {
    if (prefix >= text.size() || text[prefix] != '\'') return {};
    size_t end = quoted_end(text, prefix, 0, false);
    if (end == std::string_view::npos) return {};
    return {kind, end};
}

Shape shape_of(std::string_view text) {
    if (text.empty()) return {};
    char c = text[0];
    if (c == '"') return string_shape(text, 0, LiteralKind::Str);
    if (c == '\'') return char_shape(text, 0, LiteralKind::Char);
    if (c == 'r' && text.size() > 1 && (text[1] == '"' || text[1] == '#'))
        return string_shape(text, 0, LiteralKind::Str);
    if (c == 'b' && text.size() > 1) {
        if (text[1] == '\'') return char_shape(text, 1, LiteralKind::Byte);
        return string_shape(text, 1, LiteralKind::ByteStr);
    }
    if (c == 'c' && text.size() > 1) return string_shape(text, 1, LiteralKind::CStr);
    size_t start = c == '-' ? 1 : 0;
    if (start >= text.size() || !is_digit(text[start])) return {};
    bool is_float = false;
    size_t end = start + number_end(text.substr(start), &is_float);
    std::string_view suffix = text.substr(end);
    if (!suffix.empty() && suffix[0] == 'f' && !(text.size() > start + 1 && text[start + 1] == 'x'))
        is_float = true;
    return {is_float ? LiteralKind::Float : LiteralKind::Int, end};
}

bool valid_suffix(std::string_view suffix) {
    if (suffix.empty()) return true;
    if (!is_ident_start(suffix[0])) return false;
    for (char c : suffix)
        if (!is_ident_continue(c)) return false;
    return true;
}

// Appends the UTF-8 encoding of `cp`.
void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

int hex_value(char c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Resolves the escapes of a non-raw string body.
bool unescape(std::string_view body, std::string* value) {
    for (size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') continue;
        if (c != '\\') {
            *value += c;
            continue;
        }
        if (++i >= body.size()) return false;
        switch (body[i]) {
        case 'n': *value += '\n'; break;
        case 'r': *value += '\r'; break;
        case 't': *value += '\t'; break;
        case '\\': *value += '\\'; break;
        case '0': *value += '\0'; break;
        case '\'': *value += '\''; break;
        case '"': *value += '"'; break;
        case 'x': {
            if (i + 2 >= body.size()) return false;
            int hi = hex_value(body[i + 1]), lo = hex_value(body[i + 2]);
            if (hi < 0 || lo < 0 || hi > 7) return false;
            *value += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        case 'u': {
            if (i + 1 >= body.size() || body[i + 1] != '{') return false;
            uint32_t cp = 0;
            size_t j = i + 2, digits = 0;
            for (; j < body.size() && body[j] != '}'; ++j) {
                if (body[j] == '_') continue;
                int h = hex_value(body[j]);
                if (h < 0 || ++digits > 6) return false;
                cp = cp * 16 + static_cast<uint32_t>(h);
            }
            if (j >= body.size() || digits == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                return false;
            append_utf8(*value, cp);
            i = j;
            break;
        }
        case '\n': {
            // A line continuation: the newline and the whitespace after it are skipped.
            while (i + 1 < body.size() &&
                   (body[i + 1] == ' ' || body[i + 1] == '\t' || body[i + 1] == '\n' ||
                    body[i + 1] == '\r'))
                ++i;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

}  // namespace

LiteralKind literal_kind(std::string_view text) {
    Shape shape = shape_of(text);
    if (shape.kind == LiteralKind::Invalid || !valid_suffix(text.substr(shape.suffix)))
        return LiteralKind::Invalid;
    return shape.kind;
}

std::string_view literal_suffix(std::string_view text) {
    Shape shape = shape_of(text);
    if (shape.kind == LiteralKind::Invalid) return {};
    return text.substr(shape.suffix);
}

bool string_literal_value(std::string_view text, std::string* value) {
    if (literal_kind(text) != LiteralKind::Str) return false;
    value->clear();
    size_t end = shape_of(text).suffix;
    if (text[0] == 'r') {
        size_t hashes = 0;
        while (text[1 + hashes] == '#') ++hashes;
        size_t body = 2 + hashes;
        *value = std::string(text.substr(body, end - hashes - 1 - body));
        return true;
    }
    return unescape(text.substr(1, end - 2), value);
}

IndexParse parse_index_literal(std::string_view text, uint32_t* value) {
    Shape shape = shape_of(text);
    if (shape.kind == LiteralKind::Int && shape.suffix < text.size()) return IndexParse::Suffixed;
    if (shape.kind == LiteralKind::Invalid || text.empty()) return IndexParse::InvalidDigit;
    uint64_t v = 0;
    for (char c : text) {
        if (c == '_') continue;
        if (!is_digit(c)) return IndexParse::InvalidDigit;
        v = v * 10 + static_cast<uint64_t>(c - '0');
        if (v > 0xFFFFFFFFull) {
            // The remaining characters may still hold a bad digit, which wins, as for any
            // base-10 read.
            for (char rest : text)
                if (!is_digit(rest) && rest != '_') return IndexParse::InvalidDigit;
            return IndexParse::TooLarge;
        }
    }
    *value = static_cast<uint32_t>(v);
    return IndexParse::Ok;
}

}  // namespace fw
