// The span table of a lexed source text.
#include <algorithm>

#include "token/error.h"
#include "token/source_map.h"

namespace fw {

Span SourceMap::add(ByteRange range) {
    // The largest indexes are the reserved sites and the located spans.
    if (ranges_.size() >= Span::kMaxInputSpans) internal_error("internal error: too many spans");
    ranges_.push_back(range);
    return Span{static_cast<uint32_t>(ranges_.size() - 1)};
}

ByteRange SourceMap::range(Span span) const {
    if (!knows(span)) internal_error("internal error: a span the source map does not know");
    return ranges_[span.location().id];
}

std::string_view SourceMap::covered(Span start, Span end) const {
    if (!knows(start) || !knows(end)) return "<call_site>";
    const ByteRange first = range(start);
    // An end that lies before the start covers nothing beyond the start.
    const size_t last = std::min<size_t>(std::max(first.end, range(end).end), text_.size());
    const size_t begin = std::min<size_t>(first.begin, last);
    return std::string_view(text_).substr(begin, last - begin);
}

}  // namespace fw
