// Antiderivatives of rational and algebraic functions (formulas 3.3.14 to 3.3.33 of the handbook
// of Abramowitz and Stegun), each with the degenerate cases of its formula.
//
// The quadratics a + bx + cx^2 are taken with their coefficients scaled by a power of two, so
// that the discriminant b^2 - 4ac neither overflows nor underflows; the logarithm of the ratio
// (u - s)/(u + s) is taken as an inverse hyperbolic tangent where the ratio is near 1 or -1 and
// its logarithm would lose the digits that the result keeps.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/special_integrals.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

bool AnyNaN(std::initializer_list<real> values) {
  return std::any_of(values.begin(), values.end(), [](real v) { return std::isnan(v); });
}

// ln |t|: the undefined real at t = 0, a pole of the integrand.
real LnAbs(real t) { return rLog(RealAbs(t)); }

// a + bx + cx^2 with a, b, c divided by 2^shift, which brings the largest of them into [1/2, 1).
struct ScaledQuadratic {
  real a, b, c;
  int shift;
  real Discriminant() const { return b * b - 4.0 * c * a; }
  // u = 2cx + b, the derivative of the quadratic.
  real Slope(real x) const { return 2.0 * c * x + b; }
  real At(real x) const { return a + x * (b + x * c); }
};

ScaledQuadratic Scaled(real a, real b, real c) {
  int shift = 0;
  std::frexp(std::max({RealAbs(a), RealAbs(b), RealAbs(c)}), &shift);
  return {std::ldexp(a, -shift), std::ldexp(b, -shift), std::ldexp(c, -shift), shift};
}

// ln |(u - s)/(u + s)| for s > 0; the undefined real at u = +-s. Where |u| is well below or
// above s the ratio is near -1 or 1, and -2 artanh(u/s) (|u| < s) or -2 artanh(s/u) (|u| > s)
// keep the digits that its logarithm would lose.
constexpr real kRatioNearOne = 2.0;
real LnOfRootRatio(real u, real s) {
  const real a = RealAbs(u);
  if (a == s) return ___NAN;
  if (a * kRatioNearOne < s) return -2.0 * rAtanh(u / s);
  if (a > kRatioNearOne * s) return -2.0 * rAtanh(s / u);
  return LnAbs((u - s) / (u + s));
}

// The integral of 1/(a + bx + cx^2) for c != 0.
real QuadraticReciprocalIntegral(real x, real a, real b, real c) {
  const ScaledQuadratic q = Scaled(a, b, c);
  const real delta = q.Discriminant();
  const real u = q.Slope(x);
  real f;
  if (delta > 0) {
    const real s = rSqrt(delta);
    f = LnOfRootRatio(u, s) / s;
  } else if (delta < 0) {
    const real s = rSqrt(-delta);
    f = 2.0 / s * rAtan(u / s);
  } else {
    if (u == 0) return ___NAN;  // the double root of the quadratic: a pole
    f = -2.0 / u;
  }
  // With the coefficients divided by 2^shift the integrand is 2^shift times larger.
  return std::ldexp(f, -q.shift);
}

// ln |a + bx + cx^2|, also where the quadratic passes the range of doubles: for |x| above 1
// it is 2 ln|x| + ln|c + (b + a/x)/x|.
real LnAbsQuadratic(real x, real a, real b, real c) {
  const ScaledQuadratic q = Scaled(a, b, c);
  const real value = q.At(x);
  const real ln_scale = q.shift * kLn2;
  if (!std::isinf(value)) return LnAbs(value) + ln_scale;
  return 2.0 * LnAbs(x) + LnAbs(q.c + (q.b + q.a / x) / x) + ln_scale;
}

}  // namespace

extern "C" QUOR_API real rAS_3_3_14(real x, real a, real b, i64 n) {
  if (AnyNaN({x, a, b})) return ___NAN;
  if (n == 0) return x;
  if (b == 0) return x * riPower(a, n);
  const real v = a + b * x;
  if (n == -1) return LnAbs(v) / b;
  // (a + bx)^(n + 1) / (n + 1); n + 1 would pass the signed range for the largest n.
  const real power = n == INT64_MAX ? riPower(v, n) * v : riPower(v, n + 1);
  return power / ((static_cast<real>(n) + 1.0) * b);
}

extern "C" QUOR_API real rAS_3_3_16(real x, real a, real b, real c) {
  if (AnyNaN({x, a, b, c})) return ___NAN;
  // The quadratic is linear: the integral of 1/(a + bx).
  if (c == 0) return rAS_3_3_14(x, a, b, -1);
  return QuadraticReciprocalIntegral(x, a, b, c);
}

