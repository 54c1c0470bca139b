// Series, continued fractions and generating functions driven by callbacks whose sums are known
// (tests/fixtures/special/series.txt: gen_series.py, mpmath at 50 digits), the closed-form sums
// against the same table, and the convergence machinery's edges and status paths: term limits,
// diverging and undefined values, missing callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "../exact_cases.h"
#include "quor/reals.h"
#include "quor/special_series.h"
#include "quor/status.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_special_elementary_series_test {

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr u64 kTermLimit = 1000;

// Term and coefficient callbacks of known series.
double ExpTerm(double x, u64 k) { return std::pow(x, k) / std::tgamma(k + 1.0); }
double MinusLog1mTerm(double x, u64 k) { return std::pow(x, k + 1.0) / (k + 1.0); }
// pi = c atan(x) - 4 atan(y) with c = 16, x = 1/5, y = 1/239 (Machin).
double MachinTerm(double x, double y, double c, u64 k) {
  const double odd = 2.0 * k + 1;
  const double term = (c * std::pow(x, odd) - 4 * std::pow(y, odd)) / odd;
  return k % 2 ? -term : term;
}
double Ones(u64) { return 1; }
double RatioTwos(u64 k) { return k == 0 ? 1 : 2; }
// c_k = 1 / (k + 1): sum c_k x^k = -ln(1 - x) / x.
double RatioHarmonic(u64 k) { return k == 0 ? 1 : k / (k + 1.0); }
// Lambert: tan x = x / (1 - x^2 / (3 - x^2 / (5 - ...))).
double TanCoefficients(u64 k, double x, double* a) {
  if (k == 0) return 0;
  *a = k == 1 ? x : -x * x;
  return 2.0 * k - 1;
}

// The continued fractions of the table rows by name, each run to its limit with the
// convergence test on.
double GoldenRatio(u64 last) {
  double result = 0;
  EXPECT_EQ(rContFrac(0, &result, last + 1, nullptr, nullptr, nullptr, last, 1), ZQ_OK);
  return result;
}

double SquareRootOfTwo(u64 last) {
  std::vector<double> b(last + 1, 2.0);
  b[0] = 1;
  double result = 0;
  EXPECT_EQ(rContFrac(0, &result, b.size(), nullptr, b.data(), nullptr, last, 1), ZQ_OK);
  return result;
}

// e = [2; 1, 2, 1, 1, 4, 1, 1, 6, ...].
double EulersNumber(u64 last) {
  std::vector<double> b(last + 1, 1.0);
  b[0] = 2;
  for (u64 k = 2; k <= last; k += 3) b[k] = 2.0 * (k + 1) / 3;
  double result = 0;
  EXPECT_EQ(rContFrac(0, &result, b.size(), nullptr, b.data(), nullptr, last, 1), ZQ_OK);
  return result;
}

// 4/pi = 1 + 1^2/(3 + 2^2/(5 + 3^2/(7 + ...))); a_0 = 0 leaves the convergents plain.
double FourOverPi(u64 last) {
  std::vector<double> a(last + 1), b(last + 1);
  for (u64 k = 0; k <= last; ++k) {
    a[k] = static_cast<double>(k * k);
    b[k] = 2.0 * k + 1;
  }
  double result = 0;
  EXPECT_EQ(rContFrac(0, &result, b.size(), a.data(), b.data(), nullptr, last, 1), ZQ_OK);
  return result;
}

// e^x = 1 + x/(1 - (1/2) x/(1 + (1/6) x/(1 - (1/6) x/(1 + (1/10) x/(1 - ...))))).
double ExpByCFraction(double x) {
  std::vector<double> c(kTermLimit + 1);
  c[1] = 1;
  for (u64 k = 2; k <= kTermLimit; ++k) c[k] = k % 2 ? 1 / (2.0 * k) : -1 / (2.0 * (k - 1));
  double result = 0;
  EXPECT_EQ(rContFracCtype(x, &result, c.size(), 1, c.data(), nullptr, nullptr, kTermLimit, 1),
            ZQ_OK);
  return result;
}

