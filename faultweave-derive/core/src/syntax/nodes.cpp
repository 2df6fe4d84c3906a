// The syntax records' copy, move and destruction, compiled once here rather than in every unit
// that handles a node.
#include "syntax/nodes.h"

namespace fw {

FW_DEFINE_SPECIAL_MEMBERS(GenericArgument);
FW_DEFINE_SPECIAL_MEMBERS(PathArguments);
FW_DEFINE_SPECIAL_MEMBERS(PathSegment);
FW_DEFINE_SPECIAL_MEMBERS(Path);
FW_DEFINE_SPECIAL_MEMBERS(Type);
FW_DEFINE_SPECIAL_MEMBERS(Attribute);
FW_DEFINE_SPECIAL_MEMBERS(GenericParam);
FW_DEFINE_SPECIAL_MEMBERS(Generics);
FW_DEFINE_SPECIAL_MEMBERS(Field);
FW_DEFINE_SPECIAL_MEMBERS(Fields);
FW_DEFINE_SPECIAL_MEMBERS(Variant);
FW_DEFINE_SPECIAL_MEMBERS(ParsedItem);

}  // namespace fw
