// UTF-8 decoding and the character classes of the served language's lexical grammar
// (identifier characters and whitespace), shared by the lexer, the literal readers and the wire
// decoder.
#pragma once

#include <cstddef>      // size_t
#include <string_view>  // the decoded text

#include "token/error.h"  // LexResult

namespace fw {

// Returned by decode_utf8 where no well-formed sequence starts.
inline constexpr char32_t kInvalidCodePoint = 0xFFFFFFFFu;

// The code point whose UTF-8 sequence starts at text[pos], and its length in `*len`. Overlong
// forms, surrogates, values above U+10FFFF and truncated sequences give kInvalidCodePoint with
// `*len` = 1 (0 at the end of the text).
char32_t decode_utf8(std::string_view text, size_t pos, size_t* len);

// Whether the whole text is well-formed UTF-8; fails with "invalid UTF-8" at the first byte that
// does not start a well-formed sequence.
LexResult<Ok> check_utf8(std::string_view text);

// Identifier characters. ASCII follows the grammar exactly; beyond ASCII these approximate the
// Unicode XID properties by exclusion: every code point is taken as a letter except whitespace,
// controls, punctuation, symbol and private-use blocks (and, for a start, combining marks).
bool is_ident_start(char32_t c);
bool is_ident_continue(char32_t c);

// The language's whitespace (Pattern_White_Space).
bool is_whitespace(char32_t c);

}  // namespace fw
