// The spherical Bessel functions j and y: closed forms for the orders 0, 1 and 2 with their first
// derivatives, the integer orders by their power series, and the real orders through the
// cylinder functions, j_nu(x) = sqrt(pi/(2x)) J_(nu+1/2)(x) and likewise y with Y.
//
// The closed forms of j1 and j2 subtract nearly equal terms as x falls towards 0 (j2 loses all
// its digits by x = 1e-5), so below kSeriesBound they take the power series, which converges
// fast there and whose terms alternate without cancelling; below kSmallArgument the three-term
// polynomials of the series stand alone. The integer-order series sum to a relative tolerance
// while they are sound (x^2 < 2(2n + 3), where the sum of the magnitudes of the terms stays
// within e^2 of the sum); beyond, j_n comes from J_(n+1/2) and y_n from the upward recurrence
// of y, which y obeys stably as the order grows.
#include <cmath>
#include <limits>

#include "math/special/bessel/bessel_kernels.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/special_bessel.h"
#include "quor/special_factorials.h"
#include "quor/special_safe.h"
#include "quor/special_spherical.h"
#include "runtime/numbers/real_constants.h"

namespace quor {
namespace {

// Below it the small-argument polynomials.
constexpr real kSmallArgument = 0.001;
// The polynomials: j0 = 1 - a^2/6 + a^4/120, j1 = x (1/3 - a^2/30 + a^4/840), j2 = a^2 (1/15 -
// a^2/210 + a^4/7560), and j1' = 1/3 - a^2/10 + a^4/168.
constexpr real kJ0Second = 0.16666666666666666;
constexpr real kJ0Fourth = 0.008333333333333333;
constexpr real kJ1First = 0.3333333333333333;
constexpr real kJ1Third = 0.03333333333333333;
constexpr real kJ1Fifth = 0.0011904761904761906;
constexpr real kJ2Second = 0.06666666666666667;
constexpr real kJ2Fourth = 0.004761904761904762;
constexpr real kJ2Sixth = 0.00013227513227513228;
constexpr real kJ1DSecond = 0.1;
constexpr real kJ1DFourth = 0.005952380952380952;

// Below it j1 and j2 take the series instead of the closed forms.
constexpr real kSeriesBound = 2;

// Terms of the series at most (they need about 30 where they are used).
constexpr i64 kSeriesMaxTerms = 1000;
// Up to this order (2n + 1)!! is finite (301!! is not) and the series serve.
constexpr i64 kSeriesMaxOrder = 149;
// The upward recurrence of y stops at this many steps; an order beyond that it has not
// overflowed by then is ___NAN.
constexpr u64 kMaxRecurrenceSteps = u64{1} << 20;
// The smallest normal double.
constexpr real kSmallestNormal = std::numeric_limits<real>::min();
// Orders from 2^52 on have no half-integer neighbour among the doubles.
constexpr i64 kLargestExactHalfOrder = i64{1} << 52;

// Is the power series of j_n sound at x?
bool SeriesServes(real x, i64 n) {
  return n <= kSeriesMaxOrder && x * x < 2 * (2 * static_cast<real>(n) + 3);
}

// sum_k (-x^2/2)^k / (k! (2n + 3)(2n + 5)...(2n + 2k + 1)), until a term is below half an ulp of
// the sum: j_n(x) = x^n / (2n + 1)!! times it.
real SphericalSeriesSum(real x, i64 n) {
  const real q = -0.5 * x * x;
  real term = 1, sum = 1;
  for (i64 k = 0; k < kSeriesMaxTerms; ++k) {
    term *= q / (static_cast<real>(k + 1) * static_cast<real>(2 * n + 2 * k + 3));
    sum += term;
    if (!(std::fabs(term) > 0.5 * ___EpsReal * std::fabs(sum))) break;
  }
  return sum;
}

// sqrt(pi/(2x)) J_order(x), x > 0. Where J lies below the doubles at a small x, sqrt(pi/(2x))
// can still lift j into them: there the series of J scaled by 10^300 serves.
real FromCylinderJ(real x, real order) {
  const real factor = kSqrtHalfPi / std::sqrt(x);
  real sign = 1;
  if (BesselIsNegativeInteger(order)) {
    // J_-m = (-1)^m J_m.
    if (std::fmod(order, 2.0) != 0) sign = -1;
    order = -order;
  }
  const real j = rBesselJnu(x, order);
  if (std::fabs(j) >= kSmallestNormal || !(x < kSeriesBound) || order < 0) return sign * j * factor;
  return sign * (factor * rBesselJnuSeriesScaled(x, order, nullptr)) * kBesselSeriesUnscale;
}

real JBySeries(real x, i64 n) {
  return riPower(x, n) * (1 / rDoubleFactorial(2 * n + 1)) * SphericalSeriesSum(x, n);
}

// y_n(x) = -(S1 + (-1)^n S2) / x^(n+1), q = x^2/2: S1 = sum_(k=0..n) (2n-2k-1)!! q^k / k! and
// S2 = sum_(k>n) (-q)^k / (k! (2k-2n-1)!!).
real YBySeries(real x, i64 n) {
  const real q = 0.5 * x * x;
  real term = n == 0 ? 1.0 : rDoubleFactorial(2 * n - 1);
  real s1 = term;
  for (i64 k = 0; k < n; ++k) {
    term *= q / (static_cast<real>(k + 1) * static_cast<real>(2 * n - 2 * k - 1));
    s1 += term;
  }
  // (-q)^(n+1) / (n+1)! as a product, whose members stay in range where q^(n+1) would not.
  term = 1;
  for (i64 k = 1; k <= n + 1; ++k) term *= -q / static_cast<real>(k);
  real s2 = term;
  for (i64 k = n + 1; k < kSeriesMaxTerms; ++k) {
    term *= -q / (static_cast<real>(k + 1) * static_cast<real>(2 * (k - n) + 1));
    s2 += term;
    if (!(std::fabs(term) > 0.5 * ___EpsReal * std::fabs(s2))) break;
  }
  const real sum = n % 2 == 0 ? s1 + s2 : s1 - s2;
  return -rSafeDiv(sum, riPower(x, n + 1));
}

// y_n by y_(k+1) = (2k + 1)/x y_k - y_(k-1) from y_0 and y_1; once a member overflows (the
// orders beyond it overflow too), that infinity.
real YByRecurrence(real x, u64 n) {
  real previous = rBessel_y0(x), current = rBessel_y1(x);
  if (n == 0) return previous;
  const u64 steps = n - 1;
  for (u64 k = 1; k <= steps; ++k) {
    if (k > kMaxRecurrenceSteps) return ___NAN;
    const real next = (2 * static_cast<real>(k) + 1) / x * current - previous;
    previous = current;
    current = next;
    if (std::isinf(current)) return current;
  }
  return current;
}

// (-1)^m for m >= 0.
real SignOfPower(u64 m) { return m % 2 == 0 ? 1.0 : -1.0; }

real YSeriesFunction(real x, i64 n);

// j_-m = (-1)^m y_(m-1) and y_-m = (-1)^(m+1) j_(m-1), m >= 1, taken as m - 1 = -(n + 1) so
// that n = -2^63 stays in range.
real JSeriesFunction(real x, i64 n) {
  if (n < 0) {
    const i64 below = -(n + 1);
    return -SignOfPower(static_cast<u64>(below)) * YSeriesFunction(x, below);
  }
  if (SeriesServes(x, n)) return JBySeries(x, n);
  if (n >= kLargestExactHalfOrder) {
    const real j = FromCylinderJ(x, static_cast<real>(n));
    return j == 0 ? j : ___NAN;
  }
  return FromCylinderJ(x, static_cast<real>(n) + 0.5);
}

real YSeriesFunction(real x, i64 n) {
  if (n < 0) {
    const i64 below = -(n + 1);
    return SignOfPower(static_cast<u64>(below)) * JSeriesFunction(x, below);
  }
  if (SeriesServes(x, n)) return YBySeries(x, n);
  return YByRecurrence(x, static_cast<u64>(n));
}

}  // namespace
}  // namespace quor

