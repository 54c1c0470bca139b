// The residual norm by code, sign and relative flag, the combination of per-point measures
// (sum, maximum, spacing weights) and the normalisation divisor.
#include "evaluation/fitting/fit_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace evaluation_fitting_fit_data_test {

using quor::FitNormalizationScale;
using quor::ResidualNorm;
using quor::ResidualTotal;

TEST(ResidualNorm, ByCodeSignAndRelativeFlag) {
  struct Case {
    double a, b;
    u32 flags;
    double expected;
  };
  const double r2 = std::sqrt(2.0);
  const std::vector<Case> cases = {
      // |3 - 1| = 2 by each code: 0 and unknown codes square, 1 and 5 as is, 2 root, 3 cube, 4
      // fourth power; bits above the low byte other than 0x100 change nothing.
      {3, 1, 0, 4},
      {3, 1, 1, 2},
      {3, 1, 5, 2},
      {3, 1, 2, r2},
      {3, 1, 3, 8},
      {3, 1, 4, 16},
      {3, 1, 6, 4},
      {3, 1, 7, 4},
      {3, 1, 0xFF, 4},
      {3, 1, 0x80010001u, 2},
      {1, 3, 0, 4},
      {1, 3, 1, 2},
      // Relative to the data value: 2 / 4.
      {4, 2, 0x100, 0.25},
      {4, 2, 0x101, 0.5},
      {4, 2, 0x103, 0.125},
      {4, 2, 0x102, std::sqrt(0.5)},
      // Divided by the signed data value: negative for negative data.
      {-4, -2, 0x101, -0.5},
      {-4, -2, 0x103, -0.125},
      {-4, -2, 0x100, 0.25},
      {-4, -2, 0x104, 0.0625},
      // A data value of 0 divides by half the model value: 2 with the sign of b.
      {0, 2, 0x101, 2},
      {0, -2, 0x101, -2},
      {0, 0.5, 0x101, 2},
      {0, -2, 0x100, 4},
      // Equal values give 0 for every code, with or without the relative flag (also at 0).
      {5, 5, 0, 0},
      {5, 5, 2, 0},
      {5, 5, 0x101, 0},
      {5, 5, 0x103, 0},
      {0, 0, 0x101, 0},
      {0, 0, 0x102, 0},
      {-1, -1, 0x105, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " 0x" << std::hex << c.flags);
    EXPECT_DOUBLE_EQ(ResidualNorm(c.a, c.b, c.flags), c.expected);
  }
}

// Deviations 1, -2, 3, 0.5 at x = 0, 1, 3, 6 (spacings 1, 1, 2, 3).
TEST(ResidualTotal, SumMaximumAndSpacingWeights) {
  const double x[] = {0, 1, 3, 6};
  const double data[] = {1, -2, 3, 0.5};
  struct Case {
    u32 flags;
    double expected;
  };
  const double roots = 1 + std::sqrt(2.0) + std::sqrt(3.0) + std::sqrt(0.5);
  const std::vector<Case> cases = {
      {0, 14.25},  // sum of squares
      {8, 14.25},  // an unknown code squares and sums
      {2, roots},  // sum of roots
      {1, 3},      // bit 0: the largest |d|
      {5, 3},
      {3, 27},  // bit 0: the largest cube
      {4, 81},  // bit 2: the largest fourth power
      {6, 9},   // bit 2, a square
      {7, 9},
      {0x80000, 1 + 4 + 18 + 0.75},  // squares weighed by the spacings 1, 1, 2, 3
      {0x80001, 6},                  // the largest of 1, 2, 6, 1.5
      {0x80002, 1 + std::sqrt(2.0) + 2 * std::sqrt(3.0) + 3 * std::sqrt(0.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "0x" << std::hex << c.flags);
    ResidualTotal total(c.flags, x, 4);
    for (u64 i = 0; i < 4; ++i) total.Add(i, data[i], 0.0);
    EXPECT_DOUBLE_EQ(total.value(), c.expected);
  }
  // The maximum rule takes the largest measure even where every measure is negative.
  ResidualTotal negative(0x101, x, 2);
  negative.Add(0, -4, -2);  // -0.5
  negative.Add(1, -4, -3);  // -0.25
  EXPECT_DOUBLE_EQ(negative.value(), -0.25);
}

TEST(FitData, InitialValuesAndNormalisationScale) {
  quor::FitData d;
  d.count = 7;
  d.yScale = 3;
  d.x = reinterpret_cast<const double*>(&d);
  EXPECT_EQ(quor::FitDataInit(&d), &d);
  EXPECT_EQ(d.count, 0u);
  EXPECT_EQ(d.x, nullptr);
  EXPECT_EQ(d.yScale, 1.0);
  EXPECT_EQ(d.lowerLimit, 0.0);
  EXPECT_EQ(d.settings, nullptr);

  const double falling[] = {5, 3, 1}, rising[] = {1, 2, 3}, flat[] = {2, 9, 2};
  EXPECT_EQ(FitNormalizationScale(0, falling, 3), 1.0);
  EXPECT_EQ(FitNormalizationScale(0x40000, falling, 3), 4.0);
  EXPECT_EQ(FitNormalizationScale(0x40000, rising, 3), -2.0);
  EXPECT_EQ(FitNormalizationScale(0x40000, flat, 3), 1.0);
}

}  // namespace evaluation_fitting_fit_data_test
