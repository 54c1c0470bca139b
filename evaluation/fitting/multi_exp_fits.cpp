// Decays split into real exponential components, and damped complex oscillations, fitted by the
// simplex with amplitudes and rates searched as logarithms where they must stay positive.
#include "evaluation/fitting/multi_exp_fits.h"

#include <cmath>

#include "arrays/linear_algebra/linear_algebra_kernels.h"
#include "evaluation/fitting/fit_data.h"
#include "evaluation/fitting/minimizer.h"
#include "quor/fits.h"
#include "quor/special.h"
#include "quor/status.h"
#include "runtime/core/memory.h"

namespace quor {
namespace {

// The smallest start rate and frequency of the complex fit per span of the window's abscissae,
// and its smallest start amplitude per unit of its scale.
constexpr real kLeastStart = 1e-5;

u64 SaturatingMul(u64 a, u64 b) {
  u64 r;
  return CheckedMul(a, b, &r) ? r : ~0ull;
}
u64 SaturatingAdd(u64 a, u64 b) {
  u64 r;
  return CheckedAdd(a, b, &r) ? r : ~0ull;
}

// The frame both fits share: the pointers to the search parameters (`values` first, then the
// free ones, null where a parameter is held), the fit data and the minimiser record, all
// released on every path.
class SimplexFit {
 public:
  SimplexFit(u32 flags, MinimizerCallback callback) {
    FitDataInit(&data_);
    MinimizerInit(&m_, flags, callback, &data_);
  }
  SimplexFit(const SimplexFit&) = delete;
  SimplexFit& operator=(const SimplexFit&) = delete;
  ~SimplexFit() {
    MinimizerFree(&m_);
    MemKill(reinterpret_cast<void**>(&items_));
  }
  // Room for fixed + perComponent * N parameters; ZQ_NO_MEMORY when that cannot be.
  StatusCode Allocate(u64 fixed, u64 perComponent, u64 N) {
    u64 total;
    if (!CheckedMul(N, perComponent, &count_) || !CheckedAdd(count_, fixed, &count_) ||
        !CheckedMul(count_, 2, &total))
      return ZQ_NO_MEMORY;
    u32 status = ZQ_OK;
    items_ = static_cast<real**>(AllocItems(&status, total, sizeof(real*)));
    return status;
  }
  void Set(u64 i, real* p, bool held) {
    items_[i] = p;
    items_[count_ + i] = held ? nullptr : p;
  }
  // The simplex over the n points with the ordinates divided by `scale`; a spent budget counts
  // as success.
  StatusCode Run(u64 n, const real* x, const real* y, real scale, MinimizerTarget target,
                 u64 maxCalls, real tolerance, real step) {
    data_.count = n;
    data_.x = x;
    data_.y = y;
    data_.yScale = scale;
    StatusCode status = MinimizerSetup(&m_, m_.flags, count_, items_, items_ + count_, target);
    if (status != ZQ_OK) return status;
    m_.maxCalls = maxCalls;
    m_.tolerance = tolerance;
    m_.initialStep = step;
    status = MinimizerRun(&m_, kMinimizerSimplex);
    return status == ZQ_TOO_MANY_CALLS ? ZQ_OK : status;
  }

