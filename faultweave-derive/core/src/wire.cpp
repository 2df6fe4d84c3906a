// Encoding and decoding of token streams for the bridge. Decoding trusts nothing: every read is
// bounds-checked and every malformed buffer ends in an internal error.
#include "wire.h"

#include <string_view>
#include <utility>

#include "token/error.h"

namespace fw {

namespace {

enum Tag : uint8_t { kGroupOpen = 0, kGroupClose = 1, kIdent = 2, kPunct = 3, kLiteral = 4 };

// The deepest group nesting accepted; the compiler's own limits are far below it, and it keeps
// a hostile buffer from exhausting the stack.
constexpr size_t kMaxDepth = 4096;

[[noreturn]] void malformed() { internal_error("internal error: malformed token buffer"); }

bool valid_utf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 4;
        if (extra == 4 || s.size() - i <= extra) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        i += extra + 1;
    }
    return true;
}

bool is_punct_char(uint8_t c) {
    static constexpr std::string_view kPunct = "!#$%&'*+,-./:;<=>?@^|~";
    return kPunct.find(static_cast<char>(c)) != std::string_view::npos;
}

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
    std::string text() {
        uint32_t len = u32();
        if (len == 0 || size_ - pos_ < len) malformed();
        std::string s(reinterpret_cast<const char*>(data_ + pos_), len);
        pos_ += len;
        if (!valid_utf8(s)) malformed();
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Reads trees up to the matching group close (depth > 0) or the end of the buffer (depth 0).
TokenStream read_stream(Reader& r, size_t depth) {
    TokenStream out;
    for (;;) {
        if (r.at_end()) {
            if (depth != 0) malformed();
            return out;
        }
        switch (r.u8()) {
        case kGroupOpen: {
            if (depth >= kMaxDepth) malformed();
            uint8_t delimiter = r.u8();
            if (delimiter > 3) malformed();
            Span span = r.span(), open = r.span(), close = r.span();
            TokenTree tree = TokenTree::group(static_cast<Delimiter>(delimiter),
                                              read_stream(r, depth + 1), span);
            tree.open = open;
            tree.close = close;
            out.push(std::move(tree));
            break;
        }
        case kGroupClose:
            if (depth == 0) malformed();
            return out;
        case kIdent: {
            Span span = r.span();
            out.push(TokenTree::ident(r.text(), span));
            break;
        }
        case kPunct: {
            Span span = r.span();
            uint8_t ch = r.u8(), spacing = r.u8();
            if (!is_punct_char(ch) || spacing > 1) malformed();
            out.push(TokenTree::punct(static_cast<char>(ch), static_cast<Spacing>(spacing), span));
            break;
        }
        case kLiteral: {
            Span span = r.span();
            out.push(TokenTree::literal(r.text(), span));
            break;
        }
        default:
            malformed();
        }
    }
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void put_text(std::vector<uint8_t>& out, const std::string& text) {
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
            write_stream(*tree.stream, out);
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
            out.push_back(tree.spacing == Spacing::Joint ? 1 : 0);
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

TokenStream decode_tokens(const uint8_t* data, size_t size) {
    if (data == nullptr && size != 0) malformed();
    Reader reader(data, size);
    return read_stream(reader, 0);
}

std::vector<uint8_t> encode_tokens(const TokenStream& stream) {
    std::vector<uint8_t> out;
    write_stream(stream, out);
    return out;
}

}  // namespace fw
