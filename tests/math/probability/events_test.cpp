// Event probabilities against closed forms (binomial probabilities, products written out by
// hand), and the combination of normal estimates against its closed forms: the weighted mean,
// 1/sqrt(sum of weights), and a score that falls by ln f when every deviation is widened by f.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "quor/probability_events.h"
#include "quor/status.h"

namespace quor_test {
namespace math_probability_events_test {

constexpr double kEps = std::numeric_limits<double>::epsilon();

// C(n, k) p^k (1 - p)^(n - k) through log-gamma: within about 1e-13 relative for n of a few
// thousand.
double Binomial(int k, int n, double p) {
  return std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0) +
                  k * std::log(p) + (n - k) * std::log1p(-p));
}

TEST(Events, ExactlyKOfThreeEqualEvents) {
  const double p[3] = {0.5, 0.5, 0.5};
  const double want[5] = {0.125, 0.375, 0.375, 0.125, 0};
  for (u64 k = 0; k <= 4; ++k) EXPECT_EQ(pExactlyKofEvents(k, 3, p), want[k]) << k;
}

// The six values are the sums of products of 0.1 ... 0.5 and their complements, written out.
TEST(Events, ExactlyKOfFiveDifferentEvents) {
  const double p[5] = {0.1, 0.2, 0.3, 0.4, 0.5};
  const double want[6] = {0.1512, 0.3714, 0.3274, 0.1274, 0.0214, 0.0012};
  double total = 0;
  for (u64 k = 0; k <= 5; ++k) {
    const double got = pExactlyKofEvents(k, 5, p);
    EXPECT_NEAR(got, want[k], 4 * kEps) << k;
    total += got;
  }
  EXPECT_NEAR(total, 1.0, 8 * kEps);
}

// Thousands of events take n k steps (a split recursion took about 1e9 calls at n = 256).
TEST(Events, ExactlyKOfManyEventsIsTheBinomialProbability) {
  for (int n : {256, 2000}) {
    const std::vector<double> p(n, 0.3);
    for (int k : {1, n / 10, 3 * n / 10, n - 1}) {
      const double want = Binomial(k, n, 0.3);
      EXPECT_NEAR(pExactlyKofEvents(k, n, p.data()), want, 1e-11 * want) << n << " " << k;
    }
  }
  const std::vector<double> half(2000, 0.5);
  EXPECT_NEAR(pExactlyKofEvents(1000, 2000, half.data()), Binomial(1000, 2000, 0.5),
              1e-11 * Binomial(1000, 2000, 0.5));
}

TEST(Events, EmptySetsAndCombinationsOfMany) {
  EXPECT_EQ(pExactlyKofEvents(0, 0, nullptr), 1);
  EXPECT_EQ(pExactlyKofEvents(1, 0, nullptr), 0);
  EXPECT_EQ(pAllOfEvents(0, nullptr), 1);
  EXPECT_EQ(pNoneOfEvents(0, nullptr), 1);
  EXPECT_EQ(pAtLeastOneOfEvents(0, nullptr), 0);
  const double p[4] = {0.1, 0.2, 0.5, 0.25};
  EXPECT_NEAR(pAllOfEvents(4, p), 0.0025, kEps * 0.0025 * 4);
  EXPECT_NEAR(pNoneOfEvents(4, p), 0.9 * 0.8 * 0.5 * 0.75, 4 * kEps);
  EXPECT_NEAR(pAtLeastOneOfEvents(4, p), 1 - 0.9 * 0.8 * 0.5 * 0.75, 4 * kEps);
}

TEST(Events, TwoEvents) {
  const double a = 0.3;
  const double b = 0.8;
  EXPECT_NEAR(pBothEvents(a, b), 0.24, kEps);
  EXPECT_NEAR(pNeitherOfTwoEvents(a, b), 0.14, kEps);
  EXPECT_NEAR(pAtLeastOneOfTwoEvents(a, b), 0.86, kEps);
  EXPECT_NEAR(pExactlyOneOfTwoEvents(a, b), 0.62, kEps);
  EXPECT_NEAR(pSymBilinearForm(a, b), 0.38, kEps);
  EXPECT_NEAR(pConditionalProbability(a, b), 0.24 / 0.38, 2 * kEps);
  for (double p : {0.0, 0.2, 0.7, 1.0}) {
    EXPECT_NEAR(pSymBilinearForm(p, p), p * p + (1 - p) * (1 - p), kEps);
    EXPECT_NEAR(pSymBilinearForm(0, p), 1 - p, kEps);
    EXPECT_NEAR(pConditionalProbability(0.5, p), p, kEps);
    EXPECT_NEAR(pConditionalProbability(p, 0.5), p, kEps);
  }
  EXPECT_TRUE(std::isnan(pConditionalProbability(1, 0)));
}

