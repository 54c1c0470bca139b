// CALIBPULSE on nutation curves whose extremes and sign changes are known.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "evaluation/evaluation_trees.h"
#include "evaluation/steps/step_table.h"
#include "quor/printf.h"

namespace quor_test {
namespace evaluation_steps_calib_pulse_test {

// The two report lines for the given lengths, written by the library's printf engine; the
// degree sign is the byte 0xB0 and the micro sign the UTF-8 pair 0xCE 0xBC.
std::string Lines(double p90, double p180) {
  char text[128];
  SprintfToBufferA(text, sizeof text, " 90\xB0 : %g \xCE\xBCs\n 180\xB0: %g \xCE\xBCs\n", p90,
                   p180);
  return text;
}

std::unique_ptr<cZqData> Nutation(u64 n, double dx, double period_points) {
  const double pi = std::acos(-1.0);
  return std::unique_ptr<cZqData>(NewSignalNode(
      Table(n, [dx](double i) { return dx * i; }),
      Table(n, [=](double i) { return std::sin(2 * pi * i / period_points); }), Values(n, 0.0)));
}

TEST(CalibPulse, PulseLengthsOfASineNutation) {
  struct Case {
    const char* what;
    u64 n;
    double dx, period;
    u64 mode;
    const char* parameters;
    double p90, p180;
  };
  const Case cases[] = {
      // sin(pi i / 8) at x = i: largest at 4; y(8) is a rounding error above 0 and y(9) < 0, the
      // point nearer to zero is 8.
      {"points", 11, 1.0, 16.0, 1, nullptr, 4.0, 8.0},
      // The natural spline on 16 points per point (176 from 0 to 10) has its largest value at
      // 4 and its sign change at 8: scipy CubicSpline(bc_type='natural') on linspace(0, 10, 176).
      {"resampled", 11, 1.0, 16.0, 2, nullptr, 4.0, 8.0},
      // A window: from point 2 of a finer curve (period 24 points, dx 0.5).
      {"window", 40, 0.5, 24.0, 1, "2, 30", 3.0, 6.0},
      // No sign change in the window: the last point.
      {"no sign change", 11, 1.0, 16.0, 1, "0, 6", 4.0, 6.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto node = Nutation(c.n, c.dx, c.period);
    StepRecord r(EVP_CALIBPULSE, c.mode, 0, 0, c.parameters);
    ASSERT_EQ(quor::EvpCalibPulse(node.get(), &r.r, nullptr), ZQ_OK);
    EXPECT_EQ(r.Report(), Lines(c.p90, c.p180));
    EXPECT_EQ(r.r.flags & EVP_RESULT_READY, 0u);
  }
}

TEST(CalibPulse, OtherModesAndMissingCurves) {
  auto node = Nutation(11, 1.0, 16.0);
  StepRecord other(EVP_CALIBPULSE, 3, 0, 0);
  EXPECT_EQ(quor::EvpCalibPulse(node.get(), &other.r, nullptr), ZQ_UNKNOWN_PROCEDURE_MODE);
  cZqData empty(0);
  StepRecord r(EVP_CALIBPULSE, 1, 0, 0);
  // No points, no window: nothing to work on.
  EXPECT_EQ(quor::EvpCalibPulse(&empty, &r.r, nullptr), quor::kNoPointsStatus);
  EXPECT_EQ(r.Report(), "");
  // A one-point window cannot be resampled.
  StepRecord one(EVP_CALIBPULSE, 2, 0, 0, "3, 3");
  EXPECT_EQ(quor::EvpCalibPulse(node.get(), &one.r, nullptr), ZQ_MISSING_ARGUMENTS);
}

}  // namespace evaluation_steps_calib_pulse_test
}  // namespace quor_test
