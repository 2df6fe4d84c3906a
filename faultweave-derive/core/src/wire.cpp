// The wire format between the Rust half of the bridge and the core (layout in wire.h).
// Decoding trusts nothing: every read is bounds-checked, and anything that would not encode back
// to the same bytes, or that the compiler could not have sent, is a malformed buffer.
#include "wire.h"

#include <string>
#include <string_view>
#include <utility>

#include "token/error.h"
#include "token/unicode.h"

namespace fw {
namespace wire_codec {
namespace {

enum Tag : uint8_t { kGroupOpen = 0, kGroupClose = 1, kIdent = 2, kPunct = 3, kLiteral = 4 };

[[noreturn]] void malformed() { internal_error("internal error: malformed token buffer"); }

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool at_end() const { return pos_ == size_; }

    uint8_t u8() {
        if (pos_ >= size_) malformed();
        return data_[pos_++];
    }

    uint32_t u32() {
        if (size_ - pos_ < 4) malformed();
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(data_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return v;
    }

    Span span() { return Span{u32()}; }

    // A token's text: never empty, always UTF-8. A view of the buffer, which the stream copies.
    std::string_view text() {
        const uint32_t len = u32();
        if (len == 0 || size_ - pos_ < len) malformed();
        const std::string_view s(reinterpret_cast<const char*>(data_ + pos_), len);
        pos_ += len;
        if (!check_utf8(s).ok()) malformed();
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

struct OpenGroup {
    Delimiter delimiter;
    Span span;
    Span open;
    Span close;
    TokenStream content;
};

OpenGroup read_group_open(Reader& in) {
    const uint8_t delimiter = in.u8();
    if (delimiter > static_cast<uint8_t>(Delimiter::None)) malformed();
    const Span span = in.span();
    const Span open = in.span();
    const Span close = in.span();
    return OpenGroup{static_cast<Delimiter>(delimiter), span, open, close, TokenStream()};
}

// An ident, punct or literal record after its tag, appended to `out`.
void read_leaf(uint8_t tag, Reader& in, TokenStream& out) {
    switch (tag) {
        case kIdent: {
            const Span span = in.span();
            out.push_text(TokenTree::Kind::Ident, in.text(), span);
            return;
        }
        case kPunct: {
            const Span span = in.span();
            const auto ch = static_cast<char>(in.u8());
            const uint8_t spacing = in.u8();
            if (!is_punct_char(ch) || spacing > static_cast<uint8_t>(Spacing::Joint)) malformed();
            out.push(TokenTree::punct(ch, static_cast<Spacing>(spacing), span));
            return;
        }
        case kLiteral: {
            const Span span = in.span();
            out.push_text(TokenTree::Kind::Literal, in.text(), span);
            return;
        }
        default: malformed();
    }
}

TokenTree close_group(OpenGroup group) {
    TokenTree tree = TokenTree::group(group.delimiter, std::move(group.content), group.span);
    tree.open = group.open;
    tree.close = group.close;
    return tree;
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void put_text(std::vector<uint8_t>& out, std::string_view text) {
    if (text.size() > UINT32_MAX) internal_error("internal error: token text too long");
    put_u32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

void write_stream(const TokenStream& stream, std::vector<uint8_t>& out) {
    for (const TokenTree& tree : stream) {
        switch (tree.kind) {
            case TokenTree::Kind::Group:
                out.push_back(kGroupOpen);
                out.push_back(static_cast<uint8_t>(tree.delimiter));
                put_u32(out, tree.span.id);
                put_u32(out, tree.open.id);
                put_u32(out, tree.close.id);
                write_stream(tree.content(), out);
                out.push_back(kGroupClose);
                break;
            case TokenTree::Kind::Ident:
                out.push_back(kIdent);
                put_u32(out, tree.span.id);
                put_text(out, tree.text);
                break;
            case TokenTree::Kind::Punct:
                out.push_back(kPunct);
                put_u32(out, tree.span.id);
                out.push_back(static_cast<uint8_t>(tree.ch));
                out.push_back(static_cast<uint8_t>(tree.spacing));
                break;
            case TokenTree::Kind::Literal:
                out.push_back(kLiteral);
                put_u32(out, tree.span.id);
                put_text(out, tree.text);
                break;
        }
    }
}

}  // namespace
}  // namespace wire_codec

// Iterative, with a stack of the groups still open, so that the depth limit alone bounds it.
TokenStream decode_tokens(const uint8_t* data, size_t size) {
    if (data == nullptr && size != 0) wire_codec::malformed();
    wire_codec::Reader in(data, size);
    std::vector<wire_codec::OpenGroup> open;
    TokenStream top;
    while (!in.at_end()) {
        const uint8_t tag = in.u8();
        if (tag == wire_codec::kGroupOpen) {
            if (open.size() >= kMaxWireDepth) wire_codec::malformed();
            open.push_back(wire_codec::read_group_open(in));
            continue;
        }
        if (tag == wire_codec::kGroupClose) {
            if (open.empty()) wire_codec::malformed();
            TokenTree tree = wire_codec::close_group(std::move(open.back()));
            open.pop_back();
            (open.empty() ? top : open.back().content).push(std::move(tree));
        } else {
            wire_codec::read_leaf(tag, in, open.empty() ? top : open.back().content);
        }
    }
    if (!open.empty()) wire_codec::malformed();
    return top;
}

std::vector<uint8_t> encode_tokens(const TokenStream& stream) {
    std::vector<uint8_t> out;
    wire_codec::write_stream(stream, out);
    return out;
}

}  // namespace fw
