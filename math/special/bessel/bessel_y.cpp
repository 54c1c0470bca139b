// Y_n and Y_nu, the Bessel functions of the second kind; the reflection formula from J with its
// mean over neighbouring orders, the derivative, and Temme's series as a function of its own.
//
// Y_nu(x) for nu >= 0:
//  - from x = 14 on, Hankel's asymptotic form for the orders it serves (BesselHankelReach), and
//    beyond them the upward recurrence from two values of the form near the anchor bound
//    (BesselRecurrenceAnchors): Y grows with the order beyond x and oscillates below it, so the
//    upward direction is stable at every order;
//  - below x = 6, integer orders from the power series of Y_0 and Y_1 and the upward recurrence;
//  - every other order below x = 14 recurs upward from Y at mu = nu - round(nu) and at mu + 1,
//    which Temme's series gives up to x = 2 and Temme's continued fractions above. (The
//    reflection formula from J divides the rounding of two values of J by sin(pi nu): it lost up
//    to 500 eps of the amplitude 0.01 from an integer, and 9 digits at 1e-6 from one.)
// Negative orders that are not integers take Hankel's form where it serves; otherwise
// Y_-a = cos(pi a) Y_a + sin(pi a) J_a with a = -nu, in which the cosine and the sine are exact
// zeros at the half-integers and the integers (so Y_-n = (-1)^n Y_n exactly).
// rBesselYnu, the reflection formula, and rBesselYnuCloseIntegers, its mean over the orders
// 1e-6 on either side, were ways to reach Y near integer orders; both give Y_nu itself from the
// methods above (rBesselYnu keeps the formula's undefined value at the integers).
// Where |Y| passes the largest double the result is ___NAN, as at x = 0.
#include <cmath>

#include "math/special/bessel/bessel_kernels.h"
#include "math/special/gamma/gamma_kernels.h"
#include "quor/chars.h"
#include "quor/console.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "quor/special_bessel.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// From here Hankel's form and the recurrences anchored on it (as for J).
constexpr real kAnchoredFrom = 14;
// Below here the series of Y_0 and Y_1 and the reflection formula hold 1e-13 of the amplitude;
// at x = 10 the series have lost 1e-12 to their cancelling terms.
constexpr real kDirectFormsBelow = 6;
// Up to here Temme's series, above it his continued fractions.
constexpr real kTemmeSeriesUpTo = 2;
// ln of the largest double is 709.78; Debye's leading term may exceed ln |Y| by about 0.5 at
// the smallest orders, so an estimate beyond this value is an overflow.
constexpr real kLnOverflow = 712;
// The domain of Temme's series as a function of its own.
constexpr real kTemmeMaxOrder = 0.5;

real Finite(real value) { return std::isfinite(value) ? value : ___NAN; }

// A step count from a non-negative real, or false when it passes the cap (or is not a number).
bool RecurrenceLength(real steps, u64* n) {
  if (!(steps <= static_cast<real>(kBesselMaxRecurrenceSteps))) return false;
  *n = steps > 0 ? static_cast<u64>(steps) : 0;
  return true;
}

// True when |Y_nu(x)|, nu > x, lies beyond the largest double: Debye's leading term,
// ln |Y| = nu (alpha - tanh alpha) - ln(pi nu tanh alpha / 2)/2 with cosh alpha = nu/x.
bool OverflowsBeyondTurningPoint(real x, real nu) {
  if (!(nu > x)) return false;
  const real t = x / nu;
  if (t == 0) return true;
  const real tanh_alpha = rSqrt((1 - t) * (1 + t));
  // (The logarithm of t apart: 1/t overflows, and t may be subnormal, for subnormal x.)
  const real alpha = c_Log(1 + tanh_alpha) - c_Log(t);
  const real ln_y = nu * (alpha - tanh_alpha) - 0.5 * rLog(0.5 * kPi * nu * tanh_alpha);
  return ln_y > kLnOverflow;
}

// Y_nu(x) from the pair at mu = nu - n and mu + 1 (n a whole number), n - 1 steps up.
real UpFromPair(real x, real nu, real n, const BesselPair& pair) {
  if (n == 0) return pair.value;
  u64 steps;
  if (!RecurrenceLength(n - 1, &steps)) return ___NAN;
  return BesselRecurUp(x, nu, steps, pair.next, pair.value);
}

