// The wire formats between the Rust half of the bridge and the core (layouts in wire.h).
// Decoding trusts nothing: every read is bounds-checked, and anything that would not encode back
// to the same bytes, or that the compiler could not have sent, is a malformed buffer.
//
// The answer's text runs must lex back to exactly the trees they print, spacing included. A
// punct prints joint to what follows it (no space), and the lexer makes a punct joint only when
// another punctuation character follows at once; so a joint punct goes into text only before a
// punct of the same run (and a `'` only as a lifetime, before an identifier), and everything the
// text cannot say (an invisible group, a negative literal, a span of its own) is a record. The
// compiler's lexer takes a run's text a byte and a token at a time, whitespace included, so the
// runs carry a space only where two trees would otherwise lex as other tokens.
#include "wire.h"

#include <bit>          // std::endian, for the buffers' byte order
#include <cstring>      // memcpy
#include <string_view>  // token texts
#include <utility>      // std::move

#include "token/error.h"
#include "token/list.h"     // the buffers and the text flags
#include "token/spacing.h"  // space_between
#include "token/text.h"  // the buffers being written, text runs
#include "token/unicode.h"

namespace fw {
namespace wire_codec {
namespace {

enum Tag : uint8_t {
    kGroupOpen = 0,
    kGroupClose = 1,
    kIdent = 2,
    kPunct = 3,
    kLiteral = 4,
    kText = 5,  // answers only
};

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
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&v, data_ + pos_, 4);  // one load, where the byte loop stays four at -O1
        } else {
            for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(data_[pos_ + i]) << (8 * i);
        }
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
        // Nearly every token text is a short ASCII one, checked here without a call.
        for (const char c : s) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                if (!check_utf8(s).ok()) malformed();
                break;
            }
        }
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// A group whose close record has not been read yet. decode_tokens keeps these on its stack and
// gathers the children in content.
struct OpenGroup {
    Delimiter delimiter;
    Span span;
    Span open;
    Span close;
    TokenStream content;
};

// An answer's group open record carries one span, the input's three.
OpenGroup read_group_open(Reader& in, bool answer) {
    const uint8_t delimiter = in.u8();
    if (delimiter > static_cast<uint8_t>(Delimiter::None)) malformed();
    const Span span = in.span();
    const Span open = answer ? span : in.span();
    const Span close = answer ? span : in.span();
    return OpenGroup{static_cast<Delimiter>(delimiter), span, open, close, TokenStream()};
}

// An ident's or literal's text: copied into the stream, or, when `view` is set, a view of the
// buffer itself, which then must outlive the stream and every tree copied from it.
void push_text(TokenTree::Kind kind, std::string_view text, Span span, bool view,
               TokenStream& out) {
    if (view) {
        out.push_viewed(kind, text, span);
    } else {
        out.push_text(kind, text, span);
    }
}

// An ident, punct or literal record after its tag, appended to `out`.
void read_leaf(uint8_t tag, Reader& in, bool view, TokenStream& out) {
    switch (tag) {
        case kIdent: {
            const Span span = in.span();
            push_text(TokenTree::Kind::Ident, in.text(), span, view, out);
            return;
        }
        case kPunct: {
            const Span span = in.span();
            const auto ch = static_cast<char>(in.u8());
            const uint8_t spacing = in.u8();
            if (!is_punct_char(ch) || spacing > static_cast<uint8_t>(Spacing::Joint)) malformed();
            out.push_punct(ch, static_cast<Spacing>(spacing), span);
            return;
        }
        case kLiteral: {
            const Span span = in.span();
            push_text(TokenTree::Kind::Literal, in.text(), span, view, out);
            return;
        }
        default: malformed();
    }
}

// Takes the group by value so that its content can be moved into the tree. The factory takes only
// the overall span; the delimiter spans are set afterwards.
TokenTree close_group(OpenGroup group) {
    TokenTree tree = TokenTree::group(group.delimiter, std::move(group.content), group.span);
    tree.open = group.open;
    tree.close = group.close;
    return tree;
}

// Buffers are written as strings: appending a few bytes to one is a short library call, where a
// vector's range insert is a generic loop in every caller.
using Out = Text;

// Inline, as the optimisation level the derive is built at inlines only what is declared so.
inline void put_u8(Out& out, uint8_t v) { out.push_back(static_cast<char>(v)); }

inline void put_u32(Out& out, uint32_t v) {
    const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    out.append(std::string_view(bytes, 4));
}

void put_text(Out& out, std::string_view text) {
    if (text.size() > UINT32_MAX) internal_error("internal error: token text too long");
    put_u32(out, static_cast<uint32_t>(text.size()));
    out.append(text);
}

