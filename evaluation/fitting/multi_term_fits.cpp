// Sums of decay and dispersion terms with an offset, and systems of power-sum equations, both
// fitted by the simplex directly on the caller's parameters.
#include "evaluation/fitting/multi_term_fits.h"

#include <cmath>

#include "arrays/linear_algebra/linear_algebra_kernels.h"
#include "evaluation/fitting/direct_fit.h"
#include "evaluation/fitting/fit_data.h"
#include "evaluation/fitting/minimizer.h"
#include "quor/fits.h"
#include "quor/random.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/status.h"
#include "runtime/core/memory.h"

namespace quor {
namespace {

// Automatic power-sum fits end after this many failed runs in a row.
constexpr u64 kMaxConsecutiveFailedRuns = 100;

// Parameters: the offset, N amplitudes, N rates, K extras. The sum of squared deviations.
u32 MultiTermFunctionTarget(FitMinimizer* m) {
  const FitData* d = m->fitData;
  const u64 N = d->termCount;
  real* const* v = m->values;
  const real offset = *v[0];
  // The extras start at index 1 + 2N, so with N = 2 the first one is value 5. Without extras that
  // slot does not exist, and 0 stands in for e, which only kinds 7 and 8 use.
  const real e = m->paramCount > 1 + 2 * N ? *v[1 + 2 * N] : 0;
  real total = 0;
  for (u64 i = 0; i < d->count; ++i) {
    real model = offset;
    for (u64 k = 0; k < N; ++k)
      model += MultiTermValue(d->kinds[k], d->x[i], *v[1 + k], *v[1 + N + k], e);
    const real r = model - d->y[i];
    total += r * r;
  }
  m->currentValue = total;
  return ZQ_OK;
}

// sum_k |sum_i w_i v_i^(k+1) - s_k|^(2/(k+1)); the largest real when a value leaves the
// interval between the limits.
u32 PowersSumTarget(FitMinimizer* m) {
  const FitData* d = m->fitData;
  const u64 n = d->count;
  // The caller may pass the two limits in either order.
  const real lo = std::fmin(d->lowerLimit, d->upperLimit);
  const real hi = std::fmax(d->lowerLimit, d->upperLimit);
  for (u64 i = 0; i < n; ++i) {
    const real v = *m->values[i];
    if (v < lo || v > hi) {
      // The status stays ZQ_OK, so a point outside the limits counts as a very poor one and not as
      // an error.
      m->currentValue = ___MaxReal;
      return ZQ_OK;
    }
  }
  real total = 0;
  for (u64 k = 0; k < n; ++k) {
    real sum = 0;
    for (u64 i = 0; i < n; ++i) sum += d->amplitudes[i] * ruPower(*m->values[i], k + 1);
    const real miss = sum - d->y[k];
    // The root puts equations of different degree on one scale, that of a squared value: a miss of
    // 8 in the cubic equation (k = 2) adds 64^(1/3) = 4, as a miss of 2 does in the linear one.
    total += rPow(miss * miss, 1 / static_cast<real>(k + 1));
  }
  m->currentValue = total;
  return ZQ_OK;
}

}  // namespace

real MultiTermValue(u32 kind, real x, real A, real R, real e) {
  // R scales x in every shape but kind 5, where it is the exponent and u goes unused.
  const real u = R * x;
  switch (kind) {
    case 1:
      return A * std::exp(-u);
    case 2:
      return A * std::exp(-u * u);
    case 3:
      return A * std::exp(u * u);
    case 4:
      return A / (1 + u * u);
    case 5:
      return A * rPow(x, R);
    case 6:
      return A / (1 + u * u) + A / (0.25 + u * u);
    // The second part equals 4A / (1 + 4u^2), the same Lorentz shape at twice the frequency with
    // weight 4. At x = 0 the term is therefore 5A, not A.
    case 7:
      // With e = 2 this is the Lorentz shape of kind 4.
      return A / (1 + rPow(u, e));
    case 8: {
      // At e = 0 the three parts coincide and give 10A / (1 + u^2); a nonzero e moves the outer
      // two to the difference and the sum frequency.
      const real a = (1 - e) * u, b = (1 + e) * u;
      return A / (1 + a * a) + 3 * A / (1 + u * u) + 6 * A / (1 + b * b);
    }
    default:
      return 0;
  }
}

}  // namespace quor

using namespace quor;

