// Exact references on 128-bit words for the integer and rational tests, written apart from the
// library's own loops.
#ifndef QUOR_TESTS_MATH_SPECIAL_WIDE_REFERENCE_H
#define QUOR_TESTS_MATH_SPECIAL_WIDE_REFERENCE_H

namespace quor_test {

using u128 = unsigned __int128;
using i128 = __int128;

// Euclid on 128-bit words; gcd(0, 0) = 0.
inline u128 ReferenceGcd(u128 a, u128 b) {
  while (b) {
    const u128 r = a % b;
    a = b;
    b = r;
  }
  return a;
}

}  // namespace quor_test

#endif
