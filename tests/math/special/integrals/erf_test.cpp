// The error function family against the high-precision values of
// tests/fixtures/special/erf.txt (gen_erf.py, mpmath at 50 digits and more where the functions
// cancel), the accuracy the approximations promise, and the edges the family fixes exactly:
// values at 0, the domain of the inverse, overflow and underflow, NaN arguments.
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
#include "quor/special_erf.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_special_integrals_erf_test {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kSmallestNormal = std::numeric_limits<double>::min();
constexpr double kSmallestSubnormal = std::numeric_limits<double>::denorm_min();
constexpr double kInverseSqrtPi = 0.56418958354775628695;

// The accuracy of the family. The functions formed with e^(x^2) or e^(-x^2) carry the rounding
// of x^2 into the exponent: up to ___LnMaxReal half-units of 2^-52 relative (about 8e-14), an
// error of an intermediate value that the condition of the function does not hold. Where the
// function is worse conditioned than that, 4 eps kappa.
constexpr double kFamilyAccuracy = 1e-12;
// The inverse error function is refined to double precision; its condition grows without bound
// towards +-1 (1e14 at the double next to 1), but the argument is exact and 1 - x is formed
// exactly, so it is held to this everywhere, whatever the condition.
constexpr double kInverseAccuracy = 1e-13;

double FamilyTolerance(const ReferenceRow& row) {
  return std::max(kFamilyAccuracy, 4 * kEps * row.condition);
}

// Results in the subnormal range are x sqrt(pi)/2 rounded to a spacing of 2^-1074; the result
// and the tabled reference are each within half of it.
double InverseTolerance(const ReferenceRow& row) {
  const double size = std::fabs(row.value);
  if (size < kSmallestNormal) return kSmallestSubnormal / size;
  return kInverseAccuracy;
}

// rErfFast(x) = 1 - h(|x|) is formed by a subtraction from 1, so its rounding is a few units of
// 2^-53 absolute, which near x = 0 (where the value is 1e-9) is much more than relative.
double FastErfTolerance(const ReferenceRow& row) {
  return std::max(FamilyTolerance(row), 4 * kEps / std::fabs(row.value));
}

using Function = real (*)(real);

struct Checked {
  Function function;
  double (*tolerance)(const ReferenceRow& row);
};

const std::map<std::string, Checked>& Functions() {
  static const std::map<std::string, Checked> functions = {
      {"rErf", {rErf, FamilyTolerance}},
      {"rErfc", {rErfc, FamilyTolerance}},
      {"rErfD", {rErfD, FamilyTolerance}},
      {"rErfD2", {rErfD2, FamilyTolerance}},
      {"rErfcD", {rErfcD, FamilyTolerance}},
      {"rErfcD2", {rErfcD2, FamilyTolerance}},
      {"rErfA", {rErfA, FamilyTolerance}},
      {"rErfcA", {rErfcA, FamilyTolerance}},
      {"rErfFast", {rErfFast, FastErfTolerance}},
      {"rErfcFast", {rErfcFast, FamilyTolerance}},
      {"rErfInv", {rErfInv, InverseTolerance}},
      {"rErfInvFast", {rErfInvFast, FamilyTolerance}},
      {"rErfi", {rErfi, FamilyTolerance}},
      {"rErfiD", {rErfiD, FamilyTolerance}},
      {"rErfiD2", {rErfiD2, FamilyTolerance}},
      {"rDawson", {rDawson, FamilyTolerance}},
      {"rDawsonD", {rDawsonD, FamilyTolerance}},
      {"rDawsonD2", {rDawsonD2, FamilyTolerance}},
      {"rDawsonD3", {rDawsonD3, FamilyTolerance}},
      {"rDawsonRa5", {rDawsonRa5, FamilyTolerance}},
      {"rFaddeevaIw", {rFaddeevaIw, FamilyTolerance}},
      {"rFaddeevaIwD", {rFaddeevaIwD, FamilyTolerance}},
      {"rHilbertTransformOfGaussian", {rHilbertTransformOfGaussian, FamilyTolerance}},
  };
  return functions;
}

