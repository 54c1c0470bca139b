#include "math/probability/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "quor/random.h"
#include "quor/reals.h"
#include "quor/special_beta.h"
#include "quor/special_gamma_incomplete.h"
#include "support/reference_table.h"

namespace math_probability_random_test {

using quor_test::Describe;
using quor_test::ReadReferenceTable;
using quor_test::ReferenceRow;

constexpr u32 kAllOnes = 0xFFFFFFFFu;
constexpr double kPi = 3.14159265358979323846;
constexpr int kDraws = 100000;

TEST(RandomGenerator, MinimalStandardStepMatchesThePublishedCheck) {
  // Park and Miller (Comm. ACM 31, 1988): from state 1, the 10000th state is 1043618065.
  i32 state = 1;
  for (int i = 0; i < 10000; ++i) state = quor::MinimalStandardStep(state);
  EXPECT_EQ(state, 1043618065);
  // The largest state maps inside the range without overflowing 32 bits.
  EXPECT_EQ(quor::MinimalStandardStep(2147483646), 2147483647 - 16807);
}

TEST(RandomGenerator, EverySeedStartsInsideTheStateRange) {
  // Unmended, (low 32 bits >> 1) + 1 gives 2^31 - 1 for these two seeds (a state the step maps
  // to 0, after which every draw is 0) and 2^31 for the next two (beyond 32 bits).
  const u64 seeds[] = {0xFFFFFFFCull, 0xFFFFFFFDull, 0xFFFFFFFEull, 0xFFFFFFFFull, 0, 1,
                       0x1FFFFFFFFull};
  for (u64 seed : seeds) {
    const i32 state = quor::RandomStateFromSeed(seed);
    EXPECT_GE(state, 1) << seed;
    EXPECT_LE(state, 2147483646) << seed;
  }
  EXPECT_EQ(quor::RandomStateFromSeed(0xFFFFFFFCull), 1);
  EXPECT_EQ(quor::RandomStateFromSeed(0xFFFFFFFEull), 2);
  EXPECT_EQ(quor::RandomStateFromSeed(12345), 6173);
  EXPECT_EQ(quor::RandomStateFromSeed((1ull << 40) + 12345), 6173);  // low 32 bits only
}

TEST(RandomGenerator, StreamsAgreeWithAnIndependentImplementation) {
  const std::vector<ReferenceRow> rows = ReadReferenceTable("probability", "random_stream.txt");
  ASSERT_FALSE(rows.empty());
  for (const ReferenceRow& row : rows) {
    const u64 seed = static_cast<u64>(row.arguments[0]);
    const int k = static_cast<int>(row.arguments[1]);
    ZqSetRandomSeed(seed);
    double got = 0;
    if (row.function == "uniform") {
      for (int i = 0; i < k; ++i) got = pRgUniform0();
      EXPECT_EQ(got, row.value) << Describe(row);
    } else {
      ASSERT_EQ(row.function, "normal");
      for (int i = 0; i < k; ++i) got = pRgNormal0();
      EXPECT_NEAR(got, row.value, 1e-14 * std::fmax(1.0, std::fabs(row.value))) << Describe(row);
    }
  }
}

TEST(RandomGenerator, UniformValuesAreMultiplesOfTheUnitStrictlyInside) {
  ZqSetRandomSeed(0xFFFFFFFD);  // a seed that made the unmended generator stick at 0
  double sum = 0;
  for (int i = 0; i < kDraws; ++i) {
    const double u = pRgUniform0();
    ASSERT_GT(u, 0.0);
    ASSERT_LT(u, 1.0);
    const double units = u * 2147483647.0;
    ASSERT_NEAR(units, std::nearbyint(units), 1e-5) << u;
    sum += u;
  }
  EXPECT_NEAR(sum / kDraws, 0.5, 0.005);
}

TEST(RandomGenerator, ReseedingRepeatsTheStreamAndDropsTheWaitingNormal) {
  ZqSetRandomSeed(777);
  const double first = pRgNormal0();
  const double second = pRgNormal0();
  const double after = pRgUniform0();
  ZqSetRandomSeed(777);
  EXPECT_EQ(pRgNormal0(), first);
  // The second value of the pair is waiting; reseeding drops it, so the stream restarts.
  ZqSetRandomSeed(777);
  EXPECT_EQ(pRgNormal0(), first);
  EXPECT_EQ(pRgNormal0(), second);
  EXPECT_EQ(pRgUniform0(), after);
  // The second call of a pair draws no uniform.
  ZqSetRandomSeed(777);
  pRgNormal0();
  EXPECT_EQ(pRgUniform0(), after);
}

TEST(RandomGenerator, NormalOfZeroDeviationStillAdvances) {
  ZqSetRandomSeed(31);
  EXPECT_EQ(pRgNormal(2.5, 0), 2.5);
  EXPECT_EQ(pRgNormal(2.5, 0), 2.5);
  const double next = pRgUniform0();
  ZqSetRandomSeed(31);
  pRgNormal0();
  pRgNormal0();
  EXPECT_EQ(pRgUniform0(), next);
}

// The uniform that follows `draw` from a fresh seed; equal to the first uniform of the stream
// exactly when `draw` consumed nothing.
double UniformAfter(const std::function<void()>& draw) {
  ZqSetRandomSeed(99);
  draw();
  return pRgUniform0();
}

TEST(RandomGenerator, UndefinedParametersDrawNothing) {
  const double first = UniformAfter([] {});
  const double cells[] = {1, 2, 3};
  EXPECT_TRUE(std::isnan(pRgExponential(0)));
  EXPECT_TRUE(std::isnan(pRgExponential(-1)));
  EXPECT_TRUE(std::isnan(pRgPareto(1, -1)));
  EXPECT_TRUE(std::isnan(pRgPareto(-1, 1)));
  EXPECT_TRUE(std::isnan(pRgX(13, cells)));
  EXPECT_TRUE(std::isnan(pRgX(0, cells)));
  EXPECT_TRUE(std::isnan(pRgX(2, nullptr)));
  EXPECT_EQ(pRgBernoulli(1.5), kAllOnes);
  EXPECT_EQ(pRgBernoulli(-0.1), kAllOnes);
  EXPECT_EQ(pRgPoisson(-1), kAllOnes);
  EXPECT_EQ(pRgPoisson(std::nan("")), kAllOnes);
  for (const auto& draw : std::vector<std::function<void()>>{
           [] { pRgExponential(0); }, [] { pRgPareto(1, -1); }, [] { pRgBernoulli(2); },
           [] { pRgPoisson(-1); }, [&cells] { pRgX(13, cells); }}) {
    EXPECT_EQ(UniformAfter(draw), first);
  }
  // A logistic scale of 0 is undefined, but the U is drawn first.
  EXPECT_TRUE(std::isnan(pRgLogistic(0, 0)));
  EXPECT_NE(UniformAfter([] { pRgLogistic(0, 0); }), first);
}

TEST(RandomGenerator, CertainEventsAndEmptyMeans) {
  ZqSetRandomSeed(5);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(pRgBernoulli(1), 1u);
    ASSERT_EQ(pRgBernoulli(0), 0u);
    ASSERT_EQ(pRgPoisson(0), 0u);
  }
}