// tan x = x/(1 - (1/3) x^2/(1 - (1/15) x^2/(1 - (1/35) x^2/(1 - ...)))).
double TanByCFraction(double x) {
  std::vector<double> c(kTermLimit + 1);
  std::vector<i64> p(kTermLimit + 1, 2);
  c[1] = 1;
  p[1] = 1;
  for (u64 k = 2; k <= kTermLimit; ++k) c[k] = -1 / ((2.0 * k - 3) * (2.0 * k - 1));
  double result = 0;
  EXPECT_EQ(rContFracCtype(x, &result, c.size(), 0, c.data(), p.data(), nullptr, kTermLimit, 1),
            ZQ_OK);
  return result;
}

template <class Call>
double Converged(Call call) {
  double result = 0;
  EXPECT_EQ(call(&result), ZQ_OK);
  return result;
}

using Arguments = std::vector<double>;

// How closely a row can be met:
// - conditioned;
// - x^n / n! beyond the range of its running product, through exp(n ln|x| - ln n!), whose
//   exponent carries the rounding of both logarithms, some eps (n |ln|x|| + ln n!) absolute;
// - the exponential series of a negative argument y, summed term by term: the terms reach
//   e^|y| in magnitude while the sum is e^y, so the rounding of the terms is magnified e^(2|y|)
//   times (the argument is x, or 2x for the series of e^(2x)).
enum class Accuracy { kConditioned, kLogarithmicForm, kExponentialSeries, kExponentialSeries2x };

struct Function {
  std::function<double(const Arguments&)> evaluate;
  Accuracy accuracy;
};

u64 Count(double n) { return static_cast<u64>(n); }
i64 Order(double m) { return static_cast<i64>(m); }

const std::map<std::string, Function>& Functions() {
  using A = const Arguments&;
  constexpr Accuracy kCond = Accuracy::kConditioned;
  static const std::map<std::string, Function> functions = {
      {"rAriSum", {[](A a) { return rAriSum(Count(a[0]), a[1], a[2]); }, kCond}},
      {"rAriSumFl", {[](A a) { return rAriSumFl(Count(a[0]), a[1], a[2]); }, kCond}},
      {"rAriSumPow2", {[](A a) { return rAriSumPow2(Count(a[0]), a[1], a[2]); }, kCond}},
      {"rGeoSum", {[](A a) { return rGeoSum(Count(a[0]), a[1], a[2]); }, kCond}},
      {"rGeoSumFl", {[](A a) { return rGeoSumFl(Count(a[0]), a[1], a[2]); }, kCond}},
      {"rGeoSumPow2", {[](A a) { return rGeoSumPow2(Count(a[0]), a[1], a[2]); }, kCond}},
      {"rGeoAri", {[](A a) { return rGeoAri(Count(a[0]), a[1], a[2]); }, kCond}},
      {"rEgfFactor", {[](A a) { return rEgfFactor(a[1], Count(a[0])); }, kCond}},
      {"rEgfFactorLarge",
       {[](A a) { return rEgfFactor(a[1], Count(a[0])); }, Accuracy::kLogarithmicForm}},
      {"SeriesExp",
       {[](A a) {
          return Converged(
              [&](double* r) { return rSeriesTermFunc(a[0], r, ExpTerm, kTermLimit, 3); });
        },
        Accuracy::kExponentialSeries}},
      {"SeriesMinusLog1m",
       {[](A a) {
          return Converged(
              [&](double* r) { return rSeriesTermFunc(a[0], r, MinusLog1mTerm, kTermLimit, 0); });
        },
        kCond}},
      {"SeriesMachin",
       {[](A a) {
          return Converged([&](double* r) {
            return rSeriesTermFunc3(a[0], a[1], a[2], r, MachinTerm, kTermLimit, 3);
          });
        },
        kCond}},
      {"EgfOnes",
       {[](A a) {
          return Converged(
              [&](double* r) { return rEgfCoefFunc(a[1], r, Ones, Order(a[0]), kTermLimit, 3); });
        },
        Accuracy::kExponentialSeries}},
      {"EgfRatioTwos",
       {[](A a) {
          return Converged([&](double* r) {
            return rEgfCoefRatioFunc(a[1], r, RatioTwos, Order(a[0]), kTermLimit, 3);
          });
        },
        Accuracy::kExponentialSeries2x}},
      {"OgfOnes",
       {[](A a) {
          return Converged(
              [&](double* r) { return rOgfCoefFunc(a[1], r, Ones, Order(a[0]), kTermLimit, 3); });
        },
        kCond}},
      {"OgfRatioHarmonic",
       {[](A a) {
          return Converged([&](double* r) {
            return rOgfCoefRatioFunc(a[1], r, RatioHarmonic, Order(a[0]), kTermLimit, 3);
          });
        },
        kCond}},
      {"ContFracGolden", {[](A a) { return GoldenRatio(Count(a[0])); }, kCond}},
      {"ContFracSqrt2", {[](A a) { return SquareRootOfTwo(Count(a[0])); }, kCond}},
      {"ContFracE", {[](A a) { return EulersNumber(Count(a[0])); }, kCond}},
      {"ContFracFourOverPi", {[](A a) { return FourOverPi(Count(a[0])); }, kCond}},
      {"ContFracTan",
       {[](A a) {
          return Converged([&](double* r) {
            return rContFracCoefFunc(a[0], r, TanCoefficients, nullptr, kTermLimit, 1);
          });
        },
        kCond}},
      {"ContFracCtypeTan", {[](A a) { return TanByCFraction(a[0]); }, kCond}},
      {"ContFracCtypeExp", {[](A a) { return ExpByCFraction(a[0]); }, kCond}},
  };
  return functions;
}