 private:
  FitData data_;
  FitMinimizer m_;
  real** items_ = nullptr;
  u64 count_ = 0;
};

// offset + sum over components with a positive amplitude of A_k exp(-exp(lnR_k) x).
real MultiExpModel(real x, real offset, u64 N, real* const* amplitudes, real* const* logRates) {
  real model = offset;
  for (u64 k = 0; k < N; ++k)
    if (*amplitudes[k] > 0) model += *amplitudes[k] * std::exp(-std::exp(*logRates[k]) * x);
  return model;
}

// Parameters: the offset, N amplitudes, N log-rates. Each log-rate is held between the rate
// that falls by 5 % at the last abscissa and the one that falls to 5 % at the third; a negative
// amplitude becomes 0.
u32 MultiExpTarget(FitMinimizer* m) {
  const FitData* d = m->fitData;
  const u64 N = (m->paramCount - 1) / 2;
  real* const* amplitudes = m->values + 1;
  real* const* logRates = m->values + 1 + N;
  real lower, upper;
  MultiExpRateLimits(d->x, d->count, &lower, &upper);
  lower = std::log(lower);
  upper = std::log(upper);
  for (u64 k = 0; k < N; ++k) {
    if (*logRates[k] < lower) *logRates[k] = lower;
    if (*logRates[k] > upper) *logRates[k] = upper;
    if (*amplitudes[k] < 0) *amplitudes[k] = 0;
  }
  const real offset = *m->values[0];
  ResidualTotal total(m->flags, d->x, d->count);
  for (u64 i = 0; i < d->count; ++i)
    total.Add(i, d->y[i] / d->yScale, MultiExpModel(d->x[i], offset, N, amplitudes, logRates));
  m->currentValue = total.value();
  return ZQ_OK;
}

// Sum over the points of the squared modulus of data / yScale minus the model. Parameters: the
// real and imaginary offset, the phase, then N log-amplitudes, N log-rates, N log-frequencies.
u32 MultiExpComplexTarget(FitMinimizer* m) {
  const FitData* d = m->fitData;
  const u64 N = (m->paramCount - 3) / 3;
  const u64 n = d->count;
  real* const* v = m->values;
  const real phase = *v[2];
  real total = 0;
  for (u64 i = 0; i < n; ++i) {
    real re = *v[0], im = *v[1];
    const real x = d->x[i];
    for (u64 k = 0; k < N; ++k) {
      const real envelope = std::exp(*v[3 + k]) * std::exp(-std::exp(*v[3 + N + k]) * x);
      const real angle = std::exp(*v[3 + 2 * N + k]) * x + phase;
      re += envelope * std::cos(angle);
      im += envelope * std::sin(angle);
    }
    const real dr = d->y[i] / d->yScale - re, di = d->y[n + i] / d->yScale - im;
    total += dr * dr + di * di;
  }
  m->currentValue = total;
  return ZQ_OK;
}

// The model of the complex fit at x from the final (linear) values.
void ComplexModel(real x, u64 N, const real* A, const real* R, const real* F, const real* offset,
                  real phase, real* re, real* im) {
  *re = offset[0];
  *im = offset[1];
  for (u64 k = 0; k < N; ++k) {
    const real envelope = A[k] * std::exp(-R[k] * x);
    *re += envelope * std::cos(F[k] * x + phase);
    *im += envelope * std::sin(F[k] * x + phase);
  }
}

// Puts a component after the k >= 1 in amplitudes and rates (at index k), as the automatic
// search adds one: a third of the smallest amplitude at three times the largest rate.
void AddMultiExpComponent(u64 k, real* amplitudes, real* rates) {
  u64 j = 0;
  real fastest = rates[0];
  for (u64 i = 1; i < k; ++i) {
    if (std::fabs(amplitudes[i]) < std::fabs(amplitudes[j])) j = i;
    if (rates[i] > fastest) fastest = rates[i];
  }
  amplitudes[k] = 0.33 * amplitudes[j];
  rates[k] = 3 * fastest;
}

// Saves and restores the result of one fit inside MultiExpAutoFit.
struct SavedFit {
  real rms = 0, offset = 0;
  OwnedReals amplitudes, rates, residuals;
};

}  // namespace

void MultiExpRateLimits(const real* x, u64 n, real* lowest, real* highest) {
  *lowest = -std::log(0.95) / x[n - 1];
  *highest = -std::log(0.05) / x[2];
}

u64 MultiExpCallBudget(u64 components) {
  const u64 p = SaturatingAdd(SaturatingMul(components, 2), 1);
  const u64 inner = SaturatingAdd(SaturatingMul(p, 35), 30);
  return SaturatingMul(p, SaturatingAdd(SaturatingMul(p, inner), 25));
}

}  // namespace quor

using namespace quor;

