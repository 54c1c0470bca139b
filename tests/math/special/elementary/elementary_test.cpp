/*
 * Checks the library's logarithms, integer powers and real powers against std::log, std::log2 and
 * std::pow on random inputs, and against fixed values at the edges where the library departs from
 * them. Each random test builds its own generator from a fixed seed, so the tests share no state
 * and can run in any order. RelErr supplies the error measure, and each bound follows from the
 * roundings the computation makes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "quor/reals.h"
#include "quor/special.h"
#include "runtime/numbers/power_kernels.h"

namespace math_special_elementary_elementary_test {

using namespace quor;

// Relative distance, with exact agreement (infinities, zeros) counted as 0.
double RelErr(double got, double want) {
  // Without this, equal zeros or infinities would give 0/0 or inf - inf, a NaN that fails every
  // bound.
  if (got == want) return 0.0;
  return std::fabs(got - want) / std::fabs(want);
}

TEST(Logarithms, UndefinedAtAndBelowTheSmallestReal) {
  for (double x :
       {0.0, -0.0, -1.0, ___MinReal, ___MinReal / 2, -std::numeric_limits<double>::max()}) {
    EXPECT_TRUE(std::isnan(rLog2(x))) << x;
    EXPECT_TRUE(std::isnan(rLog(x))) << x;
  }
  // The next double above ___MinReal must already have a logarithm, so the undefined range ends
  // exactly at ___MinReal.
  const double just_above = std::nextafter(___MinReal, 1.0);
  EXPECT_NEAR(rLog2(just_above), std::log2(just_above), 1e-12);
  EXPECT_EQ(rLog(1.0), 0.0);
  EXPECT_EQ(rLog2(8.0), 3.0);
}

TEST(Logarithms, AgreeWithTheStandardLibrary) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> exponent(-300, 300);
  for (int i = 0; i < 2000; ++i) {
    const double x = std::pow(10.0, exponent(rng));
    EXPECT_EQ(rLog2(x), std::log2(x));
    // ln 2 * log2 x: two roundings of the product, so a few units in the last place.
    EXPECT_LE(RelErr(rLog(x), std::log(x)), 4e-16) << x;
  }
}

TEST(IntegerPowers, AgreeWithTheClosedForm) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> base(-3.0, 3.0);
  std::uniform_int_distribution<int> exponent(-40, 40);
  for (int i = 0; i < 5000; ++i) {
    const double x = base(rng);
    const int n = exponent(rng);
    // At x = 0 with a negative n, std::pow gives infinity where riAbsPower gives NaN.
    if (x == 0) continue;
    const double magnitude = std::pow(std::fabs(x), n);
    // Repeated squaring rounds once per multiplication: at most about 2 log2|n| roundings.
    const double tol = 16 * std::numeric_limits<double>::epsilon();
    EXPECT_LE(RelErr(riAbsPower(x, n), magnitude), tol) << x << "^" << n;
    EXPECT_LE(RelErr(riSignedPower(x, n), std::copysign(magnitude, x)), tol) << x << "^" << n;
  }
}

TEST(IntegerPowers, Edges) {
  EXPECT_EQ(riAbsPower(0.0, 0), 1.0);
  EXPECT_EQ(riAbsPower(___NAN, 0), 1.0);
  EXPECT_TRUE(std::isnan(riAbsPower(0.0, -1)));
  EXPECT_TRUE(std::isnan(riSignedPower(-0.0, -3)));
  EXPECT_EQ(riAbsPower(-2.0, 10), 1024.0);
  // The sign of x survives an even exponent: the result is sign(x) |x|^n, here -(2^2).
  EXPECT_EQ(riSignedPower(-2.0, 2), -4.0);
  EXPECT_EQ(riSignedPower(-2.0, -2), -0.25);
  // The most negative exponent has no positive counterpart in 64 bits.
  EXPECT_EQ(riAbsPower(1.0, INT64_MIN), 1.0);
  EXPECT_EQ(riAbsPower(2.0, INT64_MIN), 0.0);
  double x = 3.0;
  EXPECT_EQ(rPowerBySquaring(&x, 5), 243.0);
  EXPECT_EQ(IntegerPower(2.0, -2), 0.25);
}

TEST(RealPowers, SignedPowerThroughTheLogarithm) {
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> base(-50.0, 50.0), power(-4.0, 4.0);
  for (int i = 0; i < 5000; ++i) {
    const double x = base(rng), y = power(rng);
    // A zero base gives ___MinReal or ___MaxReal, not the 0 or infinity of std::pow.
    if (x == 0) continue;
    const double want = std::copysign(std::pow(std::fabs(x), y), x);
    // exp(y ln|x|) loses about |y ln|x|| units of the last place.
    EXPECT_LE(RelErr(rSignedPower(x, y), want), 1e-14) << x << "^" << y;
  }
}

TEST(RealPowers, SaturateInsteadOfOverflowing) {
  EXPECT_EQ(rSignedPower(10.0, 400.0), ___MaxReal);
  EXPECT_EQ(rSignedPower(-10.0, 400.0), -___MaxReal);
  EXPECT_EQ(rSignedPower(0.0, 2.0), ___MinReal);
  EXPECT_EQ(rSignedPower(0.0, -2.0), ___MaxReal);
  // The exponent y ln 5 is about 1.6e-17, far below half an eps, so the exponential rounds to 1
  // and only the sign remains.
  EXPECT_EQ(rSignedPower(-5.0, 1e-17), -1.0);
  EXPECT_EQ(AbsRealPower(-2.0, 0.0), 1.0);
  EXPECT_NEAR(AbsRealPower(2.0, 0.5), std::sqrt(2.0), 1e-15);
  EXPECT_TRUE(std::isnan(rSignedPower(___NAN, 2.0)));
}

}  // namespace math_special_elementary_elementary_test
