// Fits find the same parameters whatever units the data come in: a curve of known parameters,
// its abscissae multiplied by 10^-6 .. 10^9 and its values by 10^-6 .. 10^18, written as a text
// table, loaded (ZQ_CMD_LOAD_DATA) and fitted by a script (ZQ_CMD_RUN_SCRIPT), gives back the
// curve's own parameters once they are brought back to scale 1, and a fitted curve that is the
// curve's. A fit that leaves its start values as they were fails with ZQ_NO_CONVERGENCE.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app_script_host.h"
#include "data/tree/data_node.h"
#include "evaluation/steps/fits/fit.h"
#include "quor/data_io.h"
#include "quor/printf.h"
#include "quor/status.h"
#include "support/text_fixtures.h"

namespace quor_test {
namespace app_fit_units_test {

// The scales of the abscissae and of the values: seconds as megaseconds, seconds, milliseconds,
// microseconds and nanoseconds, and amplitudes from micro-units to 10^18 units.
const double kXScales[] = {1e-6, 1e-3, 1.0, 1e3, 1e6, 1e9};
const double kYScales[] = {1e-6, 1e-3, 1.0, 10.0, 1e3, 1e6, 1e12, 1e18};

// Every fitted parameter, brought back to scale 1, agrees with the curve's to this part of it
// (or of 1, for a parameter below 1), and the fitted curve with the curve to this part of the
// curve's range. The data are exact: what is left is the search's own precision.
constexpr double kTolerance = 1e-6;
// The Gaussian's search of its rate ends with steps of 2.4e-5 of it.
constexpr double kGaussianTolerance = 1e-4;

// A result value of the fitted node: r[index] = value * xScale^x * yScale^y at any scale (the
// absolute value when the sign is the fit's to choose).
struct Slot {
  u64 index;
  int x;
  int y;
  double value;
  bool magnitude = false;
};

// Where the text table is loaded and which node the script fits.
enum class Table {
  Relaxation,  // a zone of two rows (DATA_SOURCE_TEXT_RELAXATION), script target 0z0
  Profile,     // the data set's two rows (DATA_SOURCE_TEXT_VF_PROFILE), script target 0
  Signal,      // a block of three rows (DATA_SOURCE_TEXT), script target 0z0b0
};

struct Curve {
  const char* what;
  Table table;
  const char* step;  // the step line
  u64 points;
  std::function<double(double)> x;   // the abscissa of point i at scale 1
  std::function<double(double)> y;   // the value at scale 1
  std::function<double(double)> im;  // the imaginary value (Table::Signal)
  std::vector<Slot> slots;
  double tolerance = kTolerance;
};

double Linear(double i, double step) { return step * i; }
// n points from a to b, evenly spaced in the logarithm.
double Logarithmic(double i, double n, double a, double b) {
  return a * std::pow(b / a, i / (n - 1));
}
double Bpp(double u) { return 1 / (1 + u * u) + 4 / (1 + 4 * u * u); }
double Solomon(double u, double eta) {
  const double a = (1 - eta) * u, b = (1 + eta) * u;
  return 1 / (1 + a * a) + 3 / (1 + u * u) + 6 / (1 + b * b);
}

const Curve kCurves[] = {
    {"FIT 6: 3 exp(-(2x)^2) + 2 exp(-5x) + 0.5",
     Table::Relaxation,
     "# Fit, 6, 0, 0z0, , 0, -1",
     20,
     [](double i) { return Linear(i, 0.05); },
     [](double x) { return 3 * std::exp(-(2 * x) * (2 * x)) + 2 * std::exp(-5 * x) + 0.5; },
     nullptr,
     {{0, 0, 1, 0.5}, {1, 0, 1, 3.0}, {2, -1, 0, 2.0, true}, {3, 0, 1, 2.0}, {4, -1, 0, 5.0}}},
    {"FIT 3 with two components: 3 exp(-2x) + exp(-15x) + 0.5",
     Table::Relaxation,
     "# Fit, 3, 0, 0z0, , 0, -1, 2",
     20,
     [](double i) { return Linear(i, 0.05); },
     [](double x) { return 3 * std::exp(-2 * x) + std::exp(-15 * x) + 0.5; },
     nullptr,
     {{0, 0, 0, 2.0}, {1, 0, 1, 0.5}, {2, -1, 0, 2.0}, {3, -1, 0, 15.0}}},
    {"FIT 4: 2 exp(-3x) exp(i (20x + 0.3)) + 0.1 - 0.05 i",
     Table::Signal,
     "# Fit, 4, 0, 0z0b0, , 0, -1, 1",
     40,
     [](double i) { return Linear(i + 1, 0.025); },
     [](double x) { return 2 * std::exp(-3 * x) * std::cos(20 * x + 0.3) + 0.1; },
     [](double x) { return 2 * std::exp(-3 * x) * std::sin(20 * x + 0.3) - 0.05; },
     {{0, 0, 0, 1.0}, {1, 0, 1, 0.1}, {2, 0, 1, -0.05}, {3, 0, 0, 0.3}}},
    {"FIT 5: 3 exp(-(2x)^2) + 0.5",
     Table::Relaxation,
     "# Fit, 5, 0, 0z0, , 0, -1",
     20,
     [](double i) { return Linear(i, 0.05); },
     [](double x) { return 3 * std::exp(-(2 * x) * (2 * x)) + 0.5; },
     nullptr,
     {{0, 0, 1, 0.5}, {1, 0, 1, 3.0}, {2, -2, 0, 4.0}},
     kGaussianTolerance},
    {"FIT 7 with one term: 2 BPP(0.5 x) + 1",
     Table::Profile,
     "# Fit, 7, 0, 0, , 0, -1, 1",
     25,
     [](double i) { return Logarithmic(i, 25, 0.01, 40); },
     [](double x) { return 2 * Bpp(0.5 * x) + 1; },
     nullptr,
     {{0, 0, 0, 1.0}, {1, 0, 1, 1.0}, {2, -1, 0, 0.5}, {3, 0, 1, 2.0}}},
    {"FIT 7 with two terms, the offset held: 2 BPP(5 x) + BPP(0.05 x)",
     Table::Profile,
     "# Fit, 7, 0, 0, , 0, -1, 2, 0",
     25,
     [](double i) { return Logarithmic(i, 25, 0.01, 40); },
     [](double x) { return 2 * Bpp(5 * x) + Bpp(0.05 * x); },
     nullptr,
     // The terms start kComponentSpread apart, the first the faster: tau0 is the shorter.
     {{0, 0, 0, 2.0},
      {1, 0, 0, 0.0},
      {2, -1, 0, 0.05},
      {3, -1, 0, 5.0},
      {4, 0, 1, 1.0},
      {5, 0, 1, 2.0}}},
    {"FIT 8: 3 / (1 + (0.5 x)^1.5) + 1",
     Table::Profile,
     "# Fit, 8, 0, 0, , 0, -1, 1",
     25,
     [](double i) { return Logarithmic(i, 25, 0.01, 40); },
     [](double x) { return 3 / (1 + std::pow(0.5 * x, 1.5)) + 1; },
     nullptr,
     {{0, 0, 0, 1.0}, {1, 0, 1, 1.0}, {2, 0, 0, 1.5}, {3, -1, 0, 0.5}, {4, 0, 1, 3.0}}},
    {"FIT 9: Solomon(0.5 x, 50) + 1",
     Table::Profile,
     "# Fit, 9, 0, 0, , 0, -1, 1",
     25,
     [](double i) { return Logarithmic(i, 25, 0.01, 40); },
     [](double x) { return Solomon(0.5 * x, 50) + 1; },
     nullptr,
     {{0, 0, 0, 1.0}, {1, 0, 1, 1.0}, {2, 0, 0, 50.0, true}, {3, -1, 0, 0.5}, {4, 0, 1, 1.0}}},
    {"FIT 11, one BPP term of R1 without an offset start: 2 BPP(5e-7 s * 1e6 x) + 1",
     Table::Profile,
     "# Fit, 11, 0, 0, , 0, -1, 1, 1, , 1",
     25,
     [](double i) { return Logarithmic(i, 25, 0.01, 40); },
     [](double x) { return 2 * Bpp(5e-7 * 1e6 * x) + 1; },
     nullptr,
     {{0, 0, 0, 1.0}, {1, 0, 1, 1.0}, {2, -1, 0, 5e-7}, {3, 0, 1, 2.0}}},
};

// The FIT modes that take no start values from the data, so that their units need no curve
// above: the line and the polynomial are solved in closed form, and the paramagnetic-ion model
// starts from physical values of its own units (AFitThatKeepsItsStartValuesFails).
const quor::FitStepMode kNoStartFromTheData[] = {
    quor::FitStepMode::Linear, quor::FitStepMode::Polynomial, quor::FitStepMode::ParamagneticIons};

// The FIT mode a curve's step line runs, 0 for another step.
u64 FitModeOf(const Curve& c) {
  unsigned long long mode = 0;
  return std::sscanf(c.step, "# Fit, %llu", &mode) == 1 ? mode : 0;
}

class FitUnits : public ScriptCommandTest {
 protected:
  // Writes the curve at the scales as a text table and loads it in place of the data before.
  void LoadCurve(const Curve& c, double sx, double sy) {
    TableRows rows;
    for (u64 i = 0; i < c.points; ++i) {
      const double x = c.x(static_cast<double>(i));
      std::vector<double> row = {x * sx, c.y(x) * sy};
      if (c.im) row.push_back(c.im(x) * sy);
      rows.push_back(row);
    }
    LoadTable(rows, c.table == Table::Relaxation ? DATA_SOURCE_TEXT_RELAXATION
                    : c.table == Table::Profile  ? DATA_SOURCE_TEXT_VF_PROFILE
                                                 : DATA_SOURCE_TEXT);
  }
  const quor::cZqData* Fitted(const Curve& c) const {
    const quor::cZqData* node = Root();
    if (c.table != Table::Profile) node = node->GetChild(0);
    if (c.table == Table::Signal) node = node->GetChild(0);
    return node;
  }
};

TEST_F(FitUnits, EveryScaleGivesTheCurvesParameters) {
  for (const Curve& c : kCurves) {
    for (double sx : kXScales) {
      for (double sy : kYScales) {
        SCOPED_TRACE(testing::Message() << c.what << ", x times " << sx << ", y times " << sy);
        LoadCurve(c, sx, sy);
        Run(c.step);
        ASSERT_EQ(host.app->status, ZQ_OK) << (reports.empty() ? "" : reports.back());
        const quor::cZqData& node = *Fitted(c);
        for (const Slot& s : c.slots) {
          double r = node.Results()[s.index] / (std::pow(sx, s.x) * std::pow(sy, s.y));
          if (s.magnitude) r = std::fabs(r);
          EXPECT_NEAR(r, s.value, c.tolerance * std::fmax(std::fabs(s.value), 1.0))
              << "r" << s.index;
        }
        // The fitted curve (the real one of a complex fit) is the curve at every point.
        u64 row = node.Rows();
        for (u64 r = node.Rows(); r-- > 1;)
          if (node.KindOfRow(r) == 2) row = r;
        ASSERT_LT(row, node.Rows());
        double low = INFINITY, high = -INFINITY;
        for (u64 i = 0; i < c.points; ++i) {
          const double y = c.y(c.x(static_cast<double>(i)));
          low = std::fmin(low, y);
          high = std::fmax(high, y);
        }
        for (u64 i = 0; i < c.points; ++i) {
          const double x = c.x(static_cast<double>(i));
          EXPECT_NEAR(node.GetRow(row)[i] / sy, c.y(x), c.tolerance * (high - low)) << i;
        }
      }
    }
  }
}

// Every FIT mode of the table that starts from values it takes from the data has its curve
// above; a new mode either has one or is named in kNoStartFromTheData.
TEST_F(FitUnits, EveryModeThatStartsFromTheDataHasItsCurve) {
  for (u64 mode = 1; mode < static_cast<u64>(quor::FitStepMode::End); ++mode) {
    bool curve = false, exempt = false;
    for (const Curve& c : kCurves) curve = curve || FitModeOf(c) == mode;
    for (quor::FitStepMode m : kNoStartFromTheData) exempt = exempt || static_cast<u64>(m) == mode;
    EXPECT_NE(curve, exempt) << "FIT mode " << mode
                             << (curve
                                     ? " has a curve in kCurves and is named in kNoStartFromTheData"
                                     : " has no curve in kCurves")
                             << " of tests/app/fit_units_test.cpp";
  }
}

// A fit whose search finds nothing better than its start does not pass its start values off as
// fitted: a stretched-Lorentz fit of no term with the offset held at 0 has only eta free, which
// changes nothing, and fails; without the held offset the offset moves to the values' mean (the
// least-squares constant); with nothing free (BPP, no term, offset held) nothing is searched
// and the zero model stands. The paramagnetic-ion fit, bound to the units of its physics, fails
// on rates in other units.
TEST_F(FitUnits, AFitThatKeepsItsStartValuesFails) {
  // The stretched-Lorentz curve, 25 points, wherever it stands among the curves.
  const Curve* found = nullptr;
  for (const Curve& c : kCurves)
    if (FitModeOf(c) == static_cast<u64>(quor::FitStepMode::StretchedLorentz)) found = &c;
  ASSERT_NE(found, nullptr);
  const Curve& profile = *found;
  ASSERT_EQ(profile.table, Table::Profile);
  double sum = 0, squares = 0;
  for (u64 i = 0; i < profile.points; ++i) {
    const double y = profile.y(profile.x(static_cast<double>(i)));
    sum += y;
    squares += y * y;
  }
  const double n = static_cast<double>(profile.points);
  LoadCurve(profile, 1.0, 1.0);

  RunFailing("# Fit, 8, 0, 0, , 0, -1, 0, 0", ZQ_NO_CONVERGENCE);
  char line[160];
  SprintfToBufferA(line, sizeof line,
                   " Data set: the fit left its start values unchanged (RMS of residues %.4g)\n",
                   std::sqrt(squares / n));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "#FIT\n Error: " + std::string(ZqErrorStringA(ZQ_NO_CONVERGENCE)) +
                            "\n Stop evaluation\n" + line + "\n");

