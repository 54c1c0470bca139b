// FIT mode 3 with a given number of components, through ZQ_CMD_RUN_SCRIPT: two-rate recoveries
// on the 16 logarithmic delays of an FFC zone are fitted to their own rates or refused, never
// answered with a wrong fit and ZQ_OK; and the NMRD profile that FFCPROFILE builds from zones of
// such recoveries holds their rates, and none for a zone whose fit is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app_script_host.h"
#include "data/formats/signal_zone.h"
#include "data/tree/data_node.h"
#include "quor/data_io.h"
#include "quor/status.h"
#include "support/text_fixtures.h"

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

}  // namespace app_multi_exp_fit_test
}  // namespace quor_test
