// Paths in their three styles (type position, expression position, attribute position) and the
// generic arguments they carry.
#include "syntax/grammar.h"
#include "syntax/parser.h"
#include "token/keywords.h"
#include "token/parse_diagnostics.h"

namespace fw {
namespace grammar {

namespace {

// `(A, B) -> C` after a segment such as `Fn`.
Result<PathArguments> parse_paren_args(ParseStream& input, unsigned depth) {
    const uint32_t start = input.position();
    ParseStream inner = input.enter_group();
    while (!inner.is_empty()) {
        // The parameter types are parsed to check them and find where they end, but are not
        // stored: the result keeps only the kind and a range over the parentheses and any return
        // type.
        FW_TRY(parse_type(inner, true, depth + 1));
        if (inner.is_empty()) break;
        FW_TRY(inner.expect_punct(","));
    }
    if (input.peek_punct_seq("->")) {
        input.next_tree();
        input.next_tree();
        FW_TRY(parse_type(input, false, depth + 1));
    }
    PathArguments args;
    args.kind = PathArguments::Kind::Parenthesized;
    args.range = input.range_from(start);
    return args;
}

// Arguments of a type-position segment, if any follow.
Result<PathArguments> parse_segment_args(ParseStream& input, unsigned depth) {
    // In type position the `::` is optional, so `Vec<T>` and `Vec::<T>` both lead to
    // parse_angle_args, which records the difference in `colon2`.
    if (input.peek_punct('<') || (peek_colon2(input) && input.peek_punct('<', 2))) {
        return parse_angle_args(input, depth);
    }
    if (input.peek_group(Delimiter::Parenthesis)) return parse_paren_args(input, depth);
    return PathArguments{};
}

Result<PathSegment> parse_type_segment(ParseStream& input, unsigned depth) {
    if (!peek_segment_ident(input)) return input.error(diag::expected_identifier);
    PathSegment segment;
    segment.ident = take_ident(input);
    FW_TRY_ASSIGN(segment.arguments, parse_segment_args(input, depth));
    return segment;
}

// A type argument followed by `=` or `:` was the name of an associated item (`Item = T`,
// `Item<'a> = T`, `Item: Bound`), which reads as a type up to there. Reading it once as a type
// keeps the parse linear however deeply arguments nest.
bool is_assoc_name(const Type& ty) {
    // Refuses what cannot be a bare associated name: `<T as Tr>::X`, `::X`, `a::X`, `Fn(A)` and
    // reserved keywords. With those, a following `=` or `:` is left for parse_angle_args to
    // report.
    if (!ty.is_path() || !ty.qself.empty() || ty.path.leading_colon) return false;
    if (ty.path.segments.size() != 1) return false;
    const PathSegment& segment = ty.path.segments.front();
    return segment.arguments.kind != PathArguments::Kind::Parenthesized &&
           !is_reserved_keyword(segment.ident.text);
}

bool peek_assoc_tail(const ParseStream& input) {
    return (input.peek_punct('=') && !input.peek_punct_seq("==")) || peek_single_colon(input);
}

// On entry `arg.types` holds the associated name, which was read as a type. Both branches clear
// it, so `types` ends up with the type after `=` or with nothing, and the name remains only in the
// tokens of `arg.range`.
Status parse_assoc_tail(ParseStream& input, GenericArgument& arg, unsigned depth) {
    if (peek_single_colon(input)) {
        input.next_tree();
        arg.kind = GenericArgument::Kind::Constraint;
        arg.types.clear();
        return parse_bounds(input, true, false, depth + 1);
    }
    input.next_tree();  // `=`
    arg.types.clear();
    // Syntax alone decides the kind: `N = 3` and `N = { M }` become AssocConst, but `N = M`
    // becomes AssocType, because a plain name reads as a type.
    if (peek_const_arg(input)) {
        arg.kind = GenericArgument::Kind::AssocConst;
        take_const_arg(input);
        return Ok{};
    }
    arg.kind = GenericArgument::Kind::AssocType;
    return parse_type_into(input, arg.types.emplace_back(), true, depth + 1);
}

Result<GenericArgument> parse_generic_arg(ParseStream& input, unsigned depth) {
    const uint32_t start = input.position();
    GenericArgument arg;
    if (input.peek_lifetime()) {
        arg.kind = GenericArgument::Kind::Lifetime;
        arg.lifetime = take_lifetime(input).text;
    } else if (peek_const_arg(input)) {
        arg.kind = GenericArgument::Kind::Const;
        take_const_arg(input);
    } else {
        arg.kind = GenericArgument::Kind::Type;
        FW_TRY(parse_type_into(input, arg.types.emplace_back(), true, depth + 1));
        if (is_assoc_name(arg.types.back()) && peek_assoc_tail(input)) {
            // Passes `depth` unchanged, since parse_assoc_tail adds the extra level itself.
            FW_TRY(parse_assoc_tail(input, arg, depth));
        }
    }
    arg.range = input.range_from(start);
    return arg;
}

// The segments of an expression-position path, after its start: generic arguments only as a
// turbofish, since a bare `<` there is a comparison.
Status parse_expr_path_segments(ParseStream& input, Path& path) {
    while (true) {
        if (!peek_segment_ident(input)) return input.error(diag::expected_identifier);
        PathSegment segment;
        segment.ident = take_ident(input);
        // Only `::<` opens arguments, so on `a < b` the path ends after `a` and the `<` stays in
        // the input.
        if (peek_colon2(input) && input.peek_punct('<', 2)) {
            FW_TRY_ASSIGN(segment.arguments, parse_angle_args(input, 0));
        }
        path.segments.push_back(std::move(segment));
        // Looks past the `::` before taking it, so a `::` that no segment follows is left unread
        // for the caller.
        if (!(peek_colon2(input) && peek_segment_ident(input, 2))) return Ok{};
        input.next_tree();
        input.next_tree();
    }
}

}  // namespace

Result<PathArguments> parse_angle_args(ParseStream& input, unsigned depth) {
    // Nested arguments come back here through parse_generic_arg with a greater depth, so this
    // check bounds the recursion for input such as `A<A<A<...>>>`.
    FW_TRY(check_depth(input, depth));
    const uint32_t start = input.position();
    PathArguments args;
    args.kind = PathArguments::Kind::AngleBracketed;
    args.colon2 = take_colon2(input);
    FW_TRY(input.expect_punct("<"));
    while (!input.peek_punct('>')) {
        FW_TRY_ASSIGN(GenericArgument arg, parse_generic_arg(input, depth));
        args.args.push_back(std::move(arg));
        if (input.peek_punct('>')) break;
        FW_TRY(expect_comma_or(input, "`>`"));
    }
    // Takes a single `>` tree. For `A<B<C>>` the inner call consumes the first and the outer call
    // the second, so `>>` needs no splitting.
    input.next_tree();  // `>`
    args.range = input.range_from(start);
    return args;
}

// Success means that a comma was consumed. `closer` is only named in the error and never accepted,
// so callers have to test for it first, as their loops do.
Status expect_comma_or(ParseStream& input, std::string_view closer) {
    Lookahead1 lookahead(input);
    if (lookahead.peek(input.peek_punct(','), "`,`")) {
        input.next_tree();
        return Ok{};
    }
    lookahead.peek(false, closer);
    return lookahead.error();
}

Status parse_type_path_segments(ParseStream& input, Path& path, unsigned depth) {
    while (true) {
        FW_TRY_ASSIGN(PathSegment segment, parse_type_segment(input, depth));
        path.segments.push_back(std::move(segment));
        if (!(peek_colon2(input) && peek_segment_ident(input, 2))) return Ok{};
        input.next_tree();
        input.next_tree();
    }
}

Result<Path> parse_type_path(ParseStream& input, unsigned depth) {
    FW_TRY(check_depth(input, depth));
    const uint32_t start = input.position();
    Path path;
    path.leading_colon = take_colon2(input);
    // The same depth is passed on, because a path adds no nesting of its own; the level grows
    // where a segment's arguments hold types.
    FW_TRY(parse_type_path_segments(input, path, depth));
    path.range = input.range_from(start);
    return path;
}

Result<Path> parse_mod_path(ParseStream& input) {
    const uint32_t start = input.position();
    Path path;
    path.leading_colon = take_colon2(input);
    while (true) {
        // Any identifier is accepted, keywords included, and no generic arguments are read. This
        // is looser than the segment test used for type and expression paths.
        if (!input.peek_ident()) return input.error(diag::expected_identifier);
        PathSegment segment;
        segment.ident = take_ident(input);
        path.segments.push_back(std::move(segment));
        if (!(peek_colon2(input) && input.peek_ident(2))) break;
        input.next_tree();
        input.next_tree();
    }
    path.range = input.range_from(start);
    return path;
}

// The `-` counts only with a literal right after it. Plain names are left out, since they cannot
// be told from types here.
bool peek_const_arg(const ParseStream& input) {
    if (input.peek_literal() || input.peek_group(Delimiter::Brace)) return true;
    if (input.peek_ident("true") || input.peek_ident("false")) return true;
    return input.peek_punct('-') && input.peek_literal(1);
}

// Relies on peek_const_arg having succeeded: it takes two trees for `-1` and one for `1`, `true`
// or a whole `{ ... }` block.
void take_const_arg(ParseStream& input) {
    if (input.peek_punct('-')) input.next_tree();
    input.next_tree();
}

}  // namespace grammar

Result<Path> parse_expr_path(ParseStream& input) {
    FW_TRY(parse_outer_attributes(input));
    // Marked after the attributes, which are parsed and dropped, so `path.range` starts at the
    // path itself.
    const uint32_t start = input.position();
    Path path;
    if (input.peek_punct('<')) {
        // `<Q>::rest` or `<Q as Trait>::rest`: the trait's segments come first, as in a type.
        input.next_tree();
        // The type is not stored in the path: `<Q as a::Tr>::X` yields the segments `a`, `Tr`,
        // `X`, and `<Q>::X` only `X`. `Q` can be found only through `path.range`.
        FW_TRY(grammar::parse_type(input, true, 1));
        if (input.peek_ident("as")) {
            input.next_tree();
            FW_TRY_ASSIGN(Path trait, grammar::parse_type_path(input, 1));
            path.leading_colon = trait.leading_colon;
            path.segments = std::move(trait.segments);
        }
        FW_TRY(input.expect_punct(">"));
        FW_TRY(input.expect_punct("::"));
    } else {
        path.leading_colon = grammar::take_colon2(input);
    }
    // Appends to the segments already present, which is why the trait's have to be moved in before
    // this call.
    FW_TRY(grammar::parse_expr_path_segments(input, path));
    path.range = input.range_from(start);
    return path;
}

// Having no turbofish is a success that consumes nothing. When there is one, it is checked and
// stepped over, and its arguments are dropped.
Status parse_turbofish(ParseStream& input) {
    if (!(grammar::peek_colon2(input) && input.peek_punct('<', 2))) return Ok{};
    FW_TRY(grammar::parse_angle_args(input, 0));
    return Ok{};
}

}  // namespace fw
