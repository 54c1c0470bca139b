// The zeta family against the high-precision values of tests/fixtures/special/zeta.txt
// (gen_zeta.py, mpmath at 50 digits), and the edges it fixes exactly: the pole, the trivial
// zeros, the documented table values, overflow and underflow, NaN arguments, and the statuses of
// the power-series evaluator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../exact_cases.h"
#include "quor/reals.h"
#include "quor/special_zeta.h"
#include "quor/status.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_special_gamma_zeta_test {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kKernelLow = -22.5;

// The polynomial of the rPolyEvalDerivInt rows (gen_zeta.py holds the same).
constexpr double kCoefficients[] = {0.5, -1.25, 2.0, 0.75, -3.0, 1.0, 0.125};
constexpr u64 kCoefficientCount = sizeof kCoefficients / sizeof kCoefficients[0];

// Below -22.5 zeta is the exponential of ln Gamma(1 - s) + s ln(2 pi) - ln pi + ln |sin|, so a
// rounding of each of these terms, relative to its own size, becomes a relative error of zeta.
double BelowKernelTolerance(const ReferenceRow& row) {
  const double s = row.arguments[0];
  const double logs = std::fabs(std::lgamma(1.0 - s)) + std::fabs(s) * 1.8378770664093456;
  return std::max(ConditionedTolerance(row.condition), 4 * kEps * logs);
}

double RealArgumentTolerance(const ReferenceRow& row) {
  if (row.arguments[0] < kKernelLow) return BelowKernelTolerance(row);
  return ConditionedTolerance(row.condition);
}

// zeta(n) for odd n below -39 is -B_(1-n)/(1 - n) with B_k = 2 k! zeta(k)/(2 pi)^k, the factorial
// from log-gamma (1e-13) and, for k of 150 and more, the whole through exp(ln k! - k ln 2 pi):
// roundings relative to those logarithms. (B_k up to k = 40 is a table value.)
double IntegerArgumentTolerance(const ReferenceRow& row) {
  const double n = row.arguments[0];
  if (n > -40) return ConditionedTolerance(row.condition);
  const double k = 1.0 - n;
  const double logs = std::lgamma(k + 1.0) + k * 1.8378770664093456;
  return std::max(1e-13, 4 * kEps * logs);
}

using Args = std::vector<double>;

struct Function {
  std::function<double(const Args&)> evaluate;
  std::function<double(const ReferenceRow&)> tolerance;
};

std::function<double(const Args&)> Of(real (*f)(real)) {
  return [f](const Args& a) { return f(a[0]); };
}

// The antiderivatives of order s above 170 scale by x^s/s! through exp(s ln|x| - ln s!): a
// rounding of each logarithm, relative to its size, becomes a relative error of the value.
double PolynomialTolerance(const ReferenceRow& row) {
  const double x = row.arguments[0];
  const double s = -row.arguments[1];
  const double conditioned = ConditionedTolerance(row.condition);
  if (s <= 170 || x == 0) return conditioned;
  const double logs = s * std::fabs(std::log(std::fabs(x))) + std::lgamma(s + 1.0);
  return std::max(conditioned, 4 * kEps * logs);
}

double PolynomialCase(const Args& a) {
  real r = 0;
  EXPECT_EQ(rPolyEvalDerivInt(a[0], &r, kCoefficients, kCoefficientCount, static_cast<i64>(a[1])),
            ZQ_OK);
  return r;
}

const std::map<std::string, Function>& Functions() {
  const auto conditioned = [](const ReferenceRow& row) {
    return ConditionedTolerance(row.condition);
  };
  static const std::map<std::string, Function> functions = {
      {"rRiemannZeta", {Of(rRiemannZeta), RealArgumentTolerance}},
      {"rRiemannZetaM1", {Of(rRiemannZetaM1), RealArgumentTolerance}},
      {"rRiemannAz", {Of(rRiemannAz), RealArgumentTolerance}},
      {"rDirichletEta", {Of(rDirichletEta), RealArgumentTolerance}},
      // The condition column of these rows also holds the condition of summing the stored
      // expansion that the derivative is taken of (see gen_zeta.py).
      {"rRiemannAzD",
       {[](const Args& a) { return rRiemannAzD(a[0], static_cast<i64>(a[1])); }, conditioned}},
      {"rPolyEvalDerivInt", {PolynomialCase, PolynomialTolerance}},
      {"ruRiemannZetaM1",
       {[](const Args& a) { return ruRiemannZetaM1(static_cast<u64>(a[0])); }, conditioned}},
      {"riRiemannZeta",
       {[](const Args& a) { return riRiemannZeta(static_cast<i64>(a[0])); },
        IntegerArgumentTolerance}},
      {"riDirichletEta",
       {[](const Args& a) { return riDirichletEta(static_cast<i64>(a[0])); },
        IntegerArgumentTolerance}},
  };
  return functions;
}

