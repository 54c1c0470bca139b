// Covariance, corrected variance and the clipped standard deviation against values worked out
// by hand: the textbook set 2, 4, 4, 4, 5, 5, 7, 9 (mean 5, sum of squared deviations 32), a
// linear image of it (covariance scales by the slope), and a set with one far outlier whose
// clipped deviation is known in closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quor/probability_array_statistics.h"

namespace quor_test {
namespace math_probability_array_statistics_test {

const std::vector<double> kSet = {2, 4, 4, 4, 5, 5, 7, 9};

TEST(ArrayStatistics, VarianceDividesTheSquaredDeviationsByTheCorrectedCount) {
  struct Case {
    double c;
    double expected;  // 32 / (8 + c)
  };
  for (const Case& t : {Case{0, 4.0}, Case{-1, 32.0 / 7}, Case{-7.5, 64.0}, Case{2, 3.2}}) {
    double mean = -1;
    EXPECT_DOUBLE_EQ(pRArrVarianceCorr(kSet.size(), kSet.data(), t.c, &mean), t.expected) << t.c;
    EXPECT_EQ(mean, 5.0);
    EXPECT_DOUBLE_EQ(pRArrStdCorr(kSet.size(), kSet.data(), t.c, nullptr), std::sqrt(t.expected));
  }
  // Three values 1, 2, 6: mean 3, squared deviations 4 + 1 + 9 = 14; c = -2.5 divides by 0.5.
  const double three[] = {1, 2, 6};
  EXPECT_DOUBLE_EQ(pRArrVarianceCorr(3, three, -2.5, nullptr), 28.0);
}

TEST(ArrayStatistics, AVanishingDivisorIsUndefinedAndWritesNoMean) {
  const double one[] = {3.5};
  double mean = 42;
  EXPECT_TRUE(std::isnan(pRArrVarianceCorr(1, one, -1, &mean)));
  EXPECT_EQ(mean, 42);
  EXPECT_TRUE(std::isnan(pRArrVarianceCorr(1, one, -0.9995, &mean)));  // divisor 0.0005
  EXPECT_EQ(pRArrVarianceCorr(1, one, -0.998, &mean), 0.0);            // divisor 0.002
  EXPECT_EQ(mean, 3.5);
  mean = 42;
  for (double c : {-1.0, 0.0, 5.0}) EXPECT_TRUE(std::isnan(pRArrStdCorr(1, one, c, &mean)));
  EXPECT_EQ(mean, 42);
  EXPECT_TRUE(std::isnan(pRArrVarianceCorr(0, one, 0, nullptr)));
  EXPECT_TRUE(std::isnan(pRArrVarianceCorr(4, nullptr, 0, nullptr)));
  EXPECT_TRUE(std::isnan(pRArrStdCorr(4, nullptr, 0, nullptr)));
}

TEST(ArrayStatistics, CovarianceOfALinearImageScalesTheVariance) {
  std::vector<double> y;
  for (double v : kSet) y.push_back(-3 * v + 10);
  EXPECT_DOUBLE_EQ(pRArrCovariance(kSet.size(), kSet.data(), y.data()), -12.0);
  EXPECT_DOUBLE_EQ(pRArrCovariance(kSet.size(), kSet.data(), kSet.data()),
                   pRArrVarianceCorr(kSet.size(), kSet.data(), 0, nullptr));
  EXPECT_TRUE(std::isnan(pRArrCovariance(0, kSet.data(), y.data())));
  EXPECT_TRUE(std::isnan(pRArrCovariance(8, nullptr, y.data())));
  EXPECT_TRUE(std::isnan(pRArrCovariance(8, kSet.data(), nullptr)));
}

TEST(ArrayStatistics, DeviationsAreTakenAboutTheMeanWithoutLosingTheSpread) {
  // 1e9 + the set: a one-pass sum of squares would lose the spread of 32 in 8e18.
  std::vector<double> shifted;
  for (double v : kSet) shifted.push_back(1e9 + v);
  EXPECT_DOUBLE_EQ(pRArrVarianceCorr(8, shifted.data(), 0, nullptr), 4.0);
  EXPECT_DOUBLE_EQ(pRArrCovariance(8, shifted.data(), shifted.data()), 4.0);
}

TEST(ArrayStatistics, ClippedDeviationDropsValuesBeyondKSigmaAboutZero) {
  // Mean 20, squared deviations 361 + 441 + 361 + 441 + 6400 = 8004, sample variance 2001.
  const double x[] = {1, -1, 1, -1, 100};
  const double all = std::sqrt(2001.0);
  EXPECT_DOUBLE_EQ(pRArrStdThreshold(5, x, 3, 0), all);
  EXPECT_DOUBLE_EQ(pRArrStdThreshold(5, x, 3, 1), all);  // limit 134.2 keeps all five
  // k = 1: limit 44.7 drops 100; 1, -1, 1, -1 have sample deviation sqrt(4/3).
  EXPECT_DOUBLE_EQ(pRArrStdThreshold(5, x, 1, 1), std::sqrt(4.0 / 3));
  // The next pass with limit 1.155 keeps all four again.
  EXPECT_DOUBLE_EQ(pRArrStdThreshold(5, x, 1, 4), std::sqrt(4.0 / 3));
  EXPECT_DOUBLE_EQ(pRArrStdThreshold(5, x, -1, 1), std::sqrt(4.0 / 3));  // |k s| is the limit
  // Clipping is about zero: values 10, 11, 12 (deviation 1) all lie above 3 * 1.
  const double offset[] = {10, 11, 12};
  EXPECT_TRUE(std::isnan(pRArrStdThreshold(3, offset, 3, 1)));
  // One value below the limit is undefined too, and stays so.
  const double lone[] = {0.5, 40, -40};
  EXPECT_TRUE(std::isnan(pRArrStdThreshold(3, lone, 0.5, 1)));
  EXPECT_TRUE(std::isnan(pRArrStdThreshold(3, lone, 0.5, 3)));
  EXPECT_TRUE(std::isnan(pRArrStdThreshold(1, lone, 3, 1)));
  EXPECT_TRUE(std::isnan(pRArrStdThreshold(3, nullptr, 3, 1)));
}

}  // namespace math_probability_array_statistics_test
}  // namespace quor_test
