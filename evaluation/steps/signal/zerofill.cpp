// ZEROFILL: lengthens a node's signal with zeros or shortens it.
#include "evaluation/script/evp_record.h"
#include "evaluation/steps/signal/point_map.h"
#include "evaluation/steps/step_table.h"
#include "quor/arrays_grids.h"

namespace quor {

StatusCode ZeroFillNode(cZqData* node, u64 power, u64 size) {
  if (!node->HasMatrix()) return ZQ_MISSING_DATA_OBJECT;
  const u64 n = node->Points();
  // The x step of row 0 needs two points.
  if (n < 2) return ZQ_ILLEGAL_ARGUMENT;
  if (power == 0 && size == n) return ZQ_OK;
  if (power != 0) {
    // n * 2^power in wrapping 64-bit arithmetic: 0 for a power of 64 or more.
    u64 factor = 1, base = 2;
    for (u64 k = power; k; k >>= 1) {
      if (k & 1) factor *= base;
      base *= base;
    }
    size = n * factor;
  }
  if (size == 0) return ZQ_OK;
  const real start = node->x_start;
  const real step = (node->x_end - start) / static_cast<real>(n - 1);
  // The continued x values leave a grid that is neither explicit nor linear.
  const u64 grid = node->x_grid_type == GRID_LINEAR ? u64{GRID_LINEAR} : u64{0};
  if (StatusCode status = MapNodePoints(
          node, size, [n](u64 k) { return k < n ? k : kNoOldPoint; }, grid, false))
    return status;
  real* x = node->GetRow(0);
  for (u64 i = n; i < size; ++i) x[i] = start + step * static_cast<real>(i);
  node->x_start = start;
  node->x_end = x[size - 1];
  return ZQ_OK;
}

StatusCode EvpZeroFill(cZqData* node, EvpRecord* record, ZqApp*) {
  StatusCode status = ZQ_OK;
  if (record->mode == 1)
    status =
        ZeroFillNode(node, GetEvpParameterAsQword(record, 0), GetEvpParameterAsQword(record, 1));
  else if (record->mode != 0)
    status = ZQ_UNKNOWN_PROCEDURE_MODE;
  if (status == ZQ_OK) record->flags |= EVP_RESULT_READY;
  if (ReportEmpty(record)) {
    const StatusCode reported =
        AppendReport(record, " New size: %llu\n", static_cast<unsigned long long>(node->Points()));
    if (status == ZQ_OK) status = reported;
  }
  return status;
}

}  // namespace quor
