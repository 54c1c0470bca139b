/*
 * Checks a sum of exponential decays, its inversion to amplitudes on given rates, and the kernel
 * matrix that links time and rate grids. Expected values come straight from std::exp and std::pow,
 * so no library function vouches for another. Output buffers are often filled with 7 beforehand,
 * which shows whether a call wrote them. A kernel from NewLaplaceKernel belongs to the caller and
 * goes back through MemKill.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quor/arrays_laplace.h"
#include "quor/memory.h"
#include "quor/status.h"

namespace arrays_linear_algebra_laplace_test {

// Times are index times step, not a running sum, so rounding does not build up: Times(20, 0.05)
// runs from 0 to 0.95.
std::vector<double> Times(size_t n, double step) {
  std::vector<double> t(n);
  for (size_t i = 0; i < n; ++i) t[i] = step * static_cast<double>(i);
  return t;
}

TEST(LaplaceDecay, SumsTheDecays) {
  const std::vector<double> t = {0, 0.1, 0.5, 2};
  const double a[] = {2, -1, 0.5}, r[] = {1, 5, 25};
  std::vector<double> y(4);
  // Amplitude a[k] goes with rate r[k], and the last argument is the offset. At t = 0 the sum is
  // 0.25 + 2 - 1 + 0.5 = 1.75.
  ASSERT_EQ(RArrLaplaceDecay(4, y.data(), t.data(), 3, a, r, 0.25), ZQ_OK);
  for (size_t i = 0; i < 4; ++i) {
    const double expected =
        0.25 + 2 * std::exp(-t[i]) - std::exp(-5 * t[i]) + 0.5 * std::exp(-25 * t[i]);
    EXPECT_NEAR(y[i], expected, 1e-15) << i;
  }
  // No rates: the offset alone. A growth beyond the range of doubles is undefined.
  ASSERT_EQ(RArrLaplaceDecay(4, y.data(), t.data(), 0, a, r, 0.25), ZQ_OK);
  EXPECT_EQ(y[3], 0.25);
  // A negative rate grows: at t = 2 the exponent is 2000, far beyond the 709 or so where exp
  // overflows a double. At t = 0.5 it is 500 and still finite, so only y[3] is tested.
  const double growth = -1000;
  ASSERT_EQ(RArrLaplaceDecay(4, y.data(), t.data(), 1, a, &growth, 0), ZQ_OK);
  EXPECT_TRUE(std::isnan(y[3]));
}

TEST(LaplaceDecay, Statuses) {
  const double t[] = {0}, a[] = {1}, r[] = {1};
  double y[1] = {7};
  // Zero points succeed even with null pointers, so the count is looked at before the buffers.
  EXPECT_EQ(RArrLaplaceDecay(0, nullptr, nullptr, 1, nullptr, nullptr, 0), ZQ_OK);
  EXPECT_EQ(RArrLaplaceDecay(1, y, nullptr, 1, a, r, 0), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(RArrLaplaceDecay(1, y, t, 1, nullptr, r, 0), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(RArrLaplaceDecay(1, y, t, 1, a, nullptr, 0), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(RArrLaplaceDecay(1, nullptr, t, 1, a, r, 0), ZQ_MISSING_OUTPUT_BUFFER);
  // The refused calls left the buffer as it was.
  EXPECT_EQ(y[0], 7.0);
}

TEST(LaplaceInverse, RecoversAmplitudesOnTheGrid) {
  // 2 exp(-5 t) at 20 times on the rates (1, 5, 25): amplitudes (0, 2, 0), the fit equal to y.
  const std::vector<double> t = Times(20, 0.05);
  const double r[] = {1, 5, 25};
  std::vector<double> y(20), fit(20, 7.0);
  for (size_t i = 0; i < 20; ++i) y[i] = 2 * std::exp(-5 * t[i]);
  double a[3] = {7, 7, 7};
  ASSERT_EQ(LaplaceInverseBySVD(t.data(), y.data(), 20, r, 3, a, 0.0, fit.data()), ZQ_OK);
  EXPECT_NEAR(a[0], 0.0, 1e-10);
  EXPECT_NEAR(a[1], 2.0, 1e-10);
  EXPECT_NEAR(a[2], 0.0, 1e-10);
  for (size_t i = 0; i < 20; ++i) EXPECT_NEAR(fit[i], y[i], 1e-12) << i;

  // Two components, and no fit asked for.
  for (size_t i = 0; i < 20; ++i) y[i] = std::exp(-t[i]) + 0.5 * std::exp(-25 * t[i]);
  ASSERT_EQ(LaplaceInverseBySVD(t.data(), y.data(), 20, r, 3, a, 0.0, nullptr), ZQ_OK);
  EXPECT_NEAR(a[0], 1.0, 1e-10);
  EXPECT_NEAR(a[1], 0.0, 1e-10);
  EXPECT_NEAR(a[2], 0.5, 1e-10);
}

TEST(LaplaceInverse, TruncationKeepsTheLeadingComponent) {
  // Two nearly equal rates make the kernel almost rank one; dropping the small singular value
  // shares the amplitude evenly between them (the minimum-norm solution).
  const std::vector<double> t = Times(30, 0.1);
  // The two kernel columns differ by about 1e-9 t exp(-t), so the second singular value falls well
  // below the threshold 1e-6 passed below. Only the sum of the amplitudes, 3, is then determined;
  // (1.5, 1.5) has the squared norm 4.5, against 9 for (3, 0).
  const double r[] = {1, 1 + 1e-9};
  std::vector<double> y(30);
  for (size_t i = 0; i < 30; ++i) y[i] = 3 * std::exp(-t[i]);
  double a[2];
  ASSERT_EQ(LaplaceInverseBySVD(t.data(), y.data(), 30, r, 2, a, 1e-6, nullptr), ZQ_OK);
  EXPECT_NEAR(a[0], 1.5, 1e-6);
  EXPECT_NEAR(a[1], 1.5, 1e-6);
}

TEST(LaplaceInverse, Statuses) {
  const double t[] = {0, 1}, y[] = {1, 2}, r[] = {1};
  double a[1], fit[2] = {7, 7};
  EXPECT_EQ(LaplaceInverseBySVD(nullptr, y, 2, r, 1, a, 0, fit), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(LaplaceInverseBySVD(t, y, 2, nullptr, 1, a, 0, fit), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(LaplaceInverseBySVD(t, nullptr, 2, r, 1, a, 0, fit), ZQ_MISSING_INPUT);
  EXPECT_EQ(LaplaceInverseBySVD(t, y, 0, r, 1, a, 0, fit), ZQ_MISSING_INPUT);
  EXPECT_EQ(LaplaceInverseBySVD(t, y, 2, r, 0, a, 0, fit), ZQ_MISSING_INPUT);
  EXPECT_EQ(LaplaceInverseBySVD(t, y, 2, r, 1, nullptr, 0, fit), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(fit[0], 7.0);  // written only on success
}

TEST(LaplaceKernel, LogarithmicGrids) {
  double t[4], r[4];
  // The rate grid comes first, then the time grid, each as buffer, count, lower and upper bound.
  // In the closing 11 the tens digit makes the rates logarithmic and the units digit the times:
  // four points from 0.001 to 1 are one decade apart.
  real* k = NewLaplaceKernel(r, 4, 1, 1000, t, 4, 0.001, 1, 11);
  ASSERT_NE(k, nullptr);
  for (int i = 0; i < 4; ++i) {
    // The tolerance scales with the value, since the grid spans three decades.
    EXPECT_NEAR(t[i], std::pow(10.0, i - 3), 1e-15 * std::pow(10.0, i - 3)) << i;
    EXPECT_NEAR(r[i], std::pow(10.0, i), 1e-13 * std::pow(10.0, i)) << i;
  }
  // Time after time: the rates of time i at i m .. i m + m - 1.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(k[i * 4 + j], std::exp(-std::pow(10.0, i - 3 + j)), 1e-14) << i << ", " << j;
  MemKill(reinterpret_cast<void**>(&k));
}

TEST(LaplaceKernel, LinearAndSinglePointGrids) {
  double t[3], r[2];
  real* k = NewLaplaceKernel(r, 2, 1, 3, t, 3, 0, 2, 0);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(t[0], 0.0);
  EXPECT_EQ(t[1], 1.0);
  EXPECT_EQ(t[2], 2.0);
  EXPECT_EQ(r[0], 1.0);
  EXPECT_EQ(r[1], 3.0);
  // Time 2 and rate 3 meet at index 2 * 2 + 1 = 5, the time index times the number of rates plus
  // the rate index.
  EXPECT_NEAR(k[2 * 2 + 1], std::exp(-6.0), 1e-16);
  MemKill(reinterpret_cast<void**>(&k));
  // One point is the lower bound, whatever the upper one.
  k = NewLaplaceKernel(r, 1, 5, 9, t, 1, 0.5, 4, 11);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(t[0], 0.5);
  EXPECT_EQ(r[0], 5.0);
  EXPECT_NEAR(k[0], std::exp(-2.5), 1e-16);
  MemKill(reinterpret_cast<void**>(&k));
  // The tens digit alone: logarithmic rates, linear times.
  k = NewLaplaceKernel(r, 2, 1, 100, t, 3, 0, 1, 10);
  ASSERT_NE(k, nullptr);
  // Halfway between 0 and 1 on a linear grid; the lower bound 0 is allowed because the times are
  // not logarithmic.
  EXPECT_EQ(t[1], 0.5);
  EXPECT_NEAR(r[1], 100.0, 1e-13);
  MemKill(reinterpret_cast<void**>(&k));
}

TEST(LaplaceKernel, RejectedArguments) {
  double t[2], r[2];
  // Each call spoils one argument of an otherwise valid one, so a null result points to that
  // argument.
  EXPECT_EQ(NewLaplaceKernel(r, 2, 1, 2, t, 2, 1, 0.5, 0), nullptr);  // t_min > t_max
  EXPECT_EQ(NewLaplaceKernel(r, 2, 3, 2, t, 2, 0, 1, 0), nullptr);    // r_min > r_max
  EXPECT_EQ(NewLaplaceKernel(nullptr, 2, 1, 2, t, 2, 0, 1, 0), nullptr);
  EXPECT_EQ(NewLaplaceKernel(r, 2, 1, 2, nullptr, 2, 0, 1, 0), nullptr);
  EXPECT_EQ(NewLaplaceKernel(r, 0, 1, 2, t, 2, 0, 1, 0), nullptr);
  EXPECT_EQ(NewLaplaceKernel(r, 2, 1, 2, t, 0, 0, 1, 0), nullptr);
  // A logarithmic grid needs positive bounds.
  EXPECT_EQ(NewLaplaceKernel(r, 2, 1, 2, t, 2, 0, 1, 1), nullptr);
  // Here the rates are logarithmic and their lower bound is -1; the times are linear and valid.
  EXPECT_EQ(NewLaplaceKernel(r, 2, -1, 2, t, 2, 0.1, 1, 10), nullptr);
}

}  // namespace arrays_linear_algebra_laplace_test
