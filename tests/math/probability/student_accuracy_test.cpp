// Student's t where its distribution function and quantile used to lose digits, against the
// mpmath values of tests/fixtures/probability/student_accuracy.txt (gen_student_accuracy.py, 50
// digits, each checked against a quadrature): the distribution function next to its centre for 1
// to 10,000 degrees of freedom, the far lower tail of fewer than one degree of freedom, the
// quantile of 100 to 10,000 degrees of freedom between p = 0.1 and 0.9, the distribution
// function and density far out, where x^2 overflows and nu / (nu + x^2) with it, and every
// function of 1,000 degrees of freedom up to the largest double, where nu / (nu + x^2) rounds
// next to 1 (to 1 itself from nu = 1e17 on, where the distribution function was NaN).
//
// Each region has its error stated in ulps of the reference (a tolerance class, as in GSL's
// special-function tests), not the relative 1e-12 the header promises overall: the references
// are exact at the double arguments. Where many degrees of freedom put the value on the tail, the
// class also admits two roundings times the condition number (about x^2, up to 1,500 where the
// tail leaves the normal doubles), at most 1e-12 relative; the standard quantile there keeps 8
// ulps. A tail in the subnormals is held to the same tolerance, its ulp the smallest subnormal;
// one that underflows, to exactly 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "quor/probability_distributions.h"
#include "quor/probability_props.h"
#include "quor/random.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_probability_student_accuracy_test {

using Args = std::vector<double>;

