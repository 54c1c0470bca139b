// The Relax and VF pages after fits through the command entry: a curve written as a text table
// and loaded as a zone or a profile (ZQ_CMD_LOAD_DATA), fitted by scripts (ZQ_CMD_RUN_SCRIPT)
// and drawn (ZQ_CMD_CREATE_PLOT). A page draws the data, the last fit's curve and residuals, and
// the components of that fit only: a fit that keeps no components (on the Relax page every mode
// but the multi-exponential one, on the VF page every mode but the multi-term one) shows none,
// neither its own nor those of a fit made before it. The curves are checked against the closed
// forms of the curve's or the fit's parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_script_host.h"
#include "data/tree/data_node.h"
#include "graphics/data_plot.h"
#include "quor/data_io.h"
#include "quor/plot_kinds.h"
#include "support/text_fixtures.h"

namespace quor_test {
namespace app_plots_after_fits_test {

using Fn = std::function<double(double)>;

// An exponential component a exp(-k x) of a curve.
struct Component {
  double a, k;
};

double Bpp(double u) { return 1 / (1 + u * u) + 4 / (1 + 4 * u * u); }
double Solomon(double u, double eta) {
  const double a = (1 - eta) * u, b = (1 + eta) * u;
  return 1 / (1 + a * a) + 3 / (1 + u * u) + 6 / (1 + b * b);
}

// 20 delays 0 .. 0.95 s, and 25 fields log-spaced over 0.01 .. 40 MHz.
double Delay(double i) { return 0.05 * i; }
double Field(double i) { return 0.01 * std::pow(4000.0, i / 24); }

// The curve of two exponential decays that the sequences below are fitted to.
const Component kTwoRates[] = {{3, 2}, {1, 15}};
constexpr double kTwoRatesOffset = 0.5;
double TwoRates(double x) {
  return kTwoRates[0].a * std::exp(-kTwoRates[0].k * x) +
         kTwoRates[1].a * std::exp(-kTwoRates[1].k * x) + kTwoRatesOffset;
}

// The fitted curve agrees with the closed form to this part of the curve's range: the data are
// exact, what is left is the search's own precision (the Gaussian's search ends with steps of
// 2.4e-5 of its rate).
constexpr double kTolerance = 1e-6;
constexpr double kGaussianTolerance = 1e-4;

class PlotsAfterFits : public ScriptCommandTest {
 protected:
  void SetUp() override {
    ScriptCommandTest::SetUp();
    StartDesktopHost(host);
  }
  void TearDown() override {
    for (ZqDataPlot*& plot : plots)
      if (quor::IsLiveDataPlot(plot)) host.Send(ZQ_CMD_DELETE_PLOT, &plot);
  }
  // Loads the curve y(x(i)), i < points, as the relaxation curve of zone 0 or (type
  // DATA_SOURCE_TEXT_VF_PROFILE) the profile of the data set.
  void LoadCurve(u64 points, const Fn& x, const Fn& y, u32 type = DATA_SOURCE_TEXT_RELAXATION) {
    TableRows rows;
    for (u64 i = 0; i < points; ++i) {
      const double xi = x(static_cast<double>(i));
      rows.push_back({xi, y(xi)});
    }
    if (Root()) host.Send(ZQ_CMD_CLOSE_DATA);
    dir.Write("curve.txt", TextTable(rows));
    const std::u16string table = Wide(dir.File("curve.txt"));
    ZqLoadRequest request{};
    request.sourceType = type;
    request.path = table.c_str();
    request.loadFlags = ZQ_LOAD_PATH_GIVEN;
    host.Send(ZQ_CMD_LOAD_DATA, &request);
    ASSERT_EQ(host.app->status, ZQ_OK);
  }
  void RunAll(const std::vector<const char*>& steps) {
    for (const char* step : steps) {
      Run(step);
      ASSERT_EQ(host.app->status, ZQ_OK) << step << (reports.empty() ? "" : reports.back());
    }
  }
  // The plot of the kind (for zone 0), as the canvas asks for it; null when none is made.
  ZqDataPlot* Plot(u64 kind) {
    ids.push_back(std::make_unique<u64>(ZQ_CANVAS_ID(kind, 0, 0)));
    host.Send(ZQ_CMD_CREATE_PLOT, ids.back().get());
    auto* plot = ResultAs<ZqDataPlot>(host.app);
    if (plot) plots.push_back(plot);
    return plot;
  }
  const quor::cZqData& Zone() const { return *Root()->GetChild(0); }

