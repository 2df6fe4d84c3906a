// Reading literal tokens: what kind a literal is, and the value of a string literal or an integer.
#pragma once

#include <cstdint>      // uint8_t, uint32_t
#include <string_view>  // the literal texts

#include "token/error.h"  // LexResult
#include "token/text.h"   // string values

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

// The value of a string literal (plain or raw), escapes resolved; fails when `text` is not a
// well-formed string literal.
LexResult<Text> string_literal_value(std::string_view text);

// Reads an integer literal's text as a field index, the way the digits of an unsuffixed u32 are
// read: no suffix ("expected unsuffixed integer"), no sign ("-1": "invalid digit found in
// string"), a value within u32 ("number too large to fit in target type"), in any base the lexer
// accepts (`0x1f`, `0o7` and `0b101` are read in theirs), with leading zeros and `_` separators.
LexResult<uint32_t> parse_index_literal(std::string_view text);

}  // namespace fw
