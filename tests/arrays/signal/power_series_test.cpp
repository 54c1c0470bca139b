#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "quor/arrays_series.h"
#include "quor/memory.h"
#include "quor/special_series.h"
#include "quor/status.h"

namespace arrays_signal_power_series_test {

void ExpectSeries(const std::vector<double>& got, const std::vector<double>& expected, double tol) {
  ASSERT_EQ(got.size(), expected.size());
  for (size_t k = 0; k < got.size(); ++k)
    EXPECT_NEAR(got[k], expected[k], tol * std::fmax(1.0, std::fabs(expected[k]))) << "k = " << k;
}

TEST(PowerSeries, OrdinaryArithmeticAgainstExactRationals) {
  std::vector<double> b(4);
  // 1 / (1 - x) = 1 + x + x^2 + x^3.
  ASSERT_EQ(RArrOgf1Div(4, std::vector<double>{1, -1, 0, 0}.data(), b.data()), ZQ_OK);
  ExpectSeries(b, {1, 1, 1, 1}, 1e-14);
  // 1 / (2 + x): 1/2, -1/4, 1/8, -1/16.
  ASSERT_EQ(RArrOgf1Div(4, std::vector<double>{2, 1, 0, 0}.data(), b.data()), ZQ_OK);
  ExpectSeries(b, {0.5, -0.25, 0.125, -0.0625}, 1e-14);
  // (1 + 2x)(3 - x + x^2) = 3 + 5x - x^2 + 2x^3.
  const std::vector<double> p = {1, 2, 0, 0}, q = {3, -1, 1, 0};
  ASSERT_EQ(RArrOgfMul(4, p.data(), q.data(), b.data()), ZQ_OK);
  ExpectSeries(b, {3, 5, -1, 2}, 1e-14);
  // (3 + 5x - x^2 + 2x^3) / (3 - x + x^2) = 1 + 2x exactly.
  std::vector<double> c(4);
  ASSERT_EQ(RArrOgfDiv(4, b.data(), q.data(), c.data()), ZQ_OK);
  ExpectSeries(c, {1, 2, 0, 0}, 1e-14);
  // sqrt((1 + x)^2) = 1 + x; sqrt(4 + x): 2, 1/4, -1/64, 1/512.
  std::vector<double> r(3);
  ASSERT_EQ(RArrOgfSqrt(3, std::vector<double>{1, 2, 1}.data(), r.data()), ZQ_OK);
  ExpectSeries(r, {1, 1, 0}, 1e-14);
  ASSERT_EQ(RArrOgfSqrt(4, std::vector<double>{4, 1, 0, 0}.data(), b.data()), ZQ_OK);
  ExpectSeries(b, {2, 0.25, -1.0 / 64, 1.0 / 512}, 1e-14);
}

TEST(PowerSeries, ExponentialArithmeticAgainstExactRationals) {
  const std::vector<double> ones(6, 1.0);  // e^x
  std::vector<double> b(6);
  // e^x e^x = e^(2x): 2^k.
  ASSERT_EQ(RArrEgfMul(6, ones.data(), ones.data(), b.data()), ZQ_OK);
  ExpectSeries(b, {1, 2, 4, 8, 16, 32}, 1e-14);
  // 1 / e^x = e^(-x): (-1)^k.
  ASSERT_EQ(RArrEgf1Div(6, ones.data(), b.data()), ZQ_OK);
  ExpectSeries(b, {1, -1, 1, -1, 1, -1}, 1e-14);
  // e^(2x) / e^x = e^x; sqrt(e^(2x)) = e^x, and sqrt(4 e^x) = 2 e^(x/2): 2 / 2^k.
  const std::vector<double> twos = {1, 2, 4, 8, 16, 32};
  ASSERT_EQ(RArrEgfDiv(6, twos.data(), ones.data(), b.data()), ZQ_OK);
  ExpectSeries(b, ones, 1e-14);
  ASSERT_EQ(RArrEgfDiv(6, ones.data(), ones.data(), b.data()), ZQ_OK);
  ExpectSeries(b, {1, 0, 0, 0, 0, 0}, 1e-14);
  ASSERT_EQ(RArrEgfSqrt(6, twos.data(), b.data()), ZQ_OK);
  ExpectSeries(b, ones, 1e-14);
  ASSERT_EQ(RArrEgfSqrt(6, std::vector<double>(6, 4.0).data(), b.data()), ZQ_OK);
  ExpectSeries(b, {2, 1, 0.5, 0.25, 0.125, 0.0625}, 1e-14);
  ASSERT_EQ(RArrEgfAdd(6, ones.data(), twos.data(), b.data()), ZQ_OK);
  ExpectSeries(b, {2, 3, 5, 9, 17, 33}, 0);
  ASSERT_EQ(RArrEgfSub(6, ones.data(), twos.data(), b.data()), ZQ_OK);
  ExpectSeries(b, {0, -1, -3, -7, -15, -31}, 0);
}

TEST(PowerSeries, OutputMayBeAnInput) {
  std::vector<double> a = {1, -1, 0, 0};
  ASSERT_EQ(RArrOgf1Div(4, a.data(), a.data()), ZQ_OK);
  ExpectSeries(a, {1, 1, 1, 1}, 1e-14);
  std::vector<double> e(5, 1.0);
  ASSERT_EQ(RArrEgfMul(5, e.data(), e.data(), e.data()), ZQ_OK);
  ExpectSeries(e, {1, 2, 4, 8, 16}, 1e-14);
}

TEST(PowerSeries, Conversions) {
  std::vector<double> b(6), a(6, 1.0);
  ASSERT_EQ(RArrOgfOfEgf(6, a.data(), b.data()), ZQ_OK);
  ExpectSeries(b, {1, 1, 0.5, 1.0 / 6, 1.0 / 24, 1.0 / 120}, 1e-15);
  ASSERT_EQ(RArrEgfOfOgf(6, b.data(), a.data()), ZQ_OK);
  ExpectSeries(a, std::vector<double>(6, 1.0), 1e-15);
  ASSERT_EQ(RArrIpOgfOfEgf(6, a.data()), ZQ_OK);
  ExpectSeries(a, b, 1e-15);
  ASSERT_EQ(RArrIpEgfOfOgf(6, a.data()), ZQ_OK);
  ExpectSeries(a, std::vector<double>(6, 1.0), 1e-15);
}

TEST(PowerSeries, StatusesAndIllegalLeadingCoefficients) {
  const std::vector<double> zero_lead = {0, 1, 2}, neg_lead = {-4, 1, 0}, ok = {1, 1, 1};
  std::vector<double> out = {7, 7, 7};
  EXPECT_EQ(RArrOgf1Div(3, zero_lead.data(), out.data()), ZQ_ILLEGAL_DATA);
  EXPECT_EQ(RArrEgf1Div(3, zero_lead.data(), out.data()), ZQ_ILLEGAL_DATA);
  EXPECT_EQ(RArrOgfDiv(3, ok.data(), zero_lead.data(), out.data()), ZQ_ILLEGAL_DATA);
  EXPECT_EQ(RArrEgfDiv(3, ok.data(), zero_lead.data(), out.data()), ZQ_ILLEGAL_DATA);
  EXPECT_EQ(RArrOgfSqrt(3, neg_lead.data(), out.data()), ZQ_ILLEGAL_DATA);
  EXPECT_EQ(RArrEgfSqrt(3, neg_lead.data(), out.data()), ZQ_ILLEGAL_DATA);
  EXPECT_EQ(RArrEgfSqrt(3, zero_lead.data(), out.data()), ZQ_ILLEGAL_DATA);
  ExpectSeries(out, {7, 7, 7}, 0);  // nothing written
  EXPECT_EQ(RArrOgfMul(3, nullptr, ok.data(), out.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrOgfMul(0, ok.data(), ok.data(), out.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrEgfAdd(3, ok.data(), nullptr, out.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrEgfSub(3, ok.data(), ok.data(), nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RArrOgf1Div(3, ok.data(), nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RArrOgfOfEgf(3, nullptr, out.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrIpEgfOfOgf(0, out.data()), ZQ_MISSING_INPUT);
}

TEST(PowerSeries, OrdinaryEvaluationWithDerivativesAndIntegrals) {
  const std::vector<double> a = {1, 1, 1};  // 1 + x + x^2
  struct Case {
    long long d;
    double expected;  // at x = 2
  } cases[] = {
      {0, 7},          // 1 + 2 + 4
      {1, 5},          // 1 + 2x
      {2, 2},          // 2
      {-1, 20.0 / 3},  // x + x^2/2 + x^3/3
      {-2, 14.0 / 3},  // x^2/2 + x^3/6 + x^4/12
  };
  for (const Case& c : cases) {
    double r = -1;
    ASSERT_EQ(RArrOgfEval(2, &r, a.data(), 3, c.d, 0), ZQ_OK) << "d = " << c.d;
    EXPECT_NEAR(r, c.expected, 1e-15 * c.expected) << "d = " << c.d;
  }
  // e^x from its coefficients 1/k!: every derivative is e^x, the integrals from 0 lose the
  // leading terms of the series.
  std::vector<double> e(30);
  for (size_t k = 0; k < e.size(); ++k) e[k] = rOgfCoef_Exp(k);
  const double x = 0.7;
  const struct {
    long long d;
    double expected;
  } exp_cases[] = {{0, std::exp(x)},
                   {3, std::exp(x)},
                   {-1, std::expm1(x)},
                   {-2, std::expm1(x) - x},
                   {-3, std::expm1(x) - x - x * x / 2}};
  for (const auto& c : exp_cases) {
    double r = 0;
    ASSERT_EQ(RArrOgfEval(x, &r, e.data(), e.size(), c.d, 0), ZQ_OK);
    EXPECT_NEAR(r, c.expected, 4e-15 * c.expected) << "d = " << c.d;
  }
}

// Integrals of many folds, sum_k a_k x^(k + s) k!/(k + s)! for d = -s: from s = 171 on 1/s!
// alone underflows and x^s may overflow, while the value is a double (or underflows to 0).
// References from mpmath 1.3.0 at 50 digits:
//   mpmath.fsum(a[k] * x**(k + s) * mpmath.factorial(k) / mpmath.factorial(k + s) for k ...)
TEST(PowerSeries, IntegralsOfManyFolds) {
  constexpr double kEps = 2.220446049250313e-16;
  struct Case {
    std::vector<double> a;
    double x;
    long long d;
    double expected;
    double tolerance;  // relative
  };
  const std::vector<double> ones = {1, 1, 1};
  const Case cases[] = {
      // x^s and x^s/s! are doubles: each within an ulp or so.
      {ones, 10, -200, 1.3373062682124469934e-175, 8 * kEps},
      {ones, -10, -201, -6.0268167441544392162e-177, 8 * kEps},
      {ones, 30, -171, 3.8511636387623931092e-57, 8 * kEps},
      {{0.5, -1.25, 2}, -7.5, -250, 9.7465899336436192921e-275, 8 * kEps},
      // 100^170 overflows: the factor as the product of the 170 quotients x/j.
      {ones, 100, -170, 3.1206561698131858535e+33, 170 * kEps},
      // 500^300 overflows and 300! is past the table: through the logarithms of the power and
      // the factorial, 1864 and 1415 in size, each rounded relative to its size.
      {ones, 500, -300, 1.3090955914613237463e+196, 4 * kEps * (1864.4 + 1414.9)},
      // Values below the smallest double (2.5e-2539, 2.6e-6338, and far less for s = 2^63).
      {ones, 2, -1100, 0, 0},
      {ones, 0.5, -2000, 0, 0},
      {ones, 2, INT64_MIN, 0, 0},
  };
  for (const Case& c : cases) {
    double r = -1;
    ASSERT_EQ(RArrOgfEval(c.x, &r, c.a.data(), c.a.size(), c.d, 0), ZQ_OK)
        << "x = " << c.x << ", d = " << c.d;
    EXPECT_NEAR(r, c.expected, c.tolerance * std::fabs(c.expected))
        << "x = " << c.x << ", d = " << c.d;
  }
}

TEST(PowerSeries, ExponentialEvaluation) {
  // 1 + 2x + 3x^2/2 at x = 2.
  double r = 0;
  ASSERT_EQ(RArrEgfEval(2, &r, 3, std::vector<double>{1, 2, 3}.data(), 0), ZQ_OK);
  EXPECT_EQ(r, 11);
  // The partial sums of e: 18 terms leave less than 1/18! (1.6e-16).
  const std::vector<double> ones(40, 1.0);
  for (unsigned long long min_terms : {0ull, 1ull, 10ull}) {
    ASSERT_EQ(RArrEgfEval(1, &r, 18, ones.data(), min_terms), ZQ_OK);
    EXPECT_NEAR(r, std::exp(1.0), 1e-15) << min_terms;
    ASSERT_EQ(RArrEgfEval(-2.5, &r, 40, ones.data(), min_terms), ZQ_OK);
    EXPECT_NEAR(r, std::exp(-2.5), 1e-15) << min_terms;
  }
  // 1 + x + x^2/2 at x = 1: three terms exactly.
  ASSERT_EQ(RArrEgfEval(1, &r, 3, ones.data(), 0), ZQ_OK);
  EXPECT_EQ(r, 2.5);
}

TEST(PowerSeries, ConvergenceTestEndsTheSumEarly) {
  // 1/(1 + x) at x = 1/2 from 200 coefficients: the test stops near 2/3 long before the end.
  // A NaN at the end shows that the sum never reaches it.
  std::vector<double> alt(200);
  for (size_t k = 0; k < alt.size(); ++k) alt[k] = k % 2 ? -1 : 1;
  alt.back() = std::nan("");
  double r = 0;
  ASSERT_EQ(RArrOgfEval(0.5, &r, alt.data(), alt.size(), 0, 0), ZQ_OK);
  EXPECT_NEAR(r, 2.0 / 3, 1e-15);
  // A run of zero coefficients settles the test: 1 + x^4 at x = 1 stops at 1 when tested from
  // the first term, and is summed whole when the minimum covers every term.
  const std::vector<double> sparse = {1, 0, 0, 0, 1};
  ASSERT_EQ(RArrOgfEval(1, &r, sparse.data(), 5, 0, 0), ZQ_OK);
  EXPECT_EQ(r, 1);
  ASSERT_EQ(RArrOgfEval(1, &r, sparse.data(), 5, 0, 5), ZQ_OK);
  EXPECT_EQ(r, 2);
  // The exponential form tests only on request, and then from the fourth term: 1 + x^7 is
  // summed whole with minimum 0 and settles at 1 otherwise.
  const std::vector<double> egf = {1, 0, 0, 0, 0, 0, 0, 5040};
  ASSERT_EQ(RArrEgfEval(1, &r, egf.size(), egf.data(), 0), ZQ_OK);
  EXPECT_EQ(r, 2);
  ASSERT_EQ(RArrEgfEval(1, &r, egf.size(), egf.data(), 1), ZQ_OK);
  EXPECT_EQ(r, 1);
}

TEST(PowerSeries, EvaluationStatuses) {
  const std::vector<double> a = {1, 1, 1};
  double r = 5;
  EXPECT_EQ(RArrOgfEval(1, &r, a.data(), 3, 3, 0), ZQ_MISSING_INPUT);  // a cubic term needed
  EXPECT_EQ(r, 0);
  r = 5;
  EXPECT_EQ(RArrOgfEval(1, &r, a.data(), 0, -1, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(RArrOgfEval(1, &r, nullptr, 3, 0, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrOgfEval(1, nullptr, a.data(), 3, 0, 0), ZQ_MISSING_OUTPUT_BUFFER);
  r = 5;
  EXPECT_EQ(RArrEgfEval(1, &r, 0, a.data(), 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(RArrEgfEval(1, &r, 3, nullptr, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrEgfEval(1, nullptr, 3, a.data(), 0), ZQ_MISSING_OUTPUT_BUFFER);
  // The highest derivative the coefficients allow: the second of 1 + x + x^2.
  EXPECT_EQ(RArrOgfEval(1, &r, a.data(), 3, 2, 0), ZQ_OK);
  EXPECT_EQ(r, 2);
}

TEST(PowerSeries, StandardSeriesCoefficients) {
  // 1/k! as exact rationals; 1/25! = 1/15511210043330985984000000.
  const double inverse_factorials[] = {1, 1, 0.5, 1.0 / 6, 1.0 / 24, 1.0 / 120, 1.0 / 720};
  for (unsigned k = 0; k < 7; ++k) {
    EXPECT_NEAR(rOgfCoef_Exp(k), inverse_factorials[k], 1e-16) << k;
    EXPECT_EQ(rEgfCoef_Exp(k), 1) << k;
    EXPECT_EQ(rOgfCoef_1Div1Plsx(k), k % 2 ? -1 : 1) << k;
    if (k > 0) {
      EXPECT_NEAR(rOgfCoefRatio_Exp(k), 1.0 / k, 1e-16) << k;
    }
  }
  EXPECT_NEAR(rOgfCoef_Exp(25), 1 / 15511210043330985984000000.0, 4e-15 / 1.5511210043330986e25);
  EXPECT_EQ(rOgfCoef_Exp(200), 0);  // below the smallest real
  EXPECT_EQ(rOgfCoefRatio_Exp(0), 1);
  // As callbacks of the generating functions: e^x three ways, and 1/(1 + x).
  double s = 0;
  ASSERT_EQ(rEgfCoefFunc(1.5, &s, rEgfCoef_Exp, 0, 200, 0), ZQ_OK);
  EXPECT_NEAR(s, std::exp(1.5), 4e-15 * std::exp(1.5));
  ASSERT_EQ(rOgfCoefFunc(1.5, &s, rOgfCoef_Exp, 0, 200, 0), ZQ_OK);
  EXPECT_NEAR(s, std::exp(1.5), 4e-15 * std::exp(1.5));
  ASSERT_EQ(rOgfCoefRatioFunc(1.5, &s, rOgfCoefRatio_Exp, 0, 200, 0), ZQ_OK);
  EXPECT_NEAR(s, std::exp(1.5), 4e-15 * std::exp(1.5));
  ASSERT_EQ(rOgfCoefFunc(-0.25, &s, rOgfCoef_1Div1Plsx, 0, 400, 0), ZQ_OK);
  EXPECT_NEAR(s, 4.0 / 3, 4e-15);
}

TEST(PowerSeries, NewStandardSeriesArrays) {
  real* e = RArrNewEgf_Exp(5);
  real* g = RArrNewOgf_1Div1Plsx(5);
  ASSERT_NE(e, nullptr);
  ASSERT_NE(g, nullptr);
  ExpectSeries(std::vector<double>(e, e + 5), {1, 1, 1, 1, 1}, 0);
  ExpectSeries(std::vector<double>(g, g + 5), {1, -1, 1, -1, 1}, 0);
  // (1 + x) times the series of 1/(1 + x) is 1.
  std::vector<double> p(5);
  ASSERT_EQ(RArrOgfMul(5, std::vector<double>{1, 1, 0, 0, 0}.data(), g, p.data()), ZQ_OK);
  ExpectSeries(p, {1, 0, 0, 0, 0}, 0);
  MemKill(reinterpret_cast<void**>(&e));
  MemKill(reinterpret_cast<void**>(&g));
  EXPECT_EQ(RArrNewEgf_Exp(0), nullptr);
  EXPECT_EQ(RArrNewOgf_1Div1Plsx(0), nullptr);
}

}  // namespace arrays_signal_power_series_test
