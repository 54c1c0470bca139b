// Fits on windows of as many points as they have free parameters, and of one fewer, through the
// command entry (ZQ_CMD_RUN_SCRIPT): every FIT mode and the fits of ILT, QUANTIFY and QARRAY take
// the first and refuse the second with ZQ_WINDOW_TOO_SMALL, a report line naming the node, the
// points and the parameters, and the data as they were (FFCPROFILE leaves such a zone out of its
// profile: ffc_profile_failed_zones_test.cpp). The automatic multi-exponential search never fits
// more components than the window has points for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app_script_host.h"
#include "data/data_node_fixture.h"
#include "data/tree/data_node.h"
#include "evaluation/steps/fits/fit.h"
#include "quor/app.h"
#include "quor/printf.h"
#include "quor/status.h"
#include "recovery_zones.h"

namespace quor_test {
namespace app_fit_window_refusals_test {

// Points of every block and of every zone's relaxation curve.
constexpr u64 kPoints = 16;

using FitWindows = ScriptCommandTest;

// What an accepted fit must show beyond its success, from the data it was given.
enum class Exact {
  None,
  // A linear model of as many coefficients as points passes through every one of them.
  FitRowThroughThePoints,
  // The quadratic through three points, extrapolated to x = 0 (Lagrange's formula).
  LagrangeAtZero,
};

struct Case {
  const char* what;
  u64 parameters;  // free parameters of the fit
  u64 needed;      // the points it takes: the parameters, or the step's own floor above them
  const char* place;
  const char* step;
  // Each format takes the window's first and last point; setup (null: none) runs before the
  // data are taken as they were, script is the step under test.
  const char* setup;
  const char* script;
  bool from_end = false;   // the window ends at the last point (else it starts at the first)
  u64 refused_points = 0;  // the points the fit sees in the refused window (0: needed - 1)
  Exact exact = Exact::None;
  // The zones recover with two rates (TwoRateRecoveryZones), which a fit of two components
  // tells apart; else with one (RecoveryZones), of which two components are refused.
  bool two_rates = false;
  u64 row_points = kPoints;  // the points of the row the window lies in
};

std::string Text(const char* format, u64 first, u64 last) {
  char text[256];
  std::snprintf(text, sizeof text, format, static_cast<unsigned long long>(first),
                static_cast<unsigned long long>(last));
  return text;
}

std::string RefusalLine(const Case& c) {
  const u64 points = c.refused_points ? c.refused_points : c.needed - 1;
  char text[256];
  SprintfToBufferA(
      text, sizeof text, " %s: %llu point%s to fit, %llu needed for %llu free parameters\n",
      c.place, static_cast<unsigned long long>(points), points == 1 ? "" : "s",
      static_cast<unsigned long long>(c.needed), static_cast<unsigned long long>(c.parameters));
  return text;
}

// The window of n points, at the start or at the end of the row's points.
void Window(const Case& c, u64 n, u64* first, u64* last) {
  *first = c.from_end ? c.row_points - n : 0;
  *last = *first + n - 1;
}

// Rows of kind 2 of node, the fit rows.
std::vector<u64> FitRows(const cZqData& node) {
  std::vector<u64> rows;
  for (u64 r = 1; r < node.Rows(); ++r)
    if (node.KindOfRow(r) == 2) rows.push_back(r);
  return rows;
}

// Every FIT mode (each at least once) and the fits of the other steps, the window at the start
// of the points unless the case says otherwise.
const Case kCases[] = {
    // The relaxation-curve modes on zone 1's curve.
    {"FIT 1, a line", 2, 2, "Zone 1", "FIT", nullptr, "# Fit, 1, 0, 1z0, , %llu, %llu", false, 0,
     Exact::FitRowThroughThePoints},
    {"FIT 2, a cubic", 4, 4, "Zone 1", "FIT", nullptr, "# Fit, 2, 0, 1z0, , %llu, %llu, 3", false,
     0, Exact::FitRowThroughThePoints},
    {"FIT 3, two exponentials", 5, 5, "Zone 1", "FIT", nullptr, "# Fit, 3, 0, 1z0, , %llu, %llu, 2",
     false, 0, Exact::None, true},
    // One component has 3 parameters, but the mode takes no fewer than 4 points.
    {"FIT 3, the automatic search", 3, 4, "Zone 1", "FIT", nullptr,
     "# Fit, 3, 0, 1z0, , %llu, %llu"},
    // 3 N + 3 parameters over two values a point, and never fewer than 6 points.
    {"FIT 4, one complex component", 6, 6, "Zone 1", "FIT", nullptr,
     "# Fit, 4, 0, 1z0, , %llu, %llu"},
    {"FIT 4, five complex components", 18, 9, "Zone 1", "FIT", nullptr,
     "# Fit, 4, 0, 1z0, , %llu, %llu, 5"},
    {"FIT 5, a Gaussian", 3, 3, "Zone 1", "FIT", nullptr, "# Fit, 5, 0, 1z0, , %llu, %llu"},
    {"FIT 6, a Gaussian and an exponential", 5, 5, "Zone 1", "FIT", nullptr,
     "# Fit, 6, 0, 1z0, , %llu, %llu"},
    // The NMRD-profile modes on the data set's profile.
    {"FIT 7, two BPP terms", 5, 5, "Data set", "FIT", nullptr, "# Fit, 7, 0, 2, , %llu, %llu, 2"},
    {"FIT 7, one BPP term, the offset held", 2, 2, "Data set", "FIT", nullptr,
     "# Fit, 7, 0, 2, , %llu, %llu, 1, 0"},
    {"FIT 8, a stretched Lorentz term", 4, 4, "Data set", "FIT", nullptr,
     "# Fit, 8, 0, 2, , %llu, %llu, 1", true, 0, Exact::None, false, kRecoveryZones},
    {"FIT 9, two Solomon terms, the offset held", 5, 5, "Data set", "FIT", nullptr,
     "# Fit, 9, 0, 2, , %llu, %llu, 2, 0"},
    {"FIT 10, paramagnetic ions", 9, 9, "Data set", "FIT", nullptr,
     "# Fit, 10, 0, 2, , %llu, %llu"},
    {"FIT 11, a BPP and a stretched Lorentz term", 6, 6, "Data set", "FIT", nullptr,
     "# Fit, 11, 0, 2, , %llu, %llu, 1, 1, 0.25, 1, 4", true, 0, Exact::None, false,
     kRecoveryZones},
    {"ILT, its discrete components", 3, 4, "Zone 1", "ILT", nullptr,
     "# Ilt, 1, 0, 1z0, , %llu, %llu"},
    // The extrapolations fit a polynomial of order + 1 coefficients to a block's points;
    // the Savitzky-Golay filter to an odd count of them, one fewer at the row's end.
    {"QUANTIFY, Chebyshev of order 2", 3, 3, "Zone 1, block 1", "QUANTIFY", nullptr,
     "# Quantify, 5, 256, 0z0b0, , %llu, %llu, 2", false, 0, Exact::LagrangeAtZero},
    {"QUANTIFY, Savitzky-Golay of order 2", 3, 3, "Zone 1, block 1", "QUANTIFY", nullptr,
     "# Quantify, 4, 256, 0z0b0, , %llu, %llu, 2", true, 1},
    {"QARRAY, Chebyshev of order 2", 3, 3, "Zone 1", "QARRAY", nullptr,
     "# QArray, 5, 0, 1z0, , %llu, %llu, 2"},
};

// The FIT mode of a case, 0 for a case of another step.
u64 FitModeOf(const Case& c) {
  unsigned long long mode = 0;
  if (std::string(c.step) != "FIT" || std::sscanf(c.script, "# Fit, %llu", &mode) != 1) return 0;
  return mode;
}

// A FIT mode without its cases above would go unchecked: every mode of the table has one.
TEST_F(FitWindows, EveryFitModeHasItsCases) {
  for (u64 mode = 1; mode < static_cast<u64>(quor::FitStepMode::End); ++mode) {
    bool found = false;
    for (const Case& c : kCases) found = found || FitModeOf(c) == mode;
    EXPECT_TRUE(found) << "FIT mode " << mode
                       << " has no case in kCases of tests/app/fit_window_refusals_test.cpp";
  }
}

TEST_F(FitWindows, AsManyPointsAsFreeParametersAndOneFewer) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Loads the zones, makes every zone's relaxation curve of 16 points and the data set's
    // profile of one rate, runs the case's setup and answers the window of n points.
    auto prepare = [&](u64 n, u64* first, u64* last) {
      Load(c.two_rates ? TwoRateRecoveryZones() : RecoveryZones());
      Run("# QArray, 1, 0, 1, , 0, 15\n# FfcProfile, 1, 0, 2, , 1");
      ASSERT_EQ(host.app->status, ZQ_OK);
      Window(c, n, first, last);
      if (c.setup) {
        Run(Text(c.setup, *first, *last).c_str());
        ASSERT_EQ(host.app->status, ZQ_OK);
      }
      Forget();
    };
    u64 first, last;

