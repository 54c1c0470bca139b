// FIT mode 3, through ZQ_CMD_RUN_SCRIPT (and ZQ_CMD_RUN_EVP where a test counts the fit's runs):
// a fit answers the components the data hold, or fails with ZQ_NO_CONVERGENCE naming the
// component the data do not tell apart (one at a rate limit of the window, one without
// amplitude, two at one rate), never ZQ_OK with such a component, whether the count is given or
// found by the automatic search. Exact curves are checked against their own rates (closed
// forms), noisy ones against the least-squares fit of an independent solver
// (tests/fixtures/fits/multi_exp_optima.txt). The NMRD profile that FFCPROFILE builds from
// zones of two-rate recoveries holds their rates, and none for a zone whose fit is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app_script_host.h"
#include "data/formats/signal_zone.h"
#include "data/tree/data_node.h"
#include "fixtures/example/example.h"
#include "quor/app.h"
#include "quor/data_io.h"
#include "quor/evaluation.h"
#include "quor/fits.h"
#include "quor/status.h"
#include "support/normal_noise.h"
#include "support/text_fixtures.h"
#include "support/vector_table.h"

namespace quor_test {
namespace app_multi_exp_fit_test {

// The delays of the zone (s): 16 points from 1 ms to 3 s, evenly spaced in the logarithm.
constexpr unsigned kPoints = 16;
const double kDelays[kPoints] = {0.001,
                                 0.0017053286313859887,
                                 0.0029081457410248101,
                                 0.0049593441964128314,
                                 0.0084573116510407408,
                                 0.014422495703074082,
                                 0.024595094858493639,
                                 0.041942719453843515,
                                 0.07152612036282946,
                                 0.12197554094669344,
                                 0.20800838230519034,
                                 0.35472264991332375,
                                 0.6049186910983001,
                                 1.0315851635904678,
                                 1.7591917151838237,
                                 3};

// The rates a component can take in the fit (closed forms of the window): one that falls by 5 %
// at the last delay, and one that falls to 5 % at the third.
const double kSlowest = -std::log(0.95) / kDelays[kPoints - 1];
const double kFastest = -std::log(0.05) / kDelays[2];

// Fitted rates and offsets agree with the curve's own to this part of them: the data are exact.
constexpr double kTolerance = 1e-6;

// offset - a1 exp(-r1 x) - a2 exp(-r2 x), r1 < r2.
struct Recovery {
  double offset, a1, r1, a2, r2;
  double operator()(double x) const {
    return offset - a1 * std::exp(-r1 * x) - a2 * std::exp(-r2 * x);
  }
  bool WithinLimits() const {
    return r1 >= kSlowest && r1 <= kFastest && r2 >= kSlowest && r2 <= kFastest;
  }
};

// 0.6 (1 - exp(-R x)) + 0.4 (1 - exp(-q R x)): R from 0.5 to 60 s^-1 (40 values evenly spaced
// in the logarithm), q = 5 and 20.
std::vector<Recovery> TwoRateRecoveries() {
  std::vector<Recovery> curves;
  for (double q : {5.0, 20.0}) {
    for (int j = 0; j < 40; ++j) {
      const double R = 0.5 * std::pow(120.0, j / 39.0);
      curves.push_back({1.0, 0.6, R, 0.4, q * R});
    }
  }
  return curves;
}

class GivenComponents : public ScriptCommandTest {
 protected:
  // The curve at the delays as a relaxation table, loaded in place of the data before.
  void LoadCurve(const Recovery& c) {
    TableRows rows;
    for (double x : kDelays) rows.push_back({x, c(x)});
    LoadTable(rows, DATA_SOURCE_TEXT_RELAXATION);
  }
  // Fits two components to the loaded curve: ZQ_OK with the curve's rates and offset, or (only
  // for rates beyond the window's limits) ZQ_NO_CONVERGENCE with the data as they were.
  void ExpectFittedOrRefused(const Recovery& c) {
    const char* step = "# Fit, 3, 0, 0z0, , 0, -1, 2";
    if (!c.WithinLimits()) {
      RunFailing(step, ZQ_NO_CONVERGENCE);
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_NE(reports[0].find("ends at the rate limit"), std::string::npos) << reports[0];
      ++refused;
      return;
    }
    Forget();
    Run(step);
    ASSERT_EQ(host.app->status, ZQ_OK) << (reports.empty() ? "" : reports.back());
    const double* r = Root()->GetChild(0)->Results();
    EXPECT_EQ(r[0], 2.0);
    EXPECT_NEAR(r[1], c.offset, kTolerance * std::fabs(c.offset));
    EXPECT_NEAR(r[2], c.r1, kTolerance * c.r1);
    EXPECT_NEAR(r[3], c.r2, kTolerance * c.r2);
    ++fitted;
  }