extern "C" QUOR_API real rAS_3_3_19(real x, real a, real b, real c) {
  if (AnyNaN({x, a, b, c})) return ___NAN;
  if (c == 0) {
    // The integral of x/(a + bx).
    if (b == 0) return a == 0 ? ___NAN : x * x / (2.0 * a);
    if (a == 0) return x / b;
    return x / b - a / (b * b) * LnAbs(a + b * x);
  }
  if (a == 0 && b != 0) {
    // x/(bx + cx^2) = 1/(b + cx): the logarithms of |x| in the two terms below cancel, and at
    // x = 0 both are infinite. Their sum is ln|b + cx|/c - ln|c|/(2c).
    return (LnAbs(b + c * x) - 0.5 * LnAbs(c)) / c;
  }
  const real L = LnAbsQuadratic(x, a, b, c);
  if (b == 0) return L / (2.0 * c);
  return (L - b * QuadraticReciprocalIntegral(x, a, b, c)) / (2.0 * c);
}

extern "C" QUOR_API real rAS_3_3_20(real x, real p, real q, real r, real s) {
  if (AnyNaN({x, p, q, r, s})) return ___NAN;
  const real d = q * r - p * s;
  const real first = p * x + q;
  if (d != 0) {
    if (first == 0) return ___NAN;  // a pole
    return LnAbs((r * x + s) / first) / d;
  }
  // rx + s is a multiple of px + q (or r = p = 0): the integrand is a constant times
  // 1/(px + q)^2, or the constant 1/(qs).
  if (r != 0) return first == 0 ? ___NAN : -1.0 / (r * first);
  if (p == 0 && q * s != 0) return x / (q * s);
  return ___NAN;
}

extern "C" QUOR_API real rAS_3_3_21(real x, real a, real b) {
  if (AnyNaN({x, a, b})) return ___NAN;
  if (b == 0) return a == 0 ? ___NAN : x / (a * a);
  if (a == 0) return x == 0 ? ___NAN : -1.0 / (b * b * x);
  return rAtanXY(a, b * x) / (a * b);
}

extern "C" QUOR_API real rAS_3_3_22(real x, real a, real b) {
  if (AnyNaN({x, a, b})) return ___NAN;
  if (b == 0) {
    if (a == 0) return ___NAN;
    const real t = x / a;
    return t * t / 2.0;
  }
  const real bx = b * x;
  const real sum = a * a + bx * bx;
  // Where the squares leave the range of doubles, ln(a^2 + b^2 x^2) = 2 ln hypot(a, bx).
  const real L = sum > ___MinReal && !std::isinf(sum) ? rLog(sum) : 2.0 * LnAbs(rHypot(a, bx));
  return L / (2.0 * b * b);
}

extern "C" QUOR_API real rAS_3_3_33(real x, real a, real b, real c) {
  if (AnyNaN({x, a, b, c}) || c == 0) return ___NAN;
  const ScaledQuadratic q = Scaled(a, b, c);
  const real delta = q.Discriminant();
  const real u = q.Slope(x);
  if (c < 0) {
    const real s = rSqrt(delta);
    if (!(delta > 0) || RealAbs(u) > s) return ___NAN;  // the radicand is negative
    return -rAsin(u / s) / rSqrt(-c);
  }
  const real root_c = rSqrt(c);
  if (delta < 0) return rAsinh(u / rSqrt(-delta)) / root_c;
  if (delta == 0) {
    // The radicand is c (x + b/2c)^2: the integrand is 1/(sqrt(c) |x + b/2c|).
    const real v = 2.0 * x + b / c;
    return std::copysign(LnAbs(v), v) / root_c;
  }
  // Two real roots: the radicand is not negative where |u| >= sqrt(D), and there the integral
  // is arcosh of |u| / sqrt(D) with the sign of u, 0 at the roots.
  const real t = u / rSqrt(delta);
  if (RealAbs(t) < 1) return ___NAN;
  return std::copysign(rAcosh(RealAbs(t)), t) / root_c;
}

extern "C" QUOR_API real rSqrt1DivBplusAxA(real x, real b, real a) {
  if (AnyNaN({x, b, a})) return ___NAN;
  if (a == 0) return b > 0 ? x / rSqrt(b) : ___NAN;
  const real v = a * x + b;
  if (v < 0) return ___NAN;
  return 2.0 * rSqrt(v) / a;
}
