// The beta family against the high-precision values of tests/fixtures/special/beta.txt
// (gen_beta.py, mpmath), the closed forms it must meet, and the edges it fixes exactly: the
// bounds 0 and 1, roots that round to them, poles, domain errors and NaN arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../exact_cases.h"
#include "quor/reals.h"
#include "quor/special_beta.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_special_gamma_beta_test {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEps = std::numeric_limits<double>::epsilon();

// The accuracy the family states: 1e-12 relative for shape parameters up to 100, and
// 1e-15 max(a, b) above, where the exponent of the front factor x^a (1 - x)^b / B(a, b) and the
// continued fraction's roundings grow with the shapes; four roundings times the condition
// number where that is larger.
constexpr double kSmallShapeAccuracy = 1e-12;
constexpr double kLargeShapeAccuracyPerUnit = 1e-15;
constexpr double kLargestSmallShape = 100;

double ShapeAccuracy(double largest_shape) {
  if (largest_shape <= kLargestSmallShape) return kSmallShapeAccuracy;
  return kLargeShapeAccuracyPerUnit * largest_shape;
}

using Args = std::vector<double>;
using Evaluate = std::function<double(const Args&)>;

struct Function {
  Evaluate evaluate;
  size_t first_shape;       // the arguments from this one on are shape parameters
  bool difference = false;  // I_x2 - I_x1 (times B for rBetaInc2) of the arguments x1, x2, a, b
};

const std::map<std::string, Function>& Functions() {
  static const std::map<std::string, Function> functions = {
      {"rBeta", {[](const Args& v) { return rBeta(v[0], v[1]); }, 0}},
      {"rBetaLn", {[](const Args& v) { return rBetaLn(v[0], v[1]); }, 0}},
      {"rBeta3Ln", {[](const Args& v) { return rBeta3Ln(v[0], v[1], v[2]); }, 0}},
      {"rBetaMultiLn",
       {[](const Args& v) { return rBetaMultiLn(static_cast<u32>(v.size()), v.data()); }, 0}},
      {"rBetaInc", {[](const Args& v) { return rBetaInc(v[0], v[1], v[2]); }, 1}},
      {"rBetaIncReg", {[](const Args& v) { return rBetaIncReg(v[0], v[1], v[2]); }, 1}},
      {"rBetaInc2", {[](const Args& v) { return rBetaInc2(v[0], v[1], v[2], v[3]); }, 2, true}},
      {"rBetaIncReg2",
       {[](const Args& v) { return rBetaIncReg2(v[0], v[1], v[2], v[3]); }, 2, true}},
      {"rBetaIncRegInv", {[](const Args& v) { return rBetaIncRegInv(v[0], v[1], v[2]); }, 1}},
      // I at the computed root against p.
      {"rBetaIncRegInv:roundtrip",
       {[](const Args& v) { return rBetaIncReg(rBetaIncRegInv(v[0], v[1], v[2]), v[1], v[2]); },
        1}},
  };
  return functions;
}

// A difference is that of two values of I, and each carries its roundings into it: where the
// bounds are close, four roundings of the two tails the method subtracts (the lower ones, or the
// upper ones for bounds high in the distribution) relative to the difference.
double DifferenceRoundings(const Args& v) {
  const double first = rBetaIncReg(v[0], v[2], v[3]);
  const double second = rBetaIncReg(v[1], v[2], v[3]);
  const double tails = std::min(first + second, 2 - first - second);
  return 4 * kEps * tails / std::fabs(second - first);
}

double Tolerance(const Function& function, const ReferenceRow& row) {
  double largest_shape = 0;
  for (size_t i = function.first_shape; i < row.arguments.size(); ++i)
    largest_shape = std::max(largest_shape, std::fabs(row.arguments[i]));
  const double tolerance = std::max(ShapeAccuracy(largest_shape), 4 * kEps * row.condition);
  if (!function.difference || row.value == 0) return tolerance;
  return std::max(tolerance, DifferenceRoundings(row.arguments));
}

TEST(BetaReference, EveryCaseWithinItsTolerance) {
  std::set<std::string> seen;
  for (const ReferenceRow& row : ReadReferenceTable("beta.txt")) {
    const auto function = Functions().find(row.function);
    ASSERT_NE(function, Functions().end()) << "no function " << row.function;
    seen.insert(row.function);
    const double got = function->second.evaluate(row.arguments);
    EXPECT_TRUE(AgreesWithReference(got, row, Tolerance(function->second, row)));
  }
  for (const auto& entry : Functions()) EXPECT_EQ(seen.count(entry.first), 1u) << entry.first;
}

