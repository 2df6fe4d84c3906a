// Reading literal tokens by their text: kind, suffix, string value and field index.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "token/literal.h"
#include "token/parse_diagnostics.h"
#include "test_support.h"  // printing the core's text
#include "token/token.h"

namespace fw {
namespace {

// A kind is given only when one literal fills the whole text, so a trailing space, a second
// literal or a missing closing quote yields Invalid. A minus belongs to the literal only when it
// touches a number: "-1" is Int, while "- 1", "--1" and "-'a'" are Invalid.
TEST(LiteralKind, ByTheWholeTextOfOneLiteral) {
    struct Case {
        std::string_view text;
        LiteralKind kind;
    };
    // The suffix can decide the kind: "1f32" is Float with no point or exponent in it. After 0x
    // the same letters are digits, so "0x1f32" stays Int. An unknown escape such as \q makes the
    // whole string Invalid, not just the escape.
    const Case cases[] = {
        {"\"a\"", LiteralKind::Str},        {"r#\"a\"#", LiteralKind::Str},
        {"\"a\"suffix", LiteralKind::Str},  {"b\"a\"", LiteralKind::ByteStr},
        {"br\"a\"", LiteralKind::ByteStr},  {"c\"a\"", LiteralKind::CStr},
        {"cr#\"a\"#", LiteralKind::CStr},   {"'a'", LiteralKind::Char},
        {"b'a'", LiteralKind::Byte},        {"0", LiteralKind::Int},
        {"0x1f32", LiteralKind::Int},       {"1_000u64", LiteralKind::Int},
        {"-1", LiteralKind::Int},           {"-0x10i8", LiteralKind::Int},
        {"1.5", LiteralKind::Float},        {"1.", LiteralKind::Float},
        {"1e5", LiteralKind::Float},        {"1f32", LiteralKind::Float},
        {"2f64", LiteralKind::Float},       {"-1.5", LiteralKind::Float},
        {"", LiteralKind::Invalid},         {"abc", LiteralKind::Invalid},
        {"true", LiteralKind::Invalid},     {"1 2", LiteralKind::Invalid},
        {"1..2", LiteralKind::Invalid},     {"\"a", LiteralKind::Invalid},
        {"'a", LiteralKind::Invalid},       {"\"\\q\"", LiteralKind::Invalid},
        {"- 1", LiteralKind::Invalid},      {"--1", LiteralKind::Invalid},
        {"-'a'", LiteralKind::Invalid},     {"-\"a\"", LiteralKind::Invalid},
        {"-", LiteralKind::Invalid},        {"0x", LiteralKind::Invalid},
        {"\"a\" ", LiteralKind::Invalid},   {"\"a\"\"b\"", LiteralKind::Invalid},
    };
    for (const Case& c : cases) EXPECT_EQ(literal_kind(c.text), c.kind) << c.text;
}

// An empty suffix has two meanings, a literal without one ("1_000") and a text that is not a
// single literal ("garbage", "1 u8"). A caller that must tell them apart needs literal_kind as
// well.
TEST(LiteralSuffix, IsWhatFollowsTheNumberOrTheClosingQuote) {
    struct Case {
        std::string_view text;
        std::string_view suffix;
    };
    // In "0xffu8" the suffix starts at u, the first character that is not a hex digit; in "0x1f32"
    // there is no such character, so the suffix is empty. The underscore in "1_u8" counts as part
    // of the number and is left out, whereas after a closing quote it opens the suffix, giving
    // "_x".
    const Case cases[] = {
        {"0u8", "u8"},          {"1_000", ""},       {"1_u8", "u8"},       {"1.5e3f64", "f64"},
        {"0xffu8", "u8"},       {"0x1f32", ""},      {"1f32", "f32"},      {"1.0x", "x"},
        {"\"a\"sfx", "sfx"},    {"'c'x", "x"},       {"r#\"a\"#s", "s"},   {"b\"a\"_x", "_x"},
        {"-1i32", "i32"},       {"\"a\"", ""},       {"garbage", ""},      {"1 u8", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(literal_suffix(c.text), c.suffix) << c.text;
}

// Escapes are resolved in plain strings only: the raw r"a\n" keeps its backslash and its n as two
// characters. A suffix is accepted and left out of the value.
TEST(StringLiteralValue, ResolvesEscapesOfPlainAndRawStrings) {
    struct Case {
        std::string_view text;
        std::string_view value;
    };
    const Case cases[] = {
        {"\"plain\"", "plain"},
        {"\"\"", ""},
        {"\"a\\n\\t\\r\\\\\\\"\\'\"", "a\n\t\r\\\"'"},
        {"\"\\x41\\u{e9}\\u{1F6_00}\"", "Aé\xF0\x9F\x98\x80"},
        {"\"line\\\n     next\"", "linenext"},
        {"\"{0} and {name:?}\"", "{0} and {name:?}"},
        {"\"é\"", "é"},
        {"r\"a\\n\"", "a\\n"},
        {"r##\"say \"#hi\"#\"##", "say \"#hi\"#"},
        {"\"with\"suffix", "with"},
    };
    for (const Case& c : cases) {
        const LexResult<Text> value = string_literal_value(c.text);
        ASSERT_TRUE(value.ok()) << c.text;
        EXPECT_EQ(*value, c.value) << c.text;
    }
    // Nul characters are part of a value like any other.
    const LexResult<Text> value = string_literal_value("\"a\\0b\"");
    ASSERT_TRUE(value.ok());
    // The length is passed explicitly because a std::string built from the bare pointer would stop
    // at the nul and hold just "a".
    EXPECT_EQ(*value, std::string("a\0b", 3));
}

// Byte and C strings are refused although they are quoted too, and so is a valid string with a
// space before or after it. The text must be exactly the literal.
TEST(StringLiteralValue, RejectsAnythingButOneStringLiteral) {
    const std::string_view cases[] = {
        "b\"a\"", "br\"a\"", "c\"a\"", "'a'", "1", "\"a", "\"\\q\"", "\"a\" ", " \"a\"",
        "\"a\" \"b\"", "", "a",
    };
    for (std::string_view text : cases) {
        EXPECT_FALSE(string_literal_value(text).ok()) << text;
    }
}

// Whatever a value holds, quoting it gives a string literal with that value.
TEST(StringLiteralValue, ReadsBackEveryQuotedValue) {
    const std::string_view values[] = {
        "",    "plain", "quote \" and \\ backslash", "{}", "\n\r\t", std::string_view("\0x", 2),
        "\x01\x1f\x7f", "é 日本 😀", "\\u{41}", "'single'",
    };
    for (std::string_view v : values) {
        const Text quoted = quote_string(v);
        const LexResult<Text> value = string_literal_value(quoted);
        ASSERT_TRUE(value.ok()) << quoted;
        EXPECT_EQ(*value, v) << quoted;
        EXPECT_EQ(quoted.view().find('\n'), std::string_view::npos) << quoted;  // stays on one line
    }
}

// The bound is exact: 4294967295 is read and 4294967296 is too large, with the same limit in hex.
// Prefixed forms are read in their own base, so 0x1f is 31 and 0b1_01 is binary 101, which is 5.
TEST(ParseIndexLiteral, ReadsUnsuffixedDecimalsThatFit32Bits) {
    struct Case {
        std::string_view text;
        std::string_view failure;  // empty when the text is read
        uint32_t value;            // when read
    };
    // The failure tells which rule was broken. "1f32" is reported for its suffix, but "1.5" and
    // "1e5" have no suffix and are reported for a bad digit. The long run of nines would not fit
    // 64 bits either, and must still come out as too large and not as a wrapped number.
    const Case cases[] = {
        {"0", "", 0},
        {"7", "", 7},
        {"007", "", 7},
        {"1_0", "", 10},
        {"4294967295", "", 4294967295u},
        {"4294967296", diag::number_too_large, 0},
        {"99999999999999999999999999", diag::number_too_large, 0},
        {"0u8", diag::expected_unsuffixed_integer, 0},
        {"1i32", diag::expected_unsuffixed_integer, 0},
        {"1f32", diag::expected_unsuffixed_integer, 0},
        {"0x1u8", diag::expected_unsuffixed_integer, 0},
        {"-1", diag::invalid_digit_found, 0},
        {"0x1f", "", 31},
        {"0b1_01", "", 5},
        {"0o7", "", 7},
        {"0xFFFFFFFF", "", 4294967295u},
        {"0x1_0000_0000", diag::number_too_large, 0},
        {"0b12", diag::invalid_digit_found, 0},
        {"0o8", diag::invalid_digit_found, 0},
        {"1.5", diag::invalid_digit_found, 0},
        {"1e5", diag::invalid_digit_found, 0},
        {"", diag::invalid_digit_found, 0},
        {"a", diag::invalid_digit_found, 0},
        {"\"1\"", diag::invalid_digit_found, 0},
    };
    for (const Case& c : cases) {
        const LexResult<uint32_t> value = parse_index_literal(c.text);
        if (c.failure.empty()) {
            ASSERT_TRUE(value.ok()) << c.text;
            EXPECT_EQ(*value, c.value) << c.text;
        } else {
            ASSERT_FALSE(value.ok()) << c.text;
            EXPECT_EQ(value.error().message, c.failure) << c.text;
        }
    }
}

}  // namespace
}  // namespace fw
