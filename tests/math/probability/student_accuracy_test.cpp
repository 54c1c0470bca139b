// Student's t where its distribution function and quantile used to lose digits, against the
// mpmath values of tests/fixtures/probability/student_accuracy.txt (gen_student_accuracy.py, 50
// digits, each checked against a quadrature): the distribution function next to its centre for 1
// to 10,000 degrees of freedom, the far lower tail of fewer than one degree of freedom, the
// quantile of 100 to 10,000 degrees of freedom between p = 0.1 and 0.9, and the distribution
// function and density far out, where x^2 overflows and nu / (nu + x^2) with it.
//
// Each region has its error stated in ulps of the reference (a tolerance class, as in GSL's
// special-function tests), not the relative 1e-12 the header promises overall: the references
// are exact at the double arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "quor/probability_distributions.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_probability_student_accuracy_test {

using Args = std::vector<double>;

struct Region {
  const char* what;
  std::function<bool(const Args&)> contains;
  double ulps;
};

struct Function {
  std::function<double(const Args&)> evaluate;
  std::vector<Region> regions;
};

// The quantile's tails below this probability are the far tail of the table.
constexpr double kFarTailBelow = 1e-80;

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

// Far out, where nu / x^2 lies below 2^-52: y = nu / (nu + x^2) is taken from its logarithm.
bool IsFarOut(const Args& a) { return a[1] / a[0] / a[0] < kEpsilon; }
// Between there and x^2 = nu the incomplete beta function I_y(nu/2, 1/2), whose front factor
// e^(nu/2 ln y) rounds its exponent (up to about 550 at 30 degrees of freedom) to a double, and
// the density's (1 + x^2/nu)^(-(nu + 1)/2) likewise.
bool IsOnTheTail(const Args& a) { return std::fabs(a[0]) > 1 && !IsFarOut(a); }

const std::map<std::string, Function>& Functions() {
  static const std::map<std::string, Function> functions = {
      // 1/2 + I_w(1/2, nu/2)/2 from w = x^2/(nu + x^2) itself, where nu/(nu + x^2) rounds to 1.
      // Far out the leading power y^(nu/2) / (nu/2 B(nu/2, 1/2)) of I_y(nu/2, 1/2), with its
      // exponent in double-double; on both sides of the tail (the upper one 1 minus it).
      {"pCfStudent0",
       {[](const Args& a) { return pCfStudent0(a[0], a[1]); },
        {{"far out", IsFarOut, 4},
         {"on the tail, by the incomplete beta function", IsOnTheTail, 600},
         {"next to the centre", [](const Args&) { return true; }, 2}}}},
      {"pDfStudent0",
       {[](const Args& a) { return pDfStudent0(a[0], a[1]); },
        {{"far out", IsFarOut, 8}, {"on the tail", IsOnTheTail, 600}}}},
      {"pCfStudent",
       {[](const Args& a) { return pCfStudent(a[0], a[1], a[2], a[3]); },
        {{"next to the centre", [](const Args&) { return true; }, 2}}}},
      // The far tail from the leading power of I_y(nu/2, 1/2) with its exponent in
      // double-double; the centre from the root of I_w(1/2, nu/2), whose front factor
      // e^(ln w / 2) carries a few e-15 of the incomplete beta function into the root.
      {"pQfStudent0",
       {[](const Args& a) { return pQfStudent0(a[0], a[1]); },
        {{"far lower tail, nu below 1", [](const Args& a) { return a[0] < kFarTailBelow; }, 4},
         {"p from 0.1 to 0.9, nu from 100",
          [](const Args& a) { return a[0] > 0.05 && a[0] < 0.95 && a[1] >= 100; }, 24}}}},
  };
  return functions;
}

const Region* RegionOf(const Function& f, const Args& args) {
  for (const Region& region : f.regions) {
    if (region.contains(args)) return &region;
  }
  return nullptr;
}

