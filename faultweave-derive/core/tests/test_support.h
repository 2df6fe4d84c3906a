// Helpers shared by the unit tests: lexing source text with a span map, so that a test can ask
// which source text a span or an error covers, and canonical text of expected token sequences.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "token/error.h"
#include "token/lexer.h"
#include "token/token.h"

namespace fw::test {

struct Source {
    SourceMap map;
    TokenStream tokens;
};

// Lexes `text` with a span map; fails the test when it does not lex.
inline Source lex_source(std::string_view text) {
    Source source{SourceMap(std::string(text)), {}};
    auto lexed = lex(source.map.text(), &source.map);
    EXPECT_TRUE(lexed.ok()) << "does not lex: " << text
                            << (lexed.ok() ? "" : " (" + lexed.error().message() + ")");
    if (lexed.ok()) source.tokens = std::move(lexed).value();
    return source;
}

// The canonical text of `text`'s tokens, so expected output can be written as ordinary source.
inline std::string canon(std::string_view text) {
    auto lexed = lex(text);
    EXPECT_TRUE(lexed.ok()) << "does not lex: " << text;
    return lexed.ok() ? lexed->to_string() : std::string("<does not lex>");
}

// The source text an error message covers, from its start span to its end span.
inline std::string covered(const Source& source, const ErrorMessage& message) {
    return std::string(source.map.covered(message.start, message.end));
}
inline std::string covered(const Source& source, Span span) {
    return std::string(source.map.covered(span));
}

}  // namespace fw::test
