// Field roles: which field of a struct or variant is the `#[from]` field, the source and the
// backtrace, and the enum-wide questions the generators ask. Pure reads of the finished model.
#include "model/prop.h"

namespace fw {

namespace {

using FieldInputs = List<FieldInput>;

template <class Pred>
const FieldInput* first_field_where(const FieldInputs& fields, Pred pred) {
    for (const FieldInput& field : fields) {
        if (pred(field)) return &field;
    }
    return nullptr;
}

// The identifier of a `#[source]` or `#[from]` attribute: the collector records only those
// whose path is that one bare identifier.
Span marker_path_span(const Attribute& attr) { return attr.path.segments.front().ident.span; }

}  // namespace

const FieldInput* find_from_field(const FieldInputs& fields) {
    return first_field_where(fields, [](const FieldInput& f) { return f.attrs.from != nullptr; });
}

// An explicit marker beats the name: one pass finds the earliest `#[from]` or `#[source]`, and
// only without either does a field named `source` count.
const FieldInput* find_source_field(const FieldInputs& fields) {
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
const FieldInput* find_backtrace_field(const FieldInputs& fields) {
    if (const FieldInput* marked = first_field_where(
            fields, [](const FieldInput& f) { return f.attrs.backtrace != nullptr; })) {
        return marked;
    }
    return first_field_where(fields, [](const FieldInput& f) { return has_backtrace_type(f); });
}

// The `From` impl captures a backtrace itself only when it is not the converted field.
const FieldInput* find_extra_backtrace_field(const FieldInputs& fields) {
    const FieldInput* backtrace = find_backtrace_field(fields);
    if (!backtrace) return nullptr;
    const FieldInput* from = find_from_field(fields);
    if (from && from->member == backtrace->member) return nullptr;
    return backtrace;
}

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

bool has_backtrace_type(const FieldInput& field) {
    return field.ty && type_is_backtrace(*field.ty);
}

Span span_for_source(const FieldInput& field) {
    if (field.attrs.source) return marker_path_span(*field.attrs.source);
    if (field.attrs.from) return marker_path_span(*field.attrs.from);
    return member_span(field.member);
}

bool any_source(const EnumInput& input) {
    for (const VariantInput& v : input.variants) {
        if (find_source_field(v.fields) != nullptr || v.attrs.transparent) return true;
    }
    return false;
}

bool shows_display(const EnumInput& input) {
    if (input.attrs.display || input.attrs.transparent) return true;
    bool all_transparent = true;
    for (const VariantInput& v : input.variants) {
        if (v.attrs.display) return true;
        all_transparent = all_transparent && v.attrs.transparent;
    }
    // Vacuously true without variants: such an enum still gets its (armless) `fmt`.
    return all_transparent;
}

bool any_backtrace(const EnumInput& input) {
    for (const VariantInput& v : input.variants) {
        if (find_backtrace_field(v.fields) != nullptr) return true;
    }
    return false;
}

}  // namespace fw