TEST(StudentAccuracy, EveryCaseWithinItsStatedAccuracy) {
  const std::vector<ReferenceRow> rows = ReadReferenceTable("probability", "student_accuracy.txt");
  ExpectEveryRowHolds(rows, Functions(), [](const ReferenceRow& row, const Function& f) {
    const Region* region = RegionOf(f, row.arguments);
    if (region == nullptr)
      return ::testing::AssertionFailure() << Describe(row) << " lies in no stated region";
    return AgreesWithinUlps(f.evaluate(row.arguments), row, region->ulps)
           << " (" << region->what << ")";
  });
}

// The cases that were reported, each in the table: x = 1e-6 at 1,000 to 10,000 degrees of
// freedom (2.5e-7 off), the quantile at nu = 6,880, p = 0.806 (1e3 ulp off), the far tail
// that came out -infinity, and the distribution function at that quantile of 1e-85, which came
// out 0.
TEST(StudentAccuracy, ReportedCasesAreInTheTable) {
  const std::vector<ReferenceRow> rows = ReadReferenceTable("probability", "student_accuracy.txt");
  const std::vector<std::pair<std::string, Args>> cases = {
      {"pCfStudent0", {1e-6, 1000}},
      {"pCfStudent0", {-1e-6, 10000}},
      {"pQfStudent0", {0.806, 6880}},
      {"pQfStudent0", {1e-85, 0.55}},
      {"pQfStudent0", {1e-89, 0.44}},
      {"pCfStudent", {1 + 1e-6, 10000, 1, 0.5}},
      {"pCfStudent0", {-1.0284911563163402e169, 0.5}},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(RowsOf(rows, c.first, c.second).empty()) << c.first << " " << c.second[0];
}

// The far lower tail of fewer than one degree of freedom runs out of the doubles long before its
// probabilities do (at nu = 0.3 the quantile of 1e-93 is -1.8e308): the distribution function of
// the quantile gives p back, p = 1e-30 down to the smallest normal double, to the errors of the
// two (the quantile's 4 ulp move the tail by nu times as much); where the quantile is -infinity,
// p lies below the distribution function at the largest double. The distribution function far out
// used to come out 0 from |x| = 1.3e154 on, where x^2 overflows.
TEST(StudentAccuracy, FarTailRoundTripToTheSmallestNormalProbability) {
  constexpr double kLargest = std::numeric_limits<double>::max();
  constexpr double kSmallestNormal = std::numeric_limits<double>::min();
  for (const double nu : {0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}) {
    int finite = 0;
    for (double p = 1e-30;; p = p > 1e-307 ? p / 10 : kSmallestNormal) {
      const double x = pQfStudent0(p, nu);
      if (std::isinf(x)) {
        EXPECT_EQ(x, -std::numeric_limits<double>::infinity()) << "p " << p << ", nu " << nu;
        EXPECT_LT(p, pCfStudent0(-kLargest, nu)) << "p " << p << ", nu " << nu;
      } else {
        ++finite;
        EXPECT_NEAR(pCfStudent0(x, nu), p, 8 * UlpOf(p)) << "x " << x << ", nu " << nu;
      }
      if (p == kSmallestNormal) break;
    }
    // The quantiles stay finite down to 1e-93 at nu = 0.3 and to the end at nu = 1.
    EXPECT_GE(finite, 60) << "nu " << nu;
  }
}

// Huge degrees of freedom far out: the tail y^(nu/2) with y < 1e-90 lies below e^-1e300, 0 on
// both sides (and the density with it), not the NaN that a double-double product of nu/2 beyond
// 1e300 and ln y would give.
TEST(StudentAccuracy, FarOutWithHugeDegreesOfFreedom) {
  constexpr double kLargest = std::numeric_limits<double>::max();
  for (const double nu : {1e300, 1e308, kLargest}) {
    for (const double x : {1e200, kLargest}) {
      EXPECT_EQ(pCfStudent0(-x, nu), 0.0) << "x " << x << ", nu " << nu;
      EXPECT_EQ(pCfStudent0(x, nu), 1.0) << "x " << x << ", nu " << nu;
      EXPECT_EQ(pDfStudent0(x, nu), 0.0) << "x " << x << ", nu " << nu;
    }
  }
}

}  // namespace math_probability_student_accuracy_test
}  // namespace quor_test
