/*
 * Checks the real-array sums, power sums, norms, products and dot products against hand-worked
 * values, plain loops and std::sort. Exact comparison is used where the expected value is exact or
 * the loop adds in the same order; results that pass through roots, exp or ln get a tolerance.
 * Each test builds its own data and the random ones use fixed seeds, so tests share no state and
 * can run in any order. Empty or null input is part of the contract and differs by family: NaN for
 * a sum, 1 for a product, 0 for a dot product of length zero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "quor/arrays_sums.h"
#include "quor/reals.h"

namespace arrays_basics_sums_test {

TEST(Sums, SummationOrderIsPartOfTheResult) {
  const double x[] = {1, 1e16, -1e16};
  EXPECT_EQ(RArrSum(3, x, 0), 0.0);  // 1 is lost against 1e16
  EXPECT_EQ(RArrSum(3, x, 1), 1.0);  // the large items cancel first
  EXPECT_TRUE(std::isnan(RArrSum(0, x, 0)));
  EXPECT_TRUE(std::isnan(RArrSum(0, x, 1)));
  EXPECT_TRUE(std::isnan(RArrSum(3, nullptr, 0)));
  const double y[] = {-1, 2, -3};
  EXPECT_EQ(RArrAbsSum(3, y, 0), 6.0);
  EXPECT_EQ(RArrAbsSum(3, y, 1), 6.0);
  // Both orders meet a 1e16 before the 1 and round the 1 away, so here the order makes no
  // difference.
  const double z[] = {-1e16, 1, 1e16};
  EXPECT_EQ(RArrAbsSum(3, z, 0), 2e16);
  EXPECT_EQ(RArrAbsSum(3, z, 1), 2e16);
}

TEST(Sums, PlainLoopsInBothOrders) {
  std::mt19937_64 rng(12);
  std::uniform_real_distribution<double> v(-1e3, 1e3);
  std::vector<double> x(1001);
  // Scales each value by 10^-10 to 10^9, so rounding depends on the order of addition and the
  // exact comparisons below detect a changed order. The cast to int comes before the subtraction
  // because rng() is unsigned and would wrap below zero.
  for (double& e : x) e = v(rng) * std::pow(10.0, static_cast<int>(rng() % 20) - 10);
  double forward = 0, backward = 0, abs_forward = 0, squares = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    forward += x[i];
    abs_forward += std::fabs(x[i]);
    squares += x[i] * x[i];
  }
  // The test runs before the decrement, so the body sees 1000 down to 0 and the unsigned index
  // never wraps inside it.
  for (size_t i = x.size(); i-- > 0;) backward += x[i];
  EXPECT_EQ(RArrSum(x.size(), x.data(), 0), forward);
  EXPECT_EQ(RArrSum(x.size(), x.data(), 1), backward);
  EXPECT_EQ(RArrAbsSum(x.size(), x.data(), 0), abs_forward);
  EXPECT_EQ(RArrSumOfPowersI(x.size(), x.data(), 1), forward);
  EXPECT_EQ(RArrSumOfPowersI(x.size(), x.data(), 2), squares);
  double every_third = 0;
  for (size_t i = 0; i < x.size(); i += 3) every_third += x[i];
  EXPECT_EQ(RArrSkipSum(x.size(), x.data(), 3), every_third);
}

TEST(Sums, SkipSumAndPowers) {
  const double x[] = {1, 2, 3, 4, 5};
  // Step 2 takes elements 0, 2 and 4: 1 + 3 + 5 = 9. A step past the end leaves just element 0,
  // and step 0 gives NaN.
  EXPECT_EQ(RArrSkipSum(5, x, 2), 9.0);
  EXPECT_EQ(RArrSkipSum(5, x, 9), 1.0);
  EXPECT_EQ(RArrSkipSum(5, x, ~0ull), 1.0);  // no wrap-around
  EXPECT_TRUE(std::isnan(RArrSkipSum(5, x, 0)));
  const double zeros[] = {0, 0, 0};
  // A zero to the power 0 counts as 1, so three zeros sum to 3.
  EXPECT_EQ(RArrSumOfPowersI(3, zeros, 0), 3.0);
  EXPECT_EQ(RArrSumOfPowersI(5, x, 3), 225.0);
  EXPECT_DOUBLE_EQ(RArrSumOfPowersI(2, x, -1), 1.5);
  // A signed power keeps the sign of its base: -(2^2) + 3^2 = 5, where plain squares would give
  // 13.
  const double signs[] = {-2, 3};
  EXPECT_NEAR(RArrSumOfSignedPowers(2, signs, 2), 5.0, 1e-14);  // through exp and ln
  EXPECT_EQ(RArrSumOfSignedPowersI(2, signs, 2), 5.0);
  EXPECT_EQ(RArrAbsSumOfPowersI(2, signs, 3), 35.0);
  EXPECT_NEAR(RArrAbsSumOfPowers(2, signs, 0.5), std::sqrt(2.0) + std::sqrt(3.0), 1e-15);
  // A saturated term stands for the whole sum.
  const double huge[] = {1, 1e200, 1e200};
  EXPECT_EQ(RArrAbsSumOfPowers(3, huge, 2.0), ___MaxReal);
}

TEST(Sums, ScaledPowerSums) {
  const double a[] = {3, 4};
  EXPECT_DOUBLE_EQ(RArrAbsHoelderSum(2, a, 2), 5.0);
  EXPECT_DOUBLE_EQ(RArrAbsHoelderSumI(2, a, 2), 5.0);
  const double zeros[] = {0, 0};
  EXPECT_EQ(RArrAbsHoelderSum(2, zeros, 2), 0.0);
  const double zero_two[] = {0, 2};
  // With a negative exponent a zero element makes its term infinite, and the root of that sum is
  // 0.
  EXPECT_EQ(RArrAbsHoelderSum(2, zero_two, -1), 0.0);
  EXPECT_TRUE(std::isnan(RArrAbsHoelderSum(2, a, 0)));
  EXPECT_TRUE(std::isnan(RArrAbsHoelderSumI(2, a, 0)));
  const double b[] = {1, -2};
  // The cubes add to 1 - 8 = -7. The plain form takes the root of the magnitude, while the signed
  // form gives the sign back to the result.
  EXPECT_NEAR(RArrHoelderSumI(2, b, 3), std::cbrt(7.0), 1e-14);
  EXPECT_NEAR(RArrSignedHoelderSumI(2, b, 3), -std::cbrt(7.0), 1e-14);
  // Scaling keeps the norm finite where the plain squares overflow.
  const double big[] = {3e200, 4e200};
  // Dividing by the expected 5e200 turns the tolerance into a relative one.
  EXPECT_NEAR(RArrAbsHoelderSum(2, big, 2) / 5e200, 1.0, 1e-14);
  const double p3[] = {1, 2, 3};
  EXPECT_NEAR(RArrAbsHoelderSum(3, p3, 3), std::cbrt(36.0), 1e-14);

  const double c[] = {3, 0}, d[] = {0, -4};
  EXPECT_DOUBLE_EQ(RArrAbsMinkowskiSum(2, c, d, 2), 5.0);
  EXPECT_TRUE(std::isnan(RArrAbsMinkowskiSum(2, c, d, 0)));
  EXPECT_TRUE(std::isnan(RArrAbsMinkowskiSum(2, c, nullptr, 2)));
}

TEST(Products, PlainAndLogarithmic) {
  const double x[] = {-2, 3, 0.5};
  EXPECT_EQ(RArrProduct(3, x), -3.0);
  EXPECT_EQ(RArrAbsProduct(3, x), 3.0);
  EXPECT_EQ(RArrProduct(0, x), 1.0);
  EXPECT_EQ(RArrAbsProduct(3, nullptr), 1.0);

  // 5 is not a sign the function reports, so it shows whether the variable was written.
  i64 sign = 5;
  const double two_negative[] = {-2, -3};
  EXPECT_NEAR(RArrAbsProductLn(2, two_negative, &sign), std::log(6.0), 1e-15);
  EXPECT_EQ(sign, 1);
  // One zero factor makes the logarithm minus infinity and the sign 0.
  const double with_zero[] = {2, 0, 5};
  EXPECT_EQ(RArrAbsProductLn(3, with_zero, &sign), -INFINITY);
  EXPECT_EQ(sign, 0);
  const double one_negative[] = {-2};
  EXPECT_NEAR(RArrAbsProductLn(1, one_negative, &sign), std::log(2.0), 1e-15);
  EXPECT_EQ(sign, -1);
  // An empty array gives ln 1 = 0 and must leave the caller's sign untouched.
  sign = 5;
  EXPECT_EQ(RArrAbsProductLn(0, one_negative, &sign), 0.0);
  EXPECT_EQ(sign, 5);
  // The logarithm of a product far beyond the range of doubles.
  std::vector<double> many(400, -1e10);
  // 400 factors of magnitude 10^10 give 4000 ln 10, and an even count of negatives gives sign 1.
  EXPECT_NEAR(RArrAbsProductLn(many.size(), many.data(), &sign), 4000 * std::log(10.0), 1e-9);
  EXPECT_EQ(sign, 1);
}

TEST(DotProducts, PlainAndSorted) {
  const double a[] = {3, 1, 2}, b[] = {10, 30, 20};
  EXPECT_EQ(RArrDotProduct(3, a, b), 30 + 30 + 40.0);
  EXPECT_EQ(RArrDotProduct(0, nullptr, nullptr), 0.0);
  EXPECT_TRUE(std::isnan(RArrDotProduct(3, a, nullptr)));
  // Both arrays are paired in ascending order: 1*10 + 2*20 + 3*30 = 140, against 100 in the given
  // order.
  EXPECT_EQ(RArrSortedDotProduct(3, a, b), 140.0);
  EXPECT_EQ(a[0], 3.0);  // the caller's arrays keep their order
  EXPECT_EQ(RArrSortedDotProduct(0, nullptr, nullptr), 0.0);
  EXPECT_TRUE(std::isnan(RArrSortedDotProduct(2, nullptr, b)));
  const double two[] = {2}, three[] = {3}, minus[] = {-3};
  EXPECT_EQ(RArrSortedDotProduct(1, two, three), 6.0);
  // One pair needs no ordering: its absolute product.
  EXPECT_EQ(RArrAbsSortedDotProduct(1, two, minus), 6.0);
  const double c[] = {-1, 5}, d[] = {-4, 2};
  EXPECT_EQ(RArrAbsDotProduct(2, c, d), 14.0);
  // By magnitude: (-1, 5) with (2, -4): |-2| + |-20| = 22.
  EXPECT_EQ(RArrAbsSortedDotProduct(2, c, d), 22.0);
}

TEST(DotProducts, SortedAgreesWithStdSort) {
  std::mt19937_64 rng(13);
  // Small whole numbers keep every product and sum exact, so equality holds whatever order the
  // terms are added in. They also produce many duplicates and opposite pairs.
  std::uniform_int_distribution<int> v(-20, 20);
  for (int round = 0; round < 200; ++round) {
    const size_t n = 1 + rng() % 30;
    std::vector<double> a(n), b(n);
    for (size_t i = 0; i < n; ++i) {
      a[i] = v(rng);
      b[i] = v(rng);
    }
    auto sa = a, sb = b;
    std::sort(sa.begin(), sa.end());
    std::sort(sb.begin(), sb.end());
    double want = 0;
    for (size_t i = 0; i < n; ++i) want += sa[i] * sb[i];
    ASSERT_EQ(RArrSortedDotProduct(n, a.data(), b.data()), want);
    const auto by_abs = [](double x, double y) { return std::fabs(x) < std::fabs(y); };
    std::sort(sa.begin(), sa.end(), by_abs);
    std::sort(sb.begin(), sb.end(), by_abs);
    // Equal magnitudes of opposite signs make the same absolute products in either order.
    double want_abs = 0;
    for (size_t i = 0; i < n; ++i) want_abs += std::fabs(sa[i] * sb[i]);
    ASSERT_EQ(RArrAbsSortedDotProduct(n, a.data(), b.data()), want_abs);
  }
}

TEST(Necklace, ExcessOfTheLongestSide) {
  // The excess is the largest magnitude minus the sum of the others: 3 - 2 = 1, 1 - 2 = -1, and 4
  // - 3 = 1 for the array with -4.
  const double a[] = {1, 1, 3}, b[] = {1, 1, 1}, c[] = {-4, 1, 2};
  EXPECT_EQ(RArrAbsNecklaceExcess(3, a), 1.0);
  EXPECT_EQ(RArrAbsNecklaceExcess(3, b), -1.0);
  EXPECT_EQ(RArrAbsNecklaceExcess(3, c), 1.0);
  EXPECT_TRUE(std::isnan(RArrAbsNecklaceExcess(0, a)));
}

}  // namespace arrays_basics_sums_test
