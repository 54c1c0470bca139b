// ZEROFILL: sizes from a power of two or a count, the zeros appended, row 0 continued with the
// old step, and the refusals.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "evaluation/evaluation_trees.h"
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

}  // namespace evaluation_steps_signal_zerofill_test
}  // namespace quor_test
