// The parse stream: a cursor over one nesting level of a token buffer, up to the end of the input
// or of a group's content, with peeking, forking and the error forms of the parser.
#pragma once

#include <cstdint>      // uint32_t
#include <string_view>  // the texts asked for and the messages

#include "syntax/buffer.h"  // TokenBuffer, TokenRange
#include "token/error.h"    // Result, Status, SpannedError
#include "token/list.h"     // Lookahead1::expected_

namespace fw {

class ParseStream {
public:
    // The whole buffer, which must outlive the stream and what is parsed from it; the end of
    // input has the call-site span.
    explicit ParseStream(const TokenBuffer& buffer);
    // Entries [begin, end) of one nesting level; `end_span` stands for the end of input (the
    // closing delimiter of the group whose content this is).
    ParseStream(const TokenBuffer& buffer, uint32_t begin, uint32_t end, Span end_span);
    // A stream over the content of the group tree that `group` (a one-tree range) holds.
    static ParseStream over_group(const TokenRange& group);

    bool is_empty() const { return pos_ == end_; }
    // The n-th tree ahead at this level, or null past the end. Inline, with the two helpers it
    // calls: the parser peeks several times per token, and the derive's optimisation level
    // inlines only what is declared so.
    const TokenTree* peek(unsigned n = 0) const {
        const uint32_t index = index_ahead(n);
        return index < end_ ? entry(index).tree : nullptr;
    }
    bool peek_ident(unsigned n = 0) const;
    bool peek_ident(std::string_view text, unsigned n = 0) const;
    bool peek_punct(char ch, unsigned n = 0) const;
    // Punctuation characters spelling `op`, all but the last joint to the next.
    bool peek_punct_seq(std::string_view op) const;
    bool peek_group(Delimiter delimiter, unsigned n = 0) const;
    bool peek_literal(unsigned n = 0) const;
    // A lifetime: `'` joint with an identifier.
    bool peek_lifetime(unsigned n = 0) const;
    // A comma followed by the end of input.
    bool peek_trailing_comma() const;

    // The span of the next tree, or the end span.
    Span span() const;
    const Span& end_span() const { return end_span_; }

    // A fork is a copy: a pointer, two positions and a span.
    ParseStream fork() const { return *this; }
    // Commits a fork: this stream moves to where the fork stands.
    void advance_to(const ParseStream& fork) { pos_ = fork.pos_; }

    // Consumes one tree (a whole group); internal error at the end.
    const TokenTree& next_tree();
    // Consumes `op` (see peek_punct_seq) or fails with "expected `op`".
    Result<Span> expect_punct(std::string_view op);
    // Consumes an identifier with exactly this text, or fails with "expected `text`".
    Result<Span> expect_keyword(std::string_view text);
    // Consumes any identifier (keywords included), or fails with "expected identifier".
    Result<const TokenTree*> expect_ident();
    // Consumes a group of the given delimiter and returns a stream over its content.
    Result<ParseStream> expect_group(Delimiter delimiter);
    // Consumes one tree and returns a stream over its content; the next tree must be a group.
    ParseStream enter_group();
    // Fails with "unexpected token" at the next tree unless the stream is empty.
    Status expect_end() const;

    // Position bookkeeping for syntax nodes.
    uint32_t position() const { return pos_; }
    TokenRange range_from(uint32_t start) const;
    const TokenBuffer& buffer() const { return *buffer_; }

    // An error at the next tree; at the end of input, "unexpected end of input, " followed by
    // `message`, at the end span.
    SpannedError error(std::string_view message) const;

private:
    const TokenBuffer::Entry& entry(uint32_t index) const { return buffer_->at(index); }
    // Index of the n-th tree ahead, or end_.
    uint32_t index_ahead(unsigned n) const {
        uint32_t index = pos_;
        for (unsigned i = 0; i < n && index < end_; ++i) index = step(index);
        return index;
    }
    uint32_t step(uint32_t index) const {
        const TokenBuffer::Entry& e = entry(index);
        return e.kind == TokenBuffer::EntryKind::GroupOpen ? e.match + 1 : index + 1;
    }

    const TokenBuffer* buffer_;
    uint32_t pos_ = 0;
    uint32_t end_ = 0;
    Span end_span_;
};

namespace detail {
// Holds the buffer of a BufferedParseStream; a base of its own so that the buffer exists before
// the stream over it is made.
struct BufferOwner {
    Shared<TokenBuffer> owned;
};
}  // namespace detail

// A parse stream over made tokens (a format attribute's arguments, a test's input) that owns
// their buffer. What is parsed from it points into the buffer, so it lives no longer than this.
class BufferedParseStream : private detail::BufferOwner, public ParseStream {
public:
    explicit BufferedParseStream(TokenStream tokens);
};

// One-token lookahead that remembers what it was asked about, so that a failed choice can say
// what would have been accepted: "expected A", "expected A or B", "expected one of: A, B, C",
// each prefixed by "unexpected end of input, " at the end of input.
class Lookahead1 {
public:
    explicit Lookahead1(const ParseStream& input) : input_(input) {}
    // Records `display` and returns `matches`.
    bool peek(bool matches, std::string_view display);
    SpannedError error() const;

private:
    const ParseStream& input_;
    List<std::string_view> expected_;
};

}  // namespace fw
