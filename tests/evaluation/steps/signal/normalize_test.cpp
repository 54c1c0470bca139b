// NORMALIZE: the factor of the prepare pass from the real channel's extremes, the rows scaled
// by it with the scale statistic keeping the way back, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "evaluation/evaluation_trees.h"
#include "evaluation/steps/step_table.h"

namespace quor_test {
namespace evaluation_steps_signal_normalize_test {

// The factor is the target divided by the larger magnitude of the real channel's minimum and
// maximum: 100 / 250 = 0.4 when the minimum -250 dominates, 2 / 8 = 0.25 when the maximum does.
// The target keeps its sign, so -10 / 5 gives -2. The report prints the inverse of the factor,
// hence 2.5, 4 and -0.5.
TEST(Normalize, ScalesToTheTargetOverTheLargerExtreme) {
  struct Case {
    const char* what;
    Values re;
    const char* parameters;
    double scale;
    const char* report;
  };
  const Case cases[] = {
      {"minimum the larger", {-250, 10, 50, 0}, "100", 0.4, " Scale factor: 2.500000\n"},
      {"maximum the larger", {-2, 8, 5, 1}, "2", 0.25, " Scale factor: 4.000000\n"},
      {"extremes of equal size", {-5, 5, 1, 2}, "-10", -2, " Scale factor: -0.500000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<cZqData> node(NewSignalNode({0, 1, 2, 3}, c.re, {1, -3, 0, 7}));
    // A fourth row of constant 4 shows that scaling reaches the rows beyond the real and imaginary
    // channels too.
    ASSERT_EQ(node->AppendRow(Values{4, 4, 4, 4}.data(), 4, nullptr), ZQ_OK);
    StepRecord r(EVP_NORMALIZE, 1, 0, 0, c.parameters);
    // The prepare pass leaves its factor in the record and the apply pass takes it from there, so
    // the order of the two calls matters.
    ASSERT_EQ(quor::EvpNormalizePrepare(node.get(), &r.r, nullptr), ZQ_OK);
    EXPECT_DOUBLE_EQ(r.r.scale, c.scale);
    ASSERT_EQ(quor::EvpNormalize(node.get(), &r.r, nullptr), ZQ_OK);
    const double im[] = {1, -3, 0, 7};
    for (u64 i = 0; i < 4; ++i) {
      // Row 0 holds the x axis and must come through unscaled.
      EXPECT_DOUBLE_EQ(node->GetRow(0)[i], double(i));
      EXPECT_DOUBLE_EQ(node->GetRow(1)[i], c.re[i] * c.scale);
      EXPECT_DOUBLE_EQ(node->GetRow(2)[i], im[i] * c.scale);
      EXPECT_DOUBLE_EQ(node->GetRow(3)[i], 4 * c.scale);
    }
    // The statistic scales the values back to what they were.
    EXPECT_DOUBLE_EQ(node->RowScale(1), 1 / c.scale);
    EXPECT_DOUBLE_EQ(node->RowScale(2), 1 / c.scale);
    EXPECT_EQ(r.Report(), c.report);
    EXPECT_NE(r.r.flags & EVP_RESULT_READY, 0u);
  }
}

TEST(Normalize, TheFactorOfOneNodeServesAnother) {
  // A second node scaled with the first one's factor: its statistic divides its own old value.
  std::unique_ptr<cZqData> a(NewSignalNode({0, 1}, {-4, 2}, {0, 0}));
  std::unique_ptr<cZqData> b(NewSignalNode({0, 1}, {1, 3}, {2, 0}));
  // Statistics lie row by row, so this entry is the scale of row 1 alone; row 2 keeps the neutral
  // 1.
  b->RowStatistics()[1 * quor::kRowStatisticCount + quor::ROW_STAT_SCALE] = 3.0;
  StepRecord r(EVP_NORMALIZE, 1, 0, 0, "1");
  // Only node a is prepared: its extreme -4 gives the factor 1 / 4, whereas b's own maximum 3
  // would have given 1 / 3.
  ASSERT_EQ(quor::EvpNormalizePrepare(a.get(), &r.r, nullptr), ZQ_OK);
  ASSERT_EQ(quor::EvpNormalize(a.get(), &r.r, nullptr), ZQ_OK);
  ASSERT_EQ(quor::EvpNormalize(b.get(), &r.r, nullptr), ZQ_OK);
  EXPECT_EQ(Row(*b, 1), (Values{0.25, 0.75}));
  EXPECT_EQ(Row(*b, 2), (Values{0.5, 0}));
  // The old value 3 divided by 0.25 is 12, while row 2 goes from 1 to 4.
  EXPECT_DOUBLE_EQ(b->RowScale(1), 12.0);
  EXPECT_DOUBLE_EQ(b->RowScale(2), 4.0);
  // The factor is reported once although two nodes were scaled with it.
  EXPECT_EQ(r.Report(), " Scale factor: 4.000000\n");
}

TEST(Normalize, Refusals) {
  struct Case {
    const char* what;
    u64 mode;
    const char* parameters;
    Values re;
    StatusCode prepare, apply;
  };
  // The empty target in mode 4 is a format error, while a readable one gives the unknown mode: the
  // target is read before the mode is judged.
  const Case cases[] = {
      {"no target", 1, nullptr, {1, 2}, ZQ_WRONG_INPUT_FORMAT, ZQ_OK},
      {"a target that is no number", 1, "abc", {1, 2}, ZQ_WRONG_INPUT_FORMAT, ZQ_OK},
      {"no target in mode 4", 4, "", {1, 2}, ZQ_WRONG_INPUT_FORMAT, ZQ_OK},
      {"mode 4", 4, "1", {1, 2}, ZQ_UNKNOWN_PROCEDURE_MODE, ZQ_UNKNOWN_PROCEDURE_MODE},
      {"a zero channel", 1, "1", {0, 0}, ZQ_DIVISION_BY_ZERO, ZQ_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<cZqData> node(NewSignalNode({0, 1}, c.re, {5, 6}));
    StepRecord r(EVP_NORMALIZE, c.mode, 0, 0, c.parameters);
    EXPECT_EQ(quor::EvpNormalizePrepare(node.get(), &r.r, nullptr), c.prepare);
    // A refused prepare leaves the neutral factor 1 in the record.
    EXPECT_EQ(r.r.scale, 1.0);
    EXPECT_EQ(Row(*node, 1), c.re);
    EXPECT_EQ(Row(*node, 2), (Values{5, 6}));
    EXPECT_EQ(r.Report(), "");
    // ZQ_OK in the apply column means that the apply pass is not run for that case.
    if (c.apply != ZQ_OK) {
      EXPECT_EQ(quor::EvpNormalize(node.get(), &r.r, nullptr), c.apply);
      EXPECT_EQ(r.r.flags & EVP_RESULT_READY, 0u);
    }
  }
  // A node without points is refused by both passes, even with a valid target.
  cZqData empty(0);
  StepRecord r(EVP_NORMALIZE, 1, 0, 0, "1");
  EXPECT_EQ(quor::EvpNormalizePrepare(&empty, &r.r, nullptr), ZQ_MISSING_INPUT);
  EXPECT_EQ(quor::EvpNormalize(&empty, &r.r, nullptr), ZQ_MISSING_INPUT);
}

}  // namespace evaluation_steps_signal_normalize_test
}  // namespace quor_test
