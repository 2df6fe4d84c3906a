// Helpers shared by the unit tests: source text lexed with a span map, so that a test can ask
// which source text a span or an error covers, and the canonical text of expected token
// sequences, so that expectations can be written as ordinary source.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "syntax/parse_stream.h"
#include "token/error.h"
#include "token/lexer.h"
#include "token/token.h"

namespace fw {

// Lets expectations and failure messages print the core's owned text.
inline std::ostream& operator<<(std::ostream& out, const Text& text) { return out << text.view(); }

}  // namespace fw

namespace fw::test {

// Source text and its tokens; every span of `tokens` indexes `map`.
struct Source {
    SourceMap map;
    TokenStream tokens;
};

// Lexes `text` with a span map; a text that does not lex fails the calling test.
inline Source lex_source(std::string_view text) {
    Source source{SourceMap(Text(text)), TokenStream()};
    Result<TokenStream> lexed = lex(source.map.text(), &source.map);
    if (lexed.ok()) {
        source.tokens = std::move(lexed).value();
    } else {
        ADD_FAILURE() << "does not lex: " << text << " (" << lexed.error().message() << ")";
    }
    return source;
}

// The canonical text of the tokens of `text`.
inline std::string canon(std::string_view text) {
    Result<TokenStream> lexed = lex(text);
    if (lexed.ok()) return std::string(lexed->to_string());
    ADD_FAILURE() << "does not lex: " << text << " (" << lexed.error().message() << ")";
    return "<does not lex>";
}

// The source text an error message covers, from its start span to its end span.
inline std::string covered(const Source& source, const ErrorMessage& message) {
    return std::string(source.map.covered(message.start, message.end));
}

inline std::string covered(const Source& source, Span span) {
    return std::string(source.map.covered(span));
}

// The tokens of `text`, for a test that does not ask what their spans cover.
inline TokenStream tokens_of(std::string_view text) { return lex_source(text).tokens; }

// The canonical text of what a parse stream has not consumed yet.
inline std::string rest_of(ParseStream input) {
    TokenStream rest;
    while (!input.is_empty()) rest.push(input.next_tree());
    return std::string(rest.to_string());
}

}  // namespace fw::test
