#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quor/arrays_interpolation.h"
#include "quor/status.h"

namespace arrays_signal_interpolation_test {

std::vector<double> Interleave(const std::vector<double>& x, const std::vector<double>& y) {
  std::vector<double> xy;
  for (size_t i = 0; i < x.size(); ++i) {
    xy.push_back(x[i]);
    xy.push_back(y[i]);
  }
  return xy;
}

TEST(Interpolation, Kernels) {
  EXPECT_DOUBLE_EQ(rIntExt2L(1.5, 1, 2, 10, 20), 15.0);
  EXPECT_DOUBLE_EQ(rIntExt2L(-1, 1, 2, 10, 20), -10.0);
  // The parabola 2 - x + 3x^2 through three uneven points, on both sides of the middle one.
  auto p = [](double t) { return 2 - t + 3 * t * t; };
  for (double t : {-2.0, 0.3, 1.1, 4.0}) {
    EXPECT_NEAR(rIntExt3Q(t, -1, 0.5, 3, p(-1), p(0.5), p(3)), p(t), 1e-13) << t;
    EXPECT_NEAR(rIntExt3Q(t, -1, 2.5, 3, p(-1), p(2.5), p(3)), p(t), 1e-13) << t;
  }
  double xe = 7, ye = 7;
  EXPECT_DOUBLE_EQ(rIntExt3QExtreme(-1, 0, 1, 1, 0, 1, &xe, &ye), 2.0);
  EXPECT_EQ(xe, 0.0);
  EXPECT_EQ(ye, 0.0);
  // Vertex of 2 - x + 3x^2: x = 1/6, y = 2 - 1/12; second derivative 6.
  EXPECT_NEAR(rIntExt3QExtreme(-1, 0.5, 3, p(-1), p(0.5), p(3), &xe, &ye), 6.0, 1e-13);
  EXPECT_NEAR(xe, 1.0 / 6, 1e-15);
  EXPECT_NEAR(ye, 2 - 1.0 / 12, 1e-14);
}

TEST(Interpolation, LineAndParabolaTables) {
  const std::vector<double> x = {0, 1, 2}, y = {0, 10, 20};
  const std::vector<double> xy = Interleave(x, y);
  const double cases[][2] = {{1.5, 15}, {-5, 0}, {7, 20}, {0.25, 2.5}, {2, 20}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(RArrIntExt2LXarrYarr(c[0], x.data(), y.data(), 3), c[1]) << c[0];
    EXPECT_DOUBLE_EQ(RArrIntExt2LXYarr(c[0], xy.data(), 3), c[1]) << c[0];
  }
  const std::vector<double> xq = {0, 1, 2, 3}, yq = {0, 1, 4, 9};
  const std::vector<double> xyq = Interleave(xq, yq);
  EXPECT_EQ(RArrIntExt3QXarrYarr(2.5, xq.data(), yq.data(), 4), 6.25);
  for (double t : {0.2, 0.5, 0.9, 1.4, 2.5, 2.99}) {
    EXPECT_NEAR(RArrIntExt3QXarrYarr(t, xq.data(), yq.data(), 4), t * t, 1e-14) << t;
    EXPECT_NEAR(RArrIntExt3QXYarr(t, xyq.data(), 4), t * t, 1e-14) << t;
  }
  EXPECT_EQ(RArrIntExt3QXYarr(-1, xyq.data(), 4), 0.0);
  EXPECT_EQ(RArrIntExt3QXYarr(5, xyq.data(), 4), 9.0);
  // Too short or missing tables give the undefined real.
  EXPECT_TRUE(std::isnan(RArrIntExt2LXYarr(1, nullptr, 3)));
  EXPECT_TRUE(std::isnan(RArrIntExt2LXarrYarr(1, x.data(), y.data(), 0)));
  EXPECT_TRUE(std::isnan(RArrIntExt3QXarrYarr(1, xq.data(), yq.data(), 2)));
  EXPECT_TRUE(std::isnan(RArrIntExt3QXarrYarr(1, xq.data(), nullptr, 4)));
}

double Cubic(double t) { return 1 + 2 * t + 3 * t * t + t * t * t / 2; }

TEST(Interpolation, LagrangeAndNewtonReproduceCubic) {
  const std::vector<double> x = {0, 1, 2, 4};
  std::vector<double> y;
  for (double t : x) y.push_back(Cubic(t));
  const std::vector<double> xy = Interleave(x, y);
  double work[4], work2[4];
  for (double t : {-1.0, 0.5, 1.5, 3.0, 6.0}) {
    const double tol = 1e-13 * std::fabs(Cubic(t)) + 1e-14;
    EXPECT_NEAR(RArrIntExtLagrangeXarrYarr(t, x.data(), y.data(), 4), Cubic(t), tol) << t;
    EXPECT_NEAR(RArrIntExtLagrangeXYarr(t, xy.data(), 4), Cubic(t), tol) << t;
    EXPECT_NEAR(RArrIntExtNewtonXarrYarr(t, x.data(), y.data(), 4, work, 0), Cubic(t), tol) << t;
    EXPECT_NEAR(RArrIntExtNewtonXYarr(t, xy.data(), 4, work2, 0), Cubic(t), tol) << t;
  }
  // Mode 1 leaves p, p', p'', p''' at 1.5: 12.4375, 2 + 9 + 3.375, 6 + 4.5, 3.
  EXPECT_DOUBLE_EQ(RArrIntExtNewtonXarrYarr(1.5, x.data(), y.data(), 4, work, 1), 12.4375);
  EXPECT_DOUBLE_EQ(RArrIntExtNewtonXYarr(1.5, xy.data(), 4, work2, 1), 12.4375);
  const double derivatives[] = {12.4375, 14.375, 10.5, 3};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(work[k], derivatives[k], 1e-13) << k;
    EXPECT_EQ(work2[k], work[k]) << k;
  }
}