  int fitted = 0, refused = 0;
};

// Before, 6 of these ended with the slow rate at the window's lower limit (-ln 0.95 / 3 s) or a
// component without amplitude, and 2 with the fast one at the upper limit (-ln 0.05 / x[2],
// 1030 s^-1, against 1061 and 1200), all with ZQ_OK.
TEST_F(GivenComponents, TwoRateRecoveriesGiveTheirRatesOrFail) {
  for (const Recovery& c : TwoRateRecoveries()) {
    SCOPED_TRACE(testing::Message() << "rates " << c.r1 << " and " << c.r2);
    LoadCurve(c);
    ExpectFittedOrRefused(c);
  }
  // Only the two whose fast rate lies beyond the upper limit (q = 20, R = 53 and 60) fail.
  EXPECT_EQ(fitted, 78);
  EXPECT_EQ(refused, 2);
}

// A zone's recovery that ended at the lower limit with an RMS of 42 on a range of 951.
TEST_F(GivenComponents, TheRecoveryThatEndedAtTheLowerLimit) {
  const Recovery c{951.39114, 570.83469, 19.319317, 380.55646, 386.38634};
  LoadCurve(c);
  ExpectFittedOrRefused(c);
  EXPECT_EQ(fitted, 1);
}

// Zones of a field profile, each recovering as 1000 times one of the curves (a constant signal
// in every block), the field of zone z being z + 1 MHz.
std::vector<SignalZone> RecoveryZones(const std::vector<Recovery>& curves) {
  std::vector<SignalZone> zones;
  for (unsigned z = 0; z < curves.size(); ++z) {
    SignalZone zone;
    zone.zone = z + 1;
    zone.field_mhz = z + 1.0;
    zone.nblk = kPoints;
    zone.bini_s = kDelays[0];
    zone.bend_s = kDelays[kPoints - 1];
    zone.log_grid = true;
    const Recovery c = curves[z];
    zone.signal = [c, zone](unsigned k, unsigned, bool imag) {
      return imag ? 0.0 : 1000.0 * c(zone.Delay(k));
    };
    zone.values["EXP"] = "NP/S";
    zones.push_back(zone);
  }
  return zones;
}

// FFCPROFILE with two components fits every zone as the FIT step does: a profile of zones whose
// rates lie within the window holds each zone's two rates (before, the zones that ended at the
// lower limit put 0.0171 s^-1 beside 10.8 .. 51.7 s^-1 into it); a zone whose fast rate lies
// beyond it is refused and left out of the profile, whose other zones keep their rates.
TEST_F(GivenComponents, ProfileOfTwoRateZones) {
  const std::vector<Recovery> all = TwoRateRecoveries();
  std::vector<Recovery> curves;
  for (int j : {0, 13, 26, 39}) curves.push_back(all[j]);                // q = 5
  for (int j : {27, 30, 33, 34, 35, 36}) curves.push_back(all[40 + j]);  // q = 20
  ASSERT_TRUE(std::all_of(curves.begin(), curves.end(),
                          [](const Recovery& c) { return c.WithinLimits(); }));
  Load(RecoveryZones(curves));
  Run("# QArray, 1, 0, 1, , 0, 15\n# FFCProfile, 1, 0, 2, , 2\n");
  ASSERT_EQ(host.app->status, ZQ_OK) << (reports.empty() ? "" : reports.back());
  const quor::cZqData& set = *Root();
  ASSERT_EQ(set.Rows(), 3u);
  ASSERT_EQ(set.Points(), curves.size());
  for (unsigned z = 0; z < curves.size(); ++z) {
    SCOPED_TRACE(testing::Message() << "zone " << z + 1);
    EXPECT_EQ(set.GetRow(0)[z], z + 1.0);
    EXPECT_NEAR(set.GetRow(1)[z], curves[z].r1, kTolerance * curves[z].r1);
    EXPECT_NEAR(set.GetRow(2)[z], curves[z].r2, kTolerance * curves[z].r2);
  }

  curves.push_back(all[79]);  // q = 20, R = 60: 1200 s^-1
  ASSERT_FALSE(curves.back().WithinLimits());
  Load(RecoveryZones(curves));
  Run("# QArray, 1, 0, 1, , 0, 15\n# FFCProfile, 1, 0, 2, , 2\n");
  ASSERT_EQ(host.app->status, ZQ_OK) << (reports.empty() ? "" : reports.back());
  ASSERT_EQ(Root()->Points(), curves.size());
  for (unsigned z = 0; z < curves.size(); ++z) {
    SCOPED_TRACE(testing::Message() << "zone " << z + 1);
    const double* rates[] = {Root()->GetRow(1), Root()->GetRow(2)};
    if (z + 1 == curves.size()) {
      EXPECT_TRUE(std::isnan(rates[0][z]) && std::isnan(rates[1][z]));
    } else {
      EXPECT_NEAR(rates[0][z], curves[z].r1, kTolerance * curves[z].r1);
      EXPECT_NEAR(rates[1][z], curves[z].r2, kTolerance * curves[z].r2);
    }
  }
  EXPECT_NE(reports.back().find(" Fits failed in 1 of 11 zones (zone 11)"), std::string::npos)
      << reports.back();
}

// ---- What a fit of mode 3 answers, judged without the library's own rules ----

// The rate limits of a window of abscissae x (closed forms): the rate that falls by only 5 % at
// the last abscissa, and the one that falls to 5 % at the third.
struct Limits {
  double lowest, highest;
};
Limits LimitsOf(const std::vector<double>& x) {
  return {-std::log(0.95) / x.back(), -std::log(0.05) / x[2]};
}

// A component the data did not tell apart: a rate within 1e-6 (in its logarithm) of a limit or
// of another component's rate, or an amplitude below 1e-9 of the values' range. (Fits that ended
// 1.3e-9 to 6.7e-7 inside a limit, or with amplitudes of 1e-15 to 1e-12 of the range, were once
// answered with ZQ_OK.)
constexpr double kApartLog = 1e-6;
constexpr double kLeastAmplitude = 1e-9;

// The status, report and components of a fit of the zone of a loaded table, and the RMS of its
// fit row against the table's values.
struct Answer {
  StatusCode status;
  std::string report;
  std::vector<double> rates, amplitudes;
  double rms = 0;
};

class MultiExpAnswers : public ScriptCommandTest {
 protected:
  // Loads the curve (x, y) as a relaxation table and runs the step on its zone.
  Answer Fit(const std::vector<double>& x, const std::vector<double>& y, const char* step) {
    TableRows rows;
    for (size_t i = 0; i < x.size(); ++i) rows.push_back({x[i], y[i]});
    LoadTable(rows, DATA_SOURCE_TEXT_RELAXATION);
    Forget();
    Run(step);
    Answer a;
    a.status = host.app->status;
    a.report = reports.empty() ? "" : reports.back();
    if (a.status != ZQ_OK) return a;
    const quor::cZqData& zone = *Root()->GetChild(0);
    const quor::cZqData* components = zone.LinkedResult();
    const u64 n = static_cast<u64>(zone.Results()[0]);
    double squares = 0;
    for (u64 r = 1; r < zone.Rows(); ++r)
      if (zone.KindOfRow(r) == quor::FitRow)
        for (size_t i = 0; i < x.size(); ++i) squares += std::pow(zone.GetRow(r)[i] - y[i], 2);
    a.rms = std::sqrt(squares / static_cast<double>(x.size()));
    for (u64 k = 0; k < n; ++k) {
      a.rates.push_back(components->GetRow(0)[k]);
      a.amplitudes.push_back(components->GetRow(1)[k]);
    }
    return a;
  }
};

double RangeOf(const std::vector<double>& y) {
  return *std::max_element(y.begin(), y.end()) - *std::min_element(y.begin(), y.end());
}

// A fit that answered ZQ_OK holds only components the data tell apart.
void ExpectComponentsApart(const Answer& a, const Limits& limits, double range) {
  for (size_t k = 0; k < a.rates.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "component " << k + 1 << " of " << a.rates.size());
    EXPECT_GT(std::fabs(std::log(a.rates[k] / limits.lowest)), kApartLog) << a.rates[k];
    EXPECT_GT(std::fabs(std::log(a.rates[k] / limits.highest)), kApartLog) << a.rates[k];
    EXPECT_GT(std::fabs(a.amplitudes[k]), kLeastAmplitude * range) << a.amplitudes[k];
    if (k > 0) {
      EXPECT_GT(std::log(a.rates[k] / a.rates[k - 1]), kApartLog) << a.rates[k];
    }
  }
}

// A refusal names the component the data did not tell apart.
bool NamesAComponent(const std::string& report) {
  for (const char* flaw : {"ends at the rate limit", "ends without amplitude", "end at one rate"})
    if (report.find(flaw) != std::string::npos) return true;
  return false;
}

// 0.5088 exp(-21832.9 x) + 0.1850 exp(-43665.8 x) + 0.3062 exp(-87331.6 x) at 8 points from
// 2.731979559e-6 to 1e-3, evenly spaced in the logarithm: the fit of three components refused
// it, its third component "at the rate limit 203044.176048", though its own rates lie well
// inside the window (51.3 to 203044 s^-1) and fit it exactly.
TEST_F(MultiExpAnswers, TheThreeRatesOfEightPointsAreFound) {
  std::vector<double> x, y;
  const double rates[3] = {21832.9, 43665.8, 87331.6}, shares[3] = {0.5088, 0.1850, 0.3062};
  for (int i = 0; i < 8; ++i) {
    x.push_back(2.731979559e-6 * std::pow(1e-3 / 2.731979559e-6, i / 7.0));
    y.push_back(0);
    for (int k = 0; k < 3; ++k) y.back() += shares[k] * std::exp(-rates[k] * x.back());
  }
  const Answer a = Fit(x, y, "# Fit, 3, 0, 0z0, , 0, -1, 3");
  ASSERT_EQ(a.status, ZQ_OK) << a.report;
  ASSERT_EQ(a.rates.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(a.rates[k], rates[k], 1e-6 * rates[k]);
    EXPECT_NEAR(a.amplitudes[k], shares[k], 1e-6);
  }
  EXPECT_NEAR(Root()->GetChild(0)->Results()[1], 0.0, 1e-9);
}

// Held-out exact curves of three rates r, q r, q^2 r (q = 2, 3, 5) with four splits of their
// amplitudes, on 8, 12 and 16 points from 2.731979559e-6 to 1e-3 (evenly spaced in the
// logarithm), r from 3 / x_last to 0.5 / (x_first q^2), so that every component falls from
// near its full size to near 0 within the window: the fit of three components gives the three
// rates (within 1e-5), or, where the curve is too ill-conditioned for the simplex's tolerance,
// meets the values within 1.5e-5 of their range; it is never refused, and never answers
// ZQ_OK otherwise.
TEST_F(MultiExpAnswers, ExactCurvesOfThreeRatesGiveTheirRates) {
  const double splits[][3] = {
      {0.5088, 0.1850, 0.3062}, {0.2, 0.3, 0.5}, {0.6, 0.3, 0.1}, {0.1, 0.8, 0.1}};
  int exact = 0, close = 0;
  for (int n : {8, 12, 16}) {
    std::vector<double> x;
    for (int i = 0; i < n; ++i)
      x.push_back(2.731979559e-6 * std::pow(1e-3 / 2.731979559e-6, i / (n - 1.0)));
    for (double q : {2.0, 3.0, 5.0}) {
      const double least = 3 / x.back(), most = 0.5 / x.front() / (q * q);
      for (int j = 0; j < 4; ++j) {
        const double r = least * std::pow(most / least, (j + 0.5) / 4);
        const double rates[3] = {r, q * r, q * q * r};
        for (const auto& split : splits) {
          SCOPED_TRACE(testing::Message() << n << " points, rates " << r << " times 1, " << q
                                          << ", " << q * q << ", shares " << split[0]);
          std::vector<double> y;
          for (double xi : x) {
            y.push_back(0);
            for (int k = 0; k < 3; ++k) y.back() += split[k] * std::exp(-rates[k] * xi);
          }
          const Answer a = Fit(x, y, "# Fit, 3, 0, 0z0, , 0, -1, 3");
          ASSERT_EQ(a.status, ZQ_OK) << a.report;
          ASSERT_EQ(a.rates.size(), 3u);
          double error = 0;
          for (int k = 0; k < 3; ++k) error = std::max(error, std::fabs(a.rates[k] / rates[k] - 1));
          if (error <= 1e-5) {
            ++exact;
          } else {
            EXPECT_LE(a.rms, 1.5e-5 * RangeOf(y)) << "rates off by " << error;
            ++close;
          }
        }
      }
    }
  }
  // The clause for ill-conditioned curves holds only a few of them.
  EXPECT_GE(exact, 9 * close);
}

// The noisy curves of the table: sums of 1 to 3 decays or recoveries with 0.2 % or 1 % noise,
// some of whose rates lie beyond the window, on 16 delays from 1 ms to 3 s and on the 8 points
// above. For each the table holds the least-squares fit of 1, 2 and 3 components that
// scipy.optimize.least_squares (trf and dogbox, the same bounds as the fit: rates between the
// window's limits, amplitudes in the fit's scale at or above 0) reaches from every set of K of 8
// rates spread from the lower limit to the upper, and from its best fit of K - 1 components with
// a small K-th put at each of those rates (tests/fixtures/fits/gen_multi_exp_optima.py, numpy
// default_rng(20270117)), and what that fit is: the components the data hold (kind 0), or one
// at a limit, one without amplitude, two at one rate, or no better than one component fewer
// (kinds 1 to 4).
// - A given count whose least-squares fit holds the data's components is not refused, and
//   where it is no larger than the curve's own count it reaches that fit (its RMS within 1 %,
//   its rates within the reach of a 1e-4 rise of the squares where the data decide them).
// - A given count whose least-squares fit does not is refused, naming the component, unless a
//   fit without such a component comes within 1 % of it.
// - The automatic count holds only components the data tell apart, or is refused naming one.
// Every ZQ_OK holds only components apart from the limits and each other, with amplitude.
TEST_F(MultiExpAnswers, NoisyCurvesGiveTheLeastSquaresComponentsOrFail) {
  const std::vector<VectorCase> table = ReadVectorTable("fits/multi_exp_optima.txt");
  ASSERT_FALSE(table.empty());
  int reached = 0, refused = 0;
  for (const VectorCase& c : table) {
    const std::vector<double>& x = c.Field("x");
    const std::vector<double>& y = c.Field("y");
    const Limits limits = LimitsOf(x);
    const double range = RangeOf(y);
    const size_t own = (c.Field("truth").size() - 2) / 2;
    for (int K = 0; K <= 3; ++K) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << K << " components (0: automatic)");
      const std::string step =
          "# Fit, 3, 0, 0z0, , 0, -1" + (K > 0 ? ", " + std::to_string(K) : std::string());
      const Answer a = Fit(x, y, step.c_str());
      if (a.status != ZQ_OK) {
        EXPECT_EQ(a.status, ZQ_NO_CONVERGENCE);
        EXPECT_TRUE(NamesAComponent(a.report)) << a.report;
      } else {
        ExpectComponentsApart(a, limits, range);
      }
      const size_t k = K > 0 ? K : a.rates.size();
      if (k == 0 || k > 3) continue;
      const std::string key = std::to_string(k);
      const double best = c.Field("rms" + key)[0];
      const int kind = static_cast<int>(c.Field("kind" + key)[0]);
      if (a.status == ZQ_OK && (kind != 0 || k <= own)) {
        EXPECT_LE(a.rms, 1.01 * best);
        EXPECT_GE(a.rms, (1 - 1e-9) * best);
      }
      if (K == 0) continue;
      if (kind == 0) {
        EXPECT_EQ(a.status, ZQ_OK) << a.report;
        if (a.status == ZQ_OK && k <= own) ++reached;
        if (a.status != ZQ_OK || k > own || !c.Has("width" + key)) continue;
        for (size_t j = 0; j < k; ++j)
          EXPECT_NEAR(a.rates[j], c.Field("rates" + key)[j], c.Field("width" + key)[j])
              << "rate " << j + 1;
      } else if (kind <= 4) {
        refused += a.status != ZQ_OK;
      }
    }
  }
  EXPECT_GT(reached, 0);
  EXPECT_GT(refused, 0);
}

