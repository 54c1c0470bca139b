// A FIT mode takes its result values before it changes the node: when they cannot be had (the
// node shares them with an undo version and memory runs out) the step throws std::bad_alloc
// and the node keeps its fit row and results, even where no undo version would take it back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <new>

#include "data/data_node_fixture.h"
#include "evaluation/evaluation_trees.h"
#include "evaluation/steps/fits/fit.h"

namespace quor_test {
namespace evaluation_steps_fits_fit_results_memory_test {

using Node = std::unique_ptr<cZqData>;

struct ModeCase {
  const char* what;
  u64 mode;
  const char* parameters;
  double (*curve)(double x);
};

TEST(FitResultsMemory, AModeWithoutRoomForItsResultsLeavesTheNodeAsItWas) {
  const ModeCase cases[] = {
      {"linear", 1, nullptr, [](double x) { return 2.5 * x - 1.0; }},
      {"polynomial", 2, ", , 2", [](double x) { return 1.0 - x + 0.5 * x * x; }},
      {"Gaussian", 5, nullptr, [](double x) { return 3.0 * std::exp(-0.5 * x * x) + 1.0; }},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Values x = Table(20, [](double i) { return 0.125 * i; });
    const Values y = Table(20, [&](double i) { return c.curve(x[i]); });
    const Node fitted(NewSignalNode(x, y, Values(20, 0.0)));
    StepRecord first(EVP_FIT, c.mode, 0, 0, c.parameters);
    ASSERT_EQ(quor::ApplyFitStep(fitted.get(), &first.r, nullptr), ZQ_OK);
    // A copy that shares the results but holds its own matrix, whose values then change, so
    // that a second fit would write other values into the same fit row.
    cZqData copy(*fitted);
    copy.Matrix();
    copy.RowStatistics();
    copy.RowKinds();
    copy.PointFlags();
    for (u64 i = 0; i < 20; ++i) copy.GetRow(1)[i] *= 2.0;
    ASSERT_EQ(copy.Results(), fitted->Results());
    const Node before = OwnCopy(copy);
    StepRecord second(EVP_FIT, c.mode, 0, 0, c.parameters);
    {
      AllocationBudget none(0);
      EXPECT_THROW(quor::ApplyFitStep(&copy, &second.r, nullptr), std::bad_alloc);
    }
    ExpectSameContent(*before, copy);
  }
}

}  // namespace evaluation_steps_fits_fit_results_memory_test
}  // namespace quor_test
