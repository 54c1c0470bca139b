// Helpers on single numbers: rounding to integers, tolerances, intervals and index windows,
// bit counts, bounded and checked products, powers, periods and the fit-score conversions.
// The prefix gives the kind of the result or main argument: i signed 64-bit, u unsigned
// 64-bit, r double, ss score conversions.
#ifndef QUOR_SCALARS_H
#define QUOR_SCALARS_H

#include "quor/types.h"

QUOR_BEGIN_C
// Marker of an integer result that cannot be represented (a NaN, or out of range).
#define QUOR_I64_UNDEFINED ((i64)0x8000000000000000ull)

// Integer helpers.
QUOR_API i64 iAbs(i64 x);      // the most negative value comes back unchanged
QUOR_API i64 iMin1toI(u64 i);  // (-1)^i
QUOR_API i64 iMin1toU(u64 i);
QUOR_API real rMin1toI(u64 i);
QUOR_API real rMin1toU(u64 i);
QUOR_API i64 iByMin1toI(i64 x, u64 i);  // x for even i, -x for odd i
QUOR_API i64 iByMin1toU(i64 x, u64 i);
QUOR_API real rByMin1toI(real x, u64 i);
QUOR_API real rByMin1toU(real x, u64 i);
QUOR_API i64 iIsEven(u64 x);
QUOR_API i64 uIsEven(u64 x);
QUOR_API i64 iIsOdd(u64 x);
QUOR_API i64 uIsOdd(u64 x);
QUOR_API i64 iKronDelta(u64 a, u64 b);
QUOR_API i64 uKronDelta(u64 a, u64 b);
QUOR_API bool iHaveSameSign(i64 a, i64 b);  // 0 has the sign of anything
// 1 when x lies in the closed interval between m and n (either order).
QUOR_API i64 iIsInRangeMtoN(i64 x, i64 m, i64 n);
QUOR_API u64 uIsInRangeMtoN(u64 x, u64 m, u64 n);
QUOR_API u64 uHammingWeight(u64 x);
QUOR_API i64 iHammingWeight(u64 x);
QUOR_API u64 uIsOddParity(u64 x);
QUOR_API i64 iIsOddParity(u64 x);
QUOR_API u64 uBitsNeeded(u64 x);      // 1 for 0 and 1, 64 from 2^63
QUOR_API i64 iBitsNeeded(u64 x);      // uBitsNeeded + a sign bit
QUOR_API i64 uCompare(u64 a, u64 b);  // a - b modulo 2^64
// 2 max(a, b, c) - (a + b + c) modulo 2^64: positive when no triangle has these sides.
QUOR_API i64 iTriangularExcess(u64 a, u64 b, u64 c);
QUOR_API u64 uBoundMul(u64 a, u64 b);  // all ones when the product does not fit
QUOR_API i64 iBoundMul(i64 a, i64 b);  // QUOR_I64_UNDEFINED when |a b| reaches 2^63
// The wrapped product; NUM_I64OVERFLOW is ORed into *flags (when given) on overflow.
QUOR_API u64 uSafeMul(u64 a, u64 b, u32* flags);
QUOR_API i64 iSafeMul(i64 a, i64 b, u32* flags);
// Normalises the window [*first, *last] to [lower, upper] (all ones: the start / the end) and
// returns its length; 0 when the window or the range is empty (upper all ones stands for the
// last index of an empty array).
QUOR_API u64 uNormalizeIndexWindow(u64* first, u64* last, u64 upper, u64 lower);
// The step between m points spread over n; *used points, the last at index *span.
QUOR_API u64 uqDistributeMinN(u64 n, u64 m, u64* used, u64* span);

// Reals to integers. A NaN or |x| >= 2^63 gives QUOR_I64_UNDEFINED (fraction 0, or NaN for a
// NaN); the fraction pointers may be null.
QUOR_API i64 iRound(real x);
QUOR_API i64 iRoundFrac(real x, real* fraction);
QUOR_API i64 iSymRound(real x);
QUOR_API i64 iSymRoundFrac(real x, real* fraction);
QUOR_API i64 iFloor(real x);
QUOR_API i64 iFloorFrac(real x, real* fraction);
QUOR_API i64 iCeil(real x);
QUOR_API i64 iCeilFrac(real x, real* fraction);
QUOR_API i64 iSymFloor(real x);
QUOR_API i64 iSymFloorFrac(real x, real* fraction);
// round(x) into [min, max]: true when it fits; otherwise the bound on x's side is written and
// the answer is false (a NaN writes min).
QUOR_API bool iRealToLongInterval(real x, i32* out, i32 min, i32 max);
QUOR_API bool iRealToQlongInterval(real x, i64* out, i64 min, i64 max);
QUOR_API bool uRealToDwordInterval(real x, u32* out, u32 min, u32 max);
QUOR_API bool uRealToQwordInterval(real x, u64* out, u64 min, u64 max);

// Real helpers.
QUOR_API real rAbs(real x);  // -0.0 and NaN unchanged
QUOR_API real rRound(real x);
QUOR_API real rFloor(real x);
QUOR_API real rCeil(real x);
QUOR_API real rTrunc(real x);
QUOR_API real rFmod(real x, real y);
QUOR_API real rModf(real x, real* integer_part);
QUOR_API bool rIsNotNAN(real x);  // false for NaNs and both infinities
QUOR_API bool rIsInteger(real x);
QUOR_API bool rIsZeroAbs(real x, real tol);
QUOR_API bool rIsDifferentAbs(real a, real b, real tol);
QUOR_API bool rIsDifferentRel(real a, real b, real tol);
QUOR_API real rKronDelta(real a, real b, real tol);
QUOR_API bool rReplaceIfDifferentAbs(real* p, real x, real tol);
QUOR_API bool rReplaceIfDifferentRel(real* p, real x, real tol);
QUOR_API u32 rIsBetweenAtoB(real x, real a, real b);
QUOR_API bool rHaveSameSign(real a, real b);
QUOR_API i32 rCompareTo0(real x, real tol);
QUOR_API i32 rCompare(real a, real b, real tol);
QUOR_API real* rSetNAN(real* p);
QUOR_API void rSetPlsINF(real* p);
QUOR_API void rSetMnsINF(real* p);
QUOR_API real ruPower(real x, u64 n);
QUOR_API real riPower(real x, i64 n);
// |x|^y through the logarithm, saturated at ___MaxReal and ___MinReal.
QUOR_API real rPow(real x, real y);
QUOR_API real rMultiplyByRadixToExponent(real x, i32 e, u32 radix);
QUOR_API real rModuloOne(real x, real* integer_part);
QUOR_API real rModuloPeriod(real x, real period, real* base);
QUOR_API real rPhaseInPeriod(real x, real period, real* base);
QUOR_API real rHzToRads(real f);
QUOR_API real rRadsToHz(real w);
QUOR_API real rHzToPeriod(real f);
QUOR_API real rPeriodToHz(real t);
QUOR_API real rPeriodToRads(real t);
QUOR_API real rRadsToPeriod(real w);

// Scores run from -1 to 1; MLP is minus the logarithm of a probability.
QUOR_API real ssProbabilityToScore(real p);
QUOR_API real ssScoreToProbability(real s);
QUOR_API real ssProbabilityToMlp(real p, real cap);
QUOR_API real ssMlpToProbability(real m);
QUOR_API real ssScoreToMlp(real s, real scale);
QUOR_API real ssMlpToScore(real m, real scale);
QUOR_API real ssScoreQuality(real s, real q);
QUOR_END_C

#endif