double Tolerance(const ReferenceRow& row, Accuracy accuracy) {
  const double conditioned = ConditionedTolerance(row.condition);
  const double x = row.arguments.back();
  switch (accuracy) {
    case Accuracy::kConditioned:
      return conditioned;
    case Accuracy::kLogarithmicForm: {
      const double n = row.arguments[0];
      return std::fmax(conditioned,
                       4 * kEps * (n * std::fabs(std::log(std::fabs(x))) + std::lgamma(n + 1)));
    }
    case Accuracy::kExponentialSeries:
      return std::fmax(conditioned, 4 * kEps * std::exp(2 * std::fmax(0.0, -x)));
    case Accuracy::kExponentialSeries2x:
      return std::fmax(conditioned, 4 * kEps * std::exp(2 * std::fmax(0.0, -2 * x)));
  }
  return conditioned;
}

TEST(SeriesReference, EveryCaseWithinItsTolerance) {
  for (const ReferenceRow& row : ReadReferenceTable("series.txt")) {
    const auto function = Functions().find(row.function);
    ASSERT_NE(function, Functions().end()) << "no function " << row.function;
    EXPECT_TRUE(AgreesWithReference(function->second.evaluate(row.arguments), row,
                                    Tolerance(row, function->second.accuracy)));
  }
}

