// The format-argument reader: copies the tokens after a display format string, turning the member
// shorthands `.name`, `.N` and `.N.M` that stand where an expression begins into the names of the
// local bindings that the generated `fmt` body makes for the fields. Expressions are not parsed:
// whether an expression begins is judged from the previous token alone.
#include <string_view>

#include "format/format_args.h"
#include "model/ast.h"
#include "model/attr.h"
#include "token/keywords.h"
#include "token/text.h"

namespace fw {

namespace {

// Each character counts alone, joint or not, so `==`, `&&` and `->` all begin an expression.
constexpr std::string_view kExprStartPuncts = "+&!^,/=><|%;*-";

// Whether the token after `tree` begins an expression.
bool starts_expression(const TokenTree& tree) {
    if (tree.is_ident()) return keyword_starts_expr(tree.text);
    return tree.is_punct() && kExprStartPuncts.find(tree.ch) != std::string_view::npos;
}

// `self` names the receiver of the generated method, declared with call-site hygiene.
TokenTree receiver_hygiene(const TokenTree& tree) {
    if (tree.is_ident("self")) return TokenTree::ident("self", Span::located_at(tree.span));
    if (!tree.is_group()) return tree;
    TokenStream content;
    for (const TokenTree& inner : tree.content()) content.push(receiver_hygiene(inner));
    TokenTree group = TokenTree::group(tree.delimiter, std::move(content), tree.span);
    group.open = tree.open;
    group.close = tree.close;
    return group;
}

// `.N.M` arrives as a dot and the float literal `N.M`. Accepted only when the literal splits into
// exactly two field indexes; otherwise nothing is consumed and the dot stays an ordinary token.
bool read_nested_shorthand(ParseStream& input, TokenStream& out) {
    ParseStream fork = input.fork();
    fork.next_tree();
    const TokenTree& literal = fork.next_tree();
    std::string_view text = literal.text;
    size_t dot = text.find('.');
    if (dot == std::string_view::npos) return false;
    std::string_view first = text.substr(0, dot);
    std::string_view second = text.substr(dot + 1);
    if (first.empty() || second.empty() || second.find('.') != std::string_view::npos) return false;
    Result<FieldIndex> outer = parse_field_index_text(first, literal.span);
    Result<FieldIndex> inner = parse_field_index_text(second, literal.span);
    if (!outer.ok() || !inner.ok()) return false;
    input.advance_to(fork);
    positional_binding(outer->value, literal.span).append_to(out);
    out.push(TokenTree::punct('.', Spacing::Alone, literal.span));
    out.integer(inner->value, literal.span);
    return true;
}

// At a dot where an expression begins: rewrites a member shorthand into `out` and reports whether
// there was one. Only a malformed positional index fails.
Result<bool> read_shorthand(ParseStream& input, TokenStream& out) {
    const TokenTree* after = input.peek(1);
    if (after && after->is_ident() && !is_reserved_word(after->text)) {
        input.next_tree();
        const TokenTree& name = input.next_tree();
        out.push(TokenTree::ident(name.text, Span::located_at(name.span)));
        return true;
    }
    if (peek_lit_int(input, 1)) {
        input.next_tree();
        FW_TRY_ASSIGN(FieldIndex index, parse_field_index(input));
        positional_binding(index.value, index.span).append_to(out);
        return true;
    }
    if (peek_lit_float(input, 1)) return read_nested_shorthand(input, out);
    return false;
}

// A visible group is rebuilt around its rewritten content, keeping the spans of the written one.
Result<TokenTree> read_args_group(ParseStream& input) {
    const TokenTree& written = *input.peek();
    ParseStream content = input.enter_group();
    FW_TRY_ASSIGN(TokenStream rewritten, parse_format_args(content, true));
    TokenTree group = TokenTree::group(written.delimiter, std::move(rewritten), written.span);
    group.open = written.open;
    group.close = written.close;
    return group;
}

}  // namespace

Result<TokenStream> parse_format_args(ParseStream& input, bool expr_start) {
    TokenStream out;
    while (!input.is_empty()) {
        const TokenTree& next = *input.peek();
        // A fragment that a macro substituted is one opaque operand.
        if (next.is_group(Delimiter::None)) {
            out.push(receiver_hygiene(input.next_tree()));
            expr_start = false;
            continue;
        }
        if (expr_start && next.is_punct('.')) {
            FW_TRY_ASSIGN(bool rewritten, read_shorthand(input, out));
            if (rewritten) {
                expr_start = false;
                continue;
            }
        }
        expr_start = starts_expression(next);
        if (next.is_group()) {
            FW_TRY_ASSIGN(TokenTree group, read_args_group(input));
            out.push(std::move(group));
        } else {
            out.push(receiver_hygiene(input.next_tree()));
        }
    }
    return out;
}

}  // namespace fw