TEST(RandomGenerator, DispatcherReadsItsCells) {
  // Each id gives what its sampler gives from the same point of the stream.
  struct Case {
    u32 id;
    std::vector<double> cells;
    std::function<double()> direct;
  };
  const std::vector<Case> cases = {
      {1, {0, 2}, [] { return pRgUniform(0, 2); }},
      {2, {1, 3}, [] { return pRgNormal(1, 3); }},
      {3, {-1, 0.5}, [] { return pRgCauchy(-1, 0.5); }},
      {4, {2}, [] { return pRgExponential(2); }},
      {5, {3, 7}, [] { return pRgFisherSnedecor(3, 7); }},
      {7, {4, 1, 2}, [] { return pRgStudent(4, 1, 2); }},
      {8, {2, 5}, [] { return pRgBeta(2, 5); }},
      {9, {1, 0.5}, [] { return pRgLogistic(1, 0.5); }},
      {10, {1.5}, [] { return pRgMaxwellBoltzmann(1.5); }},
      {11, {2, 3}, [] { return pRgWeibull(2, 3); }},
      {12, {1, 3}, [] { return pRgPareto(1, 3); }},
  };
  for (const Case& c : cases) {
    ZqSetRandomSeed(2024);
    const double direct = c.direct();
    ZqSetRandomSeed(2024);
    EXPECT_EQ(pRgX(c.id, c.cells.data()), direct) << "id " << c.id;
  }
  // Id 6 reads an unsigned 64-bit count from cell 0.
  u64 cell = 3;
  ZqSetRandomSeed(2024);
  const double chi = pRgChiSquare(3);
  ZqSetRandomSeed(2024);
  EXPECT_EQ(pRgX(6, &cell), chi);
  // With 0 and 2 the uniform lies in (-1, 1).
  const double unit[] = {0, 2};
  for (int i = 0; i < 1000; ++i) {
    const double v = pRgX(1, unit);
    ASSERT_GT(v, -1.0);
    ASSERT_LT(v, 1.0);
  }
}

