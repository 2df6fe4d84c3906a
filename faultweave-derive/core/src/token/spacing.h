// Where text must put a space between two tokens for both to lex back as themselves: the rule
// the answer's text runs are printed by, at run time for trees and at compile time for the
// fragments' text.
#pragma once

#include "token/token.h"  // TokenTree::Kind, FixedToken, Spacing

namespace fw {

// What the rule looks at in a token: its kind, and a punct's character and spacing.
struct TokenShape {
    TokenTree::Kind kind;
    char ch;
    Spacing spacing;
};

constexpr TokenShape shape_of(const TokenTree& tree) { return {tree.kind, tree.ch, tree.spacing}; }

// A delimiter shows as its group.
constexpr TokenShape shape_of(const FixedToken& token) {
    switch (token.kind) {
        case FixedToken::Kind::Ident: return {TokenTree::Kind::Ident, 0, Spacing::Alone};
        case FixedToken::Kind::Punct: return {TokenTree::Kind::Punct, token.ch, token.spacing};
        case FixedToken::Kind::Open:
        case FixedToken::Kind::Close: break;
    }
    return {TokenTree::Kind::Group, 0, Spacing::Alone};
}

// Delimiters join nothing, and a joint punct is followed by the punct it joins. An alone punct
// keeps its space before a punct, which would make it joint, and a `#` keeps it everywhere but
// before a group (the 2024 edition reserves `#"` and `#'`). Identifiers and literals run into
// each other (`implstd`, `1as`, `r"x"`), a literal runs into a `.` (`0.` lexes as a float), and
// `#` or `'` after either would begin other tokens (`r#x`, reserved prefixes, `a'b`).
constexpr bool space_between(TokenShape a, TokenShape b) {
    using Kind = TokenTree::Kind;
    if (a.kind == Kind::Group || b.kind == Kind::Group) return false;
    if (a.kind == Kind::Punct) {
        if (a.spacing == Spacing::Joint) return false;
        return b.kind == Kind::Punct || a.ch == '#';
    }
    if (b.kind != Kind::Punct) return true;
    return b.ch == '#' || b.ch == '\'' || (a.kind == Kind::Literal && b.ch == '.');
}

}  // namespace fw
