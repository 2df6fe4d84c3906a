// The lexer: source text to token trees, as the compiler hands them to a derive. Iterative (a
// stack of open groups), so no input text can exhaust the stack while lexing.
#include "token/lexer.h"

#include <algorithm>
#include <utility>

#include "token/keywords.h"
#include "token/parse_diagnostics.h"
#include "token/scan.h"
#include "token/unicode.h"

namespace fw {
namespace lexing {
namespace {

// A group whose closer has not been read yet. close is the only closing character that may end it,
// and open is kept so that the finished group, or the error for an unclosed one, can be spanned
// back to where it began.
struct OpenGroup {
    Delimiter delimiter;
    char close;
    size_t open;  // offset of the opening delimiter
    TokenStream content;
};

// Reads the text in one pass. run() repeats step(), which picks a handler from the next
// characters; the handler pushes its trees into current() and moves pos_ past what it read. An
// opener adds an entry to groups_, and its closer turns that entry into one tree in the stream
// around it. The first error ends the run.
class Lexer {
public:
    Lexer(std::string_view text, SourceMap* map) : text_(text), map_(map) {}

    Result<TokenStream> run() {
        const LexResult<Ok> utf8 = check_utf8(text_);
        if (!utf8.ok()) return error(utf8.error());
        while (pos_ < text_.size()) FW_TRY(step());
        // Only the innermost open group is reported: `([` fails at bytes 1 to 2, the bracket.
        if (!groups_.empty()) {
            const size_t open = groups_.back().open;
            return error(open, open + 1, diag::unbalanced_delimiter);
        }
        // The move spares a copy of the member and leaves the lexer spent, so run() is for one
        // call only.
        return std::move(top_);
    }

private:
    Status step() {
        const char c = text_[pos_];
        switch (c) {
            case '(': return open_group(Delimiter::Parenthesis, ')');
            case '[': return open_group(Delimiter::Bracket, ']');
            case '{': return open_group(Delimiter::Brace, '}');
            case ')':
            case ']':
            case '}': return close_group(c);
            case '\'': return quote();
            case '/':
                if (at(pos_ + 1) == '/') return line_comment();
                if (at(pos_ + 1) == '*') return block_comment();
                break;
            default: break;
        }
        // Comes before the identifier checks because a literal such as `r"x"` begins with a letter
        // that could also start an identifier.
        if (starts_literal(text_, pos_)) return literal();
        size_t len = 0;
        const char32_t cp = decode_utf8(text_, pos_, &len);
        if (is_whitespace(cp)) {
            pos_ += len;
            return Ok{};
        }
        // Tested before is_ident_start, which would otherwise take the `r` alone and split
        // `r#type` into three tokens.
        if (c == 'r' && at(pos_ + 1) == '#') return raw_ident();
        if (is_ident_start(cp)) return ident();
        if (is_punct_char(c)) return punct();
        return error(pos_, pos_ + len, diag::unexpected_character);
    }

    Status open_group(Delimiter delimiter, char close) {
        // The limit also bounds the depth of the resulting trees, which matters to code that
        // recurses over them, such as expand_fragments.
        if (groups_.size() >= kMaxLexDepth) {
            return error(pos_, pos_ + 1, diag::delimiters_nested_too_deeply);
        }
        groups_.push_back(OpenGroup{delimiter, close, pos_, TokenStream()});
        ++pos_;
        return Ok{};
    }

    Status close_group(char c) {
        if (groups_.empty() || groups_.back().close != c) {
            return error(pos_, pos_ + 1, diag::unbalanced_delimiter);
        }
        // The group is moved out and popped before its tree is pushed, since push() writes to the
        // innermost open group and that must now be the enclosing one. For `a(b)`, open is 1 and
        // pos_ is 3, so the tree spans 1 to 4, its opener 1 to 2 and its closer 3 to 4.
        OpenGroup group = std::move(groups_.back());
        groups_.pop_back();
        TokenTree tree = TokenTree::group(group.delimiter, std::move(group.content));
        tree.span = span(group.open, pos_ + 1);
        tree.open = span(group.open, group.open + 1);
        tree.close = span(pos_, pos_ + 1);
        push(std::move(tree));
        ++pos_;
        return Ok{};
    }

