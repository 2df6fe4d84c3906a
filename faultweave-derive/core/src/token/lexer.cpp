// The lexer: Rust source text to token trees, recording the byte range behind every span.
#include "token/lexer.h"

#include <utility>

#include "token/literal.h"

namespace fw {

Span SourceMap::add(ByteRange range) {
    ranges_.push_back(range);
    return Span{static_cast<uint32_t>(ranges_.size() - 1)};
}

std::string_view SourceMap::covered(Span start, Span end) const {
    if (!knows(start) || !knows(end)) return "<call_site>";
    uint32_t begin = ranges_[start.id].begin;
    uint32_t finish = ranges_[end.id].end;
    if (finish < begin) return "";
    return std::string_view(text_).substr(begin, finish - begin);
}

namespace {

// The nesting depth beyond which the lexer refuses input, so a hostile text cannot exhaust the
// stack of the recursive group reader.
constexpr size_t kMaxDepth = 512;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_punct_char(char c) {
    static constexpr std::string_view kPunct = "!#$%&*+,-./:;<=>?@^|~'";
    return kPunct.find(c) != std::string_view::npos;
}
bool is_whitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

class Lexer {
public:
    Lexer(std::string_view text, SourceMap* map) : text_(text), map_(map) {}

    Result<TokenStream> run() {
        TokenStream out;
        FW_TRY(read_trees(out, '\0', 0));
        return out;
    }

private:
    Span span(size_t begin, size_t end) {
        if (map_ == nullptr) return Span::call_site();
        return map_->add(ByteRange{static_cast<uint32_t>(begin), static_cast<uint32_t>(end)});
    }
    SpannedError error_at(size_t begin, size_t end, std::string message) {
        Span s = span(begin, end);
        return SpannedError(s, std::move(message));
    }

    char at(size_t i) const { return i < text_.size() ? text_[i] : '\0'; }
    bool starts_with(std::string_view s) const { return starts_at(pos_, s); }
    bool starts_at(size_t i, std::string_view s) const {
        return i <= text_.size() && text_.substr(i).starts_with(s);
    }

    // Decodes the UTF-8 code point at `i`; its length in `*len`, 0 when the bytes are invalid.
    uint32_t code_point(size_t i, size_t* len) const;
    bool ident_start_at(size_t i, size_t* len) const;
    bool ident_continue_at(size_t i, size_t* len) const;
    size_t ident_end(size_t i) const;

    Status skip_trivia(TokenStream& out);
    Status read_trees(TokenStream& out, char close, size_t depth);
    Status read_token(TokenStream& out, size_t depth);
    Status read_doc_comment(TokenStream& out, size_t begin, size_t body_begin, size_t body_end,
                            bool inner);
    Status read_quoted(size_t begin, size_t quote, bool raw, size_t* end);
    Status read_char_like(size_t begin, size_t quote, size_t* end);
    size_t number_end(size_t i) const;
    size_t suffix_end(size_t i) const;

