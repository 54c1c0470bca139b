// Powers, roots and norms with their derivative, antiderivative and near-zero forms.
#include <cmath>
#include <utility>

#include "math/special/elementary/elementary_kernels.h"
#include "quor/chars.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "runtime/core/exports.h"
#include "runtime/numbers/power_kernels.h"

using namespace quor;

namespace {

// (1 + x)^(1/2) = 1 + x (kSqrtSeries[0] + kSqrtSeries[1] x + ...).
constexpr real kSqrtSeries[] = {1.0 / 2,   -1.0 / 8,     1.0 / 16,   -5.0 / 128,
                                7.0 / 256, -21.0 / 1024, 33.0 / 2048};
// (1 + x)^(1/3) = 1 + x (kCbrtSeries[0] + kCbrtSeries[1] x + ...).
constexpr real kCbrtSeries[] = {1.0 / 3,    -1.0 / 9,      5.0 / 81,     -10.0 / 243,
                                22.0 / 729, -154.0 / 6561, 374.0 / 19683};

// (r - 1)/x for r = root(1 + x), the platform's root (which rSqrt and rCbrt are) taken inline.
// Near 0 the series: four terms below 1e-6, seven below 0.001. Where r lies within a factor 2 of
// 1 (x in the open band (low, high)) r - 1 would cancel the digits of r, so
// `difference_quotient(r)`, a closed form of (r - 1)/x that needs no subtraction, takes over;
// elsewhere (r - 1)/x as it stands.
template <class Root, class DifferenceQuotient>
real RootT1(real x, const real (&series)[7], real low, real high, Root root,
            DifferenceQuotient difference_quotient) {
  const real a = RealAbs(x);
  if (a < kShortRootSeriesThreshold) return Horner(series, 4, x);
  if (a < kSeriesThreshold) return Horner(series, 7, x);
  const real r = root(1.0 + x);
  if (x > low && x < high) return difference_quotient(r);
  return (r - 1.0) / x;
}

}  // namespace

extern "C" QUOR_API real rSqrt(real x) { return c_Sqrt(x); }
extern "C" QUOR_API real rCbrt(real x) { return c_Cbrt(x); }

extern "C" QUOR_API real rHypot(real x, real y) {
  // a >= b, and no square of x or y is formed, so nothing overflows before the result does.
  real a = RealAbs(x), b = RealAbs(y);
  if (b > a) std::swap(a, b);
  if (a == 0) return 0.0;
  const real r = b / a;
  if (r < kSeriesThreshold) return a * (1.0 + r * r * (0.5 + r * r * (-0.125 + r * r / 16.0)));
  return a * std::sqrt(1.0 + r * r);
}

extern "C" QUOR_API real rNorm2D(real x, real y) QUOR_ALIAS_OF(rHypot);

extern "C" QUOR_API real rNorm3D(real x, real y, real z) {
  // The largest magnitude goes first; the other two are scaled by it before they are squared.
  real m = RealAbs(x), b = RealAbs(y), c = RealAbs(z);
  if (b > m) std::swap(m, b);
  if (c > m) std::swap(m, c);
  if (m == 0) return 0.0;
  const real y_scaled = b / m, z_scaled = c / m;
  return m * std::sqrt(1.0 + z_scaled * z_scaled + y_scaled * y_scaled);
}

extern "C" QUOR_API real rSqrNorm2D(real x, real y) { return x * x + y * y; }
extern "C" QUOR_API real rSqrNorm3D(real x, real y, real z) { return x * x + y * y + z * z; }

extern "C" QUOR_API real rRoot(real x, u64 n) {
  if (n == 0) return ___NAN;
  if (n == 1) return x;
  // |x|^(1/n), the sign of x dropped. The edges are rPow's (0 saturates to ___MinReal, an
  // exponent that leaves 1 + 1/n at 1 gives 1); between them the platform's pow, which rounds
  // |x|^(1/n) once where exp(ln|x| / n) also carries the rounding of ln|x| / n, so that exact
  // roots come out exact (rRoot(-8, 3) is 2).
  const real a = RealAbs(x), y = 1.0 / static_cast<real>(n);
  if (a == 0 || !std::isfinite(a) || 1.0 + y == 1.0) return rPow(x, y);
  return c_Pow(a, y);
}

extern "C" QUOR_API real riAbsPower(real x, i64 n) { return IntegerPower(RealAbs(x), n); }

extern "C" QUOR_API real riSignedPower(real x, i64 n) {
  return x < 0 ? -IntegerPower(-x, n) : IntegerPower(x, n);
}

extern "C" QUOR_API real rSignedPower(real x, real y) {
  return x < 0 ? -AbsRealPower(-x, y) : AbsRealPower(x, y);
}

extern "C" QUOR_API real rSqrtA(real x) { return 0.6666666666666666 * x * rSqrt(x); }
extern "C" QUOR_API real rSqrtD(real x) { return 0.5 / rSqrt(x); }

extern "C" QUOR_API real rSqrtT1(real x) {
  // sqrt(1 + x) in (1/2, 2): (s - 1)/x = 1/(s + 1).
  return RootT1(
      x, kSqrtSeries, -0.75, 3.0, [](real v) { return std::sqrt(v); },
      [](real s) { return 1.0 / (s + 1.0); });
}

extern "C" QUOR_API real rCbrtA(real x) {
  const real c = rCbrt(x);
  return 0.75 * (c * c) * (c * c);
}

extern "C" QUOR_API real rCbrtD(real x) {
  const real c = rCbrt(x);
  return 0.3333333333333333 / (c * c);
}

extern "C" QUOR_API real rCbrtT1(real x) {
  // cbrt(1 + x) in (1/2, 2): c^3 - 1 = x, so (c - 1)/x = 1/(c^2 + c + 1).
  return RootT1(
      x, kCbrtSeries, -0.875, 7.0, [](real v) { return std::cbrt(v); },
      [](real c) { return 1.0 / (c * c + c + 1.0); });
}
