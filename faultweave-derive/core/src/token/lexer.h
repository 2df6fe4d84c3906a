// The lexer: source text to a token stream, as the compiler would hand it to a derive.
//
// The system itself lexes only two things (an identifier read from a format string and a field
// index read from one half of a `.N.M` shorthand); everything else that lexes is tests, fuzzing
// and benchmarks, which need spans that map back to the source text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "token/error.h"
#include "token/token.h"

namespace fw {

// Byte range [begin, end) of the source text.
struct ByteRange {
    uint32_t begin = 0;
    uint32_t end = 0;
};

// The span table of one lexed source text: span index i covers ranges[i]. A group takes three
// indexes (whole, open delimiter, close delimiter).
class SourceMap {
public:
    explicit SourceMap(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    Span add(ByteRange range);
    bool knows(Span span) const { return span.id < ranges_.size(); }
    ByteRange range(Span span) const { return ranges_.at(span.id); }
    // The source text from the start of `start` to the end of `end`; "<call_site>" when either is
    // not a span of this text.
    std::string_view covered(Span start, Span end) const;
    std::string_view covered(Span span) const { return covered(span, span); }

private:
    std::string text_;
    std::vector<ByteRange> ranges_;
};

// Lexes the whole text. Every token gets a fresh span recorded in `map` when it is given, else
// the call-site span. Doc comments become `#[doc = "..."]` (`#![doc = ...]` for inner ones),
// whitespace and other comments are dropped. Fails on text that is not a token sequence
// (unterminated literal or comment, unbalanced delimiter, a stray character).
Result<TokenStream> lex(std::string_view text, SourceMap* map = nullptr);

// Parses `text` as exactly one identifier token: keywords and `_` accepted, raw when the text
// begins with "r#" (keywords that cannot be raw, such as `r#self`, are rejected). Returns false
// when the text is anything else.
bool lex_single_ident(std::string_view text, std::string* ident);

}  // namespace fw