extern "C" QUOR_API StatusCode MultiExpFit(u32 flags, u64 n, const real* x, const real* y, u64 N,
                                           real* amplitudes, real* rates, real* offset, real* rms,
                                           real* residuals, MinimizerCallback callback) {
  if (!x || !y) return ZQ_MISSING_INPUT;
  if (!offset || !rms || (N > 0 && (!amplitudes || !rates))) return ZQ_MISSING_OUTPUT_BUFFER;
  // The target's upper rate limit is read at the third abscissa.
  if (n < 3) return ZQ_ILLEGAL_ARGUMENT;
  // The pointers first, so that a count beyond memory leaves the caller's values untouched.
  SimplexFit fit(flags, callback);
  StatusCode status = fit.Allocate(1, 2, N);
  if (status != ZQ_OK) return status;

  const real s = FitNormalizationScale(flags, y, n);
  if (flags & kFitAutoStart) {
    if (!(flags & kFitFixedOffset)) *offset = y[n - 1];
    // Rates in units of the window's span: the components fall N, ... 1/N times over it.
    const real span = FitAbscissaSpan(x, n);
    const real Nr = static_cast<real>(N);
    for (u64 k = 0; k < N; ++k) {
      amplitudes[k] = (y[0] - y[n - 1]) / Nr;
      rates[k] = (Nr - (Nr - 1 / Nr) * static_cast<real>(k) / Nr) / span;
    }
  }
  // A held offset comes back as the caller gave it, not divided and multiplied again.
  const real heldOffset = *offset;
  *offset /= s;
  for (u64 k = 0; k < N; ++k) {
    amplitudes[k] /= s;
    if (amplitudes[k] < 0) amplitudes[k] = 0;
    if (rates[k] < 1e-5) rates[k] = 1e-5;
    rates[k] = std::log(rates[k]);
  }

  fit.Set(0, offset, (flags & kFitFixedOffset) != 0);
  for (u64 k = 0; k < N; ++k) {
    fit.Set(1 + k, &amplitudes[k], false);
    fit.Set(1 + N + k, &rates[k], false);
  }
  status =
      fit.Run(n, x, y, s, MultiExpTarget, MultiExpCallBudget(N), kMultiExpTolerance, kMultiExpStep);
  if (status != ZQ_OK) return status;

  *offset = (flags & kFitFixedOffset) ? heldOffset : *offset * s;
  for (u64 k = 0; k < N; ++k) {
    amplitudes[k] *= s;
    rates[k] = std::exp(rates[k]);
  }
  real sum = 0;
  for (u64 i = 0; i < n; ++i) {
    real model = *offset;
    for (u64 k = 0; k < N; ++k) model += amplitudes[k] * std::exp(-rates[k] * x[i]);
    const real r = model - y[i];
    if (residuals) residuals[i] = r;
    sum += r * r;
  }
  *rms = std::sqrt(sum / static_cast<real>(n));
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode MultiExpAutoFit(u32 flags, u64 n, const real* x, const real* y,
                                               u64* N, real* amplitudes, real* rates, real* offset,
                                               real* rms, real* residuals,
                                               MinimizerCallback callback, void* /*unused*/) {
  if (!x || !y) return ZQ_MISSING_INPUT;
  if (!N || !amplitudes || !rates || !offset || !rms) return ZQ_MISSING_OUTPUT_BUFFER;
  const u64 maximum = *N;
  if (maximum == 0) return ZQ_ILLEGAL_ARGUMENT;
  StatusCode status =
      MultiExpFit(flags, n, x, y, 1, amplitudes, rates, offset, rms, residuals, callback);
  if (status != ZQ_OK) *N = 0;
  if (status != ZQ_OK || maximum < 2) return status;

  SavedFit saved;
  if (!saved.amplitudes.Allocate(&status, maximum, 1) ||
      !saved.rates.Allocate(&status, maximum, 1) ||
      (residuals && !saved.residuals.Allocate(&status, n, 1))) {
    *N = 0;
    return status;
  }
  u64 k = 1;
  for (;;) {
    saved.rms = *rms;
    saved.offset = *offset;
    RArrCopyItems(amplitudes, k, saved.amplitudes.get());
    RArrCopyItems(rates, k, saved.rates.get());
    if (residuals) RArrCopyItems(residuals, n, saved.residuals.get());
    AddMultiExpComponent(k, amplitudes, rates);
    ++k;
    status = MultiExpFit(flags & ~u32{kFitAutoStart}, n, x, y, k, amplitudes, rates, offset, rms,
                         residuals, callback);
    if (status != ZQ_OK) {
      *N = 0;
      return status;
    }
    if (k >= maximum || *rms > kMultiExpFewerRms * saved.rms) break;
  }
  --k;
  status = MultiExpFit(flags, n, x, y, k, amplitudes, rates, offset, rms, residuals, callback);
  if (status != ZQ_OK) {
    *N = 0;
    return status;
  }
  if (*rms > saved.rms) {
    *rms = saved.rms;
    *offset = saved.offset;
    RArrCopyItems(saved.amplitudes.get(), k, amplitudes);
    RArrCopyItems(saved.rates.get(), k, rates);
    if (residuals) RArrCopyItems(saved.residuals.get(), n, residuals);
  }
  *N = k;
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode MultiExpComplexFit(u32 flags, u64 n, const real* x, const real* y,
                                                  u64 N, real* amplitudes, real* rates,
                                                  real* frequencies, real* offset, real* phase,
                                                  real* rms, real* residuals) {
  if (!x || !y) return ZQ_MISSING_INPUT;
  if (!offset || !phase || !rms || (N > 0 && (!amplitudes || !rates || !frequencies)))
    return ZQ_MISSING_OUTPUT_BUFFER;
  if (n == 0) return ZQ_ILLEGAL_ARGUMENT;
  SimplexFit fit(flags, nullptr);
  StatusCode status = fit.Allocate(3, 3, N);
  if (status != ZQ_OK) return status;

  const real s = FitNormalizationScale(flags, y, n);
  if (flags & kFitAutoStart) {
    if (!(flags & kFitFixedOffset)) {
      offset[0] = y[n - 1];
      offset[1] = y[2 * n - 1];
    }
    const real r = 1 / x[n / 4];
    const real Nr = static_cast<real>(N);
    for (u64 k = 0; k < N; ++k) {
      amplitudes[k] = (y[0] - y[n - 1]) / Nr;
      rates[k] = r;
      frequencies[k] = r * (Nr - (Nr - 1 / Nr) * static_cast<real>(k) / Nr);
    }
    *phase = rAzimuth(y[0], y[n]);
  }
  const real held[2] = {offset[0], offset[1]};
  offset[0] /= s;
  offset[1] /= s;
  // Amplitudes in units of the scale, rates and frequencies in units of the window's span.
  const real span = FitAbscissaSpan(x, n);
  auto logOf = [](real v, real unit) {
    return std::log(v * unit < kLeastStart ? kLeastStart / unit : v);
  };
  for (u64 k = 0; k < N; ++k) {
    amplitudes[k] = logOf(amplitudes[k] / s, 1.0);
    rates[k] = logOf(rates[k], span);
    frequencies[k] = logOf(frequencies[k], span);
  }

  fit.Set(0, &offset[0], (flags & kFitFixedOffset) != 0);
  fit.Set(1, &offset[1], (flags & kFitFixedOffset) != 0);
  fit.Set(2, phase, false);
  for (u64 k = 0; k < N; ++k) {
    fit.Set(3 + k, &amplitudes[k], false);
    fit.Set(3 + N + k, &rates[k], false);
    fit.Set(3 + 2 * N + k, &frequencies[k], false);
  }
  status = fit.Run(n, x, y, s, MultiExpComplexTarget, 50000, 1e-6, 0.1);
  if (status != ZQ_OK) return status;

  for (u64 k = 0; k < N; ++k) {
    amplitudes[k] = std::exp(amplitudes[k]) * s;
    rates[k] = std::exp(rates[k]);
    frequencies[k] = std::exp(frequencies[k]);
  }
  const bool fixedOffset = (flags & kFitFixedOffset) != 0;
  offset[0] = fixedOffset ? held[0] : offset[0] * s;
  offset[1] = fixedOffset ? held[1] : offset[1] * s;
  real sum = 0;
  for (u64 i = 0; i < n; ++i) {
    real re, im;
    ComplexModel(x[i], N, amplitudes, rates, frequencies, offset, *phase, &re, &im);
    const real dr = y[i] - re, di = y[n + i] - im;
    if (residuals) {
      residuals[i] = dr;
      residuals[n + i] = di;
    }
    sum += dr * dr + di * di;
  }
  *rms = std::sqrt(sum / static_cast<real>(n));
  return ZQ_OK;
}
