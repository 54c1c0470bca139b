// WINDOW: cuts a node's data to a window of points, marks points, or thins the data out.
#include "evaluation/script/evp_record.h"
#include "evaluation/steps/signal/point_map.h"
#include "evaluation/steps/step_table.h"
#include "quor/arrays_grids.h"

namespace quor {

namespace {

// Mode 1: points first ... last of every row; the point words move with their points.
StatusCode Cut(cZqData* node, EvpRecord* record, u64 first, u64 last) {
  const u64 n = node->Points(), count = last - first + 1;
  const u64 grid = node->x_grid_type;
  const real start = node->x_start, end = node->x_end;
  if (StatusCode status = MapNodePoints(
          node, count, [first](u64 k) { return first + k; }, grid, true))
    return status;
  if (grid == 0) {
    // An explicit grid: the x values are those of row 0.
    node->x_start = node->GetRow(0)[0];
    node->x_end = node->GetRow(0)[count - 1];
  } else {
    node->x_start = RArrGridValue(first, grid, n, start, end);
    node->x_end = RArrGridValue(last, grid, n, start, end);
  }
  if (!ReportEmpty(record)) return ZQ_OK;
  StatusCode status = first == 1 && last == n - 1
                          ? AppendReport(record, " Removed 1st point\n")
                          : AppendReport(record, " Cut points from %llu to %llu\n",
                                         static_cast<unsigned long long>(first),
                                         static_cast<unsigned long long>(last));
  return status ? status
                : AppendReport(record, " New size: %llu\n", static_cast<unsigned long long>(count));
}

// Mode 5: the first points as they are, then every f-th point from first to the end.
StatusCode Reduce(cZqData* node, EvpRecord* record, u64 first) {
  const u64 n = node->Points();
  u64 f = GetEvpParameterAsQword(record, 2);
  if (f == EVP_QWORD_NOT_GIVEN) f = n / 128 + 1;
  if (f == 0 || first >= n) return ZQ_ILLEGAL_WINDOW;
  // Only a linear reduction is available.
  if (GetEvpParameterAsQword(record, 3) == 1) return ZQ_NOT_IMPLEMENTED;
  const u64 m = first + (n - first + f - 1) / f;
  if (StatusCode status = MapNodePoints(
          node, m, [first, f](u64 k) { return k < first ? k : first + (k - first) * f; }, 0, false))
    return status;
  node->x_start = node->GetRow(0)[0];
  node->x_end = node->GetRow(0)[m - 1];
  if (!ReportEmpty(record)) return ZQ_OK;
  StatusCode status = AppendReport(record, " Data reduction\n Mode: Linear\n Factor: %llu\n",
                                   static_cast<unsigned long long>(f));
  if (!status)
    status =
        AppendReport(record, " Starting point: %llu\n", static_cast<unsigned long long>(first));
  return status ? status
                : AppendReport(record, " New size: %llu\n", static_cast<unsigned long long>(m));
}

}  // namespace

StatusCode EvpWindow(cZqData* node, EvpRecord* record, EvpHost*) {
  u64 first, last;
  if (GetEvpIpointEpoint(record, &first, &last, node->Points()) == 0 || !node->HasMatrix())
    return kNoPointsStatus;
  StatusCode status = ZQ_OK;
  switch (record->mode) {
    case 1:
      status = Cut(node, record, first, last);
      break;
    case 2:
    case 3:
    case 4:
      // Mark, unmark or toggle bit 0 of each point's word.
      for (u64 i = first; i <= last && status == ZQ_OK; ++i) {
        const u32 word = node->FlagsOfPoint(i);
        status = node->SetFlagsOfPoint(i, record->mode == 2   ? word | 1u
                                          : record->mode == 3 ? word & ~1u
                                                              : word ^ 1u);
      }
      break;
    case 5:
      status = Reduce(node, record, first);
      break;
    default:
      return ZQ_UNKNOWN_PROCEDURE_MODE;
  }
  if (status == ZQ_OK) record->flags |= EVP_RESULT_READY;
  return status;
}

}  // namespace quor
