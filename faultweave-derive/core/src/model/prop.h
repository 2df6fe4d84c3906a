// Field roles: which field is the source, the `#[from]` field and the backtrace field. The role
// functions themselves are members of the model records (ast.h); this header holds the free one.
#pragma once

#include "syntax/nodes.h"

namespace fw {

// True when the type is a path whose last segment is `Backtrace` without generic arguments.
bool type_is_backtrace(const Type& ty);

// The type inside the invisible groups around it: a type that a `macro_rules!` macro substituted
// (`$ty:ty`) is read as the same type written out.
const Type& without_invisible_groups(const Type& ty);

}  // namespace fw
