// The Fourier transform of a node between its domains and the axes of the new domain.
#include "data/tree/node_transform.h"

#include <cmath>

#include "data/tree/time_axis.h"
#include "quor/host_services.h"
#include "quor/os.h"
#include "quor/signal_fourier.h"

namespace quor {

// Turns a node's spectrum back into a time signal in place and gives it a new x axis. The spectral
// width is taken while row 0 still holds the old axis, and the domain flags and axis change only
// once the transform has succeeded.
bool PositiveFinite(real value) { return std::isfinite(value) && value > 0; }

bool HoldsComplexSignal(const cZqData& node) { return node.Rows() >= 3 && node.Points() != 0; }

real SpectralWidth(const cZqData& node, const cZqData* owner) {
  if (owner) {
    const real sw = SpectralWidthHz(owner->parameters);
    if (PositiveFinite(sw)) return sw;
    const real dw = DwellTimeUs(owner->parameters);
    // A dwell time of 50 us gives 20000 Hz.
    if (PositiveFinite(dw)) return 1e6 / dw;
  }
  const real* x = node.GetRow(0);
  return node.Points() > 1 ? 1.0 / (x[1] - x[0]) : 1.0;
}

void FillLinearRow(cZqData* node, real start, real step) {
  real* x = node->GetRow(0);
  // Multiplied out rather than summed, so rounding errors do not build up along the row.
  for (u64 i = 0; i < node->Points(); ++i) x[i] = start + step * static_cast<real>(i);
}

StatusCode ShowTransformStatus(StatusCode status, u64 n) {
  if (status == ZQ_ILLEGAL_ARGUMENT)
    OsMessagefA(ZQ_MESSAGE_ERROR, "%llu points: needs to be 2^n",
                static_cast<unsigned long long>(n));
  return status;
}

StatusCode TransformToTimeDomain(cZqData* node) {
  if (!HoldsComplexSignal(*node)) return ZQ_MISSING_INPUT;
  const cZqData* owner = node->FindParameterOwner();
  const real sw = SpectralWidth(*node, owner);
  const u64 n = node->Points();
  if (StatusCode status = ShowTransformStatus(SArrFT(n, node->GetRow(1), 1), n)) return status;
  node->ClearFlags(DATA_FREQ_DOMAIN, false);
  node->SetFlags(DATA_TIME_DOMAIN, false);
  // Without an owner the flags have changed, but row 0 and the x fields keep their old values.
  if (!owner) return ZQ_OK;
  // The time axis: from the first point (0 when undefined) in steps of the dwell time 1 / SW.
  real start = FirstPointSeconds(owner->parameters);
  if (!std::isfinite(start)) start = 0.0;
  const real step = 1.0 / sw;
  node->x_start = start;
  // n points span n - 1 steps: 5 points from 0 at 1000 Hz end at 0.004 s.
  node->x_end = start + step * static_cast<real>(n - 1);
  FillLinearRow(node, start, step);
  node->x_display_factor = 1.0;
  node->x_display_offset = 0.0;
  return node->x_unit.Set("s");
}

}  // namespace quor
