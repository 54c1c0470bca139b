// DERIVATIVE: the Savitzky-Golay derivative of a node's signal, in units of the point index.
#include <vector>

#include "evaluation/script/evp_record.h"
#include "evaluation/steps/step_checks.h"
#include "evaluation/steps/step_table.h"
#include "quor/arrays_grids.h"
#include "quor/arrays_savitzky_golay.h"
#include "quor/host_services.h"
#include "quor/os.h"

namespace quor {

namespace {

// Relative spread of the x steps below which explicit x values count as a uniform grid.
constexpr real kUniformTolerance = 1e-6;

// A linear grid, or explicit x values in equal steps (as instrument files give them).
bool EvenlySpaced(const cZqData* node) {
  if (node->x_grid_type == GRID_LINEAR) return true;
  return node->x_grid_type == 0 &&
         RArrTestGridType(node->GetRow(0), node->Points(), kUniformTolerance) == GRID_LINEAR;
}

// The window and filter of the record on node, checked before it changes; an empty window (n
// 0) has nothing to work on.
struct Filter {
  u64 first = 0, n = 0, order = 1, points = 17, degree = 3;
};
StatusCode CheckedFilter(const cZqData& node, EvpRecord* record, Filter* f) {
  u64 last;
  f->n = GetEvpIpointEpoint(record, &f->first, &last, node.Points());
  if (f->n == 0) return ZQ_OK;
  if (record->mode != 1) return ZQ_UNKNOWN_PROCEDURE_MODE;
  if (!EvenlySpaced(&node)) {
    OsMessageA(ZQ_MESSAGE_ERROR, "X-axis grid is not linear.", nullptr);
    return ZQ_IMPOSSIBLE_TASK;
  }
  if (node.Rows() < 2) return ZQ_MISSING_INPUT;
  const u64 order = GetEvpParameterAsQword(record, 2), points = GetEvpParameterAsQword(record, 3),
            degree = GetEvpParameterAsQword(record, 4);
  if (order != EVP_QWORD_NOT_GIVEN) f->order = order;
  if (points != EVP_QWORD_NOT_GIVEN) f->points = points;
  if (degree != EVP_QWORD_NOT_GIVEN) f->degree = degree;
  return CheckFilterSize(record, f->n, f->points, f->degree);
}

}  // namespace

StatusCode CheckDerivative(const cZqData& node, EvpRecord* record, u64*) {
  Filter f;
  return CheckedFilter(node, record, &f);
}

StatusCode EvpDerivative(cZqData* node, EvpRecord* record, EvpHost*) {
  Filter f;
  if (StatusCode status = CheckedFilter(*node, record, &f)) return status;
  if (f.n == 0) return kNoPointsStatus;
  const u64 n = f.n;
  // Both channels into a copy first, so that a refused filter leaves the data as they were.
  const u64 rows = node->Rows() > 2 ? 2 : 1;
  std::vector<real> derivative;
  try {
    derivative.resize(rows * n);
  } catch (...) {
    return ZQ_NO_MEMORY;
  }
  real gain = 0;
  for (u64 r = 0; r < rows; ++r)
    // Flag 2: the derivative itself at every order, not its Taylor coefficient.
    if (StatusCode status =
            RArrSavitskyGolayEx(n, node->GetRow(r + 1) + f.first, derivative.data() + r * n, &gain,
                                0.0, f.order, f.degree, f.points, 2, nullptr))
      return status;
  for (u64 r = 0; r < rows; ++r)
    for (u64 i = 0; i < n; ++i) node->GetRow(r + 1)[f.first + i] = derivative[r * n + i];
  record->flags |= EVP_RESULT_READY;
  return ZQ_OK;
}

}  // namespace quor