// A value that must lie within a relative tolerance of a closed form.
struct ClosedFormCase {
  const char* what;
  double got;
  double want;
  double tolerance;
};

void ExpectClosedForms(const std::vector<ClosedFormCase>& cases) {
  for (const ClosedFormCase& c : cases)
    EXPECT_LE(std::fabs(c.got - c.want), c.tolerance * std::fabs(c.want))
        << c.what << " = " << c.got << ", not " << c.want;
}

// Below the large shapes, sums and symmetries hold to this many roundings: the logarithms that
// the front factor x^a (1 - x)^b / (a B(a, b)) is formed from reach about 40 (ln Gamma(19) for
// a = b = 9.5), and each carries its own rounding.
constexpr double kFewRoundings = 16 * kEps;

// I_(1/2)(a, a) = 1/2 by symmetry, on every path: the fraction reflected at x = 1/2
// (1/2 (2a + 2) = a + 1), the small-shape series, and the asymptotic expansion for huge shapes.
TEST(BetaIncomplete, HalfOfASymmetricDistribution) {
  for (double a :
       {1e-300, 1e-20, 1e-3, 0.5, 1.0, 7.5, 9.5, 10.0, 100.0, 1e4, 1e5, 2e9, 1e12, 1e15}) {
    const double tolerance = a <= kLargestSmallShape ? kFewRoundings : ShapeAccuracy(a);
    EXPECT_LE(std::fabs(rBetaIncReg(0.5, a, a) - 0.5), tolerance) << "a = " << a;
  }
}

// I_x(1, 1) = x, I_x(a, 1) = x^a and I_x(1, b) = 1 - (1 - x)^b, and the upper tails
// 1 - x^a and (1 - x)^b as I_1 - I_x, taken with the C library's pow, expm1 and log1p, within the
// family's accuracy or the condition of the power.
TEST(BetaIncomplete, ClosedFormsOfUnitShapes) {
  std::vector<ClosedFormCase> cases;
  for (double x : {1e-300, 1e-16, 1e-5, 0.25, 0.5, 0.9, 1 - 1e-10, 1 - 0x1p-53})
    cases.push_back({"I_x(1, 1) = x", rBetaIncReg(x, 1, 1), x, kSmallShapeAccuracy});
  for (double shape : {1e-300, 1e-3, 0.01, 0.3, 3.0, 40.0}) {
    for (double x : {1e-16, 1e-3, 0.3, 0.7, 1 - 1e-10, 1 - 0x1p-53}) {
      const double power_condition = std::fabs(shape * std::log(x));
      cases.push_back({"I_x(a, 1) = x^a", rBetaIncReg(x, shape, 1), std::pow(x, shape),
                       std::max(kSmallShapeAccuracy, 4 * kEps * power_condition)});
      // 1e-300 x for x = 1e-16 would lie below the normal doubles, where the family gives 0.
      const double log_y = std::log1p(-x);
      const double complement = -std::expm1(shape * log_y);
      if (complement < std::numeric_limits<double>::min()) continue;
      cases.push_back({"I_x(1, b) = -expm1(b log1p(-x))", rBetaIncReg(x, 1, shape), complement,
                       std::max(kSmallShapeAccuracy, 4 * kEps * std::fabs(shape * log_y))});
      const double upper_of_power = -std::expm1(shape * std::log(x));
      if (upper_of_power >= std::numeric_limits<double>::min())
        cases.push_back({"I_1 - I_x(a, 1) = -expm1(a ln x)", rBetaIncReg2(x, 1, shape, 1),
                         upper_of_power,
                         std::max(kSmallShapeAccuracy, 4 * kEps * power_condition)});
      cases.push_back({"I_1 - I_x(1, b) = (1 - x)^b", rBetaIncReg2(x, 1, 1, shape),
                       std::exp(shape * log_y),
                       std::max(kSmallShapeAccuracy, 4 * kEps * std::fabs(shape * log_y))});
    }
  }
  ExpectClosedForms(cases);
}

// I_x(a, b) + I_(1-x)(b, a) = 1, where 1 - x is exact.
TEST(BetaIncomplete, ReflectionAddsToOne) {
  const double shapes[] = {1e-300, 1e-20, 1e-3, 0.5, 1.0, 2.5, 9.5, 37.0, 100.0};
  for (double a : shapes)
    for (double b : shapes)
      for (double x : {0.5, 0.75, 0.875, 0.99, 0.9999})
        EXPECT_LE(std::fabs(rBetaIncReg(x, a, b) + rBetaIncReg(1 - x, b, a) - 1), kFewRoundings)
            << "x = " << x << ", a = " << a << ", b = " << b;
}

