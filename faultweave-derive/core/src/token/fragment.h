// Fragments made at compile time from the text they stand for:
//   out.fragment(fixed<"#[automatically_derived] impl">)
// The text is read when the generators compile, never when the derive runs, by the rules the
// compiler's lexer follows for the little such text holds: identifiers, lifetimes, punctuation
// and the three delimiters. A punctuation character is joint when another one follows it at
// once (`::`, `->`, `'static`), as the lexer would make it; anything else fails the build. The
// text an answer carries for the tokens is printed then too.
#pragma once

#include <cstddef>      // size_t
#include <string_view>  // the tokens' texts

#include "token/spacing.h"  // space_between, for the printed text
#include "token/token.h"    // FixedToken, Fragment

namespace fw {
namespace fragment_text {

// The text as a template argument: its bytes get static storage, which the tokens' texts view.
template <size_t N>
struct FixedText {
    consteval FixedText(const char (&text)[N]) {  // NOLINT: made from a string literal
        for (size_t i = 0; i < N; ++i) chars[i] = text[i];
    }
    constexpr std::string_view view() const { return std::string_view(chars, N - 1); }
    char chars[N];
};

constexpr bool is_word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

constexpr bool is_punct_char(char c) {
    return std::string_view("=<>!~+-*/%^&|@.,;:#$?'").find(c) != std::string_view::npos;
}

// The visible delimiters' characters, in the order of `Delimiter`.
constexpr std::string_view kOpens = "({[";
constexpr std::string_view kCloses = ")}]";

// Whether `c` is one of `chars`, and which delimiter it is.
constexpr bool delimiter_in(std::string_view chars, char c, Delimiter& d) {
    const size_t at = chars.find(c);
    if (at == std::string_view::npos) return false;
    d = static_cast<Delimiter>(at);
    return true;
}

// Not constexpr: reaching it stops the build, with its name in the compiler's message.
void fragment_text_is_not_fixed_tokens();

// Reads `text` into `out` (when given) and returns the number of tokens.
constexpr size_t read(std::string_view text, FixedToken* out) {
    size_t count = 0;
    Delimiter open[8] = {};
    size_t depth = 0;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        FixedToken token;
        Delimiter d = Delimiter::None;
        if (c == ' ') {
            ++i;
            continue;
        }
        if (is_word_char(c)) {
            // Identifiers only: a digit would begin a literal, which fragments do not hold.
            if (c >= '0' && c <= '9') fragment_text_is_not_fixed_tokens();
            size_t end = i;
            while (end < text.size() && is_word_char(text[end])) ++end;
            token.kind = FixedToken::Kind::Ident;
            token.text = text.substr(i, end - i);
            i = end;
        } else if (is_punct_char(c)) {
            // An apostrophe after it begins a lifetime, which joins no punctuation before it.
            const bool next_punct = i + 1 < text.size() && is_punct_char(text[i + 1]) &&
                                    text[i + 1] != '\'';
            // A lifetime's apostrophe is joint to the identifier after it.
            const bool lifetime = c == '\'' && i + 1 < text.size() && is_word_char(text[i + 1]);
            if (c == '\'' && !lifetime) fragment_text_is_not_fixed_tokens();
            token.kind = FixedToken::Kind::Punct;
            token.ch = c;
            token.spacing = next_punct || lifetime ? Spacing::Joint : Spacing::Alone;
            ++i;
        } else if (delimiter_in(kOpens, c, d)) {
            if (depth == 8) fragment_text_is_not_fixed_tokens();
            open[depth++] = d;
            token.kind = FixedToken::Kind::Open;
            token.delimiter = d;
            ++i;
        } else if (delimiter_in(kCloses, c, d)) {
            if (depth == 0 || open[depth - 1] != d) fragment_text_is_not_fixed_tokens();
            --depth;
            token.kind = FixedToken::Kind::Close;
            token.delimiter = d;
            ++i;
        } else {
            fragment_text_is_not_fixed_tokens();
        }
        if (out) out[count] = token;
        ++count;
    }
    if (depth != 0 || count == 0) fragment_text_is_not_fixed_tokens();
    return count;
}

// Prints `count` tokens into `out` (when given) as the answer writer prints trees in a text run,
// and returns the length.
constexpr size_t print(const FixedToken* tokens, size_t count, char* out) {
    size_t length = 0;
    const auto put = [&](char c) {
        if (out) out[length] = c;
        ++length;
    };
    TokenShape before{};
    bool first = true;  // first in its group, or in the fragment: no space before it
    for (size_t i = 0; i < count; ++i) {
        const FixedToken& token = tokens[i];
        const TokenShape shape = shape_of(token);
        if (token.kind != FixedToken::Kind::Close && !first && space_between(before, shape)) {
            put(' ');
        }
        switch (token.kind) {
            case FixedToken::Kind::Open: put(kOpens[static_cast<size_t>(token.delimiter)]); break;
            case FixedToken::Kind::Close: put(kCloses[static_cast<size_t>(token.delimiter)]); break;
            case FixedToken::Kind::Punct: put(token.ch); break;
            case FixedToken::Kind::Ident:
                for (char c : token.text) put(c);
                break;
        }
        before = shape;
        first = token.kind == FixedToken::Kind::Open;
    }
    return length;
}

template <FixedText Text>
struct Tokens {
    static constexpr size_t kSize = read(Text.view(), nullptr);
    static constexpr auto make_tokens() {
        struct Array {
            FixedToken tokens[kSize];
        } array{};
        read(Text.view(), array.tokens);
        return array;
    }
    static constexpr auto kTokens = make_tokens();

    static constexpr size_t kLength = print(kTokens.tokens, kSize, nullptr);
    static constexpr auto make_text() {
        struct Chars {
            char chars[kLength];
        } text{};
        print(kTokens.tokens, kSize, text.chars);
        return text;
    }
    static constexpr auto kText = make_text();
};

}  // namespace fragment_text

template <fragment_text::FixedText Text>
inline constexpr Fragment fixed{fragment_text::Tokens<Text>::kTokens.tokens,
                                fragment_text::Tokens<Text>::kSize,
                                std::string_view(fragment_text::Tokens<Text>::kText.chars,
                                                 fragment_text::Tokens<Text>::kLength)};

}  // namespace fw
