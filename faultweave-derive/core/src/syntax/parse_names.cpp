// The small token tests that every part of the parser uses.
#include "syntax/grammar.h"
#include "syntax/parser.h"
#include "token/keywords.h"
#include "token/parse_diagnostics.h"

namespace fw {
namespace grammar {

// A depth equal to `kMaxNesting` still passes; the first one refused is `kMaxNesting + 1`.
Status check_depth(const ParseStream& input, unsigned depth) {
    if (depth > kMaxNesting) return SpannedError(input.span(), diag::type_nested_too_deeply);
    return Ok{};
}

// A `::` arrives as two `:` trees. The first must be joint to the second, so `: :` with a space
// does not count.
bool peek_colon2(const ParseStream& input, unsigned n) {
    const TokenTree* first = input.peek(n);
    return first && first->is_punct(':') && first->spacing == Spacing::Joint &&
           input.peek_punct(':', n + 1);
}

bool take_colon2(ParseStream& input) {
    if (!peek_colon2(input)) return false;
    input.next_tree();
    input.next_tree();
    return true;
}

// Keeps the colon of `T: Bound` apart from the first half of `T::Item`.
bool peek_single_colon(const ParseStream& input, unsigned n) {
    return input.peek_punct(':', n) && !peek_colon2(input, n);
}

// Reserved keywords are refused except those that may stand in a path, which makes this test
// different from is_name_ident, the one for declared names.
bool is_segment_ident(const TokenTree& tree) {
    if (!tree.is_ident() || tree.text == "_") return false;
    return !is_reserved_keyword(tree.text) || is_segment_keyword(tree.text);
}

bool peek_segment_ident(const ParseStream& input, unsigned n) {
    const TokenTree* tree = input.peek(n);
    return tree && is_segment_ident(*tree);
}

bool is_name_ident(const TokenTree& tree) {
    return tree.is_ident() && !is_reserved_word(tree.text);
}

Ident take_ident(ParseStream& input) {
    const TokenTree& tree = input.next_tree();
    return Ident{Text(tree.text), tree.span};
}

Result<Ident> parse_name(ParseStream& input) {
    const TokenTree* tree = input.peek();
    if (tree && is_name_ident(*tree)) return take_ident(input);
    // An identifier that cannot be a name is quoted in the message, except `_`, which gets the
    // plain one below.
    if (tree && tree->is_ident() && tree->text != "_") {
        return input.error(diag::expected_identifier_found_keyword + Text(tree->text) + "`");
    }
    return input.error(diag::expected_identifier);
}

// A lifetime is two trees. The result holds only the second, so `'a` yields the text `a` and the
// span of that identifier; the caller must have checked with peek_lifetime.
Ident take_lifetime(ParseStream& input) {
    input.next_tree();  // the apostrophe
    return take_ident(input);
}

}  // namespace grammar
}  // namespace fw
