// The automatic phase estimate and the phase-and-baseline fit of split complex spectra against
// brute-force searches of their objectives and closed forms.
#include "quor/phase_fits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <utility>
#include <vector>

#include "quor/reals.h"
#include "quor/status.h"

namespace evaluation_fitting_phase_fits_test {

using cplx = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;

// The objective of the phase estimate: the spectrum rotated by (-ph0, -ph1) scores -re^2 for
// each non-negative real part and 100 re^2 for each negative one.
double PhaseObjective(const std::vector<cplx>& s, double ph0, double ph1) {
  const double n = double(s.size());
  double value = 0;
  for (size_t k = 0; k < s.size(); ++k) {
    const double re = (s[k] * std::polar(1.0, -(ph0 - ph1 / 2 + double(k) * ph1 / n))).real();
    value += re >= 0 ? -re * re : 100 * re * re;
  }
  return value;
}

// Absorption Lorentzians (position, width) with the phase errors applied.
std::vector<cplx> Spectrum(size_t n, const std::vector<std::pair<double, double>>& lines,
                           double ph0, double ph1) {
  std::vector<cplx> s(n);
  for (size_t k = 0; k < n; ++k) {
    cplx v = 0;
    for (const auto& [centre, width] : lines) v += 1.0 / cplx(width, centre - double(k));
    s[k] = v * std::polar(1.0, ph0 - ph1 / 2 + double(k) * ph1 / double(n));
  }
  return s;
}

std::vector<real> Split(const std::vector<cplx>& s) {
  std::vector<real> a(2 * s.size());
  for (size_t k = 0; k < s.size(); ++k) {
    a[k] = s[k].real();
    a[s.size() + k] = s[k].imag();
  }
  return a;
}

double AngleGap(double a, double b) { return std::fabs(std::remainder(a - b, 2 * kPi)); }

TEST(SignalPhases, EstimateReachesTheGridMinimumOfItsObjective) {
  const size_t n = 128;
  const auto s = Spectrum(n, {{20, 1.5}, {45, 1}, {75, 2}, {105, 1.5}}, 0.6, 0.8);
  real ph0 = 0, ph1 = 0;
  const auto a = Split(s);
  ASSERT_EQ(SArrFdCalcPhases(n, a.data(), 2, &ph0, &ph1), ZQ_OK);
  // Brute force: a 3-degree grid over ph0 in (-pi, pi] and ph1 in [-2 pi, 2 pi], refined by
  // 0.05 degree around its best point.
  double best = 1e300, g0 = 0, g1 = 0;
  for (double p0 = -180; p0 < 180; p0 += 4)
    for (double p1 = -360; p1 <= 360; p1 += 4) {
      const double v = PhaseObjective(s, p0 * kDegree, p1 * kDegree);
      if (v < best) best = v, g0 = p0, g1 = p1;
    }
  const double c0 = g0, c1 = g1;
  for (double d0 = -3; d0 <= 3; d0 += 0.05)
    for (double d1 = -3; d1 <= 3; d1 += 0.05) {
      const double v = PhaseObjective(s, (c0 + d0) * kDegree, (c1 + d1) * kDegree);
      if (v < best) best = v, g0 = c0 + d0, g1 = c1 + d1;
    }
  EXPECT_LE(AngleGap(ph0, g0 * kDegree), 0.5 * kDegree) << ph0 / kDegree << " vs " << g0;
  EXPECT_LE(std::fabs(ph1 - g1 * kDegree), 0.5 * kDegree) << ph1 / kDegree << " vs " << g1;
}

TEST(SignalPhases, EstimateOfALineAtTheCentre) {
  const size_t n = 512;
  for (double error : {-2.5, -0.4, 0.0, 1.1, 3.0}) {
    SCOPED_TRACE(error);
    const auto a = Split(Spectrum(n, {{256, 5}}, error, 0));
    real ph0 = 0, ph1 = 0;
    ASSERT_EQ(SArrFdCalcPhases(n, a.data(), 2, &ph0, &ph1), ZQ_OK);
    EXPECT_LE(AngleGap(ph0, error), 1 * kDegree);
    // Mode 1: the phase of the strongest point.
    ASSERT_EQ(SArrFdCalcPhases(n, a.data(), 1, &ph0, &ph1), ZQ_OK);
    EXPECT_LE(AngleGap(ph0, error), 1e-12);
    EXPECT_EQ(ph1, 0.0);
  }
  real two[2] = {0, 2};
  real ph0 = 0, ph1 = 1;
  ASSERT_EQ(SArrFdCalcPhases(1, two, 1, &ph0, &ph1), ZQ_OK);
  EXPECT_DOUBLE_EQ(ph0, kPi / 2);
  EXPECT_EQ(ph1, 0.0);
  ASSERT_EQ(SArrFdCalcPhases(1, two, 3, &ph0, &ph1), ZQ_OK);
  EXPECT_TRUE(std::isnan(ph0) && std::isnan(ph1));
  EXPECT_EQ(SArrFdCalcPhases(1, nullptr, 1, &ph0, &ph1), ZQ_MISSING_INPUT);
  EXPECT_EQ(SArrFdCalcPhases(1, two, 1, nullptr, &ph1), ZQ_MISSING_OUTPUT_BUFFER);
}

TEST(SignalPhaseBaseline, HeldPhasesGiveTheLineThroughTheEdgeMeans) {
  const u64 n = 400;
  std::vector<real> in(2 * n);
  for (u64 p = 0; p < n; ++p) {
    // A slope and an offset per channel under a wobble that averages out nowhere in particular.
    in[p] = 5.0 + 0.02 * double(p) + 0.3 * std::sin(0.37 * double(p));
    in[n + p] = -2.0 - 0.01 * double(p) + 0.2 * std::cos(0.51 * double(p));
  }
  for (u64 m : {0ull, 2ull}) {
    SCOPED_TRACE(m);
    std::vector<real> out(2 * n, 99.0);
    real ph0 = 1, ph1 = 1;
    ASSERT_EQ(
        SArrPcBc(n, in.data(), out.data(), PCBC_POLYNOMIAL | PCBC_PHASES_HELD, &ph0, &ph1, m, 0.5),
        ZQ_OK);
    for (int channel = 0; channel < 2; ++channel) {
      const real* x = in.data() + channel * n;
      double left = 0, right = 0;
      for (u64 p = 0; p <= 32; ++p) left += x[p] / 33;
      for (u64 p = n - 33; p < n; ++p) right += x[p] / 33;
      const double slope = (right - left) / double((n - 17) - 16);
      for (u64 p = 0; p < n; ++p)
        ASSERT_NEAR(out[channel * n + p], left + slope * (double(p) - 16), 1e-10) << p;
    }
  }
}

// The histogram objective of the phase-and-baseline fit without a baseline, written out: the
// corrected channels' counts in bins of width noise / 4 (bin B/2 holding [0, w)) against the
// favoured profiles, plus the asymmetry of the imaginary counts, over the bin count B.
double HistogramObjective(const std::vector<cplx>& z, double noise, double ph0, double ph1) {
  double largest = 0;
  for (cplx v : z) largest = std::max(largest, std::abs(v));
  const double w = noise / 4;
  const long b = std::min<long>(long(std::floor(largest / w + 0.5)), 5000) | 1;
  const long c = b / 2;
  const double s = 1.0 / double(c);
  std::vector<double> h_re(b, 0), h_im(b, 0);
  const double n = double(z.size());
  for (size_t k = 0; k < z.size(); ++k) {
    const cplx y = z[k] * std::polar(1.0, ph0 - ph1 / 2 + double(k) * ph1 / n);
    h_re[std::clamp<long>(c + long(std::floor(y.real() / w)), 0, b - 1)] += 1;
    h_im[std::clamp<long>(c + long(std::floor(y.imag() / w)), 0, b - 1)] += 1;
  }
  double value = 0;
  for (long k = 0; k < b; ++k) {
    const double u = double(k - c) * s, v = std::fabs(u);
    const double p_re =
        u < 0 ? (u > -75 * s ? 1 + u / (15 * s) : -4 - 96 * (75 * s + u) / (75 * s - 1))
              : (u < 30 * s ? 1 - u / (30 * s) : 0) - 20 * (1 - (u - 1) * (u - 1)) +
                    21 * u * u * u * u;
    const double p_im = (v < 30 * s ? 1 - v / (30 * s) : 0) + 20 * (1 - v) * (1 - v);
    value -= h_re[k] * p_re + h_im[k] * p_im;
  }
  for (long k = 0; k < b / 2; ++k) value += std::fabs(h_im[k] - h_im[b - 1 - k]);
  return value / double(b);
}

TEST(SignalPhaseBaseline, FreePhasesEndBelowTheGridAndCorrectTheOutput) {
  const u64 n = 512;
  std::mt19937_64 rng(61040);
  std::normal_distribution<double> normal(0, 0.05);
  auto z = Spectrum(n, {{150, 4}, {330, 4}}, 0.5, 0.3);
  for (cplx& v : z) v = 10.0 * v + cplx(normal(rng), normal(rng));
  const auto in = Split(z);
  std::vector<real> out(2 * n);
  real ph0 = 0, ph1 = 0;
  ASSERT_EQ(SArrPcBc(n, in.data(), out.data(), PCBC_OUTPUT_SPECTRUM | PCBC_NO_BASELINE, &ph0, &ph1,
                     2, 0.05),
            ZQ_OK);
  // The point reached is at least as good as the best of a 4-degree brute-force grid.
  const double reached = HistogramObjective(z, 0.05, ph0, ph1);
  double best = 1e300;
  for (int p0 = -180; p0 < 180; p0 += 4)
    for (int p1 = -180; p1 <= 180; p1 += 4)
      best = std::min(best, HistogramObjective(z, 0.05, p0 * kDegree, p1 * kDegree));
  EXPECT_LE(reached, best + 1e-12) << ph0 << " " << ph1;
  // Without a baseline the output is the input turned by the phases found.
  for (u64 k = 0; k < n; ++k) {
    const cplx want = z[k] * std::polar(1.0, ph0 - ph1 / 2 + double(k) * ph1 / double(n));
    ASSERT_NEAR(out[k], want.real(), 1e-12) << k;
    ASSERT_NEAR(out[n + k], want.imag(), 1e-12) << k;
  }
}

TEST(SignalPhaseBaseline, Refusals) {
  const u64 n = 128;
  std::vector<real> in(2 * n, 0.0), out(2 * n, 7.0);
  for (u64 p = 0; p < n; ++p) in[p] = std::sin(0.3 * double(p));
  real ph0 = 0, ph1 = 0;
  const std::vector<real> kept = out;
  for (real noise : {0.0, -1.0, ___NAN, ___PlsINF})
    EXPECT_EQ(SArrPcBc(n, in.data(), out.data(), 0, &ph0, &ph1, 2, noise), ZQ_ILLEGAL_ARGUMENT);
  // A largest magnitude of 1 with bins of width 1: one bin.
  EXPECT_EQ(SArrPcBc(n, in.data(), out.data(), 0, &ph0, &ph1, 2, 4.0), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(SArrPcBc(65, in.data(), out.data(), 0, &ph0, &ph1, 2, 0.01), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(out, kept);
  EXPECT_TRUE(std::isnan(ph0) && std::isnan(ph1));
  EXPECT_EQ(SArrPcBc(n, nullptr, out.data(), 0, &ph0, &ph1, 2, 0.1), ZQ_MISSING_INPUT);
  EXPECT_EQ(SArrPcBc(0, in.data(), out.data(), 0, &ph0, &ph1, 2, 0.1), ZQ_MISSING_INPUT);
  EXPECT_EQ(SArrPcBc(n, in.data(), nullptr, 0, &ph0, &ph1, 2, 0.1), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(SArrPcBc(n, in.data(), out.data(), 0, nullptr, &ph1, 2, 0.1), ZQ_MISSING_OUTPUT_BUFFER);
}

}  // namespace evaluation_fitting_phase_fits_test