List<uint8_t> bytes_of(const Out& out) {
    const auto* first = reinterpret_cast<const uint8_t*>(out.data());
    return List<uint8_t>(first, first + out.size());
}

void write_stream(const TokenStream& stream, Out& out);

// A fragment's tokens as the records of the trees they stand for, all at the call site.
void write_fragment_records(const Fragment& fragment, Out& out, bool answer) {
    constexpr uint32_t kCallSite = Span::kCallSite;
    for (size_t i = 0; i < fragment.size; ++i) {
        const FixedToken& token = fragment.tokens[i];
        switch (token.kind) {
            case FixedToken::Kind::Open:
                put_u8(out, kGroupOpen);
                put_u8(out, static_cast<uint8_t>(token.delimiter));
                put_u32(out, kCallSite);
                if (!answer) {
                    put_u32(out, kCallSite);
                    put_u32(out, kCallSite);
                }
                break;
            case FixedToken::Kind::Close: put_u8(out, kGroupClose); break;
            case FixedToken::Kind::Ident:
                put_u8(out, kIdent);
                put_u32(out, kCallSite);
                put_text(out, token.text);
                break;
            case FixedToken::Kind::Punct:
                put_u8(out, kPunct);
                put_u32(out, kCallSite);
                put_u8(out, static_cast<uint8_t>(token.ch));
                put_u8(out, static_cast<uint8_t>(token.spacing));
                break;
        }
    }
}

// One tree as a record; for a group, its content is written by `content`.
template <typename WriteContent>
void write_record(const TokenTree& tree, Out& out, bool answer, WriteContent content) {
    switch (tree.kind) {
        case TokenTree::Kind::Group:
            put_u8(out, kGroupOpen);
            put_u8(out, static_cast<uint8_t>(tree.delimiter));
            put_u32(out, tree.span.id);
            if (!answer) {
                put_u32(out, tree.open.id);
                put_u32(out, tree.close.id);
            }
            content(tree.content(), out);
            put_u8(out, kGroupClose);
            break;
        case TokenTree::Kind::Ident:
            put_u8(out, kIdent);
            put_u32(out, tree.span.id);
            put_text(out, tree.text);
            break;
        case TokenTree::Kind::Punct:
            put_u8(out, kPunct);
            put_u32(out, tree.span.id);
            put_u8(out, static_cast<uint8_t>(tree.ch));
            put_u8(out, static_cast<uint8_t>(tree.spacing));
            break;
        case TokenTree::Kind::Literal:
            put_u8(out, kLiteral);
            put_u32(out, tree.span.id);
            put_text(out, tree.text);
            break;
        case TokenTree::Kind::Fragment: write_fragment_records(*tree.fragment, out, answer); break;
    }
}

void write_stream(const TokenStream& stream, Out& out) {
    for (const TokenTree& tree : stream) write_record(tree, out, false, write_stream);
}

// -- answers ---------------------------------------------------------------------------------

// What the spacing rules look at in a tree: a fragment shows its first token to the tree before
// it and its last to the tree after it.
inline TokenShape leading(const TokenTree& tree) {
    if (tree.is_fragment()) return shape_of(tree.fragment->tokens[0]);
    return shape_of(tree);
}

inline TokenShape trailing(const TokenTree& tree) {
    if (tree.is_fragment()) return shape_of(tree.fragment->tokens[tree.fragment->size - 1]);
    return shape_of(tree);
}

// Whether a joint punct `ch` may print against `next` in text and still lex as itself: the next
// tree must be a punct (`'` only before a plain identifier, as a lifetime), and the two may not
// open a comment.
inline bool joint_lexes(char ch, const TokenTree& next) {
    if (ch == '\'' && next.is_ident()) return !next.text.starts_with("r#");
    const TokenShape shape = leading(next);
    if (ch == '\'') return shape.kind == TokenTree::Kind::Ident;  // a fragment's, never raw
    if (shape.kind != TokenTree::Kind::Punct || shape.ch == '\'') return false;
    return !(ch == '/' && (shape.ch == '/' || shape.ch == '*'));
}

// The deepest nesting of groups in a fragment.
size_t fragment_height(const Fragment& fragment) {
    size_t depth = 0;
    size_t height = 0;
    for (size_t i = 0; i < fragment.size; ++i) {
        if (fragment.tokens[i].kind == FixedToken::Kind::Open && ++depth > height) height = depth;
        if (fragment.tokens[i].kind == FixedToken::Kind::Close) --depth;
    }
    return height;
}

// Whether a fragment at `depth` nests no deeper than the lexer takes. Its height is at most its
// size, so it is counted only near the limit.
bool fragment_fits(const Fragment& fragment, size_t depth) {
    return depth + fragment.size < kMaxLexDepth || depth + fragment_height(fragment) < kMaxLexDepth;
}