// Known values: I_0.9(2, 3) = 0.9963, B_0.9(2, 3) = 0.083025 and
// I_0.8(5, 0.5) = 0.14492760540408047 (mpmath.betainc).
TEST(BetaIncomplete, DescribedValues) {
  ExpectClosedForms({
      {"rBetaIncReg(0.9, 2, 3)", rBetaIncReg(0.9, 2, 3), 0.9963, kFewRoundings},
      {"rBetaInc(0.9, 2, 3)", rBetaInc(0.9, 2, 3), 0.083025, kFewRoundings},
      {"rBetaIncReg(0.8, 5, 0.5)", rBetaIncReg(0.8, 5, 0.5), 0.14492760540408047, kFewRoundings},
      {"rBeta(2, 3)", rBeta(2, 3), 1.0 / 12, kFewRoundings},
      {"rBeta(3, 2)", rBeta(3, 2), 1.0 / 12, kFewRoundings},
      {"rBetaLn(100, 100)", rBetaLn(100, 100), -139.66525908670667, kFewRoundings},
  });
}

// A bound within 5 eps of 0 or 1 once gave 0 or 1 whatever the shape parameters, a probability
// below eps gave 0, and B(100, 100) gave 0 because Gamma(200) overflows. The values are the
// closed forms x^a, 1 - (1 - x)^b and p^(1/a) for unit shapes, and mpmath.beta for B.
TEST(BetaRegression, ShapesCountNextToTheEnds) {
  const double y = 0x1p-53;  // 1 - x for the largest x below 1
  ExpectClosedForms({
      {"rBetaIncReg(1e-16, 0.01, 1)", rBetaIncReg(1e-16, 0.01, 1), std::pow(1e-16, 0.01),
       kSmallShapeAccuracy},
      {"rBetaIncReg(1 - 2^-53, 1, 0.01)", rBetaIncReg(1 - y, 1, 0.01),
       -std::expm1(0.01 * std::log(y)), kSmallShapeAccuracy},
      {"rBetaIncRegInv(1e-17, 50, 1)", rBetaIncRegInv(1e-17, 50, 1), std::pow(1e-17, 1.0 / 50),
       kSmallShapeAccuracy},
      {"rBetaIncRegInv(2^-53, 2, 1)", rBetaIncRegInv(0x1p-53, 2, 1), std::sqrt(0x1p-53),
       kSmallShapeAccuracy},
      {"rBeta(100, 100)", rBeta(100, 100), 2.2087606931995025549e-61, kSmallShapeAccuracy},
  });
}

// The inverse keeps subnormal probabilities: for tiny x, I_x(2, 3) = 6 x^2 (1 - 8x/3 + ...).
TEST(BetaInverse, SubnormalProbabilities) {
  for (double p : {1e-310, 1e-320, 5e-324}) {
    const double root = std::sqrt(p) / std::sqrt(6.0);  // p/6 would lose digits below 2^-1022
    EXPECT_LE(std::fabs(rBetaIncRegInv(p, 2, 3) - root), kSmallShapeAccuracy * root) << "p = " << p;
  }
}

TEST(BetaEdges, BoundsAndProbabilitiesAtTheEnds) {
  ExpectExact({
      {"rBetaIncReg(0, 2, 3)", rBetaIncReg(0, 2, 3), 0.0},
      {"rBetaIncReg(1, 2, 3)", rBetaIncReg(1, 2, 3), 1.0},
      {"rBetaIncReg(0, 1e-300, 1e5)", rBetaIncReg(0, 1e-300, 1e5), 0.0},
      {"rBetaIncReg(1, 1e5, 1e-300)", rBetaIncReg(1, 1e5, 1e-300), 1.0},
      {"rBetaInc(0, 2, 3)", rBetaInc(0, 2, 3), 0.0},
      {"rBetaInc(1, 2, 3)", rBetaInc(1, 2, 3), rBeta(2, 3)},
      {"rBetaInc(1, 0.5, 7.5)", rBetaInc(1, 0.5, 7.5), rBeta(0.5, 7.5)},
      {"rBetaIncReg2(0, 1, 2, 3)", rBetaIncReg2(0, 1, 2, 3), 1.0},
      {"rBetaIncReg2(0.3, 0.3, 2, 3)", rBetaIncReg2(0.3, 0.3, 2, 3), 0.0},
      {"rBetaIncRegInv(0, 2, 3)", rBetaIncRegInv(0, 2, 3), 0.0},
      {"rBetaIncRegInv(1, 2, 3)", rBetaIncRegInv(1, 2, 3), 1.0},
      {"rBetaIncRegInv(0, 1e-300, 1e5)", rBetaIncRegInv(0, 1e-300, 1e5), 0.0},
      {"rBetaIncRegInv(1, 1e5, 1e-300)", rBetaIncRegInv(1, 1e5, 1e-300), 1.0},
      {"rBetaIncReg2(0.2, 0.7, 2, 3) = -rBetaIncReg2(0.7, 0.2, 2, 3)", rBetaIncReg2(0.2, 0.7, 2, 3),
       -rBetaIncReg2(0.7, 0.2, 2, 3)},
      {"rBetaIncReg2(0.999, 0.9999, 0.02, 7.5) = -rBetaIncReg2(0.9999, 0.999, 0.02, 7.5)",
       rBetaIncReg2(0.999, 0.9999, 0.02, 7.5), -rBetaIncReg2(0.9999, 0.999, 0.02, 7.5)},
  });
}

