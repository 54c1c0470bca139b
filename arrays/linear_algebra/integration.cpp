// Newton-Cotes rules over evenly sampled values and Gauss-Legendre points. The composite rules
// add their samples by stride (RArrSkipSum), so each weight class is one strided sum.
#include <cmath>

#include "quor/arrays_integration.h"
#include "quor/arrays_sums.h"
#include "quor/reals.h"
#include "runtime/numbers/real_constants.h"

using quor::kPi;

namespace {

// Newton steps per node; the iteration converges in a handful, the cap only stops a cycle
// between two neighbouring doubles.
constexpr int kMaxNewtonSteps = 100;

bool Finite(real x) { return std::isfinite(x); }

// P_n(z) by the three-term recurrence, and its derivative from P_n and P_(n-1).
real LegendreAndDerivative(u64 n, real z, real* derivative) {
  real p1 = 1.0, p2 = 0.0;
  for (u64 j = 0; j < n; ++j) {
    const real p3 = p2;
    p2 = p1;
    const real jj = static_cast<real>(j);
    p1 = ((2.0 * jj + 1.0) * z * p2 - jj * p3) / (jj + 1.0);
  }
  // (z - 1)(z + 1) rather than z^2 - 1, which loses digits near the ends.
  *derivative = static_cast<real>(n) * (z * p1 - p2) / ((z - 1.0) * (z + 1.0));
  return p1;
}

}  // namespace

extern "C" QUOR_API real RArrTrapez2(const real* y) {
  if (!y) return ___NAN;
  return (y[0] + y[1]) / 2.0;
}

extern "C" QUOR_API real RArrSimpson3(const real* y) {
  if (!y) return ___NAN;
  return (y[0] + 4.0 * y[1] + y[2]) / 3.0;
}

extern "C" QUOR_API real RArrSimpson38(const real* y) {
  if (!y) return ___NAN;
  return 0.375 * (y[0] + 3.0 * y[1] + 3.0 * y[2] + y[3]);
}

extern "C" QUOR_API real RArrTrapez2Ex(u64 n, const real* y) {
  if (!y || n == 0) return ___NAN;
  const real sum = RArrSum(n, y, 1);
  if (!Finite(sum)) return sum;
  return sum - (y[0] + y[n - 1]) / 2.0;
}

extern "C" QUOR_API real RArrSimpson3Ex(u64 n, const real* y) {
  // Simpson needs an odd number of points, at least three: m of them, the rest a trapezoid.
  if (!y || n < 3) return ___NAN;
  const u64 m = n % 2 ? n : n - 1;
  const real even = RArrSkipSum(m, y, 2);
  const real odd = RArrSkipSum(m - 2, y + 1, 2);
  const real s = 2.0 * even + 4.0 * odd;
  if (!Finite(s)) return s;
  real integral = (s - y[0] - y[m - 1]) / 3.0;
  if (m != n) integral += RArrTrapez2(y + n - 2);
  return integral;
}

extern "C" QUOR_API real RArrSimpson38Ex(u64 n, const real* y) {
  if (!y || n < 4) return ___NAN;
  // m points, m - 1 intervals a multiple of 3; n - m (0, 1 or 2) intervals left over.
  const u64 m = n - (n - 1) % 3;
  const real ends = RArrSkipSum(m, y, 3);
  const real first_inner = RArrSkipSum(m - 3, y + 1, 3);
  const real second_inner = RArrSkipSum(m - 3, y + 2, 3);
  const real s = 2.0 * ends + 3.0 * first_inner + 3.0 * second_inner;
  if (!Finite(s)) return s;
  real integral = 0.375 * (s - y[0] - y[m - 1]);
  if (n - m == 2) integral += RArrSimpson3(y + n - 3);
  if (n - m == 1) integral += RArrTrapez2(y + n - 2);
  return integral;
}

extern "C" QUOR_API void RArrGaussLegendrePoints(real a, real b, u64 n, real* nodes,
                                                 real* weights) {
  if (!nodes || !weights || n == 0) return;
  const real centre = (a + b) / 2.0, half = (b - a) / 2.0;
  const real order = static_cast<real>(n);
  for (u64 i = 0; i < (n + 1) / 2; ++i) {
    // The i-th largest root of P_n lies close to this cosine.
    real z = std::cos(kPi * (static_cast<real>(i) + 0.75) / (order + 0.5));
    real derivative = 0.0;
    for (int step = 0; step < kMaxNewtonSteps; ++step) {
      const real p = LegendreAndDerivative(n, z, &derivative);
      const real previous = z;
      z = previous - p / derivative;
      if (!(std::fabs(z - previous) > ___5EpsReal)) break;
    }
    nodes[i] = centre - half * z;
    nodes[n - 1 - i] = centre + half * z;
    // The weight 2 / ((1 - x^2) P_n'(x)^2) changes by -2x/(1 - x^2) relative per unit of x near
    // the ends, so the node's own rounding (below an ulp, the last Newton step) would cost up to
    // a few 1e-13 there: the weight is taken at the final z and moved to the root z - p/P_n'.
    const real p = LegendreAndDerivative(n, z, &derivative);
    const real one_minus_z2 = (1.0 - z) * (1.0 + z);
    const real to_root = 2.0 * z * (p / derivative) / one_minus_z2;
    const real weight = 2.0 * half / (one_minus_z2 * derivative * derivative) * (1.0 + to_root);
    weights[i] = weight;
    weights[n - 1 - i] = weight;
  }
}
