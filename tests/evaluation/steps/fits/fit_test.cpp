// The frame of the FIT step: what it refuses before any mode runs, and the nodes it leaves
// alone.
#include "evaluation/steps/fits/fit.h"

#include <gtest/gtest.h>

#include <memory>

#include "data/data_node_fixture.h"
#include "evaluation/evaluation_trees.h"

namespace quor_test {
namespace evaluation_steps_fits_fit_test {

TEST(FitStep, NodesWithoutACurve) {
  struct Case {
    const char* what;
    u64 rows;  // rows of 5 points (0: an empty node)
    u64 mode;
    const char* parameters;
    StatusCode status;
  };
  const Case cases[] = {
      {"no points, no window", 0, 3, nullptr, quor::kNoPointsStatus},
      {"no points, no window, unknown mode", 0, 12, ", , 2", quor::kNoPointsStatus},
      {"no points, a first point", 0, 1, "2", ZQ_MISSING_INPUT},
      {"no points, a last point", 0, 3, ", 4", ZQ_MISSING_INPUT},
      {"one row", 1, 1, nullptr, ZQ_ILLEGAL_DATA_SIZE},
      {"one row, mode 3", 1, 3, "0, 4, 1", ZQ_ILLEGAL_DATA_SIZE},
      {"one row, mode 6", 1, 6, nullptr, ZQ_ILLEGAL_DATA_SIZE},
      {"mode 12", 2, 12, nullptr, ZQ_UNKNOWN_PROCEDURE_MODE},
      {"a mode far beyond", 3, 1000, "0, 4", ZQ_UNKNOWN_PROCEDURE_MODE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cZqData node(0);
    for (u64 r = 0; r < c.rows; ++r) {
      const Values v = Table(5, [r](double i) { return r + i; });
      ASSERT_EQ(node.AppendRow(v.data(), v.size(), nullptr), ZQ_OK);
    }
    const cZqData before(node);
    StepRecord r(EVP_FIT, c.mode, 0, 0, c.parameters);
    EXPECT_EQ(quor::ApplyFitStep(&node, &r.r, nullptr), c.status);
    EXPECT_EQ(r.Report(), "");
    EXPECT_EQ(r.r.flags & EVP_RESULT_READY, 0u);
    ExpectSameContent(node, before);
  }
}

}  // namespace evaluation_steps_fits_fit_test
}  // namespace quor_test