// Curves whose rate lies beyond a limit of the window (a recovery 1 - exp(-R x) on the 16 delays
// from 1 ms to 3 s, R from 1.1 to 2.5 times beyond; alone or beside an inside component of
// 60 % at 8 s^-1), exact and with 0.05 % noise, fitted with one or two components or the
// automatic search: the data do not tell that component from one at the limit. A fit of one
// component of the exact curve of that rate alone is refused at the limit; no fit answers ZQ_OK
// with a component at a limit (a fit may answer the components left once one is dropped, or
// those of a count that the rate beyond does not decide).
TEST_F(MultiExpAnswers, RatesBeyondTheWindowAreRefusedOrDropped) {
  std::vector<double> x(kDelays, kDelays + kPoints);
  const Limits limits = LimitsOf(x);
  NormalNoise noise(83);
  int refusedAtLimit = 0;
  for (bool fast : {true, false})
    for (double beyond : {1.1, 1.4, 1.8, 2.5})
      for (double inside : {0.0, 0.6})
        for (double deviation : {0.0, 5e-4}) {
          const double R = fast ? limits.highest * beyond : limits.lowest / beyond;
          std::vector<double> y;
          for (double xi : x)
            y.push_back(1 - (1 - inside) * std::exp(-R * xi) - inside * std::exp(-8 * xi) +
                        deviation * noise.Next());
          for (const char* count : {"1", "2", ""}) {
            if (inside == 0 && *count == '2') continue;
            const bool automatic = *count == 0;
            const std::string step =
                std::string("# Fit, 3, 0, 0z0, , 0, -1") + (automatic ? "" : ", ") + count;
            SCOPED_TRACE(testing::Message() << "R " << R << ", inside " << inside << ", noise "
                                            << deviation << ": " << step);
            const Answer a = Fit(x, y, step.c_str());
            // One component for the exact curve of the one rate beyond: its best fit holds the
            // limit (with noise, a fit inside may be as good).
            if (inside == 0 && deviation == 0 && *count == '1') {
              EXPECT_EQ(a.status, ZQ_NO_CONVERGENCE);
              EXPECT_NE(a.report.find("ends at the rate limit"), std::string::npos) << a.report;
            }
            if (a.status == ZQ_OK) {
              ExpectComponentsApart(a, limits, RangeOf(y));
              continue;
            }
            EXPECT_EQ(a.status, ZQ_NO_CONVERGENCE);
            EXPECT_TRUE(NamesAComponent(a.report)) << a.report;
            refusedAtLimit += a.report.find("ends at the rate limit") != std::string::npos;
          }
        }
  EXPECT_GT(refusedAtLimit, 0);
}

