// The names that a display attribute's own arguments bind (`name = expr`), so that the format
// rewriting never binds them a second time. The arguments are whatever the user wrote: a strict
// scan that follows the argument list is tried first, and a token-level scan answers when it
// fails, so this never fails.
#include <optional>

#include "format/named_args.h"
#include "format/scan_expr.h"
#include "syntax/parser.h"

namespace fw {
namespace {

bool is_ident_at(const ParseStream& input, unsigned n) {
    const TokenTree* tree = input.peek(n);
    return tree != nullptr && tree->is_ident();
}

// A `=` at `n` that is not the first half of `==`.
bool is_single_eq_at(const ParseStream& input, unsigned n) {
    const TokenTree* eq = input.peek(n);
    if (eq == nullptr || !eq->is_punct('=')) return false;
    return !(eq->spacing == Spacing::Joint && input.peek_punct('=', n + 1));
}

// Steps over one argument expression: with the full expression parser where it reads statement
// blocks (an expression it rejects still gets the scanner's chance), else with the scanner.
Status skip_expression(ParseStream& input, bool full_blocks) {
    if (full_blocks) {
        ParseStream fork = input.fork();
        if (parse_expr(fork).ok()) {
            input.advance_to(fork);
            return Ok{};
        }
    }
    return scan_expression(input);
}

}  // namespace

Result<NamedArgSet> scan_named_args_strict(ParseStream& input) {
    NamedArgSet names;
    std::optional<bool> full_blocks;  // asked once, at the first expression
    while (!input.is_empty()) {
        FW_TRY(input.expect_punct(","));
        if (input.is_empty()) break;  // a trailing comma
        if (is_ident_at(input, 0) && is_single_eq_at(input, 1)) {
            names.insert(input.next_tree().text);
            input.next_tree();
        }
        if (!full_blocks) full_blocks = parser_reads_full_blocks();
        FW_TRY(skip_expression(input, *full_blocks));
    }
    return names;
}

NamedArgSet scan_named_args_lenient(ParseStream& input) {
    NamedArgSet names;
    while (!input.is_empty()) {
        if (input.peek_punct(',') && is_ident_at(input, 1) && is_single_eq_at(input, 2)) {
            input.next_tree();
            names.insert(input.next_tree().text);
            input.next_tree();
        } else {
            input.next_tree();
        }
    }
    return names;
}

NamedArgSet scan_named_args(ParseStream& input) {
    ParseStream strict = input.fork();
    Result<NamedArgSet> names = scan_named_args_strict(strict);
    if (names.ok()) {
        input.advance_to(strict);
        return std::move(names).value();
    }
    ParseStream lenient = input.fork();
    NamedArgSet lenient_names = scan_named_args_lenient(lenient);
    input.advance_to(lenient);
    return lenient_names;
}

// Asks the expression parser itself: does it read `{ trait Trait {} }` as a block expression, or
// hand it back as verbatim tokens (or reject it)?
bool parser_reads_full_blocks() {
    TokenStream body;
    body.ident("trait").ident("Trait").braces(TokenStream{});
    TokenStream probe;
    probe.braces(std::move(body));
    ParseStream input = ParseStream::over(std::move(probe));
    Result<Expr> expr = parse_expr(input);
    if (!expr.ok() || !input.is_empty()) return false;
    return expr->kind == Expr::Kind::Block;
}

}  // namespace fw
