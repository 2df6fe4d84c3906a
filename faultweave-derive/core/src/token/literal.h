// Reading literal tokens: what kind a literal is, and the value of a string literal or an integer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fw {

enum class LiteralKind : uint8_t {
    Str,      // "..." and r#"..."#
    ByteStr,  // b"..." and br"..."
    CStr,     // c"..." and cr"..."
    Char,     // 'c'
    Byte,     // b'c'
    Int,      // 1, 0x1f, 1_000u8, -1 (a negative literal that a macro made)
    Float,    // 1.5, 1e5, 1f32, 0.1
    Invalid,  // anything else
};

// The kind of a literal from its source text.
LiteralKind literal_kind(std::string_view text);

// The suffix of a literal as written ("u8" of `0u8`, "" when none; for strings, what follows the
// closing quote).
std::string_view literal_suffix(std::string_view text);

// The value of a string literal (plain or raw), escapes resolved. False when `text` is not a
// well-formed string literal.
bool string_literal_value(std::string_view text, std::string* value);

// How reading an integer literal's text as a field index ended.
enum class IndexParse : uint8_t { Ok, Suffixed, TooLarge, InvalidDigit };
// Reads an integer literal's text as a field index: no suffix, no sign, value within u32, in
// any base the lexer accepts (`0x1f`, `0o7` and `0b101` are read in theirs), with leading zeros
// and `_` separators. "-1" gives InvalidDigit, "0u8" Suffixed, "4294967296" TooLarge.
IndexParse parse_index_literal(std::string_view text, uint32_t* value);

}  // namespace fw
