// Safe and bounded real arithmetic, rounding to a step, and closed intervals.
//
// Sign tests compare with zero strictly (x < 0): zero, negative zero and a NaN count as
// non-negative. The safe operations saturate to ___PlsINF or ___MnsINF instead of overflowing.
// The bounded operations clamp to +-___MaxReal or +-___MinReal and report in an optional status
// word (null allowed), which they clear on entry and into which they store at most one of
// NUM_OVERFLOW, NUM_UNDERFLOW and NUM_PRECISIONLIM (quor/num_flags.h).
#ifndef QUOR_SPECIAL_SAFE_H
#define QUOR_SPECIAL_SAFE_H

#include "quor/types.h"

QUOR_BEGIN_C
// a / b; the infinity of the quotient's sign when |b| < 1 and |a| > ___MaxReal |b| (so 1 / 0 is
// ___PlsINF, and 0 / 0 the quotient's NaN).
QUOR_API real rSafeDiv(real a, real b);
// 1 / x; ___PlsINF (___MnsINF for negative x) when |x| < 1 / ___MaxReal, zero included.
QUOR_API real rSafeInv(real x);
// a b; the infinity of the product's sign when |a| > 1, |b| > 1 and |a| > ___MaxReal / |b|.
QUOR_API real rSafeMul(real a, real b);
// a b / c, dividing the smaller factor by a divisor below 1 and the larger by one above 1.
QUOR_API real rSafeProportion(real a, real b, real c);

// a + b and a - b: +-___MaxReal with NUM_OVERFLOW when the sum reaches ___MaxReal in
// magnitude, 0 with NUM_UNDERFLOW when opposite signs cancel exactly.
QUOR_API real rBoundAdd(real a, real b, u32* status);
QUOR_API real rBoundSub(real a, real b, u32* status);
// a b: +-___MaxReal with NUM_OVERFLOW, +-___MinReal with NUM_UNDERFLOW when the product leaves
// the range of the exponential.
QUOR_API real rBoundMul(real a, real b, u32* status);
// a / b: +-___MaxReal with NUM_OVERFLOW (b = 0 included; 0 / b is 0), +-___MinReal with
// NUM_UNDERFLOW. A NaN numerator gives the undefined real.
QUOR_API real rBoundDiv(real a, real b, u32* status);
// The remainder of |a| by |b| with the sign of a, and (quotient may be null) the whole-number
// quotient with the sign of a, so |a| = q |b| + |r| with 0 <= |r| < |b|. b = 0 returns a and
// leaves the quotient alone; a quotient too large to leave a fraction gives 0 and
// NUM_PRECISIONLIM. The remainder is exact.
QUOR_API real rBoundMod(real a, real b, real* quotient, u32* status);

// x rounded to the nearest multiple of eps (halves away from zero); x itself for eps <= 0, a
// NaN eps, or when x / eps exceeds the range of reals (x is then its own nearest multiple).
QUOR_API real rRoundToEps(real x, real eps);

// Returns *hi - *lo as passed and exchanges the ends when that is negative.
QUOR_API real rIntervalNormalize(real* lo, real* hi);
// x - a below [a, b], x - b above it, 0 inside or on an end (the ends put in order first).
QUOR_API real rIntervalDistanceFromPoint(real x, real a, real b);
// The signed gap between [a1, b1] and [a2, b2] (each put in order): positive when the second
// lies above the first, negative when below, 0 when they touch or overlap.
QUOR_API real rIntervalsDistance(real a1, real b1, real a2, real b2);
// Puts both intervals in order; the first becomes the hull of both, the second their gap
// (result false) or their overlap (result true, touching included).
QUOR_API bool rIntervalsGapAndUnion(real* lo1, real* hi1, real* lo2, real* hi2);
// Returns |x| and turns [*lo, *hi] into the range of |t| over it; *flags (may be null) gets
// bit 0 when the ends were exchanged and bit 1 when zero lies inside the interval.
QUOR_API real rIntervalAbsVal(real x, real* lo, real* hi, u32* flags);
QUOR_END_C

#endif
