// Covariance, variance with a divisor correction, and the clipped standard deviation of real
// arrays. Deviations are summed about a mean taken first (two passes), which keeps the result
// accurate when the mean is large against the spread.
#include <cmath>

#include "quor/probability_array_statistics.h"
#include "quor/reals.h"
#include "runtime/numbers/sum_kernels.h"

namespace {

inline bool Missing(u64 n, const real* x) { return !x || n == 0; }

}  // namespace

extern "C" QUOR_API real pRArrCovariance(u64 n, const real* x, const real* y) {
  if (Missing(n, x) || !y) return ___NAN;
  const real mx = quor::MeanOfItems(n, x);
  const real my = quor::MeanOfItems(n, y);
  real s = 0.0;
  for (u64 i = 0; i < n; ++i) s += (x[i] - mx) * (y[i] - my);
  return s / static_cast<real>(n);
}

extern "C" QUOR_API real pRArrVarianceCorr(u64 n, const real* x, real c, real* mean) {
  const real divisor = static_cast<real>(n) + c;
  if (!x || !(divisor >= 0.001)) return ___NAN;
  const real m = quor::MeanOfItems(n, x);
  real s = 0.0;
  for (u64 i = 0; i < n; ++i) {
    const real d = x[i] - m;
    s += d * d;
  }
  if (mean) *mean = m;
  return s / divisor;
}

extern "C" QUOR_API real pRArrStdCorr(u64 n, const real* x, real c, real* mean) {
  if (!x || n < 2) return ___NAN;
  return std::sqrt(pRArrVarianceCorr(n, x, c, mean));
}

extern "C" QUOR_API real pRArrStdThreshold(u64 n, const real* x, real k, u64 iterations) {
  real s = pRArrStdCorr(n, x, -1.0, nullptr);
  if (rIsNAN(s)) return s;
  for (u64 pass = 0; pass < iterations; ++pass) {
    const real limit = std::fabs(k * s);
    u64 kept = 0;
    real sum = 0.0;
    for (u64 i = 0; i < n; ++i) {
      if (std::fabs(x[i]) < limit) {
        ++kept;
        sum += x[i];
      }
    }
    if (kept < 2) return ___NAN;
    const real m = sum / static_cast<real>(kept);
    real squares = 0.0;
    for (u64 i = 0; i < n; ++i) {
      if (std::fabs(x[i]) < limit) squares += (x[i] - m) * (x[i] - m);
    }
    s = std::sqrt(squares / static_cast<real>(kept - 1));
  }
  return s;
}