using namespace quor;

extern "C" QUOR_API real rBessel_j0(real x) {
  const real a = std::fabs(x);
  if (a < kSmallArgument) return 1 + a * a * (a * a * kJ0Fourth - kJ0Second);
  return rSin(a) / a;
}

extern "C" QUOR_API real rBessel_j1(real x) {
  const real a = std::fabs(x);
  if (a < kSmallArgument) return x * (kJ1First + a * a * (a * a * kJ1Fifth - kJ1Third));
  if (a < kSeriesBound) return x * SphericalSeriesSum(a, 1) / 3;
  return (rBessel_j0(a) - rCos(a)) / x;
}

extern "C" QUOR_API real rBessel_j2(real x) {
  const real a = std::fabs(x);
  if (a < kSmallArgument) return a * a * (kJ2Second + a * a * (a * a * kJ2Sixth - kJ2Fourth));
  if (a < kSeriesBound) return a * a * SphericalSeriesSum(a, 2) / 15;
  const real three_over_square = 3 / (a * a);
  return (three_over_square - 1) * (rSin(a) / a) - three_over_square * rCos(a);
}

extern "C" QUOR_API real rBessel_j0D(real x) { return -rBessel_j1(x); }

extern "C" QUOR_API real rBessel_j1D(real x) {
  const real a = std::fabs(x);
  if (a < kSmallArgument) return kJ1First + a * a * (a * a * kJ1DFourth - kJ1DSecond);
  return rBessel_j0(x) - 2 * rBessel_j1(x) / x;
}

extern "C" QUOR_API real rBessel_y0(real x) { return -rSafeDiv(rCos(x), x); }

extern "C" QUOR_API real rBessel_y0D(real x) { return rBessel_j0(x) - rSafeDiv(rBessel_y0(x), x); }

extern "C" QUOR_API real rBessel_y1(real x) {
  return -(rSafeDiv(rCos(x), rSafeMul(x, x)) + rBessel_j0(x));
}

extern "C" QUOR_API real rBessel_y1D(real x) {
  return rBessel_y0(x) - rSafeDiv(rBessel_y1(x), 0.5 * x);
}

extern "C" QUOR_API real rBessel_y2(real x) {
  return 3 * rSafeDiv((1 / x - x / 3) * rBessel_y0(x) - rBessel_j0(x), x);
}

extern "C" QUOR_API real rBessel_y2D(real x) {
  return rBessel_y1(x) - rSafeDiv(rBessel_y2(x), x / 3);
}

extern "C" QUOR_API real rBessel_jnu(real x, real nu) {
  if (!(x > 0)) return ___NAN;
  if (nu == 0) return rBessel_j0(x);
  return FromCylinderJ(x, nu + 0.5);
}

extern "C" QUOR_API real rBessel_ynu(real x, real nu) {
  if (!(x > 0)) return ___NAN;
  if (nu == 0) return rBessel_y0(x);
  return kSqrtHalfPi / std::sqrt(x) * rBesselYnuDefinitive(x, nu + 0.5);
}

extern "C" QUOR_API real rBessel_jnu_series(real x, i64 n) {
  if (!(x > 0)) return ___NAN;
  return JSeriesFunction(x, n);
}

extern "C" QUOR_API real rBessel_ynu_series(real x, i64 n) {
  if (!(x > 0)) return ___NAN;
  return YSeriesFunction(x, n);
}