// Which trees of an answer can be text: at the call site, and printing as themselves. Each
// stream is looked at once. The flags lie in one vector in the order the writer visits streams:
// a stream's own trees, then, group by group from the left, the flags of each group's content,
// except where the group is text as a whole (it then prints in one piece, and nothing asks about
// its inside).
class TextMarks {
public:
    // Room for the flags of most answers, so that marking does not regrow them as it goes.
    explicit TextMarks(const TokenStream& answer) {
        flags_.reserve(512);
        mark(answer, 0);
    }

    // The flags of the next stream the writer visits, which has `count` trees.
    const uint8_t* take(size_t count) {
        const uint8_t* flags = flags_.data() + next_;
        next_ += count;
        return flags;
    }

private:
    // Whether every tree of `stream` can be text. `depth` counts the groups around `stream`, so
    // that text nests no deeper than the lexer takes.
    bool mark(const TokenStream& stream, size_t depth) {
        const size_t base = flags_.size();
        flags_.resize(base + stream.size(), 0);
        // Groups first, left to right, so that their contents' flags follow in the writer's order;
        // a fragment is text as a whole, as long as its groups nest within the lexer's limit.
        for (size_t i = 0; i < stream.size(); ++i) {
            const TokenTree& tree = stream[i];
            if (tree.kind > TokenTree::Kind::Fragment) continue;
            if (tree.is_fragment()) {
                flags_[base + i] = fragment_fits(*tree.fragment, depth);
                continue;
            }
            const size_t inner = flags_.size();
            const bool text = mark(tree.content(), depth + 1) && tree.span.is_call_site() &&
                              tree.delimiter != Delimiter::None && depth + 1 < kMaxLexDepth;
            if (text) flags_.resize(inner);
            flags_[base + i] = text;
        }
        // Then right to left, since a joint punct is text only when the tree after it is.
        bool all = true;
        for (size_t i = stream.size(); i-- > 0;) {
            const TokenTree& tree = stream[i];
            if (tree.kind > TokenTree::Kind::Fragment) {
                flags_[base + i] = leaf_is_text(stream, i, base);
            }
            all = all && flags_[base + i];
        }
        return all;
    }

    bool leaf_is_text(const TokenStream& stream, size_t i, size_t base) const {
        const TokenTree& tree = stream[i];
        if (!tree.span.is_call_site()) return false;
        switch (tree.kind) {
            case TokenTree::Kind::Ident: return true;
            case TokenTree::Kind::Literal: return !tree.text.empty() && tree.text[0] != '-';
            case TokenTree::Kind::Punct:
                if (tree.spacing == Spacing::Alone) return tree.ch != '\'';
                return i + 1 < stream.size() && flags_[base + i + 1] &&
                       joint_lexes(tree.ch, stream[i + 1]);
            case TokenTree::Kind::Fragment:
            case TokenTree::Kind::Group: break;
        }
        return false;
    }

    List<uint8_t> flags_;
    size_t next_ = 0;
};

// Weights approximate what a record costs the bridge: a literal record is parsed by the
// compiler, the other kinds are made on the bridge's side.
size_t record_weight(const TokenTree& tree, size_t limit) {
    switch (tree.kind) {
        case TokenTree::Kind::Ident:
        case TokenTree::Kind::Punct: return 1;
        case TokenTree::Kind::Literal: return 4;
        // One per token: its leaves weigh one each, a group's open two and its close nothing.
        case TokenTree::Kind::Fragment: return tree.fragment->size;
        case TokenTree::Kind::Group: break;
    }
    size_t weight = 2;
    for (const TokenTree& inner : tree.content()) {
        if (weight >= limit) break;
        weight += record_weight(inner, limit - weight);
    }
    return weight;
}

// Every tree as a record, group contents included: for trees that could also be text.
void write_records(const TokenStream& stream, Out& out) {
    for (const TokenTree& tree : stream) write_record(tree, out, true, write_records);
}

// Whether text must put a space between the trees `a` and `b` for them to lex back as
// themselves (token/spacing.h).
inline bool needs_space(const TokenTree& a, const TokenTree& b) {
    return space_between(trailing(a), leading(b));
}

void append_compact(const TokenStream& stream, size_t begin, size_t end, Out& out);

