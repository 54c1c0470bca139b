// Time-domain operations on split complex signals against closed forms and plain loops.
#include "quor/signal_time_domain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "quor/arrays_apodization.h"
#include "quor/arrays_smoothing.h"
#include "quor/reals.h"
#include "quor/signal_arrays.h"
#include "quor/signal_fourier.h"
#include "quor/status.h"

namespace arrays_signal_signal_time_domain_test {

using cplx = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

// With a delay of 2 the first two points are folded back in reverse order and subtracted from the
// points that follow: 3 - 2 = 1 and 4 - 1 = 3. The rest, 5 to 8, only moves down by two places,
// and the two places freed at the end become 0.
TEST(SignalGroupDelay, FoldsShiftsAndZeroes) {
  std::vector<real> in(16), out(16, -1.0);
  // The imaginary ramp is ten times the real one, so mixing up the channels would show in the
  // results.
  for (int k = 0; k < 8; ++k) in[k] = k + 1, in[8 + k] = 10 * (k + 1);
  ASSERT_EQ(SArrCorrectBrukerFid(8, in.data(), out.data(), 2), ZQ_OK);
  EXPECT_EQ(std::vector<real>(out.begin(), out.begin() + 8),
            (std::vector<real>{1, 3, 5, 6, 7, 8, 0, 0}));
  EXPECT_EQ(std::vector<real>(out.begin() + 8, out.end()),
            (std::vector<real>{10, 30, 50, 60, 70, 80, 0, 0}));
  // In place gives the same.
  std::vector<real> same = in;
  // The fold needs the first points after the shift has begun to overwrite them, so sharing one
  // array is worth its own check.
  ASSERT_EQ(SArrCorrectBrukerFid(8, same.data(), same.data(), 2), ZQ_OK);
  EXPECT_EQ(same, out);
  // Half the points or more: refused before anything is copied; 0 does nothing.
  std::vector<real> kept(16, -1.0);
  for (u64 g : {4ull, 5ull, 100ull})
    EXPECT_EQ(SArrCorrectBrukerFid(8, in.data(), kept.data(), g), ZQ_ILLEGAL_ARGUMENT);
  // A delay of 0 succeeds without copying the input, so a caller with a separate output array must
  // fill it itself.
  EXPECT_EQ(SArrCorrectBrukerFid(8, in.data(), kept.data(), 0), ZQ_OK);
  EXPECT_EQ(kept, std::vector<real>(16, -1.0));
  // A single point is refused even with a delay of 0, so the count is checked before the shortcut
  // for no delay.
  EXPECT_EQ(SArrCorrectBrukerFid(1, in.data(), kept.data(), 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(SArrCorrectBrukerFid(8, nullptr, kept.data(), 1), ZQ_MISSING_INPUT);
  EXPECT_EQ(SArrCorrectBrukerFid(8, in.data(), nullptr, 1), ZQ_MISSING_OUTPUT_BUFFER);
}

// Applying coefficients takes the phase away rather than adding it: a phase of pi/2 turns 1 into
// -i. With only a constant term the phase is the same at every point, wherever the window starts.
TEST(SignalPhasor, QuarterTurnFromOneCoefficient) {
  std::vector<real> a = {1, 1, 1, 0, 0, 0};
  const real c[1] = {kPi / 2};
  ASSERT_EQ(SArrTdPhasorApplyCoefs(3, a.data(), a.data(), 1, c, ~0ull, ~0ull), ZQ_OK);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(a[k], 0, 1e-16);
    EXPECT_NEAR(a[3 + k], -1, 1e-16);
  }
  EXPECT_EQ(SArrTdPhasorApplyCoefs(3, a.data(), a.data(), 0, c, 0, 2), ZQ_MISSING_INPUT);
  EXPECT_EQ(SArrTdPhasorApplyCoefs(3, a.data(), a.data(), 1, nullptr, 0, 2), ZQ_MISSING_INPUT);
  EXPECT_EQ(SArrTdPhasorApplyCoefs(3, nullptr, a.data(), 1, c, 0, 2), ZQ_MISSING_INPUT);
  EXPECT_EQ(SArrTdPhasorApplyCoefs(3, a.data(), nullptr, 1, c, 0, 2), ZQ_MISSING_OUTPUT_BUFFER);
}

TEST(SignalPhasor, DegreeTwoPolynomialRecovered) {
  const u64 n = 300, first = 40, last = 239;
  // At the last window point x is 199 and the phase about 149.9, nearly 24 turns. Neighbouring
  // points in the window differ by less than 1.2, well under pi, so the wrapped phase can still be
  // followed from point to point without doubt.
  const double c0 = -2.9, c1 = 0.35, c2 = 0.0021;  // phase leaves (-pi, pi] and wraps
  std::vector<real> a(2 * n);
  for (u64 p = 0; p < n; ++p) {
    // The polynomial runs in the distance from first, so c0 is the phase at point 40, not at point
    // 0.
    const double x = double(p) - double(first);
    const cplx z = std::polar(std::exp(-double(p) / 150.0), c0 + c1 * x + c2 * x * x);
    a[p] = z.real();
    a[n + p] = z.imag();
  }
  std::vector<real> coefficients(3, 0.0);
  ASSERT_EQ(SArrTdPhasorCalcCoefs(n, a.data(), 3, coefficients.data(), first, last), ZQ_OK);
  EXPECT_NEAR(coefficients[0], c0, 1e-9);
  EXPECT_NEAR(coefficients[1], c1, 1e-9);
  EXPECT_NEAR(coefficients[2], c2, 1e-9);
  // Removing it leaves a signal of phase 0 everywhere.
  std::vector<real> out(2 * n);
  // The same first must be passed here as to the calculation, since the coefficients only fit
  // distances from that point.
  ASSERT_EQ(SArrTdPhasorApplyCoefs(n, a.data(), out.data(), 3, coefficients.data(), first, last),
            ZQ_OK);
  // This looks at all n points, including those outside the fitted window. The tolerance is looser
  // than for the coefficients because an error in the quadratic one is multiplied by up to 258
  // squared.
  for (u64 p = 0; p < n; ++p) EXPECT_NEAR(std::atan2(out[n + p], out[p]), 0, 1e-6) << p;
  // Fewer window points than coefficients: refused, coefficients kept.
  std::vector<real> kept = {7, 8, 9};
  // Points 10 to 11 make two points even with both ends counted, too few to fix three
  // coefficients.
  EXPECT_EQ(SArrTdPhasorCalcCoefs(n, a.data(), 3, kept.data(), 10, 11), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(kept, (std::vector<real>{7, 8, 9}));
  EXPECT_EQ(SArrTdPhasorCalcCoefs(n, a.data(), 0, kept.data(), 0, 10), ZQ_MISSING_INPUT);
  EXPECT_EQ(SArrTdPhasorCalcCoefs(n, nullptr, 3, kept.data(), 0, 10), ZQ_MISSING_INPUT);
  EXPECT_EQ(SArrTdPhasorCalcCoefs(n, a.data(), 3, nullptr, 0, 10), ZQ_MISSING_OUTPUT_BUFFER);
}

TEST(SignalRegions, MarksAroundTheTwoLinesOnly) {
  const u64 n = 1024;
  std::mt19937_64 rng(6105);
  std::normal_distribution<double> noise(0, 1);
  const double lines[2] = {300, 700};
  std::vector<real> s(2 * n);
  for (u64 p = 0; p < n; ++p) {
    cplx v = 0;
    // Each line peaks at 1000 / 3, about 333, against noise of deviation 1. At 80 points away the
    // real part has fallen to about 0.5, but the imaginary part is still about 12.5 in size.
    for (double centre : lines) v += 1000.0 / cplx(3, centre - double(p));
    s[p] = v.real() + noise(rng);
    s[n + p] = v.imag() + noise(rng);
  }
  for (u32 use_real : {0u, 1u}) {
    SCOPED_TRACE(use_real);
    // 7 is neither of the two allowed marks, so the check on each point also proves that every
    // mark was written.
    std::vector<u32> marks(n, 7);
    ASSERT_EQ(SArrFindSignalRegions(n, s.data(), marks.data(), use_real, 0, 0), ZQ_OK);
    // Two runs of marks, one around each line, nothing far from them.
    int runs = 0;
    for (u64 p = 0; p < n; ++p) {
      ASSERT_TRUE(marks[p] == 0 || marks[p] == 1);
      // Counts a run where a mark follows an unmarked point, or at point 0, which has no point
      // before it.
      if (marks[p] && (p == 0 || !marks[p - 1])) ++runs;
      const bool near_line =
          std::fabs(double(p) - lines[0]) < 80 || std::fabs(double(p) - lines[1]) < 80;
      if (!near_line) {
        EXPECT_EQ(marks[p], 0u) << p;
      }
    }
    EXPECT_EQ(runs, 2);
    for (double centre : lines)
      for (int d = -5; d <= 5; ++d) EXPECT_EQ(marks[u64(centre) + d], 1u) << centre + d;
  }
  // Fewer points than the gap: the marks stay as they were.
  std::vector<u32> marks(9, 7);
  // The status is ZQ_OK even though nothing is written, so a caller that may pass short arrays has
  // to preset the marks.
  EXPECT_EQ(SArrFindSignalRegions(9, s.data(), marks.data(), 0, 0, 0), ZQ_OK);
  EXPECT_EQ(marks, std::vector<u32>(9, 7));
  // marks now has only 9 entries while n is 1024, so the null input must be noticed before any
  // mark is written.
  EXPECT_EQ(SArrFindSignalRegions(n, nullptr, marks.data(), 0, 0, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(SArrFindSignalRegions(n, s.data(), nullptr, 0, 0, 0), ZQ_MISSING_OUTPUT_BUFFER);
}

// A cubic per channel and its derivatives.
struct Cubic {
  double a, b, c, d;
  // Nested form of the polynomial: with coefficients 1, 2, 3, 4 and x = 2 it gives 1 + 2 * (2 + 2
  // * (3 + 2 * 4)) = 49.
  double operator()(double x) const { return a + x * (b + x * (c + x * d)); }
  double First(double x) const { return b + x * (2 * c + 3 * d * x); }
  double Second(double x) const { return 2 * c + 6 * d * x; }
};

// The fitted order is d + 3, thus 4 or 5. A least-squares fit of that degree reproduces a cubic,
// so its derivatives carry rounding error only.
TEST(SignalSavitzkyGolay, DerivativesOfACubicAreExact) {
  const u64 n = 60;
  const Cubic re{1, -0.5, 0.03, 0.002}, im{-2, 0.25, -0.01, 0.0005};
  std::vector<real> in(2 * n);
  for (u64 p = 0; p < n; ++p) in[p] = re(double(p)), in[n + p] = im(double(p));
  const double width = 5;
  struct Case {
    u64 d;
    u32 flags;
    double scale;  // width^d / d!, or 1 with flag 2
  };
  // With a width of 5 the expected factors are 5 for the first derivative and 12.5 for the second;
  // flag 2 asks for the plain derivative.
  for (const Case& c :
       {Case{1, 0, width}, Case{1, 2, 1}, Case{2, 0, width * width / 2}, Case{2, 2, 1}}) {
    SCOPED_TRACE(c.d * 10 + c.flags);
    std::vector<real> out(2 * n);
    u64 order = 0, points = 0;
    real norm = 0;
    ASSERT_EQ(
        SArrSavitskyGolay(n, in.data(), out.data(), width, c.d, &order, &points, &norm, c.flags),
        ZQ_OK);
    EXPECT_EQ(order, c.d + 3);
    // An odd number of points gives the window a centre, with points / 2 neighbours on each side:
    // 11 points make h = 5.
    ASSERT_EQ(points % 2, 1u);
    EXPECT_GT(norm, 0);
    const u64 h = points / 2;
    // Skips the h points at either end, where the window would reach past the array. Writing p + h
    // < n avoids n - h, which would wrap if the window were longer than the signal.
    for (u64 p = h; p + h < n; ++p) {
      const double x = double(p);
      const double want_re = c.d == 1 ? re.First(x) : re.Second(x);
      const double want_im = c.d == 1 ? im.First(x) : im.Second(x);
      EXPECT_NEAR(out[p], c.scale * want_re, 1e-9) << p;
      EXPECT_NEAR(out[n + p], c.scale * want_im, 1e-9) << p;
    }
  }
}

TEST(SignalSavitzkyGolay, ResolutionBoosterIsMinusTheCappedSecondDerivative) {
  const u64 n = 60;
  const Cubic re{1, -0.5, 0.03, -0.002};
  std::vector<real> in(2 * n, 0.0);
  for (u64 p = 0; p < n; ++p) in[p] = re(double(p));
  const double width = 4, scale = 0.5, clip = 0.002;
  u64 order = 0, points = 0;
  real norm = 0;
  std::vector<real> out(2 * n);
  ASSERT_EQ(SArrResolutionBooster(n, in.data(), out.data(), width, scale, 0, 2, &order, &points,
                                  &norm, 0),
            ZQ_OK);
  const u64 h = points / 2;
  // A clip of 0 means no cap. The second derivative is 0.06 - 0.012 x and width squared over 2 is
  // 8, so the wanted output is 0.096 x - 0.48.
  for (u64 p = h; p + h < n; ++p) EXPECT_NEAR(out[p], -width * width / 2 * re.Second(p), 1e-9);
  ASSERT_EQ(SArrResolutionBooster(n, in.data(), out.data(), width, scale, clip, 2, &order, &points,
                                  &norm, 0),
            ZQ_OK);
  // The cap depends on norm, which the call just above has written, so it can only be worked out
  // afterwards. It bounds the negative side: the second derivative turns negative beyond x = 5 and
  // keeps falling.
  const double limit = -2 * clip * norm * scale;
  int capped = 0;
  for (u64 p = h; p + h < n; ++p) {
    const double second = width * width / 2 * re.Second(p);
    capped += second <= limit;
    EXPECT_NEAR(out[p], -std::max(second, limit), 1e-9) << p;
  }
  // Without at least one capped point the loop above would pass without testing the cap at all.
  EXPECT_GT(capped, 0);
  EXPECT_EQ(SArrResolutionBooster(n, in.data(), out.data(), width, scale, clip, 1, &order, &points,
                                  &norm, 0),
            ZQ_ILLEGAL_MODE);
  EXPECT_EQ(SArrResolutionBooster(n, nullptr, out.data(), width, scale, clip, 2, &order, &points,
                                  &norm, 0),
            ZQ_MISSING_INPUT);
  EXPECT_EQ(SArrResolutionBooster(n, in.data(), nullptr, width, scale, clip, 2, &order, &points,
                                  &norm, 0),
            ZQ_MISSING_OUTPUT_BUFFER);
}

// The decay measure by its definition: a = sum k A_k / sum A_k, b = 2 sum k P_k / sum P_k,
// sqrt(a b), repeated over the first floor(4.5 decay) points until the window holds five.
double DecayBySums(const std::vector<cplx>& z, size_t m, bool* short_window) {
  // For moduli exp(-k / tau) the powers fall twice as fast, so their mean index is about tau / 2
  // and the factor 2 brings both measures near tau. The signal needs a nonzero value after point
  // 0; otherwise the next window would be empty or the sums would divide 0 by 0.
  double decay = 0;
  for (bool first = true;; first = false) {
    double sa = 0, ska = 0, sp = 0, skp = 0;
    for (size_t k = 0; k < m; ++k) {
      sa += std::abs(z[k]);
      ska += double(k) * std::abs(z[k]);
      sp += std::norm(z[k]);
      skp += double(k) * std::norm(z[k]);
    }
    decay = std::sqrt((ska / sa) * (2 * skp / sp));
    // The short-window flag is judged on the full length given by the caller, before any pass has
    // cut it down.
    if (first) *short_window = double(m) <= 2 * decay;
    if (double(m) <= 5 * decay) return decay;
    // This is less than the current window, which was more than 5 decays long, so the loop keeps
    // shrinking it. For tau = 50 and 1024 points the first pass gives about 49.3 and cuts the
    // window to 221; the second gives about 47.9, and 221 is within 5 decays.
    m = size_t(4.5 * decay);
  }
}

TEST(SignalDecay, MeanDecayFollowsItsSums) {
  for (double tau : {50.0, 7.5, 400.0}) {
    SCOPED_TRACE(tau);
    const size_t n = 1024;
    std::vector<cplx> z(n);
    std::vector<real> a(2 * n);
    for (size_t k = 0; k < n; ++k) {
      // The turning phase should not matter, because the sums use only moduli and powers.
      z[k] = std::polar(std::exp(-double(k) / tau), 0.3 * double(k));
      a[k] = z[k].real();
      a[n + k] = z[k].imag();
    }
    bool want_short = false;
    const double want = DecayBySums(z, n, &want_short);
    real decay = 0;
    u8 short_window = 9;
    ASSERT_EQ(SArrMeanDecayInPoints(n, a.data(), 0, &decay, &short_window), ZQ_OK);
    EXPECT_NEAR(decay, want, 1e-12 * want);
    EXPECT_EQ(short_window != 0, want_short);
    if (tau == 50.0) {
      // The measure stays a little below tau because the shortened window cuts off the tail of the
      // decay.
      EXPECT_NEAR(decay / tau, 0.96, 0.01);
    }
    // The result is a place on the axis, not a length: the axis starts at 2.0 with 0.5 per point,
    // so a decay of 48 points gives 2 + 24 = 26.
    EXPECT_NEAR(SArrMeanDecayInPhysicalUnits(n, a.data(), 2.0, 2.0 + 0.5 * (n - 1), nullptr),
                2.0 + 0.5 * want, 1e-12 * want);
    // From its spectrum: transformed back, the first n/2 points.
    std::vector<real> spectrum = a;
    ASSERT_EQ(SArrFT(n, spectrum.data(), 0), ZQ_OK);
    const double from_half = DecayBySums(z, n / 2, &want_short);
    ASSERT_EQ(SArrMeanDecayInPoints(n, spectrum.data(), 1, &decay, nullptr), ZQ_OK);
    EXPECT_NEAR(decay, from_half, 1e-9 * from_half);
    // The width is n / (pi * decay) in points of the spectrum: 1024 points and a decay of 50 give
    // about 6.5.
    EXPECT_NEAR(SArrMeanLineWidthInPoints(n, spectrum.data(), 1), n / (kPi * from_half),
                1e-9 * n / from_half);
  }
}

TEST(SignalDecay, Refusals) {
  std::vector<real> zeros(16, 0.0);
  real decay = 5;
  EXPECT_EQ(SArrMeanDecayInPoints(8, zeros.data(), 0, &decay, nullptr), ZQ_MISSING_INPUT);
  // The decay is set to 0 even though the call is refused, so the status must be read to tell this
  // from the real decay of 0 at the end of this test.
  EXPECT_EQ(decay, 0.0);
  EXPECT_EQ(SArrMeanDecayInPoints(1, zeros.data(), 0, &decay, nullptr), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(SArrMeanDecayInPoints(8, nullptr, 0, &decay, nullptr), ZQ_MISSING_INPUT);
  std::vector<real> bad(16, 1.0);
  bad[3] = ___PlsINF;
  EXPECT_EQ(SArrMeanDecayInPoints(8, bad.data(), 0, &decay, nullptr), ZQ_ILLEGAL_ARGUMENT);
  // These forms return the number itself instead of a status, so NaN is how they report failure.
  EXPECT_TRUE(std::isnan(SArrMeanDecayInPhysicalUnits(8, zeros.data(), 0, 1, nullptr)));
  EXPECT_TRUE(std::isnan(SArrMeanLineWidthInPoints(8, zeros.data(), 0)));
  // All of the signal in its first point: a decay of 0.
  std::vector<real> impulse(16, 0.0);
  impulse[0] = 1;
  ASSERT_EQ(SArrMeanDecayInPoints(8, impulse.data(), 0, &decay, nullptr), ZQ_OK);
  EXPECT_EQ(decay, 0.0);
}

TEST(SignalCorrelation, AutoCorrelationByItsSums) {
  std::mt19937_64 rng(3);
  std::normal_distribution<double> normal(0, 1);
  const size_t n = 37;
  std::vector<cplx> z(n);
  std::vector<real> a(2 * n);
  for (size_t k = 0; k < n; ++k) {
    z[k] = {normal(rng), normal(rng)};
    a[k] = z[k].real();
    a[n + k] = z[k].imag();
  }
  for (u32 raw : {0u, 1u}) {
    std::vector<real> out(2 * n);
    ASSERT_EQ(SArrAutoCorr(n, a.data(), out.data(), raw), ZQ_OK);
    for (size_t k = 0; k < n; ++k) {
      cplx s = 0;
      // The later value is the conjugated one, so a signal whose phase grows by w per point gives
      // a phase of -w * k at lag k. Lag k has n - k terms, down to a single one at lag 36, and the
      // division applies only when raw is 0.
      for (size_t j = 0; j + k < n; ++j) s += z[j] * std::conj(z[j + k]);
      if (!raw) s /= double(n - k);
      EXPECT_NEAR(out[k], s.real(), 1e-13 * (1 + std::abs(s)));
      EXPECT_NEAR(out[n + k], s.imag(), 1e-13 * (1 + std::abs(s)));
    }
  }
  // Sharing one array is refused: storing lag 0 would overwrite the first value, which every later
  // lag still reads.
  EXPECT_EQ(SArrAutoCorr(n, a.data(), a.data(), 0), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(SArrAutoCorr(n, nullptr, a.data(), 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(SArrAutoCorr(n, a.data(), nullptr, 0), ZQ_MISSING_OUTPUT_BUFFER);
}

TEST(SignalChannels, ConvolutionHistogramAndApodizationTreatBothChannels) {
  const u64 n = 6;
  const std::vector<real> in = {1, 2, 3, 4, 5, 6, -1, 0, 1, 0, -1, 0};
  // A kernel of one 2: every value doubled.
  std::vector<real> out(2 * n);
  const real two[1] = {2};
  ASSERT_EQ(SArrConvolute(n, in.data(), out.data(), 1, two), ZQ_OK);
  for (u64 i = 0; i < 2 * n; ++i) EXPECT_EQ(out[i], 2 * in[i]);
  EXPECT_EQ(SArrConvolute(n, nullptr, out.data(), 1, two), ZQ_MISSING_INPUT);
  EXPECT_EQ(SArrConvolute(n, in.data(), nullptr, 1, two), ZQ_MISSING_OUTPUT_BUFFER);

  // Five bins of width 2, bin 2 holding [0, 2): real 1 | 2 3 | 4 5 | 6 -> bins 2, 3, 4, 4(end);
  // imaginary -1 -> bin 1, 0 -> bin 2, 1 -> bin 2.
  std::vector<real> counts(10, 9.0);
  ASSERT_EQ(SArrHistogram(n, in.data(), counts.data(), 5, 2.0, 0), ZQ_OK);
  // Bins 0 to 4 run from -4 to 6, and the upper end belongs to the last one, so 4, 5 and 6 make
  // three there. The imaginary half has two values of -1 in bin 1 and four in bin 2.
  EXPECT_EQ(counts, (std::vector<real>{0, 0, 1, 2, 3, 0, 2, 4, 0, 0}));
  ASSERT_EQ(SArrHistogram(n, in.data(), counts.data(), 5, 2.0, 1), ZQ_OK);
  // With the last argument 1 these are the counts without the first and last points: real 1 and 6
  // and imaginary -1 and 0 are gone, leaving four values per channel.
  EXPECT_EQ(counts, (std::vector<real>{0, 0, 0, 2, 2, 0, 1, 3, 0, 0}));
  EXPECT_EQ(SArrHistogram(n, in.data(), nullptr, 5, 2.0, 0), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(SArrHistogram(n, nullptr, counts.data(), 5, 2.0, 0), ZQ_MISSING_INPUT);

  // Exponential window exp(-t / T) over t = 0 ... 5 with T = 2 on both channels.
  std::vector<real> a = in;
  const real parameters[2] = {2.0, 0.0};
  ASSERT_EQ(SArrTdApodize(APODIZATION_EXPONENTIAL, n, a.data(), 0, 5, parameters), ZQ_OK);
  std::vector<real> re(in.begin(), in.begin() + n), im(in.begin() + n, in.end());
  // Each channel is windowed by the plain real function on its own, and the results must match the
  // split form exactly.
  ASSERT_EQ(RArrApodization(APODIZATION_EXPONENTIAL, n, re.data(), 0, 5, parameters), ZQ_OK);
  ASSERT_EQ(RArrApodization(APODIZATION_EXPONENTIAL, n, im.data(), 0, 5, parameters), ZQ_OK);
  for (u64 k = 0; k < n; ++k) {
    EXPECT_EQ(a[k], re[k]);
    EXPECT_EQ(a[n + k], im[k]);
  }
  // Makes sure the window did something, since two untouched arrays would also agree. At t = 5 the
  // factor is exp(-2.5), about 0.08, which takes 6 to about 0.49.
  EXPECT_NE(re[n - 1], in[n - 1]);
  // An unknown window leaves the signal as it was.
  a = in;
  EXPECT_EQ(SArrTdApodize(9, n, a.data(), 0, 5, parameters), ZQ_UNKNOWN_ID);
  EXPECT_EQ(a, in);
  EXPECT_EQ(SArrTdApodize(1, n, nullptr, 0, 5, parameters), ZQ_MISSING_INPUT);
}

// The index counts plain reals in the array, so 4 marks a[4] and nothing else besides a[0].
TEST(SignalArtifacts, MarksTheIndexAndTheFirstPointUndefined) {
  std::vector<real> a = {1, 2, 3, 4, 5, 6};
  int parameters = 0;
  ASSERT_EQ(SArrArtifactRemoval(a.data(), 4, 0, &parameters), ZQ_OK);
  EXPECT_TRUE(std::isnan(a[0]) && std::isnan(a[4]));
  EXPECT_EQ(a[1], 2.0);
  EXPECT_EQ(a[5], 6.0);
  EXPECT_EQ(SArrArtifactRemoval(a.data(), 4, 0, nullptr), ZQ_MISSING_PARAMETERS);
  // A null array succeeds even with null parameters, so the array is checked before them.
  EXPECT_EQ(SArrArtifactRemoval(nullptr, 4, 0, nullptr), ZQ_OK);
}

}  // namespace arrays_signal_signal_time_domain_test