TEST(Interpolation, LagrangeAndNewtonFailures) {
  const double x[] = {0, 1, 1}, y[] = {0, 1, 2};
  double work[3];
  EXPECT_TRUE(std::isnan(RArrIntExtLagrangeXarrYarr(0.5, x, y, 3)));
  EXPECT_TRUE(std::isnan(RArrIntExtLagrangeXarrYarr(0.5, x, y, 1)));
  EXPECT_TRUE(std::isnan(RArrIntExtLagrangeXYarr(0.5, nullptr, 3)));
  EXPECT_TRUE(std::isnan(RArrIntExtNewtonXarrYarr(0.5, x, y, 3, nullptr, 0)));
  EXPECT_TRUE(std::isnan(RArrIntExtNewtonXarrYarr(0.5, x, nullptr, 3, work, 0)));
  EXPECT_TRUE(std::isnan(RArrIntExtNewtonXYarr(0.5, x, 1, work, 0)));
}

TEST(ExtrapolationToZero, ChebyshevFitReproducesPolynomial) {
  // Quadratic and cubic decays sampled after a dead time; a fit of their degree is exact.
  auto quad = [](double t) { return 5 - 3 * t + 0.5 * t * t; };
  auto cubic = [](double t) { return -2 + 0.75 * t - 0.1 * t * t + 0.01 * t * t * t; };
  std::vector<double> x, yq, yc;
  for (int i = 0; i < 20; ++i) {
    x.push_back(0.5 + 0.3 * i);
    yq.push_back(quad(x.back()));
    yc.push_back(cubic(x.back()));
  }
  double r = 0;
  ASSERT_EQ(ExtrapToZeroByCheby(x.data(), yq.data(), &r, 20, 2), ZQ_OK);
  EXPECT_NEAR(r, 5.0, 1e-12 * 5);
  ASSERT_EQ(ExtrapToZeroByCheby(x.data(), yc.data(), &r, 20, 3), ZQ_OK);
  EXPECT_NEAR(r, -2.0, 1e-12 * 2);
  // Order 0: the mean.
  ASSERT_EQ(ExtrapToZeroByCheby(x.data(), yq.data(), &r, 2, 0), ZQ_OK);
  EXPECT_NEAR(r, (yq[0] + yq[1]) / 2, 1e-15);
  r = 7;
  EXPECT_EQ(ExtrapToZeroByCheby(nullptr, yq.data(), &r, 20, 2), ZQ_MISSING_INPUT);
  EXPECT_EQ(ExtrapToZeroByCheby(x.data(), nullptr, &r, 20, 2), ZQ_MISSING_INPUT);
  EXPECT_EQ(ExtrapToZeroByCheby(x.data(), yq.data(), &r, 0, 2), ZQ_ILLEGAL_PARAMETERS);
  EXPECT_EQ(ExtrapToZeroByCheby(x.data(), yq.data(), nullptr, 20, 2), ZQ_MISSING_OUTPUT_BUFFER);
  // Four coefficients from three points: the fit's singular status, nothing written.
  EXPECT_EQ(ExtrapToZeroByCheby(x.data(), yq.data(), &r, 3, 3), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(r, 7.0);
}

TEST(ExtrapolationToZero, InterpolatingPolynomialCoefficients) {
  double r = 0;
  const double line[] = {5, 7, 9};  // 3 + 2x at 1, 2, 3
  ASSERT_EQ(ExtrapToZeroByInterpolation(1, 1, line, 2, 0, &r), ZQ_OK);
  EXPECT_NEAR(r, 3.0, 1e-14);
  ASSERT_EQ(ExtrapToZeroByInterpolation(1, 1, line, 2, 1, &r), ZQ_OK);
  EXPECT_NEAR(r, 2.0, 1e-14);
  // A quartic through five samples at 0.2 + 0.15 i: every coefficient back, within 1e-12
  // relative.
  const double c[] = {1.5, -4, 2.25, 0.5, -0.125};
  double y[5];
  for (int i = 0; i < 5; ++i) {
    const double t = 0.2 + 0.15 * i;
    y[i] = c[0] + t * (c[1] + t * (c[2] + t * (c[3] + t * c[4])));
  }
  for (u64 m = 0; m < 5; ++m) {
    ASSERT_EQ(ExtrapToZeroByInterpolation(0.2, 0.15, y, 4, m, &r), ZQ_OK);
    EXPECT_NEAR(r, c[m], 1e-12 * std::fabs(c[m]) * 10) << m;
  }
  r = 7;
  EXPECT_EQ(ExtrapToZeroByInterpolation(0, 1, line, 2, 0, &r), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(ExtrapToZeroByInterpolation(1, 0, line, 2, 0, &r), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(ExtrapToZeroByInterpolation(1, 1, nullptr, 2, 0, &r), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(ExtrapToZeroByInterpolation(1, 1, line, 0, 0, &r), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(ExtrapToZeroByInterpolation(1, 1, line, 2, 0, nullptr), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(r, 7.0);
}

// A polynomial of the fit's order is reproduced exactly: with y = 1 - x + 4 x^2 sampled from
// x0 = 0.5 at dx = 0.25, the Taylor coefficients at 0 in units of the spacing are 1, -dx and
// 4 dx^2; a straight line gives its intercept and slope dx 2 with p = 1.
TEST(ExtrapolationToZero, SavitzkyGolayReproducesPolynomials) {
  const double x0 = 0.5, dx = 0.25;
  std::vector<double> line(9), parabola(9);
  for (int k = 0; k < 9; ++k) {
    const double x = x0 + k * dx;
    line[k] = 3 + 2 * x;
    parabola[k] = 1 - x + 4 * x * x;
  }
  const struct {
    const std::vector<double>* y;
    u64 d, w, p;
    double expected;
  } cases[] = {{&line, 0, 7, 1, 3.0},
               {&line, 1, 7, 1, 2 * dx},
               {&line, 0, 6, 1, 3.0},  // an even window takes one sample more
               {&parabola, 0, 9, 2, 1.0},
               {&parabola, 1, 9, 2, -dx},
               {&parabola, 2, 9, 2, 4 * dx * dx},
               {&parabola, 2, 5, 3, 4 * dx * dx}};
  for (const auto& c : cases) {
    double r = 7, gain = -1;
    ASSERT_EQ(ExtrapToZeroBySavGol(c.y->data(), x0, dx, &r, &gain, c.d, c.w, c.p), ZQ_OK)
        << c.d << " " << c.w << " " << c.p;
    EXPECT_NEAR(r, c.expected, 1e-12 * (1 + std::fabs(c.expected)))
        << c.d << " " << c.w << " " << c.p;
    EXPECT_GT(gain, 0.0);
  }
  double r = 7;
  EXPECT_EQ(ExtrapToZeroBySavGol(line.data(), x0, dx, &r, nullptr, 0, 7, 1), ZQ_OK);
  EXPECT_NEAR(r, 3.0, 1e-12);
}

TEST(ExtrapolationToZero, SavitzkyGolayRefusals) {
  const double y[] = {1, 2, 3, 4, 5};
  double r = 7, gain = 7;
  EXPECT_EQ(ExtrapToZeroBySavGol(nullptr, 1, 1, &r, &gain, 0, 5, 1), ZQ_MISSING_INPUT);
  EXPECT_EQ(ExtrapToZeroBySavGol(y, 1, 0, &r, &gain, 0, 5, 1), ZQ_ILLEGAL_PARAMETERS);
  EXPECT_EQ(r, 7.0);
  EXPECT_EQ(ExtrapToZeroBySavGol(y, 1, 1, nullptr, &gain, 0, 5, 1), ZQ_MISSING_OUTPUT_BUFFER);
  // A derivative above the order, an order the window cannot fit, no finite position of 0.
  EXPECT_EQ(ExtrapToZeroBySavGol(y, 1, 1, &r, &gain, 2, 5, 1), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(r, 0.0);
  EXPECT_EQ(ExtrapToZeroBySavGol(y, 1, 1, &r, &gain, 0, 5, 5), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(ExtrapToZeroBySavGol(y, 1e300, 1e-300, &r, &gain, 0, 5, 1), ZQ_ILLEGAL_ARGUMENT);
}

TEST(ExtrapolationToZero, MostFrequentLinearFit) {
  std::vector<double> x, y;
  for (int i = 0; i < 12; ++i) {
    x.push_back(0.1 + 0.37 * i);
    y.push_back(4.5 - 1.25 * x.back());
  }
  double b = 0, s = 0;
  ASSERT_EQ(RArrExt2ZeroByLinearFit(x.data(), y.data(), 12, &b, &s), ZQ_OK);
  EXPECT_NEAR(b, 4.5, 1e-12 * 4.5);
  EXPECT_NEAR(s, -1.25, 1e-12 * 1.25);
  // Points 0-2 on 1 + x, the rest bend away. Prefix fits (exact rationals): slopes 1, 1, 2.8,
  // 6.6, 436/35 in five bins from 1 of width (436/35 - 1)/5 hold 3, 0, 1, 0, 1, so the slope is
  // 1; intercepts 1, 1, -0.2, -4, -248/21 from -248/21 in bins of 269/105 hold 1, 0, 0, 1, 3,
  // so the intercept is the low edge of the last bin, -248/21 + 4 * 269/105 = -164/105.
  const double xb[] = {0, 1, 2, 3, 4, 5}, yb[] = {1, 2, 3, 10, 30, 70};
  ASSERT_EQ(RArrExt2ZeroByLinearFit(xb, yb, 6, &b, &s), ZQ_OK);
  EXPECT_NEAR(s, 1.0, 1e-13);
  EXPECT_NEAR(b, -164.0 / 105, 1e-13);
  EXPECT_EQ(RArrExt2ZeroByLinearFit(nullptr, yb, 6, &b, &s), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(RArrExt2ZeroByLinearFit(xb, nullptr, 6, &b, &s), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(RArrExt2ZeroByLinearFit(xb, yb, 6, nullptr, &s), ZQ_MISSING_PARAMETERS);
  EXPECT_EQ(RArrExt2ZeroByLinearFit(xb, yb, 6, &b, nullptr), ZQ_MISSING_PARAMETERS);
  EXPECT_EQ(RArrExt2ZeroByLinearFit(xb, yb, 1, &b, &s), ZQ_ILLEGAL_ARGUMENT);
}

}  // namespace arrays_signal_interpolation_test
