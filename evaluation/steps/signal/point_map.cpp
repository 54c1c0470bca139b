#include "evaluation/steps/signal/point_map.h"

#include <algorithm>
#include <new>

namespace quor {

namespace {

// The point words, statistics and kinds of old carried into fresh (same rows, new points):
// point k takes the word of old point old_of(k).
StatusCode KeepWords(const cZqData& old, cZqData* fresh, const std::function<u64(u64)>& old_of) {
  for (u64 k = 0; k < fresh->Points(); ++k) {
    const u64 i = old_of(k);
    if (i == kNoOldPoint) continue;
    if (StatusCode status = fresh->SetFlagsOfPoint(k, old.FlagsOfPoint(i))) return status;
  }
  for (u64 r = 0; r < old.Rows(); ++r)
    if (StatusCode status = fresh->SetKindOfRow(r, old.KindOfRow(r))) return status;
  // A node that had no statistics stays without.
  if (const real* stats = old.RowStatistics())
    std::copy(stats, stats + old.Rows() * kRowStatisticCount, fresh->RowStatistics());
  return ZQ_OK;
}

}  // namespace

StatusCode MapNodePoints(cZqData* node, u64 m, const std::function<u64(u64)>& old_of, u64 grid,
                         bool keep_words) {
  const cZqData& old = *node;
  const u64 rows = old.Rows(), n = old.Points();
  if (rows && m > (~0ull / sizeof(real)) / rows) return ZQ_NO_MEMORY;
  try {
    // The new matrix is built aside and swapped in: without memory for it the node stays as
    // it was. SetData gives zeros, point words of 0 and kinds ROW_DATA: only the points with
    // an old one are written.
    cZqData fresh(0);
    if (StatusCode status = fresh.SetData(m, rows, grid, old.x_start, old.x_end)) return status;
    if (fresh.HasMatrix()) {
      const real* values = old.Matrix();
      real* matrix = fresh.Matrix();
      for (u64 k = 0; k < m; ++k) {
        const u64 i = old_of(k);
        if (i == kNoOldPoint || i >= n) continue;
        for (u64 r = 0; r < rows; ++r) matrix[r * m + k] = values[r * n + i];
      }
      if (keep_words)
        if (StatusCode status = KeepWords(old, &fresh, old_of)) return status;
    }
    node->SwapMatrix(fresh);
    node->x_grid_type = grid;
    return ZQ_OK;
  } catch (const std::bad_alloc&) {  // the statistics block of the new matrix
    return ZQ_NO_MEMORY;
  }
}

}  // namespace quor
