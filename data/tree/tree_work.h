// The work of the data tree's lists, counted for tests that bound what a load or a step costs
// (defined beside the code that adds to them).
#ifndef QUOR_DATA_TREE_TREE_WORK_H
#define QUOR_DATA_TREE_TREE_WORK_H

#include "runtime/core/work_counter.h"

namespace quor {

// Bytes of parameter text scanned for a name, indexed, written, moved or copied (params.cpp).
extern WorkCounter g_parameter_text_bytes;
// Values looked up by parameter expressions, refused ones included (params.cpp).
extern WorkCounter g_parameter_lookups;
// Siblings stepped over to reach a child by its index (data_node.cpp).
extern WorkCounter g_child_index_steps;

}  // namespace quor

#endif
