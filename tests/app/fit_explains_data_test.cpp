// What a fit through ZQ_CMD_RUN_SCRIPT may call a result: data that its mode's start values
// already meet are fitted at every scale, not refused as a search that went nowhere; a fit no
// better than the values' mean, or one whose result is not a number, fails with
// ZQ_NO_CONVERGENCE and a line naming the node and the figures, the data as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app_script_host.h"
#include "data/tree/data_node.h"
#include "quor/printf.h"
#include "quor/status.h"

namespace quor_test {
namespace app_fit_explains_data_test {

const double kLn2 = 0.69314718055994530942;  // ln 2
// The u at which 1/(1 + u^2) + 4/(1 + 4 u^2) falls to half its value at 0: u^2 is the positive
// root of 10 a^2 + 4.5 a - 2.5 = 0.
const double kBppHalfway = std::sqrt((std::sqrt(120.25) - 4.5) / 20);

double Bpp(double u) { return 1 / (1 + u * u) + 4 / (1 + 4 * u * u); }

// Fitted parameters agree with the curve's own to this part of them (or of 1, for a parameter
// below 1).
constexpr double kTolerance = 1e-6;

const double kXScales[] = {1e-6, 1e-3, 1.0, 1e3, 1e6};
const double kYScales[] = {1e-6, 1e-3, 1.0, 1e3, 1e6, 1e12};

using FitExplainsData = ScriptCommandTest;

// Each curve is its mode's start: FIT 6 starts both terms with half the fall, falling to half
// where the values pass halfway (x = 1); FIT 7 its term with the fall, at the halfway argument
// of the values. Such a fit moves no parameter, and its residuals are the rounding of the
// values, not 0: it is the curve's fit all the same.
TEST_F(FitExplainsData, DataThatMeetTheStartAreFittedAtEveryScale) {
  struct Slot {
    u64 index;
    int x, y;  // r[index] = value * xScale^x * yScale^y
    double value;
    bool magnitude;
  };
  struct Case {
    const char* what;
    u32 table;
    const char* step;
    std::vector<double> x;
    double (*y)(double);
    std::vector<Slot> slots;
  };
  std::vector<double> x65, x41;
  for (int i = 0; i <= 64; ++i) x65.push_back(i);
  for (int i = 0; i < 41; ++i) x41.push_back(std::pow(10.0, -6 + 0.3 * i));
  const Case cases[] = {
      {"FIT 6: 1000 (0.5 exp(-ln2 x^2) + 0.5 exp(-ln2 x) + 0.2)",
       DATA_SOURCE_TEXT_RELAXATION,
       "# Fit, 6, 0, 0z0, , 0, -1",
       x65,
       [](double x) {
         return 1000 * (0.5 * std::exp(-kLn2 * x * x) + 0.5 * std::exp(-kLn2 * x) + 0.2);
       },
       {{0, 0, 1, 200, false},
        {1, 0, 1, 500, false},
        {2, -1, 0, std::sqrt(kLn2), true},
        {3, 0, 1, 500, false},
        {4, -1, 0, kLn2, false}}},
      {"FIT 7: 0.2 BPP(u x), u the halfway argument",
       DATA_SOURCE_TEXT_VF_PROFILE,
       "# Fit, 7, 0, 0, , 0, -1, 1",
       x41,
       [](double x) { return 0.2 * Bpp(kBppHalfway * x); },
       {{1, 0, 1, 0, false}, {2, -1, 0, kBppHalfway, false}, {3, 0, 1, 0.2, false}}},
  };
  for (const Case& c : cases) {
    for (double sx : kXScales) {
      for (double sy : kYScales) {
        SCOPED_TRACE(testing::Message() << c.what << ", x times " << sx << ", y times " << sy);
        TableRows rows;
        for (double x : c.x) rows.push_back({x * sx, c.y(x) * sy});
        LoadTable(rows, c.table);
        Forget();
        Run(c.step);
        ASSERT_EQ(host.app->status, ZQ_OK) << (reports.empty() ? "" : reports.back());
        const quor::cZqData& node =
            c.table == DATA_SOURCE_TEXT_RELAXATION ? *Root()->GetChild(0) : *Root();
        for (const Slot& s : c.slots) {
          double r = node.Results()[s.index] / (std::pow(sx, s.x) * std::pow(sy, s.y));
          if (s.magnitude) r = std::fabs(r);
          EXPECT_NEAR(r, s.value, kTolerance * std::fmax(std::fabs(s.value), 1.0)) << s.index;
        }
      }
    }
  }
}

// The RMS of values around their mean.
double Spread(const TableRows& rows) {
  double sum = 0, squares = 0;
  for (const auto& r : rows) sum += r[1];
  const double mean = sum / static_cast<double>(rows.size());
  for (const auto& r : rows) squares += (r[1] - mean) * (r[1] - mean);
  return std::sqrt(squares / static_cast<double>(rows.size()));
}

// The refusal line of a fit that explains nothing, up to its figures.
const char* const kExplainsNothing = "the fit explains nothing of the data (RMS of residues ";

// A fit whose model takes any constant is never worse than the values' mean: one whose residuals
// are no smaller than their spread around it (per value its parameters leave free) explains
// nothing. y = x^2 on x = -2 .. 2: the best line and the best straight polynomial are the
// constant 2, and their residuals are the spread sqrt(14 / 5) itself.
TEST_F(FitExplainsData, FitsNoBetterThanTheMeanFail) {
  TableRows parabola;
  for (double x : {-2.0, -1.0, 0.0, 1.0, 2.0}) parabola.push_back({x, x * x});
  const double spread = std::sqrt(14.0 / 5.0);
  ASSERT_NEAR(Spread(parabola), spread, 1e-15);
  struct Case {
    const char* step;
    const char* parameters;  // the line's free parameters and values
  };
  const Case cases[] = {
      {"# Fit, 1, 0, 0, , 0, -1", "2 free parameters, spread of the 5 values"},
      {"# Fit, 2, 0, 0, , 0, -1, 1", "2 free parameters, spread of the 5 values"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    LoadTable(parabola, DATA_SOURCE_TEXT_VF_PROFILE);
    RunFailing(c.step, ZQ_NO_CONVERGENCE);
    char line[200];
    SprintfToBufferA(line, sizeof line, "%.4g with %s around their mean %.4g)\n", spread,
                     c.parameters, spread);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(std::string(" Data set: ") + kExplainsNothing + line),
              std::string::npos)
        << reports[0];
  }
  // The quadratic meets every point.
  Run("# Fit, 2, 0, 0, , 0, -1, 2");
  EXPECT_EQ(host.app->status, ZQ_OK);
}

// The paramagnetic-ion model gives rates in 1/s from physical parameters; on a profile of rates
// 10^6 .. 10^15 times those of 3 / (1 + (0.5 x)^1.5) + 1 it ends no better than the rates' mean
// (it said "completed" with a residual RMS 0.99 .. 1.0 times their spread) and fails; on the
// rates themselves and 1000 times them it fits.
TEST_F(FitExplainsData, ParamagneticIonsOnRatesFarFromTheirUnits) {
  for (double sy : {1.0, 1e3, 1e6, 1e9, 1e12, 1e15}) {
    SCOPED_TRACE(testing::Message() << "rates times " << sy);
    TableRows rows;
    for (int i = 0; i < 25; ++i) {
      const double x = 0.01 * std::pow(4000.0, i / 24.0);
      rows.push_back({x, (3 / (1 + std::pow(0.5 * x, 1.5)) + 1) * sy});
    }
    LoadTable(rows, DATA_SOURCE_TEXT_VF_PROFILE);
    if (sy < 1e6) {
      Run("# Fit, 10, 0, 0, , 0, -1");
      EXPECT_EQ(host.app->status, ZQ_OK);
      continue;
    }
    RunFailing("# Fit, 10, 0, 0, , 0, -1", ZQ_NO_CONVERGENCE);
    char tail[120];
    SprintfToBufferA(tail, sizeof tail,
                     " with 9 free parameters, spread of the 25 values around their mean %.4g)\n",
                     Spread(rows));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(std::string(" Data set: ") + kExplainsNothing), std::string::npos)
        << reports[0];
    EXPECT_NE(reports[0].find(tail), std::string::npos) << reports[0];
  }
}

// Values that do not change hold no exponential component: the fit of components to them, found
// or given, has no weights to report (they were "NaN") and fails.
TEST_F(FitExplainsData, ComponentsOfConstantValuesFail) {
  TableRows rows;
  for (int i = 0; i < 16; ++i) rows.push_back({0.001 * std::pow(3000.0, i / 15.0), 250.0});
  for (const char* step : {"# Fit, 3, 0, 0z0, , 0, -1", "# Fit, 3, 0, 0z0, , 0, -1, 2"}) {
    SCOPED_TRACE(step);
    LoadTable(rows, DATA_SOURCE_TEXT_RELAXATION);
    RunFailing(step, ZQ_NO_CONVERGENCE);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(
        reports[0].find(" Zone 1: the components have no amplitude (RMS of residues 0.0000)\n"),
        std::string::npos)
        << reports[0];
  }
}

}  // namespace app_fit_explains_data_test
}  // namespace quor_test