extern "C" QUOR_API StatusCode MultiTermFunctionFit(u32 flags, u64 n, const real* x, const real* y,
                                                    u64 N, const u32* kinds, real* amplitudes,
                                                    real* rates, real* offset, u64 K, real* extras,
                                                    const u32* extraFree) {
  if (!x || !y || (N > 0 && !kinds) || (K > 0 && !extraFree)) return ZQ_MISSING_INPUT;
  if (!offset || (N > 0 && (!amplitudes || !rates)) || (K > 0 && !extras))
    return ZQ_MISSING_OUTPUT_BUFFER;
  // Kinds 7 and 8 read the first extra parameter.
  for (u64 k = 0; k < N; ++k)
    if (K == 0 && (kinds[k] == 7 || kinds[k] == 8)) return ZQ_ILLEGAL_ARGUMENT;
  u64 count;
  // The total 2N + K + 1 is built in checked steps, since a wrapped count would allocate fewer
  // slots than the Set calls below fill.
  if (!CheckedMul(N, 2, &count) || !CheckedAdd(count, K, &count) || !CheckedAdd(count, 1, &count))
    return ZQ_NO_MEMORY;
  DirectFit fit;
  StatusCode status = fit.Allocate(count);
  if (status != ZQ_OK) return status;
  // The slot order here must match the indices that MultiTermFunctionTarget reads. A held offset
  // still enters the model with the caller's value.
  fit.Set(0, offset, !(flags & kFitFixedOffset));
  for (u64 k = 0; k < N; ++k) {
    // A term of kind 0 adds 0 whatever its amplitude and rate, so both are held rather than
    // searched without effect.
    fit.Set(1 + k, &amplitudes[k], kinds[k] != 0);
    fit.Set(1 + N + k, &rates[k], kinds[k] != 0);
  }
  for (u64 j = 0; j < K; ++j) fit.Set(1 + 2 * N + j, &extras[j], extraFree[j] != 0);
  FitData& d = fit.data();
  d.flags = flags;
  d.count = n;
  d.x = x;
  d.y = y;
  d.termCount = N;
  d.amplitudes = amplitudes;
  d.rates = rates;
  d.offset = offset;
  d.kinds = const_cast<u32*>(kinds);  // read only
  return fit.Run(MultiTermFunctionTarget);
}

extern "C" QUOR_API StatusCode PowersSumEquationsFit(u64 n, const real* weights, const real* sums,
                                                     real* values, real lower, real upper,
                                                     real* residualValue, real* residuals) {
  if (n == 0 || !weights || !sums) return ZQ_MISSING_ARGUMENTS;
  if (!values || !residualValue) return ZQ_MISSING_OUTPUT_BUFFER;
  DirectFit fit;
  StatusCode status = fit.Allocate(n);
  if (status != ZQ_OK) return status;
  for (u64 i = 0; i < n; ++i) fit.Set(i, &values[i], true);
  FitData& d = fit.data();
  d.count = n;
  d.x = values;
  d.y = sums;
  // The amplitudes field carries the weights and y the required sums, which is where
  // PowersSumTarget looks for them.
  d.amplitudes = const_cast<real*>(weights);  // read only
  d.lowerLimit = lower;
  d.upperLimit = upper;
  FitMinimizer& m = fit.minimizer();
  m.maxCalls = 10000;
  m.tolerance = 1e-6;
  status = fit.Run(PowersSumTarget);
  // On failure residualValue and residuals stay unwritten, though values may already have been
  // changed by the search.
  if (status != ZQ_OK) return status;
  *residualValue = m.currentValue;
  // These are plain differences, required minus reached, without the roots of the target and with
  // the opposite sign to its miss: a required 10 reached as 9.5 gives 0.5.
  if (residuals) {
    for (u64 k = 0; k < n; ++k) {
      real sum = 0;
      for (u64 i = 0; i < n; ++i) sum += weights[i] * ruPower(values[i], k + 1);
      residuals[k] = sums[k] - sum;
    }
  }
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode PowersSumEquationsAutomaticFit(u64 runs, u64 n, const real* weights,
                                                              const real* sums, real* values,
                                                              real lower, real upper, real* best,
                                                              real* residuals) {
  if (n == 0 || !weights || !sums) return ZQ_MISSING_ARGUMENTS;
  if (!values || !best) return ZQ_MISSING_OUTPUT_BUFFER;
  // Taking the magnitude allows swapped limits: 2 and 6, in either order, give centre 4 and width
  // 4.
  const real centre = (lower + upper) / 2, width = std::fabs(upper - lower);
  *best = ___MaxReal;
  u32 status = ZQ_OK;
  OwnedReals trial, trialResiduals;
  if (!trial.Allocate(&status, n, 1) || !trialResiduals.Allocate(&status, n, 1)) return status;
  // Each run works on its own arrays, so a worse or failed run cannot overwrite the best values
  // already copied out.
  real* t = trial.get();
  real* tr = trialResiduals.get();
  u64 succeeded = 0, failedInARow = 0;
  // Only successful runs count toward runs, and runs = 0 still asks for one. The continue below
  // jumps to the condition at the bottom, not to the top of the body.
  do {
    for (u64 i = 0; i < n; ++i) t[i] = pRgUniform(centre, width);
    real value = 0;
    status = PowersSumEquationsFit(n, weights, sums, t, lower, upper, &value, tr);
    if (status != ZQ_OK) {
      // The best result of earlier successful runs stays in the outputs even though the status
      // reports a failure.
      if (++failedInARow >= kMaxConsecutiveFailedRuns) return status;
      continue;
    }
    failedInARow = 0;
    ++succeeded;
    if (value < *best) {
      *best = value;
      RArrCopyItems(t, n, values);
      if (residuals) RArrCopyItems(tr, n, residuals);
    }
  } while (succeeded < runs || succeeded == 0);
  return ZQ_OK;
}