    Status literal() {
        const LexResult<LiteralScan> scanned = scan_literal(text_, pos_);
        if (!scanned.ok()) return error(scanned.error());
        const LiteralScan& scan = *scanned;
        push_text(TokenTree::Kind::Literal, text_.substr(pos_, scan.end - pos_),
                  span(pos_, scan.end));
        pos_ = scan.end;
        return Ok{};
    }

    Status ident() { return ident_from(scan_ident_chars(text_, pos_)); }

    // `r#name`; starts_literal has already taken `r#` before anything but an identifier.
    Status raw_ident() {
        // The name is checked without its two-byte prefix, but the token keeps it: `r#type` is
        // looked up as `type` and pushed as `r#type`.
        const size_t end = scan_ident_chars(text_, pos_ + 2);
        const std::string_view name = text_.substr(pos_ + 2, end - pos_ - 2);
        if (cannot_be_raw(name)) {
            return error(pos_, end, "`" + Text(name) + "` cannot be a raw identifier");
        }
        return ident_from(end);
    }

    Status ident_from(size_t end) {
        push_text(TokenTree::Kind::Ident, text_.substr(pos_, end - pos_), span(pos_, end));
        pos_ = end;
        return Ok{};
    }

    // Joint when another punctuation character follows at once (but not the `'` of a lifetime
    // or character, nor the `/` that begins a comment), as the compiler hands tokens over.
    Status punct() {
        // In `+=` the `+` is Joint; in `&'a` the `&` is Alone, as is the `=` in `=//`, though `=/`
        // alone would make it Joint.
        const char next = at(pos_ + 1);
        const bool comment = next == '/' && (at(pos_ + 2) == '/' || at(pos_ + 2) == '*');
        const bool joint = is_punct_char(next) && next != '\'' && !comment;
        push(TokenTree::punct(text_[pos_], joint ? Spacing::Joint : Spacing::Alone,
                              span(pos_, pos_ + 1)));
        ++pos_;
        return Ok{};
    }

    // `'` begins a lifetime (`'a`, `'static`, `'_`, `'r#name`) when an identifier follows that is
    // not closed by another `'`; otherwise a character literal (`'a'`, `'\n'`, `'\u{1F600}'`).
    Status quote() {
        const size_t name = pos_ + 1;
        size_t len = 0;
        const char32_t first = decode_utf8(text_, name, &len);
        size_t unused = 0;
        const char32_t second = decode_utf8(text_, name + len, &unused);
        const bool digit = first >= '0' && first <= '9';
        // Two code points decide: `'a'` has its closing quote second and `'\n'` starts with no
        // identifier character, so both are literals, while `'ab` goes on as a lifetime. A digit
        // goes on too, only to get a more exact error below.
        if (second == '\'' || !(is_ident_start(first) || digit)) return literal();

        const bool raw = first == 'r' && second == '#' &&
                         is_ident_start(decode_utf8(text_, name + 2, &unused));
        // The plain scan starts after the first character, because a digit let through above could
        // not start an identifier.
        const size_t end = raw ? scan_ident_chars(text_, name + 2) : ident_rest(name + len);
        // Tested before the digit, so `'12'` is reported as an overlong character literal and
        // `'12` as a lifetime that starts with a number.
        if (at(end) == '\'') {
            return error(pos_, end + 1, diag::char_literal_one_codepoint);
        }
        if (digit) return error(pos_, end, diag::lifetime_starts_with_number);
        if (raw && cannot_be_raw(text_.substr(name + 2, end - name - 2))) {
            return error(pos_, end,
                         "`" + Text(text_.substr(name + 2, end - name - 2)) +
                             "` cannot be a raw lifetime");
        }
        // A lifetime becomes two tokens, a Joint `'` and an identifier. pos_ must pass the quote
        // first, because ident_from takes its text from pos_.
        push(TokenTree::punct('\'', Spacing::Joint, span(pos_, name)));
        pos_ = name;
        return ident_from(end);
    }

    size_t ident_rest(size_t pos) const {
        size_t len = 0;
        while (is_ident_continue(decode_utf8(text_, pos, &len))) pos += len;
        return pos;
    }

