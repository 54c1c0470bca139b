// Savitzky-Golay coefficients and filters against scipy.signal (the committed table of
// tests/fixtures/arrays/gen_savitzky_golay.py: savgol_coeffs, savgol_filter in the modes interp
// and nearest), small closed forms, straight lines that every fit of order >= 1 reproduces, and
// the noise estimates on synthetic white noise of known deviation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "quor/arrays_savitzky_golay.h"
#include "quor/memory.h"
#include "quor/status.h"
#include "support/vector_table.h"

namespace arrays_signal_savitzky_golay_test {

using Array = std::vector<double>;

// Every item of got within 1e-12 of the largest magnitude of expected.
void ExpectClose(const Array& got, const Array& expected) {
  ASSERT_EQ(got.size(), expected.size());
  double scale = 0;
  for (double x : expected) scale = std::max(scale, std::fabs(x));
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-12 * scale) << i;
}

Array Coefficients(u64 d, u64 w, u64 p, double offset, double* gain) {
  real* c = RArrNewSGcoeff(d, w, p, offset, gain);
  EXPECT_NE(c, nullptr);
  if (!c) return {};
  Array out(c, c + w);
  MemKill(reinterpret_cast<void**>(&c));
  return out;
}

TEST(SavitzkyGolay, CoefficientsAndFiltersAgreeWithScipy) {
  const auto cases = quor_test::ReadVectorTable("arrays/savitzky_golay.txt");
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Array& args = c.Field("args");
    const u64 d = static_cast<u64>(args.at(0)), w = static_cast<u64>(args.at(1));
    const u64 p = static_cast<u64>(args.at(2));
    if (c.Has("coeff")) {
      double gain = -1;
      ExpectClose(Coefficients(d, w, p, args.at(3), &gain), c.Field("coeff"));
      EXPECT_NEAR(gain, c.Field("gain").at(0), 1e-12 * c.Field("gain").at(0));
      continue;
    }
    const Array& in = c.Field("in");
    const u64 n = in.size();
    Array out(n, -777.0);
    double gain = 0, centre = -1;
    ASSERT_EQ(RArrSavitskyGolayEx(n, in.data(), out.data(), &gain, 0.0, d, p, w, 2, &centre),
              ZQ_OK);
    ExpectClose(out, c.Field("interp"));
    Array same = in;  // in place
    ASSERT_EQ(RArrSavitskyGolayEx(n, same.data(), same.data(), &gain, 0.0, d, p, w, 2, nullptr),
              ZQ_OK);
    ExpectClose(same, c.Field("interp"));
    u64 pp = p, ww = w;
    std::fill(out.begin(), out.end(), -777.0);
    ASSERT_EQ(RArrSavitskyGolay(n, in.data(), out.data(), 0, d, &pp, &ww, &gain, 3, 0.0), ZQ_OK);
    ExpectClose(out, c.Field("nearest"));
  }
}

TEST(SavitzkyGolay, SmallWindowsInClosedForm) {
  double gain = 0;
  const Array smooth = Coefficients(0, 5, 2, 0, &gain);
  const Array expected = {-3 / 35.0, 12 / 35.0, 17 / 35.0, 12 / 35.0, -3 / 35.0};
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(smooth.at(i), expected[i], 1e-15);
  EXPECT_NEAR(gain, std::sqrt(595.0) / 35, 1e-15);
  const Array slope = Coefficients(1, 5, 2, 0, &gain);
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(slope.at(i), (double(i) - 2) / 10, 1e-15);
  EXPECT_NEAR(gain, std::sqrt(0.1), 1e-15);
  // Second derivative of the quadratic fit over 5 points: 2 (2, -1, -2, -1, 2) / 14.
  const Array curvature = Coefficients(2, 5, 2, 0, nullptr);
  const Array second = {4 / 14.0, -2 / 14.0, -4 / 14.0, -2 / 14.0, 4 / 14.0};
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(curvature.at(i), second[i], 1e-15);
}

