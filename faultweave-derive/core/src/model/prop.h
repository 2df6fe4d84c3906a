// Field roles: which field of a struct or variant is the `#[from]` field, the source and the
// backtrace, and the enum-wide questions the generators ask. Pure reads of the finished model.
#pragma once

#include "token/list.h"  // the field lists

#include "model/ast.h"    // FieldInput, EnumInput
#include "syntax/nodes.h"  // Type
#include "token/token.h"    // Span

namespace fw {

// The roles among one struct's or variant's fields; null when no field has the role.
const FieldInput* find_from_field(const List<FieldInput>& fields);
const FieldInput* find_source_field(const List<FieldInput>& fields);
const FieldInput* find_backtrace_field(const List<FieldInput>& fields);
// The backtrace field a `From` impl fills itself: the backtrace field unless it is the converted
// one.
const FieldInput* find_extra_backtrace_field(const List<FieldInput>& fields);

// The span of the source code generated for `field`: its `#[source]` or `#[from]` identifier,
// else its member.
Span span_for_source(const FieldInput& field);
bool has_backtrace_type(const FieldInput& field);
// True when the type is a path whose last segment is `Backtrace` without generic arguments.
bool type_is_backtrace(const Type& ty);

// The type inside the invisible groups around it: a type that a `macro_rules!` macro substituted
// (`$ty:ty`) is read as the same type written out.
const Type& without_invisible_groups(const Type& ty);

// Whether the enum's `Error` impl gets a `source` method, its `Display` impl exists, and its
// `Error` impl gets a `provide` method.
bool any_source(const EnumInput& input);
bool shows_display(const EnumInput& input);
bool any_backtrace(const EnumInput& input);

}  // namespace fw
