// Builders of the model: the parsed item becomes a struct or enum record whose helper attributes
// are read, whose positional members carry the span the display code will use, and whose display
// format strings are already rewritten against their own fields.
#include "model/ast.h"

#include "token/text.h"

#include "format/fmt.h"
#include "model/diagnostics.h"
#include "model/generics.h"

namespace fw {

FW_DEFINE_MOVES(FieldInput);
FW_DEFINE_MOVES(VariantInput);
FW_DEFINE_MOVES(StructInput);
FW_DEFINE_MOVES(EnumInput);
FW_DEFINE_MOVES(ErrorInput);

void FieldMember::append_to(TokenStream& out) const {
    if (named) {
        ident.append_to(out);
    } else {
        out.integer(index, span);
    }
}

Span member_span(const FieldMember& member) {
    return member.named ? member.ident.span : member.span;
}

Ident positional_binding(uint32_t index, Span span) {
    return Ident{"_" + decimal_text(index), Span::located_at(span)};
}

namespace {

// Where positional members point when nothing nearer gives them a span.
Span positional_span_of(const AttrSet& attrs, Span fallback) {
    return display_span(attrs).value_or(fallback);
}

// What a struct and an enum read first: their own helper attributes (into `attrs`, the record's
// own, so that they are not moved again), and from them the span of their positional members.
Result<Span> read_item_attrs(const ParsedItem& item, AttrSet& attrs) {
    FW_TRY_ASSIGN(attrs, AttrSet::collect(item.attrs));
    return positional_span_of(attrs, Span::call_site());
}

}  // namespace

Result<FieldInput> FieldInput::build(uint32_t position, const Field& field,
                                     const ParamScope& scope, Span positional_span) {
    FieldInput input;
    FW_TRY_ASSIGN(input.attrs, AttrSet::collect(field.attrs));
    input.member = field.ident ? FieldMember::named_member(*field.ident)
                               : FieldMember::positional(position, positional_span);
    input.mentions_type_param = scope.mentioned_in(field.ty);
    input.syntax = &field;
    input.ty = &field.ty;
    return input;
}

Result<List<FieldInput>> FieldInput::build_list(const Fields& fields,
                                                       const ParamScope& scope,
                                                       Span positional_span) {
    List<FieldInput> list;
    list.reserve(fields.fields.size());
    uint32_t position = 0;
    for (const Field& field : fields.fields) {
        FW_TRY_ASSIGN(FieldInput input, build(position++, field, scope, positional_span));
        list.push_back(std::move(input));
    }
    return list;
}

Result<VariantInput> VariantInput::build(const Variant& variant, const ParamScope& scope,
                                         Span enum_positional_span) {
    VariantInput input;
    FW_TRY_ASSIGN(input.attrs, AttrSet::collect(variant.attrs));
    // Taken from the variant's own attributes, before the enum's are handed down.
    Span positional_span = positional_span_of(input.attrs, enum_positional_span);
    FW_TRY_ASSIGN(input.fields, FieldInput::build_list(variant.fields, scope, positional_span));
    input.ident = variant.ident;
    input.syntax = &variant;
    return input;
}

Result<StructInput> StructInput::build(const ParsedItem& item) {
    StructInput input;
    FW_TRY_ASSIGN(const Span positional_span, read_item_attrs(item, input.attrs));
    FW_TRY_ASSIGN(input.fields, FieldInput::build_list(item.fields,
                                                       ParamScope::build(item.generics),
                                                       positional_span));
    Boxed<DisplayAttr>& display = input.attrs.display;
    if (display) display->rewrite_format(input.fields);
    input.ident = item.ident;
    input.input_generics = &item.generics;
    return input;
}

namespace {

// A variant without a display attribute of its own shows the enum's, rewritten against the
// variant's fields, unless it is transparent itself: its own attribute wins over the enum's
// (real enums write the display on the enum and `#[error(transparent)]` on the one variant that
// wraps another error). Only a variant left without display inherits the enum's transparency.
void inherit_from_enum(VariantInput& variant, const AttrSet& enum_attrs) {
    if (!variant.attrs.display && !variant.attrs.transparent && enum_attrs.display) {
        variant.attrs.display = enum_attrs.display->clone();
    }
    if (variant.attrs.display) {
        variant.attrs.display->rewrite_format(variant.fields);
    } else if (!variant.attrs.transparent) {
        variant.attrs.transparent = enum_attrs.transparent;
    }
}

}  // namespace

Result<EnumInput> EnumInput::build(const ParsedItem& item) {
    EnumInput input;
    FW_TRY_ASSIGN(const Span positional_span, read_item_attrs(item, input.attrs));
    const ParamScope scope = ParamScope::build(item.generics);
    input.variants.reserve(item.variants.size());
    for (const Variant& syntax : item.variants) {
        FW_TRY_ASSIGN(VariantInput variant, VariantInput::build(syntax, scope, positional_span));
        inherit_from_enum(variant, input.attrs);
        input.variants.push_back(std::move(variant));
    }
    input.ident = item.ident;
    input.input_generics = &item.generics;
    return input;
}

Result<ErrorInput> ErrorInput::build(const ParsedItem& item) {
    switch (item.kind) {
        case ParsedItem::Kind::Struct: {
            ErrorInput input;
            input.kind = ErrorInput::Kind::Struct;
            FW_TRY_ASSIGN(input.struct_input, StructInput::build(item));
            return input;
        }
        case ParsedItem::Kind::Enum: {
            ErrorInput input;
            input.kind = ErrorInput::Kind::Enum;
            FW_TRY_ASSIGN(input.enum_input, EnumInput::build(item));
            return input;
        }
        case ParsedItem::Kind::Union:
            // Checked before any attribute is read, so it wins over attribute errors.
            return SpannedError(item.range.first_span(), item.range.last_span(),
                                diag::union_not_supported);
    }
    unreachable();
}

}  // namespace fw