TEST(ConvergenceTest, HistoryAndThresholds) {
  double newest = 0, middle = ___SqrtMaxReal, oldest = -___Root3MaxReal;
  EXPECT_FALSE(rConvergenceTest3(1.0, &newest, &middle, &oldest, ___5EpsReal));
  EXPECT_EQ(newest, 1.0);
  EXPECT_EQ(middle, 0.0);
  EXPECT_EQ(oldest, ___SqrtMaxReal);

  struct Case {
    double x, newest, middle, oldest, tol;
    bool passes;
  };
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  for (const Case& c : std::vector<Case>{
           {1.0, 1.0005, 0.9995, 1.0005, -1e-3, true},
           {1.0, 1.0005, 0.9995, 1.0015, -1e-3, false},
           {0.0, 0.0, 0.0, 0.0, 1e-3, true},
           {0.0, 0.0, 1e-300, 0.0, 1e-3, false},
           {100.0, 100.05, 99.95, 100.0, 1e-3, true},
           {100.0, 100.05, 99.85, 100.0, 1e-3, false},
           {nan, nan, nan, nan, 1e-3, false},
           {1.0, 1.0, nan, 1.0, 1e-3, false},
           {1.0, 1.0, 1.0, 1.0, nan, false},
           {inf, inf, inf, inf, 1e-3, false},
           {-inf, 1.0, 1.0, 1.0, 1e-3, false},
           {1.0, 1.0, 1.0, 1.0, 0.0, true},
       }) {
    double n = c.newest, m = c.middle, o = c.oldest;
    EXPECT_EQ(rConvergenceTest3(c.x, &n, &m, &o, c.tol), c.passes)
        << c.x << " against " << c.newest << " " << c.middle << " " << c.oldest << " tol " << c.tol;
    EXPECT_TRUE(SameBits(n, c.x));
    EXPECT_TRUE(SameBits(m, c.newest));
    EXPECT_TRUE(SameBits(o, c.middle));
  }
}

int g_coefficient_calls = 0;
double CountedOnes(u64, double, double* a) {
  ++g_coefficient_calls;
  *a = 1;
  return 1;
}

TEST(ContinuedFractions, WithoutTestingEveryIndexUpToLast) {
  std::vector<double> convergents(8, -1.0);
  double result = 0;
  EXPECT_EQ(rContFrac(0, &result, 8, nullptr, nullptr, convergents.data(), 5, 0), ZQ_OK);
  // The convergents of the golden ratio: ratios of Fibonacci numbers.
  const std::vector<double> fibonacci_ratios = {1, 2, 1.5, 5.0 / 3, 8.0 / 5, 13.0 / 8};
  for (size_t k = 0; k < fibonacci_ratios.size(); ++k)
    EXPECT_DOUBLE_EQ(convergents[k], fibonacci_ratios[k]) << k;
  EXPECT_EQ(convergents[6], -1.0);
  EXPECT_EQ(result, convergents[5]);

  g_coefficient_calls = 0;
  EXPECT_EQ(rContFracCoefFunc(0, &result, CountedOnes, nullptr, 5, 0), ZQ_OK);
  EXPECT_EQ(g_coefficient_calls, 6);
  EXPECT_DOUBLE_EQ(result, 13.0 / 8);
}

TEST(ContinuedFractions, CountClipsTheLastIndex) {
  std::vector<double> b = {1, 1, 1, 1};
  std::vector<double> convergents(10, -1.0);
  double result = 0;
  EXPECT_EQ(rContFrac(0, &result, b.size(), nullptr, b.data(), convergents.data(), 9, 0), ZQ_OK);
  EXPECT_DOUBLE_EQ(result, 5.0 / 3);
  EXPECT_EQ(convergents[4], -1.0);
  // A count of 0 answers b_0 at once.
  EXPECT_EQ(rContFrac(0, &result, 0, nullptr, b.data(), convergents.data(), 9, 1), ZQ_OK);
  EXPECT_EQ(result, 1.0);
  // The C-fraction reads no coefficient beyond its count either (c holds 3 positions).
  const std::vector<double> c = {99, 1, 1};
  EXPECT_EQ(rContFracCtype(1, &result, c.size(), 1, c.data(), nullptr, nullptr, 50, 0), ZQ_OK);
  EXPECT_DOUBLE_EQ(result, 1.5);
  EXPECT_EQ(rContFracCtype(1, &result, 0, 4, c.data(), nullptr, nullptr, 50, 1), ZQ_OK);
  EXPECT_EQ(result, 4.0);
}