// Roots beyond the doubles next to 0 and 1 round to 0 and 1: for a = 0.001 and b = 1 the root of
// p = 0.3 is 0.3^1000 = 1e-523, and 1 - x of p = 0.7 for a = 1, b = 0.001 is 0.3^1000 as well.
TEST(BetaEdges, RootsThatRoundToTheEnds) {
  ExpectExact({
      {"rBetaIncRegInv(0.3, 0.001, 1)", rBetaIncRegInv(0.3, 0.001, 1), 0.0},
      {"rBetaIncRegInv(0.7, 1, 0.001)", rBetaIncRegInv(0.7, 1, 0.001), 1.0},
      {"rBetaIncRegInv(1e-300, 0.5, 0.5)", rBetaIncRegInv(1e-300, 0.5, 0.5), 0.0},
      {"rBetaIncRegInv(0.3, 1e-300, 1e-300)", rBetaIncRegInv(0.3, 1e-300, 1e-300), 0.0},
      {"rBetaIncRegInv(0.7, 1e-300, 1e-300)", rBetaIncRegInv(0.7, 1e-300, 1e-300), 1.0},
  });
}

TEST(BetaEdges, PolesUnderflowAndOverflow) {
  ExpectExact({
      // Poles of Gamma(a) or Gamma(b); a pole of Gamma(a + b) alone makes B zero.
      {"rBeta(0, 1)", rBeta(0, 1), kNaN},
      {"rBeta(-2, 0.5)", rBeta(-2, 0.5), kNaN},
      {"rBeta(0.5, -3)", rBeta(0.5, -3), kNaN},
      {"rBeta(0.5, -0.5)", rBeta(0.5, -0.5), 0.0},
      {"rBeta(-2.5, 0.5)", rBeta(-2.5, 0.5), 0.0},
      {"rBeta(-200.5, 0.5)", rBeta(-200.5, 0.5), 0.0},
      // B(1e5, 1e5) = e^-138629 and B(1e-310, 1) = 1e310 leave the doubles.
      {"rBeta(1e5, 1e5)", rBeta(1e5, 1e5), 0.0},
      {"rBeta(1e-310, 1)", rBeta(1e-310, 1), kNaN},
      {"rBetaInc(0.5, 1e5, 1e5)", rBetaInc(0.5, 1e5, 1e5), 0.0},
      // I_0.3(1e5, 1e5) is about e^-16000.
      {"rBetaIncReg(0.3, 1e5, 1e5)", rBetaIncReg(0.3, 1e5, 1e5), 0.0},
      {"rBetaIncReg(0.7, 1e5, 1e5)", rBetaIncReg(0.7, 1e5, 1e5), 1.0},
  });
}

