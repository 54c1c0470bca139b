// Rebuilds a node's data on a new number of points, each new point taken from an old one or
// zero: the shared core of the steps that cut, thin out or lengthen the data.
#ifndef QUOR_EVALUATION_STEPS_SIGNAL_POINT_MAP_H
#define QUOR_EVALUATION_STEPS_SIGNAL_POINT_MAP_H

#include <functional>

#include "data/tree/data_node.h"

namespace quor {

// A new point without an old one: zero in every row, its point word 0.
constexpr u64 kNoOldPoint = ~0ull;

// Gives the node m points (same rows) whose point k holds old point old_of(k) of every row
// (kNoOldPoint: 0), with the grid type grid. With keep_words the point words move with their
// points and the row statistics and kinds stay; else they start afresh. x start and x end
// are the caller's. ZQ_NO_MEMORY with the node unchanged.
StatusCode MapNodePoints(cZqData* node, u64 m, const std::function<u64(u64)>& old_of, u64 grid,
                         bool keep_words);

}  // namespace quor

#endif
