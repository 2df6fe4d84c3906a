// Validation of the model: the rules of use of the helper attributes, each a spanned error. The
// `check` of each model record checks it and everything it holds, in a fixed order, so that the
// first problem met is the one reported.
#pragma once

#include "token/list.h"  // the field lists

#include "model/ast.h"    // the model records
#include "model/attr.h"   // AttrSet
#include "syntax/nodes.h"  // Type
#include "token/error.h"   // Status

namespace fw {

Status check(const ErrorInput& input);
Status check(const StructInput& input);
Status check(const EnumInput& input);
Status check(const VariantInput& variant);
Status check(const FieldInput& field);

Status check_container_attrs(const AttrSet& attrs);
Status check_field_list_attrs(const List<FieldInput>& fields);
bool mentions_non_static_lifetime(const Type& ty);
bool members_match(const FieldInput& a, const FieldInput& b);

}  // namespace fw
