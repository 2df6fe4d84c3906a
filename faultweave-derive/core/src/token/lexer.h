// The lexer: source text to a token stream, as the compiler would hand it to a derive.
//
// The system itself lexes only two things (an identifier read from a format string and a field
// index read from one half of a `.N.M` shorthand); everything else that lexes is tests, fuzzing
// and benchmarks, which need spans that map back to the source text.
#pragma once

#include <string>       // lex_single_ident's value
#include <string_view>  // the lexed text

#include "token/error.h"       // Result, LexResult
#include "token/source_map.h"  // SourceMap
#include "token/token.h"       // TokenStream

namespace fw {

// Lexes the whole text. Every token gets a fresh span recorded in `map` when it is given, else
// the call-site span. Doc comments become `#[doc = "..."]` (`#![doc = ...]` for inner ones),
// whitespace and other comments are dropped. Fails on text that is not a token sequence
// (unterminated literal or comment, unbalanced delimiter, a stray character).
Result<TokenStream> lex(std::string_view text, SourceMap* map = nullptr);

// Parses `text` as exactly one identifier token: keywords and `_` accepted, raw when the text
// begins with "r#" (keywords that cannot be raw, such as `r#self`, are rejected). Fails with
// "expected identifier" when the text is anything else.
LexResult<std::string> lex_single_ident(std::string_view text);

}  // namespace fw
