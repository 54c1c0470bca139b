// Integer helpers: signs, parities, bit counts, bounded and checked products, index windows.
#include "quor/num_flags.h"
#include "runtime/core/exports.h"
#include "runtime/numbers/scalar_helpers.h"
#include "runtime/text/string_ops.h"

namespace {

// Subtracting in unsigned arithmetic gives 2^63 for the most negative i64, where -x would
// overflow.
u64 Magnitude(i64 x) { return x < 0 ? 0 - static_cast<u64>(x) : static_cast<u64>(x); }

// Two's complement negation without signed overflow.
i64 Negated(u64 magnitude) { return static_cast<i64>(0 - magnitude); }

// The bounds may come in either order and both belong to the interval.
template <class T>
bool IsBetween(T x, T a, T b) {
  return (a <= x && x <= b) || (b <= x && x <= a);
}

}  // namespace

// The most negative value comes back unchanged, since its magnitude 2^63 has no i64.
extern "C" QUOR_API i64 iAbs(i64 x) { return x < 0 ? Negated(static_cast<u64>(x)) : x; }

// Only the lowest bit of the exponent counts, and it is the same for a signed and an unsigned
// word, so one body serves both names.
extern "C" QUOR_API i64 iMin1toI(u64 i) { return (i & 1) ? -1 : 1; }
extern "C" QUOR_API i64 iMin1toU(u64 i) QUOR_ALIAS_OF(iMin1toI);

extern "C" QUOR_API real rMin1toI(u64 i) { return (i & 1) ? -1.0 : 1.0; }
extern "C" QUOR_API real rMin1toU(u64 i) QUOR_ALIAS_OF(rMin1toI);

extern "C" QUOR_API i64 iByMin1toI(i64 x, u64 i) {
  return (i & 1) ? Negated(static_cast<u64>(x)) : x;
}
extern "C" QUOR_API i64 iByMin1toU(i64 x, u64 i) QUOR_ALIAS_OF(iByMin1toI);

extern "C" QUOR_API real rByMin1toI(real x, u64 i) { return (i & 1) ? -x : x; }
extern "C" QUOR_API real rByMin1toU(real x, u64 i) QUOR_ALIAS_OF(rByMin1toI);

extern "C" QUOR_API i64 iIsEven(u64 x) { return (x & 1) ? 0 : 1; }
extern "C" QUOR_API i64 uIsEven(u64 x) QUOR_ALIAS_OF(iIsEven);

extern "C" QUOR_API i64 iIsOdd(u64 x) { return static_cast<i64>(x & 1); }
extern "C" QUOR_API i64 uIsOdd(u64 x) QUOR_ALIAS_OF(iIsOdd);

extern "C" QUOR_API i64 iKronDelta(u64 a, u64 b) { return a == b ? 1 : 0; }
extern "C" QUOR_API i64 uKronDelta(u64 a, u64 b) QUOR_ALIAS_OF(iKronDelta);

// Zero agrees with either sign.
extern "C" QUOR_API bool iHaveSameSign(i64 a, i64 b) {
  return (a >= 0 && b >= 0) || (a <= 0 && b <= 0);
}

extern "C" QUOR_API i64 iIsInRangeMtoN(i64 x, i64 m, i64 n) { return IsBetween(x, m, n); }

extern "C" QUOR_API u64 uIsInRangeMtoN(u64 x, u64 m, u64 n) { return IsBetween(x, m, n); }

extern "C" QUOR_API u64 uHammingWeight(u64 x) { return static_cast<u64>(__builtin_popcountll(x)); }
extern "C" QUOR_API i64 iHammingWeight(u64 x) { return static_cast<i64>(uHammingWeight(x)); }

extern "C" QUOR_API u64 uIsOddParity(u64 x) { return static_cast<u64>(__builtin_parityll(x)); }
extern "C" QUOR_API i64 iIsOddParity(u64 x) { return static_cast<i64>(uIsOddParity(x)); }

// The x | 1 keeps zero away from __builtin_clzll, which is undefined there, and makes 0 need one
// bit; 8 has 60 leading zeros and needs 4.
extern "C" QUOR_API u64 uBitsNeeded(u64 x) { return 64 - static_cast<u64>(__builtin_clzll(x | 1)); }
// One bit more for the sign: 255 needs 9.
extern "C" QUOR_API i64 iBitsNeeded(u64 x) { return static_cast<i64>(uBitsNeeded(x)) + 1; }

extern "C" QUOR_API i64 uCompare(u64 a, u64 b) { return static_cast<i64>(a - b); }

