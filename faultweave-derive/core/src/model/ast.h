// The model of one derive input: what the rest of the derive reads instead of the syntax tree.
#pragma once

#include <cstdint>  // uint8_t, uint32_t
#include <utility>  // std::move

#include "model/attr.h"             // AttrSet
#include "syntax/nodes.h"           // Ident, Field, Variant, Type, Generics, ParsedItem
#include "token/error.h"            // Result
#include "token/list.h"             // the fields and variants
#include "token/special_members.h"  // FW_DECLARE_SPECIAL_MEMBERS
#include "token/token.h"            // Span, TokenStream

namespace fw {

class ParamScope;

// How generated code designates a field: by name, or by position with a span.
struct FieldMember {
    bool named = false;
    Ident ident;         // named
    uint32_t index = 0;  // positional
    Span span;           // positional: the positional span of the struct or variant

    static FieldMember named_member(Ident ident) { return FieldMember{true, std::move(ident), 0, {}}; }
    static FieldMember positional(uint32_t index, Span span) {
        return FieldMember{false, {}, index, span};
    }
    // Same name, or same position; spans take no part.
    friend bool operator==(const FieldMember& a, const FieldMember& b) {
        if (a.named != b.named) return false;
        return a.named ? a.ident == b.ident : a.index == b.index;
    }
    // The identifier with its span, or the index as an unsuffixed integer literal with the stored
    // span.
    void append_to(TokenStream& out) const;
};

Span member_span(const FieldMember& member);

// The name generated code binds a positional field to: `_N` for index N, located at `span`. The
// format rewrite and the argument reader name a positional field by this same identifier; all of
// them carry call-site hygiene, so the binding and its uses meet however a macro mixed the
// item's tokens.
Ident positional_binding(uint32_t index, Span span);

struct FieldInput {
    FW_DECLARE_SPECIAL_MEMBERS(FieldInput);
    AttrSet attrs;
    FieldMember member;
    const Field* syntax = nullptr;
    const Type* ty = nullptr;
    bool mentions_type_param = false;

    static Result<List<FieldInput>> build_list(const Fields& fields, const ParamScope& scope,
                                                      Span positional_span);
    static Result<FieldInput> build(uint32_t position, const Field& field, const ParamScope& scope,
                                    Span positional_span);
};

struct VariantInput {
    FW_DECLARE_SPECIAL_MEMBERS(VariantInput);
    List<FieldInput> fields;
    AttrSet attrs;
    Ident ident;
    const Variant* syntax = nullptr;

    static Result<VariantInput> build(const Variant& variant, const ParamScope& scope,
                                      Span enum_positional_span);
};

struct StructInput {
    FW_DECLARE_SPECIAL_MEMBERS(StructInput);
    List<FieldInput> fields;
    AttrSet attrs;
    Ident ident;
    const Generics* input_generics = nullptr;

    static Result<StructInput> build(const ParsedItem& item);
};

struct EnumInput {
    FW_DECLARE_SPECIAL_MEMBERS(EnumInput);
    List<VariantInput> variants;
    AttrSet attrs;
    Ident ident;
    const Generics* input_generics = nullptr;

    static Result<EnumInput> build(const ParsedItem& item);
};

// A struct or an enum: `kind` says which of the two records holds the input; the other stays
// empty.
struct ErrorInput {
    FW_DECLARE_SPECIAL_MEMBERS(ErrorInput);
    enum class Kind : uint8_t { Struct, Enum };
    Kind kind = Kind::Struct;
    StructInput struct_input;  // Kind::Struct
    EnumInput enum_input;      // Kind::Enum

    static Result<ErrorInput> build(const ParsedItem& item);

    bool is_struct() const { return kind == Kind::Struct; }
};

}  // namespace fw
