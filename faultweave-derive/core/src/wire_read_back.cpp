// Reading an answer back with the core's lexer, for tests, fuzzers and benchmarks: the derive
// itself only writes answers, so its build leaves this file out with the lexer.
#include <string_view>  // the text records
#include <utility>      // std::move

#include "token/lexer.h"
#include "wire.h"

namespace fw {
namespace {

TokenStream lex_or_nothing(std::string_view text) {
    Result<TokenStream> lexed = lex(text);
    return lexed.ok() ? std::move(*lexed) : TokenStream();
}

}  // namespace

TokenStream decode_answer(const uint8_t* data, size_t size) {
    return decode_answer(data, size, lex_or_nothing);
}

}  // namespace fw
