// ZEROFILL: lengthens a node's signal with zeros or shortens it.
#include <cmath>

#include "evaluation/script/evp_record.h"
#include "evaluation/steps/signal/point_map.h"
#include "evaluation/steps/step_checks.h"
#include "evaluation/steps/step_table.h"
#include "quor/arrays_grids.h"
#include "runtime/core/memory.h"

namespace quor {

namespace {

// The point count the record asks for: the node's n points times 2^p0, or p1 when p0 is 0; 0
// (nothing to do) when p0 is missing or negative, as a missing count reads. A size beyond 64
// bits is all ones, which the size check that follows refuses.
u64 RequestedSize(const EvpRecord* record, u64 n, const char** parameter) {
  const real power = GetEvpParameterAsReal(record, 0);
  *parameter = "Power";
  if (!(power >= 0)) return 0;
  if (power < 0.5) {
    *parameter = "Size";
    return GetEvpParameterAsQword(record, 1);
  }
  const u64 k = power < 64 ? GetEvpParameterAsQword(record, 0) : 64;
  return k < 64 && n <= (~0ull >> k) ? n << k : ~0ull;
}

// The size the record gives node, checked before anything changes: a node that grows keeps
// itself and the whole data set (the `others` values outside it) within the steps' bound, and
// needs a step of x to continue row 0 with; the x step needs two points.
StatusCode CheckedSize(const cZqData& node, EvpRecord* record, u64 others, u64* size) {
  if (!node.HasMatrix()) return ZQ_MISSING_DATA_OBJECT;
  const char* parameter;
  *size = RequestedSize(record, node.Points(), &parameter);
  if (*size > node.Points()) {
    u64 values = ~0ull, total = ~0ull;
    if (CheckedMul(node.Rows(), *size, &values)) CheckedAdd(others, values, &total);
    if (StatusCode status = CheckStepValues(record, parameter, 1, total)) return status;
    if (!std::isfinite(node.x_end - node.x_start))
      return RefuseOnNode(record, node, ZQ_MISSING_INPUT, "x runs from %g to %g", node.x_start,
                          node.x_end);
  }
  return node.Points() < 2 ? ZQ_ILLEGAL_ARGUMENT : ZQ_OK;
}

// Whatever the outcome, a report without lines of its own gives the node's size.
StatusCode ReportSize(const cZqData& node, EvpRecord* record, StatusCode status) {
  if (!ReportEmpty(record)) return status;
  const StatusCode reported =
      AppendReport(record, " New size: %llu\n", static_cast<unsigned long long>(node.Points()));
  return status ? status : reported;
}

}  // namespace

StatusCode ZeroFillNode(cZqData* node, u64 size) {
  if (!node->HasMatrix()) return ZQ_MISSING_DATA_OBJECT;
  const u64 n = node->Points();
  // The x step of row 0 needs two points.
  if (n < 2) return ZQ_ILLEGAL_ARGUMENT;
  if (size == n || size == 0) return ZQ_OK;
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

// The node alone is checked here; the runner has checked the whole data set first.
StatusCode EvpZeroFill(cZqData* node, EvpRecord* record, EvpHost*) {
  StatusCode status = ZQ_OK;
  if (record->mode == 1) {
    u64 size;
    status = CheckedSize(*node, record, 0, &size);
    if (status == ZQ_OK) status = ZeroFillNode(node, size);
  } else if (record->mode != 0) {
    status = ZQ_UNKNOWN_PROCEDURE_MODE;
  }
  if (status == ZQ_OK) record->flags |= EVP_RESULT_READY;
  return ReportSize(*node, record, status);
}

StatusCode CheckZeroFill(const cZqData& node, EvpRecord* record, u64* values) {
  if (record->mode != 1) return ZQ_OK;
  const u64 others = *values - node.GetValueCount();
  u64 size;
  if (StatusCode status = CheckedSize(node, record, others, &size))
    return ReportSize(node, record, status);
  // Sizes 0 and n leave the node as it is.
  if (size != 0) *values = others + node.Rows() * size;
  return ZQ_OK;
}

}  // namespace quor
