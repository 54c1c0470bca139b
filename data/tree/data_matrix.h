// Allocation of the blocks of a node's data matrix (values, row statistics, row kinds, point
// flags). Every block goes through these two, so a test can make any one of them fail.
#ifndef QUOR_DATA_DATA_MATRIX_H
#define QUOR_DATA_DATA_MATRIX_H

#include "quor/types.h"

namespace quor {

// count items of item_size bytes, the product checked; null with ZQ_NO_MEMORY when it cannot
// be had. count 0 gives null with status ZQ_OK.
void* MatrixBlockAlloc(u32* status, u64 count, u64 item_size);
// Room for at least needed items, growing *capacity geometrically; on failure the old block
// and *capacity stay and the status is ZQ_NO_MEMORY.
void* MatrixBlockGrow(u32* status, void* block, u64* capacity, u64 needed, u64 item_size);

// For tests: the next `successes` block allocations succeed, every later one fails as if
// memory had run out; ~0 (the default) lifts the limit.
void SetMatrixAllocationBudget(u64 successes);

}  // namespace quor

#endif
