/*
 * Checks the conversion of doubles to decimal digits, by significant digits and by digits after
 * the point. Random values are formatted by snprintf, its text is reduced to a bare digit string,
 * and that string must equal the one in DecimalDigits. Hand-picked values then cover carries,
 * zeros and near ties.
 */
#include "runtime/numbers/real_digits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace runtime_numbers_real_digits_test {

using namespace quor;

// snprintf("%.*e") rounds correctly in glibc and serves as the independent reference.
TEST(RealDigits, ScientificAgreesWithSnprintf) {
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> mant(-10, 10);
  std::uniform_int_distribution<int> exp10(-310, 308), ndig(1, 20);
  for (int i = 0; i < 20000; ++i) {
    const double x = mant(rng) * std::pow(10.0, exp10(rng));
    // A factor near 10 times 10^308 overflows to infinity, which has no digits to compare.
    if (!std::isfinite(x)) continue;
    const int n = ndig(rng);
    char ref[64];
    std::snprintf(ref, sizeof ref, "%.*e", n - 1, x);
    const DecimalDigits d = ScientificDigits(x, n);
    std::string digits;
    const char* p = ref + (ref[0] == '-');
    for (; *p != 'e'; ++p)
      if (*p != '.') digits.push_back(*p);
    ASSERT_EQ(d.digits, digits) << ref;
    // The loop above stops with p on the 'e', so atoi reads the signed exponent behind it.
    ASSERT_EQ(d.exponent, std::atoi(p + 1)) << ref;
    ASSERT_EQ(d.negative, x < 0) << ref;
  }
}

TEST(RealDigits, RoundsRatherThanCuts) {
  EXPECT_EQ(ScientificDigits(123.0, 3).digits, "123");
  EXPECT_EQ(ScientificDigits(0.1 + 0.2, 15).digits, "300000000000000");
  const DecimalDigits tiny = ScientificDigits(1e-300, 15);
  EXPECT_EQ(tiny.digits, "100000000000000");
  EXPECT_EQ(tiny.exponent, -300);
  // Rounding 9.9996 to four digits carries through every nine: the digits become 1000 and the
  // exponent rises from 0 to 1.
  const DecimalDigits up = ScientificDigits(9.9996, 4);
  EXPECT_EQ(up.digits, "1000");
  EXPECT_EQ(up.exponent, 1);
  const DecimalDigits zero = ScientificDigits(-0.0, 3);
  EXPECT_EQ(zero.digits, "000");
  EXPECT_EQ(zero.exponent, 0);
  EXPECT_TRUE(zero.negative);
}

TEST(RealDigits, FixedAgreesWithSnprintf) {
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> mant(-10, 10);
  std::uniform_int_distribution<int> exp10(-12, 15), dec(0, 12);
  for (int i = 0; i < 20000; ++i) {
    const double x = mant(rng) * std::pow(10.0, exp10(rng));
    const int n = dec(rng);
    char ref[128];
    std::snprintf(ref, sizeof ref, "%.*f", n, std::fabs(x));
    std::string digits;
    for (const char* p = ref; *p; ++p)
      if (*p != '.') digits.push_back(*p);
    // Leading zeros go, but the last digit stays: "0.05" becomes "005" and then "5", while "0.00"
    // ends as "0" and not as an empty string.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    const DecimalDigits d = FixedDigits(x, n);
    ASSERT_EQ(d.digits, digits) << ref;
  }
  const DecimalDigits d =
      FixedDigits(2.675, 6);  // 2.67499999999999982236431605997495353221893310546875
  EXPECT_EQ(d.digits, "2675000");
  EXPECT_EQ(d.exponent, 0);
  EXPECT_EQ(FixedDigits(0.004, 2).digits, "0");
  EXPECT_EQ(FixedDigits(0.005, 2).digits, "1");  // 0.005000000000000000104...
  EXPECT_EQ(FixedDigits(0.005, 2).exponent, -2);
}

}  // namespace runtime_numbers_real_digits_test
