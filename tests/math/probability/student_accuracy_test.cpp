// Student's t where its distribution function and quantile used to lose digits, against the
// mpmath values of tests/fixtures/probability/student_accuracy.txt (gen_student_accuracy.py, 50
// digits, each checked against a quadrature of the density): the distribution function next to
// its centre for 1 to 10,000 degrees of freedom, the far lower tail of fewer than one degree of
// freedom, and the quantile of 100 to 10,000 degrees of freedom between p = 0.1 and 0.9.
//
// Each region has its error stated in ulps of the reference (a tolerance class, as in GSL's
// special-function tests), not the relative 1e-12 the header promises overall: the references
// are exact at the double arguments.
#include <gtest/gtest.h>

#include <functional>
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

const std::map<std::string, Function>& Functions() {
  static const std::map<std::string, Function> functions = {
      // 1/2 + I_w(1/2, nu/2)/2 from w = x^2/(nu + x^2) itself, where nu/(nu + x^2) rounds to 1.
      {"pCfStudent0",
       {[](const Args& a) { return pCfStudent0(a[0], a[1]); },
        {{"next to the centre", [](const Args&) { return true; }, 2}}}},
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
// freedom (2.5e-7 off), the quantile at nu = 6,880, p = 0.806 (1e3 ulp off), and the far tail
// that came out -infinity.
TEST(StudentAccuracy, ReportedCasesAreInTheTable) {
  const std::vector<ReferenceRow> rows = ReadReferenceTable("probability", "student_accuracy.txt");
  const std::vector<std::pair<std::string, Args>> cases = {
      {"pCfStudent0", {1e-6, 1000}},  {"pCfStudent0", {-1e-6, 10000}},
      {"pQfStudent0", {0.806, 6880}}, {"pQfStudent0", {1e-85, 0.55}},
      {"pQfStudent0", {1e-89, 0.44}}, {"pCfStudent", {1 + 1e-6, 10000, 1, 0.5}},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(RowsOf(rows, c.first, c.second).empty()) << c.first << " " << c.second[0];
}

}  // namespace math_probability_student_accuracy_test
}  // namespace quor_test
