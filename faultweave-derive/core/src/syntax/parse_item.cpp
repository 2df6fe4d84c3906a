// The derive input itself: visibility, struct, enum and union bodies, fields and variants.
#include "syntax/grammar.h"
#include "syntax/parser.h"
#include "token/parse_diagnostics.h"

#include <utility>  // std::move

namespace fw {
namespace grammar {

namespace {

// `crate`, `self` and `super` count only when alone in the group: in `pub (crate::A, u8)` more
// trees follow `crate`, so the group is a tuple type. A leading `in` is enough by itself.
bool is_restriction(const ParseStream& group) {
    if (group.peek_ident("in")) return true;
    return (group.peek_ident("crate") || group.peek_ident("self") || group.peek_ident("super")) &&
           !group.peek(1);
}

// `pub`, `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in path)`. A parenthesised group after
// `pub` that is none of these stays in the input (`struct S(pub (u8, u16));`).
Status parse_pub(ParseStream& input) {
    input.next_tree();  // `pub`
    if (!input.peek_group(Delimiter::Parenthesis)) return Ok{};
    // The group is examined on a fork, so returning early leaves it unread in `input`;
    // `advance_to` commits the step once the group is known to be a restriction.
    ParseStream probe = input.fork();
    ParseStream restriction = probe.enter_group();
    if (!is_restriction(restriction)) return Ok{};
    input.advance_to(probe);
    if (restriction.peek_ident("in")) {
        restriction.next_tree();
        FW_TRY(parse_mod_path(restriction));
    } else {
        restriction.next_tree();
    }
    // Matters for the `in` form, where trees may be left after the path, as in `pub(in a b)`. The
    // other forms were already found to hold a single tree.
    return restriction.expect_end();
}

// A visibility that a macro substituted comes invisibly delimited, possibly empty.
bool peek_invisible_visibility(const ParseStream& input) {
    // Only a group that is empty or holds exactly one visibility qualifies. A group around a
    // substituted type is refused here and stays in place for the type parser.
    if (!input.peek_group(Delimiter::None)) return false;
    ParseStream probe = input.fork();
    ParseStream content = probe.enter_group();
    // The call back into parse_visibility goes no deeper than one level, because `content` starts
    // with `pub` and so is not itself an invisible group.
    return content.is_empty() || (content.peek_ident("pub") && parse_visibility(content).ok() &&
                                  content.is_empty());
}

// Fields and variants are parsed where they stay, into the item's vectors, rather than built
// apart and moved in: they are the largest nodes.
Status parse_field(ParseStream& input, bool named, Field& field) {
    // Marked before the attributes, so the field's range runs from its first attribute to the end
    // of its type, without the separating comma.
    const uint32_t start = input.position();
    FW_TRY_ASSIGN(field.attrs, parse_outer_attributes(input));
    FW_TRY_ASSIGN(field.vis, parse_visibility(input));
    // A tuple field has no name or colon, so `field.ident` keeps its initial value and the type
    // follows the visibility directly.
    if (named) {
        FW_TRY_ASSIGN(field.ident, parse_name(input));
        FW_TRY(input.expect_punct(":"));
    }
    FW_TRY(parse_type_into(input, field.ty, true, 0));
    field.range = input.range_from(start);
    return Ok{};
}

// `{ a: A, b: B }` or `(A, B)`, the group next in `input`.
Status parse_fields(ParseStream& input, Fields::Kind kind, Fields& fields) {
    // The caller must have checked that a group comes next, since it is entered here without a
    // test. The kind is set first, so `{}` and `()` remain distinct from a unit body even with no
    // fields.
    fields.kind = kind;
    ParseStream content = input.enter_group();
    while (!content.is_empty()) {
        FW_TRY(parse_field(content, kind == Fields::Kind::Named, fields.fields.emplace_back()));
        // Ends the list when the last field has no comma; a trailing comma is caught by the loop
        // condition instead, so `(u8)` and `(u8,)` both give one field.
        if (content.is_empty()) break;
        FW_TRY(content.expect_punct(","));
    }
    return Ok{};
}

// With neither group next, this succeeds and consumes nothing: a unit variant keeps the `fields`
// it was created with.
Status parse_variant_fields(ParseStream& input, Fields& fields) {
    if (input.peek_group(Delimiter::Brace)) return parse_fields(input, Fields::Kind::Named, fields);
    if (input.peek_group(Delimiter::Parenthesis)) {
        return parse_fields(input, Fields::Kind::Unnamed, fields);
    }
    return Ok{};
}

Status parse_variant(ParseStream& input, Variant& variant) {
    const uint32_t start = input.position();
    FW_TRY_ASSIGN(variant.attrs, parse_outer_attributes(input));
    FW_TRY(parse_visibility(input));  // accepted by the grammar, meaningless on a variant
    FW_TRY_ASSIGN(variant.ident, parse_name(input));
    FW_TRY(parse_variant_fields(input, variant.fields));
    // Also reached after a variant with fields, so `A(u8) = 1` is read too.
    if (input.peek_punct('=') && !input.peek_punct_seq("==")) {
        input.next_tree();
        // parse_expr stops before the comma that ends the variant, which parse_variants then
        // consumes. In `A = f(1, 2), B` the comma inside the parentheses belongs to the group and
        // does not end the expression.
        FW_TRY_ASSIGN(const Expr discriminant, parse_expr(input));
        variant.discriminant = discriminant.range;
    }
    variant.range = input.range_from(start);
    return Ok{};
}

Status parse_variants(ParseStream& input, List<Variant>& variants) {
    if (!input.peek_group(Delimiter::Brace)) return input.error(diag::expected_curly_braces);
    ParseStream content = input.enter_group();
    while (!content.is_empty()) {
        // The variant is added before it is parsed, so after a failure the list ends in a partly
        // filled entry; the error passes up through parse_derive_input, which then returns no
        // item.
        FW_TRY(parse_variant(content, variants.emplace_back()));
        if (content.is_empty()) break;
        FW_TRY(content.expect_punct(","));
    }
    return Ok{};
}

Status parse_optional_where(ParseStream& input, Generics& generics) {
    if (!input.peek_ident("where")) return Ok{};
    FW_TRY_ASSIGN(generics.where_clause, parse_where_clause(input));
    return Ok{};
}

// After the generics: `{ fields }`, `( fields ) where ...;`, or `;`, with a where clause before
// the braces or the semicolon.
Status parse_struct_body(ParseStream& input, ParsedItem& item) {
    // Has to be read before the clause is consumed, because it decides whether a tuple body may
    // still follow: a tuple struct has its where clause after the fields.
    const bool had_where = input.peek_ident("where");
    FW_TRY(parse_optional_where(input, item.generics));
    Lookahead1 lookahead(input);
    // Never matches; it only adds `where` to the alternatives the error names. After a clause has
    // been read, another is not possible and is not offered.
    if (!had_where) lookahead.peek(false, "`where`");
    if (!had_where &&
        lookahead.peek(input.peek_group(Delimiter::Parenthesis), "parentheses")) {
        FW_TRY(parse_fields(input, Fields::Kind::Unnamed, item.fields));
        // The clause of a tuple struct. It cannot overwrite an earlier one, since this branch is
        // taken only when none came before the body.
        FW_TRY(parse_optional_where(input, item.generics));
        // The semicolon is required after a tuple body, whereas a body in braces ends with its
        // group.
        FW_TRY(input.expect_punct(";"));
    } else if (lookahead.peek(input.peek_group(Delimiter::Brace), "curly braces")) {
        FW_TRY(parse_fields(input, Fields::Kind::Named, item.fields));
    } else if (lookahead.peek(input.peek_punct(';'), "`;`")) {
        input.next_tree();
        item.fields = Fields{};
    } else {
        return lookahead.error();
    }
    return Ok{};
}

Status parse_enum_body(ParseStream& input, ParsedItem& item) {
    FW_TRY(parse_optional_where(input, item.generics));
    FW_TRY(parse_variants(input, item.variants));
    return Ok{};
}

Status parse_union_body(ParseStream& input, ParsedItem& item) {
    FW_TRY(parse_optional_where(input, item.generics));
    // Checked here because parse_fields enters the next group without testing it.
    if (!input.peek_group(Delimiter::Brace)) return input.error(diag::expected_curly_braces);
    FW_TRY(parse_fields(input, Fields::Kind::Named, item.fields));
    return Ok{};
}

Result<ParsedItem::Kind> parse_item_keyword(ParseStream& input) {
    Lookahead1 lookahead(input);
    ParsedItem::Kind kind;
    if (lookahead.peek(input.peek_ident("struct"), "`struct`")) {
        kind = ParsedItem::Kind::Struct;
    } else if (lookahead.peek(input.peek_ident("enum"), "`enum`")) {
        kind = ParsedItem::Kind::Enum;
    } else if (lookahead.peek(input.peek_ident("union") && input.peek_ident(1), "`union`")) {
        kind = ParsedItem::Kind::Union;  // a keyword only where an item starts
    } else {
        return lookahead.error();
    }
    // One step serves all three keywords; on an error the input has not moved.
    input.next_tree();
    return kind;
}

}  // namespace

// Returns the trees of the visibility, an empty range when there is none. An absent visibility is
// therefore a success, and errors come only from a malformed `pub(...)`.
Result<TokenRange> parse_visibility(ParseStream& input) {
    const uint32_t start = input.position();
    if (peek_invisible_visibility(input)) {
        // The group is stepped over as one tree, so the returned range covers the group itself,
        // even if it is empty.
        input.next_tree();
    } else if (input.peek_ident("pub")) {
        FW_TRY(parse_pub(input));
    }
    return input.range_from(start);
}

Status parse_item(ParseStream& input, ParsedItem& item) {
    const uint32_t start = input.position();
    FW_TRY_ASSIGN(item.attrs, parse_outer_attributes(input));
    FW_TRY_ASSIGN(item.vis, parse_visibility(input));
    FW_TRY_ASSIGN(item.kind, parse_item_keyword(input));
    FW_TRY_ASSIGN(item.ident, parse_name(input));
    // Must come before the body: the body parsers store the where clause in `item.generics`, and
    // assigning the generics later would overwrite it.
    FW_TRY_ASSIGN(item.generics, parse_generics(input));
    switch (item.kind) {
        case ParsedItem::Kind::Struct: FW_TRY(parse_struct_body(input, item)); break;
        case ParsedItem::Kind::Enum: FW_TRY(parse_enum_body(input, item)); break;
        case ParsedItem::Kind::Union: FW_TRY(parse_union_body(input, item)); break;
    }
    item.range = input.range_from(start);
    return Ok{};
}

}  // namespace grammar

// The item holds the buffer that the stream reads, so the tokens stay available to whoever
// receives the item.
Result<ParsedItem> parse_derive_input(TokenStream input) {
    ParsedItem item;
    item.buffer = TokenBuffer::build(std::move(input));
    ParseStream stream(*item.buffer);
    FW_TRY(grammar::parse_item(stream, item));
    // Exactly one item is accepted: anything left after its body is an error.
    FW_TRY(stream.expect_end());
    return item;
}

}  // namespace fw