// The automatic search on exact curves of one rate (a recovery 1 - exp(-R x) on the 16 delays
// from 1 ms to 3 s, R from 3 to 100 s^-1): one component at R. And on the curve on which it
// reported three components, two of them at one rate (0.2 + 0.75 exp(-R x) + 0.25 exp(-10 R x)
// at 24 points from 1e-5 to 0.1 s evenly spaced in the logarithm, R = 2 lowest (highest /
// (4 lowest))^(6/19) of the window's limits, 34.049 s^-1): the two at one rate are one, and
// the curve's two rates are found.
TEST_F(MultiExpAnswers, TheAutomaticSearchGivesOneComponentForEachRate) {
  std::vector<double> x(kDelays, kDelays + kPoints);
  for (int j = 0; j < 12; ++j) {
    const double R = 3 * std::pow(100 / 3.0, j / 11.0);
    SCOPED_TRACE(testing::Message() << "R " << R);
    std::vector<double> y;
    for (double xi : x) y.push_back(1 - std::exp(-R * xi));
    const Answer a = Fit(x, y, "# Fit, 3, 0, 0z0, , 0, -1");
    ASSERT_EQ(a.status, ZQ_OK) << a.report;
    ASSERT_EQ(a.rates.size(), 1u);
    EXPECT_NEAR(a.rates[0], R, 1e-6 * R);
  }

  x.clear();
  for (int i = 0; i < 24; ++i) x.push_back(1e-5 * std::pow(1e4, i / 23.0));
  const Limits limits = LimitsOf(x);
  const double R = 2 * limits.lowest * std::pow(limits.highest / limits.lowest / 4, 6 / 19.0);
  std::vector<double> y;
  for (double xi : x) y.push_back(0.2 + 0.75 * std::exp(-R * xi) + 0.25 * std::exp(-10 * R * xi));
  const Answer a = Fit(x, y, "# Fit, 3, 0, 0z0, , 0, -1");
  ASSERT_EQ(a.status, ZQ_OK) << a.report;
  ASSERT_EQ(a.rates.size(), 2u) << a.report;
  EXPECT_NEAR(a.rates[0], R, 1e-6 * R);
  EXPECT_NEAR(a.rates[1], 10 * R, 1e-5 * R);
  EXPECT_NE(a.report.find("Components Found: 2"), std::string::npos) << a.report;
}