struct Region {
  const char* what;
  std::function<bool(const Args&)> contains;
  double ulps;
  // Also admitted: this many roundings times the row's condition number, relative.
  double conditioned_roundings = 0;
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

// From 1,000 degrees of freedom on (the second argument of every function) the expansion about
// the normal limit in X = (nu/2) ln(1 + x^2/nu) takes over; next to the centre, |x| <= 1, the
// distribution function keeps its 2 ulps there as below.
constexpr double kManyDegrees = 1000;
bool HasManyDegrees(const Args& a) { return a[1] >= kManyDegrees; }
// The reduced argument (x - mu) / s of the located forms.
double Reduced(const Args& a) { return (a[0] - a[2]) / a[3]; }
const Region kManyDegreesOnTheTail = {
    "many degrees of freedom, on the tail",
    [](const Args& a) { return HasManyDegrees(a) && std::fabs(a[0]) > 1; }, 8, 2};
const Region kManyDegreesEverywhere = {"many degrees of freedom", HasManyDegrees, 8, 2};
// The standard quantile there to its last bits, however ill-conditioned its probability is.
const Region kManyDegreesQuantile = {"many degrees of freedom", HasManyDegrees, 8};
// What the header promises wherever the value is a normal double: no conditioned tolerance goes
// beyond it.
constexpr double kPromisedRelative = 1e-12;

const std::map<std::string, Function>& Functions() {
  static const std::map<std::string, Function> functions = {
      // 1/2 + I_w(1/2, nu/2)/2 from w = x^2/(nu + x^2) itself, where nu/(nu + x^2) rounds to 1.
      // Far out the leading power y^(nu/2) / (nu/2 B(nu/2, 1/2)) of I_y(nu/2, 1/2), with its
      // exponent in double-double; on both sides of the tail (the upper one 1 minus it).
      {"pCfStudent0",
       {[](const Args& a) { return pCfStudent0(a[0], a[1]); },
        {{"far out", IsFarOut, 4},
         kManyDegreesOnTheTail,
         {"on the tail, by the incomplete beta function", IsOnTheTail, 600},
         {"next to the centre", [](const Args&) { return true; }, 2}}}},
      {"pDfStudent0",
       {[](const Args& a) { return pDfStudent0(a[0], a[1]); },
        {{"far out", IsFarOut, 8}, kManyDegreesEverywhere, {"on the tail", IsOnTheTail, 600}}}},
      {"pCfStudent",
       {[](const Args& a) { return pCfStudent(a[0], a[1], a[2], a[3]); },
        {{"many degrees of freedom, on the tail",
          [](const Args& a) { return HasManyDegrees(a) && std::fabs(Reduced(a)) > 1; }, 8, 2},
         {"next to the centre", [](const Args&) { return true; }, 2}}}},
      {"pDfStudent",
       {[](const Args& a) { return pDfStudent(a[0], a[1], a[2], a[3]); },
        {kManyDegreesEverywhere}}},
      // The far tail from the leading power of I_y(nu/2, 1/2) with its exponent in
      // double-double; the centre from the root of I_w(1/2, nu/2), whose front factor
      // e^(ln w / 2) carries a few e-15 of the incomplete beta function into the root.
      {"pQfStudent0",
       {[](const Args& a) { return pQfStudent0(a[0], a[1]); },
        {{"far lower tail, nu below 1",
          [](const Args& a) { return a[0] < kFarTailBelow && a[1] < 1; }, 4},
         kManyDegreesQuantile,
         {"p from 0.1 to 0.9, nu from 100",
          [](const Args& a) { return a[0] > 0.05 && a[0] < 0.95 && a[1] >= 100; }, 24}}}},
      {"pQfStudent",
       {[](const Args& a) { return pQfStudent(a[0], a[1], a[2], a[3]); },
        {kManyDegreesEverywhere}}},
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
    double ulps = region->ulps;
    if (row.value != 0 && std::isfinite(row.value) && std::isfinite(row.condition)) {
      const double relative =
          std::min(region->conditioned_roundings * kEpsilon * row.condition, kPromisedRelative);
      ulps = std::max(ulps, relative * std::fabs(row.value) / UlpOf(row.value));
    }
    return AgreesWithinUlps(f.evaluate(row.arguments), row, ulps) << " (" << region->what << ")";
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
      // Many degrees of freedom: 1.1e-10 off at 1e7, 5.4e-5 at 1e12, 1.4 % at 1e15, NaN from
      // 1e18 on; the quantile -999999999.9 at 1e18 and NaN at 1e300.
      {"pCfStudent0", {-3.1622776601683795, 1e7}},
      {"pCfStudent0", {-3.1622776601683795, 1e12}},
      {"pCfStudent0", {-3.1622776601683795, 1e15}},
      {"pCfStudent0", {-3.1622776601683795, 1e18}},
      {"pCfStudent0", {-3.1622776601683795, 1e300}},
      {"pQfStudent0", {1e-3, 1e18}},
      {"pQfStudent0", {1e-3, 1e300}},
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

// Every entry point that takes nu, at huge degrees of freedom and finite arguments from the
// subnormals to the largest double: no NaN (from nu = 1e18 on the distribution function and the
// quantile were NaN for every argument, and with them the sampler and the record's
// half-probability width; the record's variance and mean absolute deviation were infinite at the
// largest double), the distribution function in [0, 1] and rising with x, the density finite and
// not negative, the quantile rising with p.
TEST(StudentAccuracy, HugeDegreesOfFreedomGiveNoNaN) {
  constexpr double kLargest = std::numeric_limits<double>::max();
  constexpr double kSubnormal = std::numeric_limits<double>::denorm_min();
  const double degrees[] = {1e17, 1e18, 1e100, 1e300, kLargest};
  const double xs[] = {
      -kLargest, -1e200,     -1e3,   -38.5, -3.1622776601683795, -1,   -1e-300, -kSubnormal,
      0,         kSubnormal, 1e-300, 1,     3.1622776601683795,  38.5, 1e3,     1e200,
      kLargest};
  const double ps[] = {0,     kSubnormal,         1e-320, 1e-300, 1e-3, 0.3, 0.5, 0.7,
                       0.999, 0.9999999999999999, 1};
  const std::pair<double, double> located[] = {{-2, 1e-300}, {1e300, 1e300}, {5, 3}};
  // Every field of the record but the infinite ends of the support, all defined above 4 degrees.
  const real PdProps::*fields[] = {
      &PdProps::Mode,       &PdProps::ModeDensity,     &PdProps::Mean,        &PdProps::MeanDensity,
      &PdProps::Median,     &PdProps::MedianDensity,   &PdProps::StdDev,      &PdProps::Variance,
      &PdProps::MeanAbsDev, &PdProps::HalfHeightWidth, &PdProps::LowerInflex, &PdProps::UpperInflex,
      &PdProps::NhciWidth,  &PdProps::NhciCenter,      &PdProps::Skewness,    &PdProps::ExKurtosis,
      &PdProps::Entropy};
  for (const double nu : degrees) {
    double below = 0;
    for (const double x : xs) {
      const double cf = pCfStudent0(x, nu);
      const double df = pDfStudent0(x, nu);
      EXPECT_TRUE(cf >= below && cf <= 1) << "pCfStudent0(" << x << ", " << nu << ") = " << cf;
      EXPECT_TRUE(df >= 0 && std::isfinite(df))
          << "pDfStudent0(" << x << ", " << nu << ") = " << df;
      below = std::isnan(cf) ? below : cf;
      for (const auto& l : located) {
        EXPECT_FALSE(std::isnan(pCfStudent(x, nu, l.first, l.second))) << x << " " << nu;
        EXPECT_FALSE(std::isnan(pDfStudent(x, nu, l.first, l.second))) << x << " " << nu;
      }
      const double cells[] = {x, nu, 0, 1};
      EXPECT_EQ(pCfX(DISTRIBUTION_STUDENT, cells), cf);
      EXPECT_EQ(pDfX(DISTRIBUTION_STUDENT, cells), df);
    }
    double previous = -std::numeric_limits<double>::infinity();
    for (const double p : ps) {
      const double q = pQfStudent0(p, nu);
      EXPECT_TRUE(q >= previous) << "pQfStudent0(" << p << ", " << nu << ") = " << q;
      previous = std::isnan(q) ? previous : q;
      for (const auto& l : located)
        EXPECT_FALSE(std::isnan(pQfStudent(p, nu, l.first, l.second))) << p << " " << nu;
      const double cells[] = {p, nu, 0, 1};
      EXPECT_EQ(pQfX(DISTRIBUTION_STUDENT, cells), q);
    }
    PdProps record;
    pPropsStudent(nu, 2, 3, &record);
    for (size_t i = 0; i < sizeof(fields) / sizeof(fields[0]); ++i)
      EXPECT_TRUE(std::isfinite(record.*fields[i])) << "pPropsStudent(" << nu << ") field " << i;
    ZqSetRandomSeed(17);
    for (int draw = 0; draw < 100; ++draw) {
      EXPECT_TRUE(std::isfinite(pRgStudent0(nu))) << nu;
      EXPECT_TRUE(std::isfinite(pRgStudent(nu, 1, 2))) << nu;
    }
  }
}

}  // namespace math_probability_student_accuracy_test
}  // namespace quor_test
