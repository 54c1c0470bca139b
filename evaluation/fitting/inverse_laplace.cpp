// The inverse Laplace transform of a relaxation curve by the simplex: the amplitudes of a fixed
// grid of rates, searched as logarithms so that they stay positive, under two smoothness
// penalties whose weights follow the search.
#include <cmath>

#include "arrays/linear_algebra/linear_algebra_kernels.h"
#include "arrays/linear_algebra/matrix_products.h"
#include "arrays/linear_algebra/tall_qr.h"
#include "evaluation/fitting/fit_data.h"
#include "evaluation/fitting/minimizer.h"
#include "quor/fits.h"
#include "quor/status.h"
#include "runtime/core/memory.h"

namespace quor {
namespace {

// The floor of a scaled amplitude, at the start and at the pinned ends of the grid.
constexpr real kAmplitudeFloor = 1e-5;

// The sum of squares of the residuals in factored form. With the design matrix A = [1 | K]
// (the offset's column of ones, then the kernel exp(-r_j x_i)) factored as Q R and Q^T (y / s)
// split into g (its first M + 1 items) and h (the rest), every z = (offset, amplitudes) has
// |A z - y / s|^2 = |R z - g|^2 + |h|^2: (M + 1)^2 / 2 products per evaluation instead of n M,
// and as accurate as the sum over the points, since R and g carry the rounding of one
// orthogonal factorisation (the normal equations A^T A would square A's condition).
struct FactoredSquares {
  const real* design;  // the reflections of the factorisation, n x (M + 1)
  const real* r;       // R, (M + 1) x (M + 1), column-major, upper triangular
  real* qty;           // Q^T (y / s): g, then h
  real tail;           // |h|^2
};

// The fit data with the design of the run, computed once, the target's work rows: z, the offset
// and the amplitudes themselves (M + 1), and either the residuals in factored form (M + 1) or
// the model of the plain form (n); and the penalty weights of the two roughness terms. The
// weights belong to the run: they start afresh with its first evaluation and only fall during
// it, so runs beside each other in other threads do not move them.
struct LaplaceFitData {
  FitData data;
  const real* kernel;        // the plain form: exp(-r_j x_i), column j holding rate j, n x M
  FactoredSquares factored;  // r null in the plain form
  real* z;
  real* work;
  real weight1;
  real weight2;
};

// True when the measure of the flags is the plain sum of squared deviations (ResidualNorm's
// codes 0 and above 5 square, bits 0 and 2 ask for the largest measure instead of the sum), the
// one the factored form gives.
bool SumsPlainSquares(u32 flags) {
  const u32 norm = flags & kFitNormMask;
  return (norm == 0 || norm > 5) && !(flags & (kFitMaximumRule | kFitRelative | kFitSpacingWeight));
}

// A weight w / roughness, or 0 where the roughness gives none.
real Weight(real w, real roughness) {
  return (roughness > 0 && std::isfinite(roughness)) ? w / roughness : 0.0;
}

// A strict local maximum b between a and c gives a quarter of its excess over the higher
// neighbour to each neighbour, when that is more than 0.2 % of it.
void SpreadPeaks(real* const* p, u64 M) {
  for (u64 k = 2; k + 2 <= M; ++k) {
    const real a = std::exp(*p[k - 1]), b = std::exp(*p[k]), c = std::exp(*p[k + 1]);
    if (!(b > a && b > c)) continue;
    const real d = (b - (a > c ? a : c)) / 4;
    if (d > 0.002 * b) {
      *p[k] = std::log(b - 2 * d);
      *p[k - 1] = std::log(a + d);
      *p[k + 1] = std::log(c + d);
    }
  }
}

// |R z - g|^2 + |h|^2, R z taken column by column of R.
real FactoredTotal(const FactoredSquares& f, u64 p, const real* z, real* v) {
  for (u64 i = 0; i < p; ++i) v[i] = -f.qty[i];
  for (u64 j = 0; j < p; ++j) AddScaled(j + 1, z[j], f.r + j * p, v);
  real sum = 0;
  for (u64 i = 0; i < p; ++i) sum += v[i] * v[i];
  return sum + f.tail;
}

// The measure of the flags summed (or its largest) over the points, from the model.
real PlainTotal(const LaplaceFitData& run, u32 flags, u64 M) {
  const FitData& d = run.data;
  real* model = run.work;
  MultiplyInto(run.kernel, run.z + 1, d.count, M, 1, 1, M, model);
  ResidualTotal total(flags, d.x, d.count);
  for (u64 i = 0; i < d.count; ++i) total.Add(i, d.y[i] / d.yScale, run.z[0] + model[i]);
  return total.value();
}

// Parameter 0 the scaled offset, parameters 1..M the logarithms of the scaled amplitudes.
u32 IltTarget(FitMinimizer* m) {
  auto* run = reinterpret_cast<LaplaceFitData*>(m->fitData);
  const FitData& d = run->data;
  real* const* p = m->values;
  const u64 M = m->paramCount - 1;
  const real floor = std::log(kAmplitudeFloor);
  *p[1] = *p[2] = *p[M - 1] = *p[M] = floor;
  SpreadPeaks(p, M);

  real* z = run->z;
  z[0] = *p[0];
  for (u64 j = 0; j < M; ++j) z[j + 1] = std::exp(*p[j + 1]);
  const real total = run->factored.r ? FactoredTotal(run->factored, M + 1, z, run->work)
                                     : PlainTotal(*run, m->flags, M);
  m->fitData->rms = std::fabs(d.yScale) * std::sqrt(total / static_cast<real>(d.count));

  const real* b = z + 1;
  real s1 = 0, s2 = 0;
  for (u64 k = 2; k + 2 <= M; ++k) {
    const real b0 = b[k - 2], b1 = b[k - 1], b2 = b[k];
    s1 += (b1 - b0) * (b1 - b0);
    s2 += (2 * b1 - b0 - b2) * (2 * b1 - b0 - b2);
  }
  const real w = 0.02 * total;
  const real w1 = Weight(w, s1), w2 = Weight(w, s2);
  if (m->callCount == 0) {
    run->weight1 = w1;
    run->weight2 = w2;
  } else {
    if (w1 < run->weight1 / 2) run->weight1 = w1;
    if (w2 < run->weight2 / 2) run->weight2 = w2;
  }
  m->currentValue = total;
  if (run->weight1 > 0) m->currentValue += run->weight1 * s1;
  if (run->weight2 > 0) m->currentValue += run->weight2 * s2;
  return ZQ_OK;
}

// The call budget of settings[2]: 0 for a value below 1 or not a number, all ones beyond u64.
u64 CallBudget(real value) {
  if (!(value >= 1)) return 0;
  if (value >= 18446744073709551615.0) return ~0ull;
  return static_cast<u64>(value);
}

// Column j of the n x M kernel: exp(-r_j x_i).
void FillKernel(u64 n, const real* x, u64 M, const real* rates, real* kernel) {
  for (u64 j = 0; j < M; ++j)
    for (u64 i = 0; i < n; ++i) kernel[j * n + i] = std::exp(-rates[j] * x[i]);
}

// Factors the design [1 | K] (n x (M + 1), n > M) in place and Q^T (y / s) into qty.
FactoredSquares FactorDesign(u64 n, const real* x, const real* y, real s, u64 M, const real* rates,
                             real* design, real* r, real* qty) {
  for (u64 i = 0; i < n; ++i) design[i] = 1.0;
  FillKernel(n, x, M, rates, design + n);
  for (u64 i = 0; i < n; ++i) qty[i] = y[i] / s;
  FactorTallQR(design, n, M + 1, r, qty, 1);
  real tail = 0;
  for (u64 i = M + 1; i < n; ++i) tail += qty[i] * qty[i];
  return FactoredSquares{design, r, qty, tail};
}

// residuals = s (y / s - A z) = s Q (Q^T (y / s) - R z), the items of Q^T (y / s) past M + 1 kept.
void FactoredResiduals(const FactoredSquares& f, u64 n, u64 p, const real* z, real s, real* v,
                       real* residuals) {
  FactoredTotal(f, p, z, v);
  for (u64 i = 0; i < p; ++i) f.qty[i] = -v[i];
  ApplyTallQ(f.design, n, p, f.r, f.qty);
  for (u64 i = 0; i < n; ++i) residuals[i] = s * f.qty[i];
}

}  // namespace
}  // namespace quor

