// The inverse Laplace transform of a relaxation curve by the simplex: the amplitudes of a fixed
// grid of rates, searched as logarithms so that they stay positive, under two smoothness
// penalties whose weights follow the search.
#include <cmath>

#include "arrays/linear_algebra/linear_algebra_kernels.h"
#include "arrays/linear_algebra/matrix_products.h"
#include "evaluation/fitting/fit_data.h"
#include "evaluation/fitting/minimizer.h"
#include "quor/fits.h"
#include "quor/status.h"
#include "runtime/core/memory.h"

namespace quor {
namespace {

// The floor of a scaled amplitude, at the start and at the pinned ends of the grid.
constexpr real kAmplitudeFloor = 1e-5;

// The fit data with the kernel exp(-r_j x_i) of the run (column j holds rate j over the n
// points), computed once per run, the target's work rows: the amplitudes themselves (M) and the
// model (n), and the penalty weights of the two roughness terms. The weights belong to the run:
// they start afresh with its first evaluation and only fall during it, so runs beside each other
// in other threads do not move them.
struct LaplaceFitData {
  FitData data;
  const real* kernel;
  real* b;
  real* model;
  real weight1;
  real weight2;
};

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

// Parameter 0 the scaled offset, parameters 1..M the logarithms of the scaled amplitudes.
u32 IltTarget(FitMinimizer* m) {
  auto* run = reinterpret_cast<LaplaceFitData*>(m->fitData);
  const FitData& d = run->data;
  real* const* p = m->values;
  const u64 M = m->paramCount - 1;
  const real floor = std::log(kAmplitudeFloor);
  *p[1] = *p[2] = *p[M - 1] = *p[M] = floor;
  SpreadPeaks(p, M);

  real* b = run->b;
  for (u64 j = 0; j < M; ++j) b[j] = std::exp(*p[j + 1]);
  real* model = run->model;
  MultiplyInto(run->kernel, b, d.count, M, 1, 1, M, model);
  ResidualTotal total(m->flags, d.x, d.count);
  for (u64 i = 0; i < d.count; ++i) total.Add(i, d.y[i] / d.yScale, *p[0] + model[i]);
  m->fitData->rms = std::fabs(d.yScale) * std::sqrt(total.value() / static_cast<real>(d.count));

  real s1 = 0, s2 = 0;
  for (u64 k = 2; k + 2 <= M; ++k) {
    const real b0 = b[k - 2], b1 = b[k - 1], b2 = b[k];
    s1 += (b1 - b0) * (b1 - b0);
    s2 += (2 * b1 - b0 - b2) * (2 * b1 - b0 - b2);
  }
  const real w = 0.02 * total.value();
  const real w1 = Weight(w, s1), w2 = Weight(w, s2);
  if (m->callCount == 0) {
    run->weight1 = w1;
    run->weight2 = w2;
  } else {
    if (w1 < run->weight1 / 2) run->weight1 = w1;
    if (w2 < run->weight2 / 2) run->weight2 = w2;
  }
  m->currentValue = total.value();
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

  // The kernel (n x M, column-major), the target's work rows (M + n) and the parameter
  // pointers (2 (M + 1)).
  u32 status = ZQ_OK;
  OwnedReals kernel, work, pointers;
  u64 params, work_items;
  if (!CheckedAdd(M, 1, &params) || !CheckedAdd(M, n, &work_items)) return ZQ_NO_MEMORY;
  if (!kernel.Allocate(&status, n, M) || !work.Allocate(&status, work_items, 1) ||
      !pointers.Allocate(&status, params, 2))
    return status;
  static_assert(sizeof(real*) == sizeof(real), "a pointer takes one item of the block");
  for (u64 j = 0; j < M; ++j)
    for (u64 i = 0; i < n; ++i) kernel.get()[j * n + i] = std::exp(-rates[j] * x[i]);

  LaplaceFitData run;
  FitData& data = run.data;
  FitDataInit(&data);
  run.kernel = kernel.get();
  run.b = work.get();
  run.model = work.get() + M;
  run.weight1 = run.weight2 = 0.0;
  data.flags = flags;
  data.count = n;
  data.x = x;
  data.y = y;
  data.termCount = M;
  // During the search the caller's array holds the logarithms of the scaled amplitudes.
  data.amplitudes = amplitudes;
  data.rates = const_cast<real*>(rates);
  data.settings = const_cast<real*>(settings);
  FitMinimizer m;
  MinimizerInit(&m, flags, nullptr, &data);
  m.callback = callback;
  m.callbackContext = callbackContext;

  if (flags & kFitAutoStart) {
    if (!(flags & kFitFixedOffset)) *offset = y[n - 1];
    for (u64 j = 0; j < M; ++j) amplitudes[j] = (y[0] - y[n - 1]) / static_cast<real>(M);
  }
  const real s = FitNormalizationScale(flags, y, n);
  data.yScale = s;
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

  *offset *= s;
  for (u64 j = 0; j < M; ++j) amplitudes[j] = std::exp(amplitudes[j]) * s;
  if (residuals) {
    real* model = work.get();
    MultiplyInto(kernel.get(), amplitudes, n, M, 1, 1, M, model);
    for (u64 i = 0; i < n; ++i) residuals[i] = y[i] - (*offset + model[i]);
  }
  return ZQ_OK;
}
