// Generic parameters and where clauses.
#include "syntax/grammar.h"
#include "syntax/parser.h"
#include "token/parse_diagnostics.h"

namespace fw {
namespace grammar {

namespace {

// The caller has already seen a lifetime, so the name is taken unchecked. `param.name` is a range
// over the trees of the name alone, without the bounds.
void parse_lifetime_param(ParseStream& input, GenericParam& param) {
    const uint32_t name_start = input.position();
    param.kind = GenericParam::Kind::Lifetime;
    param.ident = take_lifetime(input);
    param.name = input.range_from(name_start);
    if (peek_single_colon(input)) {
        input.next_tree();
        parse_lifetime_bounds(input);
    }
}

// A const parameter's default: a literal (possibly negated), a block or a plain name.
Status parse_const_default(ParseStream& input) {
    // Tested before the plain name, so that `true` and `false` are taken as constants here. A
    // longer path such as `a::B` is not a default: only `a` would be taken, and the caller then
    // fails on the `::`.
    if (peek_const_arg(input)) {
        take_const_arg(input);
        return Ok{};
    }
    const TokenTree* next = input.peek();
    if (next && is_segment_ident(*next)) {
        input.next_tree();
        return Ok{};
    }
    return input.error(diag::expected_const_argument);
}

Status parse_const_param(ParseStream& input, GenericParam& param) {
    input.next_tree();  // `const`
    param.kind = GenericParam::Kind::Const;
    const uint32_t name_start = input.position();
    FW_TRY_ASSIGN(param.ident, parse_name(input));
    param.name = input.range_from(name_start);
    FW_TRY(input.expect_punct(":"));
    // Depth starts at 1, not 0, as the type already stands inside the angle brackets of the
    // parameter list.
    FW_TRY(parse_type(input, true, 1));
    return Ok{};
}

Status parse_type_param(ParseStream& input, GenericParam& param) {
    param.kind = GenericParam::Kind::Type;
    const uint32_t name_start = input.position();
    // Taken without a check, because parse_generic_param has already tested the tree with
    // is_name_ident.
    param.ident = take_ident(input);
    param.name = input.range_from(name_start);
    if (peek_single_colon(input)) {
        input.next_tree();
        // An empty bound list is allowed, so `T:` parses like `T`.
        FW_TRY(parse_bounds(input, true, false, 1));
    }
    return Ok{};
}

Status parse_generic_param(ParseStream& input, GenericParam& param) {
    // Marked before the attributes, so both ranges of the parameter include them; the parsed
    // attributes themselves are not kept.
    const uint32_t start = input.position();
    FW_TRY(parse_outer_attributes(input));
    // Each failed `peek` adds its description to the lookahead, so the error in the last branch
    // can name all three alternatives.
    Lookahead1 lookahead(input);
    const TokenTree* next = input.peek();
    if (lookahead.peek(input.peek_lifetime(), "lifetime")) {
        parse_lifetime_param(input, param);
    } else if (lookahead.peek(input.peek_ident("const"), "`const`")) {
        FW_TRY(parse_const_param(input, param));
    } else if (lookahead.peek(next && is_name_ident(*next), "identifier")) {
        FW_TRY(parse_type_param(input, param));
    } else {
        return lookahead.error();
    }
    // Has to be recorded before the `=` is consumed: for `T: Clone = u8` this range covers `T:
    // Clone`, while `param.range` covers the whole.
    param.without_default = input.range_from(start);
    // A lifetime takes no default, so the `=` in `'a = 'b` stays in the input and parse_generics
    // reports it as neither a comma nor `>`.
    if (param.kind != GenericParam::Kind::Lifetime && input.peek_punct('=') &&
        !input.peek_punct_seq("==")) {
        input.next_tree();
        if (param.kind == GenericParam::Kind::Const) {
            FW_TRY(parse_const_default(input));
        } else {
            FW_TRY(parse_type(input, true, 1));
        }
    }
    param.range = input.range_from(start);
    return Ok{};
}

bool peek_where_end(const ParseStream& input) {
    return input.is_empty() || input.peek_group(Delimiter::Brace) || input.peek_punct(';');
}

}  // namespace

// Without a `<` nothing is consumed and the result is empty, the same parameter list that `<>`
// gives.
Result<Generics> parse_generics(ParseStream& input) {
    Generics generics;
    if (!input.peek_punct('<')) return generics;
    input.next_tree();
    while (!input.peek_punct('>')) {
        FW_TRY(parse_generic_param(input, generics.params.emplace_back()));
        if (input.peek_punct('>')) break;
        FW_TRY(expect_comma_or(input, "`>`"));
    }
    input.next_tree();  // `>`
    return generics;
}

Result<WherePredicate> parse_where_predicate(ParseStream& input, unsigned depth) {
    const uint32_t start = input.position();
    if (input.peek_lifetime()) {
        take_lifetime(input);
        FW_TRY(input.expect_punct(":"));
        parse_lifetime_bounds(input);
    } else {
        if (input.peek_ident("for")) FW_TRY(parse_bound_lifetimes(input));
        FW_TRY(parse_type(input, true, depth));
        FW_TRY(input.expect_punct(":"));
        // The bounds sit one level deeper than the bounded type. They may be empty, as in `T:`.
        FW_TRY(parse_bounds(input, true, false, depth + 1));
    }
    WherePredicate predicate;
    predicate.range = input.range_from(start);
    return predicate;
}

Result<WhereClause> parse_where_clause(ParseStream& input) {
    WhereClause clause;
    FW_TRY_ASSIGN(clause.where_span, input.expect_keyword("where"));
    // Tested again after each comma, so `where T: A, {` ends with one predicate whose `has_comma`
    // is true, and the brace is left for the item's body.
    while (!peek_where_end(input)) {
        FW_TRY_ASSIGN(WherePredicate predicate, parse_where_predicate(input, 0));
        if (input.peek_punct(',')) {
            predicate.has_comma = true;
            predicate.comma_span = input.next_tree().span;
        }
        // Read before the move below, after which `predicate` must not be relied on.
        const bool more = predicate.has_comma;
        clause.predicates.push_back(std::move(predicate));
        // Without a comma the clause is over, whatever comes next; the caller decides whether that
        // tree may follow.
        if (!more) break;
    }
    return clause;
}

}  // namespace grammar

Result<WherePredicate> parse_where_predicate(ParseStream& input) {
    return grammar::parse_where_predicate(input, 0);
}

}  // namespace fw
