// ZEROFILL: sizes from a power of two or a count, the zeros appended, row 0 continued with the
// old step, and the refusals, which come before any node of the run has changed.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "data/data_node_fixture.h"
#include "evaluation/evaluation_trees.h"
#include "evaluation/script/runner.h"
#include "evaluation/steps/step_table.h"
#include "quor/arrays_grids.h"

namespace quor_test {
namespace evaluation_steps_signal_zerofill_test {

// n points on x = 0.25 + 0.01 i with the given grid type; re = i + 1, im = 2 i.
std::unique_ptr<cZqData> Node(u64 n, u64 grid = GRID_LINEAR) {
  std::unique_ptr<cZqData> node(NewSignalNode(Table(n, [](double i) { return 0.25 + 0.01 * i; }),
                                              Table(n, [](double i) { return i + 1; }),
                                              Table(n, [](double i) { return 2 * i; })));
  node->x_grid_type = grid;
  node->x_start = 0.25;
  node->x_end = 0.25 + 0.01 * double(n - 1);
  return node;
}

TEST(ZeroFill, NewSizesZerosAndTheContinuedAxis) {
  struct Case {
    const char* what;
    u64 n;
    const char* parameters;
    u64 grid, size, grid_after;
  };
  const Case cases[] = {
      {"doubled", 512, "1", GRID_LINEAR, 1024, GRID_LINEAR},
      {"times 8", 100, "3, 7", GRID_LINEAR, 800, GRID_LINEAR},
      {"cut to 300", 512, "0, 300", GRID_LINEAR, 300, GRID_LINEAR},
      {"count", 10, "0, 16", 0, 16, 0},
      {"a logarithmic grid continued linearly", 10, "1", GRID_LOGARITHMIC, 20, 0},
      {"both missing: nothing", 512, nullptr, GRID_LINEAR, 512, GRID_LINEAR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto node = Node(c.n, c.grid);
    StepRecord r(EVP_ZEROFILL, 1, 0, 0, c.parameters);
    ASSERT_EQ(quor::EvpZeroFill(node.get(), &r.r, nullptr), ZQ_OK);
    ASSERT_EQ(node->Points(), c.size);
    ASSERT_EQ(node->Rows(), 3u);
    for (u64 i = 0; i < c.size; ++i) {
      ASSERT_NEAR(node->GetRow(0)[i], 0.25 + 0.01 * double(i), 1e-12) << i;
      ASSERT_EQ(node->GetRow(1)[i], i < c.n ? double(i + 1) : 0.0) << i;
      ASSERT_EQ(node->GetRow(2)[i], i < c.n ? 2.0 * double(i) : 0.0) << i;
    }
    EXPECT_EQ(node->x_start, 0.25);
    EXPECT_NEAR(node->x_end, 0.25 + 0.01 * double(c.size - 1), 1e-12);
    EXPECT_EQ(node->x_grid_type, c.grid_after);
    EXPECT_EQ(r.Report(), " New size: " + std::to_string(c.size) + "\n");
    EXPECT_NE(r.r.flags & EVP_RESULT_READY, 0u);
  }
}

TEST(ZeroFill, RefusalsKeepTheDataAndReportTheSize) {
  struct Case {
    const char* what;
    u64 n, mode;
    StatusCode status;
  };
  const Case cases[] = {
      {"mode 2", 64, 2, ZQ_UNKNOWN_PROCEDURE_MODE},
      {"one point", 1, 1, ZQ_ILLEGAL_ARGUMENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto node = Node(c.n);
    StepRecord r(EVP_ZEROFILL, c.mode, 0, 0, "1");
    EXPECT_EQ(quor::EvpZeroFill(node.get(), &r.r, nullptr), c.status);
    ASSERT_EQ(node->Points(), c.n);
    EXPECT_EQ(node->GetRow(1)[c.n - 1], double(c.n));
    EXPECT_EQ(r.Report(), " New size: " + std::to_string(c.n) + "\n");
    EXPECT_EQ(r.r.flags & EVP_RESULT_READY, 0u);
  }
  cZqData empty(0);
  EXPECT_EQ(quor::ZeroFillNode(&empty, 2), ZQ_MISSING_DATA_OBJECT);
}

// The steps' bound on the values of the whole data set.
constexpr u64 kBound = u64{1} << 24;

// The data set values before and after the node of 3 rows x 4 points (12 values) that the check
// is given: the rest of the data set holds values - 12, and the node grows to 3 x size.
TEST(ZeroFill, TheCheckCountsTheWholeDataSetAfterTheStep) {
  struct Case {
    const char* what;
    u64 values;
    const char* parameters;
    StatusCode status;
    u64 after;  // the values the check leaves for the next node
  };
  const u64 s = 1000000;  // 3 s values in the grown node
  const Case cases[] = {
      {"up to the bound", kBound - 3 * s + 12, "0, 1000000", ZQ_OK, kBound},
      {"one value beyond", kBound - 3 * s + 13, "0, 1000000", ZQ_ILLEGAL_PARAMETERS, 0},
      {"times 2^21 alone beyond", 12, "21", ZQ_ILLEGAL_PARAMETERS, 0},
      {"times 2^20 fits", 12, "20", ZQ_OK, 3 * (u64{4} << 20)},
      {"shrinking never refused", kBound + 1000, "0, 2", ZQ_OK, kBound + 1000 - 6},
      {"size 0 leaves the node", kBound + 1000, nullptr, ZQ_OK, kBound + 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto node = Node(4);
    StepRecord r(EVP_ZEROFILL, 1, 0, 0, c.parameters);
    u64 values = c.values;
    EXPECT_EQ(quor::CheckZeroFill(*node, &r.r, &values), c.status);
    if (c.status == ZQ_OK) {
      EXPECT_EQ(values, c.after);
      EXPECT_EQ(r.Report(), "");
    } else {
      EXPECT_NE(r.Report().find(": the result needs more than 16777216 values\n"),
                std::string::npos)
          << r.Report();
    }
    EXPECT_EQ(node->Points(), 4u);  // a check changes nothing
  }
}

// A data set of zones holding blocks of the given point counts; the block's x step is
// undefined where its count is 0 (then it has 4 points).
std::unique_ptr<cZqData> DataSet(const std::vector<std::vector<u64>>& zones) {
  auto data_set = std::make_unique<cZqData>(0);
  for (const auto& blocks : zones) {
    auto* zone = new cZqData(0);
    for (u64 n : blocks) {
      auto block = Node(n ? n : 4);
      if (n == 0) block->x_end = std::numeric_limits<real>::infinity();
      zone->AppendChild(block.release());
    }
    data_set->AppendChild(zone);
  }
  return data_set;
}

// A step refused on a later block is refused before the first block changes: the runs below
// are given no allocation at all, so a step that first grew the blocks before the refused one
// would fail for want of memory instead, and the data set would not be as it was.
TEST(ZeroFill, ARunIsRefusedBeforeAnyBlockChanges) {
  struct Case {
    const char* what;
    std::vector<std::vector<u64>> zones;
    u64 level;
    u32 flags;
    const char* parameters;
    StatusCode status;
    const char* report;
  };
  const char* kBeyond = " Power: the result needs more than 16777216 values\n";
  const Case cases[] = {
      // 3 x 1024 x 2^12 = 12.6 million values fit one block, not two.
      {"the data set beyond the bound on the second block",
       {{1024, 1024}, {1024}},
       0,
       0,
       "12",
       ZQ_ILLEGAL_PARAMETERS,
       kBeyond},
      {"zones of blocks, each zone's children",
       {{1024}, {1024, 1024}},
       1,
       EVP_ON_CHILDREN,
       "12",
       ZQ_ILLEGAL_PARAMETERS,
       kBeyond},
      {"a block of one point last",
       {{64, 64}, {64, 1}},
       0,
       0,
       "1",
       ZQ_ILLEGAL_ARGUMENT,
       " New size: 1\n"},
      {"a block without an x step last",
       {{64, 64, 64}, {64, 0}},
       0,
       0,
       "1",
       ZQ_MISSING_INPUT,
       " Zone 2, block 2: x runs from 0.250000 to +INF\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto data_set = DataSet(c.zones);
    StepRecord r(EVP_ZEROFILL, 1, c.flags, c.level, c.parameters);
    {
      AllocationBudget none(0);
      EXPECT_EQ(quor::RunEvp(data_set.get(), &r.r, nullptr), c.status);
    }
    EXPECT_EQ(r.Report(), c.report);
    for (u64 z = 0; z < c.zones.size(); ++z)
      for (u64 k = 0; k < c.zones[z].size(); ++k)
        EXPECT_EQ(data_set->GetChild(z)->GetChild(k)->Points(), c.zones[z][k] ? c.zones[z][k] : 4)
            << "zone " << z << " block " << k;
  }
}

TEST(ZeroFill, ARunWithinTheBoundGrowsEveryBlock) {
  auto data_set = DataSet({{100, 200}, {300}});
  StepRecord r(EVP_ZEROFILL, 1, 0, 0, "2");
  ASSERT_EQ(quor::RunEvp(data_set.get(), &r.r, nullptr), ZQ_OK);
  EXPECT_EQ(data_set->GetChild(0)->GetChild(0)->Points(), 400u);
  EXPECT_EQ(data_set->GetChild(0)->GetChild(1)->Points(), 800u);
  EXPECT_EQ(data_set->GetChild(1)->GetChild(0)->Points(), 1200u);
}

}  // namespace evaluation_steps_signal_zerofill_test
}  // namespace quor_test
