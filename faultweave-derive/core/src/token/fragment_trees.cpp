// The trees a fragment stands for, for what reads generated code tree by tree: the tests,
// fuzzers and benchmarks. The derive itself prints fragments and writes them to the wire
// without making their trees, so its build leaves this file out.
#include <utility>  // std::move

#include "token/token.h"

namespace fw {

namespace {

// Appends the trees of the fragment's tokens from `i` to the end of the group they lie in (or of
// the fragment) to `out`; returns the index after that group's close.
size_t expand_tokens(const Fragment& fragment, size_t i, TokenStream& out) {
    while (i < fragment.size) {
        const FixedToken& token = fragment.tokens[i++];
        switch (token.kind) {
            case FixedToken::Kind::Ident: out.ident(token.text); break;
            case FixedToken::Kind::Punct:
                out.push(TokenTree::punct(token.ch, token.spacing));
                break;
            case FixedToken::Kind::Open: {
                TokenStream content;
                i = expand_tokens(fragment, i, content);
                out.group(token.delimiter, std::move(content));
                break;
            }
            case FixedToken::Kind::Close: return i;
        }
    }
    return i;
}

}  // namespace

TokenStream expand_fragment(const Fragment& fragment) {
    TokenStream out;
    expand_tokens(fragment, 0, out);
    return out;
}

TokenStream expand_fragments(const TokenStream& stream) {
    TokenStream out;
    for (const TokenTree& tree : stream) {
        if (tree.is_fragment()) {
            out.append(expand_fragment(*tree.fragment));
        } else if (tree.is_group()) {
            TokenTree copy = tree;
            copy.stream = Shared<TokenStream>::make(expand_fragments(tree.content()));
            out.push(std::move(copy));
        } else {
            out.push(tree);
        }
    }
    return out;
}

}  // namespace fw