const std::vector<ReferenceRow>& Table() {
  static const std::vector<ReferenceRow> rows = ReadReferenceTable("erf.txt");
  return rows;
}

TEST(ErfReference, EveryCaseWithinItsTolerance) {
  ExpectEveryRowHolds(Table(), Functions(), [](const ReferenceRow& row, const Checked& f) {
    return AgreesWithReference(f.function(row.arguments[0]), row, f.tolerance(row));
  });
}

// How close each approximation comes to the function it stands for, over the rows of that
// function (arguments where the reference is a normal double): its documented bound.
struct Approximation {
  const char* what;
  Function approximation;
  const char* exact;  // the rows of this function are the references
  double bound;
  bool relative;
  double up_to;  // only arguments of at most this size
};

TEST(ErfApproximations, WithinTheirDocumentedBounds) {
  const Approximation approximations[] = {
      // The five-coefficient form of erfc: 1.5e-7 absolute.
      {"rErfFast", rErfFast, "rErf", 1.5e-7, false, kInf},
      {"rErfcFast", rErfcFast, "rErfc", 1.5e-7, false, kInf},
      // The single-precision inverse: 1.3e-7 relative up to the switch of its pieces.
      {"rErfInvFast", rErfInvFast, "rErfInv", 1.3e-7, true, 0.9966},
      // The rational approximation of Dawson's integral: 1.1e-5 relative everywhere.
      {"rDawsonRa5", rDawsonRa5, "rDawson", 1.1e-5, true, kInf},
  };
  for (const Approximation& a : approximations) {
    int compared = 0;
    for (const ReferenceRow& row : Table()) {
      const double x = row.arguments[0];
      if (row.function != a.exact || std::isnan(row.value) || std::fabs(x) > a.up_to) continue;
      const double error = std::fabs(a.approximation(x) - row.value);
      const double allowed = a.relative ? a.bound * std::fabs(row.value) : a.bound;
      EXPECT_LE(error, allowed) << a.what << "(" << x << ") against " << row.value;
      ++compared;
    }
    EXPECT_GT(compared, 100) << a.what;
  }
}

// The fast inverse's two pieces meet at w = -ln(1 - x^2) = 5, |x| = 0.99662, where their
// polynomials are 2.0798129171911621 and 2.0798128168981178 (mpmath): the value jumps down by
// 4.822e-8 of itself there.
TEST(ErfApproximations, FastInversePiecesMeetWithTheirJump) {
  const double split = std::sqrt(-std::expm1(-5.0));
  const double below = rErfInvFast(std::nextafter(split, 0.0));
  const double above = rErfInvFast(std::nextafter(split, 1.0));
  EXPECT_NEAR(above / below - 1, -4.822e-8, 1e-10);
}

// Both NaN, or equal.
::testing::AssertionResult SameValue(double a, double b) {
  if ((std::isnan(a) && std::isnan(b)) || a == b) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " against " << b;
}

// The functions that reduce x to |x| keep their symmetry exactly, as does
// rErfcFast(-x) = 2 - rErfcFast(x). (rErfA, formed as x (1 - erfc(x)), is even only to its
// rounding, and the table holds it at both signs.)
TEST(ErfSymmetry, ReflectionIsExact) {
  const Function odd[] = {rErf,    rErfD2,      rErfcD2,    rErfFast,
                          rErfInv, rErfInvFast, rErfi,      rErfiD2,
                          rDawson, rDawsonD2,   rDawsonRa5, rHilbertTransformOfGaussian};
  const Function even[] = {rErfD, rErfcD, rErfiD, rDawsonD, rDawsonD3};
  const double xs[] = {1e-300, 1e-5, 0.3,  0.5,  0.9,  0.9966, 1 - 0x1p-53,
                       1.0,    2.0,  5.25, 26.0, 27.0, 1e4,    1e30};
  for (const double x : xs) {
    for (const Function f : odd) EXPECT_TRUE(SameValue(f(-x), -f(x))) << x;
    for (const Function f : even) EXPECT_TRUE(SameValue(f(-x), f(x))) << x;
    EXPECT_EQ(rErfcFast(-x), 2.0 - rErfcFast(x)) << x;
  }
}

