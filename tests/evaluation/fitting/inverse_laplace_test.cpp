// InverseLaplaceTransform: what a single evaluation makes of a start distribution (hand-worked
// values), the held offset, the floor of the amplitudes, the refusals, and the two peaks of a
// noisy two-component curve against an NNLS reference with Tikhonov rows.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "evaluation/fitting/laplace_reference.h"
#include "evaluation/fitting/minimizer.h"
#include "quor/fits.h"
#include "quor/status.h"

namespace quor_test {
namespace evaluation_fitting_inverse_laplace_test {

using Values = std::vector<double>;

constexpr u32 kHoldOffset = 0x10000, kAutoStart = 0x20000, kNormalize = 0x40000;

// The index of the largest amplitude in [from, to).
u64 Largest(const Values& a, u64 from, u64 to) {
  u64 best = from;
  for (u64 j = from; j < to; ++j)
    if (a[j] > a[best]) best = j;
  return best;
}

TEST(InverseLaplaceTransform, OneEvaluationPinsTheEndsAndSpreadsStrictMaxima) {
  // With a budget of 0 or 1 the start is evaluated once: the amplitudes come back floored at
  // 1e-5 of the scale, the two at each end at that floor, and every strict local maximum
  // (taken from the lower end on, with the values changed so far) that exceeds its higher
  // neighbour by more than 0.8 % of itself hands a quarter of that excess to each neighbour.
  struct Case {
    const char* what;
    u32 flags;
    Values y;  // the scale is y[0] - y[n-1] under kNormalize
    double offset, expected_offset;
    Values start, expected;
  };
  const double f = 1e-5;
  const Case cases[] = {
      {"a peak spread, a plateau kept",
       0,
       {3, 2, 1},
       0.25,
       0.25,
       {5, 5, 1, 4, 1, 2, 2, 1, 5, 5},
       {f, f, 1.75, 2.5, 1.75, 2, 2, 1, f, f}},
      {"a bump of 0.1 % kept",
       0,
       {3, 2, 1},
       -0.5,
       -0.5,
       {1, 1, 1, 1.001, 1, 1, 1},
       {f, f, 1, 1.001, 1, f, f}},
      {"scale 2, offset held, negative and zero starts floored",
       kNormalize | kHoldOffset,
       {3, 2, 1},
       0.7,
       0.7,
       {4, 4, -1, 0.5, 6, 0.5, 1, 4, 4},
       {2 * f, 2 * f, 2 * f, 1.875, 3.25, 1.875, 1, 2 * f, 2 * f}},
      {"automatic start: offset y[n-1], equal shares",
       kAutoStart,
       {3, 2, 1},
       9,
       1,
       {9, 9, 9, 9, 9},
       {f, 0.1 + 0.75 * f, 0.2 + 0.5 * f, 0.1 + 0.75 * f, f}},
  };
  const Values x = {0.0, 0.5, 2.0};
  for (const Case& c : cases) {
    for (double budget : {0.0, 1.0}) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(budget);
      const u64 M = c.start.size();
      Values rates(M), a = c.start, residuals(x.size(), -1);
      for (u64 j = 0; j < M; ++j) rates[j] = 0.1 * double(j + 1);
      double offset = c.offset;
      const double settings[4] = {0, 0, budget, 0};
      ASSERT_EQ(
          InverseLaplaceTransform(1, c.flags, x.size(), x.data(), c.y.data(), M, rates.data(),
                                  a.data(), &offset, settings, residuals.data(), nullptr, nullptr),
          ZQ_OK);
      EXPECT_NEAR(offset, c.expected_offset, 1e-15 * std::fabs(c.expected_offset));
      for (u64 j = 0; j < M; ++j) EXPECT_NEAR(a[j], c.expected[j], 1e-13 * c.expected[j]) << j;
      for (u64 i = 0; i < x.size(); ++i) {
        double model = c.expected_offset;
        for (u64 j = 0; j < M; ++j) model += c.expected[j] * std::exp(-rates[j] * x[i]);
        EXPECT_NEAR(residuals[i], c.y[i] - model, 1e-13) << i;
      }
    }
  }
}

using Curve = LaplaceReference;

// The start the ILT step makes without smoothing: one spike per discrete component, here at the
// grid points nearest the true rates with half the true amplitude. The fit spreads each spike
// into a peak of the true weight, centred within one grid point of the true rate and of the NNLS
// reference's peak.
TEST(InverseLaplaceTransform, TwoComponentsGiveTwoPeaksAtTheirRates) {
  const Curve c;
  ASSERT_EQ(c.rates.size(), c.nnls.size());
  ASSERT_EQ(c.nnls_peaks.size(), 2u);
  ASSERT_EQ(c.true_peaks.size(), 2u);
  const u64 M = c.rates.size(), n = c.t.size();
  Values a(M, 0.0), residuals(n);
  for (u64 p : c.true_peaks) a[p] = 0.5;
  double offset = 0.05;
  const double settings[4] = {0, 0, 20000, 0};
  ASSERT_EQ(
      InverseLaplaceTransform(1, kNormalize, n, c.t.data(), c.y.data(), M, c.rates.data(), a.data(),
                              &offset, settings, residuals.data(), nullptr, nullptr),
      ZQ_OK);
  const u64 middle = (c.true_peaks[0] + c.true_peaks[1]) / 2;
  const u64 ranges[2][2] = {{0, middle}, {middle, M}};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const long peak = static_cast<long>(Largest(a, ranges[k][0], ranges[k][1]));
    EXPECT_LE(std::abs(peak - static_cast<long>(c.true_peaks[k])), 1);
    EXPECT_LE(std::abs(peak - static_cast<long>(c.nnls_peaks[k])), 1);
    double weight = 0;
    for (u64 j = ranges[k][0]; j < ranges[k][1]; ++j) weight += a[j];
    EXPECT_NEAR(weight, 1.0, 0.05);  // each component has amplitude 1
  }
  for (double v : a) EXPECT_GT(v, 0.0);
  // The residuals are data minus the returned model, and at the noise (0.5 % of y[0]).
  double ss = 0;
  for (u64 i = 0; i < n; ++i) {
    double model = offset;
    for (u64 j = 0; j < M; ++j) model += a[j] * std::exp(-c.rates[j] * c.t[i]);
    EXPECT_NEAR(residuals[i], c.y[i] - model, 1e-12);
    ss += residuals[i] * residuals[i];
  }
  EXPECT_LT(std::sqrt(ss / double(n)), 1.5 * 0.005 * c.y[0]);
}

