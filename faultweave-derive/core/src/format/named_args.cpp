// The names that a display attribute's own arguments bind (`name = expr`), so that the format
// rewriting never binds them a second time. The arguments are whatever the user wrote: a strict
// scan that follows the argument list is tried first, and a token-level scan answers when it
// fails, so this never fails.
#include "format/named_args.h"
#include "format/scan_expr.h"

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

}  // namespace

Result<NamedArgSet> scan_named_args_strict(ParseStream& input) {
    NamedArgSet names;
    while (!input.is_empty()) {
        FW_TRY(input.expect_punct(","));
        if (input.is_empty()) break;  // a trailing comma
        if (is_ident_at(input, 0) && is_single_eq_at(input, 1)) {
            names.insert(Text(input.next_tree().text));
            input.next_tree();
        }
        FW_TRY(scan_expression(input));
    }
    return names;
}

NamedArgSet scan_named_args_lenient(ParseStream& input) {
    NamedArgSet names;
    while (!input.is_empty()) {
        if (input.peek_punct(',') && is_ident_at(input, 1) && is_single_eq_at(input, 2)) {
            input.next_tree();
            names.insert(Text(input.next_tree().text));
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

}  // namespace fw