// x = {1, 2}, s = {0.5, 0.5}: weights 4 each, mean 1.5, sigma 1/sqrt(8), and the score
// sum(z^2/2)/n = 0.5 (z = +-1), since the logarithms of sqrt(2 pi) s_i and of sqrt(2 pi) sigma
// sqrt(n) cancel for equal deviations.
TEST(Events, NormalCombination) {
  const double x[2] = {1, 2};
  const double s[2] = {0.5, 0.5};
  double mean, sigma, score;
  EXPECT_EQ(pNormalBayCombi(2, x, s, &mean, &sigma, &score, 1), ZQ_OK);
  EXPECT_NEAR(mean, 1.5, kEps);
  EXPECT_NEAR(sigma, 0.3535533905932738, 2 * kEps);
  EXPECT_NEAR(score, 0.5, 4 * kEps);
  const double same[2] = {1, 1};
  EXPECT_EQ(pNormalBayCombi(2, same, s, &mean, &sigma, &score, 1), ZQ_OK);
  EXPECT_NEAR(score, 0, 4 * kEps);
  // Different deviations: the weighted mean (1/0.25 + 3/1)/(4 + 1) = 1.4, sigma 1/sqrt(5).
  const double uneven[2] = {0.5, 1.0};
  const double values[2] = {1, 3};
  EXPECT_EQ(pNormalBayCombi(2, values, uneven, &mean, &sigma, &score, 2), ZQ_OK);
  EXPECT_NEAR(mean, 1.4, 2 * kEps);
  EXPECT_NEAR(sigma, 2 / std::sqrt(5.0), 2 * kEps);
  EXPECT_NEAR(pDfNormalCombiMlp(1.4, 2, values, uneven),
              0.5 * (0.8 * 0.8 + 1.6 * 1.6) + std::log(2 * M_PI * 0.5), 1e-15);
  EXPECT_EQ(pDfNormalCombiMlp(3, 0, nullptr, nullptr), 0);
}

// The score at factor f is 0.5 - ln f; the search narrows its step 2, 1.5, ... 1.0078125 and
// keeps the last factor that succeeded: 1.125 * 1.0625 * 1.015625 * 1.0078125.
TEST(Events, WideningSearch) {
  const double x[2] = {1, 2};
  const double s[2] = {0.5, 0.5};
  double mean, sigma, sigma_cor, score, score_cor, factor;
  EXPECT_EQ(
      pNormalBayCombiCor(2, x, s, &mean, &sigma, &sigma_cor, &score, &score_cor, &factor, 0.3),
      ZQ_OK);
  EXPECT_EQ(factor, 1.125 * 1.0625 * 1.015625 * 1.0078125);
  EXPECT_NEAR(factor, 1.2234735488891602, kEps);
  EXPECT_NEAR(mean, 1.5, kEps);
  EXPECT_NEAR(sigma_cor, 0.3535533905932738 * factor, 4 * kEps);
  EXPECT_NEAR(score_cor, 0.5 - std::log(factor), 8 * kEps);
  EXPECT_LT(score_cor, 0.3);
  EXPECT_GT(0.5 - std::log(factor / 1.0078125), 0.3);  // one step less fails
  EXPECT_EQ(
      pNormalBayCombiCor(2, x, s, &mean, &sigma, &sigma_cor, &score, &score_cor, &factor, 0.6),
      ZQ_OK);
  EXPECT_EQ(factor, 1);
  EXPECT_EQ(sigma_cor, sigma);
  EXPECT_EQ(score_cor, score);
}

// An empty set, an undefined estimate or deviation and an unreachable threshold end with a
// status and undefined results instead of a search that never ends.
TEST(Events, CombinationOfUnusableEstimatesEnds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  double mean, sigma, sigma_cor, score, score_cor, factor;
  const double x[2] = {1, 2};
  const double s[2] = {0.5, 0.5};
  EXPECT_EQ(pNormalBayCombi(0, x, s, &mean, &sigma, &score, 1), ZQ_MISSING_ARGUMENTS);
  EXPECT_TRUE(std::isnan(mean));
  EXPECT_EQ(pNormalBayCombi(2, nullptr, s, &mean, &sigma, &score, 1), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(pNormalBayCombi(2, x, s, nullptr, &sigma, &score, 1), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(
      pNormalBayCombiCor(0, x, s, &mean, &sigma, &sigma_cor, &score, &score_cor, &factor, 0.3),
      ZQ_MISSING_ARGUMENTS);
  EXPECT_TRUE(std::isnan(score_cor));
  const double bad_x[2] = {1, nan};
  const double zero_s[2] = {0.5, 0};
  const double nan_s[2] = {nan, 0.5};
  EXPECT_EQ(pNormalBayCombi(2, bad_x, s, &mean, &sigma, &score, 1), ZQ_ILLEGAL_PARAMETERS);
  EXPECT_EQ(pNormalBayCombi(2, x, zero_s, &mean, &sigma, &score, 1), ZQ_ILLEGAL_PARAMETERS);
  EXPECT_EQ(pNormalBayCombi(2, x, s, &mean, &sigma, &score, 0), ZQ_ILLEGAL_PARAMETERS);
  EXPECT_TRUE(std::isnan(sigma));
  EXPECT_EQ(
      pNormalBayCombiCor(2, x, nan_s, &mean, &sigma, &sigma_cor, &score, &score_cor, &factor, 0.3),
      ZQ_ILLEGAL_PARAMETERS);
  EXPECT_EQ(
      pNormalBayCombiCor(2, x, s, &mean, &sigma, &sigma_cor, &score, &score_cor, &factor, nan),
      ZQ_ILLEGAL_PARAMETERS);
  EXPECT_EQ(
      pNormalBayCombiCor(2, x, s, &mean, &sigma, &sigma_cor, &score, &score_cor, &factor, -inf),
      ZQ_TOO_MANY_ITERATIONS);
}

}  // namespace math_probability_events_test
}  // namespace quor_test
