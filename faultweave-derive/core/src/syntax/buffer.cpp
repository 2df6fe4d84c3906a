// Flattening a token stream into the parser's entry table, and printing ranges of it back.
#include "syntax/buffer.h"

#include <utility>  // std::move

namespace fw {

FW_DEFINE_SHARED_FREE(TokenBuffer);

// Moving the buffer into its handle moves the top-level vector, whose elements (which the
// entries point at) stay where they are.
Shared<TokenBuffer> TokenBuffer::build(TokenStream stream) {
    TokenBuffer buffer;
    buffer.stream_ = std::move(stream);
    buffer.flatten(buffer.stream_);
    return Shared<TokenBuffer>::make(std::move(buffer));
}

// Iterative, so that no nesting depth of the input can exhaust the stack. Entries point into
// `stream_` and into group contents, which the buffer's copy of the stream keeps alive and
// never changes.
void TokenBuffer::flatten(const TokenStream& top) {
    struct Frame {
        const TokenStream* stream;
        size_t next;
        uint32_t open;  // index of the group's open entry; unused for the top level
    };
    List<Frame> stack{Frame{&top, 0, 0}};
    // Room for the entries of most derive inputs, so that flattening does not regrow them.
    entries_.reserve(128);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.stream->size()) {
            const bool is_group = stack.size() > 1;
            const uint32_t open = frame.open;
            stack.pop_back();
            if (is_group) {
                const auto close = static_cast<uint32_t>(entries_.size());
                entries_[open].match = close;
                entries_.push_back(Entry{EntryKind::GroupClose, entries_[open].tree, open});
            }
            continue;
        }
        const TokenTree& tree = (*frame.stream)[frame.next++];
        const auto index = static_cast<uint32_t>(entries_.size());
        if (tree.is_group()) {
            entries_.push_back(Entry{EntryKind::GroupOpen, &tree, 0});
            static const TokenStream kEmpty;
            const TokenStream* content = tree.stream ? tree.stream.get() : &kEmpty;
            stack.push_back(Frame{content, 0, index});  // invalidates `frame`
        } else {
            entries_.push_back(Entry{EntryKind::Token, &tree, 0});
        }
    }
    entries_.push_back(Entry{EntryKind::End, nullptr, 0});
}

void TokenRange::append_to(TokenStream& out) const {
    if (!buffer) return;
    for (uint32_t i = begin; i < end;) {
        const TokenBuffer::Entry& entry = buffer->at(i);
        if (entry.kind == TokenBuffer::EntryKind::Token) {
            out.push(*entry.tree);
            ++i;
        } else if (entry.kind == TokenBuffer::EntryKind::GroupOpen) {
            out.push(*entry.tree);
            i = entry.match + 1;
        } else {
            break;  // a range never crosses the end of its level
        }
    }
}

TokenStream TokenRange::to_tokens() const {
    TokenStream out;
    append_to(out);
    return out;
}

Span TokenRange::first_span() const {
    if (empty() || !buffer) return Span::call_site();
    return buffer->at(begin).tree->span;
}

// The entry before `end` is either a plain token or the close entry of the last group, whose
// tree is that group.
Span TokenRange::last_span() const {
    if (empty() || !buffer) return Span::call_site();
    const TokenTree* tree = buffer->at(end - 1).tree;
    return tree ? tree->span : Span::call_site();
}

}  // namespace fw