TEST(ErfEdges, ValuesAtZero) {
  ExpectExact({
      {"rErf(0)", rErf(0.0), 0.0},
      {"rErfc(0)", rErfc(0.0), 1.0},
      {"rErfA(0) = 1/sqrt(pi)", rErfA(0.0), kInverseSqrtPi},
      {"rErfcA(0) = -1/sqrt(pi)", rErfcA(0.0), -kInverseSqrtPi},
      {"rErfD(0) = 2/sqrt(pi)", rErfD(0.0), 2 * kInverseSqrtPi},
      {"rErfcD(0)", rErfcD(0.0), -2 * kInverseSqrtPi},
      {"rErfInv(0)", rErfInv(0.0), 0.0},
      {"rErfInv(-0)", rErfInv(-0.0), -0.0},
      {"rErfInvFast(0)", rErfInvFast(0.0), 0.0},
      {"rErfi(0)", rErfi(0.0), 0.0},
      {"rErfiD(0)", rErfiD(0.0), 2 * kInverseSqrtPi},
      {"rDawson(0)", rDawson(0.0), 0.0},
      {"rDawsonD(0)", rDawsonD(0.0), 1.0},
      // D''(x) = -4x + ... takes the sign of -x at a zero.
      {"rDawsonD2(0)", rDawsonD2(0.0), -0.0},
      {"rDawsonD2(-0)", rDawsonD2(-0.0), 0.0},
      {"rDawsonD3(0)", rDawsonD3(0.0), -4.0},
      {"rDawsonRa5(0)", rDawsonRa5(0.0), 0.0},
      {"rFaddeevaIw(0)", rFaddeevaIw(0.0), 1.0},
      {"rFaddeevaIwD(0) = -2/sqrt(pi)", rFaddeevaIwD(0.0), -2 * kInverseSqrtPi},
      {"rHilbertTransformOfGaussian(0)", rHilbertTransformOfGaussian(0.0), 0.0},
  });
  // The fast form's error at 0: 1 - (0.254829592 - 0.284496736 + 1.421413741 - 1.453152027 +
  // 1.061405429) = 1e-9 exactly, rounded once.
  EXPECT_NEAR(rErfFast(0.0), 1e-9, 4 * kEps);
  EXPECT_NEAR(rErfcFast(0.0), 1 - 1e-9, 4 * kEps);
}

TEST(ErfEdges, InverseDomain) {
  ExpectExact({
      {"rErfInv(1)", rErfInv(1.0), kNaN},
      {"rErfInv(-1)", rErfInv(-1.0), kNaN},
      {"rErfInv(1.5)", rErfInv(1.5), kNaN},
      {"rErfInv(-1.5)", rErfInv(-1.5), kNaN},
      {"rErfInv(+inf)", rErfInv(kInf), kNaN},
      {"rErfInv(-inf)", rErfInv(-kInf), kNaN},
      {"rErfInvFast(1)", rErfInvFast(1.0), kNaN},
      {"rErfInvFast(-1)", rErfInvFast(-1.0), kNaN},
      {"rErfInvFast(1.5)", rErfInvFast(1.5), kNaN},
      {"rErfInvFast(-inf)", rErfInvFast(-kInf), kNaN},
  });
  // The doubles next to +-1 have finite inverses: erfinv(1 - 2^-53) = 5.8635847487551679272
  // (mpmath).
  EXPECT_NEAR(rErfInv(1 - 0x1p-53), 5.8635847487551679272, 1e-13 * 5.86);
  EXPECT_NEAR(rErfInv(std::nextafter(-1.0, 0.0)), -5.8635847487551679272, 1e-13 * 5.86);
}