    // One point fewer: refused, the data as they were (without the undo copy that would take
    // back any change).
    ASSERT_NO_FATAL_FAILURE(prepare(c.needed - 1, &first, &last));
    const std::unique_ptr<cZqData> before(new cZqData(*Root()));
    host.app->flags |= ZQ_APP_NO_UNDO;
    Run(Text(c.script, first, last).c_str());
    host.app->flags &= ~ZQ_APP_NO_UNDO;
    EXPECT_EQ(host.app->status, ZQ_WINDOW_TOO_SMALL);
    EXPECT_EQ(reports, (std::vector<std::string>{"#" + std::string(c.step) +
                                                 "\n Error: Evaluation window is too small\n"
                                                 " Stop evaluation\n" +
                                                 RefusalLine(c) + "\n"}));
    ExpectSameContent(*Root(), *before);

    // As many points as the fit takes: accepted.
    ASSERT_NO_FATAL_FAILURE(prepare(c.needed, &first, &last));
    Run(Text(c.script, first, last).c_str());
    EXPECT_EQ(host.app->status, ZQ_OK);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().rfind("#" + std::string(c.step) + ": completed\n", 0), 0u)
        << reports.back();
    if (c.exact == Exact::FitRowThroughThePoints) {
      const cZqData& zone = *Root()->GetChild(0);
      const std::vector<u64> fits = FitRows(zone);
      ASSERT_EQ(fits.size(), 1u);
      for (u64 i = first; i <= last; ++i) {
        const double y = zone.GetRow(1)[i];
        EXPECT_NEAR(zone.GetRow(fits[0])[i], y, 1e-9 * std::fabs(y)) << i;
      }
    }
    if (c.exact == Exact::LagrangeAtZero) {
      const cZqData& block = *Root()->GetChild(0)->GetChild(0);
      const real* x = block.GetRow(0) + first;
      const real* y = block.GetRow(1) + first;
      double at_zero = 0;
      for (u64 j = 0; j < 3; ++j) {
        double weight = 1;
        for (u64 k = 0; k < 3; ++k)
          if (k != j) weight *= (0 - x[k]) / (x[j] - x[k]);
        at_zero += weight * y[j];
      }
      ASSERT_EQ(quantities.size(), 1u);
      EXPECT_NEAR(quantities[0], at_zero, 1e-9 * std::fabs(at_zero));
    }
  }
}

