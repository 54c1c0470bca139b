// FUNCTION: constants, magnitude or power and phase, scaling and the x product on points whose
// values are known in closed form, the window's bounds, and the lines reported once or per node.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "evaluation/evaluation_trees.h"
#include "evaluation/steps/step_table.h"

namespace quor_test {
namespace evaluation_steps_signal_function_test {

const double kPi = std::acos(-1.0);

// Four points x = 0.5, 1, 1.5, 2 holding 3 + 4i, -1 + i, -2i and 2.
std::unique_ptr<cZqData> Node() {
  // The points cover different cases of the phase: 3 + 4i has magnitude 5 and power 25, -1 + i
  // lies in the second quadrant (0.75 pi), -2i on the negative imaginary axis (-0.5 pi), and 2 on
  // the real axis (0).
  return std::unique_ptr<cZqData>(NewSignalNode({0.5, 1, 1.5, 2}, {3, -1, 0, 2}, {4, 1, -2, 0}));
}

TEST(Function, ModesOnKnownPoints) {
  // The parameter string holds the first point, the last point and then the constants for the real
  // and the imaginary channel. A last point of -1 means the end of the row, and both bounds are
  // inclusive.
  struct Case {
    const char* what;
    u64 mode;
    const char* parameters;
    Values re, im;
    const char* report;
  };
  // atan2(4, 3) = 0.927295218001612232 (mpmath.atan2(4, 3)).
  const double a43 = 0.927295218001612232;
  // A constant that is left out or blank leaves its channel unchanged and is reported as NaN.
  // Points outside the window keep their values, as in the power case, where points 2 and 3 stay
  // -2i and 2. In the x product the first point becomes 0.5 (3 + 4i) = 1.5 + 2i.
  const Case cases[] = {
      {"constants",
       1,
       "0, -1, 7, -3",
       {7, 7, 7, 7},
       {-3, -3, -3, -3},
       " Channels replaced by constants\n Real: 7.000000\n Imag: -3.000000\n"},
      {"real constant only, points 1 to 2",
       1,
       "1, 2, 7",
       {3, 7, 7, 2},
       {4, 1, -2, 0},
       " Channels replaced by constants\n Real: 7.000000\n Imag: NaN\n"},
      {"magnitude and phase",
       2,
       "0, -1",
       {5, std::sqrt(2.0), 2, 2},
       {a43, 0.75 * kPi, -0.5 * kPi, 0},
       " Signal converted to: Magnitude and Phase\n Phase: not regularized\n"},
      {"power and phase on points 0 to 1",
       4,
       "0, 1",
       {25, 2, 0, 2},
       {a43, 0.75 * kPi, -2, 0},
       " Signal converted to: Power and Phase\n Phase: not regularized\n"},
      {"scaled",
       6,
       "0, -1, 2, -0.5",
       {6, -2, 0, 4},
       {-2, -0.5, 1, 0},
       " Channels multiplied by constants\n Real: 2.000000\n Imag: -0.500000\n"},
      {"imaginary scaled only, points 2 to 3",
       6,
       "2, 3, , 10",
       {3, -1, 0, 2},
       {4, 1, -20, 0},
       " Channels multiplied by constants\n Real: NaN\n Imag: 10.000000\n"},
      {"times x", 7, "0, -1", {1.5, -1, 0, 4}, {2, 1, -3, 0}, " Channels multiplied by x values\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto node = Node();
    StepRecord r(EVP_FUNCTION, c.mode, 0, 0, c.parameters);
    ASSERT_EQ(quor::EvpFunction(node.get(), &r.r, nullptr), ZQ_OK);
    for (u64 i = 0; i < 4; ++i) {
      EXPECT_NEAR(node->GetRow(1)[i], c.re[i], 1e-15) << i;
      EXPECT_NEAR(node->GetRow(2)[i], c.im[i], 1e-15) << i;
    }
    // The x row stays as it was in every mode, including the one that multiplies by it.
    EXPECT_EQ(Row(*node, 0), (Values{0.5, 1, 1.5, 2}));
    EXPECT_EQ(r.Report(), c.report);
    EXPECT_NE(r.r.flags & EVP_RESULT_READY, 0u);
  }
}

TEST(Function, RegularizedPhaseRunsOnWithoutJumps) {
  // e^{i theta_j} with theta_j = 1.3 j: the regularized phase is 1.3 j itself, beyond pi too.
  for (u64 mode : {3u, 5u}) {
    SCOPED_TRACE(mode);
    // The amplitude 2 tells the two modes apart: mode 3 gives the magnitude 2 and mode 5 the power
    // 4.
    std::unique_ptr<cZqData> node(
        NewSignalNode(Table(12, [](double j) { return j; }),
                      Table(12, [](double j) { return 2 * std::cos(1.3 * j); }),
                      Table(12, [](double j) { return 2 * std::sin(1.3 * j); })));
    StepRecord r(EVP_FUNCTION, mode, 0, 0, "0, -1");
    ASSERT_EQ(quor::EvpFunction(node.get(), &r.r, nullptr), ZQ_OK);
    for (u64 j = 0; j < 12; ++j) {
      EXPECT_NEAR(node->GetRow(1)[j], mode == 3 ? 2.0 : 4.0, 1e-14) << j;
      // At j = 3 the plain arctangent would give 3.9 - 2 pi, about -2.38, where 3.9 is expected.
      // By j = 11 the phase has run up to 14.3, so more than one turn has to be added.
      EXPECT_NEAR(node->GetRow(2)[j], 1.3 * double(j), 1e-12) << j;
    }
    EXPECT_EQ(r.Report(), std::string(" Signal converted to: ") +
                              (mode == 3 ? "Magnitude" : "Power") +
                              " and Phase\n Phase: regularized\n");
  }
}

TEST(Function, RegularizationRunsOverTheWholeRow) {
  // Points 0 to 3 of 2 e^{1.3 i j} are converted (phases 0, 1.3, 2.6 and 3.9 - 2 pi); points 4
  // to 7 keep their imaginary values 2 sin(1.3 j) but are unwrapped with the row: each lies more
  // than pi below its predecessor and is raised by 2 pi.
  std::unique_ptr<cZqData> node(
      NewSignalNode(Table(8, [](double j) { return j; }),
                    Table(8, [](double j) { return 2 * std::cos(1.3 * j); }),
                    Table(8, [](double j) { return 2 * std::sin(1.3 * j); })));
  StepRecord r(EVP_FUNCTION, 3, 0, 0, "0, 3");
  ASSERT_EQ(quor::EvpFunction(node.get(), &r.r, nullptr), ZQ_OK);
  for (u64 j = 0; j < 8; ++j) {
    // Each point is compared with its predecessor after that one was raised. At j = 4 the kept
    // value 2 sin(5.2), about -1.77, follows 3.9 and becomes about 4.52; at j = 5 the value 0.43
    // follows 4.52 and becomes about 6.71.
    const double want = j < 4 ? 1.3 * double(j) : 2 * std::sin(1.3 * double(j)) + 2 * kPi;
    EXPECT_NEAR(node->GetRow(2)[j], want, 1e-12) << j;
    // Unwrapping touches the imaginary row only, so the real values beyond the window stay 2
    // cos(1.3 j).
    EXPECT_NEAR(node->GetRow(1)[j], j < 4 ? 2.0 : 2 * std::cos(1.3 * double(j)), 1e-14) << j;
  }
}

TEST(Function, ConstantsAreReportedForEveryNodeConversionsOnce) {
  struct Case {
    u64 mode;
    const char* once;
    int times;
  };
  const Case cases[] = {
      {1, " Channels replaced by constants\n Real: 1.000000\n Imag: 2.000000\n", 3},
      {2, " Signal converted to: Magnitude and Phase\n Phase: not regularized\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // One record serves all three nodes, so its report gathers what each call adds. A new record
    // per node would hide whether a line is written once or repeated.
    StepRecord r(EVP_FUNCTION, c.mode, 0, 0, "0, -1, 1, 2");
    for (int b = 0; b < 3; ++b) {
      // Each pass needs a fresh node because the step overwrites the channels in place.
      auto node = Node();
      ASSERT_EQ(quor::EvpFunction(node.get(), &r.r, nullptr), ZQ_OK);
    }
    std::string want;
    for (int k = 0; k < c.times; ++k) want += c.once;
    EXPECT_EQ(r.Report(), want);
  }
}

TEST(Function, UnknownModesAndEmptyNodesChangeNothing) {
  auto node = Node();
  // Mode 8 gets a full set of valid parameters, so the mode alone is the reason for the refusal.
  StepRecord eight(EVP_FUNCTION, 8, 0, 0, "0, -1, 1, 1");
  EXPECT_EQ(quor::EvpFunction(node.get(), &eight.r, nullptr), ZQ_UNKNOWN_PROCEDURE_MODE);
  EXPECT_EQ(Row(*node, 1), (Values{3, -1, 0, 2}));
  EXPECT_EQ(Row(*node, 2), (Values{4, 1, -2, 0}));
  EXPECT_EQ(eight.Report(), "");
  EXPECT_EQ(eight.r.flags & EVP_RESULT_READY, 0u);
  cZqData empty(0);
  StepRecord one(EVP_FUNCTION, 1, 0, 0, "0, -1, 1, 1");
  // Mode 1 is a known mode, yet a node without points gets no report line and no ready flag,
  // although the constants are given.
  EXPECT_EQ(quor::EvpFunction(&empty, &one.r, nullptr), quor::kNoPointsStatus);
  EXPECT_EQ(one.Report(), "");
  EXPECT_EQ(one.r.flags & EVP_RESULT_READY, 0u);
}

}  // namespace evaluation_steps_signal_function_test
}  // namespace quor_test