// Y_n(x), n >= 0 an integer, x < kDirectFormsBelow: the series of Y_0 and Y_1, then n - 1
// steps up.
real IntegerOrderBySeries(real x, real n) {
  if (n == 0) return rBesselY0Series(x, nullptr);
  return UpFromPair(x, n, n, BesselY0Y1Series(x));
}

// nu >= 0, 0 < x < kAnchoredFrom.
real BelowAnchors(real x, real nu) {
  const real mu = OffsetFromNearestInteger(nu);
  if (x < kDirectFormsBelow && mu == 0) return IntegerOrderBySeries(x, nu);
  const real n = nu - mu;
  if (x <= kTemmeSeriesUpTo) return UpFromPair(x, nu, n, BesselYTemme(x, mu, n > 0, nullptr));
  return UpFromPair(x, nu, n, BesselYSteed(x, mu));
}

// nu >= 0, x >= kAnchoredFrom.
real Anchored(real x, real nu) {
  const HankelReach reach = BesselHankelReach(x);
  if (nu <= reach.bound) return rBesselYnuAsympt(x, nu, reach.count);
  const HankelReach anchors = BesselRecurrenceAnchors(x);
  u64 m;
  if (!RecurrenceLength(std::floor(RealAbs(nu - (anchors.bound - 1))), &m)) return ___NAN;
  const real start = nu - static_cast<real>(m);
  return BesselRecurUp(x, nu, m, rBesselYnuAsympt(x, start, anchors.count),
                       rBesselYnuAsympt(x, start - 1, anchors.count));
}

// nu >= 0, x > 0 finite.
real PositiveOrder(real x, real nu) {
  if (OverflowsBeyondTurningPoint(x, nu)) return ___NAN;
  return x < kAnchoredFrom ? BelowAnchors(x, nu) : Anchored(x, nu);
}

// nu < 0, x > 0 finite.
real NegativeOrder(real x, real nu) {
  const real a = -nu;
  const real offset = OffsetFromNearestInteger(a);
  const real c = CosPi(a);
  // Integer orders always take Y_-n = (-1)^n Y_n below, which keeps that symmetry exact.
  if (offset != 0 && x >= kAnchoredFrom) {
    const HankelReach reach = BesselHankelReach(x);
    if (a <= reach.bound) return rBesselYnuAsympt(x, nu, reach.count);
  }
  // A factor that is exactly 0 leaves its function out (Y_a may overflow where Y_-a = +-J_a).
  const real s = SinPi(a);
  real value = 0;
  if (c != 0) value += c * PositiveOrder(x, a);
  if (s != 0) value += s * rBesselJnu(x, a);
  return value;
}

}  // namespace

extern "C" QUOR_API real rBesselYnuDefinitive(real x, real nu) {
  if (!(x > 0) || !std::isfinite(x) || !std::isfinite(nu)) return ___NAN;
  return Finite(nu >= 0 ? PositiveOrder(x, nu) : NegativeOrder(x, nu));
}

extern "C" QUOR_API real rBesselYn(real x, i64 n) {
  return rBesselYnuDefinitive(x, static_cast<real>(n));
}

extern "C" QUOR_API real rBesselYnu(real x, real nu) {
  // At an integer order the formula's sine is 0, and so is (up to its rounding) its numerator.
  if (x < 0 || SinPi(nu) == 0) return ___NAN;
  return rBesselYnuDefinitive(x, nu);
}

extern "C" QUOR_API real rBesselYnuCloseIntegers(real x, real nu) {
  if (x < 0) return ___NAN;
  return rBesselYnuDefinitive(x, nu);
}

extern "C" QUOR_API real rBesselYnuD(real x, real nu) {
  if (x < 0) return ___NAN;
  return (rBesselYnuDefinitive(x, nu - 1) - rBesselYnuDefinitive(x, nu + 1)) * 0.5;
}

extern "C" QUOR_API real rBesselYnuSmallTemme(real x, real nu) {
  if (!(RealAbs(nu) <= kTemmeMaxOrder) || !(x > 0) || !(x <= kTemmeSeriesUpTo)) return ___NAN;
  u32 steps = 0;
  const BesselPair pair = BesselYTemme(x, nu, false, &steps);
  CoutReal(u" \n Iterative steps = ", steps, nullptr, 0, 10);
  return pair.value;
}
