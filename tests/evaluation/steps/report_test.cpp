// REPORT: a node's data table in the step report.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "evaluation/evaluation_trees.h"
#include "evaluation/steps/step_table.h"
#include "quor/printf.h"

namespace quor_test {
namespace evaluation_steps_report_test {

// The table as the report writes it, built here from its formats with the library's printf
// engine (whose %g is its fixed text).
std::string ExpectedTable(const cZqData& node) {
  std::string text;
  char cell[64];
  for (u64 i = 0; i < node.Points(); ++i) {
    SprintfToBufferA(cell, sizeof cell, "\n %u\t%g", static_cast<unsigned>(i), node.GetRow(0)[i]);
    text += cell;
    for (u64 r = 1; r < node.Rows(); ++r) {
      SprintfToBufferA(cell, sizeof cell, " %g", node.GetRow(r)[i]);
      text += cell;
    }
  }
  return text + "\n";
}

TEST(Report, SmallTablesWithZoneAndBlockLines) {
  std::unique_ptr<cZqData> node(NewSignalNode({0.5, 1.5}, {1, 3}, {2, 4}));
  StepRecord r(EVP_REPORT, 1, 0, 0);
  ASSERT_EQ(quor::EvpReport(node.get(), &r.r, nullptr), ZQ_OK);
  EXPECT_EQ(
      r.Report(),
      " Channels: 3\n Points: 2\n 0\t0.500000 1.000000 2.000000\n 1\t1.500000 3.000000 4.000000\n");
  StepRecord indexed(EVP_REPORT, 1, 0, 0);
  indexed.r.zoneIndex = 1;
  indexed.r.blockIndex = 4;
  ASSERT_EQ(quor::EvpReport(node.get(), &indexed.r, nullptr), ZQ_OK);
  EXPECT_EQ(indexed.Report(),
            " Zone: 2\n Block: 5\n Channels: 3\n Points: 2\n 0\t0.500000 1.000000 2.000000\n"
            " 1\t1.500000 3.000000 4.000000\n");
  EXPECT_EQ(indexed.r.flags & EVP_RESULT_READY, 0u);
}

TEST(Report, LongTablesOfOneRowAndOfManyRows) {
  // One row of long numbers: each line is longer than the 20 characters a row would be given.
  auto one = std::make_unique<cZqData>(0);
  const Values x = quor_test::Table(3000, [](double i) { return -1.2345678901e-300 * (i + 1); });
  one->AppendRow(x.data(), x.size(), nullptr);
  StepRecord r(EVP_REPORT, 1, 0, 0);
  ASSERT_EQ(quor::EvpReport(one.get(), &r.r, nullptr), ZQ_OK);
  EXPECT_EQ(r.Report(), " Channels: 1\n Points: 3000" + ExpectedTable(*one));
  // Many rows.
  auto wide = std::make_unique<cZqData>(0);
  for (int row = 0; row < 40; ++row) {
    const Values v = quor_test::Table(500, [row](double i) { return row * 1e5 + i / 7.0; });
    wide->AppendRow(v.data(), v.size(), nullptr);
  }
  StepRecord w(EVP_REPORT, 1, 0, 0);
  ASSERT_EQ(quor::EvpReport(wide.get(), &w.r, nullptr), ZQ_OK);
  EXPECT_EQ(w.Report(), " Channels: 40\n Points: 500" + ExpectedTable(*wide));
}

TEST(Report, OnlyModeOneAndOnlyNodesWithData) {
  std::unique_ptr<cZqData> node(NewSignalNode({0.5}, {1}, {2}));
  StepRecord other(EVP_REPORT, 2, 0, 0);
  EXPECT_EQ(quor::EvpReport(node.get(), &other.r, nullptr), ZQ_UNKNOWN_PROCEDURE_MODE);
  cZqData empty(0);
  StepRecord r(EVP_REPORT, 1, 0, 0);
  EXPECT_EQ(quor::EvpReport(&empty, &r.r, nullptr), ZQ_MISSING_INPUT);
  EXPECT_EQ(r.Report(), "");
}

}  // namespace evaluation_steps_report_test
}  // namespace quor_test
