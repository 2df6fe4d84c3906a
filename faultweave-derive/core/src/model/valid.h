// Validation of the model: the rules of use of the helper attributes, each a spanned error. The
// entry points are the `check` members of the model records (ast.h).
#pragma once

#include <vector>

#include "model/ast.h"

namespace fw {

Status check_container_attrs(const AttrSet& attrs);
Status check_field_list_attrs(const std::vector<FieldInput>& fields);
bool mentions_non_static_lifetime(const Type& ty);
bool members_match(const FieldInput& a, const FieldInput& b);

}  // namespace fw
