#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "arrays/fixture_blocks.h"
#include "quor/arrays_splines.h"
#include "quor/status.h"

namespace arrays_signal_splines_test {

using quor_test::BlockOf;
using quor_test::ReadFixtureBlocks;

// Natural cubic splines against scipy's CubicSpline(bc_type='natural') (gen_splines.py), within
// 1e-12 of the largest |y|.
TEST(Spline3, AgreesWithScipyNaturalSpline) {
  const auto blocks = ReadFixtureBlocks("splines.txt");
  for (const std::string name : {"two", "smooth", "noisy", "knots"}) {
    const auto& x = BlockOf(blocks, name + "_x").values;
    const auto& y = BlockOf(blocks, name + "_y").values;
    const auto& q = BlockOf(blocks, name + "_q").values;
    const auto& v = BlockOf(blocks, name + "_v").values;
    ASSERT_FALSE(x.empty());
    std::vector<double> got(q.size());
    ASSERT_EQ(RArrSpline3XarrYarr(x.data(), y.data(), x.size(), q.data(), got.data(), q.size()),
              ZQ_OK);
    double ymax = 0;
    for (double yi : y) ymax = std::max(ymax, std::fabs(yi));
    for (size_t k = 0; k < q.size(); ++k)
      EXPECT_NEAR(got[k], v[k], 1e-12 * ymax) << name << " at " << q[k];
  }
}

TEST(Spline3, ThreeKnotsClosedForm) {
  // Through (0,0), (1,1), (2,0) with zero end curvature: y2 = (0, -3, 0), so at 0.5
  // 0.5 + (0.125 - 0.5)(-3)/6 = 0.6875. The symmetric second difference of a cubic is h^2 times
  // its second derivative exactly, which is 0 at both ends (the end cubics extend outside).
  const double x[] = {0, 1, 2}, y[] = {0, 1, 0}, h = 1e-3;
  const double q[] = {0.5, 1.5, -h, 0, h, 2 - h, 2, 2 + h};
  double r[8];
  ASSERT_EQ(RArrSpline3XarrYarr(x, y, 3, q, r, 8), ZQ_OK);
  EXPECT_DOUBLE_EQ(r[0], 0.6875);
  EXPECT_DOUBLE_EQ(r[1], 0.6875);
  EXPECT_EQ(r[3], 0.0);
  EXPECT_NEAR((r[4] - 2 * r[3] + r[2]) / (h * h), 0.0, 1e-8);
  EXPECT_NEAR((r[7] - 2 * r[6] + r[5]) / (h * h), 0.0, 1e-8);
}

TEST(Spline3, Statuses) {
  const double x[] = {0, 1, 2, 2}, y[] = {0, 1, 2, 3}, q[] = {0.5, 3.0};
  double r[2] = {-7, -7};
  EXPECT_EQ(RArrSpline3XarrYarr(nullptr, y, 4, q, r, 2), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(RArrSpline3XarrYarr(x, nullptr, 4, q, r, 2), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(RArrSpline3XarrYarr(x, y, 4, nullptr, r, 2), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(RArrSpline3XarrYarr(x, y, 1, q, r, 2), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(RArrSpline3XarrYarr(x, y, 4, q, nullptr, 2), ZQ_MISSING_OUTPUT_BUFFER);
  // 3.0 takes the last interval, of zero width between the two knots at 2; the query before it
  // has been answered.
  EXPECT_EQ(RArrSpline3XarrYarr(x, y, 4, q, r, 2), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_NE(r[0], -7.0);
  EXPECT_EQ(r[1], -7.0);
}

TEST(Spline2, ReproducesParabolaFromThreePointStart) {
  const double x[] = {0, 0.5, 1.5, 2, 3.5}, y[] = {0, 0.25, 2.25, 4, 12.25};
  const double q[] = {-1, 0.25, 0.5, 1, 1.75, 3, 4};
  double r[7];
  ASSERT_EQ(RArrSpline2XarrYarr(x, y, 5, q, r, 7, 2), ZQ_OK);
  for (int k = 0; k < 7; ++k) EXPECT_NEAR(r[k], q[k] * q[k], 1e-14 * 16) << q[k];
}

TEST(Spline2, SecantStartMakesFirstIntervalStraight) {
  // Mode 0: slope 1 at 0 on the line through (0,0), (1,1); the second interval's parabola then
  // starts with slope 1 and reaches (2, 4): c = (3 - 1)/1 = 2, at 1.5: 1 + 0.5 (1 + 2 0.5) = 2.
  const double x[] = {0, 1, 2}, y[] = {0, 1, 4}, q[] = {0.5, 1.5, 3};
  double r[3];
  ASSERT_EQ(RArrSpline2XarrYarr(x, y, 3, q, r, 3, 0), ZQ_OK);
  EXPECT_DOUBLE_EQ(r[0], 0.5);
  EXPECT_DOUBLE_EQ(r[1], 2.0);
  EXPECT_DOUBLE_EQ(r[2], 1 + 2 * (1 + 2 * 2));  // the last parabola extended to 3
}

TEST(Spline2, StatusesAndShortTables) {
  const double x[] = {0, 1}, y[] = {0, 1}, q[] = {0.5};
  double r[1] = {-7};
  EXPECT_EQ(RArrSpline2XarrYarr(x, y, 2, q, r, 0, 0), ZQ_OK);
  EXPECT_EQ(RArrSpline2XarrYarr(x, y, 2, q, nullptr, 1, 0), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RArrSpline2XarrYarr(nullptr, y, 2, q, r, 1, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrSpline2XarrYarr(x, nullptr, 2, q, r, 1, 0), ZQ_MISSING_INPUT);
  // One knot has no interval (it would read a second knot that is not there).
  EXPECT_EQ(RArrSpline2XarrYarr(x, y, 1, q, r, 1, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrSpline2XarrYarr(x, y, 0, q, r, 1, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrSpline2XarrYarr(x, y, 2, nullptr, r, 1, 0), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(r[0], -7.0);
  // Mode 2 with two knots falls back to the secant.
  EXPECT_EQ(RArrSpline2XarrYarr(x, y, 2, q, r, 1, 2), ZQ_OK);
  EXPECT_DOUBLE_EQ(r[0], 0.5);
}

TEST(SplineQ2, OneInterval) {
  double slope = 0;
  EXPECT_DOUBLE_EQ(rSplineQ2(0.5, 0, 1, 0, 1, &slope), 0.25);
  EXPECT_DOUBLE_EQ(slope, 2.0);
  EXPECT_TRUE(std::isnan(rSplineQ2(0.5, 0, 1, 0, 1, nullptr)));
}

double Cubic(double t) { return 1 + t * (-2 + t * (0.5 + 0.25 * t)); }
double CubicSlope(double t) { return -2 + t * (1 + 0.75 * t); }

TEST(SplineEx, ReproducesCubicWithStartSlope) {
  std::vector<double> x = {-1, -0.5, 0.25, 1, 1.5, 2.5, 3, 4.5, 5};
  std::vector<double> y(x.size());
  for (size_t i = 0; i < x.size(); ++i) y[i] = Cubic(x[i]);
  std::vector<double> q;
  for (double t = -1; t <= 5; t += 0.125) q.push_back(t);
  std::vector<double> r(q.size());
  const double d[] = {CubicSlope(-1)};
  for (u64 step : {1, 2, 3}) {
    ASSERT_EQ(RArrSplineEx(x.data(), y.data(), x.size(), d, d, 1, q.data(), r.data(), q.size(),
                           step + 3, step),
              ZQ_OK);
    for (size_t k = 0; k < q.size(); ++k)
      EXPECT_NEAR(r[k], Cubic(q[k]), 1e-12 * 50) << "step " << step << " at " << q[k];
  }
  // Without derivative conditions the inner segments (order 4, step 1, pad 1) take windows of
  // four knots and interpolate the cubic exactly; the end segments see only three.
  ASSERT_EQ(RArrSplineEx(x.data(), y.data(), x.size(), nullptr, nullptr, 0, q.data(), r.data(),
                         q.size(), 4, 1),
            ZQ_OK);
  for (size_t k = 0; k < q.size(); ++k) {
    if (q[k] >= x[1] && q[k] <= x[x.size() - 2]) {
      EXPECT_NEAR(r[k], Cubic(q[k]), 1e-12 * 50) << q[k];
    }
  }
}

TEST(SplineEx, SlopeIsContinuousAtJunctions) {
  // Order 3, step 2, no padding, one carried derivative: each segment is the cubic through its
  // three knots whose slope at the start is the previous segment's slope at its end.
  const double x[] = {0, 1, 2, 3, 4, 5, 6}, y[] = {0, 2, 1, 3, -1, 0, 2};
  const double d[] = {0.5};
  const double h = 1e-6;
  const double q[] = {2 - h, 2, 4 - h, 4};
  double r[4];
  ASSERT_EQ(RArrSplineEx(x, y, 7, d, d, 1, q, r, 4, 3, 2), ZQ_OK);
  EXPECT_DOUBLE_EQ(r[1], 1.0);
  EXPECT_DOUBLE_EQ(r[3], -1.0);
  // Left-side difference quotients at the junctions against the right-side ones.
  const double q2[] = {2, 2 + h, 4, 4 + h};
  double r2[4];
  ASSERT_EQ(RArrSplineEx(x, y, 7, d, d, 1, q2, r2, 4, 3, 2), ZQ_OK);
  EXPECT_NEAR((r[1] - r[0]) / h, (r2[1] - r2[0]) / h, 1e-4);
  EXPECT_NEAR((r[3] - r[2]) / h, (r2[3] - r2[2]) / h, 1e-4);
}

TEST(SplineEx, QueriesOutsideKeepUndefinedAndSegmentsCoverTail) {
  // 11 knots with step 3: the last segment 9-10 is one interval; a line is reproduced on all.
  std::vector<double> x(11), y(11);
  for (int i = 0; i < 11; ++i) {
    x[i] = i;
    y[i] = 3 - 2 * i;
  }
  const double q[] = {-0.5, 0, 4.5, 9.5, 10, 10.5};
  double r[6];
  ASSERT_EQ(RArrSplineEx(x.data(), y.data(), 11, nullptr, nullptr, 0, q, r, 6, 4, 3), ZQ_OK);
  EXPECT_TRUE(std::isnan(r[0]));
  EXPECT_TRUE(std::isnan(r[5]));
  const int inside[] = {1, 2, 3, 4};
  for (int k : inside) EXPECT_NEAR(r[k], 3 - 2 * q[k], 1e-12) << q[k];
}

TEST(SplineEx, Statuses) {
  const double x[] = {0, 1, 2}, y[] = {0, 1, 2}, q[] = {0.5}, d[] = {1};
  double r[1];
  EXPECT_EQ(RArrSplineEx(nullptr, y, 3, nullptr, nullptr, 0, q, r, 1, 2, 1), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(RArrSplineEx(x, y, 3, nullptr, nullptr, 0, nullptr, r, 1, 2, 1), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(RArrSplineEx(x, y, 3, d, nullptr, 1, q, r, 1, 2, 1), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(RArrSplineEx(x, y, 3, nullptr, d, 1, q, r, 1, 2, 1), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(RArrSplineEx(x, y, 3, nullptr, nullptr, 0, q, nullptr, 1, 2, 1),
            ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RArrSplineEx(x, y, 3, nullptr, nullptr, 0, q, r, 0, 2, 1), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RArrSplineEx(x, y, 3, nullptr, nullptr, 0, q, r, 1, 2, 0), ZQ_ILLEGAL_PARAMETERS);
  EXPECT_EQ(RArrSplineEx(x, y, 1, nullptr, nullptr, 0, q, r, 1, 2, 1), ZQ_ILLEGAL_PARAMETERS);
  EXPECT_EQ(RArrSplineEx(x, y, 3, nullptr, nullptr, 0, q, r, 1, 1, 1), ZQ_ILLEGAL_PARAMETERS);
  // A huge step makes one segment over all knots.
  EXPECT_EQ(RArrSplineEx(x, y, 3, nullptr, nullptr, 0, q, r, 1, ~0ull, ~0ull - 1), ZQ_OK);
  EXPECT_DOUBLE_EQ(r[0], 0.5);
  const double xs[] = {0, 1, 1}, ys[] = {0, 1, 2};
  EXPECT_EQ(RArrSplineEx(xs, ys, 3, nullptr, nullptr, 0, q, r, 1, 3, 2), ZQ_ILLEGAL_ARGUMENT);
}

}  // namespace arrays_signal_splines_test
