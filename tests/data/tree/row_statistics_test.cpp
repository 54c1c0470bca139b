#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "data/tree/data_node.h"
#include "quor/arrays_savitzky_golay.h"
#include "quor/status.h"

namespace data_tree_row_statistics_test {

using quor::cZqData;
using quor::kRowStatisticCount;
using quor::kWholeRow;

constexpr u64 kNoise = quor::ROW_STAT_NOISE, kMean = quor::ROW_STAT_MEAN,
              kMinimum = quor::ROW_STAT_MINIMUM, kMaximum = quor::ROW_STAT_MAXIMUM,
              kModulus = quor::ROW_STAT_MAX_MODULUS, kPower = quor::ROW_STAT_MAX_POWER,
              kScale = quor::ROW_STAT_SCALE;

// x, real and imaginary rows of a small signal whose extremes and moduli are known:
// |3 + 4i| = 5 at point 2, |-6 + 8i| = 10 at point 4, the minimum of the real row -6 at point 4.
struct SignalNode {
  SignalNode() {
    const std::vector<real> x = {0, 1, 2, 3, 4, 5};
    const std::vector<real> re = {1, -2, 3, 3, -6, 0.5};
    const std::vector<real> im = {0, 1, 4, -7, 8, 0.5};
    node.AppendRow(x.data(), 6, nullptr);
    node.AppendRow(re.data(), 6, nullptr);
    node.AppendRow(im.data(), 6, nullptr);
  }
  real Cached(u64 r, u64 k) const { return node.CachedRowStatistic(r, k); }
  cZqData node{0};
};

TEST(RowStatistics, ExtremesOfTheRowOrOfARange) {
  SignalNode s;
  EXPECT_EQ(s.node.GetRowStatistic(1, kMinimum), -6.0);
  EXPECT_EQ(s.node.GetRowStatistic(1, kMaximum), 3.0);  // the first of the equal maxima
  EXPECT_EQ(s.node.GetRowStatistic(2, kMaximum), 8.0);
  // Asking for the maximum refreshed the minimum of that row too.
  EXPECT_EQ(s.Cached(2, kMinimum), -7.0);
  // Points 0 to 2 only.
  ASSERT_EQ(s.node.ComputeRowStatistic(1, kMaximum, 0, 2), ZQ_OK);
  EXPECT_EQ(s.Cached(1, kMinimum), -2.0);
  EXPECT_EQ(s.Cached(1, kMaximum), 3.0);
  // From point 4 to the end (all ones and beyond the end both read as the last point).
  ASSERT_EQ(s.node.ComputeRowStatistic(2, kMinimum, 4, kWholeRow), ZQ_OK);
  EXPECT_EQ(s.Cached(2, kMinimum), 0.5);
  EXPECT_EQ(s.Cached(2, kMaximum), 8.0);
  ASSERT_EQ(s.node.ComputeRowStatistic(0, kMinimum, kWholeRow, 99), ZQ_OK);
  EXPECT_EQ(s.Cached(0, kMinimum), 0.0);
  EXPECT_EQ(s.Cached(0, kMaximum), 5.0);
}

TEST(RowStatistics, ModulusAndPowerOfTheComplexSignalWhicheverRowIsAsked) {
  SignalNode s;
  for (u64 r = 0; r < 3; ++r) {
    EXPECT_DOUBLE_EQ(s.node.GetRowStatistic(r, kModulus), 10.0) << r;
    EXPECT_DOUBLE_EQ(s.node.GetRowStatistic(r, kPower), 100.0) << r;
  }
  // |3 - 7i|^2 = 58 is the largest power among points 1 to 3.
  ASSERT_EQ(s.node.ComputeRowStatistic(0, kPower, 1, 3), ZQ_OK);
  EXPECT_DOUBLE_EQ(s.Cached(0, kPower), 58.0);
  ASSERT_EQ(s.node.ComputeRowStatistic(0, kModulus, 1, 3), ZQ_OK);
  EXPECT_DOUBLE_EQ(s.Cached(0, kModulus), std::sqrt(58.0));
}

// Statistics 4 to 8 follow the data on every read.
TEST(RowStatistics, RecomputedOnEveryRead) {
  SignalNode s;
  EXPECT_EQ(s.node.GetRowStatistic(1, kMaximum), 3.0);
  s.node.GetRow(1)[5] = 42.0;
  EXPECT_EQ(s.node.GetRowStatistic(1, kMaximum), 42.0);
  EXPECT_DOUBLE_EQ(s.node.GetRowStatistic(1, kModulus), std::sqrt(42.0 * 42.0 + 0.25));
  s.node.GetRow(2)[0] = -50.0;
  EXPECT_DOUBLE_EQ(s.node.GetRowStatistic(1, kModulus), std::sqrt(1.0 + 2500.0));
  EXPECT_DOUBLE_EQ(s.node.GetRowStatistic(0, kPower), 2501.0);
}

TEST(RowStatistics, ScaleAndTheUncomputedEntries) {
  SignalNode s;
  EXPECT_EQ(s.node.GetRowStatistic(1, kScale), 1.0);
  EXPECT_EQ(s.Cached(1, kScale), 1.0);
  s.node.RowStatistics()[2 * kRowStatisticCount + kScale] = 0.125;  // a normalisation's factor
  EXPECT_EQ(s.node.GetRowStatistic(2, kScale), 0.125);
  EXPECT_EQ(s.node.RowScale(2), 0.125);
  for (u64 k = 0; k < 3; ++k) {
    EXPECT_TRUE(std::isnan(s.node.GetRowStatistic(1, k))) << k;
    EXPECT_EQ(s.node.ComputeRowStatistic(1, k, 0, kWholeRow), ZQ_OK) << k;
    EXPECT_TRUE(std::isnan(s.Cached(1, k))) << k;
  }
}

// The noise level of a row of white noise of known deviation, over the whole row and over a
// range; a level that a step stored is served as it is until it is computed anew on purpose.
TEST(RowStatistics, NoiseLevelOfTheRowOrOfARange) {
  std::mt19937_64 rng(11);
  std::normal_distribution<double> noise(0, 0.2);
  std::vector<real> x(4000), y(4000);
  for (size_t i = 0; i < y.size(); ++i) {
    x[i] = double(i);
    y[i] = noise(rng) + 3 * std::cos(i * 0.004);
  }
  cZqData node(0);
  node.AppendRow(x.data(), x.size(), nullptr);
  node.AppendRow(y.data(), y.size(), nullptr);
  const real level = node.GetRowStatistic(1, kNoise);
  EXPECT_NEAR(level, 0.2, 0.01);  // the estimate's own spread is about 1 %
  real direct = 0;
  ASSERT_EQ(RArrNoiseEstimateBySavitskyGolay(y.size(), y.data(), &direct, nullptr, 3, 17, 3, 3.0),
            ZQ_OK);
  EXPECT_EQ(level, direct);
  // Points 1000 to 2999.
  ASSERT_EQ(node.ComputeRowStatistic(1, kNoise, 1000, 2999), ZQ_OK);
  ASSERT_EQ(
      RArrNoiseEstimateBySavitskyGolay(2000, y.data() + 1000, &direct, nullptr, 3, 17, 3, 3.0),
      ZQ_OK);
  EXPECT_EQ(node.RowStatistics()[1 * kRowStatisticCount + kNoise], direct);
  EXPECT_NEAR(direct, 0.2, 0.015);
  node.RowStatistics()[1 * kRowStatisticCount + kNoise] = 0.03;
  EXPECT_EQ(node.GetRowStatistic(1, kNoise), 0.03);
  EXPECT_EQ(node.GetRowStatistic(1, kNoise), 0.03);
  ASSERT_EQ(node.ComputeRowStatistic(1, kNoise, 0, kWholeRow), ZQ_OK);
  EXPECT_EQ(node.GetRowStatistic(1, kNoise), level);
}

// Four points allow a window of three, through which the quadratic fit passes exactly: there
// is no residue to estimate from, the status says so and nothing is stored.
TEST(RowStatistics, NoNoiseLevelForRangesTheFitPassesThrough) {
  SignalNode s;
  EXPECT_EQ(s.node.ComputeRowStatistic(1, kNoise, 1, 4), ZQ_ILLEGAL_DATA_SIZE);
  EXPECT_TRUE(std::isnan(s.Cached(1, kNoise)));
  s.node.RowStatistics()[1 * kRowStatisticCount + kNoise] = 0.03;
  EXPECT_EQ(s.node.GetRowStatistic(1, kNoise), 0.03);
}

// The mean of the row or of a range, recomputed on every read.
TEST(RowStatistics, MeanOfTheRowOrOfARange) {
  SignalNode s;
  EXPECT_EQ(s.node.GetRowStatistic(1, kMean), (1 - 2 + 3 + 3 - 6 + 0.5) / 6);
  ASSERT_EQ(s.node.ComputeRowStatistic(2, kMean, 1, 3), ZQ_OK);
  EXPECT_EQ(s.Cached(2, kMean), (1 + 4 - 7) / 3.0);
  s.node.Matrix()[1 * 6 + 0] = 13;  // the read after a change sees it
  EXPECT_EQ(s.node.GetRowStatistic(1, kMean), (13 - 2 + 3 + 3 - 6 + 0.5) / 6);
}

TEST(RowStatistics, RangesAndIndexes) {
  SignalNode s;
  // first one past last: nothing to do; two past: a range longer than the row.
  EXPECT_EQ(s.node.ComputeRowStatistic(1, kMaximum, 3, 2), ZQ_OK);
  EXPECT_TRUE(std::isnan(s.Cached(1, kMaximum)));
  EXPECT_EQ(s.node.ComputeRowStatistic(1, kMaximum, 4, 2), ZQ_ILLEGAL_PARAMETERS);
  EXPECT_EQ(s.node.ComputeRowStatistic(1, kMaximum, 9, kWholeRow), ZQ_ILLEGAL_PARAMETERS);
  EXPECT_EQ(s.node.ComputeRowStatistic(1, kMaximum, 6, kWholeRow), ZQ_OK);  // empty range
  EXPECT_TRUE(std::isnan(s.Cached(1, kMaximum)));
  EXPECT_EQ(s.node.ComputeRowStatistic(3, kMaximum, 0, kWholeRow), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(s.node.ComputeRowStatistic(0, kRowStatisticCount, 0, kWholeRow), ZQ_ILLEGAL_ARGUMENT);
  // Reads outside the cache are undefined, never a neighbour's entry.
  EXPECT_TRUE(std::isnan(s.node.GetRowStatistic(3, kScale)));
  EXPECT_TRUE(std::isnan(s.node.GetRowStatistic(~0ull, kScale)));
  EXPECT_TRUE(std::isnan(s.node.GetRowStatistic(0, kRowStatisticCount)));
  EXPECT_TRUE(std::isnan(s.node.GetRowStatistic(0, ~0ull)));
  cZqData empty(0);
  EXPECT_TRUE(std::isnan(empty.GetRowStatistic(0, kScale)));
  EXPECT_EQ(empty.ComputeRowStatistic(0, kScale, 0, kWholeRow), ZQ_ILLEGAL_ARGUMENT);
}

TEST(RowStatistics, RefusalsStoreNothing) {
  // Two rows (a relaxation curve): no imaginary row to make a complex signal of.
  cZqData curve(0);
  const std::vector<real> x = {1, 2, 3}, y = {0.5, 0.25, 0.125};
  curve.AppendRow(x.data(), 3, nullptr);
  curve.AppendRow(y.data(), 3, nullptr);
  for (const u64 k : {kModulus, kPower}) {
    EXPECT_EQ(curve.ComputeRowStatistic(1, k, 0, kWholeRow), ZQ_MISSING_INPUT);
    EXPECT_TRUE(std::isnan(curve.GetRowStatistic(0, k)));
  }
  // Extremes that are not finite.
  SignalNode s;
  s.node.GetRow(1)[3] = std::numeric_limits<real>::infinity();
  EXPECT_EQ(s.node.ComputeRowStatistic(1, kMaximum, 0, kWholeRow), ZQ_MISSING_INPUT);
  EXPECT_TRUE(std::isnan(s.Cached(1, kMaximum)));
  EXPECT_TRUE(std::isnan(s.Cached(1, kMinimum)));
  EXPECT_EQ(s.node.ComputeRowStatistic(1, kMaximum, 0, 2), ZQ_OK);  // the range before it
  EXPECT_EQ(s.Cached(1, kMaximum), 3.0);
}

}  // namespace data_tree_row_statistics_test
