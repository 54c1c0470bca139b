// The Fourier transform of split complex signals against numpy's and closed forms, the
// real-to-complex forms, phase rotation, the phase estimates and the phase-and-baseline fit.
#include "quor/signal_fourier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "quor/reals.h"
#include "quor/signal_arrays.h"
#include "quor/status.h"
#include "support/vector_table.h"

namespace evaluation_signal_fourier_test {

using cplx = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;

// sqrt(sum |a - b|^2 / sum |b|^2) over the split values.
double RelativeL2(const std::vector<real>& got, const std::vector<real>& want) {
  double diff = 0, norm = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    diff += (got[i] - want[i]) * (got[i] - want[i]);
    norm += want[i] * want[i];
  }
  return std::sqrt(diff / norm);
}

TEST(SignalFourier, AgreesWithNumpyForEveryPowerOfTwoTo4096) {
  const auto cases = quor_test::ReadVectorTable("evaluation/signal_fourier.txt");
  ASSERT_EQ(cases.size(), 13u);  // n = 1, 2, 4, ..., 4096
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<real>& in = c.Field("in");
    const u64 n = in.size() / 2;
    std::vector<real> a = in;
    ASSERT_EQ(SArrFT(n, a.data(), 0), ZQ_OK);
    EXPECT_LE(RelativeL2(a, c.Field("forward")), 1e-13);
    ASSERT_EQ(SArrFT(n, a.data(), 1), ZQ_OK);
    EXPECT_LE(RelativeL2(a, in), 1e-13);  // round trip
    a = in;
    ASSERT_EQ(SArrFT(n, a.data(), 1), ZQ_OK);
    EXPECT_LE(RelativeL2(a, c.Field("inverse")), 1e-13);
    if (c.Has("fid")) {
      a = in;
      ASSERT_EQ(SArrRealToComplexFID(n, a.data()), ZQ_OK);
      EXPECT_LE(RelativeL2(a, c.Field("fid")), 1e-13);
      a = in;
      ASSERT_EQ(SArrRealToComplexSpectrum(n, a.data()), ZQ_OK);
      EXPECT_LE(RelativeL2(a, c.Field("spectrum")), 1e-13);
    }
  }
}

// e^{2 pi i m / n} with m reduced exactly first.
cplx Root(u64 m, u64 n) { return std::polar(1.0, 2 * kPi * double(m % n) / double(n)); }

TEST(SignalFourier, ClosedFormsUpTo2To20) {
  for (u64 n : {8ull, 1024ull, 1ull << 15, 1ull << 20}) {
    SCOPED_TRACE(n);
    const double root_n = std::sqrt(double(n));
    // An impulse at position p: X_k = n^-1/2 e^{2 pi i p k / n}, value k stored at k + n/2.
    const u64 p = n / 8 + 3 < n ? n / 8 + 3 : 1;
    std::vector<real> a(2 * n, 0.0);
    a[p % n] = 1;
    std::vector<real> want(2 * n);
    for (u64 k = 0; k < n; ++k) {
      const cplx w = Root(p * k, n) / root_n;
      want[(k + n / 2) % n] = w.real();
      want[n + (k + n / 2) % n] = w.imag();
    }
    ASSERT_EQ(SArrFT(n, a.data(), 0), ZQ_OK);
    EXPECT_LE(RelativeL2(a, want), 1e-13);
    // One complex exponential e^{-2 pi i f j / n}: all of it at frequency f.
    const u64 f = n / 3;
    std::vector<real> wave(2 * n);
    for (u64 j = 0; j < n; ++j) {
      const cplx z = std::conj(Root(f * j, n));
      wave[j] = z.real();
      wave[n + j] = z.imag();
    }
    std::vector<real> line(2 * n, 0.0);
    line[(f + n / 2) % n] = root_n;
    a = wave;
    ASSERT_EQ(SArrFT(n, a.data(), 0), ZQ_OK);
    EXPECT_LE(RelativeL2(a, line), 1e-13);
    ASSERT_EQ(SArrFT(n, a.data(), 1), ZQ_OK);
    EXPECT_LE(RelativeL2(a, wave), 1e-13);
  }
}