// Equals the largest value minus the sum of the other two, so it is positive when no triangle has
// these sides: 2, 3, 7 give 14 - 12 = 2, while 3, 4, 5 give 10 - 12 = -2.
extern "C" QUOR_API i64 iTriangularExcess(u64 a, u64 b, u64 c) {
  u64 largest = a > b ? a : b;
  if (c > largest) largest = c;
  return static_cast<i64>(2 * largest - (a + b + c));
}

extern "C" QUOR_API u64 uBoundMul(u64 a, u64 b) {
  u64 product;
  return __builtin_mul_overflow(a, b, &product) ? ~u64{0} : product;
}

namespace {

constexpr u64 kI64Limit = u64{1} << 63;

// |a b|, saturated at all ones.
u64 MagnitudeProduct(i64 a, i64 b) { return uBoundMul(Magnitude(a), Magnitude(b)); }

// With a zero factor this may say true, which does no harm because negating a zero magnitude gives
// 0 again.
bool NegativeProduct(i64 a, i64 b) { return (a < 0) != (b < 0); }

void Raise(u32* flags, u32 bits) {
  if (flags) *flags |= bits;
}

}  // namespace

extern "C" QUOR_API i64 iBoundMul(i64 a, i64 b) {
  const u64 magnitude = MagnitudeProduct(a, b);
  // A saturated magnitude is all ones and so also lands here; one test covers both a product
  // beyond 64 bits and one beyond the i64 range.
  if (magnitude >= kI64Limit) return quor::kI64Undefined;
  return NegativeProduct(a, b) ? Negated(magnitude) : static_cast<i64>(magnitude);
}

extern "C" QUOR_API u64 uSafeMul(u64 a, u64 b, u32* flags) {
  u64 product;
  // The builtin stores the wrapped product even on overflow. The flag is only ORed in, so callers
  // can gather it over many products and must clear it themselves.
  if (__builtin_mul_overflow(a, b, &product)) Raise(flags, NUM_I64OVERFLOW);
  return product;
}

// The wrapped two's complement product; the flag tells that it is not the true one.
extern "C" QUOR_API i64 iSafeMul(i64 a, i64 b, u32* flags) {
  if (MagnitudeProduct(a, b) >= kI64Limit) Raise(flags, NUM_I64OVERFLOW);
  // Multiplied as unsigned words because signed overflow is undefined; the low 64 bits are the
  // same.
  return static_cast<i64>(static_cast<u64>(a) * static_cast<u64>(b));
}

// Puts an index window in order, clamps it to [lower, upper] and returns its length. All ones in
// *first or *last asks for the bound on that side: all ones and 20 within 0..9 become 0 and 9,
// length 10. The window is written back even when the length is 0: 20..30 within 0..9 is stored as
// 20 and 9.
extern "C" QUOR_API u64 uNormalizeIndexWindow(u64* first, u64* last, u64 upper, u64 lower) {
  using quor::kAllOnes;
  if (!first || !last) return 0;
  u64 f = *first == kAllOnes ? lower : *first;
  u64 l = *last == kAllOnes ? (upper == kAllOnes ? kAllOnes - 1 : upper) : *last;
  if (f > l) {
    const u64 t = f;
    f = l;
    l = t;
  }
  if (f < lower) f = lower;
  if (l > upper) l = upper;
  *first = f;
  *last = l;
  // An upper index of all ones is n - 1 for an empty array; a window clamped past itself is
  // empty too. Neither may come back as a length near 2^64.
  if (upper == kAllOnes || f > l) return 0;
  return l - f + 1;
}

// Spreads m points evenly over n indices from 0, giving the step, the number of points and the
// last index reached. The step is rounded down, so the end may not be reached: n = 10, m = 4 gives
// step 3 and span 9, but m = 5 gives step 2 and span 8. With m = 0 or m >= n each index is taken.
extern "C" QUOR_API u64 uqDistributeMinN(u64 n, u64 m, u64* used, u64* span) {
  u64 step = 1, used_count = n, last = n ? n - 1 : 0;
  if (m == 1 && n > 1) {
    // One point of several: it stands alone at the start.
    step = n - 1;
    used_count = 1;
    last = 0;
  } else if (m != 0 && m < n) {
    // m is at least 2 here, as m = 1 with n > 1 went to the branch above, so the divisor is not
    // zero.
    step = (n - 1) / (m - 1);
    used_count = m;
    last = step * (m - 1);
  }
  if (used) *used = used_count;
  if (span) *span = last;
  return step;
}