// The automatic search of FIT 3 and of ILT's discrete components adds components while the fit
// improves; on short windows it stops where the next component would have more free
// parameters (2 k + 1) than the window has points.
TEST_F(FitWindows, TheAutomaticSearchStaysWithinTheWindow) {
  // A curve of three well separated rates on 16 log-spaced delays from 1 ms to 2 s with a
  // ripple of 0.1 %: on a long window the search finds more than one component.
  std::vector<SignalZone> zones = RecoveryZones();
  zones.resize(1);
  Load(zones);
  Run("# QArray, 1, 0, 1, , 0, 15");
  ASSERT_EQ(host.app->status, ZQ_OK);
  cZqData& zone = *Root()->GetChild(0);
  real* x = zone.GetRow(0);
  real* y = zone.GetRow(1);
  for (u64 i = 0; i < kPoints; ++i)
    y[i] = 1000 * (1 - 0.3 * std::exp(-2 * x[i]) - 0.3 * std::exp(-40 * x[i]) -
                   0.4 * std::exp(-800 * x[i])) +
           std::sin(7.3 * static_cast<double>(i));
  for (const char* step : {"Fit, 3", "Ilt, 1"}) {
    for (u64 n = 4; n <= kPoints; ++n) {
      SCOPED_TRACE(std::string(step) + ", " + std::to_string(n) + " points");
      char script[96];
      std::snprintf(script, sizeof script, "# %s, 0, 1z0, , 0, %llu", step,
                    static_cast<unsigned long long>(n - 1));
      Run(script);
      // A fit whose components the window does not tell apart (here the slowest rate at the
      // window's lower limit) is refused, naming the component.
      if (host.app->status == ZQ_NO_CONVERGENCE) {
        EXPECT_NE(reports.back().find("ends at the rate limit"), std::string::npos)
            << reports.back();
        continue;
      }
      ASSERT_EQ(host.app->status, ZQ_OK);
      // Every run makes a new version of the data set.
      const double k = Root()->GetChild(0)->Results()[0];
      EXPECT_GE(k, 1.0);
      EXPECT_LE(2 * k + 1, static_cast<double>(n));
      // The whole curve holds more than one component.
      if (n == kPoints) {
        EXPECT_GE(k, 2.0);
      }
    }
  }
}

}  // namespace app_fit_window_refusals_test
}  // namespace quor_test
