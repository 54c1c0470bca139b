// Circular functions, their inverses and variants, and angles from coordinates.
#include <cmath>

#include "math/special/elementary/elementary_kernels.h"
#include "quor/chars.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "runtime/core/exports.h"
#include "runtime/numbers/power_kernels.h"

using namespace quor;

namespace {

// Taylor coefficients of tan x at the odd powers x^3, x^5, ..., x^37 (from the Bernoulli numbers:
// the coefficient of x^(2n-1) is (-1)^(n-1) 2^(2n) (2^(2n) - 1) B_2n / (2n)!), so that
// (tan x - x)/x^3 is their series in x^2.
constexpr real kTanSeries[] = {
    0.3333333333333333,     0.13333333333333333,    0.05396825396825397,    0.021869488536155203,
    0.008863235529902197,   0.003592128036572481,   0.0014558343870513183,  0.000590027440945586,
    0.00023912911424355248, 9.691537956929451e-05,  3.927832388331683e-05,  1.5918905069328964e-05,
    6.451689215655431e-06,  2.6147711512907546e-06, 1.0597268320104654e-06, 4.294911078273806e-07,
    1.7406618963571648e-07, 7.054636946400968e-08};
// Below this magnitude tan x - x loses more than three bits of tan x to the cancellation (all of
// them as x goes to 0); the series above converges there to the last bit, each term about a tenth
// of the one before.
constexpr real kTanT3SeriesLimit = 0.5;

// Where cos x exceeds 1/2, 1 - cos x cancels the digits of cos x.
constexpr real kCosineCancels = 0.5;

// 1/sqrt(1 + t^2) for a = |t|, without forming a square when a exceeds 1.
real CosFromTanMagnitude(real a) { return 1.0 / SqrtOnePlusSquare(a, 1.0); }

// The angle of the ratio x/r for rAcosXR and rAsinXR: r is made non-negative (x changes sign with
// it), then x, and `mirror` maps the angle of |x|/r back to the sign x had. A ratio above 1 is
// taken as 1 (its angle `beyond_one`); r = 0 with |x| not above it is undefined at once.
template <class AngleOf, class Mirror>
real AngleOfRatio(real x, real r, real beyond_one, AngleOf angle_of, Mirror mirror) {
  if (r < 0) {
    x = -x;
    r = -r;
  }
  const bool negative = x < 0;
  if (negative) x = -x;
  real angle = beyond_one;
  if (!(x > r)) {
    if (r == 0) return ___NAN;
    angle = angle_of(x / r);
  }
  return negative ? mirror(angle) : angle;
}

// rAcosXY and rAsinXY: the cosine x/r (or the sine y/r) of a small angle (of one near pi/2)
// rounds to about 1, and arccos (arcsin) would turn that rounding into an error of the order of
// the square root of eps, down to a zero angle for |y| below 1e-8 |x|; the polar angle of
// (x, |y|) and the slope angle of (|x|, y) are the same angles without that loss. The origin,
// where the ratio is undefined, and non-finite coordinates still go through the ratio.
bool AngleThroughRatio(real x, real y, real r) {
  return r == 0 || !std::isfinite(x) || !std::isfinite(y);
}

}  // namespace

extern "C" QUOR_API real rSin(real x) { return c_Sin(x); }
extern "C" QUOR_API real rCos(real x) { return c_Cos(x); }
extern "C" QUOR_API real rTan(real x) { return c_Tan(x); }
extern "C" QUOR_API real rAsin(real x) { return c_Asin(x); }
extern "C" QUOR_API real rAtan(real x) { return c_Atan(x); }

extern "C" QUOR_API real rAcos(real x) {
  if (RealAbs(x) > 1.0) return ___NAN;
  const real v = c_Acos(RealAbs(x));
  return x < 0 ? kPi - v : v;
}

extern "C" QUOR_API real rAcosXR(real x, real r) {
  return AngleOfRatio(x, r, 0.0, rAcos, [](real angle) { return kPi - angle; });
}

extern "C" QUOR_API real rAsinXR(real x, real r) {
  return AngleOfRatio(x, r, kHalfPi, rAsin, [](real angle) { return -angle; });
}

extern "C" QUOR_API real rAcosXY(real x, real y) {
  const real r = rHypot(x, y);
  if (AngleThroughRatio(x, y, r)) return rAcosXR(x, r);
  return rAzimuth(x, RealAbs(y));
}

extern "C" QUOR_API real rAsinXY(real x, real y) {
  const real r = rHypot(x, y);
  if (AngleThroughRatio(x, y, r)) return rAsinXR(y, r);
  return rAtanXY(RealAbs(x), y);
}

