// APODIZE: windows multiplied into a part of the decay against their closed forms, the window
// lines of the report, the Raviveru window's end from the decay of the prepare pass, and the
// refusals that keep the data.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "evaluation/evaluation_trees.h"
#include "evaluation/steps/step_table.h"
#include "quor/signal_time_domain.h"

namespace quor_test {
namespace evaluation_steps_signal_apodize_test {

const double kPi = std::acos(-1.0);

// 32 points at x = 1e-3 j holding 1 - 2i.
std::unique_ptr<cZqData> Node() {
  // Rows are x, real, imaginary in that order. The two signal rows are constant, so after the step
  // row 1 reads as the window itself and row 2 as -2 times it.
  return std::unique_ptr<cZqData>(NewSignalNode(Table(32, [](double j) { return 1e-3 * j; }),
                                                Table(32, [](double) { return 1.0; }),
                                                Table(32, [](double) { return -2.0; })));
}

TEST(Apodize, WindowsOnPointsFourToTwenty) {
  // The parameter string holds the first point, the last point and then up to two window
  // parameters. The last case gives the bounds as 20, 4 and expects the same points 4 to 20 as the
  // others.
  struct Case {
    const char* what;
    u64 mode;
    const char* parameters;
    double (*window)(double t);
    const char* report;
  };
  const Case cases[] = {
      {"exponential, 50 Hz", 1, "4, 20, 50", [](double t) { return std::exp(-kPi * 50 * t); },
       " Mode: Exponential\n Par1: 50.000000\n"},
      {"Gauss-Lorentz, 80 Hz and 30 Hz", 5, "4, 20, 80, 30",
       [](double t) {
         // Par1 sets the Gaussian term and Par2 the exponential one. At t = 4 ms the exponents are
         // about -0.365 and -0.377, so the factor is about 0.476.
         return std::exp(-(kPi * 80) * (kPi * 80) / (4 * std::log(2.0)) * t * t - kPi * 30 * t);
       },
       " Mode: Gauss-Lorentz\n Par1: 80.000000\n Par2: 30.000000\n"},
      {"cos^2 up to 15 ms", 3, "20, 4, 0.015",
       [](double t) { return t < 0.015 ? std::pow(std::cos(kPi * t / 0.03), 2) : 0.0; },
       " Mode: Cos2Tmax\n Par1: 0.015000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto node = Node();
    StepRecord r(EVP_APODIZE, c.mode, 0, 0, c.parameters);
    ASSERT_EQ(quor::EvpApodizePrepare(node.get(), &r.r, nullptr), ZQ_OK);
    ASSERT_EQ(quor::EvpApodize(node.get(), &r.r, nullptr), ZQ_OK);
    for (u64 j = 0; j < 32; ++j) {
      // Both bounds are inclusive and points outside them keep the factor 1. The window takes the
      // x value itself, not the distance from the first point: at point 4 the 50 Hz exponential is
      // already e^{-0.2 pi}, about 0.533.
      const double w = j >= 4 && j <= 20 ? c.window(1e-3 * double(j)) : 1.0;
      ASSERT_NEAR(node->GetRow(1)[j], w, 1e-13) << j;
      ASSERT_NEAR(node->GetRow(2)[j], -2 * w, 1e-13) << j;
    }
    EXPECT_EQ(r.Report(), c.report);
    EXPECT_NE(r.r.flags & EVP_RESULT_READY, 0u);
  }
}

TEST(Apodize, RaviveruEndsAtTheMultipleOfTheDecayFound) {
  // e^{-t / 4 ms}: the window runs cos^2(pi t / 2T) to T = 2 d, d the decay the prepare pass
  // measured, and is 0 after it.
  std::unique_ptr<cZqData> node(NewSignalNode(Table(64, [](double j) { return 1e-3 * j; }),
                                              Table(64, [](double j) { return std::exp(-j / 4); }),
                                              Table(64, [](double) { return 0.0; })));
  // A copy is needed because the step multiplies the row in place.
  const Values before = Row(*node, 1);
  StepRecord r(EVP_APODIZE, 2, 0, 0, "0, -1, 2, 7");
  ASSERT_EQ(quor::EvpApodizePrepare(node.get(), &r.r, nullptr), ZQ_OK);
  // The reference decay has to be taken between the two passes, while row 1 still holds the
  // unwindowed signal. The range 0 to 0.063 covers the x values of all 64 points.
  const double d = SArrMeanDecayInPhysicalUnits(64, node->GetRow(1), 0.0, 0.063, nullptr);
  ASSERT_GT(d, 0.002);
  ASSERT_LT(d, 0.006);
  EXPECT_DOUBLE_EQ(r.r.decay, d);
  ASSERT_EQ(quor::EvpApodize(node.get(), &r.r, nullptr), ZQ_OK);
  for (u64 j = 0; j < 64; ++j) {
    const double t = 1e-3 * double(j);
    // With d near 4 ms the window falls to one half at t = d and reaches 0 at 2d, about 8 ms.
    const double w = t <= 2 * d ? std::pow(std::cos(kPi * t / (4 * d)), 2) : 0.0;
    ASSERT_NEAR(node->GetRow(1)[j], before[j] * w, 1e-14) << j;
  }
  // The given second parameter is reported; the decay replaces it in the window.
  EXPECT_EQ(r.Report(), " Mode: Raviveru\n Par1: 2.000000\n Par2: 7.000000\n");
}

TEST(Apodize, RefusalsKeepTheData) {
  // A known window with a missing parameter still leaves its mode line in the report, while an
  // unknown window writes nothing. The blank field in "0, -1, , 20" leaves the first window
  // parameter unset although the second is given.
  const StepCase cases[] = {
      {"no line broadening", 1, "0, -1", ZQ_WRONG_INPUT_FORMAT, " Mode: Exponential\n"},
      {"second parameter without the first", 5, "0, -1, , 20", ZQ_WRONG_INPUT_FORMAT,
       " Mode: Gauss-Lorentz\n"},
      {"Raviveru without its multiple", 2, "0, -1", ZQ_WRONG_INPUT_FORMAT, " Mode: Raviveru\n"},
      {"window 9", 9, "0, -1, 1, 1", ZQ_UNKNOWN_ID, ""},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto node = Node();
    StepRecord r(EVP_APODIZE, c.mode, 0, 0, c.parameters);
    // The prepare pass accepts all of these cases, even window 9; the refusal comes from the apply
    // pass.
    ASSERT_EQ(quor::EvpApodizePrepare(node.get(), &r.r, nullptr), ZQ_OK);
    EXPECT_EQ(quor::EvpApodize(node.get(), &r.r, nullptr), c.status);
    EXPECT_EQ(Row(*node, 1), Values(32, 1.0));
    EXPECT_EQ(Row(*node, 2), Values(32, -2.0));
    EXPECT_EQ(r.Report(), c.report);
    EXPECT_EQ(r.r.flags & EVP_RESULT_READY, 0u);
  }
  // Without points both passes refuse, each with its own status.
  cZqData empty(0);
  StepRecord r(EVP_APODIZE, 2, 0, 0, "0, -1, 2");
  EXPECT_EQ(quor::EvpApodizePrepare(&empty, &r.r, nullptr), ZQ_MISSING_INPUT);
  EXPECT_EQ(quor::EvpApodize(&empty, &r.r, nullptr), quor::kNoPointsStatus);
  EXPECT_EQ(r.r.flags & EVP_RESULT_READY, 0u);
}

}  // namespace evaluation_steps_signal_apodize_test
}  // namespace quor_test
