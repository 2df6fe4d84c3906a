// The texts of the derive's own diagnostics: the rules of use of the helper attributes and what
// the derive does not support. Code and tests name a text here rather than retyping it. (The
// lexer's and the parser's fixed texts are in token/parse_diagnostics.h.)
#pragma once

namespace fw::diag {

// Reading the helper attributes (model/attr.cpp).
inline constexpr char unexpected_token_in_attribute[] = "unexpected token in attribute";
inline constexpr char duplicate_from[] = "duplicate #[from] attribute";
inline constexpr char duplicate_source[] = "duplicate #[source] attribute";
inline constexpr char duplicate_backtrace[] = "duplicate #[backtrace] attribute";
inline constexpr char duplicate_display[] = "only one #[error(...)] attribute is allowed";
inline constexpr char duplicate_transparent[] = "duplicate #[error(transparent)] attribute";
inline constexpr char expected_transparent[] = "expected `transparent`";

// The item itself (model/ast.cpp).
inline constexpr char union_not_supported[] = "union as errors are not supported";

// The rules of use (model/valid.cpp).
inline constexpr char from_not_on_field[] =
    "not expected here; the #[from] attribute belongs on a specific field";
inline constexpr char source_not_on_field[] =
    "not expected here; the #[source] attribute belongs on a specific field";
inline constexpr char backtrace_not_on_field[] =
    "not expected here; the #[backtrace] attribute belongs on a specific field";
inline constexpr char display_on_field[] =
    "not expected here; the #[error(...)] attribute belongs on top of a struct or an enum variant";
inline constexpr char transparent_on_field[] =
    "#[error(transparent)] needs to go outside the enum or struct, not on an individual field";
inline constexpr char transparent_and_display[] =
    "cannot have both #[error(transparent)] and a display attribute";
inline constexpr char transparent_field_count[] =
    "#[error(transparent)] requires exactly one field";
inline constexpr char transparent_struct_source[] =
    "transparent error struct can't contain #[source]";
inline constexpr char transparent_variant_source[] = "transparent variant can't contain #[source]";
inline constexpr char from_not_source[] =
    "#[from] is only supported on the source field, not any other field";
inline constexpr char from_extra_fields[] =
    "deriving From requires no fields other than source and backtrace";
inline constexpr char non_static_source[] =
    "non-static lifetimes are not allowed in the source of an error, because std::error::Error "
    "requires the source is dyn Error + 'static";
inline constexpr char missing_display[] = "missing #[error(\"...\")] display attribute";
inline constexpr char from_same_type[] =
    "cannot derive From because another variant has the same source type";

// Format arguments (format/scan_expr.cpp).
inline constexpr char unsupported_expression[] = "unsupported expression";

}  // namespace fw::diag
