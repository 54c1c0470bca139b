// The elementary functions against the high-precision values of
// tests/fixtures/special/elementary.txt (gen_elementary.py, mpmath at 50 digits), each within
// max(1e-14, 4 eps kappa) relative of the exact value at its arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "quor/special.h"
#include "support/reference_table.h"

namespace quor_test {
namespace {

using Evaluate = std::function<double(const std::vector<double>&)>;

const std::map<std::string, Evaluate>& Functions() {
  static const std::map<std::string, Evaluate> functions = {
      {"rExp", [](const std::vector<double>& a) { return rExp(a[0]); }},
      {"rSqrt", [](const std::vector<double>& a) { return rSqrt(a[0]); }},
      {"rLog", [](const std::vector<double>& a) { return rLog(a[0]); }},
      {"rLog2", [](const std::vector<double>& a) { return rLog2(a[0]); }},
      {"rHypot", [](const std::vector<double>& a) { return rHypot(a[0], a[1]); }},
  };
  return functions;
}

TEST(ElementaryReference, EveryCaseWithinItsConditionedTolerance) {
  for (const ReferenceRow& row : ReadReferenceTable("elementary.txt")) {
    const auto function = Functions().find(row.function);
    ASSERT_NE(function, Functions().end()) << "no function " << row.function;
    EXPECT_TRUE(AgreesWithReference(function->second(row.arguments), row,
                                    ConditionedTolerance(row.condition)));
  }
}

// The edges the conventions fix, which every caller relies on.
TEST(ElementaryEdges, ExponentialAndHypotenuse) {
  EXPECT_TRUE(std::isnan(rExp(709.79)));
  EXPECT_EQ(rExp(-709.79), 0.0);
  EXPECT_EQ(rExp(0.0), 1.0);
  EXPECT_EQ(rHypot(3, 4), 5.0);
  EXPECT_EQ(rHypot(0, 0), 0.0);
  EXPECT_TRUE(std::isfinite(rHypot(1e300, 1e300)));
  EXPECT_TRUE(std::isnan(rSqrt(-1.0)));
}

}  // namespace
}  // namespace quor_test
