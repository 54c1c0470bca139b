// Exact arithmetic on ratios of 64-bit words: products and sums are formed with a sign and a
// 128-bit magnitude, which holds every product of two words (at most 2^126) and every sum of two
// such products, and are put in lowest terms there before anything is narrowed.
#ifndef QUOR_MATH_SPECIAL_WIDE_RATIO_H
#define QUOR_MATH_SPECIAL_WIDE_RATIO_H

#include "quor/types.h"

namespace quor {

using u128 = unsigned __int128;
using i128 = __int128;

// The magnitude of a signed word as an unsigned one, so that -2^63 has its magnitude 2^63.
inline u64 Magnitude(i64 x) { return x < 0 ? 0 - static_cast<u64>(x) : static_cast<u64>(x); }

// Negation modulo 2^64, defined for every value (-(-2^63) is -2^63 again).
inline i64 WrappingNegate(i64 x) { return static_cast<i64>(0 - static_cast<u64>(x)); }

// The word with the given sign and magnitude, modulo 2^64 where it has no signed form.
inline i64 SignedWord(bool negative, u128 magnitude) {
  const u64 m = static_cast<u64>(magnitude);
  return static_cast<i64>(negative ? 0 - m : m);
}

struct Wide {
  bool negative;
  u128 magnitude;
};

inline Wide WideOf(i64 x) { return {x < 0, Magnitude(x)}; }

inline Wide Product(i64 x, i64 y) {
  const u128 magnitude = static_cast<u128>(Magnitude(x)) * Magnitude(y);
  return {magnitude != 0 && (x < 0) != (y < 0), magnitude};
}

inline Wide Sum(Wide x, Wide y) {
  if (x.negative == y.negative) return {x.negative, x.magnitude + y.magnitude};
  if (x.magnitude >= y.magnitude) return {x.negative, x.magnitude - y.magnitude};
  return {y.negative, y.magnitude - x.magnitude};
}

inline Wide Negated(Wide x) { return {!x.negative, x.magnitude}; }

// gcd of two wide magnitudes: Euclid on the wide words until the smaller fits a word, then on
// words.
u128 WideGcd(u128 a, u128 b);

// num/den in lowest terms with the sign on the numerator: a zero denominator gives 1/0 or -1/0
// by the numerator's sign (0/0 is 1/0), a zero numerator 0/1.
struct LowestTerms {
  bool negative;
  u128 num;
  u128 den;
};
LowestTerms InLowestTerms(Wide num, Wide den);

}  // namespace quor

#endif
