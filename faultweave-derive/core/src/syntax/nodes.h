// Syntax nodes of a derive input. Each node keeps the token range it was parsed from, so printing
// a node copies exactly those tokens, spans included; the structure beside the range is what the
// derive needs to look at.
#pragma once

#include <cstdint>      // uint8_t, uint32_t
#include <optional>     // the parts a node may lack
#include <string_view>  // the texts asked for

#include "syntax/buffer.h"          // TokenRange
#include "token/list.h"             // repeated parts
#include "token/special_members.h"  // FW_DECLARE_SPECIAL_MEMBERS
#include "token/text.h"             // identifier and lifetime texts
#include "token/token.h"            // Span, TokenStream, Delimiter

namespace fw {

// An identifier with its span. Identifiers compare by their text; a raw identifier's text keeps
// its `r#`, so `r#type` and `type` differ.
struct Ident {
    Text text;
    Span span;

    friend bool operator==(const Ident& a, const Ident& b) { return a.text == b.text; }
    void append_to(TokenStream& out) const { out.ident(text, span); }
};

struct Type;

struct GenericArgument {
    FW_DECLARE_SPECIAL_MEMBERS(GenericArgument);
    enum class Kind : uint8_t { Lifetime, Type, Const, AssocType, AssocConst, Constraint };
    Kind kind = Kind::Type;
    Text lifetime;     // Lifetime: the name without the apostrophe (`a`, `static`, `_`)
    List<Type> types;  // Type: the one type; AssocType: the bound type
    TokenRange range;
};

struct PathArguments {
    FW_DECLARE_SPECIAL_MEMBERS(PathArguments);
    enum class Kind : uint8_t { None, AngleBracketed, Parenthesized };
    Kind kind = Kind::None;
    bool colon2 = false;                 // `::<...>`
    List<GenericArgument> args;   // angle-bracketed arguments, in order
    TokenRange range;                    // empty for None
};

struct PathSegment {
    FW_DECLARE_SPECIAL_MEMBERS(PathSegment);
    Ident ident;
    PathArguments arguments;
};

struct Path {
    FW_DECLARE_SPECIAL_MEMBERS(Path);
    bool leading_colon = false;
    List<PathSegment> segments;  // never empty once parsed
    TokenRange range;

    // Exactly one segment with this identifier text, no leading `::`, no arguments.
    bool is_ident(std::string_view text) const;
    bool is_single_ident() const;
};

struct Type {
    FW_DECLARE_SPECIAL_MEMBERS(Type);
    enum class Kind : uint8_t {
        Path, Reference, Ptr, Tuple, Array, Slice, BareFn, TraitObject, ImplTrait, Paren, Group,
        Never, Infer, Macro,
    };
    Kind kind = Kind::Infer;
    TokenRange range;

    // Path: the qualified-self type (`<X as Tr>::...`), when written.
    List<Type> qself;  // zero or one
    // Path and Macro: the path. With a qualified self, the segments of the trait after `as`
    // come first (`qself_position` of them), then the segments after `>::`; the path's range
    // then covers the whole type, `<` to the last segment.
    Path path;
    uint32_t qself_position = 0;
    // Reference: the lifetime name without its apostrophe, when written.
    std::optional<Text> lifetime;
    // Reference, Ptr, Slice, Array, Paren, Group: the one element type; Tuple: the elements.
    List<Type> elems;

    bool is_path() const { return kind == Kind::Path; }
    TokenStream to_tokens() const { return range.to_tokens(); }
};

struct Attribute {
    FW_DECLARE_SPECIAL_MEMBERS(Attribute);
    enum class Style : uint8_t { Outer, Inner };
    enum class Meta : uint8_t { Path, List, NameValue };

    Style style = Style::Outer;
    Path path;
    Meta meta = Meta::Path;
    // List: the delimited group after the path (a one-tree range), its delimiter.
    TokenRange list;
    Delimiter delimiter = Delimiter::Parenthesis;
    // NameValue: the `=` and the tokens after it.
    Span eq_span;
    TokenRange value;
    // From `#` to the closing bracket.
    TokenRange range;

    bool path_is(std::string_view ident) const { return path.is_ident(ident); }
};

struct GenericParam {
    FW_DECLARE_SPECIAL_MEMBERS(GenericParam);
    enum class Kind : uint8_t { Lifetime, Type, Const };
    Kind kind = Kind::Type;
    Ident ident;  // Lifetime: the name without the apostrophe, span of the apostrophe's ident
    // The parameter as the impl side prints it: attributes, `const`, the name, `:` and bounds or
    // type, without the default.
    TokenRange without_default;
    // The name as the type side prints it (`'a`, `T`, `N`).
    TokenRange name;
    TokenRange range;  // the whole parameter, default included
};

struct WherePredicate {
    TokenRange range;
    bool has_comma = false;  // a comma followed this predicate
    Span comma_span;
};

struct WhereClause {
    Span where_span;
    List<WherePredicate> predicates;

    // `where` and the predicates with their commas as stored; nothing at all when there are no
    // predicates.
    void append_to(TokenStream& out) const;
};

struct Generics {
    FW_DECLARE_SPECIAL_MEMBERS(Generics);
    List<GenericParam> params;
    std::optional<WhereClause> where_clause;

    bool empty() const { return params.empty(); }
    bool has_type_param() const;
    // `<` lifetimes, then type and const parameters, with bounds, without defaults `>`; nothing
    // when there are no parameters.
    void append_impl_params(TokenStream& out) const;
    // `<` the parameter names `>`; nothing when there are no parameters.
    void append_type_args(TokenStream& out) const;
    // The where clause as written; nothing when absent or without predicates.
    void append_where_clause(TokenStream& out) const;
};

struct Field {
    FW_DECLARE_SPECIAL_MEMBERS(Field);
    List<Attribute> attrs;
    TokenRange vis;
    std::optional<Ident> ident;
    Type ty;
    TokenRange range;  // attributes, visibility, name with colon, and type
};

struct Fields {
    FW_DECLARE_SPECIAL_MEMBERS(Fields);
    enum class Kind : uint8_t { Named, Unnamed, Unit };
    Kind kind = Kind::Unit;
    List<Field> fields;
};

struct Variant {
    FW_DECLARE_SPECIAL_MEMBERS(Variant);
    List<Attribute> attrs;
    Ident ident;
    Fields fields;
    TokenRange discriminant;  // the tokens after `=`, empty when none
    TokenRange range;         // attributes, name, fields and discriminant
};

struct ParsedItem {
    FW_DECLARE_SPECIAL_MEMBERS(ParsedItem);
    enum class Kind : uint8_t { Struct, Enum, Union };
    // The tokens every range of the item points into; copies of the item share them.
    Shared<TokenBuffer> buffer;
    List<Attribute> attrs;
    TokenRange vis;
    Kind kind = Kind::Struct;
    Ident ident;
    Generics generics;
    Fields fields;                  // struct and union bodies
    List<Variant> variants;  // enum body
    TokenRange range;               // the whole item
};

}  // namespace fw
