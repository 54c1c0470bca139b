// The gamma family against the high-precision values of tests/fixtures/special/gamma.txt
// (gen_gamma.py, mpmath at 50 digits and more for tiny arguments), and the edges that the
// family fixes exactly: poles, overflow and underflow, the forms near 0 at 0, NaN arguments.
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
#include "quor/special_gamma.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_special_gamma_gamma_test {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEps = std::numeric_limits<double>::epsilon();

// The accuracy of gamma, log-gamma and everything formed from their values. Gamma is the
// exponential of ln Gamma, which reaches 706 before Gamma overflows, so each rounding of
// ln Gamma becomes a relative error of Gamma; where the condition of the function does not grow
// as fast (the reciprocal products of r1DivGammaT1 at small x, the T1 forms), this floor holds.
constexpr double kGammaAccuracy = 1e-13;

double GammaTolerance(double condition) { return std::max(kGammaAccuracy, 4 * kEps * condition); }

using Args = std::vector<double>;
using Evaluate = std::function<double(const Args&)>;

Evaluate Of(real (*f)(real)) {
  return [f](const Args& a) { return f(a[0]); };
}

struct Function {
  Evaluate evaluate;
  double (*tolerance)(double condition);
};

const std::map<std::string, Function>& Functions() {
  static const std::map<std::string, Function> functions = {
      {"rGammaLn", {Of(rGammaLn), GammaTolerance}},
      {"rGamma", {Of(rGamma), GammaTolerance}},
      {"r1DivGamma", {Of(r1DivGamma), GammaTolerance}},
      {"rGammaT1", {Of(rGammaT1), GammaTolerance}},
      {"rGammaLnT1", {Of(rGammaLnT1), GammaTolerance}},
      {"r1DivGammaT1",
       {[](const Args& a) { return r1DivGammaT1(a[0], static_cast<i64>(a[1])); }, GammaTolerance}},
      {"rGammaD", {Of(rGammaD), GammaTolerance}},
      {"rGammaD2", {Of(rGammaD2), GammaTolerance}},
      {"rPsi0", {Of(rPsi0), ConditionedTolerance}},
      {"rPsi1", {Of(rPsi1), ConditionedTolerance}},
  };
  return functions;
}

TEST(GammaReference, EveryCaseWithinItsTolerance) {
  ExpectEveryRowHolds(
      ReadReferenceTable("gamma.txt"), Functions(), [](const ReferenceRow& row, const Function& f) {
        return AgreesWithReference(f.evaluate(row.arguments), row, f.tolerance(row.condition));
      });
}

// Closed forms, held to a few units in the last place.
TEST(GammaReference, ClosedFormsToTheLastPlaces) {
  struct Case {
    const char* what;
    double got;
    double want;
    double tolerance;
  };
  const double sqrt_pi = 1.7724538509055160273;
  const double pi_squared = 9.8696044010893586188;
  const Case cases[] = {
      {"rGamma(0.5) = sqrt(pi)", rGamma(0.5), sqrt_pi, 4 * kEps},
      {"rGamma(-0.5) = -2 sqrt(pi)", rGamma(-0.5), -2 * sqrt_pi, 4 * kEps},
      {"rGammaLn(-0.5) = ln(2 sqrt(pi))", rGammaLn(-0.5), 1.2655121234846453965, 4 * kEps},
      {"rGamma(5) = 4!", rGamma(5.0), 24.0, 4 * kEps},
      {"rPsi0(1) = -Euler's constant", rPsi0(1.0), -0.57721566490153286061, 1e-15},
      {"rPsi0(0.5) = -Euler's constant - 2 ln 2", rPsi0(0.5), -1.9635100260214234794, 1e-15},
      {"rPsi1(1) = pi^2/6", rPsi1(1.0), pi_squared / 6, 1e-15},
      {"rPsi1(0.5) = pi^2/2", rPsi1(0.5), pi_squared / 2, 1e-15},
  };
  for (const Case& c : cases)
    EXPECT_LE(std::fabs(c.got - c.want), c.tolerance * std::fabs(c.want))
        << c.what << " = " << c.got;
}

