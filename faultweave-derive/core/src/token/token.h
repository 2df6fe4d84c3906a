// The token model: spans, token trees and token streams, with canonical printing and the
// appending operations that generated code is built from.
#pragma once

#include <cstddef>      // size_t
#include <cstdint>      // uint8_t, uint32_t, uint64_t
#include <string_view>  // the builder's arguments
#include <type_traits>  // the constraint that sends string literals to StaticText
#include <utility>      // std::move

#include "token/list.h"    // TokenStream::trees_
#include "token/shared.h"  // Shared, for group contents
#include "token/text.h"    // to_string, quote_string

namespace fw {

// A span is an index. In a compiler run it names an entry of the Rust side's span table (or one
// of the two reserved sites); in tests the lexer hands out one index per token and records which
// bytes of the source text it covers. Nothing here knows what an index means.
struct Span {
    uint32_t id = kCallSite;

    static constexpr uint32_t kCallSite = 0xFFFFFFFFu;
    static constexpr uint32_t kMixedSite = 0xFFFFFFFEu;

    // Set on an input span's index: call-site hygiene, located at that input span. For names the
    // derive introduces (bindings, `self`) and their uses, which must resolve against each other
    // wherever the input's tokens came from, while diagnostics still point at the user's tokens.
    static constexpr uint32_t kLocatedBit = 0x80000000u;
    // Input spans are indexes below this, so that a located one never meets the reserved sites.
    static constexpr uint32_t kMaxInputSpans = 0x7FFFFFFEu;

    static constexpr Span call_site() { return Span{kCallSite}; }
    static constexpr Span mixed_site() { return Span{kMixedSite}; }
    // The two reserved sites stay themselves.
    static constexpr Span located_at(Span at) {
        return at.id >= kMixedSite ? at : Span{at.id | kLocatedBit};
    }
    constexpr bool is_call_site() const { return id == kCallSite; }
    constexpr bool is_located() const { return id < kMixedSite && (id & kLocatedBit) != 0; }
    // Where diagnostics at this span point: the input span of a located one, else itself.
    constexpr Span location() const { return is_located() ? Span{id & ~kLocatedBit} : *this; }
    friend constexpr bool operator==(Span a, Span b) { return a.id == b.id; }
};

enum class Delimiter : uint8_t { Parenthesis, Brace, Bracket, None };
enum class Spacing : uint8_t { Alone, Joint };

class TokenStream;
FW_DECLARE_SHARED_FREE(TokenStream);

// One token of a fragment (below). The delimiters of a group are tokens of their own, so that a
// fragment is one flat array.
struct FixedToken {
    enum class Kind : uint8_t { Ident, Punct, Open, Close };
    Kind kind = Kind::Ident;
    char ch = 0;                            // Punct
    Spacing spacing = Spacing::Alone;       // Punct
    Delimiter delimiter = Delimiter::None;  // Open, Close
    std::string_view text;                  // Ident
};

// A fragment: a run of the derive's own fixed text (`#[automatically_derived] impl`,
// `fn fmt(..) -> ::core::fmt::Result`), every token at the call site, kept as constant data in
// static storage (token/fragment.h makes them at compile time) and appended to a stream as one
// tree. Such text is most of what the derive emits, and as trees each of its groups would be
// allocated, marked, printed and freed again in every derive; as one tree it is only copied into
// the answer. It stands for its tokens wherever a stream is read: printed, written to the wire
// or compared, it is the same as `expand_fragments` makes of it. Only generated code holds
// fragments; the parser never sees one.
struct Fragment {
    const FixedToken* tokens;
    size_t size;
    // The tokens as an answer's text run prints them, with no more spaces than lexing needs
    // (token/spacing.h).
    std::string_view text;
};

// A handle to a block of token text, shared by the trees whose text lies in it. A block only
// grows, into the room it was made with, so a view of its bytes stays valid for as long as a tree
// holds the block. One allocation holds the count, the bookkeeping and the bytes; the count is a
// plain integer for the reason given in token/shared.h.
class TextBlock {
public:
    TextBlock() = default;  // no block
    static TextBlock make(size_t capacity);
    TextBlock(const TextBlock& other) noexcept : block_(other.block_) {
        if (block_) ++block_->count;
    }
    TextBlock(TextBlock&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    TextBlock& operator=(const TextBlock& other) noexcept {
        TextBlock copy(other);
        return *this = std::move(copy);
    }
    TextBlock& operator=(TextBlock&& other) noexcept {
        if (this != &other) {
            if (block_) release();
            block_ = other.block_;
            other.block_ = nullptr;
        }
        return *this;
    }
    // Most trees hold no block: the check stays inline, the release out of line.
    ~TextBlock() {
        if (block_) release();
    }

    explicit operator bool() const { return block_ != nullptr; }
    size_t capacity() const { return block_ ? block_->capacity : 0; }
    size_t room() const { return block_ ? block_->capacity - block_->used : 0; }
    // Copies `text` in (it must fit) and returns the copy.
    std::string_view add(std::string_view text) const;

private:
    struct Header {
        size_t count;
        size_t used;
        size_t capacity;
    };
    char* bytes() const { return reinterpret_cast<char*>(block_ + 1); }
    void release() noexcept;

    Header* block_ = nullptr;
};

// Text that lives as long as the program: a string literal or a constant array of static
// storage, which the consteval constructor checks at compile time (a pointer to an automatic
// array is not a constant expression). Trees made from it hold no text block, so making, copying
// and dropping them allocates nothing and touches no count; the generators' own words are all
// of this kind.
class StaticText {
public:
    template <size_t N>
    consteval StaticText(const char (&text)[N]) : text_(text, length(text, N)) {}
    constexpr std::string_view view() const { return text_; }

private:
    static consteval size_t length(const char* text, size_t n) {
        size_t i = 0;
        while (i < n && text[i] != '\0') ++i;
        return i;
    }
    std::string_view text_;
};

// One token tree. A flat record rather than a class hierarchy: every tree has a kind and a span,
// the other fields are meaningful for their kind only. Copying a tree copies no text and no group
// content: both are shared storage that the tree holds.
struct TokenTree {
    // The two kinds that are not one token come first, so that one comparison tells a token
    // from the rest.
    enum class Kind : uint8_t { Group, Fragment, Ident, Punct, Literal };