// Kolmogorov-Smirnov: the largest distance between the empirical distribution of the sample
// and cdf. At the 0.1 % level the critical value is 1.9495 / sqrt(n) (asymptotic, n large).
double KolmogorovSmirnov(std::vector<double> sample, const std::function<double(double)>& cdf) {
  // A NaN draw lies in no distribution (and would leave the sort without an order): the largest
  // distance.
  for (double v : sample)
    if (std::isnan(v)) return 1;
  std::sort(sample.begin(), sample.end());
  const double n = static_cast<double>(sample.size());
  double d = 0;
  for (size_t i = 0; i < sample.size(); ++i) {
    const double f = cdf(sample[i]);
    d = std::max({d, f - i / n, (i + 1) / n - f});
  }
  return d;
}

double KolmogorovSmirnovCritical(size_t n) { return 1.9495 / std::sqrt(static_cast<double>(n)); }

std::vector<double> Sample(u64 seed, const std::function<double()>& draw) {
  ZqSetRandomSeed(seed);
  std::vector<double> values(kDraws);
  for (double& v : values) v = draw();
  return values;
}

double NormalCdf(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

// P(T <= t) of Student's t with nu degrees of freedom, from the incomplete beta function.
double StudentCdf(double t, double nu) {
  const double tail = 0.5 * rBetaIncReg(nu / (nu + t * t), nu / 2, 0.5);
  return t > 0 ? 1 - tail : tail;
}

struct Continuous {
  const char* name;
  std::function<double()> draw;
  std::function<double(double)> cdf;
};

// One test per sampler, so that the slow inverse transforms run side by side.
const std::vector<Continuous>& ContinuousSamplers() {
  static const std::vector<Continuous> samplers = {
      {"Uniform0", pRgUniform0, [](double x) { return x; }},
      {"Uniform(1, 4)", [] { return pRgUniform(1, 4); },
       [](double x) { return (x - 1) / 4 + 0.5; }},
      {"Normal0", pRgNormal0, NormalCdf},
      {"Normal(-2, 3)", [] { return pRgNormal(-2, 3); },
       [](double x) { return NormalCdf((x + 2) / 3); }},
      {"Cauchy(1, 2)", [] { return pRgCauchy(1, 2); },
       [](double x) { return 0.5 + std::atan((x - 1) / 2) / kPi; }},
      {"Exponential0", pRgExponential0, [](double x) { return -std::expm1(-x); }},
      {"Exponential(2.5)", [] { return pRgExponential(2.5); },
       [](double x) { return -std::expm1(-2.5 * x); }},
      {"FisherSnedecor(3, 7)", [] { return pRgFisherSnedecor(3, 7); },
       [](double x) { return rBetaIncReg(3 * x / (3 * x + 7), 1.5, 3.5); }},
      {"ChiSquare(3)", [] { return pRgChiSquare(3); },
       [](double x) { return rGammaIncP(1.5, x / 2); }},
      {"ChiSquare(10)", [] { return pRgChiSquare(10); },
       [](double x) { return rGammaIncP(5, x / 2); }},
      {"Student(4, 1, 2)", [] { return pRgStudent(4, 1, 2); },
       [](double x) { return StudentCdf((x - 1) / 2, 4); }},
      {"Student0(1.5)", [] { return pRgStudent0(1.5); },
       [](double x) { return StudentCdf(x, 1.5); }},
      // 1e300 degrees of freedom: the normal distribution to 300 digits.
      {"Student(1e300, 1, 2)", [] { return pRgStudent(1e300, 1, 2); },
       [](double x) { return NormalCdf((x - 1) / 2); }},
      {"Beta(2, 5)", [] { return pRgBeta(2, 5); }, [](double x) { return rBetaIncReg(x, 2, 5); }},
      {"Beta(0.5, 0.5)", [] { return pRgBeta(0.5, 0.5); },
       [](double x) { return 2 / kPi * std::asin(std::sqrt(x)); }},
      {"Logistic(1, 0.5)", [] { return pRgLogistic(1, 0.5); },
       [](double x) { return 1 / (1 + std::exp(-(x - 1) / 0.5)); }},
      {"MaxwellBoltzmann(1.5)", [] { return pRgMaxwellBoltzmann(1.5); },
       [](double x) {
         const double z = x / 1.5;
         return std::erf(z / std::sqrt(2.0)) - std::sqrt(2 / kPi) * z * std::exp(-z * z / 2);
       }},
      {"Weibull(2, 3)", [] { return pRgWeibull(2, 3); },
       [](double x) { return -std::expm1(-(x / 3) * (x / 3)); }},
      {"Weibull(0.7, 1)", [] { return pRgWeibull(0.7, 1); },
       [](double x) { return -std::expm1(-std::pow(x, 0.7)); }},
      {"Pareto(2, 3)", [] { return pRgPareto(2, 3); },
       [](double x) { return 1 - std::pow(2 / x, 3); }},
  };
  return samplers;
}

class ContinuousSampler : public ::testing::TestWithParam<size_t> {};

TEST_P(ContinuousSampler, PassesKolmogorovSmirnov) {
  const Continuous& s = ContinuousSamplers()[GetParam()];
  const std::vector<double> sample = Sample(1000 + GetParam(), s.draw);
  EXPECT_LT(KolmogorovSmirnov(sample, s.cdf), KolmogorovSmirnovCritical(sample.size())) << s.name;
}

INSTANTIATE_TEST_SUITE_P(RandomSamplers, ContinuousSampler,
                         ::testing::Range<size_t>(0, ContinuousSamplers().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           std::string name = ContinuousSamplers()[info.param].name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(RandomSamplers, KolmogorovSmirnovCatchesAWrongDistribution) {
  // The test above would fail for a sampler off by a little: a normal of deviation 1.02.
  const std::vector<double> sample = Sample(7, [] { return pRgNormal(0, 1.02); });
  EXPECT_GT(KolmogorovSmirnov(sample, NormalCdf), KolmogorovSmirnovCritical(sample.size()));
}

TEST(RandomSamplers, MaxwellBoltzmannIsPositiveWithItsMean) {
  const std::vector<double> sample = Sample(3, [] { return pRgMaxwellBoltzmann(2); });
  double sum = 0;
  for (double v : sample) {
    ASSERT_GT(v, 0.0);
    sum += v;
  }
  // Mean 2 a sqrt(2 / pi), deviation a sqrt(3 - 8 / pi) = 0.67 a: 5 standard errors.
  EXPECT_NEAR(sum / kDraws, 4 * std::sqrt(2 / kPi), 5 * 2 * 0.674 / std::sqrt(1.0 * kDraws));
}

// Pearson's chi-square of counts against probabilities (cells with an expected count below 5
// merged into the last one), and whether it stays below the 0.1 % critical value, which comes
// from the upper incomplete gamma function: Q(df / 2, x / 2) = 0.001.
bool ChiSquarePasses(const std::vector<double>& counts, const std::vector<double>& probabilities,
                     double* statistic) {
  double total = 0;
  for (double c : counts) total += c;
  double chi = 0, merged_count = 0, merged_probability = 0;
  int cells = 0;
  for (size_t i = 0; i < counts.size(); ++i) {
    merged_count += counts[i];
    merged_probability += probabilities[i];
    if (total * merged_probability < 5 && i + 1 < counts.size()) continue;
    const double expected = total * merged_probability;
    chi += (merged_count - expected) * (merged_count - expected) / expected;
    ++cells;
    merged_count = merged_probability = 0;
  }
  *statistic = chi;
  const double df = cells - 1;
  return rGammaIncQ(df / 2, chi / 2) > 0.001;
}

TEST(RandomSamplers, BernoulliPassesChiSquare) {
  for (double p : {0.5, 0.1, 0.93}) {
    ZqSetRandomSeed(41);
    std::vector<double> counts(2, 0);
    for (int i = 0; i < kDraws; ++i) counts[pRgBernoulli(p)] += 1;
    double chi;
    EXPECT_TRUE(ChiSquarePasses(counts, {1 - p, p}, &chi)) << "p " << p << " chi " << chi;
  }
}

// Poisson probabilities e^-l l^k / k! for k < cells, the rest of the mass in the last cell.
std::vector<double> PoissonProbabilities(double lambda, size_t cells) {
  std::vector<double> p(cells);
  double term = std::exp(-lambda), sum = 0;
  for (size_t k = 0; k + 1 < cells; ++k) {
    p[k] = term;
    sum += term;
    term *= lambda / (k + 1);
  }
  p[cells - 1] = 1 - sum;
  return p;
}

TEST(RandomSamplers, PoissonPassesChiSquare) {
  for (double lambda : {0.3, 4.0, 37.5}) {
    ZqSetRandomSeed(43);
    const size_t cells = static_cast<size_t>(lambda * 3 + 20);
    std::vector<double> counts(cells, 0);
    for (int i = 0; i < kDraws; ++i) counts[std::min<size_t>(pRgPoisson(lambda), cells - 1)] += 1;
    double chi;
    EXPECT_TRUE(ChiSquarePasses(counts, PoissonProbabilities(lambda, cells), &chi))
        << "lambda " << lambda << " chi " << chi;
  }
}

TEST(RandomSamplers, PoissonOfALargeMeanKeepsItsMean) {
  // e^-lambda underflows for lambda > 745: a single product of uniforms would stop near 745.
  ZqSetRandomSeed(47);
  const double lambda = 2000;
  double sum = 0;
  const int n = 200;
  for (int i = 0; i < n; ++i) sum += pRgPoisson(lambda);
  // Standard error of the mean sqrt(lambda / n) = 3.2: within 5 of them.
  EXPECT_NEAR(sum / n, lambda, 5 * std::sqrt(lambda / n));
}

}  // namespace math_probability_random_test