TEST(ZetaReference, EveryCaseWithinItsTolerance) {
  ExpectEveryRowHolds(
      ReadReferenceTable("zeta.txt"), Functions(), [](const ReferenceRow& row, const Function& f) {
        return AgreesWithReference(f.evaluate(row.arguments), row, f.tolerance(row));
      });
}

// Values the library documents, to a few units in the last place.
TEST(ZetaReference, DocumentedValues) {
  struct Case {
    const char* what;
    double got;
    double want;
  };
  const double pi_squared = 9.8696044010893586188;
  const Case cases[] = {
      {"rRiemannZeta(2) = pi^2/6", rRiemannZeta(2.0), pi_squared / 6},
      {"rRiemannZeta(3)", rRiemannZeta(3.0), 1.2020569031595942854},
      {"rRiemannZeta(0.5)", rRiemannZeta(0.5), -1.4603545088095868129},
      {"rRiemannZeta(-1) = -1/12", rRiemannZeta(-1.0), -1.0 / 12},
      {"rRiemannZetaM1(50) = 2^-50 + 3^-50 + ...", rRiemannZetaM1(50.0), 8.8817842109308159e-16},
      {"rDirichletEta(2) = pi^2/12", rDirichletEta(2.0), pi_squared / 12},
      {"ruRiemannZetaM1(60) = 2^-60 + 3^-60", ruRiemannZetaM1(60), 8.673617380119933e-19},
  };
  for (const Case& c : cases)
    EXPECT_LE(std::fabs(c.got - c.want), 4 * kEps * std::fabs(c.want)) << c.what << " = " << c.got;
}

TEST(ZetaEdges, TableValuesAndExactEdges) {
  ExpectExact({
      {"ruRiemannZetaM1(0)", ruRiemannZetaM1(0), -1.5},
      {"ruRiemannZetaM1(2)", ruRiemannZetaM1(2), 0.6449340668482264},
      {"ruRiemannZetaM1(3)", ruRiemannZetaM1(3), 0.2020569031595943},
      {"ruRiemannZetaM1(59)", ruRiemannZetaM1(59), 1.7347234760475765e-18},
      {"ruRiemannZetaM1(1024)", ruRiemannZetaM1(1024), 0x1p-1024},
      {"ruRiemannZetaM1(1025)", ruRiemannZetaM1(1025), 0.0},
      {"ruRiemannZetaM1(2^64 - 1)", ruRiemannZetaM1(UINT64_MAX), 0.0},
      {"riRiemannZeta(0)", riRiemannZeta(0), -0.5},
      {"riRiemannZeta(-1)", riRiemannZeta(-1), -1.0 / 12},
      {"riRiemannZeta(-2)", riRiemannZeta(-2), 0.0},
      {"riRiemannZeta(-25)", riRiemannZeta(-25), -54827.583333333336},
      {"riRiemannZeta(-2^63)", riRiemannZeta(INT64_MIN), 0.0},
      {"riRiemannZeta(47)", riRiemannZeta(47), 1.0},
      {"riRiemannZeta(2^63 - 1)", riRiemannZeta(INT64_MAX), 1.0},
      {"rRiemannZeta(47.5)", rRiemannZeta(47.5), 1.0},
      {"rRiemannZeta(+inf)", rRiemannZeta(kInf), 1.0},
      {"rRiemannZeta(50) - 1", rRiemannZeta(50.0) - 1.0, 0.0},
      // The trivial zeros, on both sides of -22.5, and every double beyond 2^53 in magnitude.
      {"rRiemannZeta(-2)", rRiemannZeta(-2.0), 0.0},
      {"rRiemannZeta(-22)", rRiemannZeta(-22.0), 0.0},
      {"rRiemannZeta(-26)", rRiemannZeta(-26.0), 0.0},
      {"rRiemannZeta(-1e300)", rRiemannZeta(-1e300), 0.0},
      {"rDirichletEta(-26)", rDirichletEta(-26.0), 0.0},
      {"rDirichletEta(-2000)", rDirichletEta(-2000.0), 0.0},
      {"riDirichletEta(-2000)", riDirichletEta(-2000), 0.0},
      {"riDirichletEta(-2^63)", riDirichletEta(INT64_MIN), 0.0},
      {"rDirichletEta(0)", rDirichletEta(0.0), 0.5},
      {"rDirichletEta(1)", rDirichletEta(1.0), 0.6931471805599453},
      {"rDirichletEta(60)", rDirichletEta(60.0), 1.0},
      {"riDirichletEta(0)", riDirichletEta(0), 0.5},
      {"riDirichletEta(1)", riDirichletEta(1), 0.6931471805599453},
      {"riDirichletEta(-1)", riDirichletEta(-1), 0.25},
      {"rRiemannAz(7), the first coefficient about 7", rRiemannAz(7.0), 0.05009566429153696},
      {"rRiemannAz(-19)", rRiemannAz(-19.0), -509.1242424242424},
      {"rRiemannAz(60)", rRiemannAz(60.0), 5.1174342542707606e-17},
      {"rRiemannAzD(40, 1), the second coefficient about 40", rRiemannAzD(40.0, 1),
       -2.3676642582661167e-11},
      // Past the tables: A and zeta - 1 underflow to 0.
      {"rRiemannAz(1035)", rRiemannAz(1035.0), 0.0},
      {"rRiemannAz(+inf)", rRiemannAz(kInf), 0.0},
      {"rRiemannZetaM1(1035)", rRiemannZetaM1(1035.0), 0.0},
      {"rRiemannZetaM1(+inf)", rRiemannZetaM1(kInf), 0.0},
      {"rRiemannAzD(1035, 3)", rRiemannAzD(1035.0, 3), 0.0},
  });
}

