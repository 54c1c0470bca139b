// CALIBPULSE: the 90 and 180 degree pulse lengths read off a nutation curve (the signal
// against the pulse length).
#include <cmath>

#include "evaluation/script/evp_record.h"
#include "evaluation/steps/step_checks.h"
#include "evaluation/steps/step_table.h"
#include "quor/arrays_grids.h"
#include "quor/arrays_search.h"
#include "quor/arrays_splines.h"
#include "quor/memory.h"
#include "runtime/core/memory.h"

namespace quor {

namespace {

// 16 points of the resampled curve per point of the window (mode 2).
constexpr u64 kResampling = 16;

// Arrays of the resampled curve, released with the object.
struct Resampled {
  ~Resampled() {
    MemKill(reinterpret_cast<void**>(&x));
    MemKill(reinterpret_cast<void**>(&y));
  }
  real* x = nullptr;
  real* y = nullptr;
};

}  // namespace

StatusCode EvpCalibPulse(cZqData* node, EvpRecord* record, EvpHost*) {
  u64 first, last;
  const u64 n = GetEvpIpointEpoint(record, &first, &last, node->Points());
  if (n == 0) return kNoPointsStatus;
  if (record->mode != 1 && record->mode != 2) return ZQ_UNKNOWN_PROCEDURE_MODE;
  if (node->Rows() < 2) return ZQ_MISSING_INPUT;
  // Pulse lengths read off values that are not numbers would be no lengths at all.
  if (StatusCode status = CheckWindowValues(*node, record, 2, first, n)) return status;
  const real* x = node->GetRow(0) + first;
  const real* y = node->GetRow(1) + first;
  u64 m = n;
  Resampled fine;
  if (record->mode == 2) {
    // The cubic spline of the curve on 16 points per point of the window.
    u32 status = CheckStepValues(record, "Points", kResampling, n);
    if (status) return status;
    m = kResampling * n;
    if (!(fine.x = NewRArrGrid(&status, node->x_grid_type, x[0], x[n - 1], m))) return status;
    if (!(fine.y = static_cast<real*>(QArrNewFill(&status, m, nullptr)))) return status;
    if ((status = RArrSpline3XarrYarr(x, y, n, fine.x, fine.y, m))) return status;
    x = fine.x;
    y = fine.y;
  }
  // 90 degrees at the largest signal; 180 degrees at the sign change after it, on the point
  // nearer to zero.
  u64 i90;
  RArrMax(m, y, &i90);
  u64 k = i90;
  while (y[k] > 0 && k != m - 1) ++k;
  if (k > 0 && std::fabs(y[k]) > std::fabs(y[k - 1])) --k;
  const StatusCode status = AppendReport(record, " 90\xB0 : %g \xCE\xBCs\n", x[i90]);
  return status ? status : AppendReport(record, " 180\xB0: %g \xCE\xBCs\n", x[k]);
}

}  // namespace quor