    Kind kind = Kind::Ident;
    // Punct.
    char ch = 0;
    Spacing spacing = Spacing::Alone;
    // Group.
    Delimiter delimiter = Delimiter::None;

    Span span;  // for a group: the span of the whole group, delimiters included
    Span open;  // group: the spans of the delimiters
    Span close;

    union {
        // Ident: the identifier text, `r#` kept for raw identifiers.
        // Literal: the literal exactly as written (`"a\n"`, `r#"x"#`, `0u8`, `1.5e3`, `'c'`).
        // The bytes lie in `text_block`, or, when it holds none, in static storage (StaticText)
        // or in a buffer that outlives the tree (the derive's input, `decode_tokens_viewing`).
        std::string_view text = {};
        // Fragment: the fragment, in static storage.
        const Fragment* fragment;
    };
    TextBlock text_block;

    // Group.
    Shared<TokenStream> stream;  // never null for a group

    // A lone ident or literal gets a text block of its own; a stream's builder methods put the
    // text of the trees they make in the stream's shared blocks instead.
    static TokenTree ident(std::string_view text, Span span = Span::call_site());
    static TokenTree punct(char ch, Spacing spacing, Span span = Span::call_site());
    static TokenTree literal(std::string_view text, Span span = Span::call_site());
    // A group whose open, close and whole spans are all `span`.
    static TokenTree group(Delimiter delimiter, TokenStream stream, Span span = Span::call_site());

    bool is_ident() const { return kind == Kind::Ident; }
    bool is_ident(std::string_view t) const { return kind == Kind::Ident && text == t; }
    bool is_punct() const { return kind == Kind::Punct; }
    bool is_punct(char c) const { return kind == Kind::Punct && ch == c; }
    bool is_literal() const { return kind == Kind::Literal; }
    bool is_group() const { return kind == Kind::Group; }
    bool is_group(Delimiter d) const { return kind == Kind::Group && delimiter == d; }
    bool is_fragment() const { return kind == Kind::Fragment; }
    const TokenStream& content() const { return *stream; }
};

// The record is copied and moved more than anything else in the core; its size is a decision:
// four bytes of kind, character, spacing and delimiter, three spans, the text's view (or a
// fragment's address) and two handles (48 bytes on a 64-bit host).
static_assert(sizeof(TokenTree) == 4 + 3 * sizeof(Span) + sizeof(std::string_view) +
                                       2 * sizeof(void*),
              "a token record holds no more than its fields");
// Its text block and group content are handles, its other fields plain values.
template <>
inline constexpr bool kMovesAsBytes<TokenTree> = true;

// An ordered sequence of token trees. Copying copies the top-level records; group contents are
// shared immutable storage, so copies stay cheap however deep the nesting.
//
// The appending methods return the stream, so generated code reads like the template it emits:
//   ts.ident("fn").ident("source").group(Delimiter::Parenthesis, args).punct("->")
class TokenStream {
public:
    TokenStream() = default;
    // Copying and dropping walk every tree; they are defined once, in token.cpp, so that each of
    // the generators' many temporary streams compiles to a call rather than to the walk inlined.
    TokenStream(const TokenStream& other);
    TokenStream(TokenStream&& other) noexcept = default;
    TokenStream& operator=(const TokenStream& other);
    TokenStream& operator=(TokenStream&& other) noexcept;
    ~TokenStream();

    bool empty() const { return trees_.empty(); }
    size_t size() const { return trees_.size(); }
    const TokenTree& operator[](size_t i) const { return trees_[i]; }
    const TokenTree& back() const { return trees_.back(); }
    auto begin() const { return trees_.begin(); }
    auto end() const { return trees_.end(); }
    const List<TokenTree>& trees() const { return trees_; }

