// The exponential integrals E1, En and Ein.
//
// Below x = 1, E1 is its power series -gamma - ln x - sum (-x)^k / (k k!), whose terms stay
// below 1 there; from 1 on, where that alternating series cancels, E1 and En are the continued
// fraction of En(x) e^x in modified Lentz form, which converges there within a hundred steps.
// En below 1 climbs from E1 by E(k+1) = (e^-x - x E(k)) / k, which damps every rounding by
// x / k; orders above 1000 take the continued fraction instead, which needs a handful of steps
// there. Ein is its own alternating series where the terms cancel little (x < 4, and down to
// -700, where they are all of one sign), gamma + ln x + E1(x) above, and below -700, where the
// terms would overflow, gamma + ln |x| - Ei(|x|) with Ei from its asymptotic series.
#include <cmath>

#include "quor/console.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "quor/special_expint.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// Every series and the continued fraction stop at this step counter.
constexpr u64 kStepLimit = 1000;
// E1 is summed as its series below this argument, and En climbs from it below it.
constexpr real kSeriesLimit = 1.0;
// Orders above this take the continued fraction below kSeriesLimit too.
constexpr u64 kRecurrenceOrderLimit = 1000;
// Ein is its series on [-kEinAsymptoticStart, kEinSeriesLimit).
constexpr real kEinSeriesLimit = 4.0;
constexpr real kEinAsymptoticStart = 700.0;
// Ei(y) > e^y / y passes ___MaxReal once y - ln y > ___LnMaxReal, which holds from here on.
constexpr real kEiOverflowStart = 717.0;
// The asymptotic series of Ei has settled long before this many terms for y > 700.
constexpr int kEiAsymptoticTerms = 40;

struct Fraction {
  real value;
  u64 counter;  // the steps taken plus one
};

// En(x) e^x = 1/(x + n - 1 n/(x + n + 2 - 2 (n + 1)/(x + n + 4 - ...))) for x > 0.
Fraction EnTimesExp(real x, u64 order) {
  const real n = static_cast<real>(order);
  real b = x + n;
  real c = ___MaxReal;
  real d = 1.0 / b;
  real h = d;
  u64 i = 1;
  while (i < kStepLimit) {
    const real a = -static_cast<real>(i) * (n - 1.0 + static_cast<real>(i));
    b += 2.0;
    d = 1.0 / (a * d + b);
    c = b + a / c;
    const real delta = c * d;
    h *= delta;
    ++i;
    // A NaN (x infinite, or so large that x + n overflows) ends the fraction at once.
    if (std::isnan(delta) || RealAbs(delta - 1.0) < ___EpsReal) break;
  }
  return {h, i};
}

// En(x) from the fraction; 0 wherever e^-x is, whatever the fraction holds there.
real EnFromFraction(real x, real fraction) {
  const real scale = rExp(-x);
  if (scale == 0) return 0.0;
  return fraction * scale;
}

// E1(x) for 0 < x < kSeriesLimit.
real E1Series(real x) {
  real term = -x;
  real sum = term;
  for (u64 k = 1; k < kStepLimit; ++k) {
    const real kr = static_cast<real>(k);
    const real next = term * (-kr * x / ((kr + 1.0) * (kr + 1.0)));
    sum += next;
    const bool settled = RealAbs(next - term) < ___EpsReal;
    term = next;
    if (settled) break;
  }
  // std::log keeps the subnormal arguments, which the library's logarithm refuses.
  return -kEulerGamma - std::log(x) - sum;
}

// Ein(x) for x < -kEinAsymptoticStart: gamma + ln y - Ei(y), y = -x, with
// Ei(y) = e^y / y (1 + 1!/y + 2!/y^2 + ...), cut at its first term below eps of the sum.
real EinOfLargeNegative(real x) {
  const real y = -x;
  if (y >= kEiOverflowStart) return ___MnsINF;
  real term = 1.0;
  real sum = 1.0;
  for (int k = 1; k < kEiAsymptoticTerms && term > ___EpsReal * sum; ++k) {
    term *= static_cast<real>(k) / y;
    sum += term;
  }
  // e^y overflows before Ei(y) does: take it in two halves.
  const real half = rExp(y / 2);
  return kEulerGamma + std::log(y) - half * (half / y * sum);
}

// Ein(x) = x (1 - x/4 + x^2/18 - ...), stopped when the sum repeats the one of two steps
// before; *steps receives the number of steps taken.
real EinSeries(real x, u64* steps) {
  real term = 1.0;
  real sum = 1.0;
  real two_back = -1.0;
  real one_back = 0.0;
  u64 k = 2;
  for (; k < kStepLimit; ++k) {
    const real kr = static_cast<real>(k);
    term *= -x / kr;
    sum += term / kr;
    if (sum == two_back) break;
    two_back = one_back;
    one_back = sum;
  }
  *steps = k - 1;
  return x * sum;
}

}  // namespace

extern "C" QUOR_API real rE_1(real x) {
  if (!(x > 0)) return ___NAN;  // x <= 0 and a NaN
  if (x < kSeriesLimit) return E1Series(x);
  return EnFromFraction(x, EnTimesExp(x, 1).value);
}

extern "C" QUOR_API real rEn(real x, u64 n) {
  if (std::isnan(x) || x < 0) return ___NAN;
  if (x == 0) return n > 1 ? 1.0 / static_cast<real>(n - 1) : ___PlsINF;
  if (n == 0) return rExp(-x) / x;
  if (x < kSeriesLimit && n <= kRecurrenceOrderLimit) {
    const real decay = rExp(-x);
    real e = rE_1(x);
    for (u64 k = 1; k < n; ++k) e = (decay - x * e) / static_cast<real>(k);
    return e;
  }
  const Fraction fraction = EnTimesExp(x, n);
  CoutQword(u"\n Iterative steps   = ", fraction.counter, nullptr, 10);
  return EnFromFraction(x, fraction.value);
}

extern "C" QUOR_API real rEinSeries(real x, u64* steps) {
  u64 taken = 0;
  real value;
  if (rIsNAN(x))
    value = ___NAN;
  else if (x >= kEinSeriesLimit)
    value = kEulerGamma + std::log(x) + rE_1(x);
  else if (x < -kEinAsymptoticStart)
    value = EinOfLargeNegative(x);
  else
    value = EinSeries(x, &taken);
  if (steps) *steps = taken;
  return value;
}
