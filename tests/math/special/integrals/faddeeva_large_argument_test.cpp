// The scaled complementary error function w(ix) = e^(x^2) erfc(x) where the rounding of x^2
// reached its value (up to 370 ulp between x = 15 and 27, some 200 ulp for large negative x),
// against the mpmath values of tests/fixtures/special/faddeeva_large_argument.txt
// (gen_faddeeva_large_argument.py, 50 digits, each checked against a quadrature): 240 arguments
// from 15 to 27 whose square is not a double, the points 15, 20, 22.9, 26 and 27, and 120 more
// from -26 to 15. With x^2 split exactly, e^(x^2) erfc(x) is within 4 ulp of the reference.
#include <gtest/gtest.h>

#include <vector>

#include "quor/special_erf.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_special_integrals_faddeeva_large_argument_test {

constexpr double kUlps = 4;

TEST(FaddeevaLargeArgument, EveryCaseWithinFourUlps) {
  const std::vector<ReferenceRow> rows = ReadReferenceTable("faddeeva_large_argument.txt");
  EXPECT_FALSE(rows.empty());
  for (const ReferenceRow& row : rows) {
    ASSERT_EQ(row.function, "rFaddeevaIw") << Describe(row);
    EXPECT_TRUE(AgreesWithinUlps(rFaddeevaIw(row.arguments[0]), row, kUlps));
  }
}

// The reported case, x = 22.9 (150 ulp off), is in the table.
TEST(FaddeevaLargeArgument, ReportedCaseIsInTheTable) {
  EXPECT_FALSE(
      RowsOf(ReadReferenceTable("faddeeva_large_argument.txt"), "rFaddeevaIw", {22.9}).empty());
}

}  // namespace math_special_integrals_faddeeva_large_argument_test
}  // namespace quor_test
