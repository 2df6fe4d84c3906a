// The parse stream's cursor operations and the one-token lookahead.
#include "syntax/parse_stream.h"

#include <utility>  // std::move

#include "token/parse_diagnostics.h"
#include "token/text.h"  // the messages

namespace fw {

// Moves a cursor over indexed token entries in which an opening entry records where its group
// closes, so a whole group is stepped over as one tree. The peek functions look ahead without
// moving. The expect functions test first and consume only on a match, so a failed one leaves the
// cursor in place and reports its error there. Entering a group yields a second stream over the
// same buffer and moves the outer one past the group. Lookahead1 collects the alternatives tried
// and leaves the placing of its message to the stream.
ParseStream::ParseStream(const TokenBuffer& buffer)
    : buffer_(&buffer), pos_(0), end_(buffer.end_index()), end_span_(Span::call_site()) {}

ParseStream::ParseStream(const TokenBuffer& buffer, uint32_t begin, uint32_t end, Span end_span)
    : buffer_(&buffer), pos_(begin), end_(end), end_span_(end_span) {}

ParseStream ParseStream::over_group(const TokenRange& group) {
    if (!group.buffer || group.empty()) unreachable();
    const TokenBuffer::Entry& open = group.buffer->at(group.begin);
    if (open.kind != TokenBuffer::EntryKind::GroupOpen) unreachable();
    // The content excludes both delimiter entries: a group opened at 4 and closed at 9 gives 5 up
    // to, not including, 9. An empty group begins and ends at the same index.
    return ParseStream(*group.buffer, group.begin + 1, open.match, open.tree->close);
}

BufferedParseStream::BufferedParseStream(TokenStream tokens)
    : BufferOwner{TokenBuffer::build(std::move(tokens))}, ParseStream(*owned) {}

bool ParseStream::peek_ident(unsigned n) const {
    const TokenTree* tree = peek(n);
    return tree && tree->is_ident();
}

bool ParseStream::peek_ident(std::string_view text, unsigned n) const {
    const TokenTree* tree = peek(n);
    return tree && tree->is_ident(text);
}

bool ParseStream::peek_punct(char ch, unsigned n) const {
    const TokenTree* tree = peek(n);
    return tree && tree->is_punct(ch);
}

bool ParseStream::peek_punct_seq(std::string_view op) const {
    if (op.empty()) return false;
    uint32_t index = pos_;
    for (size_t i = 0; i < op.size(); ++i) {
        if (index >= end_) return false;
        const TokenTree* tree = entry(index).tree;
        if (!tree->is_punct(op[i])) return false;
        // For `->` the `-` must be joint to the `>`. The spacing of the last character is not
        // looked at, so asking for `:` also matches the first half of `::`.
        if (i + 1 < op.size() && tree->spacing != Spacing::Joint) return false;
        index = step(index);
    }
    return true;
}

bool ParseStream::peek_group(Delimiter delimiter, unsigned n) const {
    const TokenTree* tree = peek(n);
    return tree && tree->is_group(delimiter);
}

bool ParseStream::peek_literal(unsigned n) const {
    const TokenTree* tree = peek(n);
    return tree && tree->is_literal();
}

bool ParseStream::peek_lifetime(unsigned n) const {
    const TokenTree* tree = peek(n);
    return tree && tree->is_punct('\'') && tree->spacing == Spacing::Joint && peek_ident(n + 1);
}

bool ParseStream::peek_trailing_comma() const {
    // The comma test has to come first, since on an empty stream `index_ahead(1)` equals `end_`
    // too.
    return peek_punct(',') && index_ahead(1) == end_;
}

Span ParseStream::span() const {
    const TokenTree* tree = peek();
    return tree ? tree->span : end_span_;
}

const TokenTree& ParseStream::next_tree() {
    if (pos_ >= end_) unreachable();
    const TokenTree& tree = *entry(pos_).tree;
    pos_ = step(pos_);
    return tree;
}

Result<Span> ParseStream::expect_punct(std::string_view op) {
    if (!peek_punct_seq(op)) return error("expected `" + Text(op) + "`");
    const Span first = span();
    // Each character is a tree of its own, so `...` takes three steps. The span returned is that
    // of the first character alone.
    for (size_t i = 0; i < op.size(); ++i) next_tree();
    return first;
}

Result<Span> ParseStream::expect_keyword(std::string_view text) {
    if (!peek_ident(text)) return error("expected `" + Text(text) + "`");
    return next_tree().span;
}

Result<const TokenTree*> ParseStream::expect_ident() {
    if (!peek_ident()) return error(diag::expected_identifier);
    return &next_tree();
}

namespace grammar {
namespace {

std::string_view delimiter_name(Delimiter delimiter) {
    switch (delimiter) {
        case Delimiter::Parenthesis: return "parentheses";
        case Delimiter::Brace: return "curly braces";
        case Delimiter::Bracket: return "square brackets";
        case Delimiter::None: return "invisible group";
    }
    return "group";
}

}  // namespace
}  // namespace grammar

Result<ParseStream> ParseStream::expect_group(Delimiter delimiter) {
    if (!peek_group(delimiter)) return error("expected " + Text(grammar::delimiter_name(delimiter)));
    return enter_group();
}

ParseStream ParseStream::enter_group() {
    if (pos_ >= end_ || entry(pos_).kind != TokenBuffer::EntryKind::GroupOpen) unreachable();
    const TokenBuffer::Entry& open = entry(pos_);
    ParseStream inner(*buffer_, pos_ + 1, open.match, open.tree->close);
    // With a group opened at 4 and closed at 9, the inner stream runs over 5 to 8 and this one
    // resumes at 10. It moves on whether or not the content gets read, so a caller that wants no
    // leftovers must call `expect_end` on the inner stream.
    pos_ = open.match + 1;
    return inner;
}

Status ParseStream::expect_end() const {
    if (!is_empty()) return SpannedError(span(), diag::unexpected_token);
    return Ok{};
}

TokenRange ParseStream::range_from(uint32_t start) const {
    return TokenRange{buffer_, start, pos_};
}

SpannedError ParseStream::error(std::string_view message) const {
    if (is_empty()) {
        Text text = Text(diag::unexpected_end_of_input) + ", ";
        return SpannedError(end_span_, text + Text(message));
    }
    return SpannedError(span(), Text(message));
}

bool Lookahead1::peek(bool matches, std::string_view display) {
    for (std::string_view seen : expected_) {
        // A display asked about twice is listed once. The views are stored as they are, so their
        // text must outlive the lookahead.
        if (seen == display) return matches;
    }
    expected_.push_back(display);
    return matches;
}

SpannedError Lookahead1::error() const {
    Text message;
    switch (expected_.size()) {
        case 0:
            // With nothing recorded there is no "expected" part, so the error is built here
            // instead of through `input_.error`, which would put its end-of-input prefix before a
            // second message.
            if (input_.is_empty()) {
                return SpannedError(input_.end_span(), diag::unexpected_end_of_input);
            }
            return SpannedError(input_.span(), diag::unexpected_token);
        case 1:
            message = "expected " + Text(expected_[0]);
            break;
        case 2:
            message = "expected " + Text(expected_[0]) + " or " + Text(expected_[1]);
            break;
        default:
            message = "expected one of: ";
            for (size_t i = 0; i < expected_.size(); ++i) {
                if (i > 0) message += ", ";
                message += expected_[i];
            }
    }
    return input_.error(message);
}

}  // namespace fw