// 1 - 1/(1 - 1/(1 - ...)) cycles through 1, 0 and -infinity and never settles.
double CyclingCoefficients(u64 k, double, double* a) {
  if (k > 0) *a = -1;
  return 1;
}

TEST(ContinuedFractions, NeverSettlingEndsAtTheLimit) {
  double result = 0;
  std::vector<double> convergents(8);
  EXPECT_EQ(rContFracCoefFunc(0, &result, CyclingCoefficients, convergents.data(), 7, 2),
            ZQ_TOO_MANY_ITERATIONS);
  EXPECT_EQ(result, 0.0);  // index 7
  ExpectExact({{"f0", convergents[0], 1.0},
               {"f1", convergents[1], 0.0},
               {"f2", convergents[2], -std::numeric_limits<double>::infinity()},
               {"f3", convergents[3], 1.0},
               {"f6", convergents[6], 1.0}});
}

// b0 + a1/(b1 + a2/(b2 + a3/(b3 + ...))) with (b0, a1, b1, a2, b2) = (0, 1, 1, -1, 1) and then
// a_k = 1, b_k = 2: its second convergent has a zero denominator (a pole), the fraction's value
// is 2 + sqrt 2.
TEST(ContinuedFractions, AZeroDenominatorOnTheWayIsNoFailure) {
  std::vector<double> a(60, 1.0), b(60, 2.0);
  a[0] = 0;
  b[0] = 0;
  b[1] = 1;
  a[2] = -1;
  b[2] = 1;
  double result = 0;
  std::vector<double> convergents(60);
  EXPECT_EQ(rContFrac(0, &result, 60, a.data(), b.data(), convergents.data(), 59, 1), ZQ_OK);
  EXPECT_TRUE(std::isinf(convergents[2]));
  EXPECT_NEAR(result, 2 + std::sqrt(2.0), 4 * kEps * 3.5);
}

TEST(ContinuedFractions, ExactTailMakesEveryConvergentTheValue) {
  std::vector<double> a(20, 1.0);
  a[0] = 0.6180339887498949;  // 1/phi, the value of 1/(1 + 1/(1 + ...))
  std::vector<double> convergents(20);
  double result = 0;
  EXPECT_EQ(rContFrac(0, &result, 20, a.data(), nullptr, convergents.data(), 19, 0), ZQ_OK);
  const double phi = 1.6180339887498948482;  // (1 + sqrt 5) / 2
  for (double value : convergents) EXPECT_NEAR(value, phi, 4 * kEps * phi);
}

int g_term_calls = 0;
double CountedHarmonicTerm(double, u64 k) {
  ++g_term_calls;
  return 1.0 / (k + 1.0);
}
double NaNFromFourthTerm(double, u64 k) { return k < 4 ? 1.0 / (k + 1.0) : std::nan(""); }
double NaNCoefficients(u64 k, double, double* a) {
  *a = 1;
  return k == 3 ? std::nan("") : 1.0;
}
double NaNCoefficient(u64 k) { return k == 5 ? std::nan("") : 1.0; }

TEST(SeriesStatus, TermLimitsAndDivergence) {
  double sum = 0;
  g_term_calls = 0;
  EXPECT_EQ(rSeriesTermFunc(0, &sum, CountedHarmonicTerm, 0, 3), ZQ_TOO_MANY_ITERATIONS);
  EXPECT_EQ(sum, 1.0);
  EXPECT_EQ(g_term_calls, 1);
  // The harmonic series diverges: at the limit the sum is H_1001 = 7.4864698615493459117
  // (mpmath.harmonic(1001)), summed term by term.
  EXPECT_EQ(rSeriesTermFunc(0, &sum, CountedHarmonicTerm, 1000, 3), ZQ_TOO_MANY_ITERATIONS);
  EXPECT_NEAR(sum, 7.4864698615493459117, 1e-13);
}

