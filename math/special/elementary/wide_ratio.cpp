/*
 * Reduces a signed wide ratio to lowest terms; zeros are settled first, so the gcd it divides by
 * is never 0.
 */
#include "math/special/elementary/wide_ratio.h"

#include <cstdint>

#include "quor/special_divisibility.h"

namespace quor {

u128 WideGcd(u128 a, u128 b) {
  constexpr u128 kWordMax = UINT64_MAX;
  while (b > kWordMax) {
    const u128 r = a % b;
    a = b;
    b = r;
  }
  if (b == 0) return a;
  // Here a may still be wide, but a % b is below b and fits a word.
  return uGcd(static_cast<u64>(b), static_cast<u64>(a % b));
}

LowestTerms InLowestTerms(Wide num, Wide den) {
  if (den.magnitude == 0) return {num.negative && num.magnitude != 0, 1, 0};
  if (num.magnitude == 0) return {false, 0, 1};
  const u128 g = WideGcd(num.magnitude, den.magnitude);
  return {num.negative != den.negative, num.magnitude / g, den.magnitude / g};
}

}  // namespace quor
