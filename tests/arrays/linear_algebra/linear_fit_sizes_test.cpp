// The linear least-squares fits refuse more coefficients than points before they allocate the
// normal equations: such a system is singular whatever the data.
#include <gtest/gtest.h>

#include "quor/linear_fits.h"
#include "quor/scalars.h"
#include "quor/status.h"

namespace arrays_linear_algebra_linear_fit_sizes_test {

TEST(LinearFitSizes, MoreCoefficientsThanPointsAreRefusedBeforeAnyAllocation) {
  const double x[2] = {1, 2}, y[2] = {3, 5}, w[2] = {1, 1};
  double coefficients[2] = {7, 7};
  // 2^31 coefficients: the normal equations alone would be 2^62 values.
  const u64 huge = u64{1} << 31;
  EXPECT_EQ(MultiLinearFit(huge, coefficients, 2, x, y, w, ruPower), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(MultiLinearFitChebyshev(huge, coefficients, 2, x, y, w), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(RationalFit(2, huge, coefficients, 2, x, y, w, ruPower), ZQ_ILLEGAL_ARGUMENT);
  // Three coefficients, two points.
  EXPECT_EQ(MultiLinearFit(3, coefficients, 2, x, y, w, ruPower), ZQ_ILLEGAL_ARGUMENT);
  // Nothing written.
  EXPECT_EQ(coefficients[0], 7.0);
  EXPECT_EQ(coefficients[1], 7.0);
  // As many as points: the line through both, y = 1 + 2 x.
  ASSERT_EQ(MultiLinearFit(2, coefficients, 2, x, y, w, ruPower), ZQ_OK);
  EXPECT_NEAR(coefficients[0], 1.0, 1e-12);
  EXPECT_NEAR(coefficients[1], 2.0, 1e-12);
}

}  // namespace arrays_linear_algebra_linear_fit_sizes_test
