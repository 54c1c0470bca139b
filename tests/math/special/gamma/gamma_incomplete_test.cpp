// The incomplete gamma functions and the inverse of P against the high-precision values of
// tests/fixtures/special/gamma_incomplete.txt (gen_gamma_incomplete.py, mpmath at 50 digits),
// closed forms, the relations between them, the edges they fix exactly (x = 0 and +infinity,
// underflow and overflow, p = 0 and 1, undefined arguments), and the step limits of the kernels.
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
#include "math/special/gamma/gamma_incomplete_kernels.h"
#include "quor/reals.h"
#include "quor/special_gamma.h"
#include "quor/special_gamma_incomplete.h"
#include "quor/status.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_special_gamma_gamma_incomplete_test {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEps = std::numeric_limits<double>::epsilon();

// The accuracy of the family: 1e-12 relative up to shape 100, and 1e-15 a above, where ln Gamma(a)
// and a ln x, whose roundings reach the result through its exponential, grow like a ln a; never
// tighter than the rounding of the arguments allows (4 eps kappa).
constexpr double kSmallShapeAccuracy = 1e-12;
constexpr double kLargeShapeAccuracyPerShape = 1e-15;
constexpr double kLargeShape = 100.0;

double IncompleteGammaTolerance(double shape, double condition) {
  const double floor =
      shape <= kLargeShape ? kSmallShapeAccuracy : kLargeShapeAccuracyPerShape * shape;
  return std::max(floor, 4 * kEps * condition);
}

// The factor x^a e^-x / Gamma(a + 1) that P and the tails share is the exponential of its
// logarithm, so the rounding of that logarithm becomes a relative error that grows with
// |ln value|: where a test holds a value closer than the family's accuracy, it allows that.
double ExponentialTolerance(double value) { return kEps * (4 + 2 * std::fabs(std::log(value))); }

// The continued fraction is a product of up to about 80 factors near x = a + 1 for shapes below
// 1, each rounded; their errors add up to some 30 eps there.
constexpr double kFractionRounding = 64 * kEps;

using Evaluate = real (*)(real, real);

const std::map<std::string, Evaluate>& Functions() {
  static const std::map<std::string, Evaluate> functions = {
      {"rGammaIncP", rGammaIncP},         {"rGammaIncQ", rGammaIncQ},
      {"rGammaIncLower", rGammaIncLower}, {"rGammaIncUpper", rGammaIncUpper},
      {"rGammaIncPInv", rGammaIncPInv},
  };
  return functions;
}

TEST(GammaIncompleteReference, EveryCaseWithinItsTolerance) {
  ExpectEveryRowHolds(ReadReferenceTable("gamma_incomplete.txt"), Functions(),
                      [](const ReferenceRow& row, Evaluate f) -> ::testing::AssertionResult {
                        if (row.arguments.size() != 2)
                          return ::testing::AssertionFailure() << Describe(row);
                        const double shape = row.arguments[0];
                        return AgreesWithReference(f(shape, row.arguments[1]), row,
                                                   IncompleteGammaTolerance(shape, row.condition));
                      });
}

struct Expected {
  const char* what;
  double got;
  double want;
  double tolerance;  // relative
};

void ExpectClose(const std::vector<Expected>& cases) {
  for (const Expected& c : cases)
    EXPECT_LE(std::fabs(c.got - c.want), c.tolerance * std::fabs(c.want))
        << c.what << " = " << c.got << ", not " << c.want;
}

// Shortcuts near 0 that answer 0 or 1 (or Gamma(a)) whatever the shape would be wrong by far for
// small shapes, where x^a is not small: the values here are mpmath's (gammainc, 40 digits).
TEST(GammaIncompleteValues, SmallBoundsKeepTheShape) {
  ExpectClose({
      {"rGammaIncQ(0.01, 1e-16)", rGammaIncQ(0.01, 1e-16), 0.30422107592806554015, 1e-14},
      {"rGammaIncP(0.01, 1e-16)", rGammaIncP(0.01, 1e-16), 0.69577892407193445985, 1e-14},
      {"rGammaIncP(0.01, 1e-160)", rGammaIncP(0.01, 1e-160), 0.025262205830207198602, 1e-14},
      {"rGammaIncUpper(0.01, 1e-16)", rGammaIncUpper(0.01, 1e-16), 30.249488027256954932, 1e-14},
  });
}

