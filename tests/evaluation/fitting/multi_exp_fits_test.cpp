// The multi-exponential fits: NIST's Lanczos problems, decays with known components, the
// automatic number of components, one damped complex oscillation, budgets and statuses.
#include "evaluation/fitting/multi_exp_fits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "evaluation/fitting/minimizer.h"
#include "quor/fits.h"
#include "quor/random.h"
#include "quor/status.h"
#include "support/vector_table.h"

namespace evaluation_fitting_multi_exp_fits_test {

using Array = std::vector<double>;

const quor_test::VectorCase& NistCase(const char* name) {
  static const auto cases = quor_test::ReadVectorTable("nist/strd.txt");
  for (const auto& c : cases)
    if (c.name == name) return c;
  ADD_FAILURE() << "no case " << name;
  return cases.front();
}

double Rss(const Array& x, const Array& y, const Array& a, const Array& r, double offset) {
  double sum = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    double m = offset;
    for (size_t k = 0; k < a.size(); ++k) m += a[k] * std::exp(-r[k] * x[i]);
    sum += (y[i] - m) * (y[i] - m);
  }
  return sum;
}

struct ExpFit {
  Array a, r, residuals;
  double offset = 0, rms = -1;
  StatusCode status = ~0u;
};

u64 g_lanczosCalls = 0;
u32 CountLanczosCalls(FitMinimizer*, u32 event) {
  if (event == kMinimizerCall) ++g_lanczosCalls;
  return ZQ_OK;
}

// MultiExpFit from the NIST order A1 R1 A2 R2 A3 R3; the components come back sorted by rate.
ExpFit FitLanczos(const quor_test::VectorCase& c, const Array& start) {
  ExpFit f;
  for (size_t k = 0; k < 3; ++k) {
    f.a.push_back(start[2 * k]);
    f.r.push_back(start[2 * k + 1]);
  }
  const Array& x = c.Field("x");
  const Array& y = c.Field("y");
  f.residuals.assign(x.size(), 0);
  g_lanczosCalls = 0;
  f.status = MultiExpFit(0x10000, x.size(), x.data(), y.data(), 3, f.a.data(), f.r.data(),
                         &f.offset, &f.rms, f.residuals.data(), CountLanczosCalls);
  std::vector<std::pair<double, double>> byRate;
  for (size_t k = 0; k < 3; ++k) byRate.emplace_back(f.r[k], f.a[k]);
  std::sort(byRate.begin(), byRate.end());
  for (size_t k = 0; k < 3; ++k) {
    f.r[k] = byRate[k].first;
    f.a[k] = byRate[k].second;
  }
  return f;
}

// Lanczos1/2 from NIST's second start to 9 and 6 significant digits of the certified values.
// Lanczos3 is still descending its valley when the budget (13650 calls) runs out: the run
// ends as a success about 4 % above the certified residual sum of squares (1.678e-8).
TEST(MultiExpFit, NistLanczos) {
  struct Case {
    const char* name;
    double digits;  // relative tolerance of each parameter
    double rss;     // relative tolerance of the residual sum of squares (Lanczos1's residuals
                    // are at the rounding of the sums, 1e-13)
  };
  for (const Case& t :
       {Case{"lanczos1", 5e-9, 1e-2}, Case{"lanczos2", 5e-6, 1e-6}, Case{"lanczos3", 0, 0.05}}) {
    SCOPED_TRACE(t.name);
    const auto& c = NistCase(t.name);
    const ExpFit f = FitLanczos(c, c.Field("start2"));
    ASSERT_EQ(f.status, ZQ_OK);
    EXPECT_EQ(f.offset, 0.0);  // held
    const Array& cert = c.Field("certified");
    const double rss = Rss(c.Field("x"), c.Field("y"), f.a, f.r, 0);
    std::printf("%s from start 2: rss %.6g (certified %.6g) in %llu calls\n", t.name, rss,
                c.Field("rss")[0], static_cast<unsigned long long>(g_lanczosCalls));
    for (size_t k = 0; k < 3 && t.digits > 0; ++k) {
      EXPECT_NEAR(f.a[k], cert[2 * k], t.digits * cert[2 * k]) << k;
      EXPECT_NEAR(f.r[k], cert[2 * k + 1], t.digits * cert[2 * k + 1]) << k;
    }
    EXPECT_NEAR(rss, c.Field("rss")[0], t.rss * c.Field("rss")[0]);
    EXPECT_NEAR(f.rms * f.rms * 24, rss, t.rss * rss);
    if (t.digits == 0) {
      // Bound by the budget: one iteration past it, and the final call.
      EXPECT_GT(g_lanczosCalls, quor::MultiExpCallBudget(3));
      EXPECT_LE(g_lanczosCalls, quor::MultiExpCallBudget(3) + 6 + 2 + 1);
    }
  }
}

