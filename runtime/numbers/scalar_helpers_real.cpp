// Real helpers: tolerance tests, comparisons, powers, periods and frequency conversions.
#include <cmath>

#include "quor/chars.h"
#include "quor/reals.h"
#include "runtime/core/exports.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"
#include "runtime/numbers/scalar_helpers.h"

using quor::kTwoPi;

extern "C" QUOR_API real rAbs(real x) { return x < 0.0 ? -x : x; }

extern "C" QUOR_API real rRound(real x) { return c_Round(x); }
extern "C" QUOR_API real rFloor(real x) { return c_Floor(x); }
extern "C" QUOR_API real rCeil(real x) { return c_Ceil(x); }
extern "C" QUOR_API real rTrunc(real x) { return c_Trunc(x); }
extern "C" QUOR_API real rFmod(real x, real y) { return c_Fmod(x, y); }

// The local receives the whole part so that the caller may pass null.
extern "C" QUOR_API real rModf(real x, real* integer_part) {
  real ip;
  const real fraction = c_Modf(x, &ip);
  if (integer_part) *integer_part = ip;
  return fraction;
}

extern "C" QUOR_API bool rIsNotNAN(real x) { return !rIsNAN(x); }

extern "C" QUOR_API bool rIsInteger(real x) {
  // The range test must come first, since casting a real outside i64 is undefined. Reals of
  // magnitude 2^63 and above therefore answer false although they are whole.
  return quor::FitsI64(x) && x - static_cast<real>(static_cast<i64>(x)) == 0.0;
}

extern "C" QUOR_API bool rIsZeroAbs(real x, real tol) { return rAbs(x) <= tol; }

extern "C" QUOR_API bool rIsDifferentAbs(real a, real b, real tol) { return rAbs(b - a) > tol; }

extern "C" QUOR_API bool rIsDifferentRel(real a, real b, real tol) {
  const real ma = rAbs(a), mb = rAbs(b);
  // The tolerance scales with the larger magnitude: 100 and 101 at tol 0.01 differ by 1, not above
  // 1.01, so they count as equal. The strict comparison also makes two zeros equal.
  return rAbs(b - a) > tol * (ma > mb ? ma : mb);
}

extern "C" QUOR_API real rKronDelta(real a, real b, real tol) {
  return rIsDifferentRel(a, b, tol) ? 0.0 : 1.0;
}

extern "C" QUOR_API bool rReplaceIfDifferentAbs(real* p, real x, real tol) {
  // A value within the tolerance stays as it was, and the false result tells the caller that
  // nothing was written.
  if (!p || !rIsDifferentAbs(*p, x, tol)) return false;
  *p = x;
  return true;
}

extern "C" QUOR_API bool rReplaceIfDifferentRel(real* p, real x, real tol) {
  if (!p || !rIsDifferentRel(*p, x, tol)) return false;
  *p = x;
  return true;
}

extern "C" QUOR_API u32 rIsBetweenAtoB(real x, real a, real b) {
  return (a <= x && x <= b) || (b <= x && x <= a);
}

extern "C" QUOR_API bool rHaveSameSign(real a, real b) {
  return (a >= 0.0 && b >= 0.0) || (a <= 0.0 && b <= 0.0);
}

extern "C" QUOR_API i32 rCompareTo0(real x, real tol) {
  if (rAbs(x) <= tol) return 0;
  return x < 0.0 ? -1 : 1;
}

// Same signs order by magnitude, different signs by sign.
extern "C" QUOR_API i32 rCompare(real a, real b, real tol) {
  // The tolerance is relative to the sum of both magnitudes; >= rather than > lets two zeros
  // compare equal even with tol 0.
  if (tol * (rAbs(a) + rAbs(b)) >= rAbs(a - b)) return 0;
  if (a < 0.0) {
    if (b >= 0.0) return -1;
    // For two negatives the larger magnitude ranks higher, against the usual order: -5 against -3
    // gives 1.
    return a > b ? -1 : 1;
  }
  if (b < 0.0) return 1;
  return b > a ? -1 : 1;
}

extern "C" QUOR_API real* rSetNAN(real* p) {
  if (p) *p = ___NAN;
  return p;
}

extern "C" QUOR_API void rSetPlsINF(real* p) {
  if (p) *p = ___PlsINF;
}

extern "C" QUOR_API void rSetMnsINF(real* p) {
  if (p) *p = ___MnsINF;
}

// The power kernels live with the elementary functions; these are their exported names.
extern "C" QUOR_API real ruPower(real x, u64 n) { return quor::rPowerBySquaring(&x, n); }

extern "C" QUOR_API real riPower(real x, i64 n) { return quor::IntegerPower(x, n); }

extern "C" QUOR_API real rPow(real x, real y) { return quor::AbsRealPower(x, y); }

extern "C" QUOR_API real rMultiplyByRadixToExponent(real x, i32 e, u32 radix) {
  // A negative exponent goes through the reciprocal of the positive power, so x = 3, e = -2, radix
  // 2 gives 3 * (1 / 4) = 0.75.
  return x * riPower(static_cast<real>(radix), e);
}

extern "C" QUOR_API real rModuloOne(real x, real* integer_part) {
  real n = x, fraction = 0.0;
  // Fails when adding 1 is lost to rounding, as at 2^53, and for infinities and NaN; x is then
  // handed back as its own integer part with fraction 0. Otherwise floor is used, so -0.25 splits
  // into -1 and 0.75.
  if (x + 1.0 > x) {
    n = c_Floor(x);
    fraction = x - n;
    if (fraction < 0.0) {
      fraction = 0.0;
    } else if (fraction >= 1.0) {
      // A tiny negative x such as -1e-20 has floor -1, and x + 1 rounds to exactly 1.0. Carrying
      // it into n keeps the fraction below 1.
      fraction = 0.0;
      n += 1.0;
    }
  }
  if (integer_part) *integer_part = n;
  return fraction;
}

// An infinite period falls to the last branch with the zero period and the huge x: there is no
// finite base to give.
extern "C" QUOR_API real rModuloPeriod(real x, real period, real* base) {
  const real p = rAbs(period);
  real b = x, fraction = 0.0;
  // A zero period fails this test too, which keeps it out of the division; x then becomes the
  // base.
  if (x + p > x && !std::isinf(p)) {
    b = p * c_Floor(x / p);
    fraction = x - b;
    // The quotient and product are both rounded, so b can land slightly above x or a whole period
    // below it; the two branches bring the fraction back into [0, p).
    if (fraction < 0.0) {
      fraction = 0.0;
    } else if (fraction >= p) {
      fraction = 0.0;
      b += p;
    }
  }
  if (base) *base = b;
  return fraction;
}

extern "C" QUOR_API real rPhaseInPeriod(real x, real period, real* base) {
  // The reduction ignores the sign of the period but this division keeps it: x = 3 gives 3 pi/2
  // for period 4 and -3 pi/2 for period -4.
  return kTwoPi * rModuloPeriod(x, period, base) / period;
}

extern "C" QUOR_API real rHzToRads(real f) { return f * kTwoPi; }
extern "C" QUOR_API real rRadsToHz(real w) { return w / kTwoPi; }

// Each conversion is its own inverse.
extern "C" QUOR_API real rHzToPeriod(real f) { return 1.0 / f; }
extern "C" QUOR_API real rPeriodToHz(real t) QUOR_ALIAS_OF(rHzToPeriod);
extern "C" QUOR_API real rPeriodToRads(real t) { return kTwoPi / t; }
extern "C" QUOR_API real rRadsToPeriod(real w) QUOR_ALIAS_OF(rPeriodToRads);