// P(1, x) = 1 - e^-x and Q(1, x) = e^-x; P(1/2, x) = erf(sqrt x) and Q(1/2, x) = erfc(sqrt x).
// The bounds lie on both sides of the switch at x = a + 1 and far into the upper tail.
TEST(GammaIncompleteValues, ClosedFormsOnBothSidesOfTheSwitch) {
  for (const double x : {1e-300, 1e-20, 1e-5, 0.3, 1.0, 1.4999999999999998, 1.5, 1.9999999999999998,
                         2.0, 2.0000000000000004, 3.0, 10.0, 50.0, 700.0}) {
    const double p1 = -std::expm1(-x), q1 = std::exp(-x);
    const double p05 = std::erf(std::sqrt(x)), q05 = std::erfc(std::sqrt(x));
    // erf and erfc of the rounded square root: a relative error eps/2 in sqrt x moves erfc by
    // up to x eps relative.
    const double root_rounding = kEps * x;
    ExpectClose({
        {"rGammaIncP(1, x)", rGammaIncP(1.0, x), p1, ExponentialTolerance(p1)},
        {"rGammaIncQ(1, x)", rGammaIncQ(1.0, x), q1, ExponentialTolerance(q1)},
        {"rGammaIncLower(1, x)", rGammaIncLower(1.0, x), p1, ExponentialTolerance(p1)},
        {"rGammaIncUpper(1, x)", rGammaIncUpper(1.0, x), q1, ExponentialTolerance(q1)},
        {"rGammaIncP(0.5, x)", rGammaIncP(0.5, x), p05, ExponentialTolerance(p05)},
        {"rGammaIncQ(0.5, x)", rGammaIncQ(0.5, x), q05,
         ExponentialTolerance(q05) + root_rounding + kFractionRounding},
    });
  }
}

// P + Q = 1 to a few eps, in every method: the series, the upper series of small shapes, the
// continued fraction and the uniform expansion (shapes from 100 near x = a).
TEST(GammaIncompleteRelations, PPlusQIsOne) {
  for (const double a :
       {1e-10, 1e-3, 0.3, 0.999, 1.0, 2.5, 10.0, 42.0, 99.5, 100.0, 250.0, 1e3, 1e5}) {
    for (const double r : {1e-3, 0.1, 0.5, 0.7, 0.9, 0.99, 1.0, 1.01, 1.1, 1.3, 1.31, 2.0, 5.0}) {
      const double x = std::max(a * r, 5 * kEps);
      const double sum = rGammaIncP(a, x) + rGammaIncQ(a, x);
      EXPECT_LE(std::fabs(sum - 1.0), 4 * kEps) << "a = " << a << ", x = " << x;
    }
  }
}

// gamma(a, x) + Gamma(a, x) = Gamma(a) where Gamma(a) is a double.
TEST(GammaIncompleteRelations, LowerPlusUpperIsGamma) {
  for (const double a : {1e-3, 0.5, 1.0, 3.5, 20.0, 100.0, 150.0, 171.5}) {
    for (const double r : {1e-3, 0.5, 0.9, 1.0, 1.2, 3.0}) {
      const double x = a * r;
      const double sum = rGammaIncLower(a, x) + rGammaIncUpper(a, x);
      EXPECT_LE(std::fabs(sum - rGamma(a)), kSmallShapeAccuracy * rGamma(a))
          << "a = " << a << ", x = " << x;
    }
  }
}

// The root is bracketed by P a relative step 1e-11 to either side of it (by Q above p = 1/2,
// where P rounds to 1 long before Q underflows).
TEST(GammaIncompleteInverse, RootIsBracketed) {
  const double step = 1e-11;
  for (const double a : {0.5, 1.0, 2.0, 7.5, 99.0, 100.0, 1234.5, 1e5}) {
    for (const double p : {1e-150, 1e-100, 1e-10, 0.01, 0.3, 0.5, 0.5000000000000001, 0.9,
                           1 - 1e-10, 0.99999999999999989}) {
      const double x = rGammaIncPInv(a, p);
      ASSERT_GT(x, 0) << "a = " << a << ", p = " << p;
      const double below = x * (1 - step), above = x * (1 + step);
      if (p <= 0.5) {
        EXPECT_LE(rGammaIncP(a, below), p) << "a = " << a << ", p = " << p;
        EXPECT_GE(rGammaIncP(a, above), p) << "a = " << a << ", p = " << p;
      } else {
        EXPECT_GE(rGammaIncQ(a, below), 1 - p) << "a = " << a << ", p = " << p;
        EXPECT_LE(rGammaIncQ(a, above), 1 - p) << "a = " << a << ", p = " << p;
      }
    }
  }
}