// From NIST's first start the search settles in another minimum: it still succeeds and lowers
// the residual sum of squares of the start.
TEST(MultiExpFit, NistLanczosFromTheFirstStart) {
  for (const char* name : {"lanczos1", "lanczos2"}) {
    SCOPED_TRACE(name);
    const auto& c = NistCase(name);
    const Array& s = c.Field("start1");
    const double startRss =
        Rss(c.Field("x"), c.Field("y"), {s[0], s[2], s[4]}, {s[1], s[3], s[5]}, 0);
    const ExpFit f = FitLanczos(c, s);
    ASSERT_EQ(f.status, ZQ_OK);
    const double rss = Rss(c.Field("x"), c.Field("y"), f.a, f.r, 0);
    std::printf("%s from start 1: rss %.6g (start %.6g)\n", name, rss, startRss);
    EXPECT_LT(rss, startRss);
  }
}

// y = 2 + 5 exp(-3 x) without noise, from computed start values, with and without normalising;
// the residuals are model minus data and the rms their root mean square.
TEST(MultiExpFit, OneComponentWithOffsetAndResidualSigns) {
  Array x, y;
  for (int i = 0; i < 60; ++i) {
    x.push_back(0.02 + 0.05 * i);
    y.push_back(2 + 5 * std::exp(-3 * x.back()));
  }
  for (u32 flags : {0x20000u, 0x60000u}) {
    SCOPED_TRACE(flags);
    double a = 0, r = 0, offset = 0, rms = -1;
    Array residuals(x.size(), 99);
    ASSERT_EQ(MultiExpFit(flags, x.size(), x.data(), y.data(), 1, &a, &r, &offset, &rms,
                          residuals.data(), nullptr),
              ZQ_OK);
    EXPECT_NEAR(r, 3, 3e-3);
    EXPECT_NEAR(a, 5, 5e-3);
    EXPECT_NEAR(offset, 2, 2e-3);
    double sum = 0;
    for (size_t i = 0; i < x.size(); ++i) {
      const double model = offset + a * std::exp(-r * x[i]);
      EXPECT_NEAR(residuals[i], model - y[i], 1e-12);
      sum += residuals[i] * residuals[i];
    }
    EXPECT_NEAR(rms, std::sqrt(sum / x.size()), 1e-15);
  }
  // With the offset held it comes back unchanged, also when the data are normalised (by
  // y[0] - y[n-1] = 2.9 here, where 0.1 / 2.9 * 2.9 is not 0.1 in doubles).
  {
    Array xs, ys;
    for (int i = 0; i < 40; ++i) {
      xs.push_back(0.05 * i);
      ys.push_back(i == 39 ? 0.1 : 0.1 + 2.9 * std::exp(-2 * xs.back()));
    }
    ys[0] = 3.0;
    ASSERT_NE(0.1 / (ys[0] - ys[39]) * (ys[0] - ys[39]), 0.1);
    double a = 2, r = 1, offset = 0.1, rms;
    ASSERT_EQ(MultiExpFit(0x50000, xs.size(), xs.data(), ys.data(), 1, &a, &r, &offset, &rms,
                          nullptr, nullptr),
              ZQ_OK);
    EXPECT_EQ(offset, 0.1);
  }
  // Held in the complex fit as well.
  {
    const double xs[] = {0, 0.1, 0.2, 0.3}, ys[] = {3.0, 2, 1, 0.1, 0, 0.5, 0.2, 0.1};
    double a = 1, r = 1, f = 1, o[2] = {0.1, 0.7}, p = 0, rms;
    ASSERT_EQ(MultiExpComplexFit(0x50000, 4, xs, ys, 1, &a, &r, &f, o, &p, &rms, nullptr), ZQ_OK);
    EXPECT_EQ(o[0], 0.1);
    EXPECT_EQ(o[1], 0.7);
  }
  // With the offset held it comes back unchanged, also when the data are normalised.
  for (u32 flags : {0x30000u, 0x70000u}) {
    double a = 1, r = 1, offset = 2, rms;
    ASSERT_EQ(MultiExpFit(flags, x.size(), x.data(), y.data(), 1, &a, &r, &offset, &rms, nullptr,
                          nullptr),
              ZQ_OK);
    EXPECT_EQ(offset, 2.0);
    EXPECT_NEAR(r, 3, 3e-3);
  }
}

