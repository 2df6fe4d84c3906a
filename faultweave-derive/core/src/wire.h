// The wire format between the Rust half of the bridge and the core: one flat little-endian buffer,
// token trees depth first, one record per token.
//
//   record       := tag:u8 body
//   group open   := 0  delimiter:u8 (0 paren, 1 brace, 2 bracket, 3 none) span open_span close_span
//   group close  := 1
//   ident        := 2  span len:u32 bytes      (raw identifiers keep their `r#`)
//   punct        := 3  span ch:u8 spacing:u8   (0 alone, 1 joint)
//   literal      := 4  span len:u32 bytes      (exactly as written)
//   span         := u32 (an index into the Rust side's table; 0xFFFFFFFF call site,
//                        0xFFFFFFFE mixed site; 0x80000000 | i, in output only, call-site
//                        hygiene located at input span i < 0x7FFFFFFE)
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "token/token.h"

namespace fw {

// Decodes a whole buffer. A malformed buffer (unknown tag, truncated record, unbalanced groups,
// a punct that is not ASCII punctuation, text that is not UTF-8) is an internal error.
TokenStream decode_tokens(const uint8_t* data, size_t size);

std::vector<uint8_t> encode_tokens(const TokenStream& stream);

}  // namespace fw