    std::string_view text_;
    SourceMap* map_;
    size_t pos_ = 0;
};

uint32_t Lexer::code_point(size_t i, size_t* len) const {
    auto c = static_cast<unsigned char>(at(i));
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > text_.size()) {
        *len = 0;
        return 0;
    }
    uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) {
        auto cc = static_cast<unsigned char>(text_[i + k]);
        if ((cc >> 6) != 0x2) {
            *len = 0;
            return 0;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    *len = n;
    return cp;
}

// Non-ASCII identifier characters: letters of every script are accepted; the ranges left out
// are the spaces, punctuation and symbol blocks that never form identifiers.
bool non_ascii_ident_char(uint32_t cp) {
    if (cp < 0xA0) return false;
    if (cp >= 0x2000 && cp <= 0x2BFF) return false;  // punctuation, symbols, arrows, math
    if (cp >= 0x3000 && cp <= 0x303F) return false;  // CJK punctuation
    if (cp >= 0xFE00 && cp <= 0xFE0F) return false;  // variation selectors
    if (cp >= 0xFF00 && cp <= 0xFF0F) return false;  // fullwidth punctuation
    if (cp >= 0x1F000 && cp <= 0x1FAFF) return false;  // emoji and pictographs
    if (cp == 0xFEFF) return false;
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    if (cp >= 0xA0 && cp <= 0xBF && cp != 0xAA && cp != 0xB5 && cp != 0xBA) return false;
    if (cp == 0xD7 || cp == 0xF7) return false;
    return true;
}

bool Lexer::ident_start_at(size_t i, size_t* len) const {
    char c = at(i);
    if (is_ascii_alpha(c) || c == '_') {
        *len = 1;
        return true;
    }
    if (static_cast<unsigned char>(c) < 0x80) return false;
    uint32_t cp = code_point(i, len);
    return *len != 0 && non_ascii_ident_char(cp);
}

bool Lexer::ident_continue_at(size_t i, size_t* len) const {
    if (is_digit(at(i))) {
        *len = 1;
        return true;
    }
    return ident_start_at(i, len);
}

size_t Lexer::ident_end(size_t i) const {
    size_t len = 0;
    while (i < text_.size() && ident_continue_at(i, &len)) i += len;
    return i;
}

Status Lexer::skip_trivia(TokenStream& out) {
    while (pos_ < text_.size()) {
        char c = text_[pos_];
        if (is_whitespace(c)) {
            ++pos_;
        } else if (starts_with("//")) {
            size_t begin = pos_;
            size_t end = text_.find('\n', pos_);
            if (end == std::string_view::npos) end = text_.size();
            pos_ = end;
            bool outer = starts_at(begin, "///") && !starts_at(begin, "////");
            bool inner = starts_at(begin, "//!");
            if (outer || inner) {
                size_t body_end = end > begin && text_[end - 1] == '\r' ? end - 1 : end;
                FW_TRY(read_doc_comment(out, begin, begin + 3, body_end, inner));
            }
        } else if (starts_with("/*")) {
            size_t begin = pos_;
            size_t depth = 0;
            size_t i = pos_;
            while (i < text_.size()) {
                if (text_.substr(i).starts_with("/*")) {
                    ++depth;
                    i += 2;
                } else if (text_.substr(i).starts_with("*/")) {
                    i += 2;
                    if (--depth == 0) break;
                } else {
                    ++i;
                }
            }
            if (depth != 0) return error_at(begin, text_.size(), "unterminated block comment");
            pos_ = i;
            std::string_view comment = text_.substr(begin, i - begin);
            bool outer = comment.starts_with("/**") && !comment.starts_with("/***") &&
                         comment != "/**/";
            bool inner = comment.starts_with("/*!");
            if (outer || inner) FW_TRY(read_doc_comment(out, begin, begin + 3, i - 2, inner));
        } else {
            break;
        }
    }
    return Ok{};
}

Status Lexer::read_doc_comment(TokenStream& out, size_t begin, size_t body_begin,
                               size_t body_end, bool inner) {
    Span s = span(begin, pos_);
    std::string_view body = text_.substr(body_begin, body_end - body_begin);
    out.punct("#", s);
    if (inner) out.punct("!", s);
    TokenStream content;
    content.ident("doc", s).punct("=", s).string_literal(body, s);
    TokenTree group = TokenTree::group(Delimiter::Bracket, std::move(content), s);
    out.push(std::move(group));
    return Ok{};
}

// Reads a string body from the quote at `quote`; `*end` is one past the closing quote and its
// `#`s for a raw string.
Status Lexer::read_quoted(size_t begin, size_t quote, bool raw, size_t* end) {
    size_t hashes = 0;
    if (raw) {
        size_t i = quote;
        while (at(i) == '#') ++i, ++hashes;
        if (at(i) != '"') return error_at(begin, i, "invalid raw string literal");
        quote = i;
    }
    for (size_t i = quote + 1; i < text_.size(); ++i) {
        char c = text_[i];
        if (!raw && c == '\\') {
            ++i;
            continue;
        }
        if (c != '"') continue;
        size_t n = 0;
        while (n < hashes && at(i + 1 + n) == '#') ++n;
        if (n == hashes) {
            *end = i + 1 + hashes;
            return Ok{};
        }
    }
    return error_at(begin, text_.size(), "unterminated double quote string");
}

Status Lexer::read_char_like(size_t begin, size_t quote, size_t* end) {
    size_t i = quote + 1;
    if (at(i) == '\\') {
        i += 2;
        while (i < text_.size() && text_[i] != '\'' && text_[i] != '\n') ++i;
    } else {
        size_t len = 0;
        code_point(i, &len);
        if (len == 0) return error_at(begin, i, "invalid character literal");
        i += len;
    }
    if (at(i) != '\'') return error_at(begin, i, "unterminated character literal");
    *end = i + 1;
    return Ok{};
}

// One past the digits, dots and exponent of a number starting at `i`.
size_t Lexer::number_end(size_t i) const {
    if (at(i) == '0' && (at(i + 1) == 'x' || at(i + 1) == 'o' || at(i + 1) == 'b')) {
        i += 2;
        while (is_digit(at(i)) || at(i) == '_' || (at(i) >= 'a' && at(i) <= 'f') ||
               (at(i) >= 'A' && at(i) <= 'F'))
            ++i;
        return i;
    }
    while (is_digit(at(i)) || at(i) == '_') ++i;
    // `1.5` and `1.` are floats, but `1..2` is a range and `1.foo` a field or method access.
    size_t len = 0;
    if (at(i) == '.' && at(i + 1) != '.' && !ident_start_at(i + 1, &len)) {
        ++i;
        while (is_digit(at(i)) || at(i) == '_') ++i;
    }
    if (at(i) == 'e' || at(i) == 'E') {
        size_t j = i + 1;
        if (at(j) == '+' || at(j) == '-') ++j;
        size_t digits = j;
        while (is_digit(at(j)) || at(j) == '_') ++j;
        if (j > digits && (is_digit(at(digits)) || at(digits) == '_')) i = j;
    }
    return i;
}

size_t Lexer::suffix_end(size_t i) const {
    size_t len = 0;
    if (!ident_start_at(i, &len)) return i;
    return ident_end(i);
}

Status Lexer::read_trees(TokenStream& out, char close, size_t depth) {
    for (;;) {
        FW_TRY(skip_trivia(out));
        if (pos_ >= text_.size()) {
            if (close != '\0') return error_at(pos_, pos_, "unclosed delimiter");
            return Ok{};
        }
        char c = text_[pos_];
        if (c == ')' || c == ']' || c == '}') {
            if (c != close) return error_at(pos_, pos_ + 1, "unexpected closing delimiter");
            return Ok{};
        }
        FW_TRY(read_token(out, depth));
    }
}

Status Lexer::read_token(TokenStream& out, size_t depth) {
    size_t begin = pos_;
    char c = text_[pos_];

    if (c == '(' || c == '[' || c == '{') {
        if (depth >= kMaxDepth) return error_at(begin, begin + 1, "delimiters nested too deeply");
        char close = c == '(' ? ')' : c == '[' ? ']' : '}';
        Delimiter delimiter = c == '(' ? Delimiter::Parenthesis
                              : c == '[' ? Delimiter::Bracket
                                         : Delimiter::Brace;
        ++pos_;
        TokenStream content;
        FW_TRY(read_trees(content, close, depth + 1));
        size_t close_at = pos_++;
        Span whole = span(begin, pos_);
        Span open = span(begin, begin + 1);
        Span closing = span(close_at, close_at + 1);
        TokenTree tree = TokenTree::group(delimiter, std::move(content), whole);
        tree.open = open;
        tree.close = closing;
        out.push(std::move(tree));
        return Ok{};
    }

    // Prefixed literals and raw identifiers.
    if ((c == 'b' || c == 'c') && (at(pos_ + 1) == '"' || (at(pos_ + 1) == 'r' &&
                                                           (at(pos_ + 2) == '"' || at(pos_ + 2) == '#')))) {
        bool raw = at(pos_ + 1) == 'r';
        size_t end = 0;
        FW_TRY(read_quoted(begin, pos_ + (raw ? 2 : 1), raw, &end));
        pos_ = suffix_end(end);
        out.literal(text_.substr(begin, pos_ - begin), span(begin, pos_));
        return Ok{};
    }
    if (c == 'b' && at(pos_ + 1) == '\'') {
        size_t end = 0;
        FW_TRY(read_char_like(begin, pos_ + 1, &end));
        pos_ = suffix_end(end);
        out.literal(text_.substr(begin, pos_ - begin), span(begin, pos_));
        return Ok{};
    }
    if (c == 'r' && (at(pos_ + 1) == '"' || (at(pos_ + 1) == '#' && at(pos_ + 2) == '#') ||
                     (at(pos_ + 1) == '#' && at(pos_ + 2) == '"'))) {
        size_t end = 0;
        FW_TRY(read_quoted(begin, pos_ + 1, true, &end));
        pos_ = suffix_end(end);
        out.literal(text_.substr(begin, pos_ - begin), span(begin, pos_));
        return Ok{};
    }
    size_t len = 0;
    if (c == 'r' && at(pos_ + 1) == '#' && ident_start_at(pos_ + 2, &len)) {
        pos_ = ident_end(pos_ + 2);
        std::string_view name = text_.substr(begin + 2, pos_ - begin - 2);
        if (name == "_" || name == "self" || name == "super" || name == "crate" || name == "Self")
            return error_at(begin, pos_, "`" + std::string(name) + "` cannot be a raw identifier");
        out.ident(text_.substr(begin, pos_ - begin), span(begin, pos_));
        return Ok{};
    }
    if (ident_start_at(pos_, &len)) {
        pos_ = ident_end(pos_);
        out.ident(text_.substr(begin, pos_ - begin), span(begin, pos_));
        return Ok{};
    }

    if (c == '"') {
        size_t end = 0;
        FW_TRY(read_quoted(begin, pos_, false, &end));
        pos_ = suffix_end(end);
        out.literal(text_.substr(begin, pos_ - begin), span(begin, pos_));
        return Ok{};
    }
    if (c == '\'') {
        // A lifetime or label is `'` and an identifier not followed by a closing quote.
        size_t ident_len = 0;
        if (ident_start_at(pos_ + 1, &ident_len) || (at(pos_ + 1) == 'r' && at(pos_ + 2) == '#')) {
            size_t name_begin = pos_ + 1;
            if (at(name_begin) == 'r' && at(name_begin + 1) == '#') name_begin += 2;
            size_t end = ident_end(name_begin);
            if (at(end) != '\'') {
                out.push(TokenTree::punct('\'', Spacing::Joint, span(begin, begin + 1)));
                out.ident(text_.substr(begin + 1, end - begin - 1), span(begin + 1, end));
                pos_ = end;
                return Ok{};
            }
        }
        size_t end = 0;
        FW_TRY(read_char_like(begin, pos_, &end));
        pos_ = suffix_end(end);
        out.literal(text_.substr(begin, pos_ - begin), span(begin, pos_));
        return Ok{};
    }
    if (is_digit(c)) {
        pos_ = suffix_end(number_end(pos_));
        out.literal(text_.substr(begin, pos_ - begin), span(begin, pos_));
        return Ok{};
    }
    if (is_punct_char(c)) {
        ++pos_;
        // Joint when the next character is punctuation too, as the compiler hands tokens over.
        bool joint = pos_ < text_.size() && is_punct_char(text_[pos_]) && text_[pos_] != '\'';
        out.push(TokenTree::punct(c, joint ? Spacing::Joint : Spacing::Alone, span(begin, pos_)));
        return Ok{};
    }
    return error_at(begin, begin + 1, "unexpected character");
}

}  // namespace

Result<TokenStream> lex(std::string_view text, SourceMap* map) { return Lexer(text, map).run(); }

bool lex_single_ident(std::string_view text, std::string* ident) {
    auto lexed = lex(text);
    if (!lexed.ok() || lexed->size() != 1 || !(*lexed)[0].is_ident()) return false;
    if ((*lexed)[0].text.size() != text.size()) return false;
    *ident = (*lexed)[0].text;
    return true;
}

}  // namespace fw
