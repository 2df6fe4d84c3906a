// The wire formats between the Rust half of the bridge and the core: flat little-endian buffers,
// token trees depth first.
//
// The input (bridge to core) has one record per token:
//
//   record       := tag:u8 body
//   group open   := 0  delimiter:u8 (0 paren, 1 brace, 2 bracket, 3 none) span open_span close_span
//   group close  := 1
//   ident        := 2  span len:u32 bytes      (raw identifiers keep their `r#`)
//   punct        := 3  span ch:u8 spacing:u8   (0 alone, 1 joint)
//   literal      := 4  span len:u32 bytes      (exactly as written)
//   span         := u32 (an index into the Rust side's table, which holds at most 0x7FFFFFFE)
//
// The answer (core to bridge) is built for a bridge that runs unoptimised in users' builds and
// pays for every call into the compiler: most of it is text that the bridge lexes with one
// `TokenStream::from_str` per run, and only the tokens that need a span of their own, and short
// runs between them, are records.
//
//   record       := text | group open | group close | ident | punct | literal
//   text         := 5  len:u32 bytes   (trees at the call site, printed so that they lex back to
//                                       the same trees, spacing included; never empty)
//   group open   := 0  delimiter:u8 span          (the compiler derives the delimiters' spans)
//   group close, ident, punct, literal: as in the input
//   span         := u32: 0xFFFFFFFF call site, 0xFFFFFFFE mixed site, 0x80000000 | i the call
//                   site located at input span i, below 0x80000000 input span i
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>  // TextLexer's argument

#include "token/list.h"
#include "token/token.h"

namespace fw {

// Decodes a whole buffer. A malformed buffer (unknown tag, truncated record, unbalanced groups,
// a punct that is not ASCII punctuation, text that is not UTF-8) is an internal error.
TokenStream decode_tokens(const uint8_t* data, size_t size);
// The same, with the texts of idents and literals left in the buffer: their trees view it, so the
// buffer must outlive the stream and every tree copied from it. The derive's entry reads its
// input so, since that buffer outlives the whole call: no text is copied, no text block made.
TokenStream decode_tokens_viewing(const uint8_t* data, size_t size);

List<uint8_t> encode_tokens(const TokenStream& stream);

// A text run costs the bridge a `from_str` and, inside a stream that also has records, the
// joining of the pieces: more than a few single records. So a run of text between records that
// weighs less than this (a token 1, a literal 4, a group 2 and its content) is written as
// records, and a stream that turns out all records needs no joining at all. Measured by the
// instructions of the derive's calls in `cargo check` of a crate with 500 error types: runs
// below 4 to 8 cost least, within half a percent; 16 costs 4% more.
inline constexpr size_t kShortTextRun = 6;

// The answer for the bridge. `short_run` 0 writes every run of text as text.
List<uint8_t> encode_answer(const TokenStream& stream, size_t short_run = kShortTextRun);

// Reads one text record of an answer into its trees; an empty stream when the text does not lex.
using TextLexer = TokenStream (*)(std::string_view text);

// Reads an answer as the bridge does, its text runs read by `lex_text`: what tests and fuzzers
// compare with the stream that was encoded. A malformed answer is an internal error.
TokenStream decode_answer(const uint8_t* data, size_t size, TextLexer lex_text);

// The same with the core's lexer (call-site spans). Defined in wire_read_back.cpp, which the
// derive's build leaves out with the lexer.
TokenStream decode_answer(const uint8_t* data, size_t size);

}  // namespace fw
