// Token trees and streams: the factories, the appending operations generated code is built
// from, and canonical printing.
#include "token/token.h"

#include <cstring>  // memcpy
#include <new>      // placement new for text blocks
#include <utility>  // std::move

#include "token/arena.h"  // where text blocks live
#include "token/error.h"  // internal_error
#include "token/unicode.h"

namespace fw {

FW_DEFINE_SHARED_FREE(TokenStream);

// None has no character and yields NUL. print_tree returns for an invisible group before it asks
// for either delimiter, so that NUL never reaches the output.
char open_char(Delimiter d) {
    switch (d) {
        case Delimiter::Parenthesis: return '(';
        case Delimiter::Brace: return '{';
        case Delimiter::Bracket: return '[';
        case Delimiter::None: break;
    }
    return '\0';
}

char close_char(Delimiter d) {
    switch (d) {
        case Delimiter::Parenthesis: return ')';
        case Delimiter::Brace: return '}';
        case Delimiter::Bracket: return ']';
        case Delimiter::None: break;
    }
    return '\0';
}

namespace token_print {
namespace {

void print_stream(const TokenStream& stream, Text& out);

// A fragment's tokens by the rules below for the trees they stand for: one space between tokens
// but after a joint punct, `( a )` around a group's content and `()` for none. It never ends in
// a joint punct, so what follows it is spaced as after any tree.
void print_fragment(const Fragment& fragment, Text& out) {
    bool space = false;
    for (size_t i = 0; i < fragment.size; ++i) {
        const FixedToken& token = fragment.tokens[i];
        if (token.kind == FixedToken::Kind::Close) {
            if (fragment.tokens[i - 1].kind != FixedToken::Kind::Open) out += ' ';
            out += close_char(token.delimiter);
            space = true;
            continue;
        }
        if (space) out += ' ';
        switch (token.kind) {
            case FixedToken::Kind::Open: out += open_char(token.delimiter); break;
            case FixedToken::Kind::Ident: out += token.text; break;
            case FixedToken::Kind::Punct: out += token.ch; break;
            case FixedToken::Kind::Close: break;
        }
        space = !(token.kind == FixedToken::Kind::Punct && token.spacing == Spacing::Joint);
    }
}

void print_tree(const TokenTree& tree, Text& out) {
    switch (tree.kind) {
        case TokenTree::Kind::Ident:
        case TokenTree::Kind::Literal: out += tree.text; return;
        case TokenTree::Kind::Punct: out += tree.ch; return;
        case TokenTree::Kind::Fragment: print_fragment(*tree.fragment, out); return;
        case TokenTree::Kind::Group: break;
    }
    if (tree.delimiter == Delimiter::None) {
        print_stream(tree.content(), out);
        return;
    }
    out += open_char(tree.delimiter);
    const size_t mark = out.size();
    out += ' ';
    const size_t start = out.size();
    print_stream(tree.content(), out);
    if (out.size() == start) {
        out.truncate(mark);  // an empty group prints as `()`
    } else {
        out += ' ';
    }
    out += close_char(tree.delimiter);
}

// One space between tokens but after a joint punctuation character; a tree that prints as
// nothing (an empty invisible group) takes no space either.
void print_stream(const TokenStream& stream, Text& out) {
    bool space = false;
    for (const TokenTree& tree : stream) {
        const size_t mark = out.size();
        if (space) out += ' ';
        const size_t start = out.size();
        print_tree(tree, out);
        if (out.size() == start) {
            out.truncate(mark);
            continue;
        }
        space = !(tree.is_punct() && tree.spacing == Spacing::Joint);
    }
}

void append_hex_escape(Text& out, unsigned value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    char digits[8];
    size_t n = 0;
    do {
        digits[n++] = kDigits[value % 16];
        value /= 16;
    } while (value != 0);
    out += "\\u{";
    while (n > 0) out += digits[--n];
    out += '}';
}

}  // namespace
}  // namespace token_print

namespace token_text {
namespace {

// A stream's first block holds what a few dozen tokens need; later ones double up to a size
// where one more allocation per block no longer matters.
constexpr size_t kFirstBlock = 256;
constexpr size_t kLargestBlock = 16384;

// A tree of `kind` whose text is a copy of `text` in a block of its own, just large enough.
TokenTree lone_text_tree(TokenTree::Kind kind, std::string_view text, Span span) {
    TokenTree tree;
    tree.kind = kind;
    tree.span = span;
    tree.text_block = TextBlock::make(text.size());
    tree.text = tree.text_block.add(text);
    return tree;
}

}  // namespace
}  // namespace token_text

TextBlock TextBlock::make(size_t capacity) {
    TextBlock block;
    block.block_ = ::new (allocate(sizeof(Header) + capacity)) Header{1, 0, capacity};
    return block;
}

void TextBlock::release() noexcept {
    if (block_ && --block_->count == 0) {
        block_->~Header();
        deallocate(block_);
    }
    block_ = nullptr;
}

std::string_view TextBlock::add(std::string_view text) const {
    if (text.size() > room()) internal_error("internal error: token text block overflow");
    char* at = bytes() + block_->used;
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    block_->used += text.size();
    return std::string_view(at, text.size());
}

TokenTree TokenTree::ident(std::string_view text, Span span) {
    return token_text::lone_text_tree(Kind::Ident, text, span);
}

TokenTree TokenTree::punct(char ch, Spacing spacing, Span span) {
    TokenTree tree;
    tree.kind = Kind::Punct;
    tree.span = span;
    tree.ch = ch;
    tree.spacing = spacing;
    return tree;
}

TokenTree TokenTree::literal(std::string_view text, Span span) {
    return token_text::lone_text_tree(Kind::Literal, text, span);
}

TokenTree TokenTree::group(Delimiter delimiter, TokenStream stream, Span span) {
    TokenTree tree;
    tree.kind = Kind::Group;
    tree.span = span;
    tree.open = span;
    tree.close = span;
    tree.delimiter = delimiter;
    tree.stream = Shared<TokenStream>::make(std::move(stream));
    return tree;
}

namespace {

// Most streams the derive makes hold a handful of trees, an impl's body a few dozen: room for
// sixteen at once spares most of the reallocations (measured against four to 64).
constexpr size_t kFirstTrees = 16;

// A new stream's first room, before its first tree.
inline void make_first_room(List<TokenTree>& trees) {
    if (trees.capacity() == 0) trees.reserve(kFirstTrees);
}

}  // namespace

// Inline into the builders below, each of which makes one tree or a few.
inline TokenTree& TokenStream::push_blank() {
    make_first_room(trees_);
    return trees_.emplace_back();
}

// Made straight in place: a blank tree assigned over would cost a second record's worth.
TokenStream& TokenStream::push(const TokenTree& tree) {
    make_first_room(trees_);
    trees_.emplace_back(tree);
    return *this;
}

TokenStream& TokenStream::push(TokenTree&& tree) {
    make_first_room(trees_);
    trees_.emplace_back(std::move(tree));
    return *this;
}

TokenStream& TokenStream::push_text(TokenTree::Kind kind, std::string_view text, Span span) {
    if (!block_ || block_.room() < text.size()) {
        const size_t previous = 2 * block_.capacity();
        size_t capacity = previous < token_text::kFirstBlock ? token_text::kFirstBlock : previous;
        if (capacity > token_text::kLargestBlock) capacity = token_text::kLargestBlock;
        if (capacity < text.size()) capacity = text.size();
        block_ = TextBlock::make(capacity);
    }
    TokenTree& tree = push_blank();
    tree.kind = kind;
    tree.span = span;
    tree.text = block_.add(text);
    tree.text_block = block_;
    return *this;
}

TokenStream& TokenStream::push_viewed(TokenTree::Kind kind, std::string_view text, Span span) {
    TokenTree& tree = push_blank();
    tree.kind = kind;
    tree.span = span;
    tree.text = text;
    return *this;
}

TokenStream& TokenStream::push_punct(char ch, Spacing spacing, Span span) {
    TokenTree& tree = push_blank();
    tree.kind = TokenTree::Kind::Punct;
    tree.span = span;
    tree.ch = ch;
    tree.spacing = spacing;
    return *this;
}

TokenStream::TokenStream(const TokenStream& other) = default;
TokenStream& TokenStream::operator=(const TokenStream& other) = default;
TokenStream& TokenStream::operator=(TokenStream&& other) noexcept = default;
TokenStream::~TokenStream() = default;

TokenStream& TokenStream::append(TokenStream&& other) {
    if (this == &other) return append(static_cast<const TokenStream&>(other));
    trees_.append(std::move(other.trees_));
    return *this;
}

TokenStream& TokenStream::append(const TokenStream& other) {
    // Into a new stream, with room for what the builders add after: sized to `other` alone, it
    // would regrow at the next tree.
    if (other.size() < kFirstTrees) make_first_room(trees_);
    trees_.append(other.trees_.begin(), other.trees_.end());
    return *this;
}

// The builders that need no text block fill their trees in place.
TokenStream& TokenStream::ident(StaticText text, Span span) {
    TokenTree& tree = push_blank();
    tree.kind = TokenTree::Kind::Ident;
    tree.span = span;
    tree.text = text.view();
    return *this;
}

TokenStream& TokenStream::punct(std::string_view op, Span span) {
    for (size_t i = 0; i < op.size(); ++i) {
        TokenTree& tree = push_blank();
        tree.kind = TokenTree::Kind::Punct;
        tree.span = span;
        tree.ch = op[i];
        tree.spacing = i + 1 < op.size() ? Spacing::Joint : Spacing::Alone;
    }
    return *this;
}

TokenStream& TokenStream::lifetime(std::string_view name, Span span) {
    push(TokenTree::punct('\'', Spacing::Joint, span));
    return push_text(TokenTree::Kind::Ident, name, span);
}

TokenStream& TokenStream::literal(std::string_view text, Span span) {
    return push_text(TokenTree::Kind::Literal, text, span);
}

TokenStream& TokenStream::string_literal(std::string_view value, Span span) {
    return push_text(TokenTree::Kind::Literal, quote_string(value), span);
}

TokenStream& TokenStream::integer(uint64_t value, Span span) {
    return push_text(TokenTree::Kind::Literal, decimal_text(value), span);
}

TokenStream& TokenStream::group(Delimiter delimiter, TokenStream content, Span span) {
    Shared<TokenStream> stream = Shared<TokenStream>::make(std::move(content));
    TokenTree& tree = push_blank();
    tree.kind = TokenTree::Kind::Group;
    tree.span = span;
    tree.open = span;
    tree.close = span;
    tree.delimiter = delimiter;
    tree.stream = std::move(stream);
    return *this;
}

TokenStream& TokenStream::fragment(const Fragment& fragment) {
    TokenTree& tree = push_blank();
    tree.kind = TokenTree::Kind::Fragment;
    tree.fragment = &fragment;
    return *this;
}

Text TokenStream::to_string() const {
    Text out;
    token_print::print_stream(*this, out);
    return out;
}

Text to_string(const TokenTree& tree) {
    Text out;
    token_print::print_tree(tree, out);
    return out;
}

void append_text(const TokenTree& tree, Text& out) { token_print::print_tree(tree, out); }

bool is_punct_char(char c) {
    static constexpr std::string_view kPunct = "=<>!~+-*/%^&|@.,;:#$?'";
    return c != '\0' && kPunct.find(c) != std::string_view::npos;
}

namespace {

// Printable ASCII other than the quote and the backslash stands for itself. Inline, as it is
// asked once per byte.
inline bool quotes_as_itself(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    return b >= 0x20 && b < 0x7F && b != '"' && b != '\\';
}

}  // namespace

// Control characters are escaped so that the literal stays on one line; a byte that is not
// UTF-8 (which no string value can hold) becomes the replacement character.
Text quote_string(std::string_view value) {
    Text out = "\"";
    size_t pos = 0;
    while (pos < value.size()) {
        if (quotes_as_itself(value[pos])) {
            // Most of a message: copied a run at a time.
            size_t run = pos + 1;
            while (run < value.size() && quotes_as_itself(value[run])) ++run;
            out.append(value.substr(pos, run - pos));
            pos = run;
            continue;
        }
        size_t len = 0;
        const char32_t c = decode_utf8(value, pos, &len);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            case kInvalidCodePoint: out += "\\u{fffd}"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    token_print::append_hex_escape(out, static_cast<unsigned>(c));
                } else {
                    out.append(value.substr(pos, len));
                }
                break;
        }
        pos += len;
    }
    out += '"';
    return out;
}

bool is_quoted_string(std::string_view literal, std::string_view value) {
    if (literal.size() != value.size() + 2 || literal.front() != '"' || literal.back() != '"') {
        return false;
    }
    for (size_t i = 0; i < value.size(); ++i) {
        if (!quotes_as_itself(value[i]) || literal[i + 1] != value[i]) return false;
    }
    return true;
}

}  // namespace fw
