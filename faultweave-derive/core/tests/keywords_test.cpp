// The keyword table against the language's own keyword lists, and the predicates drawn from it.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "token/keywords.h"

namespace fw {
namespace {

// The language's keyword lists, as its reference gives them (2018 edition and later).
constexpr std::string_view kStrict[] = {
    "as",   "async", "await", "break",  "const", "continue", "crate", "dyn",    "else",
    "enum", "extern", "false", "fn",    "for",   "if",       "impl",  "in",     "let",
    "loop", "match", "mod",   "move",   "mut",   "pub",      "ref",   "return", "self",
    "Self", "static", "struct", "super", "trait", "true",    "type",  "unsafe", "use",
    "where", "while",
};
constexpr std::string_view kReserved[] = {
    "abstract", "become", "box", "do", "final", "macro", "override", "priv", "try", "typeof",
    "unsized", "virtual", "yield",
};

struct Row {
    std::string_view text;
    std::string_view kind;
};
// Each row of the .def file becomes a Row, with its kind turned into text by #kind so it can be
// compared with "Strict". The other four columns are dropped here and checked through the
// predicates in ColumnPredicates. FW_KEYWORD must be defined before the include that expands it.
constexpr Row kRows[] = {
#define FW_KEYWORD(text, kind, segment, starts_expr, before_operand, raw) {text, #kind},
#include "token/keywords.def"
#undef FW_KEYWORD
};

// A set hides a word listed twice, which is why TableMatchesTheLanguageLists also compares the
// number of rows.
std::set<std::string_view> rows_of_kind(std::string_view kind) {
    std::set<std::string_view> texts;
    for (const Row& row : kRows) {
        if (row.kind == kind) texts.insert(row.text);
    }
    return texts;
}

TEST(Keywords, TableMatchesTheLanguageLists) {
    EXPECT_EQ(rows_of_kind("Strict"),
              std::set<std::string_view>(std::begin(kStrict), std::end(kStrict)));
    EXPECT_EQ(rows_of_kind("Reserved"),
              std::set<std::string_view>(std::begin(kReserved), std::end(kReserved)));
    EXPECT_EQ(rows_of_kind("Underscore"), std::set<std::string_view>{"_"});
    // 38 strict words, 13 reserved ones and `_` make 52 rows. One more means a repeated word or a
    // row of another kind, neither of which the set comparisons show.
    EXPECT_EQ(std::size(kRows), std::size(kStrict) + std::size(kReserved) + 1) << "a row twice";
}

TEST(Keywords, StrictAndReservedButNotContextual) {
    for (std::string_view word :
         {"as", "async", "await", "dyn", "self", "Self", "super", "crate", "type", "fn", "try",
          "yield", "abstract", "box", "macro", "unsized", "while", "true", "false"}) {
        EXPECT_TRUE(is_reserved_keyword(word)) << word;
        EXPECT_TRUE(is_reserved_word(word)) << word;
    }
    // `gen` is a keyword of the 2024 edition only; earlier crates use it as a name.
    for (std::string_view word : {"_", "union", "macro_rules", "raw", "safe", "r#type", "default",
                                  "auto", "transparent", "Type", "gen", ""}) {
        // Lookup is by exact text: `Type` differs in case, and `r#type` keeps its prefix. `_` is
        // missed here but found by is_reserved_word below.
        EXPECT_FALSE(is_reserved_keyword(word)) << word;
    }
    EXPECT_TRUE(is_reserved_word("_"));
    EXPECT_FALSE(is_reserved_word("union"));
    // Every row is found, whatever its place in the lookup's order.
    for (const Row& row : kRows) EXPECT_TRUE(is_reserved_word(row.text)) << row.text;
}

TEST(Keywords, ColumnPredicates) {
    struct Case {
        bool (*predicate)(std::string_view);
        std::set<std::string_view> holds;
    };
    const Case cases[] = {
        {is_segment_keyword, {"self", "Self", "super", "crate", "async", "await", "dyn", "try"}},
        {keyword_starts_expr, {"break", "continue", "if", "in", "match", "mut", "return", "while"}},
        {keyword_precedes_operand,
         {"break", "continue", "if", "in", "match", "mut", "return", "while", "move", "yield"}},
        {cannot_be_raw, {"self", "Self", "super", "crate", "_"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        for (const Row& row : kRows) {
            // Every row is tried, so `holds` is the exact set: a word absent from it must give
            // false. `move`, for example, must hold for keyword_precedes_operand and fail for
            // keyword_starts_expr.
            EXPECT_EQ(cases[i].predicate(row.text), cases[i].holds.count(row.text) == 1)
                << "case " << i << ": " << row.text;
        }
        // A word outside the table must miss in each column.
        EXPECT_FALSE(cases[i].predicate("name")) << "case " << i;
    }
}

}  // namespace
}  // namespace fw
