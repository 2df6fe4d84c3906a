// The lexer: source text to a token stream, as the compiler would hand it to a derive.
//
// Only tests, fuzzers and benchmarks lex, with spans that map back to the source text: the
// derive gets its input as tokens, and reads the one identifier a format string names with
// scan_single_ident (token/scan.h). So the derive's build leaves this file out.
#pragma once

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

}  // namespace fw
