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

}  // namespace

StatusCode EvpDerivative(cZqData* node, EvpRecord* record, EvpHost*) {
  u64 first, last;
  const u64 n = GetEvpIpointEpoint(record, &first, &last, node->Points());
  if (n == 0) return kNoPointsStatus;
  if (record->mode != 1) return ZQ_UNKNOWN_PROCEDURE_MODE;
  if (!EvenlySpaced(node)) {
    OsMessageA(ZQ_MESSAGE_ERROR, "X-axis grid is not linear.", nullptr);
    return ZQ_IMPOSSIBLE_TASK;
  }
  if (node->Rows() < 2) return ZQ_MISSING_INPUT;
  u64 order = GetEvpParameterAsQword(record, 2), points = GetEvpParameterAsQword(record, 3),
      degree = GetEvpParameterAsQword(record, 4);
  if (order == ~0ull) order = 1;
  if (points == ~0ull) points = 17;
  if (degree == ~0ull) degree = 3;
  if (StatusCode status = CheckFilterSize(record, n, points, degree)) return status;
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
            RArrSavitskyGolayEx(n, node->GetRow(r + 1) + first, derivative.data() + r * n, &gain,
                                0.0, order, degree, points, 2, nullptr))
      return status;
  for (u64 r = 0; r < rows; ++r)
    for (u64 i = 0; i < n; ++i) node->GetRow(r + 1)[first + i] = derivative[r * n + i];
  record->flags |= EVP_RESULT_READY;
  return ZQ_OK;
}

}  // namespace quor
