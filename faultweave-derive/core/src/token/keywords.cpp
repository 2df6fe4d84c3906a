// The keyword table of token/keywords.def as data, and the predicates read from its columns.
#include "token/keywords.h"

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

const KeywordRow* find_keyword_row(std::string_view text) {
    // Length and first letter first: most identifiers are passed over without a string compare.
    for (const KeywordRow& row : kKeywordRows) {
        if (row.text.size() == text.size() && row.text[0] == text[0] && row.text == text) {
            return &row;
        }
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