  std::vector<std::unique_ptr<u64>> ids;
  std::vector<ZqDataPlot*> plots;
};

std::vector<std::string> NamesOf(const ZqDataPlot* plot) {
  std::vector<std::string> names;
  for (const quor::cGwArr* c = plot->curves->first; c; c = c->next) names.push_back(c->name);
  return names;
}

// The curves of the Relax page with n components of the fit (n + 1 "comp" curves, the last its
// offset), or with none.
std::vector<std::string> RelaxCurves(u64 components, bool drawn) {
  std::vector<std::string> names = {"tau", "data"};
  if (drawn) names.insert(names.end(), components + 1, "comp");
  names.insert(names.end(), {"fit", "delta"});
  return names;
}

const quor::cGwArr* NthCurve(const ZqDataPlot* plot, const char* name, u64 n) {
  for (const quor::cGwArr* c = plot->curves->first; c; c = c->next)
    if (std::string(c->name) == name && n-- == 0) return c;
  return nullptr;
}

// The curve holds f at the zone's abscissae, within tolerance times the range of f there.
void ExpectCurve(const quor::cGwArr* curve, const quor::cZqData& zone, const Fn& f,
                 double tolerance) {
  ASSERT_NE(curve, nullptr);
  ASSERT_EQ(curve->count, zone.Points());
  double low = INFINITY, high = -INFINITY;
  for (u64 i = 0; i < zone.Points(); ++i) {
    low = std::fmin(low, f(zone.GetRow(0)[i]));
    high = std::fmax(high, f(zone.GetRow(0)[i]));
  }
  const double scale = std::fmax(high - low, std::fabs(high));
  for (u64 i = 0; i < zone.Points(); ++i)
    EXPECT_NEAR(curve->values[i], f(zone.GetRow(0)[i]), tolerance * scale) << curve->name << i;
}

// Each mode on a curve it fits exactly: the page draws the curve's own closed form as the fit,
// and the components only of the multi-exponential fit, each a exp(-k t) + offset.
TEST_F(PlotsAfterFits, EveryModeDrawsItsOwnCurveAndOnlyItsComponents) {
  struct Case {
    const char* step;
    u64 points;
    Fn x, y;
    std::vector<Component> components;  // drawn by the page
    double offset;
    double tolerance;
  };
  const Case cases[] = {
      {"# Fit, 1, 0, 0z0, , 0, -1",
       20,
       Delay,
       [](double x) { return 2 - 3 * x; },
       {},
       0,
       kTolerance},
      {"# Fit, 2, 0, 0z0, , 0, -1, 2",
       20,
       Delay,
       [](double x) { return 1 - x + 0.5 * x * x; },
       {},
       0,
       kTolerance},
      {"# Fit, 3, 0, 0z0, , 0, -1, 2",
       20,
       Delay,
       TwoRates,
       {kTwoRates[0], kTwoRates[1]},
       kTwoRatesOffset,
       kTolerance},
      {"# Fit, 5, 0, 0z0, , 0, -1",
       20,
       Delay,
       [](double x) { return 3 * std::exp(-(2 * x) * (2 * x)) + 0.5; },
       {},
       0,
       kGaussianTolerance},
      {"# Fit, 6, 0, 0z0, , 0, -1",
       20,
       Delay,
       [](double x) { return 3 * std::exp(-(2 * x) * (2 * x)) + 2 * std::exp(-5 * x) + 0.5; },
       {},
       0,
       kTolerance},
      {"# Fit, 7, 0, 0z0, , 0, -1, 1",
       25,
       Field,
       [](double x) { return 2 * Bpp(0.5 * x) + 1; },
       {},
       0,
       kTolerance},
      {"# Fit, 8, 0, 0z0, , 0, -1, 1",
       25,
       Field,
       [](double x) { return 3 / (1 + std::pow(0.5 * x, 1.5)) + 1; },
       {},
       0,
       kTolerance},
      {"# Fit, 9, 0, 0z0, , 0, -1, 1",
       25,
       Field,
       [](double x) { return Solomon(0.5 * x, 50) + 1; },
       {},
       0,
       kTolerance},
      // One BPP term of R1 (tau 5e-7 s at fields in MHz: v tau = 0.5 x).
      {"# Fit, 11, 0, 0z0, , 0, -1, 1, 1, , 1",
       25,
       Field,
       [](double x) { return 2 * Bpp(0.5 * x) + 1; },
       {},
       0,
       kTolerance},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    LoadCurve(c.points, c.x, c.y);
    RunAll({c.step});
    const ZqDataPlot* plot = Plot(ZQ_PLOT_RELAXATION);
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(NamesOf(plot), RelaxCurves(c.components.size(), !c.components.empty()));
    ExpectCurve(NthCurve(plot, "fit", 0), Zone(), c.y, c.tolerance);
    for (u64 j = 0; j < c.components.size(); ++j) {
      const Component k = c.components[j];
      ExpectCurve(
          NthCurve(plot, "comp", j), Zone(),
          [&](double t) { return k.a * std::exp(-k.k * t) + c.offset; }, kTolerance);
    }
    if (!c.components.empty())
      ExpectCurve(
          NthCurve(plot, "comp", c.components.size()), Zone(), [&](double) { return c.offset; },
          kTolerance);
  }
}

// The closed form of a fit's curve from the parameters in its result values (their places as
// the FIT step stores them).
double GaussianOf(const real* r, double x) { return r[1] * std::exp(-r[2] * x * x) + r[0]; }
double LineOf(const real* r, double x) { return r[0] * x + r[1]; }
double GaussianExponentialOf(const real* r, double x) {
  return r[1] * std::exp(-(r[2] * x) * (r[2] * x)) + r[3] * std::exp(-r[4] * x) + r[0];
}

// After a multi-exponential fit of two components (or the ILT's discrete components), another
// fit of the same zone: the page draws the later fit's curve and no component of the earlier one
// (which it drew raised by the later fit's second value, with a flat "offset" at it), and the
// ILT page no histogram of them; an ILT distribution stays. A multi-exponential fit after
// another fit draws its own components.
TEST_F(PlotsAfterFits, AFitAfterAnotherDrawsNoComponentOfTheEarlierFit) {
  using Model = double (*)(const real*, double);
  struct Case {
    std::vector<const char*> steps;
    Model model;  // the last fit's curve from its result values; null: the two-rate curve
    double tolerance;
    bool distribution;  // the zone keeps an ILT distribution
  };
  const Case cases[] = {
      {{"# Fit, 3, 0, 0z0, , 0, -1, 2", "# Fit, 5, 0, 0z0, , 0, -1"}, GaussianOf, 1e-12, false},
      {{"# Fit, 3, 0, 0z0, , 0, -1, 2", "# Fit, 1, 0, 0z0, , 0, -1"}, LineOf, 1e-12, false},
      {{"# Fit, 3, 0, 0z0, , 0, -1, 2", "# Fit, 6, 0, 0z0, , 0, -1"},
       GaussianExponentialOf,
       1e-12,
       false},
      {{"# ILT, 2, 0, 0z0, , 0, -1, 12", "# Fit, 5, 0, 0z0, , 0, -1"}, GaussianOf, 1e-12, true},
      {{"# Fit, 5, 0, 0z0, , 0, -1", "# Fit, 3, 0, 0z0, , 0, -1, 2"}, nullptr, kTolerance, false},
      {{"# Fit, 1, 0, 0z0, , 0, -1", "# Fit, 3, 0, 0z0, , 0, -1, 2"}, nullptr, kTolerance, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.steps[0] << " then " << c.steps[1]);
    LoadCurve(20, Delay, TwoRates);
    RunAll(c.steps);
    const ZqDataPlot* plot = Plot(ZQ_PLOT_RELAXATION);
    ASSERT_NE(plot, nullptr);
    const real* r = Zone().Results();
    if (c.model) {
      EXPECT_EQ(NamesOf(plot), RelaxCurves(0, false));
      ExpectCurve(
          NthCurve(plot, "fit", 0), Zone(), [&](double x) { return c.model(r, x); }, c.tolerance);
      // Nor does the ILT page show the earlier fit's components: the zone keeps none, and only
      // the distribution that followed them.
      if (!c.distribution) {
        EXPECT_EQ(Zone().LinkedResult(), nullptr);
        EXPECT_EQ(Plot(ZQ_PLOT_DISTRIBUTION), nullptr);
        continue;
      }
      ASSERT_NE(Zone().LinkedResult(), nullptr);
      EXPECT_EQ(Zone().LinkedResult()->Results()[0], 0.0);
      const ZqDataPlot* ilt = Plot(ZQ_PLOT_DISTRIBUTION);
      ASSERT_NE(ilt, nullptr);
      EXPECT_EQ(NamesOf(ilt), (std::vector<std::string>{"time", "cilt"}));
      EXPECT_EQ(ilt->curves->first->count, Zone().LinkedResult()->Points());
      continue;
    }
    EXPECT_EQ(NamesOf(plot), RelaxCurves(2, true));
    ExpectCurve(NthCurve(plot, "fit", 0), Zone(), TwoRates, kTolerance);
    for (u64 j = 0; j < 2; ++j)
      ExpectCurve(
          NthCurve(plot, "comp", j), Zone(),
          [&](double t) { return kTwoRates[j].a * std::exp(-kTwoRates[j].k * t) + 0.5; },
          kTolerance);
  }
}

// The results table of the zone after the Gaussian fit that followed two components holds the
// Gaussian's three values and nothing of the rates before it: "NaN" where a rate stood.
TEST_F(PlotsAfterFits, TheResultsTableHoldsOnlyTheLastFitsValues) {
  LoadCurve(20, Delay, TwoRates);
  RunAll({"# Fit, 3, 0, 0z0, , 0, -1, 2", "# Fit, 5, 0, 0z0, , 0, -1"});
  const std::u16string path = Wide(dir.File("zone.csv"));
  ZqExportRequest request = {DATA_SOURCE_EXCEL, path.c_str(), nullptr, 0,
                             ZQ_EXPORT_WHOLE,   CSV_RESULTS};
  host.Send(ZQ_CMD_EXPORT_DATA, &request);
  ASSERT_EQ(host.app->status, ZQ_OK);
  const std::string table = dir.Read("zone.csv");
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = table.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(table.substr(at, end - at));
  ASSERT_GT(lines.size(), 20u);
  // r0 on the "Results" line, r1 .. r19 on lines of their own: B, A and R^2 of the Gaussian
  // (written with the 15 digits a double holds).
  const real* r = Zone().Results();
  EXPECT_NEAR(std::stod(lines[0].substr(8)), r[0], 1e-13 * std::fabs(r[0]));
  EXPECT_NEAR(std::stod(lines[1].substr(1)), r[1], 1e-13 * std::fabs(r[1]));
  EXPECT_NEAR(std::stod(lines[2].substr(1)), r[2], 1e-13 * std::fabs(r[2]));
  for (u64 k = 3; k < 20; ++k) EXPECT_EQ(lines[k], ",NaN") << "r" << k;
  EXPECT_EQ(lines[20], "");
}

// Two components, then one: the page draws one component, the fit of one rate itself (the
// offset r1 plus a exp(-r2 t)), not the two of the fit before.
TEST_F(PlotsAfterFits, FewerComponentsReplaceTheComponentsOfTheFitBefore) {
  LoadCurve(20, Delay, TwoRates);
  RunAll({"# Fit, 3, 0, 0z0, , 0, -1, 2", "# Fit, 3, 0, 0z0, , 0, -1, 1"});
  const ZqDataPlot* plot = Plot(ZQ_PLOT_RELAXATION);
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(NamesOf(plot), RelaxCurves(1, true));
  const real* r = Zone().Results();
  const quor::cGwArr* fit = NthCurve(plot, "fit", 0);
  ASSERT_NE(fit, nullptr);
  // The amplitude from the first point of the fit: fit(t0) = r1 + a exp(-r2 t0).
  const double t0 = Zone().GetRow(0)[0];
  const double a = (fit->values[0] - r[1]) / std::exp(-r[2] * t0);
  const Fn one = [&](double t) { return a * std::exp(-r[2] * t) + r[1]; };
  ExpectCurve(fit, Zone(), one, 1e-12);
  ExpectCurve(NthCurve(plot, "comp", 0), Zone(), one, 1e-12);
  ExpectCurve(
      NthCurve(plot, "comp", 1), Zone(), [&](double) { return r[1]; }, 0);
  // The zone keeps the one component, nothing of the two before.
  ASSERT_NE(Zone().LinkedResult(), nullptr);
  EXPECT_EQ(Zone().LinkedResult()->Points(), 1u);
  EXPECT_EQ(Zone().LinkedResult()->GetRow(0)[0], r[2]);
}

// A multi-term profile fit draws its term as a component of the VF page (the offset plus the
// term: here the whole curve); a BPP fit after it draws its own curve and not that term, which
// the profile no longer holds; the multi-term fit after the BPP fit draws its term again.
TEST_F(PlotsAfterFits, TheProfilePageDrawsTheTermsOfTheLastFitOnly) {
  const Fn curve = [](double x) { return 2 * Bpp(0.5 * x) + 1; };
  const char* terms = "# Fit, 11, 0, 0, , 0, -1, 1, 1, , 1";
  const char* bpp = "# Fit, 7, 0, 0, , 0, -1, 1";
  const std::vector<std::string> with_term = {"x", "comp", "rate", "fit", "delta"};
  const std::vector<std::string> without = {"x", "rate", "fit", "delta"};
  struct Case {
    std::vector<const char*> steps;
    const std::vector<std::string>& names;
  };
  const Case cases[] = {{{terms}, with_term}, {{terms, bpp}, without}, {{bpp, terms}, with_term}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps.back());
    LoadCurve(25, Field, curve, DATA_SOURCE_TEXT_VF_PROFILE);
    RunAll(c.steps);
    const ZqDataPlot* plot = Plot(ZQ_PLOT_FIELD_PROFILE);
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(NamesOf(plot), c.names);
    // The y axis is linear: the curves hold the values themselves, at the profile's fields.
    const quor::cZqData& profile = *Root();
    ExpectCurve(NthCurve(plot, "fit", 0), profile, curve, kTolerance);
    if (&c.names == &with_term) ExpectCurve(NthCurve(plot, "comp", 0), profile, curve, kTolerance);
  }
}

// The ILT after a multi-term profile fit of the same node removes the term rows of that fit as
// any later fit does: the VF page draws the ILT's fit and no term of the fit before it.
TEST_F(PlotsAfterFits, TheIltAfterAProfileFitDrawsNoTermOfIt) {
  LoadCurve(
      25, Field, [](double x) { return 2 * Bpp(0.5 * x) + 1; }, DATA_SOURCE_TEXT_VF_PROFILE);
  RunAll({"# Fit, 11, 0, 0, , 0, -1, 1, 1, , 1", "# ILT, 2, 0, 0, , 0, -1, 12"});
  const quor::cZqData& profile = *Root();
  for (u64 r = 1; r < profile.Rows(); ++r)
    EXPECT_NE(profile.KindOfRow(r), quor::ComponentRow) << "row " << r;
  const ZqDataPlot* plot = Plot(ZQ_PLOT_FIELD_PROFILE);
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(NamesOf(plot), (std::vector<std::string>{"x", "rate", "fit", "delta"}));
}

}  // namespace app_plots_after_fits_test
}  // namespace quor_test