    // Two overloads rather than one by value: the tree is made in place, moved or copied once.
    TokenStream& push(const TokenTree& tree);
    TokenStream& push(TokenTree&& tree);
    // Like push, for an ident or literal whose text this stream copies into its own text block.
    TokenStream& push_text(TokenTree::Kind kind, std::string_view text, Span span);
    // The same for text in storage that outlives the stream and every copy of its trees (the
    // derive's input buffer, decode_tokens_viewing), which the tree views instead; and a punct.
    // Both fill the tree in place.
    TokenStream& push_viewed(TokenTree::Kind kind, std::string_view text, Span span);
    TokenStream& push_punct(char ch, Spacing spacing, Span span);
    TokenStream& append(const TokenStream& other);
    // The same for a stream that is not used after: its trees move instead of being copied.
    TokenStream& append(TokenStream&& other);

    // An identifier; raw when the text begins with "r#". Static text is used in place; other
    // text is copied into this stream's text block. The copying one is a template only so that
    // a string literal, an array, picks the static one.
    TokenStream& ident(StaticText text, Span span = Span::call_site());
    template <class Text>
        requires(!std::is_array_v<Text> && std::is_convertible_v<const Text&, std::string_view>)
    TokenStream& ident(const Text& text, Span span = Span::call_site()) {
        return push_text(TokenTree::Kind::Ident, std::string_view(text), span);
    }
    // Punctuation: each character of `op` is one punct, all but the last joint to the next
    // ("::", "->", "=>", ".."), the last alone.
    TokenStream& punct(std::string_view op, Span span = Span::call_site());
    // A lifetime: `'` joint with the identifier `name` (given without the apostrophe).
    TokenStream& lifetime(std::string_view name, Span span = Span::call_site());
    // A literal token whose text is already in source form.
    TokenStream& literal(std::string_view text, Span span = Span::call_site());
    // A string literal with the given value, escaped as needed.
    TokenStream& string_literal(std::string_view value, Span span = Span::call_site());
    // An unsuffixed decimal integer literal.
    TokenStream& integer(uint64_t value, Span span = Span::call_site());
    TokenStream& group(Delimiter delimiter, TokenStream content, Span span = Span::call_site());
    // Fixed text of the derive's own, as one tree (see Fragment); `fragment` is static data.
    TokenStream& fragment(const Fragment& fragment);
    TokenStream& parens(TokenStream content, Span span = Span::call_site()) {
        return group(Delimiter::Parenthesis, std::move(content), span);
    }
    TokenStream& braces(TokenStream content, Span span = Span::call_site()) {
        return group(Delimiter::Brace, std::move(content), span);
    }
    TokenStream& brackets(TokenStream content, Span span = Span::call_site()) {
        return group(Delimiter::Bracket, std::move(content), span);
    }

    // Canonical text: the same token sequence always prints the same text, whatever its spans
    // or the source's whitespace. Tokens are separated by one space except after a joint
    // punctuation character; a group prints as its delimiters around its content
    // (`( a , b )`, `()`), an invisible group as its content alone.
    Text to_string() const;

private:
    // A default tree at the end, for a builder to fill in.
    TokenTree& push_blank();

    List<TokenTree> trees_;
    // Where the text of the trees this stream makes goes, until it is full. Shared with those
    // trees, so the stream can be copied or dropped while they live on elsewhere.
    TextBlock block_;
};

// The characters of a delimiter (`(` and `)`, ...); '\0' for an invisible group's.
char open_char(Delimiter d);
char close_char(Delimiter d);

// The trees of `stream` with every fragment, at any depth, replaced by the tokens it stands for,
// and the trees of one fragment. For the tests, fuzzers and benchmarks, which read generated code
// tree by tree; defined in token/fragment_trees.cpp, which the derive's build leaves out.
TokenStream expand_fragments(const TokenStream& stream);
TokenStream expand_fragment(const Fragment& fragment);

// Printing one tree on its own, by the same rules.
Text to_string(const TokenTree& tree);
// The same text, appended to `out`.
void append_text(const TokenTree& tree, Text& out);

// Whether `c` can be a punctuation token: `=<>!~+-*/%^&|@.,;:#$?` and the `'` of a lifetime.
bool is_punct_char(char c);

// Groups nested deeper than this are refused, by the lexer with an error and by the wire decoder
// as malformed, so that no input can exhaust the stack of code that walks trees recursively. The
// wire allows more than the lexer: what the derive makes of lexed input nests a few levels
// deeper than the input, and must still cross the wire.
inline constexpr size_t kMaxLexDepth = 1024;
inline constexpr size_t kMaxWireDepth = 4096;

// The text of a string literal with `value` as its value ("a\"b" for a"b).
Text quote_string(std::string_view value);
// Whether `literal` is already the text quote_string makes of `value`: the value between two
// quotes, every byte of it printable ASCII that stands for itself.
bool is_quoted_string(std::string_view literal, std::string_view value);

}  // namespace fw
