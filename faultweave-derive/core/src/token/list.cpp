// The one part of the growable array kept out of line: the end of a checked access that failed.
#include "token/list.h"

#include "token/error.h"  // internal_error

namespace fw {

void list_index_out_of_range() { internal_error("internal error: list index out of range"); }

}  // namespace fw
