// Types in every form the language writes them.
#include "syntax/grammar.h"
#include "syntax/parser.h"
#include "token/parse_diagnostics.h"

namespace fw {
namespace grammar {

namespace {

// After a path or a parenthesised path, `+` turns the type into a bare trait object
// (`Box<Tr + Send>`), where the context allows a `+`.
Status continue_bare_trait_object(ParseStream& input, Type& ty, bool allow_plus,
                                  unsigned depth) {
    // A `+` that is not allowed is no error here: it stays unread for the caller to deal with.
    if (!allow_plus || !input.peek_punct('+')) return Ok{};
    input.next_tree();
    FW_TRY(parse_bounds(input, true, false, depth));
    ty.kind = Type::Kind::TraitObject;
    // What was parsed as a path or a parenthesised element turned out to be only the first bound,
    // so it is dropped. The node keeps its kind, and `parse_type_into` then gives it a range over
    // all the bounds.
    ty.qself.clear();
    ty.path = Path{};
    ty.elems.clear();
    return Ok{};
}

Status push_elem(ParseStream& input, Type& ty, bool allow_plus, unsigned depth) {
    // The element is filled in place. The recursion adds to the new element's own list, not to
    // `ty.elems`, so the reference stays valid meanwhile.
    return parse_type_into(input, ty.elems.emplace_back(), allow_plus, depth + 1);
}

// `(T)` or a tuple: `()`, `(T,)`, `(A, B)`.
Status parse_paren_or_tuple(ParseStream& input, Type& ty, bool allow_plus, unsigned depth) {
    ParseStream inner = input.enter_group();
    ty.kind = Type::Kind::Tuple;
    if (inner.is_empty()) return Ok{};
    // Inside the delimiters a `+` cannot be mistaken for one that follows the type, so it is
    // allowed whatever `allow_plus` says.
    FW_TRY(push_elem(inner, ty, true, depth));
    // No comma after the only element means `(T)`. With `(T,)` the comma is still unread here, so
    // the kind stays Tuple.
    if (inner.is_empty()) {
        ty.kind = Type::Kind::Paren;
        const Type& elem = ty.elems.front();
        // Only a plain path in parentheses can be the first bound: `(Tr) + Send` becomes a trait
        // object, while after `(&T)` a `+` is left unread.
        if (elem.is_path() && elem.qself.empty()) {
            return continue_bare_trait_object(input, ty, allow_plus, depth);
        }
        return Ok{};
    }
    while (true) {
        FW_TRY(inner.expect_punct(","));
        // Ending after a comma accepts the trailing one: `(A,)` leaves with one element, and `(A,
        // B)` leaves at the check after the second.
        if (inner.is_empty()) return Ok{};
        FW_TRY(push_elem(inner, ty, true, depth));
        if (inner.is_empty()) return Ok{};
    }
}

// `[T]` or `[T; N]`, the length stepped over as an expression.
Status parse_slice_or_array(ParseStream& input, Type& ty, unsigned depth) {
    ParseStream inner = input.enter_group();
    FW_TRY(push_elem(inner, ty, true, depth));
    ty.kind = Type::Kind::Slice;
    if (inner.is_empty()) return Ok{};
    FW_TRY(inner.expect_punct(";"));
    FW_TRY(parse_expr(inner));
    ty.kind = Type::Kind::Array;
    // `parse_expr` stops at a top-level comma, so `[T; N, M]` fails here. The length is not
    // stored, only covered by the type's range.
    return inner.expect_end();
}

// A type that a macro substituted, invisibly delimited.
Status parse_invisible_group(ParseStream& input, Type& ty, unsigned depth) {
    ParseStream inner = input.enter_group();
    FW_TRY(push_elem(inner, ty, true, depth));
    ty.kind = Type::Kind::Group;
    return inner.expect_end();
}

Status parse_reference(ParseStream& input, Type& ty, unsigned depth) {
    // One `&` is taken at a time, so `&&T` becomes a reference to a reference through the
    // recursion.
    input.next_tree();  // `&`
    ty.kind = Type::Kind::Reference;
    if (input.peek_lifetime()) ty.lifetime = take_lifetime(input).text;
    if (input.peek_ident("mut")) input.next_tree();
    // The target is read without `+`: in `&Tr + Send` the type ends after `Tr` and the `+` stays
    // unread.
    return push_elem(input, ty, false, depth);
}

Status parse_pointer(ParseStream& input, Type& ty, unsigned depth) {
    input.next_tree();  // `*`
    ty.kind = Type::Kind::Ptr;
    Lookahead1 lookahead(input);
    // `mut` is asked about only once `const` has failed, so when neither is there both have been
    // recorded and the error names both.
    if (!lookahead.peek(input.peek_ident("const"), "`const`") &&
        !lookahead.peek(input.peek_ident("mut"), "`mut`")) {
        return lookahead.error();
    }
    input.next_tree();
    return push_elem(input, ty, false, depth);
}

// One parameter of a function pointer: `T`, `name: T`, `_: T`, or the variadic `...`.
Status parse_bare_fn_arg(ParseStream& input, unsigned depth) {
    FW_TRY(parse_outer_attributes(input));
    const TokenTree* name = input.peek();
    // The colon must be a single one, or the path `a::B` would lose its first segment as a
    // parameter name. Nothing is consumed until both tokens are known to fit.
    if (name && name->is_ident() && (name->text == "_" || is_name_ident(*name)) &&
        peek_single_colon(input, 1)) {
        input.next_tree();
        input.next_tree();
    }
    if (input.peek_punct_seq("...")) {
        FW_TRY(input.expect_punct("..."));
        return Ok{};
    }
    FW_TRY(parse_type(input, true, depth + 1));
    return Ok{};
}

// `unsafe extern "C" fn(A, b: B, ...) -> R`, after any `for<...>`.
Status parse_bare_fn(ParseStream& input, Type& ty, unsigned depth) {
    ty.kind = Type::Kind::BareFn;
    if (input.peek_ident("unsafe")) input.next_tree();
    if (input.peek_ident("extern")) {
        input.next_tree();
        if (input.peek_literal()) input.next_tree();
    }
    // A leading `unsafe` or `extern` commits to a function pointer, so a missing `fn` is an error
    // and no other form is tried.
    FW_TRY(input.expect_keyword("fn"));
    if (!input.peek_group(Delimiter::Parenthesis)) return input.error(diag::expected_parentheses);
    ParseStream args = input.enter_group();
    while (!args.is_empty()) {
        FW_TRY(parse_bare_fn_arg(args, depth));
        // Checking for the end both before a parameter and after it accepts `()`, `(A)` and `(A,)`
        // alike.
        if (args.is_empty()) break;
        FW_TRY(args.expect_punct(","));
    }
    if (input.peek_punct_seq("->")) {
        input.next_tree();
        input.next_tree();
        // The return type is parsed to check it and move past it, then dropped, as the parameters
        // are; the node records only its kind. A `+` after it is left unread.
        FW_TRY_ASSIGN(Type ret, parse_type(input, false, depth + 1));
    }
    return Ok{};
}

bool peek_bare_fn_start(const ParseStream& input) {
    return input.peek_ident("fn") || input.peek_ident("unsafe") || input.peek_ident("extern");
}

// `dyn Bounds` and `impl Bounds`.
Status parse_bounded(ParseStream& input, Type& ty, Type::Kind kind, bool allow_plus,
                     unsigned depth) {
    input.next_tree();
    ty.kind = kind;
    return parse_bounds(input, allow_plus, true, depth);
}

// `for<'a>` then a function pointer or the first bound of a bare trait object.
Status parse_for_type(ParseStream& input, Type& ty, bool allow_plus, unsigned depth) {
    FW_TRY(parse_bound_lifetimes(input));
    if (peek_bare_fn_start(input)) return parse_bare_fn(input, ty, depth);
    FW_TRY(parse_type_path(input, depth));
    // The `for<...>` alone makes this a trait object, so `for<'a> Tr<'a>` is one even without a
    // `+`.
    ty.kind = Type::Kind::TraitObject;
    if (allow_plus && input.peek_punct('+')) {
        input.next_tree();
        FW_TRY(parse_bounds(input, true, false, depth));
    }
    return Ok{};
}

// `<Q>::rest` and `<Q as Trait>::rest`. The trait's segments lead the path, and
// `qself_position` says how many they are.
Status parse_qualified_path(ParseStream& input, Type& ty, unsigned depth) {
    const uint32_t start = input.position();
    input.next_tree();  // `<`
    FW_TRY_ASSIGN(Type qself, parse_type(input, true, depth + 1));
    ty.qself.push_back(std::move(qself));
    if (input.peek_ident("as")) {
        input.next_tree();
        FW_TRY_ASSIGN(Path trait, parse_type_path(input, depth + 1));
        ty.path.leading_colon = trait.leading_colon;
        ty.path.segments = std::move(trait.segments);
        // For `<Q as a::Tr>::X` the path starts as `a`, `Tr` and the position is 2; the segments
        // after `>::` then follow them. Without `as` the position is left as it was.
        ty.qself_position = static_cast<uint32_t>(ty.path.segments.size());
    }
    FW_TRY(input.expect_punct(">"));
    FW_TRY(input.expect_punct("::"));
    FW_TRY(parse_type_path_segments(input, ty.path, depth));
    ty.kind = Type::Kind::Path;
    // Set last so that the path's range runs from the `<` to the final segment, not just over the
    // part after `>::`.
    ty.path.range = input.range_from(start);
    return Ok{};
}

bool path_has_arguments(const Path& path) {
    for (const PathSegment& segment : path.segments) {
        if (segment.arguments.kind != PathArguments::Kind::None) return true;
    }
    return false;
}

// A path type, a macro type `m!(...)`, or the first bound of a bare trait object.
Status parse_path_type(ParseStream& input, Type& ty, bool allow_plus, unsigned depth) {
    FW_TRY_ASSIGN(ty.path, parse_type_path(input, depth));
    ty.kind = Type::Kind::Path;
    // A path with generic arguments is not taken as a macro name, so a `!` after it is left
    // unread.
    if (input.peek_punct('!') && !path_has_arguments(ty.path)) {
        const TokenTree* body = input.peek(1);
        // The body is checked before the `!` is consumed, so a `!` without a visibly delimited
        // group after it stays for the caller.
        if (body && body->is_group() && body->delimiter != Delimiter::None) {
            input.next_tree();
            input.next_tree();
            ty.kind = Type::Kind::Macro;
            return Ok{};
        }
    }
    return continue_bare_trait_object(input, ty, allow_plus, depth);
}

Status parse_group_type(ParseStream& input, Type& ty, bool allow_plus, unsigned depth) {
    // The peek is dereferenced unchecked: `parse_type_into` calls this only after seeing a group
    // next. The same holds for the punctuation and identifier variants below.
    switch (input.peek()->delimiter) {
        case Delimiter::Parenthesis: return parse_paren_or_tuple(input, ty, allow_plus, depth);
        case Delimiter::Bracket: return parse_slice_or_array(input, ty, depth);
        case Delimiter::None: return parse_invisible_group(input, ty, depth);
        case Delimiter::Brace: break;
    }
    return input.error(diag::expected_type);
}

Status parse_punct_type(ParseStream& input, Type& ty, bool allow_plus, unsigned depth) {
    switch (input.peek()->ch) {
        case '&': return parse_reference(input, ty, depth);
        case '*': return parse_pointer(input, ty, depth);
        case '<': return parse_qualified_path(input, ty, depth);
        case '!':
            input.next_tree();
            ty.kind = Type::Kind::Never;
            return Ok{};
        case ':':
            // A leading `::` starts a path such as `::a::B`; a lone `:` falls through to the
            // error, with nothing consumed.
            if (peek_colon2(input)) return parse_path_type(input, ty, allow_plus, depth);
            break;
        default: break;
    }
    return input.error(diag::expected_type);
}

Status parse_ident_type(ParseStream& input, Type& ty, bool allow_plus, unsigned depth) {
    const std::string_view text = input.peek()->text;
    if (text == "_") {
        input.next_tree();
        ty.kind = Type::Kind::Infer;
        return Ok{};
    }
    // The keyword forms are tried before the general path, so that `fn`, `for` or `impl` is never
    // offered to it as a first segment.
    if (peek_bare_fn_start(input)) return parse_bare_fn(input, ty, depth);
    if (text == "for") return parse_for_type(input, ty, allow_plus, depth);
    if (text == "impl") return parse_bounded(input, ty, Type::Kind::ImplTrait, allow_plus, depth);
    // `dyn` directly followed by `::` is read as the first segment of a path instead.
    if (text == "dyn" && !peek_colon2(input, 1)) {
        return parse_bounded(input, ty, Type::Kind::TraitObject, allow_plus, depth);
    }
    if (peek_segment_ident(input)) return parse_path_type(input, ty, allow_plus, depth);
    return input.error(diag::expected_type);
}

}  // namespace

// Chooses the form from the next token alone, without backtracking. `ty` should be a fresh node,
// because the form parsers append to its lists without clearing them first.
Status parse_type_into(ParseStream& input, Type& ty, bool allow_plus, unsigned depth) {
    // Each nested type passes through here with a larger depth, so this one check covers the
    // recursion through elements, parameters and qualified prefixes.
    FW_TRY(check_depth(input, depth));
    const TokenTree* next = input.peek();
    if (!next) return input.error(diag::expected_type);
    const uint32_t start = input.position();
    switch (next->kind) {
        case TokenTree::Kind::Group: FW_TRY(parse_group_type(input, ty, allow_plus, depth)); break;
        case TokenTree::Kind::Punct: FW_TRY(parse_punct_type(input, ty, allow_plus, depth)); break;
        case TokenTree::Kind::Ident: FW_TRY(parse_ident_type(input, ty, allow_plus, depth)); break;
        case TokenTree::Kind::Literal: return input.error(diag::expected_type);
        case TokenTree::Kind::Fragment: unreachable();  // generated code only, never parsed
    }
    // The range is taken after the form is complete, so it includes whatever the form went on to
    // read, such as the `+ Send` of a bare trait object. On failure it is not set.
    ty.range = input.range_from(start);
    return Ok{};
}

Result<Type> parse_type(ParseStream& input, bool allow_plus, unsigned depth) {
    Type ty;
    FW_TRY(parse_type_into(input, ty, allow_plus, depth));
    return ty;
}

}  // namespace grammar

Result<Type> parse_type(ParseStream& input) { return grammar::parse_type(input, true, 0); }

Result<Type> parse_type_no_plus(ParseStream& input) {
    return grammar::parse_type(input, false, 0);
}

}  // namespace fw
