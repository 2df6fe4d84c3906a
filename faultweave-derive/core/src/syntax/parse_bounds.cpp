// Trait and lifetime bounds, and the `for<'a>` binders in front of them.
#include "syntax/grammar.h"
#include "syntax/parser.h"
#include "token/parse_diagnostics.h"

namespace fw::grammar {

namespace {

// `use<'a, T>`: the parameters an `impl Trait` captures.
Status parse_precise_capture(ParseStream& input) {
    input.next_tree();  // `use`
    FW_TRY(input.expect_punct("<"));
    // The closing `>` is tested before each parameter and again after it, so `use<>` and a
    // trailing comma, as in `use<'a, T,>`, are both accepted.
    while (!input.peek_punct('>')) {
        if (input.peek_lifetime()) {
            take_lifetime(input);
        } else if (peek_segment_ident(input)) {
            input.next_tree();
        } else {
            return input.error(diag::expected_lifetime_or_identifier);
        }
        if (input.peek_punct('>')) break;
        FW_TRY(expect_comma_or(input, "`>`"));
    }
    input.next_tree();
    return Ok{};
}

Status parse_bound(ParseStream& input, unsigned depth) {
    // Both group branches recurse with a greater depth, so `((Tr))` is checked at d, d + 1 and d +
    // 2; without this check, nested groups could exhaust the stack instead of ending in an error.
    FW_TRY(check_depth(input, depth));
    if (input.peek_lifetime()) {
        take_lifetime(input);
        return Ok{};
    }
    if (input.peek_group(Delimiter::Parenthesis)) {
        ParseStream inner = input.enter_group();
        FW_TRY(parse_bound(inner, depth + 1));
        return inner.expect_end();
    }
    if (input.peek_group(Delimiter::None)) {
        // A bound substituted by a macro, invisibly delimited.
        ParseStream inner = input.enter_group();
        FW_TRY(parse_bounds(inner, true, true, depth + 1));
        return inner.expect_end();
    }
    if (input.peek_ident("use") && input.peek_punct('<', 1)) return parse_precise_capture(input);
    // The prefixes are taken in this order only: `?for<'a> Tr<'a>` parses, while `for<'a> ?Tr`
    // fails at the path test below.
    if (input.peek_punct('?')) input.next_tree();
    if (input.peek_ident("for")) FW_TRY(parse_bound_lifetimes(input));
    if (!peek_colon2(input) && !peek_segment_ident(input)) {
        return input.error(diag::expected_trait_bound);
    }
    FW_TRY(parse_type_path(input, depth));
    return Ok{};
}

}  // namespace

// Must accept every form that parse_bound can start with, because the loop in parse_bounds ends
// quietly, without an error, at the first tree refused here.
bool peek_bound_start(const ParseStream& input) {
    if (input.peek_lifetime() || input.peek_punct('?') || peek_colon2(input)) return true;
    if (input.peek_group(Delimiter::Parenthesis) || input.peek_group(Delimiter::None)) return true;
    if (input.peek_ident("for") || (input.peek_ident("use") && input.peek_punct('<', 1))) {
        return true;
    }
    return peek_segment_ident(input);
}

// An empty list is an error only with `require_one`. With `allow_plus`, `A + B +` is consumed
// whole, since the start is tested again after each `+`; without it, one bound is read and a
// following `+` stays in the input.
Status parse_bounds(ParseStream& input, bool allow_plus, bool require_one, unsigned depth) {
    if (require_one && !peek_bound_start(input)) return input.error(diag::expected_trait_bound);
    while (peek_bound_start(input)) {
        FW_TRY(parse_bound(input, depth));
        if (!allow_plus || !input.peek_punct('+')) break;
        input.next_tree();
    }
    return Ok{};
}

// Binder lifetimes carry no bounds: in `for<'a: 'b>` the `:` is neither a comma nor `>`, which is
// an error.
Status parse_bound_lifetimes(ParseStream& input) {
    FW_TRY(input.expect_keyword("for"));
    FW_TRY(input.expect_punct("<"));
    while (!input.peek_punct('>')) {
        if (!input.peek_lifetime()) return input.error(diag::expected_lifetime);
        take_lifetime(input);
        if (input.peek_punct('>')) break;
        FW_TRY(expect_comma_or(input, "`>`"));
    }
    input.next_tree();
    return Ok{};
}

// Cannot fail: it stops at the first tree that does not fit, possibly after a trailing `+`, and
// leaves that tree for the caller to judge.
void parse_lifetime_bounds(ParseStream& input) {
    while (input.peek_lifetime()) {
        take_lifetime(input);
        if (!input.peek_punct('+')) return;
        input.next_tree();
    }
}

}  // namespace fw::grammar