TEST(ErfEdges, OverflowAndUnderflow) {
  ExpectExact({
      // e^(x^2) past ___LnMaxReal is the library's undefined real.
      {"rErfi(30)", rErfi(30.0), kNaN},
      {"rErfi(-30)", rErfi(-30.0), kNaN},
      {"rErfiD(26.7)", rErfiD(26.7), kNaN},
      {"rErfiD2(-30)", rErfiD2(-30.0), kNaN},
      {"rFaddeevaIw(-27)", rFaddeevaIw(-27.0), kNaN},
      {"rFaddeevaIwD(-27)", rFaddeevaIwD(-27.0), kNaN},
      {"rFaddeevaIw(-inf)", rFaddeevaIw(-kInf), kNaN},
      // e^(-x^2) below ___LnMinReal is 0, with the sign of the value it stands for.
      {"rErfD(30)", rErfD(30.0), 0.0},
      {"rErfcD(30)", rErfcD(30.0), -0.0},
      {"rErfD2(30)", rErfD2(30.0), -0.0},
      {"rErfcD2(-30)", rErfcD2(-30.0), -0.0},
      {"rErfcA(30)", rErfcA(30.0), -0.0},
      {"rErfcA(+inf)", rErfcA(kInf), -0.0},
      {"rErfcFast(30)", rErfcFast(30.0), 0.0},
      {"rErfFast(30)", rErfFast(30.0), 1.0},
      {"rErfcFast(-30)", rErfcFast(-30.0), 2.0},
      // The scaled function and its derivative stay finite for every positive x and tend to 0.
      {"rFaddeevaIw(+inf)", rFaddeevaIw(kInf), 0.0},
      {"rFaddeevaIwD(+inf)", rFaddeevaIwD(kInf), -0.0},
      {"rFaddeevaIwD(1e200)", rFaddeevaIwD(1e200), -0.0},
      // Dawson's integral and its derivatives tend to 0 with the signs of 1/(2x), -1/(2x^2),
      // 1/x^3 and -3/x^4.
      {"rDawson(+inf)", rDawson(kInf), 0.0},
      {"rDawson(-inf)", rDawson(-kInf), -0.0},
      {"rDawsonD(1e200)", rDawsonD(1e200), -0.0},
      {"rDawsonD2(-1e200)", rDawsonD2(-1e200), -0.0},
      {"rDawsonD3(1e200)", rDawsonD3(1e200), -0.0},
      {"rDawsonRa5(+inf)", rDawsonRa5(kInf), 0.0},
      {"rHilbertTransformOfGaussian(-inf)", rHilbertTransformOfGaussian(-kInf), -0.0},
      {"rErfA(-inf)", rErfA(-kInf), kInf},
      // -4x/sqrt(pi) e^(-x^2) and its negative tend to zeros of their sign, not infinity times 0.
      {"rErfD2(+inf)", rErfD2(kInf), -0.0},
      {"rErfD2(-inf)", rErfD2(-kInf), 0.0},
      {"rErfcD2(+inf)", rErfcD2(kInf), 0.0},
      {"rErfcD2(-inf)", rErfcD2(-kInf), -0.0},
      {"rErfcA(-inf)", rErfcA(-kInf), -kInf},
  });
  // Just inside the range of the exponential the values are finite.
  EXPECT_TRUE(std::isfinite(rErfi(26.6)));
  EXPECT_TRUE(std::isfinite(rFaddeevaIw(-26.6)));
  // The largest x: 1/(sqrt(pi) x), a subnormal.
  EXPECT_NEAR(rFaddeevaIw(1.7976931348623157e308), kInverseSqrtPi / 1.7976931348623157e308,
              2 * kSmallestSubnormal);
}

TEST(ErfEdges, NaNArgumentGivesNaN) {
  for (const auto& entry : Functions())
    EXPECT_TRUE(std::isnan(entry.second.function(kNaN))) << entry.first;
}

}  // namespace math_special_integrals_erf_test
}  // namespace quor_test
