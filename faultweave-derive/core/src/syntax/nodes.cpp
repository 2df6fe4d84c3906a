// The syntax records' construction, moves and destruction, compiled once here rather than in
// every unit that handles a node; those of types and paths, which nest, are in
// syntax/type_nodes.cpp, and the copies, which only the tests make, in record_copies.cpp.
#include "syntax/nodes.h"

namespace fw {

FW_DEFINE_MOVES(Attribute);
FW_DEFINE_MOVES(GenericParam);
FW_DEFINE_MOVES(Generics);
FW_DEFINE_MOVES(Field);
FW_DEFINE_MOVES(Fields);
FW_DEFINE_MOVES(Variant);
FW_DEFINE_MOVES(ParsedItem);

}  // namespace fw
