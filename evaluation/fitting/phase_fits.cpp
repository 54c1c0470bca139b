// The automatic phase estimate and the phase-and-baseline fit of split complex spectra: both
// search their parameters with the minimiser, on top of the frequency-domain operations of
// arrays/signal/signal_fourier.cpp.
#include "quor/phase_fits.h"

#include <cmath>
#include <new>
#include <vector>

#include "arrays/signal/signal_support.h"
#include "evaluation/fitting/fit_data.h"
#include "evaluation/fitting/minimizer.h"
#include "quor/reals.h"
#include "quor/signal_arrays.h"
#include "quor/signal_fourier.h"
#include "quor/signal_time_domain.h"
#include "quor/status.h"
#include "runtime/core/memory.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// The fit data of a phase estimate with the scratch array its target writes.
struct PhaseRun {
  FitData data;  // first member: the minimiser hands back its address
  real* scratch;
};

// Parameters: ph1, then ph0. The spectrum rotated by (-ph0, -ph1) scores its positive real
// parts negatively and its negative ones a hundredfold positively.
u32 PhaseTarget(FitMinimizer* m) {
  PhaseRun* run = reinterpret_cast<PhaseRun*>(m->fitData);
  const u64 n = run->data.count;
  const real ph1 = *m->values[0], ph0 = *m->values[1];
  if (const StatusCode status = SArrFdApplyPhases(n, run->data.x, run->scratch, -ph0, -ph1))
    return status;
  real value = 0;
  for (u64 k = 0; k < n; ++k) {
    const real re = run->scratch[k];
    value += re >= 0 ? -re * re : 100 * re * re;
  }
  m->currentValue = value;
  return ZQ_OK;
}

}  // namespace

extern "C" QUOR_API StatusCode SArrFdCalcPhases(u64 n, const real* array, u32 mode, real* ph0,
                                                real* ph1) {
  if (ph0) *ph0 = ___NAN;
  if (ph1) *ph1 = ___NAN;
  if (!array || n == 0) return ZQ_MISSING_INPUT;
  if (!ph0 || !ph1) return ZQ_MISSING_OUTPUT_BUFFER;
  if (mode != 1 && mode != 2) return ZQ_OK;
  real p0 = SArrFdLocalPhase(n, array, nullptr, ~0ull, ~0ull);
  real p1 = 0;
  if (mode == 1) {
    *ph0 = p0;
    *ph1 = p1;
    return ZQ_OK;
  }
  u32 status = ZQ_OK;
  PhaseRun run;
  FitDataInit(&run.data);
  const SignalBlock<real> scratch(SArrNew(&status, n));
  if (!scratch.get()) return status;
  run.scratch = scratch.get();
  run.data.count = n;
  run.data.x = array;
  FitMinimizer minimizer;
  MinimizerInit(&minimizer, 0, nullptr, &run.data);
  minimizer.initialStep = 1.0;
  minimizer.tolerance = 1e-05;
  minimizer.maxCalls = 1000;
  real* const values[2] = {&p1, &p0};
  status = MinimizerSetup(&minimizer, 0, 2, values, values, PhaseTarget);
  if (status == ZQ_OK) status = MinimizerRun(&minimizer, kMinimizerSimplex);
  MinimizerFree(&minimizer);
  *ph0 = p0;
  *ph1 = p1;
  return status == ZQ_TOO_MANY_CALLS ? ZQ_OK : status;
}