TEST(GammaEdges, PolesAreUndefinedOrZero) {
  ExpectExact({
      {"rGammaLn(0)", rGammaLn(0.0), kNaN},
      {"rGammaLn(-3)", rGammaLn(-3.0), kNaN},
      {"rGammaLn(-1e300)", rGammaLn(-1e300), kNaN},
      {"rGamma(0)", rGamma(0.0), kNaN},
      {"rGamma(-0)", rGamma(-0.0), kNaN},
      {"rGamma(-3)", rGamma(-3.0), kNaN},
      {"rGamma(-171)", rGamma(-171.0), kNaN},
      {"r1DivGamma(0)", r1DivGamma(0.0), 0.0},
      {"r1DivGamma(-4)", r1DivGamma(-4.0), 0.0},
      {"r1DivGamma(-1e300)", r1DivGamma(-1e300), 0.0},
      {"rGammaT1(-1)", rGammaT1(-1.0), kNaN},
      {"rGammaLnT1(-1)", rGammaLnT1(-1.0), kNaN},
      {"rGammaLnT1(-3)", rGammaLnT1(-3.0), kNaN},
      {"rGammaD(0)", rGammaD(0.0), kNaN},
      {"rGammaD2(-2)", rGammaD2(-2.0), kNaN},
      // 1/(x Gamma(x - n)) for n < 0 has the pole of 1/x at 0.
      {"r1DivGammaT1(0, -1)", r1DivGammaT1(0.0, -1), kNaN},
      // Gamma(x - n) has a pole: 3 - 5, and 3 - (2^63 - 1), after three factors.
      {"r1DivGammaT1(3, 5)", r1DivGammaT1(3.0, 5), 0.0},
      {"r1DivGammaT1(3, 2^63 - 1)", std::fabs(r1DivGammaT1(3.0, INT64_MAX)), 0.0},
      // psi and psi' have poles at 0 and at every negative integer.
      {"rPsi0(0)", rPsi0(0.0), kNaN},
      {"rPsi1(-0)", rPsi1(-0.0), kNaN},
      {"rPsi0(-3)", rPsi0(-3.0), kNaN},
      {"rPsi1(-3)", rPsi1(-3.0), kNaN},
      {"rPsi0(-1e300)", rPsi0(-1e300), kNaN},
      {"rPsi1(-1e300)", rPsi1(-1e300), kNaN},
  });
}

