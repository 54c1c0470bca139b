#include "evaluation/steps/signal/point_map.h"

#include <algorithm>
#include <exception>
#include <new>
#include <utility>
#include <vector>

namespace quor {

namespace {

// Puts back the statistics kept aside; a node that had none stays without.
void RestoreStatistics(cZqData* node, const std::vector<real>& stats) {
  if (!stats.empty()) std::copy(stats.begin(), stats.end(), node->RowStatistics());
}

}  // namespace

StatusCode MapNodePoints(cZqData* node, u64 m, const std::function<u64(u64)>& old_of, u64 grid,
                         bool keep_words) {
  const u64 rows = node->Rows(), n = node->Points();
  if (rows && m > (~0ull / sizeof(real)) / rows) return ZQ_NO_MEMORY;
  try {
    // The old data aside: the node's new matrix replaces them, and takes them back should it
    // not be had. Only the new matrix is of the new size.
    const std::vector<real> old_values(node->Matrix(), node->Matrix() + rows * n);
    const u32* words = node->PointFlags();
    const std::vector<u32> old_words(words, words ? words + n : words);
    const real* stats = std::as_const(*node).RowStatistics();  // none when none was stored
    const std::vector<real> old_stats(stats, stats ? stats + rows * kRowStatisticCount : stats);
    const std::vector<u32> old_kinds(node->RowKinds(),
                                     node->RowKinds() ? node->RowKinds() + rows : node->RowKinds());
    const real x_start = node->x_start, x_end = node->x_end;
    const u64 old_grid = node->x_grid_type;
    if (StatusCode status = node->SetData(m, rows, grid, x_start, x_end)) {
      if (node->SetData(n, rows, old_grid, x_start, x_end) == ZQ_OK) {
        std::copy(old_values.begin(), old_values.end(), node->Matrix());
        std::copy(old_words.begin(), old_words.end(), node->PointFlags());
        RestoreStatistics(node, old_stats);
        std::copy(old_kinds.begin(), old_kinds.end(), node->RowKinds());
      }
      return status;
    }
    // SetData gives zeros and point words of 0: only the points with an old one are written.
    real* matrix = node->Matrix();
    for (u64 k = 0; k < m; ++k) {
      const u64 i = old_of(k);
      if (i == kNoOldPoint) continue;
      for (u64 r = 0; r < rows; ++r) matrix[r * m + k] = old_values[r * n + i];
      if (keep_words && !old_words.empty()) node->PointFlags()[k] = old_words[i];
    }
    if (keep_words) {
      RestoreStatistics(node, old_stats);
      std::copy(old_kinds.begin(), old_kinds.end(), node->RowKinds());
    }
    return ZQ_OK;
  } catch (const std::exception&) {  // bad_alloc, length_error
    return ZQ_NO_MEMORY;
  }
}

}  // namespace quor
