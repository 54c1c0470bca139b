// APODIZE: multiplies an apodization window into a node's decay; the Raviveru window takes its
// decay time from the signal (prepare pass), from the reference block when there is one.
#include <cmath>
#include <vector>

#include "evaluation/script/evp_record.h"
#include "evaluation/steps/step_table.h"
#include "quor/arrays_apodization.h"
#include "quor/signal_time_domain.h"

namespace quor {

namespace {

// The table follows the numeric order of the APODIZATION constants, since the index is the mode
// minus APODIZATION_EXPONENTIAL. A mode outside that range yields null, which ReportWindow takes
// as nothing to print.
const char* WindowName(u64 window) {
  static const char* const kNames[] = {
      "Exponential",   "Raviveru", "Cos2Tmax",          "Gauss",
      "Gauss-Lorentz", "Sinc",     "Maxwell-Boltzmann", "Smoothstep"};
  return window >= APODIZATION_EXPONENTIAL && window <= APODIZATION_SMOOTHSTEP
             ? kNames[window - APODIZATION_EXPONENTIAL]
             : nullptr;
}

bool HasSignal(const cZqData* node) { return node->Rows() >= 3 && node->Points() > 0; }

// Parameters print in order and stop at the first NaN, so par2 never appears without par1. A
// report that already holds text is left alone.
StatusCode ReportWindow(EvpRecord* record, const char* name, real par1, real par2) {
  if (!ReportEmpty(record) || !name) return ZQ_OK;
  StatusCode status = AppendReport(record, " Mode: %s\n", name);
  if (status || std::isnan(par1)) return status;
  status = AppendReport(record, " Par1: %g\n", par1);
  if (status || std::isnan(par2)) return status;
  return AppendReport(record, " Par2: %g\n", par2);
}

}  // namespace

// For the Raviveru mode this has to run before EvpApodize, which reads record->decay as its second
// window parameter. The decay comes from all points of the node, not from the selected range.
StatusCode EvpApodizePrepare(cZqData* node, EvpRecord* record, EvpHost*) {
  if (record->mode != APODIZATION_RAVIVERU) return ZQ_OK;
  if (!HasSignal(node)) return ZQ_MISSING_INPUT;
  const u64 n = node->Points();
  const real* x = node->GetRow(0);
  record->decay = SArrMeanDecayInPhysicalUnits(n, node->GetRow(1), x[0], x[n - 1], nullptr);
  return ZQ_OK;
}

StatusCode EvpApodize(cZqData* node, EvpRecord* record, EvpHost*) {
  u64 first, last;
  const u64 n = GetEvpIpointEpoint(record, &first, &last, node->Points());
  // Mode 0 is tested before the empty range, so a switched-off step succeeds even when no points
  // are selected.
  if (record->mode == 0) return ZQ_OK;
  if (n == 0) return kNoPointsStatus;
  if (node->Rows() < 3) return ZQ_MISSING_INPUT;
  const real par1 = GetEvpParameterAsReal(record, 2);
  const real par2 =
      record->mode == APODIZATION_RAVIVERU ? record->decay : GetEvpParameterAsReal(record, 3);
  if (StatusCode status =
          ReportWindow(record, WindowName(record->mode), par1, GetEvpParameterAsReal(record, 3)))
    return status;
  // The window itself first, on ones: the data change only when every factor is a number.
  std::vector<real> window;
  try {
    window.assign(n, 1.0);
  } catch (...) {
    return ZQ_NO_MEMORY;
  }
  const real* x = node->GetRow(0);
  const real parameters[2] = {par1, par2};
  // The window spans x[first] to x[last], so its shape belongs to the selected range. Factor 0
  // goes to point first: with first 10 and last 19, window[3] scales point 13.
  if (StatusCode status =
          RArrApodization(record->mode, n, window.data(), x[first], x[last], parameters))
    return status;
  for (real w : window)
    if (!std::isfinite(w)) return ZQ_WRONG_INPUT_FORMAT;
  // Rows 1 and 2 share one real factor per point, which keeps the ratio between the channels.
  // Higher rows stay unscaled.
  for (u64 r = 1; r < 3; ++r) {
    real* row = node->GetRow(r);
    for (u64 i = 0; i < n; ++i) row[first + i] *= window[i];
  }
  record->flags |= EVP_RESULT_READY;
  return ZQ_OK;
}

}  // namespace quor