TEST(GammaEdges, OverflowAndUnderflow) {
  ExpectExact({
      // Gamma overflows above 171.6243769563027 and for |x| below 1/___MaxReal.
      {"rGamma(171.63)", rGamma(171.63), kNaN},
      {"rGamma(200)", rGamma(200.0), kNaN},
      {"rGamma(1e-310)", rGamma(1e-310), kNaN},
      {"rGamma(-1e-310)", rGamma(-1e-310), kNaN},
      {"rGamma(+inf)", rGamma(kInf), kNaN},
      {"rGammaD(180)", rGammaD(180.0), kNaN},
      // Gamma(-200.5) = -2.8e-376 and Gamma(-201.5) = 1.4e-378 underflow to zeros of their sign.
      {"rGamma(-200.5)", rGamma(-200.5), -0.0},
      {"rGamma(-201.5)", rGamma(-201.5), 0.0},
      {"r1DivGamma(200)", r1DivGamma(200.0), 0.0},
      // 1/Gamma(180) = 9.0e-328 lies below half the smallest subnormal.
      {"r1DivGamma(180)", r1DivGamma(180.0), 0.0},
      {"r1DivGamma(+inf)", r1DivGamma(kInf), 0.0},
      {"r1DivGamma(-200.5)", r1DivGamma(-200.5), -kInf},
      {"r1DivGamma(-201.5)", r1DivGamma(-201.5), kInf},
      // 1/Gamma(x) = x (1 + Euler's constant x + ...) rounds to x.
      {"r1DivGamma(5e-324)", r1DivGamma(5e-324), 5e-324},
      {"rGammaLn(+inf)", rGammaLn(kInf), kInf},
      {"rPsi0(+inf)", rPsi0(kInf), kInf},
      {"rPsi1(+inf)", rPsi1(kInf), 0.0},
      // (-1)^n n! at x = 0 past 170!; and 1/(x Gamma(x - n)) for 0.5 and n = 2^63 - 1, of the
      // sign of Gamma on (-n, 1 - n), which is (-1)^n.
      {"r1DivGammaT1(0, 171)", r1DivGammaT1(0.0, 171), -kInf},
      {"r1DivGammaT1(0, 172)", r1DivGammaT1(0.0, 172), kInf},
      {"r1DivGammaT1(0.5, 2^63 - 1)", r1DivGammaT1(0.5, INT64_MAX), -kInf},
      {"r1DivGammaT1(0.5, -2^63)", r1DivGammaT1(0.5, INT64_MIN), 0.0},
      {"r1DivGammaT1(1e6 + 0.5, 2^63 - 1)", r1DivGammaT1(1e6 + 0.5, INT64_MAX), -kInf},
  });
  EXPECT_TRUE(std::isfinite(rGamma(171.62)));
}

TEST(GammaEdges, FormsNearZeroAtZero) {
  ExpectExact({
      {"rGammaT1(0)", rGammaT1(0.0), -0.5772156649015329},
      {"rGammaLnT1(0)", rGammaLnT1(0.0), -0.5772156649015329},
      {"r1DivGammaT1(0, 0)", r1DivGammaT1(0.0, 0), 1.0},
      {"r1DivGammaT1(0, 3)", r1DivGammaT1(0.0, 3), -6.0},
      {"r1DivGammaT1(0, 12)", r1DivGammaT1(0.0, 12), 479001600.0},
      {"r1DivGammaT1(0, 20)", r1DivGammaT1(0.0, 20), 2432902008176640000.0},
      // The zeros of ln Gamma and of Gamma(1 + x) - 1 at 1 and 2.
      {"rGammaLn(1)", rGammaLn(1.0), 0.0},
      {"rGammaLn(2)", rGammaLn(2.0), 0.0},
      {"rGammaT1(1)", rGammaT1(1.0), 0.0},
      {"rGammaLnT1(1)", rGammaLnT1(1.0), 0.0},
  });
}

TEST(GammaEdges, NaNArgumentGivesNaN) {
  ExpectExact({
      {"rGammaLn", rGammaLn(kNaN), kNaN},
      {"rGamma", rGamma(kNaN), kNaN},
      {"r1DivGamma", r1DivGamma(kNaN), kNaN},
      {"rGammaT1", rGammaT1(kNaN), kNaN},
      {"rGammaLnT1", rGammaLnT1(kNaN), kNaN},
      {"r1DivGammaT1", r1DivGammaT1(kNaN, 3), kNaN},
      {"rGammaD", rGammaD(kNaN), kNaN},
      {"rGammaD2", rGammaD2(kNaN), kNaN},
      {"rPsi0", rPsi0(kNaN), kNaN},
      {"rPsi1", rPsi1(kNaN), kNaN},
      // -infinity: Gamma has no limit there.
      {"rGammaLn(-inf)", rGammaLn(-kInf), kNaN},
      {"rGamma(-inf)", rGamma(-kInf), kNaN},
      {"r1DivGamma(-inf)", r1DivGamma(-kInf), kNaN},
      {"r1DivGammaT1(-inf, 2^63 - 1)", r1DivGammaT1(-kInf, INT64_MAX), kNaN},
  });
}

}  // namespace math_special_gamma_gamma_test
}  // namespace quor_test