TEST(InverseLaplaceTransform, HeldOffsetStaysThroughARun) {
  const Curve c;
  const u64 M = c.rates.size(), n = c.t.size();
  ASSERT_GT(M, 4u);
  Values a(M, 0.0);
  double offset = 0.125;
  const double settings[4] = {0, 0, 3000, 0};
  ASSERT_EQ(InverseLaplaceTransform(1, kAutoStart | kHoldOffset | kNormalize, n, c.t.data(),
                                    c.y.data(), M, c.rates.data(), a.data(), &offset, settings,
                                    nullptr, nullptr, nullptr),
            ZQ_OK);
  EXPECT_EQ(offset, 0.125);
  const double scale = c.y[0] - c.y[n - 1];
  for (double v : a) EXPECT_GE(v, 1e-5 * scale * (1 - 1e-12));
}

// Counts the new best values and stops the run at the third.
u32 StopAtThirdBest(FitMinimizer* m, u32 event) {
  auto* count = static_cast<int*>(m->callbackContext);
  if (event != kMinimizerNewBest) return 0;
  return ++*count == 3 ? static_cast<u32>(ZQ_TOO_MANY_CALLS) : 0u;
}

TEST(InverseLaplaceTransform, CallbackStopIsASuccessAndOtherStatusesFail) {
  const Curve c;
  const u64 M = c.rates.size(), n = c.t.size();
  Values a(M, 0.0);
  double offset = 0;
  const double settings[4] = {0, 0, 20000, 0};
  int count = 0;
  ASSERT_EQ(InverseLaplaceTransform(1, kAutoStart | kNormalize | 0x80000000u, n, c.t.data(),
                                    c.y.data(), M, c.rates.data(), a.data(), &offset, settings,
                                    nullptr, StopAtThirdBest, &count),
            ZQ_OK);
  EXPECT_EQ(count, 3);
  for (double v : a) EXPECT_GT(v, 0.0);

  struct Refusal {
    const char* what;
    u64 mode, n, M;
    bool x, y, rates, settings, a, offset;
    StatusCode status;
  };
  const Refusal refusals[] = {
      {"mode 2", 2, 64, M, true, true, true, true, true, true, ZQ_ILLEGAL_MODE},
      {"no x", 1, 64, M, false, true, true, true, true, true, ZQ_MISSING_INPUT},
      {"no rates", 1, 64, M, true, true, false, true, true, true, ZQ_MISSING_INPUT},
      {"no settings", 1, 64, M, true, true, true, false, true, true, ZQ_MISSING_INPUT},
      {"no amplitudes", 1, 64, M, true, true, true, true, false, true, ZQ_MISSING_OUTPUT_BUFFER},
      {"no offset", 1, 64, M, true, true, true, true, true, false, ZQ_MISSING_OUTPUT_BUFFER},
      {"no points", 1, 0, M, true, true, true, true, true, true, ZQ_ILLEGAL_ARGUMENT},
      {"one rate", 1, 64, 1, true, true, true, true, true, true, ZQ_ILLEGAL_ARGUMENT},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    Values b(M, 0.5);
    double o = 0.25;
    EXPECT_EQ(
        InverseLaplaceTransform(r.mode, 0, r.n, r.x ? c.t.data() : nullptr,
                                r.y ? c.y.data() : nullptr, r.M, r.rates ? c.rates.data() : nullptr,
                                r.a ? b.data() : nullptr, r.offset ? &o : nullptr,
                                r.settings ? settings : nullptr, nullptr, nullptr, nullptr),
        r.status);
    EXPECT_EQ(b, Values(M, 0.5));  // nothing written
    EXPECT_EQ(o, 0.25);
  }
}

}  // namespace evaluation_fitting_inverse_laplace_test
}  // namespace quor_test