// The knife edges of a limit: zone 4 of the example that the run command writes (a single rate
// of 29.4 s^-1 at 0.3 MHz with noise) fitted with two components ended 2.6e-9 above the lower
// limit of its window, -ln 0.95 R1 / 4 = 0.376830 s^-1 for delays up to 4 T1, and was answered
// with ZQ_OK; the best fit of two components holds the limit, so it is refused.
TEST_F(MultiExpAnswers, TheExampleZoneAHairInsideItsLimitIsRefused) {
  Load(quor_example::Zones());
  RunFailing("# QArray, 1, 0, 1, , 0, 15\n# Fit, 3, 0, 1z3, , 0, -1, 2", ZQ_NO_CONVERGENCE);
  ASSERT_EQ(reports.size(), 2u);
  char limit[64];
  std::snprintf(limit, sizeof limit, "ends at the rate limit %f",
                -std::log(0.95) * quor_example::R1At(0.3) / 4);
  EXPECT_NE(reports[1].find(limit), std::string::npos) << reports[1] << "\n" << limit;
}

// The knife edges of an amplitude: single-rate recoveries (R from 2 to 200 s^-1 on the 16
// delays from 1 ms to 3 s) with 0.3 % noise, fitted with two components, whose second component
// often ends at an amplitude of 1e-15 to 1e-12 of the range, or at a limit (such fits were once
// answered with ZQ_OK): each fit is refused, naming the component, or holds two components the
// data tell apart.
TEST_F(MultiExpAnswers, ComponentsAHairFromNothingAreRefused) {
  std::vector<double> x(kDelays, kDelays + kPoints);
  const Limits limits = LimitsOf(x);
  NormalNoise noise(1983);
  int refused = 0;
  for (int j = 0; j < 24; ++j) {
    const double R = 2 * std::pow(100.0, j / 23.0);
    std::vector<double> y;
    for (double xi : x) y.push_back(1 - std::exp(-R * xi) + 0.003 * noise.Next());
    SCOPED_TRACE(testing::Message() << "R " << R);
    const Answer a = Fit(x, y, "# Fit, 3, 0, 0z0, , 0, -1, 2");
    if (a.status == ZQ_OK) {
      ExpectComponentsApart(a, limits, RangeOf(y));
      continue;
    }
    EXPECT_EQ(a.status, ZQ_NO_CONVERGENCE);
    EXPECT_TRUE(NamesAComponent(a.report)) << a.report;
    ++refused;
  }
  EXPECT_GT(refused, 0);
}