TEST(ZetaEdges, ThePole) {
  ExpectExact({
      {"rRiemannZeta(1)", rRiemannZeta(1.0), kNaN},
      {"rRiemannZetaM1(1)", rRiemannZetaM1(1.0), kInf},
      {"ruRiemannZetaM1(1)", ruRiemannZetaM1(1), kInf},
      {"riRiemannZeta(1)", riRiemannZeta(1), kInf},
  });
  EXPECT_EQ(ruRiemannZetaM1(1), ___PlsINF);
  // A is entire: its value at the pole of zeta is the limit 1.
  EXPECT_NEAR(rRiemannAz(1.0), 1.0, 4 * kEps);
}

TEST(ZetaEdges, OverflowGivesTheInfinityOfTheTrueSign) {
  ExpectExact({
      {"rRiemannZeta(-260.5)", rRiemannZeta(-260.5), -kInf},
      {"rRiemannZeta(-300.5)", rRiemannZeta(-300.5), -kInf},
      {"rRiemannZeta(-302.5)", rRiemannZeta(-302.5), kInf},
      {"rRiemannZeta(-1e5 - 0.5)", rRiemannZeta(-1e5 - 0.5), -kInf},
      {"rRiemannZeta(-301)", rRiemannZeta(-301.0), -kInf},
      {"riRiemannZeta(-261)", riRiemannZeta(-261), -kInf},
      {"riRiemannZeta(-263)", riRiemannZeta(-263), kInf},
      // -B_(2^63)/2^63, B_k being negative for k divisible by 4.
      {"riRiemannZeta(-2^63 + 1)", riRiemannZeta(INT64_MIN + 1), kInf},
      {"riDirichletEta(-263)", riDirichletEta(-263), -kInf},
      {"riDirichletEta(-2^63 + 1)", riDirichletEta(INT64_MIN + 1), -kInf},
      {"rDirichletEta(-300.5)", rDirichletEta(-300.5), kInf},
      {"rRiemannAz(-300.5)", rRiemannAz(-300.5), kInf},
  });
  // B_260 has overflowed, zeta(-259) = -B_260/260 has not.
  EXPECT_NEAR(riRiemannZeta(-259) / 8.7601563446229215e306, 1.0, 1e-12);
}

