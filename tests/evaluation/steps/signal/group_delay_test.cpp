// GROUPDELAY: the filter delay of "GDLY" points removed from a ramp whose corrected values are
// known in closed form, the remaining fraction reported, and the refusals that change nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "evaluation/evaluation_trees.h"
#include "evaluation/steps/step_table.h"

namespace quor_test {
namespace evaluation_steps_signal_group_delay_test {

// A zone with the "GDLY" item (none for null) holding one block of n points: re = j + 1 and
// im = -2 (j + 1).
struct Zone {
  Zone(u64 n, const char* gdly) {
    if (gdly) zone.parameters.Append("GDLY", gdly, nullptr);
    block = NewSignalNode(Table(n, [](double j) { return 1e-4 * j; }),
                          Table(n, [](double j) { return j + 1; }),
                          Table(n, [](double j) { return -2 * (j + 1); }));
    EXPECT_EQ(zone.AppendChild(block), ZQ_OK);
  }
  cZqData zone{0};
  cZqData* block;
};

TEST(GroupDelay, RampCorrectedByTheRoundedDelay) {
  struct Case {
    const char* gdly;
    u64 n, g;
    const char* report;
  };
  const Case cases[] = {
      {"67.98", 256, 68, " Old value: 67.980000\n New value: -0.020000\n"},
      {"2.4", 8, 2, " Old value: 2.400000\n New value: 0.400000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gdly);
    Zone z(c.n, c.gdly);
    StepRecord r(EVP_GROUPDELAY, 1, 0, 0);
    ASSERT_EQ(quor::EvpGroupDelay(z.block, &r.r, nullptr), ZQ_OK);
    // The first g points fold onto the next g in mirror order and all moves left by g:
    // point k < g holds (k + g + 1) - (g - k) = 2k + 1, point k < n - g holds k + g + 1, the last
    // g points are 0; the first value is then weighted by 0.85.
    for (u64 k = 0; k < c.n; ++k) {
      double want = k < c.g ? 2.0 * k + 1 : k < c.n - c.g ? double(k + c.g + 1) : 0.0;
      if (k == 0) want *= 0.85;
      ASSERT_DOUBLE_EQ(z.block->GetRow(1)[k], want) << k;
      ASSERT_DOUBLE_EQ(z.block->GetRow(2)[k], -2 * want) << k;
    }
    EXPECT_EQ(r.Report(), c.report);
    EXPECT_NE(r.r.flags & EVP_RESULT_READY, 0u);
  }
}

TEST(GroupDelay, RefusalsChangeNothing) {
  struct Case {
    const char* what;
    const char* gdly;
    u64 n, mode;
    StatusCode status;
  };
  const Case cases[] = {
      {"no GDLY", nullptr, 16, 1, ZQ_MISSING_PARAMETERS},
      {"GDLY not a number", "x", 16, 1, ZQ_MISSING_PARAMETERS},
      {"a delay the table did not know", "-1", 16, 1, ZQ_MISSING_PARAMETERS},
      {"below half a point", "0.3", 16, 1, ZQ_OK},
      {"mode 2", "3", 16, 2, ZQ_UNKNOWN_PROCEDURE_MODE},
      {"half the points or more: no weighting either", "8", 16, 1, ZQ_ILLEGAL_ARGUMENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Zone z(c.n, c.gdly);
    const Values re = Row(*z.block, 1), im = Row(*z.block, 2);
    StepRecord r(EVP_GROUPDELAY, c.mode, 0, 0);
    EXPECT_EQ(quor::EvpGroupDelay(z.block, &r.r, nullptr), c.status);
    EXPECT_EQ(Row(*z.block, 1), re);
    EXPECT_EQ(Row(*z.block, 2), im);
    EXPECT_EQ(r.Report(), "");
    EXPECT_EQ(r.r.flags & EVP_RESULT_READY, 0u);
  }
  // A node without data and without a parameter list anywhere above it.
  cZqData lone(0);
  StepRecord r(EVP_GROUPDELAY, 1, 0, 0);
  EXPECT_EQ(quor::EvpGroupDelay(&lone, &r.r, nullptr), ZQ_MISSING_PARAMETERS);
  lone.parameters.Append("GDLY", "4", nullptr);
  EXPECT_EQ(quor::EvpGroupDelay(&lone, &r.r, nullptr), ZQ_MISSING_INPUT);
}

}  // namespace evaluation_steps_signal_group_delay_test
}  // namespace quor_test