// The runs of the multi-exponential search that a host's callback follows (ZQ_CMD_RUN_EVP with
// the record's fit options): one per start the fit tries.
u64 g_runs = 0;
u32 CountRuns(FitMinimizer*, u32 event) {
  g_runs += event == 64;
  return 0;
}

// A fit of given components whose own start ends well (no component at a limit, without
// amplitude or at one rate of another, and no set of rates that the rate search finds fits
// better) runs the search once, as before the extra starts; one whose start ends at a limit
// runs it again from the rate search's fit.
TEST_F(MultiExpAnswers, TheSearchRunsAgainOnlyWhereItsStartEndedBadly) {
  struct Case {
    const char* what;
    std::vector<double> rates, shares;
    int points;
    double noise;  // deviation of the values' normal noise
    const char* components;
    bool again;
  };
  const Case cases[] = {
      {"one rate", {8.0}, {1.0}, 16, 2e-3, "1", false},
      {"two rates", {2.0, 40.0}, {0.6, 0.4}, 16, 2e-3, "2", false},
      {"two exact rates", {2.0, 40.0}, {0.6, 0.4}, 16, 0, "2", false},
      {"three rates of eight points",
       {21832.9, 43665.8, 87331.6},
       {0.5088, 0.1850, 0.3062},
       8,
       0,
       "3",
       true},
  };
  NormalNoise noise(6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableRows rows;
    for (int i = 0; i < c.points; ++i) {
      const double x =
          c.points == 8 ? 2.731979559e-6 * std::pow(1e-3 / 2.731979559e-6, i / 7.0) : kDelays[i];
      double y = c.noise * noise.Next();
      for (size_t k = 0; k < c.rates.size(); ++k) y += c.shares[k] * std::exp(-c.rates[k] * x);
      rows.push_back({x, y});
    }
    LoadTable(rows, DATA_SOURCE_TEXT_RELAXATION);
    std::string parameters = std::string("0, -1, ") + c.components;
    EvpRecord record;
    EvpRecordInit(&record);
    record.stepId = EVP_FIT;
    record.mode = 3;
    record.targetLevel = 0;  // the table's zone holds its curve itself
    record.zoneIndex = 0;
    record.parameters = parameters.data();
    record.fitOptions = reinterpret_cast<void*>(&CountRuns);
    g_runs = 0;
    host.Send(ZQ_CMD_RUN_EVP, &record);
    record.parameters = nullptr;
    ASSERT_EQ(host.app->status, ZQ_OK);
    EXPECT_EQ(g_runs, c.again ? 2u : 1u);
  }
}

}  // namespace app_multi_exp_fit_test
}  // namespace quor_test
