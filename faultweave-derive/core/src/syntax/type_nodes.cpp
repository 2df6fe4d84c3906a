// The construction, moves and destruction of types and paths, which nest in each other (a path's
// generic arguments hold types, a type holds paths and element types): the costliest of the
// records' members to compile, so in a file of their own.
#include "syntax/nodes.h"

namespace fw {

FW_DEFINE_MOVES(GenericArgument);
FW_DEFINE_MOVES(PathArguments);
FW_DEFINE_MOVES(PathSegment);
FW_DEFINE_MOVES(Path);
FW_DEFINE_MOVES(Type);

}  // namespace fw