  Run("# Fit, 8, 0, 0, , 0, -1, 0");
  ASSERT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(Root()->Results()[0], 0.0);
  EXPECT_NEAR(Root()->Results()[1], sum / n, kTolerance * sum / n);

  Run("# Fit, 7, 0, 0, , 0, -1, 0, 0");
  ASSERT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(Root()->Results()[1], 0.0);

  // The paramagnetic-ion model gives rates in 1/s from physical parameters: against rates 10^18
  // times larger its start changes no sum of squares, and the fit fails rather than reporting
  // the start as the fitted parameters. Its RMS is the values' own to the four digits shown, the
  // model's rates being far below theirs.
  Run("# Fit, 10, 0, 0, , 0, -1");
  ASSERT_EQ(host.app->status, ZQ_OK);
  LoadCurve(profile, 1.0, 1e18);
  RunFailing("# Fit, 10, 0, 0, , 0, -1", ZQ_NO_CONVERGENCE);
  SprintfToBufferA(line, sizeof line,
                   " Data set: the fit left its start values unchanged (RMS of residues %.4g)\n",
                   1e18 * std::sqrt(squares / n));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "#FIT\n Error: " + std::string(ZqErrorStringA(ZQ_NO_CONVERGENCE)) +
                            "\n Stop evaluation\n" + line + "\n");
}

}  // namespace app_fit_units_test
}  // namespace quor_test
