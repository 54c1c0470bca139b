/*
 * Checks the trapezoid, Simpson and 3/8 rules on samples at unit spacing, and the Gauss-Legendre
 * point generator. The composite rules get constants, cubes and non-finite samples, with sample
 * counts that often do not fit the rule, so the handling of leftover intervals is tested along
 * with the weights. The generator fills caller arrays with nodes and weights, which are compared
 * with closed forms and fixture blocks and then used to integrate powers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "arrays/fixture_blocks.h"
#include "quor/arrays_integration.h"

namespace arrays_linear_algebra_integration_test {

using quor_test::BlockOf;
using quor_test::ReadFixtureBlocks;

std::vector<double> Ones(size_t n) { return std::vector<double>(n, 1.0); }

std::vector<double> Cubes(size_t n) {
  std::vector<double> y(n);
  for (size_t i = 0; i < n; ++i) y[i] = static_cast<double>(i * i * i);
  return y;
}

// Integral of x^3 from 0 to b.
double CubeIntegral(double b) { return b * b * b * b / 4.0; }

TEST(Integration, SingleRules) {
  const double y[] = {1, 2, 4, 8};
  // Each rule reads only as many leading samples as it needs: (1 + 2) / 2 = 1.5 from two, (1 + 4 *
  // 2 + 4) / 3 from three, and 3/8 * (1 + 3 * 2 + 3 * 4 + 8) = 10.125 from four.
  EXPECT_EQ(RArrTrapez2(y), 1.5);
  EXPECT_EQ(RArrSimpson3(y), (1 + 8 + 4) / 3.0);
  EXPECT_EQ(RArrSimpson38(y), 0.375 * (1 + 6 + 12 + 8));
  // A missing array answers the undefined real in all three.
  EXPECT_TRUE(std::isnan(RArrTrapez2(nullptr)));
  EXPECT_TRUE(std::isnan(RArrSimpson3(nullptr)));
  EXPECT_TRUE(std::isnan(RArrSimpson38(nullptr)));
}

TEST(Integration, CompositeRulesOnConstants) {
  struct Case {
    double (*rule)(u64, const real*);
    const char* name;
    size_t n;
    double expected;  // n - 1 intervals of a constant 1; NaN for too few samples
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Simpson with 4 samples has 3 intervals, 2 under the rule and 1 left over; the 3/8 rule with 6
  // samples has 5, 3 under the rule and 2 left over. Dropping the leftover would give 2 and 3
  // instead of 3 and 5.
  const Case cases[] = {
      {RArrTrapez2Ex, "trapez", 1, 0},     {RArrTrapez2Ex, "trapez", 2, 1},
      {RArrTrapez2Ex, "trapez", 9, 8},     {RArrSimpson3Ex, "simpson", 1, nan},
      {RArrSimpson3Ex, "simpson", 2, nan}, {RArrSimpson3Ex, "simpson", 3, 2},
      {RArrSimpson3Ex, "simpson", 4, 3},   {RArrSimpson3Ex, "simpson", 5, 4},
      {RArrSimpson38Ex, "3/8", 3, nan},    {RArrSimpson38Ex, "3/8", 4, 3},
      {RArrSimpson38Ex, "3/8", 5, 4},      {RArrSimpson38Ex, "3/8", 6, 5},
      {RArrSimpson38Ex, "3/8", 7, 6},      {RArrSimpson38Ex, "3/8", 11, 10},
  };
  for (const Case& c : cases) {
    const std::vector<double> y = Ones(c.n);
    const double got = c.rule(c.n, y.data());
    // NaN compares unequal to itself, so the undefined cases need their own branch.
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(got)) << c.name << " n = " << c.n;
    else
      EXPECT_DOUBLE_EQ(got, c.expected) << c.name << " n = " << c.n;
    EXPECT_TRUE(std::isnan(c.rule(c.n, nullptr))) << c.name;
    // No samples is undefined even for the trapezoid, which answers 0 for one sample.
    EXPECT_TRUE(std::isnan(c.rule(0, y.data()))) << c.name;
  }
}

TEST(Integration, CompositeRulesAgainstClosedForms) {
  const double ramp[] = {0, 1, 2};
  EXPECT_EQ(RArrTrapez2Ex(3, ramp), 2.0);
  const double squares[] = {0, 1, 4, 9, 16};
  // (0 + 4 * 1 + 2 * 4 + 4 * 9 + 16) / 3 = 64 / 3, the integral of x^2 from 0 to 4.
  EXPECT_EQ(RArrSimpson3Ex(5, squares), 64.0 / 3.0);
  // Both Simpson rules integrate cubics exactly over their own points; the leftover intervals
  // take the trapezoid (inexact for x^3) or Simpson's rule (exact).
  for (size_t n = 3; n <= 40; ++n) {
    const std::vector<double> y = Cubes(n);
    const double last = static_cast<double>(n - 1);
    double simpson = CubeIntegral(last);
    // An even n has an odd number of intervals, and the last one is a trapezoid. For n = 4 that is
    // 2^4 / 4 + (8 + 27) / 2 = 21.5, not the exact 20.25.
    if (n % 2 == 0) simpson = CubeIntegral(last - 1) + (y[n - 2] + y[n - 1]) / 2;
    EXPECT_NEAR(RArrSimpson3Ex(n, y.data()), simpson, 1e-14 * simpson) << n;
    if (n < 4) continue;
    double three_eighths = CubeIntegral(last);
    // One interval left over takes the trapezoid, two take Simpson's rule and stay exact. So n = 5
    // expects 20.25 + (27 + 64) / 2 = 65.75, while n = 6 keeps 5^4 / 4 = 156.25.
    if ((n - 1) % 3 == 1) three_eighths = CubeIntegral(last - 1) + (y[n - 2] + y[n - 1]) / 2;
    EXPECT_NEAR(RArrSimpson38Ex(n, y.data()), three_eighths, 1e-14 * three_eighths) << n;
  }
}

TEST(Integration, UndefinedOrInfiniteSumsAreReturnedAsTheyAre) {
  const double inf = std::numeric_limits<double>::infinity();
  // With positive weights the sum stays infinite; a rule that subtracted an infinite term again
  // would end as NaN.
  const double y[] = {1, inf, 1, 1, 1};
  EXPECT_EQ(RArrTrapez2Ex(5, y), inf);
  EXPECT_EQ(RArrSimpson3Ex(5, y), inf);
  EXPECT_EQ(RArrSimpson38Ex(5, y), inf);
  const double z[] = {1, 1, std::nan(""), 1};
  EXPECT_TRUE(std::isnan(RArrTrapez2Ex(4, z)));
  EXPECT_TRUE(std::isnan(RArrSimpson38Ex(4, z)));
}

TEST(GaussLegendre, ClosedForms) {
  double x[3], w[3];
  RArrGaussLegendrePoints(-1, 1, 2, x, w);
  EXPECT_NEAR(x[0], -1 / std::sqrt(3.0), 2e-16);
  EXPECT_NEAR(x[1], 1 / std::sqrt(3.0), 2e-16);
  EXPECT_NEAR(w[0], 1.0, 1e-15);
  EXPECT_NEAR(w[1], 1.0, 1e-15);
  RArrGaussLegendrePoints(-1, 1, 3, x, w);
  EXPECT_NEAR(x[0], -std::sqrt(0.6), 2e-16);
  EXPECT_NEAR(x[1], 0.0, 1e-16);
  EXPECT_NEAR(x[2], std::sqrt(0.6), 2e-16);
  EXPECT_NEAR(w[0], 5.0 / 9, 1e-15);
  EXPECT_NEAR(w[1], 8.0 / 9, 1e-15);
  EXPECT_NEAR(w[2], 5.0 / 9, 1e-15);
  // One point is the midpoint (2 + 7) / 2 = 4.5 with the whole length 7 - 2 = 5 as its weight.
  RArrGaussLegendrePoints(2, 7, 1, x, w);
  EXPECT_EQ(x[0], 4.5);
  EXPECT_EQ(w[0], 5.0);
}

TEST(GaussLegendre, AgreesWithMpmathUpToOrder100) {
  const auto blocks = ReadFixtureBlocks("gauss_legendre.txt");
  const unsigned orders[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                             17, 18, 19, 20, 24, 31, 32, 40, 50, 63, 64, 80, 96, 99, 100};
  for (unsigned n : orders) {
    const auto& nodes = BlockOf(blocks, "nodes_" + std::to_string(n));
    const auto& weights = BlockOf(blocks, "weights_" + std::to_string(n));
    // BlockOf gives an empty block for a missing name, so the size must be asserted before values
    // are indexed.
    ASSERT_EQ(nodes.values.size(), n);
    ASSERT_EQ(weights.values.size(), n);
    std::vector<double> x(n), w(n);
    RArrGaussLegendrePoints(-1, 1, n, x.data(), w.data());
    for (unsigned i = 0; i < n; ++i) {
      EXPECT_NEAR(x[i], nodes.values[i], 1e-14) << "n = " << n << ", node " << i;
      // Weights are compared relative to their size, but nodes absolutely, since the middle node
      // of an odd order is 0.
      EXPECT_NEAR(w[i], weights.values[i], 1e-13 * weights.values[i])
          << "n = " << n << ", weight " << i;
    }
  }
}

TEST(GaussLegendre, IntegratesPolynomialsOnAnyInterval) {
  // n points integrate x^k exactly for k < 2n; the weights sum to b - a.
  const double a = 0.5, b = 3.0;
  for (unsigned n : {1u, 2u, 5u, 10u, 17u}) {
    std::vector<double> x(n), w(n);
    RArrGaussLegendrePoints(a, b, n, x.data(), w.data());
    double weight_sum = 0;
    for (double v : w) weight_sum += v;
    EXPECT_NEAR(weight_sum, b - a, 1e-14 * (b - a)) << n;
    // Nodes must come in strictly ascending order.
    for (unsigned i = 1; i < n; ++i) EXPECT_LT(x[i - 1], x[i]) << n;
    for (unsigned k = 0; k < 2 * n; ++k) {
      double sum = 0;
      for (unsigned i = 0; i < n; ++i) sum += w[i] * std::pow(x[i], k);
      // For n = 2 the last power is k = 3: (3^4 - 0.5^4) / 4 = 20.234375. With 0 < a < b this is
      // positive for each k, as the relative tolerance below requires.
      const double exact = (std::pow(b, k + 1) - std::pow(a, k + 1)) / (k + 1);
      EXPECT_NEAR(sum, exact, 1e-13 * exact) << "n = " << n << ", k = " << k;
    }
  }
}

TEST(GaussLegendre, MissingArraysWriteNothing) {
  double x[2] = {7, 7}, w[2] = {7, 7};
  RArrGaussLegendrePoints(-1, 1, 2, nullptr, w);
  RArrGaussLegendrePoints(-1, 1, 2, x, nullptr);
  // Order 0 has no points, so the sevens must survive this call as well.
  RArrGaussLegendrePoints(-1, 1, 0, x, w);
  EXPECT_EQ(x[0], 7.0);
  EXPECT_EQ(w[1], 7.0);
}

}  // namespace arrays_linear_algebra_integration_test
