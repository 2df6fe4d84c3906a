// The derive entry and the C boundary. Everything the Rust bridge receives comes out of
// `faultweave_derive_error`, which turns every exception into a status: no exception may unwind
// into Rust frames.
#include "lib.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <string_view>
#include <utility>

#include "expand/expand.h"
#include "syntax/parser.h"
#include "token/arena.h"
#include "token/error.h"
#include "token/list.h"
#include "wire.h"

namespace fw {

TokenStream derive_error(TokenStream input, DeriveOptions options) {
    Result<ParsedItem> item = parse_derive_input(std::move(input));
    // Input that is not a struct, enum or union at all gets its parse error and nothing else.
    if (!item.ok()) return std::move(item).error().to_compile_error();
    return run_derive(*item, options);
}

}  // namespace fw

namespace {

constexpr int32_t kStatusOk = 0;
constexpr int32_t kStatusInternalError = 1;

// Copies `bytes` into a malloc'd buffer the caller releases with faultweave_free. A zero-length
// answer still gets a (one-byte) allocation so that null always means "no buffer".
bool hand_over(const void* bytes, size_t len, uint8_t** output, size_t* output_len) noexcept {
    auto* buffer = static_cast<uint8_t*>(std::malloc(len == 0 ? 1 : len));
    if (buffer == nullptr) return false;
    if (len != 0) std::memcpy(buffer, bytes, len);
    *output = buffer;
    *output_len = len;
    return true;
}

int32_t fail(std::string_view message, uint8_t** output, size_t* output_len) noexcept {
    // Without memory for the message the bridge reports a generic failure.
    hand_over(message.data(), message.size(), output, output_len);
    return kStatusInternalError;
}

}  // namespace

extern "C" int32_t faultweave_derive_error(const uint8_t* input, size_t input_len,
                                           uint32_t options, uint8_t** output,
                                           size_t* output_len) {
    *output = nullptr;
    *output_len = 0;
    // Everything the call makes lives in the arena, the exception a handler reads included, so
    // the arena outlasts the handlers; the answer leaves it as a copy on the heap (hand_over).
    fw::DeriveArena arena;
    try {
        const fw::DeriveOptions derive_options{(options & kDeriveOptionProvide) != 0};
        // The input buffer outlives every tree made of it: the answer is encoded before return.
        const fw::List<uint8_t> bytes = fw::encode_answer(
            fw::derive_error(fw::decode_tokens_viewing(input, input_len), derive_options));
        if (!hand_over(bytes.data(), bytes.size(), output, output_len)) {
            return fail("memory allocation failed", output, output_len);
        }
        return kStatusOk;
    } catch (const fw::InternalError& error) {
        return fail(error.message, output, output_len);
    } catch (const std::exception& error) {
        return fail(error.what(), output, output_len);
    } catch (...) {
        return fail("internal error: unknown exception in the derive core", output, output_len);
    }
}

extern "C" void faultweave_free(uint8_t* buffer, size_t /*len*/) {
    std::free(buffer);
}
