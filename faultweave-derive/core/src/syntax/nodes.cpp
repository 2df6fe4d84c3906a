// The syntax records' copy, move and destruction, compiled once here rather than in every unit
// that handles a node; those of types and paths, which nest, are in syntax/type_nodes.cpp.
#include "syntax/nodes.h"

namespace fw {

FW_DEFINE_SPECIAL_MEMBERS(Attribute);
FW_DEFINE_SPECIAL_MEMBERS(GenericParam);
FW_DEFINE_SPECIAL_MEMBERS(Generics);
FW_DEFINE_SPECIAL_MEMBERS(Field);
FW_DEFINE_SPECIAL_MEMBERS(Fields);
FW_DEFINE_SPECIAL_MEMBERS(Variant);
FW_DEFINE_SPECIAL_MEMBERS(ParsedItem);

}  // namespace fw