TEST(SavitzkyGolay, OrdersThatCannotBeFittedAreRefused) {
  double gain = 0;
  EXPECT_EQ(RArrNewSGcoeff(3, 7, 2, 0, &gain), nullptr);  // d > p
  EXPECT_EQ(RArrNewSGcoeff(0, 5, 5, 0, &gain), nullptr);  // p >= w
  EXPECT_EQ(RArrNewSGcoeff(0, 0, 0, 0, &gain), nullptr);
  Array in(20, 1.0), out(20);
  u64 p = 2, w = 7;
  EXPECT_EQ(RArrSavitskyGolay(20, in.data(), out.data(), 0, 3, &p, &w, &gain, 1, 0),
            ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(RArrSavitskyGolay(20, in.data(), out.data(), 0, 0, nullptr, &w, &gain, 1, 0),
            ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(RArrSavitskyGolayEx(20, in.data(), out.data(), &gain, 0, 3, 2, 7, 0, nullptr),
            ZQ_ILLEGAL_ARGUMENT);
  // Four points and a window of 9 work with 3 points, so order 2 at most: d = 3 is refused.
  EXPECT_EQ(RArrSavitskyGolayEx(4, in.data(), out.data(), &gain, 0, 3, 5, 9, 0, nullptr),
            ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(RArrSavitskyGolayEx(0, in.data(), out.data(), &gain, 0, 0, 2, 7, 0, nullptr),
            ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrSavitskyGolayEx(20, nullptr, out.data(), &gain, 0, 0, 2, 7, 0, nullptr),
            ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrSavitskyGolayEx(20, in.data(), nullptr, &gain, 0, 0, 2, 7, 0, nullptr),
            ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RArrSavitskyGolay(20, nullptr, out.data(), 2, 0, &p, &w, &gain, 0, 0),
            ZQ_MISSING_INPUT);
}

TEST(SavitzkyGolay, WindowPointsFromTheWidth) {
  u64 p = 0;
  EXPECT_EQ(RArrSGpoints(0, 2.0, &p), 7u);  // 0 + 3 + floor(3) = 6, made odd
  EXPECT_EQ(p, 3u);
  EXPECT_EQ(RArrSGpoints(1, -4.5, &p), 9u);  // 1 + 3 + floor(5.5) = 9
  EXPECT_EQ(p, 4u);
  // RArrSavitskyGolay chooses them from max(width, 0.5) and writes them back.
  Array in(30), out(30);
  for (size_t i = 0; i < in.size(); ++i) in[i] = 2.0 * i - 1;
  u64 pp = 0, ww = 0;
  double gain = 0;
  ASSERT_EQ(RArrSavitskyGolay(30, in.data(), out.data(), -3, 0, &pp, &ww, &gain, 0, 0), ZQ_OK);
  EXPECT_EQ(pp, 3u);
  EXPECT_EQ(ww, 5u);  // 3 + floor(1.5) = 4, made odd
}

TEST(SavitzkyGolay, StraightLinesAreReproducedToTheEnds) {
  const u64 n = 12;
  Array line(n), out(n);
  for (u64 i = 0; i < n; ++i) line[i] = 0.75 * i - 2;
  double gain = 0, centre = 0;
  struct Case {
    u64 p, w;
  };
  for (const Case& t : {Case{1, 5}, Case{2, 4}, Case{3, 7}, Case{2, 9}}) {
    SCOPED_TRACE(t.w);
    ASSERT_EQ(RArrSavitskyGolayEx(n, line.data(), out.data(), &gain, 0, 0, t.p, t.w, 0, &centre),
              ZQ_OK);
    for (u64 i = 0; i < n; ++i) EXPECT_NEAR(out[i], line[i], 1e-13);
    // Evaluated half a sample to the right.
    ASSERT_EQ(RArrSavitskyGolayEx(n, line.data(), out.data(), &gain, 0.5, 0, t.p, t.w, 0, nullptr),
              ZQ_OK);
    for (u64 i = 0; i < n; ++i) EXPECT_NEAR(out[i], line[i] + 0.375, 1e-13);
    ASSERT_EQ(RArrSavitskyGolayEx(n, line.data(), out.data(), &gain, 0, 1, t.p, t.w, 2, nullptr),
              ZQ_OK);
    for (u64 i = 0; i < n; ++i) EXPECT_NEAR(out[i], 0.75, 1e-13);
  }
  // w = 4 works as 5: the centre coefficient of the 5-point quadratic is 17/35.
  ASSERT_EQ(RArrSavitskyGolayEx(n, line.data(), out.data(), &gain, 0, 0, 2, 4, 0, &centre), ZQ_OK);
  EXPECT_NEAR(centre, 17 / 35.0, 1e-15);
  EXPECT_NEAR(gain, std::sqrt(595.0) / 35, 1e-15);
  // Four points with w = 9 work with three: a quadratic through three points is exact.
  const double quad[] = {1, 4, 9, 16};
  double fitted[4];
  ASSERT_EQ(RArrSavitskyGolayEx(4, quad, fitted, &gain, 0, 0, 5, 9, 0, &centre), ZQ_OK);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(fitted[i], quad[i], 1e-13);
  EXPECT_NEAR(centre, 1.0, 1e-15);
}

TEST(SavitzkyGolay, DerivativesAreDividedByTheFactorialUnlessAsked) {
  // y = x^3 / 6 has the second derivative x; its Taylor coefficient is x / 2.
  const u64 n = 40;
  Array y(n), out(n);
  for (u64 i = 0; i < n; ++i) y[i] = std::pow(double(i), 3) / 6;
  double gain_derivative = 0, gain_taylor = 0;
  u64 p = 3, w = 7;
  ASSERT_EQ(RArrSavitskyGolayEx(n, y.data(), out.data(), &gain_derivative, 0, 2, p, w, 2, nullptr),
            ZQ_OK);
  for (u64 i = 0; i < n; ++i) EXPECT_NEAR(out[i], double(i), 1e-9);
  ASSERT_EQ(RArrSavitskyGolayEx(n, y.data(), out.data(), &gain_taylor, 0, 2, p, w, 0, nullptr),
            ZQ_OK);
  for (u64 i = 0; i < n; ++i) EXPECT_NEAR(out[i], i / 2.0, 1e-9);
  EXPECT_NEAR(gain_taylor, gain_derivative / 2, 1e-15);
  ASSERT_EQ(RArrSavitskyGolay(n, y.data(), out.data(), 0, 2, &p, &w, &gain_taylor, 1, 0), ZQ_OK);
  for (u64 i = 3; i + 3 < n; ++i) EXPECT_NEAR(out[i], i / 2.0, 1e-9);  // away from the padding
}

Array WhiteNoise(size_t n, double sigma, unsigned seed, double slope) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> v(0, sigma);
  Array x(n);
  for (size_t i = 0; i < n; ++i) x[i] = v(rng) + slope * std::sin(i * 0.01);
  return x;
}

TEST(SavitzkyGolay, NoiseEstimatesFindTheDeviationOfWhiteNoise) {
  // 20000 samples of deviation 0.3 (on a slow sine for the smoothing estimate): both estimates
  // within 5 % (their own sampling spread is a few per cent at most).
  const Array y = WhiteNoise(20000, 0.3, 7, 5.0);
  double noise = -1;
  Array smooth(y.size(), -777.0);
  ASSERT_EQ(
      RArrNoiseEstimateBySavitskyGolay(y.size(), y.data(), &noise, smooth.data(), 3, 17, 3, 3.0),
      ZQ_OK);
  EXPECT_NEAR(noise, 0.3, 0.015);
  EXPECT_NEAR(smooth[10000], 5.0 * std::sin(100.0), 0.3);
  // The sorted differences see the signal's slope too: pure noise for them.
  const Array pure = WhiteNoise(20000, 0.3, 8, 0.0);
  for (u32 correction : {0u, 1u}) {
    noise = -1;
    ASSERT_EQ(RArrNoiseEstimateBySorting(pure.size(), pure.data(), &noise, correction), ZQ_OK);
    EXPECT_NEAR(noise, 0.3, 0.015) << correction;
  }
  const Array short_run(15, 1.0);
  EXPECT_EQ(RArrNoiseEstimateBySorting(15, short_run.data(), &noise, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrNoiseEstimateBySorting(16, nullptr, &noise, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrNoiseEstimateBySavitskyGolay(0, y.data(), &noise, nullptr, 3, 17, 3, 3),
            ZQ_MISSING_INPUT);
  noise = -1;
  EXPECT_EQ(RArrNoiseEstimateBySavitskyGolay(10, y.data(), &noise, nullptr, 3, 17, 3, 3), ZQ_OK);
  EXPECT_GT(noise, 0);
}

TEST(SavitzkyGolay, SortingNoiseOfARampWorkedByHand) {
  // y_i = i, n = 40, margin m = 8. Neighbour differences: 39 of -1 and the last entry 0;
  // sorted, the first positive stays at hi = 39 and the last negative is lo = 38, so
  // upper = 39, lower = 30, count = 9 - 1 + 1 = 9 and s1 = 39 (0 - (-1)) / 9 = 13/3.
  // Lag-8 differences: 32 of -8, then the last eight sorted first-pass entries (seven -1, one 0);
  // sorted again, s8 = 39 (0 - (-8)) / 9 = 104/3. The ratio s8/s1 = 8.
  Array ramp(40);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = double(i);
  const double two_root_pi = 2 * std::sqrt(M_PI);
  double noise = -1;
  ASSERT_EQ(RArrNoiseEstimateBySorting(ramp.size(), ramp.data(), &noise, 0), ZQ_OK);
  EXPECT_NEAR(noise, (104.0 / 3) / two_root_pi, 1e-13);
  // With the correction: (s8 + 0.25 * 8 * (s8 - s1)) = 104/3 + 2 * 91/3 = 286/3.
  ASSERT_EQ(RArrNoiseEstimateBySorting(ramp.size(), ramp.data(), &noise, 1), ZQ_OK);
  EXPECT_NEAR(noise, (286.0 / 3) / two_root_pi, 1e-13);
  // A constant: every difference 0, so the spread and the range vanish.
  const Array flat(20, 2.5);
  ASSERT_EQ(RArrNoiseEstimateBySorting(flat.size(), flat.data(), &noise, 1), ZQ_OK);
  EXPECT_EQ(noise, 0.0);
}

}  // namespace arrays_signal_savitzky_golay_test
