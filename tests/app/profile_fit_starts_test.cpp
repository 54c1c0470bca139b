// NMRD-profile fits whose search can end in a local minimum try several starts and keep the
// best fit, or fail: a Solomon fit (FIT 9) of an exact profile gives the profile's own
// parameters, or refuses points that more than one set of parameters passes through; a
// multi-term profile fit (FIT 11) of a Lorentz and a stretched-Lorentz term on noisy rates
// reaches the least residual that an independent solver finds, in any units. The profiles are
// written as text tables, loaded (ZQ_CMD_LOAD_DATA) and fitted by a script (ZQ_CMD_RUN_SCRIPT).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "profile_session.h"
#include "quor/status.h"
#include "support/vector_table.h"

namespace quor_test {
namespace app_profile_fit_starts_test {

// Relative deviation of a fitted parameter from its reference.
double Off(double got, double want) { return std::fabs(got - want) / std::fabs(want); }

// The script of a Solomon fit of one term with a free offset: eta, tau, c and the offset.
constexpr const char* kSolomonStep = "# Fit, 9, 0, 0, , 0, -1, 1";
constexpr int kSolomonParameters = 4;

using ProfileFitStarts = ProfileSession;

// The profiles are made from the model with known parameters (c = 1, offset 1), so those
// parameters are the reference. Every profile of more points than the fit has free parameters
// gives them back. Four points (as many as the parameters) may be passed through by several
// sets of parameters; where the search finds more than one, the fit fails with
// ZQ_WINDOW_TOO_SMALL. So may five: those of eta 50, tau 0.5 from 0.1 to 100 MHz are met within
// 2.1e-10 of their range by kOtherSet, whose outer dispersions at u = 1/52.4 and 1/50.4 carry the
// weights that those of eta 50 at 1/49 and 1/51 carry the other way round (the least-squares
// point of that valley: Gauss-Newton in mpmath at 40 digits from scipy's least_squares near eta
// -51.4). None is a wrong fit that says "completed".
TEST_F(ProfileFitStarts, SolomonProfilesGiveTheirParametersOrFail) {
  // offset, c, tau, eta
  constexpr double kOtherSet[] = {1.0000000013337700369, 1.0000002159884790663,
                                  0.50000006872083139733, -51.427902553595083418};
  const int counts[] = {4, 5, 6, 8, 12, 16};
  const double ranges[][2] = {{0.1, 10}, {0.01, 40}, {0.1, 100}};
  const double models[][2] = {{50, 0.5}, {10, 0.5}, {3, 1}};  // eta, tau
  constexpr double kTolerance = 1e-3;
  for (const auto& model : models) {
    for (const auto& range : ranges) {
      for (int n : counts) {
        const double eta = model[0], tau = model[1];
        SCOPED_TRACE(testing::Message() << n << " points, " << range[0] << " - " << range[1]
                                        << " MHz, eta " << eta << ", tau " << tau);
        const std::vector<double> x = LogFrequencies(n, range[0], range[1]);
        std::vector<double> y;
        for (double v : x) y.push_back(SolomonShape(tau * v, eta) + 1);
        LoadProfile(x, y);
        Run(kSolomonStep);
        if (host.app->status != ZQ_OK) {
          EXPECT_EQ(host.app->status, ZQ_WINDOW_TOO_SMALL);
          if (n == kSolomonParameters) continue;
          // Only the five points kOtherSet meets are refused beside four.
          EXPECT_EQ(n, kSolomonParameters + 1);
          EXPECT_EQ(eta, 50);
          EXPECT_EQ(range[1], 100);
          double worst = 0;
          for (size_t i = 0; i < x.size(); ++i)
            worst = std::fmax(
                worst,
                std::fabs(kOtherSet[0] +
                          kOtherSet[1] * SolomonShape(kOtherSet[2] * x[i], kOtherSet[3]) - y[i]));
          EXPECT_LT(worst, 1e-9 * (y.front() - y.back()));
          continue;
        }
        const double* r = Root()->Results();
        EXPECT_EQ(r[0], 1.0);
        EXPECT_LT(Off(r[1], 1.0), kTolerance) << "offset " << r[1];
        EXPECT_LT(Off(r[2], eta), kTolerance) << "eta " << r[2];
        EXPECT_LT(Off(r[3], tau), kTolerance) << "tau " << r[3];
        EXPECT_LT(Off(r[4], 1.0), kTolerance) << "c " << r[4];
      }
    }
  }
}

// Four points of the profile eta 3, tau 1 from 0.1 to 100 MHz: mpmath.findroot at 40 digits,
// started over a grid of (c, tau, eta), finds six sets (offset, c, tau, eta) through them, among
// them (1, 1, 1, 3) and (1.000000256712218706, 1.4757864454414955077, 1.1192880934188103271,
// 9.0339964176400975716). The points cannot decide, and the fit says so.
TEST_F(ProfileFitStarts, PointsThatTwoSolomonProfilesPassThroughAreRefused) {
  const std::vector<double> x = LogFrequencies(4, 0.1, 100);
  std::vector<double> y;
  for (double v : x) y.push_back(SolomonShape(v, 3) + 1);
  for (size_t i = 0; i < x.size(); ++i) {
    const double other =
        1.000000256712218706 +
        1.4757864454414955077 * SolomonShape(1.1192880934188103271 * x[i], 9.0339964176400975716);
    ASSERT_NEAR(other, y[i], 1e-14 * y[i]) << i;
  }
  LoadProfile(x, y);
  RunFailing(kSolomonStep, ZQ_WINDOW_TOO_SMALL);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "#FIT\n Error: " + std::string(ZqErrorStringA(ZQ_WINDOW_TOO_SMALL)) +
                            "\n Stop evaluation\n Data set: 4 points fit more than one set of "
                            "the 4 free parameters\n\n");
}

// The noisy profiles of tests/fixtures/fits/profile_term_fits.txt (three draws of 30 rates
// with a Lorentz and a stretched-Lorentz dispersion) and the least RMS of their relative
// residuals, the measure this fit minimizes, that scipy.optimize.least_squares reaches from a
// grid of starts, with the stretching exponent of that fit, at 30 pairs of scales of x and y.
// The fit reaches that residual within 1 % and the same exponent at every scale.
TEST_F(ProfileFitStarts, TwoTermProfileReachesTheLeastResidualAtEveryScale) {
  const std::vector<VectorCase> table = ReadVectorTable("fits/profile_term_fits.txt");
  ASSERT_EQ(table.size(), 4u);
  ASSERT_EQ(table[0].name, "scales");
  const std::vector<double>& xScales = table[0].Field("x");
  const std::vector<double>& yScales = table[0].Field("y");
  for (size_t d = 1; d < table.size(); ++d) {
    const VectorCase& draw = table[d];
    const std::vector<double>& x0 = draw.Field("x");
    const std::vector<double>& y0 = draw.Field("y");
    for (size_t at = 0; at < xScales.size() * yScales.size(); ++at) {
      // x scales outer, y scales inner, as the table holds them.
      const double sx = xScales[at / yScales.size()], sy = yScales[at % yScales.size()];
      SCOPED_TRACE(testing::Message() << draw.name << ", x times " << sx << ", y times " << sy);
      std::vector<double> x, y;
      for (size_t i = 0; i < x0.size(); ++i) {
        x.push_back(x0[i] * sx);
        y.push_back(y0[i] * sy);
      }
      LoadProfile(x, y);
      Run("# Fit, 11, 0, 0, , 0, -1, 1, 1, , 3, 4");
      ASSERT_EQ(host.app->status, ZQ_OK) << (reports.empty() ? "" : reports.back());
      const double* fit = FitRow();
      ASSERT_NE(fit, nullptr);
      double squares = 0;
      for (size_t i = 0; i < x.size(); ++i) squares += std::pow((fit[i] - y[i]) / y[i], 2);
      EXPECT_LE(std::sqrt(squares / x.size()), 1.01 * draw.Field("best")[at]);
      // r0 terms, r1 offset, then tau1, c1, tau2, c2, beta.
      EXPECT_LT(Off(Root()->Results()[6], draw.Field("beta")[at]), 1e-3);
    }
  }
}

}  // namespace app_profile_fit_starts_test
}  // namespace quor_test