TEST(ZetaEdges, KernelOrdersAndDomain) {
  ExpectExact({
      {"rRiemannAzD(5, 31)", rRiemannAzD(5.0, 31), kNaN},
      {"rRiemannAzD(5, -1)", rRiemannAzD(5.0, -1), kNaN},
      {"rRiemannAzD(-30, 1)", rRiemannAzD(-30.0, 1), kNaN},
      {"rRiemannAzD(-30, 0)", rRiemannAzD(-30.0, 0), kNaN},
      {"rRiemannAzD(nan, 1)", rRiemannAzD(kNaN, 1), kNaN},
  });
  // The order 0 is the kernel itself, whichever way the kernel is formed at s.
  for (double s :
       {-22.5, -20.0, -17.3, -16.5, -10.0, -0.7, 0.0,  1.0,  3.3,   7.0,   9.5,    12.99,
        13.0,  25.0,  28.9,  44.4,  47.9,  60.0, 66.6, 68.5, 100.0, 700.0, 1034.0, 2000.0})
    EXPECT_TRUE(SameBits(rRiemannAzD(s, 0), rRiemannAz(s))) << s;
}

// Across every border of the stored expansions (and where the upper halves change form) the
// kernel 1e-12 below the border, taken back to the border along its slope, agrees with its
// value there to the accuracy of either side.
TEST(ZetaEdges, KernelContinuousAcrossBorders) {
  const double step = 1e-12;
  for (double border :
       {-19.0, -16.5, -13.0, -9.5, -5.0, 0.0, 7.0, 13.0, 22.0, 29.0, 40.0, 48.0, 60.0, 68.5}) {
    const double at = rRiemannAz(border);
    const double below = rRiemannAz(border - step) + step * rRiemannAzD(border, 1);
    EXPECT_LE(std::fabs(below - at), 3e-14 * std::fabs(at)) << border;
  }
  EXPECT_LE(std::fabs(rRiemannAz(1035.0 - step)), 1e-308);
}

TEST(ZetaEdges, NaNAndInfiniteArguments) {
  ExpectExact({
      {"rRiemannZeta(nan)", rRiemannZeta(kNaN), kNaN},
      {"rRiemannZetaM1(nan)", rRiemannZetaM1(kNaN), kNaN},
      {"rRiemannAz(nan)", rRiemannAz(kNaN), kNaN},
      {"rDirichletEta(nan)", rDirichletEta(kNaN), kNaN},
      // zeta has no limit at -infinity.
      {"rRiemannZeta(-inf)", rRiemannZeta(-kInf), kNaN},
      {"rRiemannZetaM1(-inf)", rRiemannZetaM1(-kInf), kNaN},
      {"rDirichletEta(+inf)", rDirichletEta(kInf), 1.0},
  });
}

TEST(PolyEvalDerivInt, StatusesAndExactValues) {
  const double c[] = {1.0, 2.0, 3.0};  // 1 + 2x + 3x^2
  real r = 99;
  EXPECT_EQ(rPolyEvalDerivInt(2.0, &r, nullptr, 3, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(r, 0.0);
  r = 99;
  EXPECT_EQ(rPolyEvalDerivInt(2.0, &r, c, 0, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(r, 0.0);
  EXPECT_EQ(rPolyEvalDerivInt(2.0, nullptr, c, 3, 0), ZQ_MISSING_OUTPUT_BUFFER);
  struct Case {
    i64 m;
    double want;
  };
  // At x = 2: 17; 2 + 6x = 14; 6; 0 beyond the degree; x + x^2 + x^3 = 14;
  // x^2/2 + x^3/3 + x^4/4 = 26/3; and the antiderivatives of order 2^63 are 0.
  const Case cases[] = {{0, 17.0},  {1, 14.0},      {2, 6.0},         {3, 0.0},    {INT64_MAX, 0.0},
                        {-1, 14.0}, {-2, 26.0 / 3}, {INT64_MIN, 0.0}, {-1000, 0.0}};
  for (const Case& k : cases) {
    r = 99;
    EXPECT_EQ(rPolyEvalDerivInt(2.0, &r, c, 3, k.m), ZQ_OK) << k.m;
    EXPECT_NEAR(r, k.want, 4 * kEps * std::fabs(k.want)) << k.m;
  }
  // The antiderivative at 0 is 0 whatever the order.
  EXPECT_EQ(rPolyEvalDerivInt(0.0, &r, c, 3, -5), ZQ_OK);
  EXPECT_EQ(r, 0.0);
}

}  // namespace math_special_gamma_zeta_test
}  // namespace quor_test
