// ILT: the distribution of relaxation rates of a node's relaxation curve, after its discrete
// components: the simplex fit with roughness penalties ("ZqILT", mode 1) or the truncated SVD of
// the Laplace kernel ("Truncated SVD", mode 2), on a logarithmic grid of rates.
#include <cmath>

#include "arrays/signal/signal_support.h"
#include "evaluation/fitting/fit_data.h"
#include "evaluation/fitting/fit_progress.h"
#include "evaluation/script/evp_record.h"
#include "evaluation/steps/fits/fit.h"
#include "evaluation/steps/step_checks.h"
#include "evaluation/steps/step_table.h"
#include "quor/arrays_grids.h"
#include "quor/arrays_laplace.h"
#include "quor/arrays_means.h"
#include "quor/arrays_smoothing.h"
#include "quor/fits.h"
#include "quor/reals.h"
#include "quor/result_slots.h"
#include "runtime/core/memory.h"

namespace quor {

namespace {

constexpr u32 kComponentFitFlags = kFitAutoStart | kFitNormalize;
constexpr u32 kDistributionFitFlags = kFitNormalize | kFitReportBest;
constexpr real kLargestBudget = 1e8;
// A distribution whose residuals exceed this many times those of the discrete components when
// the call budget ends its search is reported as far from a fit.
constexpr real kFarFromFit = 10.0;
// The line of a fit that the host stopped: it keeps the best distribution found until then.
constexpr char kStoppedByHostLine[] =
    " Stopped by the user: the fit ended early, with the best values found until then.\n";

using Reals = SignalBlock<real>;

// The step's settings, read and checked before anything changes.
struct IltSettings {
  u64 first, last, n;  // the window
  real rmin, rmax;     // the rate range (1/s)
  u64 M;               // grid points
  real per_decade;     // grid points per decade
  real settings[4];    // threshold, resolution, call budget, spare
};

StatusCode ReadSettings(const cZqData& node, EvpRecord* record, IltSettings* s) {
  s->n = GetEvpIpointEpoint(record, &s->first, &s->last, node.Points());
  // The discrete components start with one.
  if (StatusCode status =
          CheckFitPoints(record, node, s->n, kLeastMultiExpPoints, MultiExpParameters(1)))
    return status;
  if (record->mode != 1 && record->mode != 2) return ZQ_UNKNOWN_PROCEDURE_MODE;
  if (node.Rows() < 2) return ZQ_MISSING_INPUT;
  if (StatusCode status = CheckWindowValues(node, record, 2, s->first, s->n)) return status;
  const real* x = node.GetRow(0);
  s->rmax = 1.0 / GetEvpParameterAsReal(record, 3);
  s->rmin = 1.0 / GetEvpParameterAsReal(record, 4);
  if (std::isnan(s->rmax)) s->rmax = -std::log(0.05) / x[s->first + 2];
  if (std::isnan(s->rmin)) s->rmin = -std::log(0.95) / x[s->last];
  if (s->rmax < s->rmin) std::swap(s->rmax, s->rmin);
  if (!(s->rmin > 0) || !std::isfinite(s->rmax)) return ZQ_ILLEGAL_PARAMETERS;
  const real decades = 1 + std::log10(s->rmax / s->rmin);
  s->M = GetEvpParameterAsQword(record, 2);
  if (s->M == 0 || s->M == EVP_QWORD_NOT_GIVEN) {
    const real count = 10 * decades;
    s->M = count < 4294967295.0 ? static_cast<u64>(count) : 4294967295ull;
  }
  if (s->M < (record->mode == 1 ? 5u : 2u)) return ZQ_ILLEGAL_PARAMETERS;
  // The kernel holds n x M values; the simplex over the amplitudes (mode 1) and the SVD's
  // right factor (mode 2) about M^2.
  StatusCode status = CheckStepValues(record, "Grid points", s->n, s->M);
  if (!status) status = CheckStepValues(record, "Grid points", s->M + 2, s->M + 1);
  if (status) return status;
  s->per_decade = static_cast<real>(s->M) / decades;
  for (u64 k = 0; k < 4; ++k) {
    const real v = GetEvpParameterAsReal(record, 5 + k);
    s->settings[k] = std::isnan(v) ? 0.0 : v;
  }
  if (record->mode != 1) return ZQ_OK;
  if (s->settings[2] > kLargestBudget) return ZQ_ILLEGAL_PARAMETERS;
  // The smoothing of the start distribution is at most as wide as the grid.
  const real width = s->settings[1] * s->per_decade;
  if (!(width <= static_cast<real>(s->M))) {
    status = AppendReport(record, " Resolution: wider than the grid of %llu points\n",
                          static_cast<unsigned long long>(s->M));
    return status ? status : ZQ_ILLEGAL_PARAMETERS;
  }
  return ZQ_OK;
}

// The progress bridge's callback, noting how many calls the search made against its budget and
// whether the host stopped it. Its context is the watch, which hands the bridge the host and the
// fitted node.
struct BudgetWatch {
  EvpHost* host;
  cZqData* node;
  u64 calls = 0;
  u64 budget = 0;
  bool stopped = false;
  bool Spent() const { return calls >= budget; }
};

u32 WatchedProgress(FitMinimizer* minimizer, u32 event) {
  auto* watch = static_cast<BudgetWatch*>(minimizer->callbackContext);
  watch->calls = minimizer->callCount;
  watch->budget = minimizer->maxCalls;
  const u32 answer = FitProgress(minimizer, event, watch->host, watch->node);
  if (answer == ZQ_TOO_MANY_CALLS) watch->stopped = true;
  return answer;
}

// The largest |a| / 100, times the components' sum over their largest magnitude.
real WeightsScale(const cZqData& node, const real* a, u64 M) {
  real top = 0;
  for (u64 j = 0; j < M; ++j) top = std::fmax(top, std::fabs(a[j]));
  real f = top / 100;
  const cZqData* result = node.LinkedResult();
  if (!result || result->Rows() < 2) return f;
  const u64 k = node.ResultComponents(result->Points());
  const real* amplitudes = result->GetRow(1);
  real sum = 0, largest = 0;
  for (u64 i = k; i-- > 0;) {
    sum += amplitudes[i];
    largest = std::fmax(largest, std::fabs(amplitudes[i]));
  }
  // Without components (or with only zero amplitudes) the weights keep their own scale.
  if (!(largest > 0)) return f;
  return f * sum / largest;
}

}  // namespace

StatusCode EvpIlt(cZqData* node, EvpRecord* record, EvpHost* host) {
  IltSettings s;
  if (StatusCode status = ReadSettings(*node, record, &s)) return status;
  const u64 points = node->Points(), first = s.first, n = s.n, M = s.M;

  u32 status = ZQ_OK;
  Reals x(static_cast<real*>(QArrNewCopyEx(&status, node->GetRow(0), points, 0)));
  if (!x.get()) return status;
  Reals y(static_cast<real*>(QArrNewCopyEx(&status, node->GetRow(1), points, 0)));
  if (!y.get()) return status;
  Reals rates(NewRArrGrid(&status, GRID_LOGARITHMIC, s.rmin, s.rmax, M));
  if (!rates.get()) return status;
  FitArray amplitudes, fit, residuals;
  if ((status = amplitudes.Allocate(M, 0.0)) || (status = fit.Allocate(points, ___NAN)) ||
      (status = residuals.Allocate(points, ___NAN)))
    return status;

  // The discrete components, stored before the distribution.
  real component_amplitudes[kAutomaticComponents], component_rates[kAutomaticComponents];
  real offset = 0, rms = 0;
  u64 K = AutomaticComponents(n);
  if ((status = MultiExpAutoFit(kComponentFitFlags, n, x.get() + first, y.get() + first, &K,
                                component_amplitudes, component_rates, &offset, &rms, nullptr,
                                nullptr, nullptr)))
    return status;

  // The discrete components' count and offset are stored as any fit's results (an earlier fit's
  // term rows go), before the distribution is fitted: the host draws each distribution the fit
  // reports after these components.
  FitTarget target{node, record, host, first, s.last, n, node->GetRow(0), node->GetRow(1)};
  target.taken = n;
  target.tx = target.x + first;
  target.ty = target.y + first;
  FitOutcome components;
  components.results.PutCount(K);
  components.results.Put(ZQ_SLOT_OFFSET, offset);
  if ((status =
           StoreFitResults(target, *ZqResultSlotsOf(ZQ_RESULTS_DISCRETE_COMPONENTS), components)))
    return status;
  if (K > 0 && (status = node->SetResultComponents(component_rates, component_amplitudes, K)))
    return status;

  real* a = amplitudes.Data();
  BudgetWatch watch{host, node};
  if (record->mode == 1) {
    for (u64 k = 0; k < K; ++k) {
      const u64 j = RArrGridIndex(component_rates[k], GRID_LOGARITHMIC, M, s.rmin, s.rmax);
      if (j != ~0ull) a[j] += component_amplitudes[k];
    }
    const real width = s.settings[1] * s.per_decade;
    if (width > 0.1 && (status = RArrGaussConvolution(M, a, width, a))) return status;
    real start_offset = offset;
    if ((status = InverseLaplaceTransform(
             1, kDistributionFitFlags, n, x.get() + first, y.get() + first, M, rates.get(), a,
             &start_offset, s.settings, residuals.Data() + first, WatchedProgress, &watch)))
      return status;
    for (u64 i = first; i <= s.last; ++i) fit.Data()[i] = y.get()[i] - residuals.Data()[i];
  } else {
    const real shift = 1.01 * offset;
    for (u64 i = 0; i < points; ++i) y.get()[i] -= shift;
    if ((status = LaplaceInverseBySVD(x.get() + first, y.get() + first, n, rates.get(),
                                      static_cast<u32>(M), a, s.settings[0], fit.Data() + first)))
      return status;
    for (u64 i = 0; i < points; ++i) {
      fit.Data()[i] += shift;
      y.get()[i] += shift;
    }
    for (u64 i = first; i <= s.last; ++i) residuals.Data()[i] = y.get()[i] - fit.Data()[i];
  }

  // A distribution that is not a number fits nothing.
  const u64 bad = FirstUndefined(a, M);
  if (bad < M)
    return RefuseOnNode(record, *node, ZQ_NO_CONVERGENCE, "amplitude %llu of the grid is %g",
                        static_cast<unsigned long long>(bad), a[bad]);
  if ((status = CheckFitResiduals(*node, record, residuals.Data() + first, n))) return status;
  if ((status = node->StoreFitRow(fit.Data()))) return status;
  if ((status = node->AppendResultDistribution(rates.get(), a, M))) return status;
  SetEvpFlags(record, EVP_RESULT_READY);
  const bool simplex = record->mode == 1;
  status = AppendReport(record, " Mode: %s\n Components: %u\n", simplex ? "ZqILT" : "Truncated SVD",
                        static_cast<unsigned>(M));
  if (!status)
    status = simplex ? AppendReport(record, " Resolution: %g\n", s.settings[1])
                     : AppendReport(record, " Threshold: %g\n", s.settings[0]);
  const real residual_rms = RArrRms(n, residuals.Data() + first);
  if (!status)
    status = AppendReport(record, " Weights scale factor: %g\n Residuals RMS: %g\n",
                          WeightsScale(*node, a, M), residual_rms);
  if (!status && simplex && watch.Spent() && residual_rms > kFarFromFit * rms)
    status = AppendReport(record, " Stopped by the call budget of %llu calls, far from a fit\n",
                          static_cast<unsigned long long>(watch.budget));
  if (!status && watch.stopped) {
    SetEvpFlags(record, EVP_STOPPED);
    status = AppendReport(record, "%s", kStoppedByHostLine);
  }
  return status;
}

}  // namespace quor
