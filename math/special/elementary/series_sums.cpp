// Closed forms of arithmetic and geometric sums, the factor x^n / n! of exponential generating
// functions, and a seven-point numerical derivative.
#include <cmath>

#include "quor/chars.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special_series.h"
#include "runtime/numbers/power_kernels.h"

using quor::RealAbs;

namespace {

constexpr real kOneSixth = 0.16666666666666666;

// Below this distance of a power from 1, 1 - power keeps too few digits and the
// difference is formed from the logarithm instead.
constexpr real kNearOne = 0.5;

// 1 + r + ... + r^(n-1) = (1 - r^n) / (1 - r) for r != 1, with power = r^n. Where r^n lies
// near 1 (|r| near 1), 1 - r^n is formed as -expm1(n log1p(|r| - 1)), which keeps its digits;
// there r^n is positive (|1 - r^n| < 1/2), so it equals |r|^n.
real GeometricFactor(u64 n, real r, real power) {
  real numerator = 1.0 - power;
  if (RealAbs(numerator) < kNearOne)
    numerator = -c_Expm1(static_cast<real>(n) * c_Log1p(RealAbs(r) - 1.0));
  return numerator / (1.0 - r);
}

}  // namespace

extern "C" QUOR_API real rAriSum(u64 n, real first, real step) {
  if (n == 0) return 0.0;
  const real count = static_cast<real>(n);
  return count * (first + 0.5 * (count - 1.0) * step);
}

extern "C" QUOR_API real rAriSumFl(u64 n, real first, real last) {
  if (n == 0) return 0.0;
  return (0.5 * static_cast<real>(n)) * (first + last);
}

extern "C" QUOR_API real rAriSumPow2(u64 n, real first, real step) {
  if (n == 0) return 0.0;
  const real count = static_cast<real>(n);
  return count * (first * first +
                  ((count - 1.0) * step) * (first + kOneSixth * (2.0 * count - 1.0) * step));
}

extern "C" QUOR_API real rGeoSum(u64 n, real first, real ratio) {
  if (n == 0) return 0.0;
  if (n == 1) return first;
  if (first == 0) return 0.0;
  if (ratio == 0) return first;
  if (ratio == 1) return static_cast<real>(n) * first;
  return first * GeometricFactor(n, ratio, ruPower(ratio, n));
}

extern "C" QUOR_API real rGeoSumPow2(u64 n, real first, real ratio) {
  return rGeoSum(n, first * first, ratio * ratio);
}

extern "C" QUOR_API real rGeoSumFl(u64 n, real first, real last) {
  if (n == 0) return 0.0;
  if (n == 1) return first;
  if (first == last) return static_cast<real>(n) * first;
  if (first == 0 || (first < 0) != (last < 0)) return ___NAN;
  const real steps = static_cast<real>(n - 1);
  const real q = rPow(last / first, 1.0 / steps);
  if (RealAbs(1.0 - q) >= kNearOne) return (first - q * last) / (1.0 - q);
  // A ratio near 1: with L = ln(last / first) the sum is first (q^n - 1) / (q - 1), where
  // q - 1 = expm1(L / (n - 1)) and q^n - 1 = expm1(L n / (n - 1)).
  const real log_ratio = c_Log1p((last - first) / first);
  const real per_step = log_ratio / steps;
  return first * (c_Expm1(per_step * static_cast<real>(n)) / c_Expm1(per_step));
}

extern "C" QUOR_API real rGeoAri(u64 n, real ratio, real increment) {
  if (ratio == 1) return 1.0 + static_cast<real>(n) * increment;
  const real power = ruPower(ratio, n);
  if (rIsNAN(power)) return ___NAN;
  return power + increment * GeometricFactor(n, ratio, power);
}

extern "C" QUOR_API real rEgfFactor(real x, u64 n) {
  if (n == 0) return 1.0;
  real t = x;
  for (u64 i = 2; i <= n; ++i) {
    // Once 0 or not a number, the product stays so.
    if (t == 0 || std::isnan(t)) return t;
    // Past the range of reals before the last factor: the later factors below 1 may bring
    // the value back, so it is formed from the logarithms.
    if (std::isinf(t)) {
      const real count = static_cast<real>(n);
      const real magnitude = c_Exp(count * c_Log(RealAbs(x)) - c_Lgamma(count + 1.0));
      return (x < 0 && (n & 1)) ? -magnitude : magnitude;
    }
    t = (x / static_cast<real>(i)) * t;
  }
  return t;
}

extern "C" QUOR_API real rDerivative(real x, DifferentiatedFunction f) {
  // A step of 2^-26 relative to max(1, |x|), a power of two so that every point x + j h is
  // exactly representable whenever it stays in x's binade.
  real h = ___SqrtEpsReal;
  if (RealAbs(x) > 1) h = std::ldexp(h, std::ilogb(x));
  // The least-squares slope over seven points, weights j / 28; the calls in this order.
  const real f_3 = f(x - 3.0 * h), f_2 = f(x - 2.0 * h), f_1 = f(x - h);
  const real f1 = f(x + h), f2 = f(x + 2.0 * h), f3 = f(x + 3.0 * h);
  const real sum = -0.1071428571428571 * f_3 - 0.0714285714285714 * f_2 - 0.0357142857142857 * f_1 +
                   0.0357142857142857 * f1 + 0.0714285714285714 * f2 + 0.1071428571428571 * f3;
  return sum / h;
}
