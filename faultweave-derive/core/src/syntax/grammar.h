// Internal to the parser: the pieces its files share. Everything recursive takes the current
// nesting depth, so that no input, however deeply nested, can exhaust the stack.
#pragma once

#include <string_view>  // expect_comma_or

#include "syntax/nodes.h"         // the nodes the grammar returns
#include "syntax/parse_stream.h"  // ParseStream
#include "token/error.h"          // Result, Status

namespace fw::grammar {

// Nesting of types and bounds within one another. Far above anything written by hand, far below
// what the stack of a compiler thread holds.
inline constexpr unsigned kMaxNesting = 128;
Status check_depth(const ParseStream& input, unsigned depth);

// -- token tests --

// `::` (a joint `:` followed by `:`), n trees ahead.
bool peek_colon2(const ParseStream& input, unsigned n = 0);
// Consumes a `::` at the parse position; false, consuming nothing, when there is none.
bool take_colon2(ParseStream& input);
// A `:` that does not start `::`.
bool peek_single_colon(const ParseStream& input, unsigned n = 0);
// An identifier that may name a path segment: any identifier but `_` and the keywords, except
// that `self`, `Self`, `super` and `crate` are allowed and so are the keywords that older
// editions read as identifiers (`async`, `await`, `dyn`, `try`, `gen`).
bool is_segment_ident(const TokenTree& tree);
bool peek_segment_ident(const ParseStream& input, unsigned n = 0);
// An identifier that may name an item, field, variant or parameter: not `_`, not a keyword.
bool is_name_ident(const TokenTree& tree);

// Consumes the identifier that is next.
Ident take_ident(ParseStream& input);
// A name (see is_name_ident), or "expected identifier".
Result<Ident> parse_name(ParseStream& input);
// Consumes the lifetime that is next (see ParseStream::peek_lifetime); returns its name.
Ident take_lifetime(ParseStream& input);

// -- types, paths, bounds --

Result<Type> parse_type(ParseStream& input, bool allow_plus, unsigned depth);
// The same, into a node the caller holds (a vector's new element, a field's type), so that a
// type is built where it stays rather than moved there.
Status parse_type_into(ParseStream& input, Type& ty, bool allow_plus, unsigned depth);
// A path written in type position: segments take `<...>`, `::<...>` or `(...) -> R` arguments.
Result<Path> parse_type_path(ParseStream& input, unsigned depth);
// Continues a type-position path after its first segments (or after `<Q as Tr>::`).
Status parse_type_path_segments(ParseStream& input, Path& path, unsigned depth);
// `<` arguments `>`, with the `::` of a turbofish in front when written.
Result<PathArguments> parse_angle_args(ParseStream& input, unsigned depth);
// Consumes a `,`, or fails with "expected `,` or <closer>".
Status expect_comma_or(ParseStream& input, std::string_view closer);
// A path in attribute position: identifiers (keywords included) joined by `::`, no arguments.
Result<Path> parse_mod_path(ParseStream& input);

bool peek_bound_start(const ParseStream& input);
// Bounds joined by `+` (a trailing `+` allowed); with `allow_plus` false, exactly one bound.
Status parse_bounds(ParseStream& input, bool allow_plus, bool require_one, unsigned depth);
// `for<'a, 'b>`.
Status parse_bound_lifetimes(ParseStream& input);
// `'a + 'b`, possibly empty, a trailing `+` allowed.
void parse_lifetime_bounds(ParseStream& input);

// A const generic argument: a literal, `-` and a literal, `true`/`false` or a block.
bool peek_const_arg(const ParseStream& input);
void take_const_arg(ParseStream& input);

// -- items --

Result<TokenRange> parse_visibility(ParseStream& input);
Result<Generics> parse_generics(ParseStream& input);
// `where` and its predicates, up to a `{`, a `;` or the end.
Result<WhereClause> parse_where_clause(ParseStream& input);
Result<WherePredicate> parse_where_predicate(ParseStream& input, unsigned depth);
Status parse_item(ParseStream& input, ParsedItem& item);

}  // namespace fw::grammar
