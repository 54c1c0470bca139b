// Greatest common divisors and ratios in lowest terms.
#include "quor/special_divisibility.h"

namespace quor {

namespace {

// The magnitude of a signed word as an unsigned one, so that -2^63 has its magnitude 2^63.
u64 Magnitude(i64 x) { return x < 0 ? 0 - static_cast<u64>(x) : static_cast<u64>(x); }

// Negation modulo 2^64, defined for every value (-(-2^63) is -2^63 again).
i64 WrappingNegate(i64 x) { return static_cast<i64>(0 - static_cast<u64>(x)); }

}  // namespace

}  // namespace quor

using namespace quor;

extern "C" QUOR_API u64 uGcd(u64 a, u64 b) {
  while (b != 0) {
    const u64 r = a % b;
    a = b;
    b = r;
  }
  return a;
}

extern "C" QUOR_API u64 iGcd(i64 a, i64 b) { return uGcd(Magnitude(a), Magnitude(b)); }

extern "C" QUOR_API bool uReduceRatio(u64* num, u64* den) {
  const u64 g = uGcd(*num, *den);
  if (g < 2) return false;
  *num /= g;
  *den /= g;
  return true;
}

extern "C" QUOR_API bool iReduceRatio(i64* num, i64* den) {
  if (*den == 0) {
    *num = *num < 0 ? -1 : 1;
    return true;
  }
  // Reduced as magnitudes with the sign of the quotient, so that -2^63/-2 is +2^62; only a
  // result with no form in signed words wraps (a numerator of +2^63 reads -2^63, a denominator
  // of 2^63 keeps its word).
  const bool negative = (*num < 0) != (*den < 0);
  u64 n = Magnitude(*num), d = Magnitude(*den);
  const u64 g = uGcd(n, d);
  const bool divided = g >= 2;
  if (divided) {
    n /= g;
    d /= g;
  }
  *num = negative ? WrappingNegate(static_cast<i64>(n)) : static_cast<i64>(n);
  *den = static_cast<i64>(d);
  return divided;
}
