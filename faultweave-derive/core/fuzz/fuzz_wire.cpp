// Fuzzes the wire format that the Rust half of the bridge and the core exchange.
//
// Bytes in: a malformed buffer must end in fw::InternalError (and nothing worse), a well-formed
// one must encode back to exactly the same bytes. A well-formed buffer whose tokens are ones the
// compiler could hand over (identifiers and literals that lex as themselves, the compiler's
// punctuation characters) is also run through the derive, which may not fail on it: this reaches
// token shapes that no source text lexes to, such as invisible groups.
//
// The seed corpus is the derive's (source text); the custom mutator turns a seed that lexes into
// its wire encoding first, and mutates bytes from there.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "lib.h"
#include "token/error.h"
#include "token/lexer.h"
#include "token/token.h"
#include "wire.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace {

[[noreturn]] void fail(std::string_view what, std::string_view detail) {
    std::fprintf(stderr, "fuzz_wire: %.*s\n%.*s\n", static_cast<int>(what.size()), what.data(),
                 static_cast<int>(detail.size()), detail.data());
    std::abort();
}

bool lexes_as_one_literal(std::string_view text) {
    fw::Result<fw::TokenStream> lexed = fw::lex(text);
    return lexed.ok() && lexed->size() == 1 && (*lexed)[0].is_literal() && (*lexed)[0].text == text;
}

// Whether the compiler could have made this tree: what `Ident::new`, `Punct::new` and
// `Literal::from_str` accept (a literal may be negative, as `Literal::i32_unsuffixed(-1)` makes).
bool compiler_could_make(const fw::TokenTree& tree) {
    switch (tree.kind) {
    case fw::TokenTree::Kind::Group:
        for (const fw::TokenTree& kid : tree.content()) {
            if (!compiler_could_make(kid)) return false;
        }
        return true;
    case fw::TokenTree::Kind::Ident: {
        std::string ident;
        return fw::lex_single_ident(tree.text, &ident);
    }
    case fw::TokenTree::Kind::Punct:
        return std::string_view("=<>!~+-*/%^&|@.,;:#$?'").find(tree.ch) != std::string_view::npos;
    case fw::TokenTree::Kind::Literal: {
        std::string_view text = tree.text;
        if (text.size() > 1 && text[0] == '-') text.remove_prefix(1);
        return lexes_as_one_literal(text);
    }
    }
    return false;
}

void check_derive(const fw::TokenStream& input) {
    fw::TokenStream output;
    try {
        output = fw::derive_error(input);
    } catch (const fw::InternalError& error) {
        fail("internal error from the derive", error.message + "\ninput: " + input.to_string());
    } catch (const std::exception& error) {
        fail("exception from the derive", error.what() + ("\ninput: " + input.to_string()));
    }
    // The answer crosses the bridge the same way.
    std::vector<uint8_t> bytes = fw::encode_tokens(output);
    try {
        if (fw::decode_tokens(bytes.data(), bytes.size()).to_string() != output.to_string()) {
            fail("derive output does not survive the wire", output.to_string());
        }
    } catch (const fw::InternalError& error) {
        fail("derive output does not decode: " + error.message, output.to_string());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fw::TokenStream stream;
    try {
        stream = fw::decode_tokens(data, size);
    } catch (const fw::InternalError&) {
        return 0;  // rejected, as a malformed buffer must be
    } catch (const std::exception& error) {
        fail("exception from decode_tokens", error.what());
    }

    std::vector<uint8_t> again;
    try {
        again = fw::encode_tokens(stream);
    } catch (const std::exception& error) {
        fail("exception from encode_tokens", error.what());
    } catch (const fw::InternalError& error) {
        fail("internal error from encode_tokens", error.message);
    }
    if (again.size() != size || (size != 0 && std::memcmp(again.data(), data, size) != 0)) {
        fail("decode then encode changed the buffer", stream.to_string());
    }

    bool plausible = true;
    for (const fw::TokenTree& tree : stream) plausible = plausible && compiler_could_make(tree);
    if (plausible) check_derive(stream);
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,
                                          unsigned int /*seed*/) {
    std::string text(reinterpret_cast<const char*>(data), size);
    fw::SourceMap map{text};
    fw::Result<fw::TokenStream> lexed = fw::lex(map.text(), &map);
    if (lexed.ok() && !lexed->empty()) {
        std::vector<uint8_t> bytes = fw::encode_tokens(*lexed);
        if (bytes.size() <= max_size) {
            std::memcpy(data, bytes.data(), bytes.size());
            return bytes.size();
        }
    }
    return LLVMFuzzerMutate(data, size, max_size);
}