TEST(MultiExpFit, StatusesOfMissingOrTooFewInputs) {
  const double x[] = {0, 1, 2}, y[] = {3, 2, 1.5};
  double a = 1, r = 1, o = 0, rms = 0;
  struct Case {
    const char* name;
    StatusCode got, expected;
  };
  const std::vector<Case> cases = {
      {"no x", MultiExpFit(0, 3, nullptr, y, 1, &a, &r, &o, &rms, nullptr, nullptr),
       ZQ_MISSING_INPUT},
      {"no y", MultiExpFit(0, 3, x, nullptr, 1, &a, &r, &o, &rms, nullptr, nullptr),
       ZQ_MISSING_INPUT},
      {"no amplitudes", MultiExpFit(0, 3, x, y, 1, nullptr, &r, &o, &rms, nullptr, nullptr),
       ZQ_MISSING_OUTPUT_BUFFER},
      {"no rates", MultiExpFit(0, 3, x, y, 1, &a, nullptr, &o, &rms, nullptr, nullptr),
       ZQ_MISSING_OUTPUT_BUFFER},
      {"no offset", MultiExpFit(0, 3, x, y, 1, &a, &r, nullptr, &rms, nullptr, nullptr),
       ZQ_MISSING_OUTPUT_BUFFER},
      {"no rms", MultiExpFit(0, 3, x, y, 1, &a, &r, &o, nullptr, nullptr, nullptr),
       ZQ_MISSING_OUTPUT_BUFFER},
      // The rate limit is read at the third abscissa.
      {"two points", MultiExpFit(0, 2, x, y, 1, &a, &r, &o, &rms, nullptr, nullptr),
       ZQ_ILLEGAL_ARGUMENT},
      {"no points", MultiExpFit(0, 0, x, y, 1, &a, &r, &o, &rms, nullptr, nullptr),
       ZQ_ILLEGAL_ARGUMENT},
      // Pointer arrays beyond memory: refused before the caller's values are touched.
      {"absurd count", MultiExpFit(0, 3, x, y, u64{1} << 62, &a, &r, &o, &rms, nullptr, nullptr),
       ZQ_NO_MEMORY},
      {"auto: no N",
       MultiExpAutoFit(0, 3, x, y, nullptr, &a, &r, &o, &rms, nullptr, nullptr, nullptr),
       ZQ_MISSING_OUTPUT_BUFFER},
      {"auto: no x",
       MultiExpAutoFit(0, 3, nullptr, y, nullptr, &a, &r, &o, &rms, nullptr, nullptr, nullptr),
       ZQ_MISSING_INPUT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.expected);
  }
  EXPECT_EQ(a, 1.0);
  EXPECT_EQ(r, 1.0);
  // A maximum of 0 components: nothing to hold a component in.
  u64 N = 0;
  EXPECT_EQ(MultiExpAutoFit(0, 3, x, y, &N, &a, &r, &o, &rms, nullptr, nullptr, nullptr),
            ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(N, 0u);
  u64 one = 1;
  EXPECT_EQ(MultiExpAutoFit(0, 2, x, y, &one, &a, &r, &o, &rms, nullptr, nullptr, nullptr),
            ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(one, 0u);  // no component after a failed fit
}

// P (P (35 P + 30) + 25) with P = 2N + 1, saturating where it no longer fits in 64 bits.
TEST(MultiExpFit, CallBudget) {
  struct Case {
    u64 components, budget;
  };
  const u64 all = ~0ull;
  // N = 2^20: P = 2097153, 35 P^3 + 30 P^2 + 25 P = 322818076286125895505 > 2^64.
  for (const Case& c : {Case{0, 90}, Case{1, 1290}, Case{2, 5250}, Case{3, 13650}, Case{100000, 0},
                        Case{u64{1} << 20, all}, Case{u64{1} << 63, all}, Case{all, all}}) {
    SCOPED_TRACE(c.components);
    if (c.budget == 0) {
      // 35 (200001)^3 + 30 (200001)^2 + 25 (200001), exact in 64 bits.
      const unsigned __int128 p = 200001;
      const unsigned __int128 exact = p * (p * (35 * p + 30) + 25);
      EXPECT_EQ(quor::MultiExpCallBudget(c.components), static_cast<u64>(exact));
    } else {
      EXPECT_EQ(quor::MultiExpCallBudget(c.components), c.budget);
    }
  }
}

// The fit hands its budget, flags and events to the minimiser: bit 31 brings event 63, and an
// answer of 73 there ends the fit as a success with its values converted back.
struct Seen {
  u64 maxCalls = 0;
  u64 bests = 0;
};
Seen g_seen;

u32 StopAtFirstBest(FitMinimizer* m, u32 event) {
  if (event == kMinimizerStart) g_seen.maxCalls = m->maxCalls;
  if (event == kMinimizerNewBest && ++g_seen.bests == 1) return ZQ_TOO_MANY_CALLS;
  return ZQ_OK;
}

TEST(MultiExpFit, CallbackBudgetAndStopAsSuccess) {
  Array x, y;
  for (int i = 0; i < 20; ++i) {
    x.push_back(0.1 * (i + 1));
    y.push_back(1 + 4 * std::exp(-2 * x.back()) + 2 * std::exp(-9 * x.back()));
  }
  for (u64 N : {1u, 2u, 3u}) {
    SCOPED_TRACE(N);
    g_seen = Seen{};
    Array a(N, 1.0), r(N);
    for (u64 k = 0; k < N; ++k) r[k] = 1.0 + 3.0 * k;
    double offset = 0.5, rms = -1;
    ASSERT_EQ(MultiExpFit(0x80000000u, x.size(), x.data(), y.data(), N, a.data(), r.data(), &offset,
                          &rms, nullptr, StopAtFirstBest),
              ZQ_OK);
    EXPECT_EQ(g_seen.maxCalls, quor::MultiExpCallBudget(N));
    EXPECT_EQ(g_seen.bests, 1u);
    // Rates come back as rates (positive, within the target's limits), not logarithms.
    for (u64 k = 0; k < N; ++k) {
      EXPECT_GE(r[k], -std::log(0.95) / x.back() * (1 - 1e-12));
      EXPECT_LE(r[k], -std::log(0.05) / x[2] * (1 + 1e-12));
    }
    EXPECT_EQ(rms, std::sqrt(Rss(x, y, a, r, offset) / x.size()));
  }
}

// Rates 10 and 100 with an offset and noise of 0.1 % of the amplitude (fixed seed): two
// components, within 3 % of the rates; never more than maximum - 1.
TEST(MultiExpAutoFit, FindsTwoComponentsInANoisyDecay) {
  ZqSetRandomSeed(20261213);
  Array x, y;
  for (int i = 0; i < 300; ++i) {
    x.push_back(0.001 * (i + 1));
    y.push_back(0.2 + 1.0 * std::exp(-10 * x.back()) + 1.0 * std::exp(-100 * x.back()) +
                pRgNormal(0, 0.002));
  }
  struct Case {
    u64 maximum, expected;
  };
  for (const Case& c : {Case{10, 2}, Case{3, 2}, Case{2, 1}}) {
    SCOPED_TRACE(c.maximum);
    u64 N = c.maximum;
    Array a(N, 0), r(N, 0), residuals(x.size(), 0);
    double offset = 0, rms = -1;
    ASSERT_EQ(MultiExpAutoFit(0x60000, x.size(), x.data(), y.data(), &N, a.data(), r.data(),
                              &offset, &rms, residuals.data(), nullptr, nullptr),
              ZQ_OK);
    ASSERT_EQ(N, c.expected);
    if (N == 2) {
      Array rates(r.begin(), r.begin() + 2);
      std::sort(rates.begin(), rates.end());
      EXPECT_NEAR(rates[0], 10, 0.3);
      EXPECT_NEAR(rates[1], 100, 3);
      EXPECT_NEAR(offset, 0.2, 0.01);
      EXPECT_LT(rms, 0.0025);
    }
    Array kept_a(a.begin(), a.begin() + N), kept_r(r.begin(), r.begin() + N);
    EXPECT_NEAR(rms, std::sqrt(Rss(x, y, kept_a, kept_r, offset) / x.size()), 1e-12);
  }
}

// Each added component starts at a third (0.33) of the smallest amplitude and three times the
// largest rate of the previous fit: seen in the search's own values (amplitudes, log-rates) at
// the end of the one-component fit and at the first evaluation of the two-component fit.
struct Growth {
  std::vector<std::vector<double>> ends, starts;
};
Growth g_growth;

u32 WatchGrowth(FitMinimizer* m, u32 event) {
  std::vector<double> v;
  for (u64 i = 0; i < m->paramCount; ++i) v.push_back(*m->values[i]);
  if (event == kMinimizerEnd) g_growth.ends.push_back(v);
  if (event == kMinimizerStart) g_growth.starts.push_back(v);
  return ZQ_OK;
}

TEST(MultiExpAutoFit, AddedComponentStartsFromThePreviousFit) {
  Array x, y;
  for (int i = 0; i < 80; ++i) {
    x.push_back(0.01 * (i + 1));
    y.push_back(0.1 + 2 * std::exp(-3 * x.back()) + 0.5 * std::exp(-40 * x.back()));
  }
  g_growth = Growth{};
  u64 N = 3;
  Array a(3, 0), r(3, 0);
  a[0] = 1;
  r[0] = 1;
  double offset = 0, rms;
  ASSERT_EQ(MultiExpAutoFit(0, x.size(), x.data(), y.data(), &N, a.data(), r.data(), &offset, &rms,
                            nullptr, WatchGrowth, nullptr),
            ZQ_OK);
  ASSERT_GE(g_growth.ends.size(), 2u);
  ASSERT_GE(g_growth.starts.size(), 2u);
  const auto& one = g_growth.ends[0];    // offset, A0, lnR0
  const auto& two = g_growth.starts[1];  // offset, A0, A1, lnR0, lnR1
  ASSERT_EQ(one.size(), 3u);
  ASSERT_EQ(two.size(), 5u);
  EXPECT_EQ(two[0], one[0]);
  EXPECT_EQ(two[1], one[1]);
  EXPECT_DOUBLE_EQ(two[2], 0.33 * one[1]);
  EXPECT_DOUBLE_EQ(two[3], one[2]);
  EXPECT_NEAR(two[4], one[2] + std::log(3.0), 1e-12);
}

TEST(MultiExpAutoFit, AMaximumOfOneFitsOneComponent) {
  Array x, y;
  for (int i = 0; i < 30; ++i) {
    x.push_back(0.05 * (i + 1));
    y.push_back(3 * std::exp(-2 * x.back()));
  }
  u64 N = 1;
  double a = 0, r = 0, offset = 0, rms;
  ASSERT_EQ(MultiExpAutoFit(0x30000, x.size(), x.data(), y.data(), &N, &a, &r, &offset, &rms,
                            nullptr, nullptr, nullptr),
            ZQ_OK);
  EXPECT_EQ(N, 1u);
  EXPECT_NEAR(r, 2, 2e-3);
  EXPECT_NEAR(a, 3, 3e-3);
}

// One damped oscillation, 1.2 exp(-0.8 x) exp(i (2 pi 1.5 x + 0.4)) plus an offset, over about
// four periods without noise, from starts within 20 %: rate, frequency and phase within 0.1 %.
TEST(MultiExpComplexFit, RecoversOneDampedOscillation) {
  const double A = 1.2, R = 0.8, F = 2 * M_PI * 1.5, phi = 0.4, o_re = 0.1, o_im = -0.05;
  const u64 n = 200;
  Array x(n), y(2 * n);
  for (u64 i = 0; i < n; ++i) {
    x[i] = 0.015 * i;
    const double e = A * std::exp(-R * x[i]);
    y[i] = o_re + e * std::cos(F * x[i] + phi);
    y[n + i] = o_im + e * std::sin(F * x[i] + phi);
  }
  double a = 1.0, r = 0.95, f = 0.85 * F, offset[2] = {0, 0}, phase = 0.45, rms = -1;
  Array residuals(2 * n, 99);
  ASSERT_EQ(MultiExpComplexFit(0, n, x.data(), y.data(), 1, &a, &r, &f, offset, &phase, &rms,
                               residuals.data()),
            ZQ_OK);
  EXPECT_NEAR(r, R, 1e-3 * R);
  EXPECT_NEAR(f, F, 1e-3 * F);
  EXPECT_NEAR(phase, phi, 1e-3 * phi);
  EXPECT_NEAR(a, A, 1e-3 * A);
  EXPECT_NEAR(offset[0], o_re, 1e-3);
  EXPECT_NEAR(offset[1], o_im, 1e-3);
  // Residuals are data minus model.
  double sum = 0;
  for (u64 i = 0; i < n; ++i) {
    const double e = a * std::exp(-r * x[i]);
    EXPECT_NEAR(residuals[i], y[i] - (offset[0] + e * std::cos(f * x[i] + phase)), 1e-12);
    EXPECT_NEAR(residuals[n + i], y[n + i] - (offset[1] + e * std::sin(f * x[i] + phase)), 1e-12);
    sum += residuals[i] * residuals[i] + residuals[n + i] * residuals[n + i];
  }
  EXPECT_NEAR(rms, std::sqrt(sum / n), 1e-15);
}

TEST(MultiExpComplexFit, Statuses) {
  const double x[] = {0, 1}, y[] = {1, 0.5, 0, 0.2};
  double a = 1, r = 1, f = 1, o[2] = {0, 0}, p = 0, rms;
  EXPECT_EQ(MultiExpComplexFit(0, 2, nullptr, y, 1, &a, &r, &f, o, &p, &rms, nullptr),
            ZQ_MISSING_INPUT);
  EXPECT_EQ(MultiExpComplexFit(0, 2, x, nullptr, 1, &a, &r, &f, o, &p, &rms, nullptr),
            ZQ_MISSING_INPUT);
  EXPECT_EQ(MultiExpComplexFit(0, 2, x, y, 1, &a, &r, nullptr, o, &p, &rms, nullptr),
            ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(MultiExpComplexFit(0, 2, x, y, 1, &a, &r, &f, nullptr, &p, &rms, nullptr),
            ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(MultiExpComplexFit(0, 2, x, y, 1, &a, &r, &f, o, nullptr, &rms, nullptr),
            ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(MultiExpComplexFit(0, 2, x, y, 1, &a, &r, &f, o, &p, nullptr, nullptr),
            ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(MultiExpComplexFit(0, 0, x, y, 1, &a, &r, &f, o, &p, &rms, nullptr),
            ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(MultiExpComplexFit(0, 2, x, y, u64{1} << 62, &a, &r, &f, o, &p, &rms, nullptr),
            ZQ_NO_MEMORY);
  EXPECT_EQ(a, 1.0);
}

}  // namespace evaluation_fitting_multi_exp_fits_test
