// The span table of a lexed source text: which bytes each span covers, so tests can ask what source
// text an error underlines.
#pragma once

#include <cstdint>      // uint32_t
#include <string_view>  // covered()

#include "token/list.h"   // the ranges
#include "token/text.h"   // the owned source text
#include "token/token.h"  // Span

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
    explicit SourceMap(Text text) : text_(std::move(text)) {}

    const Text& text() const { return text_; }
    Span add(ByteRange range);
    // A located span counts as the input span it is located at.
    bool knows(Span span) const { return span.location().id < ranges_.size(); }
    // The bytes a known span covers; asking for another is an internal error.
    ByteRange range(Span span) const;
    // The source text from the start of `start` to the end of `end`; "<call_site>" when either is
    // not a span of this text.
    std::string_view covered(Span start, Span end) const;
    std::string_view covered(Span span) const { return covered(span, span); }

private:
    Text text_;
    List<ByteRange> ranges_;
};

}  // namespace fw
