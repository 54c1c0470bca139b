// The Fourier transform of split complex signals against numpy's and closed forms, the
// real-to-complex forms, phase rotation and the local phase.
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

namespace arrays_signal_signal_fourier_test {

using cplx = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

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

}  // namespace arrays_signal_signal_fourier_test