TEST(SeriesStatus, AValueThatIsNotANumberStopsAtOnce) {
  double sum = 0;
  EXPECT_EQ(rSeriesTermFunc(0, &sum, NaNFromFourthTerm, 1000, 3), ZQ_TOO_MANY_ITERATIONS);
  EXPECT_TRUE(SameBits(sum, ___NAN));
  double result = 0;
  EXPECT_EQ(rContFracCoefFunc(0, &result, NaNCoefficients, nullptr, 1000, 1),
            ZQ_TOO_MANY_ITERATIONS);
  EXPECT_TRUE(SameBits(result, ___NAN));
  // With the convergence test off as well.
  result = 0;
  EXPECT_EQ(rContFracCoefFunc(0, &result, NaNCoefficients, nullptr, 10, 0), ZQ_TOO_MANY_ITERATIONS);
  EXPECT_TRUE(SameBits(result, ___NAN));
  for (i64 m : {-2, 0, 2}) {
    sum = 0;
    EXPECT_EQ(rEgfCoefFunc(std::nan(""), &sum, Ones, m, 1000, 3), ZQ_TOO_MANY_ITERATIONS);
    EXPECT_TRUE(SameBits(sum, ___NAN)) << m;
    sum = 0;
    EXPECT_EQ(rOgfCoefRatioFunc(0.5, &sum, NaNCoefficient, m, 1000, 3), ZQ_TOO_MANY_ITERATIONS);
    EXPECT_TRUE(SameBits(sum, ___NAN)) << m;
  }
}