namespace {

// The working record of the phase-and-baseline target.
struct PcBcContext {
  FitData data;  // first member: the minimiser hands back its address
  u64 n;
  PcBcFlags flags;
  const real* input;
  real* output;
  real unit;        // the baseline's unit, 10 x noise
  real binWidth;    // noise / 4
  u64 bins;         // odd
  real* histogram;  // real-channel counts, then imaginary-channel counts
  real* profile;    // the favoured shape of both histograms, laid out alike
  u64 leftCentre, leftStart, leftEnd, rightCentre, rightStart, rightEnd;
  u64 m;         // baseline coefficients per channel
  real* basis;   // m basis functions f_j(p), n values each
  real* params;  // ph0, ph1, m real-channel coefficients, m imaginary-channel coefficients
};

// f_0 = 1 and f_1 the edge-solving function; polynomial: Chebyshev T_j of x = 2 (p - n/2) / n;
// trigonometric: f_(2k-1) = sin k theta, f_(2k) = cos k theta, theta = pi (p - n/2) / n.
void FillBasis(u64 n, u64 m, bool polynomial, real* basis) {
  const real count = static_cast<real>(n);
  for (u64 p = 0; p < n; ++p) {
    const real offset = static_cast<real>(p) - count / 2;
    if (polynomial) {
      const real x = 2 * offset / count;
      real before = 1, current = x;
      basis[p] = 1;
      if (m > 1) basis[n + p] = x;
      for (u64 j = 2; j < m; ++j) {
        const real next = 2 * x * current - before;
        basis[j * n + p] = next;
        before = current;
        current = next;
      }
    } else {
      const real theta = kPi * offset / count;
      basis[p] = 1;
      for (u64 j = 1; j < m; ++j) {
        const real k = static_cast<real>((j + 1) / 2);
        basis[j * n + p] = (j % 2) ? std::sin(k * theta) : std::cos(k * theta);
      }
    }
  }
}

real WindowMean(const real* channel, u64 start, u64 end) {
  real sum = 0;
  for (u64 p = start; p <= end; ++p) sum += channel[p];
  return sum / static_cast<real>(end - start + 1);
}

// Lowers one channel by unit x sum_j c_j f_j(p); c_0 and c_1 first solved from the edge windows
// unless they are fixed.
void SubtractBaseline(const PcBcContext& ctx, real* channel, real* c) {
  const u64 n = ctx.n, m = ctx.m;
  const real* f = ctx.basis;
  if (!(ctx.flags & PCBC_EDGES_FIXED)) {
    real t_left = WindowMean(channel, ctx.leftStart, ctx.leftEnd) / ctx.unit;
    real t_right = WindowMean(channel, ctx.rightStart, ctx.rightEnd) / ctx.unit;
    for (u64 j = 2; j < m; ++j) {
      t_left -= c[j] * f[j * n + ctx.leftCentre];
      t_right -= c[j] * f[j * n + ctx.rightCentre];
    }
    const real x_left = f[n + ctx.leftCentre], x_right = f[n + ctx.rightCentre];
    c[0] = (t_left * x_right - t_right * x_left) / (x_right - x_left);
    c[1] = (t_right - t_left) / (x_right - x_left);
  }
  for (u64 p = 0; p < n; ++p) {
    real b = 0;
    for (u64 j = 0; j < m; ++j) b += c[j] * f[j * n + p];
    channel[p] -= ctx.unit * b;
  }
}

StatusCode ApplyModel(PcBcContext& ctx) {
  const u64 n = ctx.n;
  StatusCode status;
  if (ctx.flags & PCBC_PHASES_HELD)
    status = SArrCopy(n, ctx.input, ctx.output);
  else
    status = SArrFdApplyPhases(n, ctx.input, ctx.output, ctx.params[0], ctx.params[1]);
  if (status != ZQ_OK) return status;
  if (!(ctx.flags & PCBC_NO_BASELINE)) {
    SubtractBaseline(ctx, ctx.output, ctx.params + 2);
    SubtractBaseline(ctx, ctx.output + n, ctx.params + 2 + ctx.m);
  }
  return ZQ_OK;
}

StatusCode EvaluatePcBc(PcBcContext& ctx, real* value) {
  if (const StatusCode status = ApplyModel(ctx)) return status;
  const u64 n = ctx.n, b = ctx.bins;
  real* h = ctx.histogram;
  if (const StatusCode status = SArrHistogram(n, ctx.output, h, b, ctx.binWidth, 0)) return status;
  real sum = 0;
  for (u64 k = 0; k < 2 * b; ++k) sum -= h[k] * ctx.profile[k];
  for (u64 k = 0; k < b / 2; ++k) sum += std::fabs(h[b + k] - h[2 * b - 1 - k]);
  *value = sum / static_cast<real>(b);
  return ZQ_OK;
}

u32 PcBcTarget(FitMinimizer* m) {
  return EvaluatePcBc(*reinterpret_cast<PcBcContext*>(m->fitData), &m->currentValue);
}

// The favoured histogram shapes over u = (k - c) / c, c = floor(B / 2): an absorption spectrum
// is mostly baseline (a peak at 0) with a tail of positive values; its imaginary channel is
// symmetric about 0.
void FillProfile(u64 b, real* profile) {
  const u64 c = b / 2;
  const real s = 1.0 / static_cast<real>(c);
  for (u64 k = 0; k < b; ++k) {
    const real u = (static_cast<real>(k) - static_cast<real>(c)) * s;
    real re;
    if (u < 0) {
      re = u > -75 * s ? 1 + u / (15 * s) : -4 - 96 * (75 * s + u) / (75 * s - 1);
    } else {
      re = (u < 30 * s ? 1 - u / (30 * s) : 0) - 20 * (1 - (u - 1) * (u - 1)) + 21 * u * u * u * u;
    }
    const real v = std::fabs(u);
    profile[k] = re;
    profile[b + k] = (v < 30 * s ? 1 - v / (30 * s) : 0) + 20 * (1 - v) * (1 - v);
  }
}

}  // namespace

