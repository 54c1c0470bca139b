// The work of the data tree's lists, counted per thread in the builds with tests for tests that
// bound what a load or a step costs (runtime/core/work_counter.h; defined beside the code that
// adds to them).
#ifndef QUOR_DATA_TREE_TREE_WORK_H
#define QUOR_DATA_TREE_TREE_WORK_H

#include "runtime/core/work_counter.h"

namespace quor {

#ifdef QUOR_COUNT_WORK
// Bytes of parameter text scanned for a name, indexed, written, moved or copied (params.cpp).
extern thread_local u64 g_parameter_text_bytes;
// Values looked up by parameter expressions, refused ones included (params.cpp).
extern thread_local u64 g_parameter_lookups;
// Siblings stepped over to reach a child by its index (data_node.cpp).
extern thread_local u64 g_child_index_steps;
#endif

}  // namespace quor

#endif
