// Copies of the syntax and model records, for the tests and tools that compare or keep them; the
// derive moves its records and never links these (the build script leaves this file out).
#include "model/ast.h"
#include "model/attr.h"
#include "syntax/nodes.h"

namespace fw {

FW_DEFINE_COPIES(Attribute);
FW_DEFINE_COPIES(GenericParam);
FW_DEFINE_COPIES(Generics);
FW_DEFINE_COPIES(Field);
FW_DEFINE_COPIES(Fields);
FW_DEFINE_COPIES(Variant);
FW_DEFINE_COPIES(ParsedItem);

FW_DEFINE_COPIES(GenericArgument);
FW_DEFINE_COPIES(PathArguments);
FW_DEFINE_COPIES(PathSegment);
FW_DEFINE_COPIES(Path);
FW_DEFINE_COPIES(Type);

FW_DEFINE_COPIES(AttrSet);

FW_DEFINE_COPIES(FieldInput);
FW_DEFINE_COPIES(VariantInput);
FW_DEFINE_COPIES(StructInput);
FW_DEFINE_COPIES(EnumInput);
FW_DEFINE_COPIES(ErrorInput);

}  // namespace fw
