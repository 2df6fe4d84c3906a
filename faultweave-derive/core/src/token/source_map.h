// The span table of a lexed source text: which bytes each span covers, so tests can ask what source
// text an error underlines.
#pragma once

#include <cstdint>      // uint32_t
#include <string>       // the owned source text
#include <string_view>  // covered()
#include <vector>       // the ranges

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
    explicit SourceMap(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    Span add(ByteRange range);
    // A located span counts as the input span it is located at.
    bool knows(Span span) const { return span.location().id < ranges_.size(); }
    ByteRange range(Span span) const { return ranges_.at(span.location().id); }
    // The source text from the start of `start` to the end of `end`; "<call_site>" when either is
    // not a span of this text.
    std::string_view covered(Span start, Span end) const;
    std::string_view covered(Span span) const { return covered(span, span); }

private:
    std::string text_;
    std::vector<ByteRange> ranges_;
};

}  // namespace fw
