// Greatest common divisors and reduced ratios against exact 128-bit arithmetic.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "quor/special_divisibility.h"
#include "wide_reference.h"

namespace {

using quor_test::ReferenceGcd;
using quor_test::u128;

TEST(Gcd, RandomPairsAgreeWithEuclidOnWideWords) {
  // The fixed seed repeats the same pairs on every run, so a failure can be reproduced.
  std::mt19937_64 random(16);
  for (int round = 0; round < 20000; ++round) {
    // Operands with common factors: random words times a shared random factor.
    const u64 shared = random() >> (random() % 64);
    // The | 1 keeps the shared factor from being 0. The product may wrap modulo 2^64 and lose that
    // factor, which does no harm: both sides of each comparison get the wrapped word.
    const u64 a = (random() >> (random() % 64)) * (shared | 1);
    const u64 b = (random() >> (random() % 64)) * (shared | 1);
    EXPECT_EQ(uGcd(a, b), static_cast<u64>(ReferenceGcd(a, b))) << a << " " << b;
    const i64 sa = static_cast<i64>(a), sb = static_cast<i64>(b);
    // Negating as an unsigned word gives INT64_MIN its magnitude 2^63, where -sa would overflow.
    const u128 ma = sa < 0 ? u128(0 - static_cast<u64>(sa)) : u128(sa);
    const u128 mb = sb < 0 ? u128(0 - static_cast<u64>(sb)) : u128(sb);
    EXPECT_EQ(iGcd(sa, sb), static_cast<u64>(ReferenceGcd(ma, mb))) << sa << " " << sb;
  }
}

TEST(Gcd, Edges) {
  EXPECT_EQ(uGcd(0, 0), 0u);
  EXPECT_EQ(uGcd(0, 12), 12u);
  EXPECT_EQ(uGcd(12, 0), 12u);
  // The result 2^63 does not fit an i64, hence the unsigned return.
  EXPECT_EQ(iGcd(INT64_MIN, 0), u64{1} << 63);
  EXPECT_EQ(iGcd(INT64_MIN, INT64_MIN), u64{1} << 63);
  EXPECT_EQ(iGcd(-12, 18), 6u);
}

TEST(Ratios, ReducedToLowestTermsWithAPositiveDenominator) {
  // The flag tells whether a common factor above 1 was divided out, not whether the sign moved:
  // 1/-1 becomes -1/1 with false, while 5/0 has gcd 5 and becomes 1/0 with true.
  const struct {
    i64 num, den;
    bool changed;
    i64 want_num, want_den;
  } cases[] = {
      {6, 4, true, 3, 2},    {-6, 4, true, -3, 2},
      {6, -4, true, -3, 2},  {-6, -4, true, 3, 2},
      {3, 2, false, 3, 2},   {5, 0, true, 1, 0},
      {-5, 0, true, -1, 0},  {0, 7, true, 0, 1},
      {0, -7, true, 0, 1},   {INT64_MIN, 2, true, INT64_MIN / 2, 1},
      {1, -1, false, -1, 1},
  };
  for (const auto& c : cases) {
    i64 num = c.num, den = c.den;
    EXPECT_EQ(iReduceRatio(&num, &den), c.changed) << c.num << "/" << c.den;
    EXPECT_EQ(num, c.want_num) << c.num << "/" << c.den;
    EXPECT_EQ(den, c.want_den) << c.num << "/" << c.den;
  }
  u64 num = 12, den = 18;
  EXPECT_TRUE(uReduceRatio(&num, &den));
  EXPECT_EQ(num, 2u);
  EXPECT_EQ(den, 3u);
  // 2/3 is already reduced, so a second call reports no change.
  EXPECT_FALSE(uReduceRatio(&num, &den));
}

}  // namespace
