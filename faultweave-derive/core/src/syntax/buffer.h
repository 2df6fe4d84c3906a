// A flat, immutable view of a token stream for parsing. Every group is flattened into an open
// entry, its content and a close entry; the open entry knows where its close entry is. A cursor is
// then one pointer-sized index, so stepping, peeking and forking are O(1).
#pragma once

#include <cstdint>  // uint8_t, uint32_t

#include "token/list.h"    // TokenBuffer::entries_
#include "token/shared.h"  // Shared, so that nodes keep their buffer alive
#include "token/token.h"   // TokenTree, TokenStream, Span

namespace fw {

class TokenBuffer;
FW_DECLARE_SHARED_FREE(TokenBuffer);

class TokenBuffer {
public:
    enum class EntryKind : uint8_t { Token, GroupOpen, GroupClose, End };
    struct Entry {
        EntryKind kind;
        const TokenTree* tree;  // the tree (for a close entry: its group); null for End
        uint32_t match;         // open: index of its close entry; close: index of its open entry
    };

    // The stream is copied into the buffer, which therefore owns everything entries point at.
    static Shared<TokenBuffer> build(TokenStream stream);

    const Entry& at(uint32_t index) const { return entries_[index]; }
    uint32_t end_index() const { return static_cast<uint32_t>(entries_.size() - 1); }
    const TokenStream& stream() const { return stream_; }

private:
    void flatten(const TokenStream& stream);

    TokenStream stream_;
    List<Entry> entries_;  // the last entry is End
};

// A half-open range of top-level entries of one buffer, that is, a run of whole token trees at one
// nesting level. Syntax nodes keep one, so they print back as the very tokens (and spans) they
// were parsed from. The range does not own its buffer: whoever parsed the nodes keeps the buffer
// (a `ParsedItem`, a `BufferedParseStream`) for as long as they live, so that copying a node
// copies plain integers, and destroying one touches no count.
struct TokenRange {
    const TokenBuffer* buffer = nullptr;
    uint32_t begin = 0;
    uint32_t end = 0;

    bool empty() const { return begin == end; }
    // Appends the trees of the range, with their spans.
    void append_to(TokenStream& out) const;
    TokenStream to_tokens() const;
    // The span of the first tree and of the last tree (a group's whole span); call site if empty.
    Span first_span() const;
    Span last_span() const;
};

}  // namespace fw
