// Safe (saturating) and bounded (clamping) real arithmetic, rounding to a step, and intervals.
#include <cmath>
#include <utility>

#include "quor/num_flags.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/special_safe.h"
#include "runtime/numbers/power_kernels.h"

using quor::RealAbs;

namespace {

real WithSign(real magnitude, bool negative) { return negative ? -magnitude : magnitude; }

real InfinityOfSign(bool negative) { return negative ? ___MnsINF : ___PlsINF; }

// The sign tests of this family are strict: only x < 0 counts as negative.
bool SignsDiffer(real a, real b) { return (a < 0) != (b < 0); }

void ClearStatus(u32* status) {
  if (status) *status = 0;
}

real Flagged(real value, u32 flag, u32* status) {
  if (status) *status = flag;
  return value;
}

// A product or quotient that the range tests let through can still round past ___MaxReal (a
// magnitude within a rounding of it, or an infinite operand); it is clamped like the others.
real ClampedOverflow(real value, u32* status) {
  if (RealAbs(value) > ___MaxReal)
    return Flagged(WithSign(___MaxReal, value < 0), NUM_OVERFLOW, status);
  return value;
}

// Rounds halves away from zero, symmetrically about 0.
real RoundSymmetric(real x) { return x < 0 ? -rRound(-x) : rRound(x); }

// Puts [lo, hi] in order; true when the ends had to be exchanged.
bool OrderEnds(real& lo, real& hi) {
  if (!(hi < lo)) return false;
  std::swap(lo, hi);
  return true;
}

}  // namespace

extern "C" QUOR_API real rSafeDiv(real a, real b) {
  const real A = RealAbs(a), B = RealAbs(b);
  if (B < 1 && A > B && A > ___MaxReal * B) return InfinityOfSign(SignsDiffer(a, b));
  return a / b;
}

extern "C" QUOR_API real rSafeInv(real x) {
  const real X = RealAbs(x);
  if (X < 1 && ___MaxReal * X < 1) return InfinityOfSign(x < 0);
  return 1.0 / x;
}

extern "C" QUOR_API real rSafeMul(real a, real b) {
  const real A = RealAbs(a), B = RealAbs(b);
  if (A > 1 && B > 1 && A > ___MaxReal / B) return InfinityOfSign(SignsDiffer(a, b));
  return a * b;
}

extern "C" QUOR_API real rSafeProportion(real a, real b, real c) {
  const bool negative = ((a < 0) + (b < 0) + (c < 0)) % 2 == 1;
  const real A = RealAbs(a), B = RealAbs(b), C = RealAbs(c);
  // A divisor below 1 divides the smaller factor, one above 1 the larger.
  const bool divide_a = (C < 1 && B > A) || (C > 1 && A > B);
  const real magnitude = divide_a ? rSafeMul(B, rSafeDiv(A, C)) : rSafeMul(A, rSafeDiv(B, C));
  return WithSign(magnitude, negative);
}

extern "C" QUOR_API real rBoundAdd(real a, real b, u32* status) {
  ClearStatus(status);
  if (a == 0) return b;
  if (b == 0) return a;
  const bool negate = a < 0;
  if (negate) {
    a = -a;
    b = -b;
  }
  real sum;
  if (b < 0) {
    sum = a + b;
    if (sum == 0 && status) *status = NUM_UNDERFLOW;
  } else if (b >= ___MaxReal - a) {
    sum = Flagged(___MaxReal, NUM_OVERFLOW, status);
  } else {
    sum = a + b;
  }
  return negate ? -sum : sum;
}

extern "C" QUOR_API real rBoundSub(real a, real b, u32* status) { return rBoundAdd(a, -b, status); }

extern "C" QUOR_API real rBoundMul(real a, real b, u32* status) {
  ClearStatus(status);
  if (a == 0 || b == 0) return 0.0;
  const bool negative = SignsDiffer(a, b);
  real big = RealAbs(a), small = RealAbs(b);
  if (small > big) std::swap(big, small);
  if (small > 1 && big > ___SqrtMaxReal && rLog(big) + rLog(small) > ___LnMaxReal)
    return Flagged(WithSign(___MaxReal, negative), NUM_OVERFLOW, status);
  if (big < 1 && small < ___SqrtMinReal && rLog(big) + rLog(small) < ___LnMinReal)
    return Flagged(WithSign(___MinReal, negative), NUM_UNDERFLOW, status);
  return ClampedOverflow(a * b, status);
}

