// The parser of derive inputs and of the pieces of syntax the derive reads on its own.
#pragma once

#include <cstdint>      // uint8_t, uint32_t
#include <string_view>  // texts read or asked for

#include "syntax/nodes.h"         // the nodes parsed
#include "syntax/parse_stream.h"  // ParseStream
#include "token/error.h"          // Result, Status, FW_TRY
#include "token/list.h"           // the attribute list
#include "token/text.h"           // LitStr::value
#include "token/token.h"          // TokenTree

namespace fw {

// The whole input as one derive input: outer attributes, visibility, `struct`/`enum`/`union`,
// identifier, generics, where clause and body. Tokens after the item fail the parse.
Result<ParsedItem> parse_derive_input(TokenStream input);

Result<List<Attribute>> parse_outer_attributes(ParseStream& input);

// A type, `+` bounds of trait objects allowed at the top level.
Result<Type> parse_type(ParseStream& input);
// A type without a `+` at its top level (as after `as`, or a closure's return type).
Result<Type> parse_type_no_plus(ParseStream& input);

// An expression path: outer attributes allowed in front, an optional qualified prefix
// (`<T as Tr>::`), then segments whose generic arguments are written `::<...>`.
Result<Path> parse_expr_path(ParseStream& input);
// When the next tokens are `::<`, the generic arguments with their angle brackets; else nothing.
Status parse_turbofish(ParseStream& input);

// One where-clause predicate: `Type: bounds` (with `for<...>` allowed) or `'a: 'b + ...`.
Result<WherePredicate> parse_where_predicate(ParseStream& input);

// Steps over one expression up to a top-level `,` or the end, without modelling it (the
// expression is returned as verbatim tokens). Never reads blocks as anything but tokens.
struct Expr {
    enum class Kind : uint8_t { Verbatim, Block };
    Kind kind = Kind::Verbatim;
    TokenRange range;
};
Result<Expr> parse_expr(ParseStream& input);

// A string literal (plain or raw, any suffix), with its resolved value.
struct LitStr {
    TokenTree token;
    Text value;
    Span span() const { return token.span; }
};
bool peek_lit_str(const ParseStream& input);
Result<LitStr> parse_lit_str(ParseStream& input);

// An integer literal, or `-` followed by one (read as one negative literal).
bool peek_lit_int(const ParseStream& input, unsigned n = 0);
bool peek_lit_float(const ParseStream& input, unsigned n = 0);

// A field index: an unsuffixed integer literal whose value fits 32 bits. Failures, at the
// literal: "expected unsuffixed integer", "number too large to fit in target type",
// "invalid digit found in string".
struct FieldIndex {
    uint32_t value = 0;
    Span span;
};
Result<FieldIndex> parse_field_index(ParseStream& input);
// The same read from a piece of text (a half of a float literal `0.1`), spanned at `span`.
Result<FieldIndex> parse_field_index_text(std::string_view text, Span span);

// The attribute-argument operation: parses the tokens between a list attribute's delimiters with
// `content`, in a scope that ends at the closing delimiter; tokens left over fail with
// "unexpected token". A bare attribute fails with "expected attribute arguments in parentheses: "
// followed by `#[path(...)]`, spanned at the path; a name-value one with "expected parentheses: "
// followed by the same, spanned at the `=`.
template <class ContentParser>
Status parse_attr_args(const Attribute& attr, ContentParser&& content);
SpannedError attr_args_form_error(const Attribute& attr);

// -- template definitions --

template <class ContentParser>
Status parse_attr_args(const Attribute& attr, ContentParser&& content) {
    if (attr.meta != Attribute::Meta::List) return attr_args_form_error(attr);
    ParseStream inner = ParseStream::over_group(attr.list);
    FW_TRY(content(inner));
    FW_TRY(inner.expect_end());
    return Ok{};
}

}  // namespace fw