TEST(SignalFourier, SmallCasesAndRefusals) {
  // Impulse at 0: every value 1/sqrt 8; a constant: sqrt 8 at the centre.
  std::vector<real> a(16, 0.0);
  a[0] = 1;
  ASSERT_EQ(SArrFT(8, a.data(), 0), ZQ_OK);
  for (int k = 0; k < 8; ++k) {
    EXPECT_NEAR(a[k], 1 / std::sqrt(8.0), 1e-16);
    EXPECT_NEAR(a[8 + k], 0, 1e-16);
  }
  std::vector<real> c(16, 0.0);
  for (int k = 0; k < 8; ++k) c[k] = 1;
  ASSERT_EQ(SArrFT(8, c.data(), 0), ZQ_OK);
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(c[k], k == 4 ? std::sqrt(8.0) : 0.0, 1e-15) << k;
  // One value is its own transform.
  real one[2] = {0.25, -3};
  ASSERT_EQ(SArrFT(1, one, 0), ZQ_OK);
  EXPECT_EQ(one[0], 0.25);
  EXPECT_EQ(one[1], -3.0);
  // Six points: refused, nothing changed.
  std::vector<real> six = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const std::vector<real> kept = six;
  EXPECT_EQ(SArrFT(6, six.data(), 0), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(SArrFT(6, six.data(), 1), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(SArrRealToComplexSpectrum(6, six.data()), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(six, kept);
  EXPECT_EQ(SArrFT(0, six.data(), 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(SArrFT(8, nullptr, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(SArrSwapHalfs(8, nullptr), ZQ_MISSING_INPUT);
  // The half swap of each channel.
  real h[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(SArrSwapHalfs(4, h), ZQ_OK);
  EXPECT_EQ(std::vector<real>(h, h + 8), (std::vector<real>{3, 4, 1, 2, 7, 8, 5, 6}));
}

TEST(SignalPhases, RotationAgreesWithDirectRotation) {
  const u64 n = 1 << 16;
  std::mt19937_64 rng(6104);
  std::normal_distribution<double> normal(0, 1);
  std::vector<real> in(2 * n);
  for (real& v : in) v = normal(rng);
  struct Case {
    double ph0, ph1;
  };
  // ph1 = 0 and below n eps: ph0 alone; a large ph1 turns by more than pi/4 per point.
  for (const Case& c : {Case{0.3, 0.0}, Case{-1.0, 1e-13}, Case{2.0, 0.7}, Case{-0.5, -123.4},
                        Case{1.0, 2 * kPi}, Case{0.1, 3e5}}) {
    SCOPED_TRACE(c.ph1);
    std::vector<real> out(2 * n);
    ASSERT_EQ(SArrFdApplyPhases(n, in.data(), out.data(), c.ph0, c.ph1), ZQ_OK);
    double worst = 0;
    for (u64 k = 0; k < n; ++k) {
      const double phi = std::fabs(c.ph1) < n * 2.220446049250313e-16
                             ? c.ph0
                             : c.ph0 - c.ph1 / 2 + double(k) * c.ph1 / double(n);
      const cplx want = cplx(in[k], in[n + k]) * std::polar(1.0, phi);
      worst = std::max(worst, std::abs(cplx(out[k], out[n + k]) - want));
    }
    EXPECT_LE(worst, 1e-12);
    std::vector<real> same = in;
    ASSERT_EQ(SArrFdApplyPhases(n, same.data(), same.data(), c.ph0, c.ph1), ZQ_OK);
    EXPECT_EQ(same, out);
  }
}

TEST(SignalPhases, RotationEdgeCases) {
  const u64 n = 8;
  std::vector<real> ones(2 * n, 0.0), out(2 * n);
  for (u64 k = 0; k < n; ++k) ones[k] = 1;
  ASSERT_EQ(SArrFdApplyPhases(n, ones.data(), out.data(), kPi / 2, 0), ZQ_OK);
  for (u64 k = 0; k < n; ++k) {
    EXPECT_NEAR(out[k], 0, 1e-16);
    EXPECT_NEAR(out[n + k], 1, 1e-16);
  }
  // ph1 = 2 pi: the first point turns by ph0 - pi, point n/2 by ph0.
  ASSERT_EQ(SArrFdApplyPhases(n, ones.data(), out.data(), 0.5, 2 * kPi), ZQ_OK);
  EXPECT_NEAR(out[0], std::cos(0.5 - kPi), 1e-15);
  EXPECT_NEAR(out[n], std::sin(0.5 - kPi), 1e-15);
  EXPECT_NEAR(out[n / 2], std::cos(0.5), 1e-15);
  EXPECT_NEAR(out[n + n / 2], std::sin(0.5), 1e-15);
  const std::vector<real> kept = out;
  EXPECT_EQ(SArrFdApplyPhases(n, ones.data(), out.data(), ___NAN, 0), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(SArrFdApplyPhases(n, ones.data(), out.data(), 0, ___NAN), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(out, kept);
  EXPECT_EQ(SArrFdApplyPhases(0, ones.data(), out.data(), 0, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(SArrFdApplyPhases(n, nullptr, out.data(), 0, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(SArrFdApplyPhases(n, ones.data(), nullptr, 0, 0), ZQ_MISSING_OUTPUT_BUFFER);
}

TEST(SignalPhases, LocalPhaseStaysInsideItsWindow) {
  const u64 n = 32;
  std::vector<real> a(2 * n, 0.0);
  a[5] = 10;                  // strongest overall, outside the window
  a[12] = -1, a[n + 12] = 1;  // (-1 + i): 3 pi / 4
  a[n + 18] = -1.4142;        // a little weaker
  u64 index = 0;
  EXPECT_NEAR(SArrFdLocalPhase(n, a.data(), &index, 10, 20), 3 * kPi / 4, 1e-15);
  EXPECT_EQ(index, 12u);
  EXPECT_NEAR(SArrFdLocalPhase(n, a.data(), &index, 20, 10), 3 * kPi / 4, 1e-15);
  EXPECT_EQ(index, 12u);
  EXPECT_EQ(SArrFdLocalPhase(n, a.data(), &index, ~0ull, ~0ull), 0.0);
  EXPECT_EQ(index, 5u);
  // A last point beyond the array stops at its end.
  EXPECT_NEAR(SArrFdLocalPhase(n, a.data(), &index, 13, 1000), -kPi / 2, 1e-15);
  EXPECT_EQ(index, 18u);
  EXPECT_TRUE(std::isnan(SArrFdLocalPhase(n, nullptr, &index, 0, 1)));
  EXPECT_EQ(index, ~0ull);
}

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

}  // namespace evaluation_signal_fourier_test
