// The hysteresis peak detector on sequences worked by hand, the local extremes of a curve in
// every mode, the special points of synthetic spectra whose peak positions are known, and the
// effective peak count of stick spectra against its closed form (N for N separate equal sticks).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "quor/arrays_peaks.h"
#include "quor/memory.h"
#include "quor/status.h"

namespace arrays_signal_peak_picking_test {

std::vector<i32> Extremes(const std::vector<double>& y, double threshold, i32 mode) {
  std::vector<i32> e(y.size(), 99);
  EXPECT_EQ(PpFillLocalExtremesIarr(y.size(), y.data(), e.data(), threshold, 1.0, mode), ZQ_OK);
  return e;
}

TEST(PeakPicking, ConfirmsAPeakOnceTheCurveFallsBeyondTheThreshold) {
  PpState* s = PpStartPeakPicking(1.0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->last_index, ~0ull);
  EXPECT_EQ(PpPickNextPeak(0, 0, s), 0u);
  EXPECT_EQ(PpPickNextPeak(1, 1, s), 0u);
  EXPECT_EQ(PpPickNextPeak(2, 5, s), 0u);
  // 5 > 1 + 1 and 5 > 0 + 1: the maximum at index 2 is confirmed.
  EXPECT_EQ(PpPickNextPeak(3, 1, s), static_cast<u32>(PP_MAXIMUM_CONFIRMED));
  EXPECT_EQ(s->maximum_index, 2u);
  EXPECT_EQ(s->maximum_value, 5.0);
  EXPECT_EQ(PpPickNextPeak(4, 0, s), 0u);
  // The closing call confirms the minimum at index 4.
  EXPECT_EQ(PpPickNextPeak(~0ull, 0, s), static_cast<u32>(PP_MINIMUM_CONFIRMED));
  EXPECT_EQ(s->minimum_index, 4u);
  EXPECT_EQ(s->minimum_value, 0.0);
  PpTerminatePeakPicking(s);
  PpTerminatePeakPicking(nullptr);
  EXPECT_EQ(PpPickNextPeak(5, 1, nullptr), 0u);

  EXPECT_EQ(Extremes({0, 1, 5, 1, 0}, 1, 0), (std::vector<i32>{0, 0, 1, 0, -1}));
  EXPECT_EQ(Extremes({0, 1, 5, 1, 0}, 1, 1), (std::vector<i32>{0, 0, 1, 0, 0}));
  EXPECT_EQ(Extremes({0, 1, 5, 1, 0}, 1, -1), (std::vector<i32>{0, 0, 0, 0, -1}));
  // A rise and fall of exactly the threshold are not enough.
  EXPECT_EQ(Extremes({0, 1, 5, 1, 0}, 5, 0), (std::vector<i32>(5, 0)));
}

TEST(PeakPicking, AnIndexThatDoesNotGrowRestartsWithoutResult) {
  PpState* s = PpStartPeakPicking(1.0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(PpPickNextPeak(0, 0, s), 0u);
  EXPECT_EQ(PpPickNextPeak(1, 5, s), 0u);
  EXPECT_EQ(PpPickNextPeak(1, 0, s), 0u);  // restart at (1, 0): the rise to 5 is forgotten
  EXPECT_EQ(s->high_value, 0.0);
  EXPECT_EQ(s->high_index, 1u);
  EXPECT_EQ(PpPickNextPeak(2, -3, s), 0u);
  EXPECT_EQ(PpPickNextPeak(3, 0, s), static_cast<u32>(PP_MINIMUM_CONFIRMED));
  EXPECT_EQ(s->minimum_index, 2u);
  PpTerminatePeakPicking(s);
}

TEST(PeakPicking, WigglesBelowTheThresholdAreNeverConfirmed) {
  // A sine of amplitude 0.4 (peak to valley 0.8): threshold 1 sees nothing, 0.5 (threshold 0.25
  // times factor 2) sees each of its maxima and minima but the first maximum, which rose only
  // 0.4 from the start.
  std::vector<double> y(200);
  for (size_t i = 0; i < y.size(); ++i) y[i] = 0.4 * std::sin(2 * M_PI * i / 40.0);
  EXPECT_EQ(Extremes(y, 1.0, 0), std::vector<i32>(y.size(), 0));
  std::vector<i32> e(y.size());
  ASSERT_EQ(PpFillLocalExtremesIarr(y.size(), y.data(), e.data(), 0.25, 2.0, 0), ZQ_OK);
  for (size_t i = 0; i < y.size(); ++i) {
    const i32 expected = i % 40 == 10 ? (i == 10 ? 0 : 1) : i % 40 == 30 ? -1 : 0;
    EXPECT_EQ(e[i], expected) << i;
  }
  i32* fresh = nullptr;
  ASSERT_EQ(PpNewLocalExtremesIarr(y.size(), y.data(), &fresh, 0.25, 2.0, 1), ZQ_OK);
  ASSERT_NE(fresh, nullptr);
  for (size_t i = 0; i < y.size(); ++i) EXPECT_EQ(fresh[i], e[i] > 0 ? 1 : 0) << i;
  MemKill(reinterpret_cast<void**>(&fresh));
  EXPECT_EQ(PpNewLocalExtremesIarr(0, y.data(), &fresh, 1, 1, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(fresh, nullptr);
  EXPECT_EQ(PpFillLocalExtremesIarr(5, nullptr, e.data(), 1, 1, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(PpFillLocalExtremesIarr(5, y.data(), nullptr, 1, 1, 0), ZQ_MISSING_OUTPUT_BUFFER);
}

// Lorentzian lines of half width 6 at known positions on a flat base with white noise.
std::vector<double> Spectrum(const std::vector<double>& centres, double sigma, size_t n) {
  std::mt19937_64 rng(3);
  std::normal_distribution<double> noise(0, sigma);
  std::vector<double> y(n);
  for (size_t i = 0; i < n; ++i) {
    double v = 0;
    for (double c : centres) v += 10 / (1 + (i - c) * (i - c) / 36);
    y[i] = v + noise(rng);
  }
  return y;
}

TEST(PeakPicking, SpecialPointsFindThePeaksOfASyntheticSpectrum) {
  const std::vector<double> centres = {80, 200, 330.5, 450};
  const std::vector<double> y = Spectrum(centres, 0.05, 520);
  u64* labels = nullptr;
  real* smooth = nullptr;
  ASSERT_EQ(PpNewSpecialPointsLabels(y.size(), y.data(), 0.05, 10.0, 8.0, &labels, &smooth), ZQ_OK);
  ASSERT_NE(labels, nullptr);
  ASSERT_NE(smooth, nullptr);
  std::vector<size_t> peaks;
  for (size_t i = 0; i < y.size(); ++i) {
    if (labels[i] & PP_LABEL_MAXIMUM) {
      peaks.push_back(i);
      EXPECT_TRUE(labels[i] & PP_LABEL_PEAK) << i;
    }
  }
  ASSERT_EQ(peaks.size(), centres.size());
  for (size_t k = 0; k < centres.size(); ++k) EXPECT_NEAR(double(peaks[k]), centres[k], 1.0);
  // Each line has its steepest rise before it and its steepest fall after it.
  for (double c : centres) {
    bool rise = false, fall = false;
    for (size_t i = 0; i < y.size(); ++i) {
      if ((labels[i] & PP_LABEL_STEEPEST_RISE) && std::fabs(i - (c - 3.5)) <= 2) rise = true;
      if ((labels[i] & PP_LABEL_STEEPEST_FALL) && std::fabs(i - (c + 3.5)) <= 2) fall = true;
    }
    EXPECT_TRUE(rise) << c;  // a Lorentzian is steepest at c -+ w / sqrt(3) = c -+ 3.46
    EXPECT_TRUE(fall) << c;
  }
  EXPECT_NEAR(smooth[200], 10.0, 0.5);
  MemKill(reinterpret_cast<void**>(&labels));
  MemKill(reinterpret_cast<void**>(&smooth));
  EXPECT_EQ(PpNewSpecialPointsLabels(0, y.data(), 0.05, 3, 8, &labels, nullptr), ZQ_MISSING_INPUT);
  EXPECT_EQ(labels, nullptr);
  EXPECT_EQ(PpNewSpecialPointsLabels(5, y.data(), 0.05, 3, 8, nullptr, nullptr),
            ZQ_MISSING_OUTPUT_BUFFER);
}

TEST(PeakPicking, EffectivePeaksOfStickSpectra) {
  double result = -1;
  const double amps[] = {2, 2, 2};
  const double far[] = {0, 10, 20};
  ASSERT_EQ(RArrEffectivePeaks(3, amps, far, 1.0, &result, 0, 8), ZQ_OK);
  EXPECT_NEAR(result, 3.0, 1e-12);
  const double same[] = {5, 5};
  ASSERT_EQ(RArrEffectivePeaks(2, amps, same, 1.0, &result, 0, 8), ZQ_OK);
  EXPECT_NEAR(result, 1.0, 1e-12);
  // Unequal separate sticks a, b: (a + b)^2 / (a^2 + b^2).
  const double unequal[] = {1, 3};
  ASSERT_EQ(RArrEffectivePeaks(2, unequal, far, 0.5, &result, 0, 4), ZQ_OK);
  EXPECT_NEAR(result, 16.0 / 10, 1e-12);
  // Overlapping sticks count between one and two.
  const double near[] = {0, 0.5};
  ASSERT_EQ(RArrEffectivePeaks(2, amps, near, 1.0, &result, 0, 8), ZQ_OK);
  EXPECT_GT(result, 1.0);
  EXPECT_LT(result, 2.0);
  ASSERT_EQ(RArrEffectivePeaks(0, nullptr, nullptr, 1.0, &result, 0, 8), ZQ_OK);
  EXPECT_EQ(result, 0.0);
  EXPECT_EQ(RArrEffectivePeaks(3, amps, far, 0.0, &result, 0, 8), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(RArrEffectivePeaks(3, amps, far, 1.0, &result, 0, 0), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(RArrEffectivePeaks(3, nullptr, far, 1.0, &result, 0, 8), ZQ_MISSING_INPUT);
}

}  // namespace arrays_signal_peak_picking_test