extern "C" QUOR_API real rAtanXY(real x, real y) {
  if (x < 0) {
    x = -x;
    y = -y;
  }
  const real a = RealAbs(y);
  if (!(x + a > x)) {
    // y is 0, negligible against x, or an argument is NaN. Negligible means below half an ulp of
    // x, where arctan(y/x) is y/x to the last bit; (0, 0), NaN and two infinities give 0.
    const real ratio = y / x;
    return ratio == ratio ? ratio : 0.0;
  }
  if (!(x + a > a)) return y < 0 ? -kHalfPi : kHalfPi;  // x negligible against y
  return rAtan(y / x);
}

extern "C" QUOR_API real rAcotanXY(real x, real y) { return rAtanXY(y, x); }

extern "C" QUOR_API real rAzimuth(real x, real y) {
  if (x < 0) return (y < 0 ? -kPi : kPi) - rAtanXY(-x, y);
  return rAtanXY(x, y);
}

extern "C" QUOR_API real rAtanD(real x) { return 1.0 / (1.0 + x * x); }

extern "C" QUOR_API real rTanD(real x) {
  const real t = rTan(x);
  return 1.0 + t * t;
}

extern "C" QUOR_API real rTanA(real x) {
  const real c = rCos(x);
  if (RealAbs(c) > kCosineCancels) {
    // ln|cos x| is small there and would carry the rounding of cos x. It is log1p(d) with
    // d = |cos x| - 1, which is -2 sin^2(x/2) for cos x > 0 and -2 cos^2(x/2) for cos x < 0.
    const real h = 0.5 * x;
    const real s = c > 0 ? rSin(h) : rCos(h);
    return -c_Log1p(-2.0 * s * s);
  }
  return -rLog(RealAbs(c));
}

extern "C" QUOR_API real rTanT1(real x) {
  const real a = RealAbs(x);
  if (!(a < kHalfPi)) return ___NAN;
  if (a < kSeriesThreshold) return 1.0 + x * x * (1.0 / 3 + x * x * (2.0 / 15));
  return rTan(a) / a;
}

extern "C" QUOR_API real rTanT3(real x) {
  const real a = RealAbs(x);
  if (!(a < kHalfPi)) return ___NAN;
  if (a < kSeriesThreshold) return 1.0 / 3 + x * x * (2.0 / 15 + x * x * (17.0 / 315));
  if (a < kTanT3SeriesLimit) return Horner(kTanSeries, x * x);
  return (rTan(a) - a) / (a * a * a);
}

extern "C" QUOR_API real rCosT2(real x) {
  const real a = RealAbs(x);
  if (a < kSeriesThreshold) return 0.5 + x * x * (-1.0 / 24 + x * x / 720);
  const real c = std::cos(a);
  if (c > kCosineCancels) {
    // 1 - cos x = 2 sin^2(x/2), which cancels nothing.
    const real h = 0.5 * a;
    const real q = std::sin(h) / h;
    return 0.5 * q * q;
  }
  return (1.0 - c) / a / a;
}

extern "C" QUOR_API real rCosT1(real x) { return x * rCosT2(x); }
extern "C" QUOR_API real rHsinc(real x) { return -rCosT1(x); }
extern "C" QUOR_API real rSec(real x) { return 1.0 / rCos(x); }

extern "C" QUOR_API real rCosFromSin(real s) {
  if (RealAbs(s) > 1.0) return ___NAN;
  return std::sqrt(1.0 + s) * std::sqrt(1.0 - s);
}

extern "C" QUOR_API real rSinFromCos(real s) QUOR_ALIAS_OF(rCosFromSin);

extern "C" QUOR_API real rCosSinFromTan(real t, real* sin_out) {
  const real c = CosFromTanMagnitude(RealAbs(t));
  if (sin_out) *sin_out = t * c;
  return c;
}

extern "C" QUOR_API real rSinCosFromTan(real t, real* cos_out) {
  const real c = CosFromTanMagnitude(RealAbs(t));
  if (cos_out) *cos_out = c;
  return t * c;
}

extern "C" QUOR_API real rTan2XFromTanX(real t) {
  const real a = RealAbs(t);
  if (!(a < 1.0)) return ___NAN;
  return 2.0 * t / (1.0 + a) / (1.0 - a);
}

extern "C" QUOR_API real rTanXFromTan2X(real T) {
  return T / (1.0 + SqrtOnePlusSquare(RealAbs(T), 1.0));
}

extern "C" QUOR_API real rDegToRad(real x) { return x * kRadiansPerDegree; }
extern "C" QUOR_API real rRadToDeg(real x) { return x * kDegreesPerRadian; }
