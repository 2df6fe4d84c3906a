// The derive entry: one item's tokens in, the generated tokens out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "expand/derive_options.h"
#include "token/token.h"

namespace fw {

// Parses the input as a derive input and runs the derive; input that does not parse yields its
// compile error alone.
// Takes the input by value: the parser keeps the trees it reads, and a caller done with them hands
// them over instead of having them copied.
TokenStream derive_error(TokenStream input, DeriveOptions options = {});

}  // namespace fw

// Bits of the options word: what the compiler the derive runs for offers the generated code.
inline constexpr uint32_t kDeriveOptionProvide = 1;  // the unstable error API (`provide`)

// The C boundary the Rust bridge calls. `input` holds the encoded input stream, `options` the
// options word. On success returns 0 and `*output` holds the output stream as an answer
// (wire.h); on an internal error returns 1 and `*output` holds the panic message as UTF-8. The
// output buffer is released with faultweave_free.
extern "C" {
int32_t faultweave_derive_error(const uint8_t* input, size_t input_len, uint32_t options,
                                uint8_t** output, size_t* output_len);
void faultweave_free(uint8_t* buffer, size_t len);
}