extern "C" QUOR_API real rBoundDiv(real a, real b, u32* status) {
  ClearStatus(status);
  if (a == 0) return 0.0;
  // A NaN numerator has no sign to clamp to.
  if (std::isnan(a)) return ___NAN;
  if (b == 0) return Flagged(WithSign(___MaxReal, a < 0), NUM_OVERFLOW, status);
  const bool negative = SignsDiffer(a, b);
  const real A = RealAbs(a), B = RealAbs(b);
  if (B >= 1 && B * ___MinReal > A)
    return Flagged(WithSign(___MinReal, negative), NUM_UNDERFLOW, status);
  if (B < 1 && A > B * ___MaxReal)
    return Flagged(WithSign(___MaxReal, negative), NUM_OVERFLOW, status);
  return ClampedOverflow(a / b, status);
}

extern "C" QUOR_API real rBoundMod(real a, real b, real* quotient, u32* status) {
  ClearStatus(status);
  if (b == 0) return a;
  const real B = RealAbs(b), A = RealAbs(a);
  real q = 0, r = A;
  if (A >= B) {
    q = rBoundDiv(A, B, nullptr);
    if (q + 0.5 > q) {
      // The rounded quotient is the true floor or one above it; A - q B is then exactly
      // representable, and the fused form computes it without rounding the product first.
      q = rFloor(q);
      r = std::fma(-q, B, A);
      if (r < 0) {
        r += B;
        q -= 1;
      } else if (r >= B) {
        r -= B;
        q += 1;
      }
    } else {
      // No fraction is left in the quotient, so no remainder can be told.
      r = Flagged(0, NUM_PRECISIONLIM, status);
    }
  }
  if (quotient) *quotient = a < 0 ? -q : q;
  return a < 0 ? -r : r;
}

extern "C" QUOR_API real rRoundToEps(real x, real eps) {
  if (eps == 1) return RoundSymmetric(x);
  if (!(eps > 0)) return x;
  u32 flags = 0;
  const real steps = rBoundDiv(x, eps, &flags);
  // Beyond the range of reals x has no fraction of a step left to round.
  if (flags & NUM_OVERFLOW) return x;
  return eps * RoundSymmetric(steps);
}

extern "C" QUOR_API real rIntervalNormalize(real* lo, real* hi) {
  const real length = *hi - *lo;
  if (length < 0) std::swap(*lo, *hi);
  return length;
}

extern "C" QUOR_API real rIntervalDistanceFromPoint(real x, real a, real b) {
  OrderEnds(a, b);
  if (x < a) return x - a;
  if (x > b) return x - b;
  return 0.0;
}

extern "C" QUOR_API real rIntervalsDistance(real a1, real b1, real a2, real b2) {
  OrderEnds(a1, b1);
  OrderEnds(a2, b2);
  if (a2 > b1) return a2 - b1;
  if (a1 > b2) return b2 - a1;
  return 0.0;
}

extern "C" QUOR_API bool rIntervalsGapAndUnion(real* lo1, real* hi1, real* lo2, real* hi2) {
  OrderEnds(*lo1, *hi1);
  OrderEnds(*lo2, *hi2);
  const real first_lo = *lo1, first_hi = *hi1;
  if (*lo2 < *lo1) *lo1 = *lo2;
  if (*hi2 > *hi1) *hi1 = *hi2;
  if (*lo2 > first_hi) {
    *hi2 = *lo2;
    *lo2 = first_hi;
    return false;
  }
  if (first_lo > *hi2) {
    *lo2 = *hi2;
    *hi2 = first_lo;
    return false;
  }
  if (*hi2 > first_hi) *hi2 = first_hi;
  if (first_lo > *lo2) *lo2 = first_lo;
  return true;
}

extern "C" QUOR_API real rIntervalAbsVal(real x, real* lo, real* hi, u32* flags) {
  u32 found = OrderEnds(*lo, *hi) ? 1u : 0u;
  if (*lo >= 0) {
    // Already non-negative.
  } else if (*hi <= 0) {
    const real top = std::fabs(*lo);
    *lo = std::fabs(*hi);
    *hi = top;
  } else {
    *hi = std::fmax(-*lo, *hi);
    *lo = 0;
    found |= 2u;
  }
  if (flags) *flags = found;
  return RealAbs(x);
}