using namespace quor;

extern "C" QUOR_API StatusCode InverseLaplaceTransform(u64 mode, u32 flags, u64 n, const real* x,
                                                       const real* y, u64 M, const real* rates,
                                                       real* amplitudes, real* offset,
                                                       const real* settings, real* residuals,
                                                       MinimizerCallback callback,
                                                       void* callbackContext) {
  if (mode != 1) return ZQ_ILLEGAL_MODE;
  if (!x || !y || !rates || !settings) return ZQ_MISSING_INPUT;
  if (!amplitudes || !offset) return ZQ_MISSING_OUTPUT_BUFFER;
  if (n == 0 || M < 2) return ZQ_ILLEGAL_ARGUMENT;

  // The design or the kernel, the factorisation's R and Q^T (y / s) in the factored form, the
  // target's work rows (z and the factored residuals or the model) and the parameter pointers
  // (2 (M + 1)).
  const bool factored = SumsPlainSquares(flags) && n > M;
  u32 status = ZQ_OK;
  OwnedReals design, r, qty, work, pointers;
  u64 params, work_items;
  if (!CheckedAdd(M, 1, &params) || !CheckedAdd(params, factored ? params : n, &work_items))
    return ZQ_NO_MEMORY;
  if (!design.Allocate(&status, n, factored ? params : M) ||
      (factored && (!r.Allocate(&status, params, params) || !qty.Allocate(&status, n, 1))) ||
      !work.Allocate(&status, work_items, 1) || !pointers.Allocate(&status, params, 2))
    return status;
  static_assert(sizeof(real*) == sizeof(real), "a pointer takes one item of the block");
  const real s = FitNormalizationScale(flags, y, n);

  LaplaceFitData run;
  if (factored) {
    run.kernel = nullptr;
    run.factored = FactorDesign(n, x, y, s, M, rates, design.get(), r.get(), qty.get());
  } else {
    FillKernel(n, x, M, rates, design.get());
    run.kernel = design.get();
    run.factored = FactoredSquares{};
  }
  run.z = work.get();
  run.work = work.get() + params;
  run.weight1 = run.weight2 = 0.0;
  FitData& data = run.data;
  FitDataInit(&data);
  data.flags = flags;
  data.count = n;
  data.x = x;
  data.y = y;
  data.termCount = M;
  // During the search the caller's array holds the logarithms of the scaled amplitudes.
  data.amplitudes = amplitudes;
  data.rates = const_cast<real*>(rates);
  data.settings = const_cast<real*>(settings);
  data.yScale = s;
  FitMinimizer m;
  MinimizerInit(&m, flags, nullptr, &data);
  m.callback = callback;
  m.callbackContext = callbackContext;

  if (flags & kFitAutoStart) {
    if (!(flags & kFitFixedOffset)) *offset = y[n - 1];
    for (u64 j = 0; j < M; ++j) amplitudes[j] = (y[0] - y[n - 1]) / static_cast<real>(M);
  }
  *offset /= s;
  for (u64 j = 0; j < M; ++j) {
    real a = amplitudes[j] / s;
    if (!(a >= kAmplitudeFloor)) a = kAmplitudeFloor;
    amplitudes[j] = std::log(a);
  }

  auto** values = reinterpret_cast<real**>(pointers.get());
  real** free_params = values + params;
  values[0] = offset;
  free_params[0] = (flags & kFitFixedOffset) ? nullptr : offset;
  for (u64 j = 0; j < M; ++j) values[j + 1] = free_params[j + 1] = amplitudes + j;
  status = MinimizerSetParameters(&m, params, values, free_params);
  if (status == ZQ_OK) {
    m.target = IltTarget;
    m.maxCalls = CallBudget(settings[2]);
    m.initialStep = 0.2;
    m.tolerance = 0.0001;
    status = MinimizerRun(&m, kMinimizerSimplex);
  }
  MinimizerFree(&m);
  if (status != ZQ_OK && status != ZQ_TOO_MANY_CALLS) return status;

  if (residuals && factored) {
    run.z[0] = *offset;
    for (u64 j = 0; j < M; ++j) run.z[j + 1] = std::exp(amplitudes[j]);
    FactoredResiduals(run.factored, n, params, run.z, s, run.work, residuals);
  }
  *offset *= s;
  for (u64 j = 0; j < M; ++j) amplitudes[j] = std::exp(amplitudes[j]) * s;
  if (residuals && !factored) {
    real* model = run.work;
    MultiplyInto(run.kernel, amplitudes, n, M, 1, 1, M, model);
    for (u64 i = 0; i < n; ++i) residuals[i] = y[i] - (*offset + model[i]);
  }
  return ZQ_OK;
}