// For a = 1 the inverse is -ln(1 - p): within the rounding of P = 1 - e^-x below p = 1/2, and
// of Q = e^-x against the exact 1 - p above, which moves x by about eps |ln(1 - p)|.
TEST(GammaIncompleteInverse, ExponentialQuantile) {
  for (const double p : {1e-300, 1e-15, 1e-3, 0.25, 0.5, 0.75, 0.999, 1 - 1e-12}) {
    const double want = -std::log1p(-p);
    const double moved = p <= 0.5 ? ExponentialTolerance(p) : ExponentialTolerance(1 - p) / want;
    const double tolerance = std::max(4 * kEps, moved);
    EXPECT_LE(std::fabs(rGammaIncPInv(1.0, p) - want), tolerance * want) << "p = " << p;
  }
}

TEST(GammaIncompleteEdges, BoundsAtZeroAndInfinity) {
  for (const double a : {1e-10, 0.5, 1.0, 30.0, 150.0, 1e5}) {
    const double gamma = rGamma(a);
    ExpectExact({
        {"rGammaIncP(a, 0)", rGammaIncP(a, 0.0), 0.0},
        {"rGammaIncP(a, -0)", rGammaIncP(a, -0.0), 0.0},
        {"rGammaIncQ(a, 0)", rGammaIncQ(a, 0.0), 1.0},
        {"rGammaIncLower(a, 0)", rGammaIncLower(a, 0.0), 0.0},
        {"rGammaIncUpper(a, 0)", rGammaIncUpper(a, 0.0), gamma},
        {"rGammaIncP(a, +inf)", rGammaIncP(a, kInf), 1.0},
        {"rGammaIncQ(a, +inf)", rGammaIncQ(a, kInf), 0.0},
        {"rGammaIncLower(a, +inf)", rGammaIncLower(a, kInf), gamma},
        {"rGammaIncUpper(a, +inf)", rGammaIncUpper(a, kInf), 0.0},
    });
  }
}

TEST(GammaIncompleteEdges, UnderflowAndOverflow) {
  ExpectExact({
      // e^-800, 1e-400/10!, and the tails of the shape 1e5 at half and twice its peak.
      {"rGammaIncQ(1, 800)", rGammaIncQ(1.0, 800.0), 0.0},
      {"rGammaIncP(1, 800)", rGammaIncP(1.0, 800.0), 1.0},
      {"rGammaIncUpper(1, 800)", rGammaIncUpper(1.0, 800.0), 0.0},
      {"rGammaIncP(10, 1e-40)", rGammaIncP(10.0, 1e-40), 0.0},
      {"rGammaIncQ(10, 1e-40)", rGammaIncQ(10.0, 1e-40), 1.0},
      {"rGammaIncLower(10, 1e-40)", rGammaIncLower(10.0, 1e-40), 0.0},
      {"rGammaIncP(1e5, 5e4)", rGammaIncP(1e5, 5e4), 0.0},
      {"rGammaIncQ(1e5, 2e5)", rGammaIncQ(1e5, 2e5), 0.0},
      {"rGammaIncP(1e300, 1e300)", rGammaIncP(1e300, 1e300), 0.5},
      // Gamma(a, x) near Gamma(200) = 3.9e372, gamma(200, 1000) near it too, and Gamma(a) of a
      // shape below 1/___MaxReal.
      {"rGammaIncUpper(200, 1)", rGammaIncUpper(200.0, 1.0), kNaN},
      {"rGammaIncLower(200, 1000)", rGammaIncLower(200.0, 1000.0), kNaN},
      {"rGammaIncUpper(1e5, 0)", rGammaIncUpper(1e5, 0.0), kNaN},
      {"rGammaIncUpper(5e-324, 0)", rGammaIncUpper(5e-324, 0.0), kNaN},
  });
  // Past the overflow of Gamma(a) the integrals are still doubles where the other tail is small.
  EXPECT_TRUE(std::isfinite(rGammaIncUpper(200.0, 700.0)));
  EXPECT_TRUE(std::isfinite(rGammaIncLower(1e4, 1.0)));
}