TEST(SeriesStatus, MissingCallbacksAndPointers) {
  const double untouched = 42;
  double r = untouched;
  EXPECT_EQ(rContFracCoefFunc(1, &r, nullptr, nullptr, 10, 1), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(rSeriesTermFunc(1, &r, nullptr, 10, 1), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(rSeriesTermFunc3(1, 2, 3, &r, nullptr, 10, 1), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(rEgfCoefFunc(1, &r, nullptr, 0, 10, 1), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(rEgfCoefRatioFunc(1, &r, nullptr, 0, 10, 1), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(rOgfCoefFunc(1, &r, nullptr, 0, 10, 1), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(rOgfCoefRatioFunc(1, &r, nullptr, 0, 10, 1), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(rContFracCtype(1, &r, 5, 0, nullptr, nullptr, nullptr, 4, 1), ZQ_MISSING_INPUT);
  EXPECT_EQ(r, untouched);
  EXPECT_EQ(rContFrac(1, nullptr, 5, nullptr, nullptr, nullptr, 4, 1), ZQ_MISSING_INPUT);
  EXPECT_EQ(rSeriesTermFunc(1, nullptr, ExpTerm, 10, 1), ZQ_MISSING_INPUT);
  EXPECT_EQ(rEgfCoefFunc(1, nullptr, Ones, 0, 10, 1), ZQ_MISSING_INPUT);
}

// Each generating function of the ones (or of ratios 1) stopped after indices 0 to 2 at x = 2
// with m = -1: the partial antiderivative x + x^2/2! + x^3/3! (exponential) or
// x + x^2/2 + x^3/3 (ordinary), its factor x included.
TEST(SeriesStatus, TermLimitOfAnAntiderivativeKeepsItsForm) {
  const double exponential = 2 + 4.0 / 2 + 8.0 / 6, ordinary = 2 + 4.0 / 2 + 8.0 / 3;
  const std::vector<std::pair<std::function<StatusCode(double*)>, double>> calls = {
      {[](double* s) { return rEgfCoefFunc(2, s, Ones, -1, 2, 3); }, exponential},
      {[](double* s) { return rEgfCoefRatioFunc(2, s, Ones, -1, 2, 3); }, exponential},
      {[](double* s) { return rOgfCoefFunc(2, s, Ones, -1, 2, 3); }, ordinary},
      {[](double* s) { return rOgfCoefRatioFunc(2, s, Ones, -1, 2, 3); }, ordinary},
  };
  for (const auto& [call, want] : calls) {
    double sum = 0;
    EXPECT_EQ(call(&sum), ZQ_TOO_MANY_ITERATIONS);
    EXPECT_NEAR(sum, want, 4 * kEps * want);
  }
}

TEST(Aitken, EdgesAndAcceleration) {
  struct Case {
    double x0, x1, x2, want;
    bool diverging;
  };
  for (const Case& c : std::vector<Case>{
           {1, 0.5, 0.25, 0, false},
           {0, 1, 3, 3, true},
           {0, 1, 0.5, 0.75, false},
           {2, 2, 2, 2, false},
           {1, 2, 2, 2, false},
           {2, 2, 3, 3, true},
       }) {
    bool diverging = !c.diverging;
    EXPECT_EQ(rAitkenDelta2(c.x0, c.x1, c.x2, &diverging), c.want)
        << c.x0 << " " << c.x1 << " " << c.x2;
    EXPECT_EQ(diverging, c.diverging) << c.x0 << " " << c.x1 << " " << c.x2;
    EXPECT_EQ(rAitkenDelta2(c.x0, c.x1, c.x2, nullptr), c.want);
  }
  // ln 2 = 0.69314718055994530942 (mpmath) as the limit of two sequences of partial sums.
  const double ln2 = 0.69314718055994530942;
  double growing[13] = {0}, alternating[13] = {0};
  for (int k = 1; k <= 12; ++k) {
    growing[k] = growing[k - 1] + std::ldexp(1.0, -k) / k;  // sum of 2^-k / k
    alternating[k] = alternating[k - 1] + (k % 2 ? 1.0 : -1.0) / k;
  }
  // A monotone sequence: the extrapolation removes most of the remaining error.
  const double extrapolated = rAitkenDelta2(growing[10], growing[11], growing[12], nullptr);
  EXPECT_LT(std::fabs(extrapolated - ln2), std::fabs(growing[12] - ln2) / 20);
  // Alternating differences: the midpoint of the last step, much closer than either end.
  const double midpoint = rAitkenDelta2(alternating[10], alternating[11], alternating[12], nullptr);
  EXPECT_LT(std::fabs(midpoint - ln2), std::fabs(alternating[12] - ln2) / 10);
}

TEST(ClosedFormSums, Edges) {
  ExpectExact({
      {"rGeoSum(3, 2, 1)", rGeoSum(3, 2, 1), 6.0},
      {"rGeoSum(4, 1, 2)", rGeoSum(4, 1, 2), 15.0},
      {"rGeoSum(3, 0, 5)", rGeoSum(3, 0, 5), 0.0},
      {"rGeoSum(3, 7, 0)", rGeoSum(3, 7, 0), 7.0},
      {"rGeoSum(1, 7, 3)", rGeoSum(1, 7, 3), 7.0},
      {"rGeoSumFl(3, 1, 4)", rGeoSumFl(3, 1, 4), 7.0},
      {"rGeoSumFl(3, -1, 4)", rGeoSumFl(3, -1, 4), std::nan("")},
      {"rGeoSumFl(3, 0, 4)", rGeoSumFl(3, 0, 4), std::nan("")},
      {"rGeoSumFl(4, 2.5, 2.5)", rGeoSumFl(4, 2.5, 2.5), 10.0},
      {"rGeoSumFl(1, 2.5, 9)", rGeoSumFl(1, 2.5, 9), 2.5},
      {"rAriSum(4, 1, 2)", rAriSum(4, 1, 2), 16.0},
      {"rAriSumFl(4, 1, 7)", rAriSumFl(4, 1, 7), 16.0},
      {"rGeoAri(3, 2, 1)", rGeoAri(3, 2, 1), 15.0},
      {"rGeoAri(0, 2, 1)", rGeoAri(0, 2, 1), 1.0},
      // A ratio of 1 adds the increment n times.
      {"rGeoAri(4, 1, 0.5)", rGeoAri(4, 1, 0.5), 3.0},
      {"rGeoAri(2000, 2, 1)", rGeoAri(2000, 2, 1), std::nan("")},
      {"rEgfFactor(2, 3)", rEgfFactor(2, 3), 4.0 / 3},
      {"rEgfFactor(0, 5)", rEgfFactor(0, 5), 0.0},
      {"rEgfFactor(-1e300, 3)", rEgfFactor(-1e300, 3), -std::numeric_limits<double>::infinity()},
  });
  for (const double x : {0.0, -3.5, 1e300, std::nan("")}) EXPECT_EQ(rEgfFactor(x, 0), 1.0) << x;
  // The sum of 1, 4, 9, from the decimal 1/6 of the formula: 14 to a rounding.
  EXPECT_NEAR(rAriSumPow2(3, 1, 1), 14.0, 4 * kEps * 14);
  for (const auto& f : std::vector<std::function<double(u64)>>{
           [](u64 n) { return rAriSum(n, 1, 2); }, [](u64 n) { return rAriSumFl(n, 1, 2); },
           [](u64 n) { return rAriSumPow2(n, 1, 2); }, [](u64 n) { return rGeoSum(n, 1, 0); },
           [](u64 n) { return rGeoSumFl(n, 1, 2); }, [](u64 n) { return rGeoSumPow2(n, 1, 2); }})
    EXPECT_EQ(f(0), 0.0);
}

// Functions with closed-form derivatives, at points where the step 2^-26 max(1, |x|) suits
// their scale of variation. What remains beside the method's exactness for quadratics is the
// rounding of f over the step: about 0.43 eps |f| / h, below 1e-7 |f| / max(1, |x|).
TEST(Derivative, AgreesWithClosedForms) {
  struct Case {
    const char* name;
    double (*f)(double);
    double (*derivative)(double);
    std::vector<double> points;
  };
  const std::vector<Case> cases = {
      {"x^2",
       [](double x) { return x * x; },
       [](double x) { return 2 * x; },
       {1, -3, 0.25, 1e5, 1e10, -1e150}},
      {"ln x",
       [](double x) { return std::log(x); },
       [](double x) { return 1 / x; },
       {0.5, 3, 1e8, 1e100}},
      {"sqrt x",
       [](double x) { return std::sqrt(x); },
       [](double x) { return 0.5 / std::sqrt(x); },
       {1e-3, 2, 1e12}},
      {"sin x",
       [](double x) { return std::sin(x); },
       [](double x) { return std::cos(x); },
       {0, 0.7, -2}},
      {"x^3",
       [](double x) { return x * x * x; },
       [](double x) { return 3 * x * x; },
       {-1.5, 7, 1e20}},
  };
  for (const Case& c : cases) {
    for (double x : c.points) {
      const double want = c.derivative(x);
      const double allowed =
          1e-7 * std::fabs(want) + 1e-7 * std::fabs(c.f(x)) / std::fmax(1, std::fabs(x));
      EXPECT_NEAR(rDerivative(x, c.f), want, allowed) << c.name << " at " << x;
    }
  }
  EXPECT_NEAR(rDerivative(1, [](double x) { return x * x; }), 2, 1e-6);
}

std::vector<double> g_points;
double RecordPoint(double x) {
  g_points.push_back(x);
  return x;
}

TEST(Derivative, SixPointsInOrderAroundX) {
  for (double x : {0.0, 1.0, -5.5, 1e12}) {
    g_points.clear();
    rDerivative(x, RecordPoint);
    ASSERT_EQ(g_points.size(), 6u);
    for (size_t i = 1; i < g_points.size(); ++i) EXPECT_LT(g_points[i - 1], g_points[i]) << x;
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(g_points[i] - x, x - g_points[5 - i]) << x;
  }
}

}  // namespace math_special_elementary_series_test
}  // namespace quor_test
