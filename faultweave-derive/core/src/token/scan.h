// Scanning one literal token or identifier in source text, and the escapes of quoted literals.
// The lexer cuts literals out of source text with these; the literal readers (token/literal.h)
// judge a literal's text by scanning it again, so both always agree on what a literal is.
#pragma once

#include <cstddef>      // size_t
#include <cstdint>      // uint8_t
#include <string_view>  // the scanned text

#include "token/error.h"    // LexResult, LexFailure
#include "token/literal.h"  // LiteralKind
#include "token/text.h"     // the resolved value of a quoted literal, a scanned identifier

namespace fw {

// The shape of one scanned literal; offsets are into the scanned text.
struct LiteralScan {
    LiteralKind kind = LiteralKind::Invalid;  // Int even for `1f32`: the lexer's view
    size_t end = 0;                           // one past the literal, suffix included
    size_t suffix = 0;                        // where the suffix begins (`end` when there is none)
    size_t content_begin = 0;                 // quoted forms: the text between the quotes
    size_t content_end = 0;
    bool raw = false;
    uint8_t base = 10;  // numbers: 2, 8, 10 or 16
};

// Whether a literal token (a number, a quoted form or a prefixed one such as `b"`, `br#"`, `c"`,
// `r"`) begins at text[pos]. `'` counts: telling a lifetime from a character literal is the
// lexer's business.
bool starts_literal(std::string_view text, size_t pos);

// Scans the literal that begins at text[pos] (where starts_literal holds) with its suffix.
LexResult<LiteralScan> scan_literal(std::string_view text, size_t pos);

enum class QuoteForm : uint8_t { Str, ByteStr, CStr, Char, Byte };

// Reads the content text[begin, end) of a quoted literal of `form`: resolves its escapes,
// appending the value to `*value` when given, and returns how many characters it holds (bytes
// for the byte forms). Fails on a malformed escape or a character the form does not allow.
LexResult<size_t> unescape(std::string_view text, size_t begin, size_t end, QuoteForm form,
                           Text* value);

// Checks the content of a raw literal, which has no escapes: byte strings hold ASCII only and
// C strings no NUL.
LexResult<Ok> check_raw_content(std::string_view text, size_t begin, size_t end, QuoteForm form);

// Where the identifier that begins at text[pos] ends (pos itself when none begins there).
size_t scan_ident_chars(std::string_view text, size_t pos);

// Reads `text` as exactly one identifier token, as the lexer would cut it: keywords and `_`
// accepted, raw when the text begins with "r#" (keywords that cannot be raw, such as `r#self`,
// are rejected). Fails with "expected identifier" when the text is anything else.
LexResult<Text> scan_single_ident(std::string_view text);

}  // namespace fw