TEST(GammaIncompleteEdges, InverseAtItsEnds) {
  ExpectExact({
      {"rGammaIncPInv(0.5, 0)", rGammaIncPInv(0.5, 0.0), 0.0},
      {"rGammaIncPInv(1e5, 0)", rGammaIncPInv(1e5, 0.0), 0.0},
      // The finite stand-in for the root at infinity: max(100, a + 100 sqrt(a)).
      {"rGammaIncPInv(0.5, 1)", rGammaIncPInv(0.5, 1.0), 100.0},
      {"rGammaIncPInv(1, 1)", rGammaIncPInv(1.0, 1.0), 101.0},
      {"rGammaIncPInv(1e4, 1)", rGammaIncPInv(1e4, 1.0), 20000.0},
      // Roots far below the doubles: (p Gamma(a + 1))^(1/a) = 10^(-3e9) and 10^(-3e5).
      {"rGammaIncPInv(1e-10, 0.5)", rGammaIncPInv(1e-10, 0.5), 0.0},
      {"rGammaIncPInv(1e-3, 1e-300)", rGammaIncPInv(1e-3, 1e-300), 0.0},
      {"rGammaIncPInv(1e-10, 0.99)", rGammaIncPInv(1e-10, 0.99), 0.0},
  });
}

TEST(GammaIncompleteEdges, UndefinedArguments) {
  for (const double a : {0.0, -0.0, -1.0, kNaN, kInf, -kInf}) {
    ExpectExact({
        {"rGammaIncP(a, 1)", rGammaIncP(a, 1.0), kNaN},
        {"rGammaIncQ(a, 1)", rGammaIncQ(a, 1.0), kNaN},
        {"rGammaIncLower(a, 1)", rGammaIncLower(a, 1.0), kNaN},
        {"rGammaIncUpper(a, 1)", rGammaIncUpper(a, 1.0), kNaN},
        {"rGammaIncPInv(a, 0.5)", rGammaIncPInv(a, 0.5), kNaN},
    });
  }
  for (const double x : {-1.0, -1e-300, -kInf, kNaN}) {
    ExpectExact({
        {"rGammaIncP(2, x)", rGammaIncP(2.0, x), kNaN},
        {"rGammaIncQ(2, x)", rGammaIncQ(2.0, x), kNaN},
        {"rGammaIncLower(2, x)", rGammaIncLower(2.0, x), kNaN},
        {"rGammaIncUpper(2, x)", rGammaIncUpper(2.0, x), kNaN},
    });
  }
  for (const double p : {-0.1, -1e-300, 1.5, 1.0000000000000002, kNaN, kInf}) {
    ExpectExact({{"rGammaIncPInv(1, p)", rGammaIncPInv(1.0, p), kNaN}});
  }
}

// The kernels: S = (e^x - 1)/x and h = 1/x for a = 1; a series or fraction that has not settled
// at its step limit (the shape 1e6 or 1e7 at its peak needs several thousand steps) and a NaN
// answer ZQ_TOO_MANY_ITERATIONS.
TEST(GammaIncompleteKernels, ValuesAndStepLimits) {
  real value = 0;
  EXPECT_EQ(quor::rGammaIncSeries(&value, 1.0, 0.75), ZQ_OK);
  EXPECT_NEAR(value, std::expm1(0.75) / 0.75, 4 * kEps * value);
  EXPECT_EQ(quor::rGammaIncContFrac(&value, 1.0, 5.0), ZQ_OK);
  EXPECT_NEAR(value, 0.2, 4 * kEps * 0.2);
  EXPECT_EQ(quor::rGammaIncSeries(&value, 1e6, 1e6), ZQ_TOO_MANY_ITERATIONS);
  EXPECT_EQ(quor::rGammaIncContFrac(&value, 1e7, 1e7 + 1), ZQ_TOO_MANY_ITERATIONS);
  EXPECT_EQ(quor::rGammaIncSeries(&value, 1.0, kNaN), ZQ_TOO_MANY_ITERATIONS);
  EXPECT_EQ(quor::rGammaIncContFrac(&value, kNaN, 5.0), ZQ_TOO_MANY_ITERATIONS);
}

}  // namespace math_special_gamma_gamma_incomplete_test
}  // namespace quor_test
