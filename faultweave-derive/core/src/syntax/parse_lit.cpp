// Literals and field indexes as the derive reads them.
#include "syntax/grammar.h"
#include "syntax/parser.h"
#include "token/literal.h"
#include "token/parse_diagnostics.h"

#include <utility>  // std::move

#include "token/text.h"  // string values

namespace fw {
namespace grammar {
namespace {

bool peek_literal_of(const ParseStream& input, unsigned n, LiteralKind kind) {
    const TokenTree* tree = input.peek(n);
    if (tree && tree->is_punct('-')) tree = input.peek(n + 1);
    return tree && tree->is_literal() && literal_kind(tree->text) == kind;
}

Result<FieldIndex> field_index_from(std::string_view text, Span start, Span end) {
    LexResult<uint32_t> value = parse_index_literal(text);
    if (!value.ok()) return SpannedError(start, end, std::move(value).error().message);
    return FieldIndex{*value, end};
}

}  // namespace
}  // namespace grammar

namespace {

// The literal the next tree stands for: the literal itself, or the single literal inside an
// invisible group, which is how the compiler hands over a `$x:literal` macro fragment.
const TokenTree* next_literal(const ParseStream& input) {
    const TokenTree* tree = input.peek();
    if (tree && tree->is_group(Delimiter::None) && tree->content().size() == 1) {
        tree = &tree->content()[0];
    }
    return tree && tree->is_literal() ? tree : nullptr;
}

}  // namespace

// By the literal's first characters: a literal token is well formed (the compiler and the lexer
// make no other), and scanning it whole is left to reading its value.
bool peek_lit_str(const ParseStream& input) {
    const TokenTree* literal = next_literal(input);
    if (literal == nullptr) return false;
    const std::string_view text = literal->text;
    if (text.empty()) return false;
    const bool raw = text.size() > 1 && text[0] == 'r' && (text[1] == '"' || text[1] == '#');
    return raw || text[0] == '"';
}

Result<LitStr> parse_lit_str(ParseStream& input) {
    // Reading the value fails for any literal but a string: no separate scan for its kind.
    const TokenTree* literal = next_literal(input);
    LexResult<Text> value = literal ? string_literal_value(literal->text)
                                           : LexResult<Text>(LexFailure{});
    if (!value.ok()) return input.error(diag::expected_string_literal);
    LitStr lit{*literal, std::move(value).value()};
    input.next_tree();
    return lit;
}

bool peek_lit_int(const ParseStream& input, unsigned n) {
    return grammar::peek_literal_of(input, n, LiteralKind::Int);
}

bool peek_lit_float(const ParseStream& input, unsigned n) {
    return grammar::peek_literal_of(input, n, LiteralKind::Float);
}

// A `-` before the literal makes one negative literal, which no index accepts; the error then
// covers both tokens.
Result<FieldIndex> parse_field_index(ParseStream& input) {
    if (!peek_lit_int(input)) return input.error(diag::expected_unsuffixed_integer);
    if (!input.peek_punct('-')) {
        const TokenTree& literal = input.next_tree();
        return grammar::field_index_from(literal.text, literal.span, literal.span);
    }
    const Span minus = input.next_tree().span;
    const TokenTree& literal = input.next_tree();
    const Text text = "-" + Text(literal.text);
    return grammar::field_index_from(text, minus, literal.span);
}

Result<FieldIndex> parse_field_index_text(std::string_view text, Span span) {
    if (literal_kind(text) != LiteralKind::Int) {
        return SpannedError(span, diag::expected_unsuffixed_integer);
    }
    return grammar::field_index_from(text, span, span);
}

}  // namespace fw