    // `//` to the end of the line; `///` (not `////`) and `//!` are doc comments.
    Status line_comment() {
        const size_t begin = pos_;
        size_t end = text_.find('\n', begin);
        if (end == std::string_view::npos) end = text_.size();
        // Set before the carriage return is trimmed, so that byte is consumed but stays out of the
        // doc text. The newline is left for step() to skip as whitespace.
        pos_ = end;
        if (end > begin + 2 && text_[end - 1] == '\r') --end;
        const bool inner = at(begin + 2) == '!';
        const bool outer = at(begin + 2) == '/' && at(begin + 3) != '/';
        if (inner || outer) doc_comment(begin, end, begin + 3, end, inner);
        return Ok{};
    }

    // `/* */`, nested; `/**` (not `/***` nor `/**/`) and `/*!` are doc comments.
    Status block_comment() {
        const size_t begin = pos_;
        const bool inner = at(begin + 2) == '!';
        const bool outer = at(begin + 2) == '*' && at(begin + 3) != '*' && at(begin + 3) != '/';
        size_t depth = 1;
        size_t p = begin + 2;
        while (p < text_.size() && depth > 0) {
            if (text_[p] == '/' && at(p + 1) == '*') {
                ++depth;
                p += 2;
            } else if (text_[p] == '*' && at(p + 1) == '/') {
                --depth;
                p += 2;
            } else {
                ++p;
            }
        }
        if (depth > 0) {
            return error(begin, begin + 2,
                         inner || outer ? diag::unterminated_block_doc_comment
                                        : diag::unterminated_block_comment);
        }
        pos_ = p;
        if (inner || outer) doc_comment(begin, p, begin + 3, p - 2, inner);
        return Ok{};
    }

    // A doc comment is the attribute `#[doc = "text"]` (`#![doc = ...]` for an inner one), every
    // token spanned at the whole comment.
    void doc_comment(size_t begin, size_t end, size_t body_begin, size_t body_end, bool inner) {
        push(TokenTree::punct('#', Spacing::Alone, span(begin, end)));
        if (inner) push(TokenTree::punct('!', Spacing::Alone, span(begin, end)));
        TokenStream content;
        content.ident("doc", span(begin, end));
        content.punct("=", span(begin, end));
        content.string_literal(text_.substr(body_begin, body_end - body_begin), span(begin, end));
        TokenTree group = TokenTree::group(Delimiter::Bracket, std::move(content));
        group.span = span(begin, end);
        group.open = span(begin, end);
        group.close = span(begin, end);
        push(std::move(group));
    }

    // Past the end this gives a null character, so handlers can look ahead without checking
    // bounds.
    char at(size_t pos) const { return pos < text_.size() ? text_[pos] : '\0'; }

    // The reference holds only until groups_ next changes, since growing or popping the list moves
    // or destroys the streams in it.
    TokenStream& current() { return groups_.empty() ? top_ : groups_.back().content; }
    void push(TokenTree tree) { current().push(std::move(tree)); }
    void push_text(TokenTree::Kind kind, std::string_view text, Span span) {
        current().push_text(kind, text, span);
    }

    // Each call with a map records a new range, even for the same bytes. Ends are clamped to the
    // text, and the 32-bit casts rely on the length check in lex().
    Span span(size_t begin, size_t end) {
        if (map_ == nullptr) return Span::call_site();
        end = std::min(end, text_.size());
        begin = std::min(begin, end);
        return map_->add(ByteRange{static_cast<uint32_t>(begin), static_cast<uint32_t>(end)});
    }

    SpannedError error(size_t begin, size_t end, Text message) {
        return SpannedError(span(begin, end), std::move(message));
    }
    // A failure of the text-level readers, spanned at the bytes it is about.
    SpannedError error(const LexFailure& failure) {
        // The offsets need no shift because the readers are given the whole text, not a slice from
        // pos_.
        return error(failure.begin, failure.end, failure.message);
    }

    // A view, so the source text must outlive the run.
    std::string_view text_;
    SourceMap* map_;
    size_t pos_ = 0;
    TokenStream top_;
    List<OpenGroup> groups_;
};

}  // namespace
}  // namespace lexing

Result<TokenStream> lex(std::string_view text, SourceMap* map) {
    // Byte offsets are 32-bit, and the two largest values are reserved spans.
    if (text.size() >= Span::kMixedSite) {
        // Uses the call-site span even when a map is given, since offsets in such a text may not
        // fit a recorded range.
        return SpannedError(Span::call_site(), diag::source_text_too_long);
    }
    return lexing::Lexer(text, map).run();
}

}  // namespace fw