TEST(BetaEdges, DomainErrorsAreUndefined) {
  const double a[] = {1.0, 2.0};
  const double with_zero[] = {1.0, 0.0, 2.0};
  ExpectExact({
      {"rBetaLn(0, 1)", rBetaLn(0, 1), kNaN},
      {"rBetaLn(-1, 2)", rBetaLn(-1, 2), kNaN},
      {"rBetaLn(1e-308, 1)", rBetaLn(1e-308, 1), kNaN},
      {"rBetaLn(inf, 1)", rBetaLn(kInf, 1), kNaN},
      {"rBeta3Ln(1, 2, 0)", rBeta3Ln(1, 2, 0), kNaN},
      {"rBeta3Ln(-1, 2, 3)", rBeta3Ln(-1, 2, 3), kNaN},
      {"rBetaMultiLn(2, null)", rBetaMultiLn(2, nullptr), kNaN},
      {"rBetaMultiLn(3, {1, 0, 2})", rBetaMultiLn(3, with_zero), kNaN},
      {"rBetaMultiLn(0, a)", rBetaMultiLn(0, a), 0.0},
      {"rBetaMultiLn(1, a)", rBetaMultiLn(1, a), 0.0},
      {"rBetaMultiLn(2, a) = rBetaLn(1, 2)", rBetaMultiLn(2, a), rBetaLn(1, 2)},
      {"rBetaIncReg(1.5, 2, 2)", rBetaIncReg(1.5, 2, 2), kNaN},
      {"rBetaIncReg(-0.1, 2, 2)", rBetaIncReg(-0.1, 2, 2), kNaN},
      {"rBetaIncReg(0.5, 0, 2)", rBetaIncReg(0.5, 0, 2), kNaN},
      {"rBetaIncReg(0.5, 2, -1)", rBetaIncReg(0.5, 2, -1), kNaN},
      {"rBetaIncReg(0.5, inf, 2)", rBetaIncReg(0.5, kInf, 2), kNaN},
      {"rBetaInc(0.5, 2, 0)", rBetaInc(0.5, 2, 0), kNaN},
      {"rBetaIncReg2(0.5, 1.5, 2, 2)", rBetaIncReg2(0.5, 1.5, 2, 2), kNaN},
      {"rBetaInc2(-1, 0.5, 2, 2)", rBetaInc2(-1, 0.5, 2, 2), kNaN},
      {"rBetaIncRegInv(-0.1, 2, 3)", rBetaIncRegInv(-0.1, 2, 3), kNaN},
      {"rBetaIncRegInv(1.1, 2, 3)", rBetaIncRegInv(1.1, 2, 3), kNaN},
      {"rBetaIncRegInv(0.5, 0, 3)", rBetaIncRegInv(0.5, 0, 3), kNaN},
      {"rBetaIncRegInv(0.5, 2, -3)", rBetaIncRegInv(0.5, 2, -3), kNaN},
      {"rBetaIncRegInv(0.5, 2, inf)", rBetaIncRegInv(0.5, 2, kInf), kNaN},
  });
}

TEST(BetaEdges, NaNArgumentGivesNaN) {
  const double with_nan[] = {1.0, kNaN};
  ExpectExact({
      {"rBeta(NaN, 1)", rBeta(kNaN, 1), kNaN},
      {"rBeta(1, NaN)", rBeta(1, kNaN), kNaN},
      {"rBetaLn(NaN, 1)", rBetaLn(kNaN, 1), kNaN},
      {"rBetaLn(1, NaN)", rBetaLn(1, kNaN), kNaN},
      {"rBeta3Ln(1, 1, NaN)", rBeta3Ln(1, 1, kNaN), kNaN},
      {"rBetaMultiLn(2, {1, NaN})", rBetaMultiLn(2, with_nan), kNaN},
      {"rBetaInc(NaN, 1, 1)", rBetaInc(kNaN, 1, 1), kNaN},
      {"rBetaInc(0.5, NaN, 1)", rBetaInc(0.5, kNaN, 1), kNaN},
      {"rBetaIncReg(NaN, 1, 1)", rBetaIncReg(kNaN, 1, 1), kNaN},
      {"rBetaIncReg(0.5, 1, NaN)", rBetaIncReg(0.5, 1, kNaN), kNaN},
      {"rBetaInc2(0.1, NaN, 1, 1)", rBetaInc2(0.1, kNaN, 1, 1), kNaN},
      {"rBetaIncReg2(NaN, 0.5, 1, 1)", rBetaIncReg2(kNaN, 0.5, 1, 1), kNaN},
      {"rBetaIncReg2(0.1, 0.5, 1, NaN)", rBetaIncReg2(0.1, 0.5, 1, kNaN), kNaN},
      {"rBetaIncRegInv(NaN, 2, 3)", rBetaIncRegInv(kNaN, 2, 3), kNaN},
      {"rBetaIncRegInv(0.5, NaN, 3)", rBetaIncRegInv(0.5, kNaN, 3), kNaN},
      {"rBetaIncRegInv(0.5, 2, NaN)", rBetaIncRegInv(0.5, 2, kNaN), kNaN},
  });
}

}  // namespace math_special_gamma_beta_test
}  // namespace quor_test
