// The FIT step's fits that try several starts and keep the best reach, on noisy data and in any
// units, the least-squares optimum that an independent solver finds: the multi-exponential fit
// of two given components (mode 3) on two-rate recoveries and the Solomon fit of one term (mode
// 9) on NMRD profiles, each with 1 % noise. The data and the optimum of each come from
// tests/fixtures/fits/noisy_fit_optima.txt; the data are loaded as text tables
// (ZQ_CMD_LOAD_DATA) at every pair of scales of x and y and fitted by a script
// (ZQ_CMD_RUN_SCRIPT).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app_script_host.h"
#include "data/tree/data_node.h"
#include "quor/status.h"
#include "support/text_fixtures.h"
#include "support/vector_table.h"

namespace quor_test {
namespace app_noisy_fit_optimum_test {

// The fit's RMS may lie this part above the optimum's, and below it only by rounding.
constexpr double kRmsAbove = 0.01;
constexpr double kRmsBelow = 1e-9;
// A fitted parameter lies within the table's width of the optimum's: how far the parameter
// moves (the others following) while the sum of squares rises by 1e-4 of its least value. That
// is the reach of a search that ends within 1e-4 of the least sum of squares (an RMS within
// 5e-5 of the optimum's); a fit in the valley of another minimum, or one stopped on its way
// down, lies many widths off.
constexpr double kWidths = 1;

// A result value of the fit and where the table holds its optimum: field[element], at x and y
// of scale 1; at scales sx and sy it is that times sx^xPower sy^yPower.
struct Parameter {
  const char* field;
  size_t element;
  size_t slot;
  int xPower, yPower;
};

// A mode of the FIT step and the cases of the table it fits.
struct Mode {
  const char* cases;  // the cases' names begin with it
  u32 table;
  const char* step;
  std::vector<Parameter> parameters;  // in the order of the case's widths
};

class NoisyFitOptimum : public ScriptCommandTest {
 protected:
  // The node the step fits: a relaxation table's zone, or the profile itself.
  const quor::cZqData& Fitted(u32 table) const {
    return table == DATA_SOURCE_TEXT_RELAXATION ? *Root()->GetChild(0) : *Root();
  }
  // The node's fit row.
  static const double* FitRow(const quor::cZqData& node) {
    for (u64 r = 1; r < node.Rows(); ++r)
      if (node.KindOfRow(r) == quor::FitRow) return node.GetRow(r);
    ADD_FAILURE() << "no fit row";
    return nullptr;
  }
};

// The recoveries B - A1 exp(-R1 x) - A2 exp(-R2 x) on 16 delays from 1 ms to 3 s (R1, R2 = 2
// and 40, 0.5 and 10, 1 and 25 with amplitudes 0.6 and 0.4, 10 and 50 with 0.3 and 0.7, B 1) and
// the Solomon profiles (eta, tau = 10 and 0.5, 3 and 1, 4 and 0.5, 4 and 0.05, 2.5 and 2) on 20
// frequencies from 0.01 to 40 MHz, each with normal noise of deviation 1 % of its range. Both
// modes minimize the sum of the squared residuals, as the reference solver does; its optimum lies
// inside the bounds mode 3 keeps its rates and amplitudes in. eta is not bounded: with the noise,
// the best fits of the profiles of eta 4 and tau 0.05, and of eta 2.5, have a negative eta
// (-4.95, -4.68); the best fits with a positive eta lie 4.2 % and 1.8 % above them. Every fit
// answers ZQ_OK with the optimum's RMS and, where the data decide the parameters (the table then
// gives their widths: the profile of eta 10 has a second minimum at eta -11.9 whose RMS is 0.07 %
// above the best, and that of eta 2.5 one at a positive eta, so their fits are held to the RMS
// alone), its parameters.
TEST_F(NoisyFitOptimum, BothModesReachTheLeastSquaresOptimumAtEveryScale) {
  const Mode modes[] = {
      {"recovery",
       DATA_SOURCE_TEXT_RELAXATION,
       "# Fit, 3, 0, 0z0, , 0, -1, 2",
       {{"offset", 0, 1, 0, 1}, {"rates", 0, 2, -1, 0}, {"rates", 1, 3, -1, 0}}},
      {"solomon",
       DATA_SOURCE_TEXT_VF_PROFILE,
       "# Fit, 9, 0, 0, , 0, -1, 1",
       {{"offset", 0, 1, 0, 1}, {"eta", 0, 2, 0, 0}, {"tau", 0, 3, -1, 0}, {"c", 0, 4, 0, 1}}},
  };
  const std::vector<VectorCase> table = ReadVectorTable("fits/noisy_fit_optima.txt");
  ASSERT_EQ(table.size(), 10u);
  ASSERT_EQ(table[0].name, "scales");
  const std::vector<double>& xScales = table[0].Field("x");
  const std::vector<double>& yScales = table[0].Field("y");
  int decided = 0;
  for (size_t c = 1; c < table.size(); ++c) {
    const VectorCase& data = table[c];
    const Mode* mode = nullptr;
    for (const Mode& m : modes)
      if (data.name.rfind(m.cases, 0) == 0) mode = &m;
    ASSERT_NE(mode, nullptr) << data.name;
    const std::vector<double>& x0 = data.Field("x");
    const std::vector<double>& y0 = data.Field("y");
    const bool decides = data.Has("width");
    if (decides) ++decided;
    for (double sx : xScales) {
      for (double sy : yScales) {
        SCOPED_TRACE(testing::Message() << data.name << ", x times " << sx << ", y times " << sy);
        TableRows rows;
        for (size_t i = 0; i < x0.size(); ++i) rows.push_back({x0[i] * sx, y0[i] * sy});
        LoadTable(rows, mode->table);
        Forget();
        Run(mode->step);
        ASSERT_EQ(host.app->status, ZQ_OK) << (reports.empty() ? "" : reports.back());
        const quor::cZqData& node = Fitted(mode->table);
        const double* fit = FitRow(node);
        ASSERT_NE(fit, nullptr);
        double squares = 0;
        for (size_t i = 0; i < rows.size(); ++i) squares += std::pow(fit[i] - rows[i][1], 2);
        const double rms = std::sqrt(squares / rows.size());
        const double best = data.Field("rms")[0] * sy;
        EXPECT_LE(rms, (1 + kRmsAbove) * best);
        EXPECT_GE(rms, (1 - kRmsBelow) * best);
        if (!decides) continue;
        for (size_t k = 0; k < mode->parameters.size(); ++k) {
          const Parameter& p = mode->parameters[k];
          const double scale = std::pow(sx, p.xPower) * std::pow(sy, p.yPower);
          EXPECT_NEAR(node.Results()[p.slot], data.Field(p.field)[p.element] * scale,
                      kWidths * data.Field("width")[k] * scale)
              << p.field << " " << p.element;
        }
      }
    }
  }
  // The parameters are checked for all but one case.
  EXPECT_EQ(decided, 7);
}

}  // namespace app_noisy_fit_optimum_test
}  // namespace quor_test