// A tree of a text run, with no more spaces than lexing needs. Text runs hold no invisible
// group. The leaves are printed here rather than by `append_text`, whose call per leaf cost the
// macro about 3 k instructions per derive.
void append_compact(const TokenTree& tree, Out& out) {
    switch (tree.kind) {
        case TokenTree::Kind::Ident:
        case TokenTree::Kind::Literal: out += tree.text; return;
        case TokenTree::Kind::Punct: out += tree.ch; return;
        case TokenTree::Kind::Fragment: out += tree.fragment->text; return;
        case TokenTree::Kind::Group: break;
    }
    out += open_char(tree.delimiter);
    append_compact(tree.content(), 0, tree.content().size(), out);
    out += close_char(tree.delimiter);
}

void append_compact(const TokenStream& stream, size_t begin, size_t end, Out& out) {
    for (size_t i = begin; i < end; ++i) {
        if (i > begin && needs_space(stream[i - 1], stream[i])) out += ' ';
        append_compact(stream[i], out);
    }
}

// Consecutive text trees become one text record, printed compactly (`append_compact`), unless
// the run is short and has records around it; the others are records.
class AnswerWriter {
public:
    AnswerWriter(const TokenStream& answer, size_t short_run, Out& out)
        : marks_(answer), short_run_(short_run), out_(out) {}

    void write(const TokenStream& stream) {
        const uint8_t* text = marks_.take(stream.size());
        size_t i = 0;
        while (i < stream.size()) {
            if (!text[i]) {
                write_record(stream[i], out_, true,
                             [this](const TokenStream& content, Out&) {
                                 write(content);
                             });
                ++i;
                continue;
            }
            size_t end = i;
            size_t weight = 0;
            while (end < stream.size() && text[end]) {
                if (weight < short_run_) weight += record_weight(stream[end], short_run_ - weight);
                ++end;
            }
            const bool alone = i == 0 && end == stream.size();
            if (!alone && weight < short_run_) {
                for (size_t k = i; k < end; ++k) {
                    write_record(stream[k], out_, true, write_records);
                }
            } else {
                write_text_run(stream, i, end);
            }
            i = end;
        }
    }

private:
    // Printed straight into the buffer, its length filled in after.
    void write_text_run(const TokenStream& stream, size_t begin, size_t end) {
        put_u8(out_, kText);
        const size_t length_at = out_.size();
        put_u32(out_, 0);
        append_compact(stream, begin, end, out_);
        const size_t length = out_.size() - length_at - 4;
        if (length > UINT32_MAX) internal_error("internal error: token text too long");
        for (int i = 0; i < 4; ++i) out_[length_at + i] = static_cast<char>(length >> (8 * i));
    }

    TextMarks marks_;
    size_t short_run_;
    Out& out_;
};

// Iterative, with a stack of the groups still open, so that the depth limit alone bounds it. An
// answer is read when `lex_text` is given: it reads the text records. `view`: see `push_text`.
TokenStream decode(const uint8_t* data, size_t size, TextLexer lex_text, bool view) {
    const bool answer = lex_text != nullptr;
    if (data == nullptr && size != 0) malformed();
    Reader in(data, size);
    List<OpenGroup> open;
    TokenStream top;
    while (!in.at_end()) {
        const uint8_t tag = in.u8();
        TokenStream& into = open.empty() ? top : open.back().content;
        if (tag == kGroupOpen) {
            if (open.size() >= kMaxWireDepth) malformed();
            open.push_back(read_group_open(in, answer));
            continue;
        }
        if (answer && tag == kText) {
            TokenStream lexed = lex_text(in.text());
            if (lexed.empty()) malformed();
            into.append(lexed);
            continue;
        }
        if (tag == kGroupClose) {
            if (open.empty()) malformed();
            TokenTree tree = close_group(std::move(open.back()));
            open.pop_back();
            (open.empty() ? top : open.back().content).push(std::move(tree));
        } else {
            read_leaf(tag, in, view, into);
        }
    }
    if (!open.empty()) malformed();
    return top;
}

}  // namespace
}  // namespace wire_codec

TokenStream decode_tokens(const uint8_t* data, size_t size) {
    return wire_codec::decode(data, size, nullptr, false);
}

TokenStream decode_tokens_viewing(const uint8_t* data, size_t size) {
    return wire_codec::decode(data, size, nullptr, true);
}

List<uint8_t> encode_tokens(const TokenStream& stream) {
    wire_codec::Out out;
    wire_codec::write_stream(stream, out);
    return wire_codec::bytes_of(out);
}

List<uint8_t> encode_answer(const TokenStream& stream, size_t short_run) {
    wire_codec::Out out;
    out.reserve(1024);  // most answers fit: no regrowing as it fills
    wire_codec::AnswerWriter(stream, short_run, out).write(stream);
    return wire_codec::bytes_of(out);
}

TokenStream decode_answer(const uint8_t* data, size_t size, TextLexer lex_text) {
    return wire_codec::decode(data, size, lex_text, false);
}

}  // namespace fw