extern "C" QUOR_API StatusCode SArrPcBc(u64 n, const real* input, real* output, PcBcFlags flags,
                                        real* ph0, real* ph1, u64 m, real noise) {
  if (ph0) *ph0 = ___NAN;
  if (ph1) *ph1 = ___NAN;
  if (!input || n == 0) return ZQ_MISSING_INPUT;
  if (!output || !ph0 || !ph1) return ZQ_MISSING_OUTPUT_BUFFER;
  if (!std::isfinite(noise) || !(noise > 0) || n < 66) return ZQ_ILLEGAL_ARGUMENT;
  if (m < 2) m = 2;
  const real width = noise / 4;
  const real largest = SArrMaxMagnitude(n, input, nullptr);
  if (!std::isfinite(largest)) return ZQ_ILLEGAL_ARGUMENT;
  real scaled = std::floor(largest / width + 0.5);
  if (scaled > 5000) scaled = 5000;
  const u64 bins = static_cast<u64>(scaled) | 1;
  if (bins < 5) return ZQ_ILLEGAL_ARGUMENT;
  if (m > kMaxQItems / n || 2 * m + 2 > kMaxQItems / 2) return ZQ_NO_MEMORY;

  u32 status = ZQ_OK;
  const SignalBlock<real> owned_params(SArrNew0(&status, m + 1));  // 2m + 2 values
  const SignalBlock<real> owned_histogram(SArrNew0(&status, bins));
  const SignalBlock<real> owned_profile(SArrNew0(&status, bins));
  const SignalBlock<real> owned_basis(SArrNew0(&status, (m * n + 1) / 2));
  real* params = owned_params.get();
  real* histogram = owned_histogram.get();
  real* profile = owned_profile.get();
  real* basis = owned_basis.get();
  if (!params || !histogram || !profile || !basis) return ZQ_NO_MEMORY;

  PcBcContext ctx{};
  FitDataInit(&ctx.data);
  ctx.n = n;
  ctx.flags = flags & ~static_cast<PcBcFlags>(PCBC_EDGES_FIXED);
  ctx.input = input;
  ctx.output = output;
  ctx.unit = 10 * noise;
  ctx.binWidth = width;
  ctx.bins = bins;
  ctx.histogram = histogram;
  ctx.profile = profile;
  ctx.leftStart = 0;
  ctx.leftEnd = 32;
  ctx.leftCentre = 16;
  ctx.rightStart = n - 33;
  ctx.rightEnd = n - 1;
  ctx.rightCentre = n - 17;
  ctx.m = m;
  ctx.basis = basis;
  ctx.params = params;
  FillProfile(bins, profile);
  FillBasis(n, m, (flags & PCBC_POLYNOMIAL) != 0, basis);

  std::vector<real*> values, free_params;
  try {
    values.resize(2 * m + 2);
    free_params.resize(2 * m + 2);
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
  bool any_free = false;
  for (u64 i = 0; i < 2 * m + 2; ++i) {
    values[i] = params + i;
    const bool free = i < 2 ? !(flags & PCBC_PHASES_HELD) : !(flags & PCBC_NO_BASELINE);
    free_params[i] = free ? params + i : nullptr;
    any_free = any_free || free;
  }

  // Every evaluation writes the output; a run that fails restores it.
  std::vector<real> saved;
  try {
    saved.assign(output, output + 2 * n);
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }

  if (!(flags & PCBC_PHASES_HELD)) {
    // Grid searches: ph0 over [0, pi], then ph1 over [-pi, pi]; a strictly lower value wins.
    for (int pass = 0; pass < 2 && status == ZQ_OK; ++pass) {
      real* phase = params + pass;
      const int low = pass == 0 ? 0 : -16;
      real best_value = ___NAN, best = 0;
      for (int k = low; k <= 16; ++k) {
        *phase = k * kPi / 16;
        real value;
        status = EvaluatePcBc(ctx, &value);
        if (status != ZQ_OK) break;
        if (k == low || value < best_value) {
          best_value = value;
          best = *phase;
        }
      }
      *phase = best;
    }
  }

  if (status == ZQ_OK && any_free) {
    FitMinimizer minimizer;
    MinimizerInit(&minimizer, 0, nullptr, &ctx.data);
    minimizer.initialStep = 0.2;
    minimizer.tolerance = 1e-06;
    minimizer.maxCalls = 1000;
    status =
        MinimizerSetup(&minimizer, 0, 2 * m + 2, values.data(), free_params.data(), PcBcTarget);
    if (status == ZQ_OK) status = MinimizerRun(&minimizer, kMinimizerSimplex);
    if (status == ZQ_TOO_MANY_CALLS) status = ZQ_OK;
    MinimizerFree(&minimizer);
  } else if (status == ZQ_OK) {
    real value;
    status = EvaluatePcBc(ctx, &value);  // solves the edge coefficients
  }
  *ph0 = params[0];
  *ph1 = params[1];
  if (status != ZQ_OK) {
    SArrCopy(n, saved.data(), output);
    return status;
  }

  ctx.flags |= PCBC_EDGES_FIXED;
  if (flags & PCBC_OUTPUT_SPECTRUM) return ApplyModel(ctx);
  SArrZero(n, output);
  ctx.input = output;
  ctx.flags |= PCBC_PHASES_HELD;
  if (!(flags & PCBC_NO_BASELINE)) {
    if (const StatusCode result = ApplyModel(ctx)) return result;
  }
  return SArrIpInvertSign(n, output);
}
