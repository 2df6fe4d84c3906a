// Validation of the finished model: every rule of use of the helper attributes, checked in a fixed
// order so that the first problem met is the one reported.
#include "model/valid.h"

#include <utility>  // std::move

#include "model/diagnostics.h"
#include "model/prop.h"
#include "model/sorted_set.h"
#include "token/text.h"  // the printed `From` types already seen

namespace fw {

namespace {

// An error about a node covers its tokens from the first to the last.
SpannedError rule_error(const TokenRange& range, Text message) {
    return SpannedError(range.first_span(), range.last_span(), std::move(message));
}

SpannedError rule_error(const Attribute& attr, Text message) {
    return rule_error(attr.range, std::move(message));
}

// What structs and variants share; they differ only in where a wrong field count is reported
// and in how the `#[source]` complaint names the container.
struct TransparentRules {
    const TokenRange* count_error_range;  // null: at the transparent attribute
    const char* source_message;
};

Status check_transparent_shape(const AttrSet& attrs, const List<FieldInput>& fields,
                               const TransparentRules& rules) {
    if (!attrs.transparent) return Ok{};
    if (fields.size() != 1) {
        const TokenRange& range =
            rules.count_error_range ? *rules.count_error_range : attrs.transparent->syntax->range;
        return rule_error(range, diag::transparent_field_count);
    }
    if (const Attribute* source = fields.front().attrs.source) {
        return rule_error(*source, rules.source_message);
    }
    return Ok{};
}

Status check_container_rules(const AttrSet& attrs, const List<FieldInput>& fields,
                             const TransparentRules& rules) {
    FW_TRY(check_container_attrs(attrs));
    FW_TRY(check_transparent_shape(attrs, fields, rules));
    FW_TRY(check_field_list_attrs(fields));
    for (const FieldInput& field : fields) FW_TRY(check(field));
    return Ok{};
}

bool names_non_static(std::string_view lifetime) { return lifetime != "static"; }

// Records `field` as the one carrying `attr`, unless an earlier field already does.
Status record_marker(const FieldInput& field, const Attribute* attr, const FieldInput*& slot,
                     const char* duplicate) {
    if (!attr) return Ok{};
    if (slot) return rule_error(*attr, duplicate);
    slot = &field;
    return Ok{};
}

// The fields a `From` impl may leave to itself: the converted one, plus a backtrace it captures.
size_t from_field_limit(const FieldInput& from, const FieldInput* backtrace, bool has_backtrace) {
    if (backtrace) return members_match(from, *backtrace) ? 1 : 2;
    return has_backtrace ? 2 : 1;
}

}  // namespace

Status check_container_attrs(const AttrSet& attrs) {
    if (attrs.from) {
        return rule_error(*attrs.from, diag::from_not_on_field);
    }
    if (attrs.source) {
        return rule_error(*attrs.source, diag::source_not_on_field);
    }
    if (attrs.backtrace) {
        return rule_error(*attrs.backtrace, diag::backtrace_not_on_field);
    }
    if (attrs.display && attrs.transparent) {
        // For a variant whose display is inherited, this is the enum's attribute.
        return rule_error(*attrs.display->syntax, diag::transparent_and_display);
    }
    return Ok{};
}

Status check_field_list_attrs(const List<FieldInput>& fields) {
    const FieldInput* from = nullptr;
    const FieldInput* source = nullptr;
    const FieldInput* backtrace = nullptr;
    bool has_backtrace = false;
    for (const FieldInput& field : fields) {
        FW_TRY(record_marker(field, field.attrs.from, from, diag::duplicate_from));
        FW_TRY(record_marker(field, field.attrs.source, source, diag::duplicate_source));
        FW_TRY(record_marker(field, field.attrs.backtrace, backtrace, diag::duplicate_backtrace));
        if (field.attrs.backtrace) has_backtrace = true;
        if (field.attrs.transparent) {
            return rule_error(*field.attrs.transparent->syntax, diag::transparent_on_field);
        }
        if (has_backtrace_type(field)) has_backtrace = true;
    }
    // Only a marked source counts here; a field merely named `source` does not.
    if (from && source && !members_match(*from, *source)) {
        return rule_error(*from->attrs.from, diag::from_not_source);
    }
    if (from && fields.size() > from_field_limit(*from, backtrace, has_backtrace)) {
        return rule_error(*from->attrs.from, diag::from_extra_fields);
    }
    const FieldInput* tested = source ? source : from;
    if (tested && mentions_non_static_lifetime(*tested->ty)) {
        return rule_error(tested->ty->range, diag::non_static_source);
    }
    return Ok{};
}

bool mentions_non_static_lifetime(const Type& written) {
    const Type& ty = without_invisible_groups(written);
    if (ty.kind == Type::Kind::Reference) return ty.lifetime && names_non_static(*ty.lifetime);
    if (!ty.is_path() || ty.path.segments.empty()) return false;
    // A syntactic test: the last segment's arguments only; earlier segments and a qualified
    // self are not looked at.
    const PathArguments& arguments = ty.path.segments.back().arguments;
    if (arguments.kind != PathArguments::Kind::AngleBracketed) return false;
    for (const GenericArgument& arg : arguments.args) {
        if (arg.kind == GenericArgument::Kind::Lifetime && names_non_static(arg.lifetime)) {
            return true;
        }
        if (arg.kind == GenericArgument::Kind::Type && !arg.types.empty() &&
            mentions_non_static_lifetime(arg.types.front())) {
            return true;
        }
    }
    return false;
}

bool members_match(const FieldInput& a, const FieldInput& b) { return a.member == b.member; }

Status check(const FieldInput& field) {
    if (field.attrs.display) {
        return rule_error(*field.attrs.display->syntax, diag::display_on_field);
    }
    return Ok{};
}

Status check(const StructInput& input) {
    return check_container_rules(input.attrs, input.fields,
                                 TransparentRules{nullptr, diag::transparent_struct_source});
}

Status check(const VariantInput& variant) {
    // Also for a transparency inherited from the enum: the variant is what has the wrong shape.
    const TransparentRules rules{&variant.syntax->range, diag::transparent_variant_source};
    return check_container_rules(variant.attrs, variant.fields, rules);
}

Status check(const EnumInput& input) {
    FW_TRY(check_container_attrs(input.attrs));
    const bool display = shows_display(input);
    for (const VariantInput& variant : input.variants) {
        FW_TRY(check(variant));
        if (display && !variant.attrs.display && !variant.attrs.transparent) {
            return rule_error(variant.syntax->range, diag::missing_display);
        }
    }
    // Two `From` impls for one type would conflict; types compare as written, unresolved.
    SortedSet<Text> from_types;
    for (const VariantInput& variant : input.variants) {
        const FieldInput* from = find_from_field(variant.fields);
        if (!from) continue;
        if (!from_types.insert(from->ty->to_tokens().to_string())) {
            return rule_error(from->syntax->range, diag::from_same_type);
        }
    }
    return Ok{};
}

Status check(const ErrorInput& input) {
    return input.is_struct() ? check(input.struct_input) : check(input.enum_input);
}

}  // namespace fw
