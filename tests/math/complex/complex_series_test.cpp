// Complex continued fractions and generating functions driven by coefficients whose sums are
// known (tests/fixtures/complex/series.txt, gen_series.py), and the machinery's edges: the
// convergence test's two histories, limits, poles, rescaling, NaN and missing callbacks.
#include "quor/complex_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "complex_cases.h"
#include "math/complex/complex_ops.h"
#include "quor/reals.h"
#include "quor/status.h"

namespace quor_test {
namespace math_complex_complex_series_test {

constexpr u64 kTermLimit = 2000;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Lambert: tan z = z/(1 - z^2/(3 - z^2/(5 - ...))).
Complex TanCoefficients(u64 k, Complex z, Complex* a) {
  if (k == 0) return {0, 0};
  *a = k == 1 ? z : -(z * z);
  return {2.0 * k - 1, 0};
}

Complex Converged(StatusCode status, Complex result) {
  EXPECT_EQ(status, ZQ_OK);
  return result;
}

Complex TanByLambert(Complex z) {
  Complex result;
  return Converged(cContFracCoefFunc(z, result, TanCoefficients, nullptr, kTermLimit, 1), result);
}

// atan z = z/(1 + z^2/(3 + 4z^2/(5 + 9z^2/(7 + ...)))).
Complex AtanByFraction(Complex z) {
  std::vector<Complex> a(kTermLimit + 1), b(kTermLimit + 1);
  b[0] = {0, 0};
  a[0] = {0, 0};  // no tail estimate
  for (u64 k = 1; k <= kTermLimit; ++k) {
    const double j = static_cast<double>(k - 1);
    a[k] = k == 1 ? z : (j * j) * (z * z);
    b[k] = {2.0 * k - 1, 0};
  }
  Complex result;
  return Converged(cContFrac({0, 0}, result, b.size(), a.data(), b.data(), nullptr, kTermLimit, 1),
                   result);
}

Complex ExpByCFraction(Complex z) {
  std::vector<Complex> c(kTermLimit + 1);
  c[1] = {1, 0};
  for (u64 k = 2; k <= kTermLimit; ++k) c[k] = {k % 2 ? 1 / (2.0 * k) : -1 / (2.0 * (k - 1)), 0};
  Complex result;
  return Converged(
      cContFracCtype(z, result, c.size(), {1, 0}, c.data(), nullptr, nullptr, kTermLimit, 1),
      result);
}

Complex TanByCFraction(Complex z) {
  std::vector<Complex> c(kTermLimit + 1);
  std::vector<i64> p(kTermLimit + 1, 2);
  c[1] = {1, 0};
  p[1] = 1;
  for (u64 k = 2; k <= kTermLimit; ++k) c[k] = {-1 / ((2.0 * k - 3) * (2.0 * k - 1)), 0};
  Complex result;
  return Converged(
      cContFracCtype(z, result, c.size(), {0, 0}, c.data(), p.data(), nullptr, kTermLimit, 1),
      result);
}

Complex Ones(u64) { return {1, 0}; }
Complex RatioTwos(u64 k) { return {k == 0 ? 1.0 : 2.0, 0}; }
Complex RatioHarmonic(u64 k) { return {k == 0 ? 1.0 : k / (k + 1.0), 0}; }

using Series = StatusCode (*)(Complex, Complex&, ComplexSeriesCoefFunction, i64, u64, u64);

ComplexEvaluate SeriesRow(Series series, ComplexSeriesCoefFunction c) {
  return [series, c](const std::vector<double>& a) {
    Complex result;
    return Converged(series(Z(a), result, c, static_cast<i64>(a[2]), kTermLimit, 0), result);
  };
}

template <class F>
ComplexEvaluate Fraction(F f) {
  return [f](const std::vector<double>& a) { return f(Z(a)); };
}

TEST(ComplexSeries, KnownFunctionsAgreeWithMpmath) {
  const std::map<std::string, ComplexEvaluate> functions = {
      {"TanByLambert", Fraction(TanByLambert)},
      {"AtanByFraction", Fraction(AtanByFraction)},
      {"ExpByCFraction", Fraction(ExpByCFraction)},
      {"TanByCFraction", Fraction(TanByCFraction)},
      {"Egf", SeriesRow(cEgfCoefFunc, Ones)},
      {"EgfRatio2", SeriesRow(cEgfCoefRatioFunc, RatioTwos)},
      {"Ogf", SeriesRow(cOgfCoefFunc, Ones)},
      {"OgfRatioHarmonic", SeriesRow(cOgfCoefRatioFunc, RatioHarmonic)},
  };
  ExpectEveryComplexRowHolds("series.txt", functions);
}

TEST(ComplexSeries, ConvergenceTestShiftsTheImaginaryHistoryOnlyPastTheRealTest) {
  Complex h1(1, 5), h2(1, 6), h3(1, 7);
  // Real part far from its history: false, and the imaginary parts stay.
  EXPECT_FALSE(cConvergenceTest3({100, 5}, h1, h2, h3, ___5EpsReal));
  EXPECT_EQ(h1.re, 100);
  EXPECT_EQ(h3.re, 1);
  EXPECT_EQ(h1.im, 5);
  EXPECT_EQ(h2.im, 6);
  EXPECT_EQ(h3.im, 7);
  // Real parts settled, imaginary parts not: false, both histories shifted.
  Complex g1(2, 1), g2(2, 1), g3(2, 3);
  EXPECT_FALSE(cConvergenceTest3({2, 1}, g1, g2, g3, ___5EpsReal));
  EXPECT_EQ(g3.im, 1);
  // Both settled (an absolute tolerance for a negative tol).
  Complex s1(2, 1), s2(2, 1.05), s3(2.05, 1);
  EXPECT_TRUE(cConvergenceTest3({2, 1}, s1, s2, s3, -0.1));
  EXPECT_FALSE(cConvergenceTest3({kNaN, 1}, s1, s2, s3, -0.1));
}

TEST(ComplexSeries, FractionOfOnesGivesFibonacciRatios) {
  Complex result;
  std::vector<Complex> convergents(11, Complex(-9, -9));
  EXPECT_EQ(cContFrac({0, 0}, result, 11, nullptr, nullptr, convergents.data(), 10, 0), ZQ_OK);
  double f0 = 1, f1 = 1;  // F(k + 1), F(k + 2)
  for (u64 k = 0; k <= 10; ++k) {
    EXPECT_TRUE(Same(convergents[k], Complex(f1 / f0, 0))) << k;
    const double next = f0 + f1;
    f0 = f1;
    f1 = next;
  }
  EXPECT_TRUE(Same(result, convergents[10]));
  // n = 0: b_0 (or one), no convergent written.
  const Complex b[1] = {{2.5, -1}};
  std::vector<Complex> untouched(2, Complex(7, 7));
  EXPECT_EQ(cContFrac({0, 0}, result, 0, nullptr, b, untouched.data(), 5, 1), ZQ_OK);
  EXPECT_TRUE(Same(result, Complex(2.5, -1)));
  EXPECT_TRUE(Same(untouched[0], Complex(7, 7)));
  EXPECT_EQ(cContFrac({0, 0}, result, 0, nullptr, nullptr, nullptr, 5, 1), ZQ_OK);
  EXPECT_TRUE(Same(result, Complex(1, 0)));
}

TEST(ComplexSeries, LimitsWithAndWithoutTheTest) {
  Complex result;
  // Ten steps of the golden ratio do not settle to 1e-15: with a test that is a step limit.
  EXPECT_EQ(cContFrac({0, 0}, result, 11, nullptr, nullptr, nullptr, 10, 1),
            ZQ_TOO_MANY_ITERATIONS);
  EXPECT_EQ(cContFrac({0, 0}, result, 11, nullptr, nullptr, nullptr, 10, 0), ZQ_OK);
  EXPECT_EQ(cContFracCoefFunc({0.5, 0}, result, TanCoefficients, nullptr, 3, 0), ZQ_OK);
  // maxTerms 2 is reached before the first test (minTerms counts as 3).
  EXPECT_EQ(cEgfCoefFunc({1, 0}, result, Ones, 0, 2, 0), ZQ_TOO_MANY_ITERATIONS);
  EXPECT_TRUE(Near(result, Complex(2.5, 0), 1e-16));
  // An integral cut short still carries its factor z: 1 + z/2 + z^2/6 times z at z = 2.
  EXPECT_EQ(cEgfCoefFunc({2, 0}, result, Ones, -1, 2, 0), ZQ_TOO_MANY_ITERATIONS);
  EXPECT_TRUE(Near(result, Complex(2 * (1 + 1 + 4.0 / 6), 0), 1e-16));
}

TEST(ComplexSeries, MissingCallbacksAndCoefficients) {
  Complex result(3, 3);
  EXPECT_EQ(cContFracCoefFunc({0, 0}, result, nullptr, nullptr, 10, 1), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(cEgfCoefFunc({0, 0}, result, nullptr, 0, 10, 1), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(cEgfCoefRatioFunc({0, 0}, result, nullptr, 0, 10, 1), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(cOgfCoefRatioFunc({0, 0}, result, nullptr, 0, 10, 1), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_TRUE(Same(result, Complex(3, 3)));
  EXPECT_EQ(cOgfCoefFunc({0, 0}, result, nullptr, 0, 10, 1), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_TRUE(Same(result, Complex(0, 0)));
  EXPECT_EQ(cContFracCtype({1, 0}, result, 5, {1, 0}, nullptr, nullptr, nullptr, 4, 1),
            ZQ_MISSING_INPUT);
}

// b + 1/(b + 1/(b + ...)) = (b + sqrt(b^2 + 4)) / 2 with |b| = 1e6: the denominators leave
// [1e-10, 1e10] after two steps and are rescaled, real and complex alike.
TEST(ComplexSeries, RescaledDenominatorsKeepTheValue) {
  for (Complex b : {Complex(1e6, 0), Complex(3e5, -8e5)}) {
    std::vector<Complex> bs(40, b);
    Complex result;
    EXPECT_EQ(cContFrac({0, 0}, result, bs.size(), nullptr, bs.data(), nullptr, 39, 1), ZQ_OK);
    // The root of b^2 + 4 on the side of b: b sqrt(1 + 4/b^2), exact to a few roundings.
    const Complex w = 4.0 / (b * b);
    const double r = std::hypot(1 + w.re, w.im);
    const Complex root(std::sqrt((r + 1 + w.re) / 2), w.im / (2 * std::sqrt((r + 1 + w.re) / 2)));
    const Complex want = 0.5 * (b + b * root);
    EXPECT_TRUE(Near(result, want, 1e-15)) << b.re << " " << b.im;
  }
}

// A zero denominator is a pole of that convergent only: 1 + 1/(0 + 1/(1 + 1/(1 + ...))) goes
// on through B_1 = 0 to 1 + phi.
TEST(ComplexSeries, ZeroDenominatorIsPassedThrough) {
  std::vector<Complex> b(60, Complex(1, 0));
  b[1] = {0, 0};
  Complex result;
  std::vector<Complex> convergents(60);
  EXPECT_EQ(cContFrac({0, 0}, result, b.size(), nullptr, b.data(), convergents.data(), 59, 1),
            ZQ_OK);
  EXPECT_TRUE(Near(result, Complex(1 + (1 + std::sqrt(5.0)) / 2, 0), 4e-16));
  EXPECT_TRUE(std::isinf(convergents[1].re));
}

// A NaN coefficient is not a converged value: ZQ_TOO_MANY_ITERATIONS and an undefined result.
Complex NaNAtFive(u64 k) { return k == 5 ? Complex(kNaN, 0) : Complex(1, 0); }

TEST(ComplexSeries, NaNEndsWithTooManyIterations) {
  Complex result;
  EXPECT_EQ(cEgfCoefFunc({0.5, 0.5}, result, NaNAtFive, 0, 100, 0), ZQ_TOO_MANY_ITERATIONS);
  EXPECT_TRUE(Same(result, UndefinedComplex));
  std::vector<Complex> a(30, Complex(1, 0));
  a[7] = {0, kNaN};
  EXPECT_EQ(cContFrac({0, 0}, result, a.size(), a.data(), nullptr, nullptr, 29, 1),
            ZQ_TOO_MANY_ITERATIONS);
  EXPECT_TRUE(Same(result, UndefinedComplex));
}

TEST(ComplexSeries, ClosedFormsOfTheOrders) {
  Complex result;
  // c_k = 1 at z = 1: e, e - 1 and e again for m = 0, -1, 2; at z = 0.5 the ordinary sum is 2
  // and its derivative 4.
  const double e = std::exp(1.0);
  EXPECT_EQ(cEgfCoefFunc({1, 0}, result, Ones, 0, 100, 0), ZQ_OK);
  EXPECT_TRUE(Near(result, Complex(e, 0), 4e-16));
  EXPECT_EQ(cEgfCoefFunc({1, 0}, result, Ones, -1, 100, 0), ZQ_OK);
  EXPECT_TRUE(Near(result, Complex(e - 1, 0), 4e-16));
  EXPECT_EQ(cEgfCoefFunc({1, 0}, result, Ones, 2, 100, 0), ZQ_OK);
  EXPECT_TRUE(Near(result, Complex(e, 0), 4e-16));
  EXPECT_EQ(cOgfCoefFunc({0.5, 0}, result, Ones, 0, 200, 0), ZQ_OK);
  EXPECT_TRUE(Near(result, Complex(2, 0), 4e-16));
  EXPECT_EQ(cOgfCoefFunc({0.5, 0}, result, Ones, 1, 200, 0), ZQ_OK);
  EXPECT_TRUE(Near(result, Complex(4, 0), 4e-16));
}

}  // namespace math_complex_complex_series_test
}  // namespace quor_test
