// The keyword table of token/keywords.def as data, and the predicates read from its columns.
#include "token/keywords.h"

#include <cstddef>  // size_t

namespace fw {
namespace {

enum class KeywordKind : unsigned char { Underscore, Strict, Reserved };

struct KeywordRow {
    std::string_view text;
    KeywordKind kind;
    bool segment;
    bool starts_expr;
    bool before_operand;
    bool raw;
};

constexpr KeywordRow kKeywordRows[] = {
#define FW_KEYWORD(text, kind, segment, starts_expr, before_operand, raw) \
    {text, KeywordKind::kind, segment != 0, starts_expr != 0, before_operand != 0, raw != 0},
#include "token/keywords.def"
#undef FW_KEYWORD
};

constexpr size_t kRowCount = sizeof(kKeywordRows) / sizeof(kKeywordRows[0]);

// The rows in byte order of their text, for a binary search; the table itself stays in the
// order that reads best.
struct SortedRows {
    KeywordRow rows[kRowCount];
};

consteval SortedRows sort_rows() {
    SortedRows sorted{};
    for (size_t i = 0; i < kRowCount; ++i) {
        size_t j = i;
        for (; j > 0 && kKeywordRows[i].text < sorted.rows[j - 1].text; --j) {
            sorted.rows[j] = sorted.rows[j - 1];
        }
        sorted.rows[j] = kKeywordRows[i];
    }
    return sorted;
}

constexpr SortedRows kSortedRows = sort_rows();

// Where the rows of each first byte begin in the sorted table (they lie together), and where
// they end: the start of the next byte's.
struct FirstByteIndex {
    unsigned char start[257];
};

consteval FirstByteIndex index_first_bytes() {
    FirstByteIndex index{};
    size_t row = 0;
    for (size_t byte = 0; byte < 256; ++byte) {
        while (row < kRowCount &&
               static_cast<unsigned char>(kSortedRows.rows[row].text[0]) < byte) {
            ++row;
        }
        index.start[byte] = static_cast<unsigned char>(row);
    }
    index.start[256] = static_cast<unsigned char>(kRowCount);
    return index;
}

static_assert(kRowCount < 256, "row indexes fit a byte");
constexpr FirstByteIndex kFirstByteIndex = index_first_bytes();

// The derive asks this of most identifiers it prints or checks, and most are no keyword: the
// rows of the text's first byte are a handful at most, and a length that differs settles a row
// without reading its text.
const KeywordRow* find_keyword_row(std::string_view text) {
    if (text.empty()) return nullptr;
    const auto first = static_cast<unsigned char>(text[0]);
    for (size_t i = kFirstByteIndex.start[first]; i < kFirstByteIndex.start[first + 1]; ++i) {
        const KeywordRow& row = kSortedRows.rows[i];
        if (row.text == text) return &row;
    }
    return nullptr;
}

}  // namespace

bool is_reserved_keyword(std::string_view text) {
    const KeywordRow* row = find_keyword_row(text);
    return row && row->kind != KeywordKind::Underscore;
}

bool is_reserved_word(std::string_view text) { return find_keyword_row(text) != nullptr; }

bool is_segment_keyword(std::string_view text) {
    const KeywordRow* row = find_keyword_row(text);
    return row && row->segment;
}

bool keyword_starts_expr(std::string_view text) {
    const KeywordRow* row = find_keyword_row(text);
    return row && row->starts_expr;
}

bool keyword_precedes_operand(std::string_view text) {
    const KeywordRow* row = find_keyword_row(text);
    return row && row->before_operand;
}

bool cannot_be_raw(std::string_view text) {
    const KeywordRow* row = find_keyword_row(text);
    return row && !row->raw;
}

}  // namespace fw
