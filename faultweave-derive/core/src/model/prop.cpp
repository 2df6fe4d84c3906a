// Field roles: which field of a struct or variant is the `#[from]` field, the source and the
// backtrace, and the enum-wide questions the generators ask. Pure reads of the finished model.
#include "model/prop.h"

#include <algorithm>
#include <vector>

#include "model/ast.h"

namespace fw {

namespace {

using FieldInputs = std::vector<FieldInput>;

template <class Pred>
const FieldInput* first_field_where(const FieldInputs& fields, Pred pred) {
    auto it = std::find_if(fields.begin(), fields.end(), pred);
    return it == fields.end() ? nullptr : &*it;
}

const FieldInput* pick_from_field(const FieldInputs& fields) {
    return first_field_where(fields, [](const FieldInput& f) { return f.attrs.from != nullptr; });
}

// An explicit marker beats the name: one pass finds the earliest `#[from]` or `#[source]`, and
// only without either does a field named `source` count.
const FieldInput* pick_source_field(const FieldInputs& fields) {
    if (const FieldInput* marked = first_field_where(fields, [](const FieldInput& f) {
            return f.attrs.from != nullptr || f.attrs.source != nullptr;
        })) {
        return marked;
    }
    return first_field_where(fields, [](const FieldInput& f) {
        return f.member.named && f.member.ident.text == "source";
    });
}

// `#[backtrace]` beats the type.
const FieldInput* pick_backtrace_field(const FieldInputs& fields) {
    if (const FieldInput* marked = first_field_where(
            fields, [](const FieldInput& f) { return f.attrs.backtrace != nullptr; })) {
        return marked;
    }
    return first_field_where(fields, [](const FieldInput& f) { return f.has_backtrace_type(); });
}

// The `From` impl captures a backtrace itself only when it is not the converted field.
const FieldInput* pick_extra_backtrace_field(const FieldInputs& fields) {
    const FieldInput* backtrace = pick_backtrace_field(fields);
    if (!backtrace) return nullptr;
    const FieldInput* from = pick_from_field(fields);
    if (from && from->member == backtrace->member) return nullptr;
    return backtrace;
}

// The identifier of a `#[source]` or `#[from]` attribute: the collector records only those
// whose path is that one bare identifier.
Span marker_path_span(const Attribute& attr) { return attr.path.segments.front().ident.span; }

}  // namespace

const Type& without_invisible_groups(const Type& ty) {
    const Type* inner = &ty;
    // The parser gives a group exactly one element type.
    while (inner->kind == Type::Kind::Group && !inner->elems.empty()) inner = &inner->elems.front();
    return *inner;
}

bool type_is_backtrace(const Type& written) {
    const Type& ty = without_invisible_groups(written);
    if (!ty.is_path() || ty.path.segments.empty()) return false;
    const PathSegment& last = ty.path.segments.back();
    if (last.ident.text != "Backtrace") return false;
    switch (last.arguments.kind) {
        case PathArguments::Kind::None: return true;
        // `Backtrace<>` writes no arguments.
        case PathArguments::Kind::AngleBracketed: return last.arguments.args.empty();
        case PathArguments::Kind::Parenthesized: return false;
    }
    return false;
}

bool FieldInput::has_backtrace_type() const { return ty && type_is_backtrace(*ty); }

Span FieldInput::span_for_source() const {
    if (attrs.source) return marker_path_span(*attrs.source);
    if (attrs.from) return marker_path_span(*attrs.from);
    return member_span(member);
}

const FieldInput* StructInput::find_from_field() const { return pick_from_field(fields); }
const FieldInput* StructInput::find_source_field() const { return pick_source_field(fields); }
const FieldInput* StructInput::find_backtrace_field() const {
    return pick_backtrace_field(fields);
}
const FieldInput* StructInput::find_extra_backtrace_field() const {
    return pick_extra_backtrace_field(fields);
}

const FieldInput* VariantInput::find_from_field() const { return pick_from_field(fields); }
const FieldInput* VariantInput::find_source_field() const { return pick_source_field(fields); }
const FieldInput* VariantInput::find_backtrace_field() const {
    return pick_backtrace_field(fields);
}
const FieldInput* VariantInput::find_extra_backtrace_field() const {
    return pick_extra_backtrace_field(fields);
}

bool EnumInput::any_source() const {
    return std::any_of(variants.begin(), variants.end(), [](const VariantInput& v) {
        return v.find_source_field() != nullptr || v.attrs.transparent.has_value();
    });
}

bool EnumInput::shows_display() const {
    if (attrs.display || attrs.transparent) return true;
    if (std::any_of(variants.begin(), variants.end(),
                    [](const VariantInput& v) { return v.attrs.display.has_value(); })) {
        return true;
    }
    // Vacuously true without variants: such an enum still gets its (armless) `fmt`.
    return std::all_of(variants.begin(), variants.end(),
                       [](const VariantInput& v) { return v.attrs.transparent.has_value(); });
}

bool EnumInput::any_backtrace() const {
    return std::any_of(variants.begin(), variants.end(),
                       [](const VariantInput& v) { return v.find_backtrace_field() != nullptr; });
}

}  // namespace fw
