/*
 * Checks straight-line regression and weighted linear least squares on inputs small enough to work
 * out by hand. Each test builds its own arrays and shares no state with the others. Where fitted
 * values are read, the status is asserted first, so a failed call ends the test before its outputs
 * are compared. The general fit receives its basis functions through a callback, while the
 * Chebyshev fit takes none.
 */
#include "quor/linear_fits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "quor/status.h"

namespace evaluation_linear_fits_test {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(LinearRegression, ExactRationalSums) {
  // Sums 4, 6, 16, 35, 14: slope (140 - 96)/(56 - 36) = 2.2, intercept (16 - 13.2)/4 = 0.7;
  // residuals 0.3, 0.1, -1.1, 0.7 give sqrt(1.8 / 3).
  const double x[] = {0, 1, 2, 3}, y[] = {1, 3, 4, 8};
  double slope = 0, intercept = 0, deviation = 0;
  ASSERT_EQ(LinearRegression(x, y, 4, &slope, &intercept, &deviation), ZQ_OK);
  EXPECT_NEAR(slope, 2.2, 1e-15);
  EXPECT_NEAR(intercept, 0.7, 1e-15);
  // The squared residuals 0.09, 0.01, 1.21 and 0.49 sum to 1.8. The divisor is n - 1 = 3; with n -
  // 2 the result would be sqrt(0.9).
  EXPECT_NEAR(deviation, std::sqrt(0.6), 1e-15);
  // The deviation is optional.
  EXPECT_EQ(LinearRegression(x, y, 4, &slope, &intercept, nullptr), ZQ_OK);
}

TEST(LinearRegression, PairsWithNonFiniteValuesTakeNoPart) {
  // Dropping the pairs at indices 1 and 4 leaves the four points of the previous test, so the same
  // results are expected.
  const double x[] = {0, kNan, 1, 2, kInf, 3}, y[] = {1, 5, 3, 4, 2, 8};
  const double xb[] = {0, 9, 1, 2, 7, 3}, yb[] = {1, 5, 3, 4, -kInf, 8};
  double slope, intercept, deviation;
  ASSERT_EQ(LinearRegression(x, y, 6, &slope, &intercept, &deviation), ZQ_OK);
  EXPECT_NEAR(slope, 2.2, 1e-15);
  EXPECT_NEAR(intercept, 0.7, 1e-15);
  EXPECT_NEAR(deviation, std::sqrt(0.6), 1e-15);
  // Pairs (9, NaN) and (7, -inf) are left out by their ordinates.
  const double yc[] = {1, kNan, 3, 4, -kInf, 8};
  ASSERT_EQ(LinearRegression(xb, yc, 6, &slope, &intercept, &deviation), ZQ_OK);
  EXPECT_NEAR(slope, 2.2, 1e-15);
  // With (9, 5) taking part: sums 5, 15, 21, 80, 95 give the slope (400 - 315)/(475 - 225).
  ASSERT_EQ(LinearRegression(xb, yb, 6, &slope, &intercept, &deviation), ZQ_OK);
  EXPECT_NEAR(slope, 0.34, 1e-15);
}

TEST(LinearRegression, FewerThanTwoPairsAndStatuses) {
  const double x[] = {1, kNan}, y[] = {2, 3};
  // Zero starts prove that the call itself writes the NaNs.
  double slope = 0, intercept = 0, deviation = 0;
  // Only (1, 2) is finite. Too few usable pairs still return ZQ_OK, so a caller must look for NaN
  // in the results.
  ASSERT_EQ(LinearRegression(x, y, 2, &slope, &intercept, &deviation), ZQ_OK);
  EXPECT_TRUE(std::isnan(slope));
  EXPECT_TRUE(std::isnan(intercept));
  EXPECT_TRUE(std::isnan(deviation));
  EXPECT_EQ(LinearRegression(nullptr, y, 2, &slope, &intercept, nullptr), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(LinearRegression(x, nullptr, 2, &slope, &intercept, nullptr), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(LinearRegression(x, y, 0, &slope, &intercept, nullptr), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(LinearRegression(x, y, 2, nullptr, &intercept, nullptr), ZQ_MISSING_PARAMETERS);
  EXPECT_EQ(LinearRegression(x, y, 2, &slope, nullptr, nullptr), ZQ_MISSING_PARAMETERS);
}

// The index k starts at 0, and pow(0, 0) is 1, so the constant term also holds at x = 0.
real Monomial(real x, u64 k) { return std::pow(x, static_cast<double>(k)); }

TEST(MultiLinearFit, WeightedLineFromExactNormalEquations) {
  // Basis 1, x; points (0,0), (1,2), (2,1) with weights 1, 2, 1: G = [[4, 4], [4, 6]],
  // b = (5, 6), so c = (0.75, 0.5).
  const double x[] = {0, 1, 2}, y[] = {0, 2, 1}, w[] = {1, 2, 1};
  // The determinant is 24 - 16 = 8, giving (30 - 24)/8 and (24 - 20)/8. Equal weights would give
  // an intercept of 0.5, so this also shows that the weights count.
  double c[2];
  ASSERT_EQ(MultiLinearFit(2, c, 3, x, y, w, Monomial), ZQ_OK);
  EXPECT_NEAR(c[0], 0.75, 1e-15);
  EXPECT_NEAR(c[1], 0.5, 1e-15);
}

TEST(MultiLinearFit, Statuses) {
  const double x[] = {0, 1}, y[] = {0, 2}, w[] = {1, 1};
  // Sized for the last call, which asks for three coefficients.
  double c[3];
  EXPECT_EQ(MultiLinearFit(2, nullptr, 2, x, y, w, Monomial), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(MultiLinearFit(0, c, 2, x, y, w, Monomial), ZQ_MISSING_INPUT);
  EXPECT_EQ(MultiLinearFit(2, c, 2, nullptr, y, w, Monomial), ZQ_MISSING_INPUT);
  EXPECT_EQ(MultiLinearFit(2, c, 2, x, nullptr, w, Monomial), ZQ_MISSING_INPUT);
  EXPECT_EQ(MultiLinearFit(2, c, 2, x, y, nullptr, Monomial), ZQ_MISSING_INPUT);
  EXPECT_EQ(MultiLinearFit(2, c, 2, x, y, w, nullptr), ZQ_MISSING_INPUT);
  // Three coefficients from two points: singular normal equations.
  EXPECT_EQ(MultiLinearFit(3, c, 2, x, y, w, Monomial), ZQ_ILLEGAL_ARGUMENT);
}

TEST(MultiLinearFitChebyshev, OneCoefficientIsWeightedMean) {
  const double x[] = {-0.5, 0.1, 0.7, 0.9}, y[] = {3, -1, 4, 2}, w[] = {1, 3, 0.5, 2};
  double c[1];
  ASSERT_EQ(MultiLinearFitChebyshev(1, c, 4, x, y, w), ZQ_OK);
  // T0 is 1 everywhere, so the abscissae drop out and the result is 6/6.5.
  EXPECT_NEAR(c[0], (3 - 3 + 2 + 4) / 6.5, 1e-15);
}

TEST(MultiLinearFitChebyshev, RecoversChebyshevCoefficientsOfPolynomial) {
  // y = 1 + 2 T1 - 0.5 T2 + 0.25 T3 with T2 = 2x^2 - 1 and T3 = 4x^3 - 3x, sampled at 9 points
  // with uneven weights: the fit with four coefficients is exact.
  std::vector<double> x, y, w;
  for (int i = 0; i < 9; ++i) {
    // The steps of 0.25 cover -1 to 1 and are exact in binary.
    const double t = -1 + 0.25 * i;
    x.push_back(t);
    y.push_back(1 + 2 * t - 0.5 * (2 * t * t - 1) + 0.25 * (4 * t * t * t - 3 * t));
    w.push_back(1 + (i % 3));
  }
  double c[4];
  ASSERT_EQ(MultiLinearFitChebyshev(4, c, 9, x.data(), y.data(), w.data()), ZQ_OK);
  // Entry k belongs to Tk. The polynomial lies in the span of the basis, so the positive weights
  // 1, 2, 3 do not shift the solution.
  const double expected[] = {1, 2, -0.5, 0.25};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(c[k], expected[k], 1e-13) << k;
}

}  // namespace evaluation_linear_fits_test
