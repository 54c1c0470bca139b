// The inverse Laplace fit's sum of squares in factored form (|R z - g|^2 + |h|^2 from one QR
// factorisation of the design) against the plain sum over the points. Abscissae spaced by
// exactly 1 make the spacing weight of every point 1, so the flag kFitSpacingWeight gives the
// same objective through the plain sum, which it alone can take: the two runs must reach the
// same new best values (relative 1e-9, the rounding of two ways of summing) in the same order,
// so the simplex takes the same decisions, and end at the same distribution and residuals.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "evaluation/fitting/fit_data.h"
#include "evaluation/fitting/minimizer.h"
#include "quor/fits.h"
#include "quor/status.h"

namespace quor_test {
namespace evaluation_fitting_inverse_laplace_factored_test {

using Values = std::vector<double>;
using quor::kFitAutoStart;
using quor::kFitFixedOffset;
using quor::kFitNormalize;
using quor::kFitReportBest;
using quor::kFitSpacingWeight;

// Records the value of every new best vertex.
u32 RecordBest(FitMinimizer* m, u32 event) {
  if (event == kMinimizerNewBest)
    static_cast<Values*>(m->callbackContext)->push_back(m->currentValue);
  return 0;
}

struct FitRun {
  Values amplitudes, residuals, best;
  double offset;
};

FitRun Fit(u32 flags, const Values& x, const Values& y, const Values& rates, double budget) {
  FitRun run;
  run.amplitudes.assign(rates.size(), 0.0);
  run.amplitudes[rates.size() / 3] = run.amplitudes[2 * rates.size() / 3] = 0.5;
  run.residuals.assign(x.size(), 0.0);
  run.offset = 0.0;
  const double settings[4] = {0, 0, budget, 0};
  EXPECT_EQ(InverseLaplaceTransform(1, flags, x.size(), x.data(), y.data(), rates.size(),
                                    rates.data(), run.amplitudes.data(), &run.offset, settings,
                                    run.residuals.data(), RecordBest, &run.best),
            ZQ_OK);
  return run;
}

TEST(InverseLaplaceFactored, ReachesTheValuesOfThePlainSum) {
  struct Case {
    const char* what;
    double offset, noise;  // y[0] = 1.55 + offset
    u32 flags;
  };
  // On a large offset the residuals are far below |y|: a sum of squares taken as |y|^2 -
  // 2 z^T A^T y + z^T A^T A z would lose their digits there.
  const Case cases[] = {{"noise 0.5 %", 0.05, 7.5e-3, kFitNormalize},
                        {"offset held, not normalised", 0.05, 7.5e-3, kFitFixedOffset},
                        {"offset 1000, noise 1e-6", 1000, 1e-6, kFitNormalize | kFitAutoStart}};
  const u64 n = 400, M = 30;
  Values x(n), y(n), rates(M);
  for (u64 j = 0; j < M; ++j) rates[j] = 1e-3 * std::pow(1e3, double(j) / double(M - 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::mt19937_64 random(404);
    std::normal_distribution<double> noise(0.0, c.noise);
    for (u64 i = 0; i < n; ++i) {
      x[i] = double(i);
      y[i] = std::exp(-0.01 * x[i]) + 0.5 * std::exp(-0.1 * x[i]) + c.offset + noise(random);
    }
    const u32 report = kFitReportBest;
    const FitRun factored = Fit(c.flags | report, x, y, rates, 3000);
    const FitRun plain = Fit(c.flags | report | kFitSpacingWeight, x, y, rates, 3000);
    ASSERT_GT(factored.best.size(), 50u);
    ASSERT_EQ(factored.best.size(), plain.best.size());
    for (size_t k = 0; k < plain.best.size(); ++k)
      EXPECT_NEAR(factored.best[k], plain.best[k], 1e-9 * plain.best[k]) << k;
    EXPECT_NEAR(factored.offset, plain.offset, 1e-9 * std::fabs(plain.offset));
    for (u64 j = 0; j < M; ++j) EXPECT_NEAR(factored.amplitudes[j], plain.amplitudes[j], 1e-9) << j;
    for (u64 i = 0; i < n; ++i)
      EXPECT_NEAR(factored.residuals[i], plain.residuals[i], 1e-12 * y[0]) << i;
  }
}

}  // namespace evaluation_fitting_inverse_laplace_factored_test
}  // namespace quor_test
