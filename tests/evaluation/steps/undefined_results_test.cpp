// Steps whose result would not be a number, and step parameters whose working size is beyond the
// steps' bound of 2^24 values: each is refused with a status, a report line that names the node
// (zone and block, counted from 1) or the parameter, and the node as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "data/data_node_fixture.h"
#include "evaluation/evaluation_trees.h"
#include "evaluation/steps/fits/fit.h"
#include "evaluation/steps/step_table.h"
#include "quor/printf.h"

namespace quor_test {
namespace evaluation_steps_undefined_results_test {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
constexpr char kBeyondBound[] = ": the result needs more than 16777216 values\n";

using Step = StatusCode (*)(cZqData*, EvpRecord*, quor::EvpHost*);

// A data set of 2 zones of 4 blocks of n points; the block the steps run on is block 3 of zone 2.
struct Tree {
  explicit Tree(u64 n) : root(NewDataSet(2, 4, n)) {}
  cZqData* Block() const { return root->GetChild(1)->GetChild(2); }
  std::unique_ptr<cZqData> root;
};

// A line as the library's printf engine writes it, as the steps do.
template <class... Args>
std::string Printed(const char* format, Args... args) {
  char text[512];
  SprintfToBufferA(text, sizeof text, format, args...);
  return text;
}

void WarmExtremes(cZqData* block) {
  block->GetRowStatistic(1, quor::ROW_STAT_MINIMUM);
  block->GetRowStatistic(1, quor::ROW_STAT_MAXIMUM);
}

// Runs step on node and expects status, the node unchanged and the report holding line.
void ExpectRefused(Step step, cZqData* node, StepRecord* r, StatusCode status,
                   const std::string& line) {
  const cZqData before(*node);
  EXPECT_EQ(step(node, &r->r, nullptr), status);
  ExpectSameContent(*node, before);
  EXPECT_NE(r->Report().find(line), std::string::npos) << r->Report();
  EXPECT_EQ(r->r.flags & EVP_RESULT_READY, 0u);
}

TEST(UndefinedResults, StepsRefuseValuesThatAreNotNumbers) {
  struct Case {
    const char* what;
    Step step;
    u64 id, mode;
    const char* parameters;
    std::function<void(cZqData*)> spoil;
    StatusCode status;
    std::string line;
  };
  const Case cases[] = {
      {"pulse lengths off an undefined signal", quor::EvpCalibPulse, EVP_CALIBPULSE, 1, "0, 7",
       [](cZqData* b) { b->GetRow(1)[3] = kNaN; }, ZQ_MISSING_INPUT,
       " Zone 2, block 3: point 3 has y = NaN\n"},
      {"pulse lengths at undefined times", quor::EvpCalibPulse, EVP_CALIBPULSE, 2, "2, 7",
       [](cZqData* b) { b->GetRow(0)[6] = kInf; }, ZQ_MISSING_INPUT,
       " Zone 2, block 3: point 6 has x = +INF\n"},
      {"zeros on an undefined time axis", quor::EvpZeroFill, EVP_ZEROFILL, 1, "1",
       [](cZqData* b) {
         b->x_start = 0;
         b->x_end = kInf;
       },
       ZQ_MISSING_INPUT, Printed(" Zone 2, block 3: x runs from %g to +INF\n", 0.0)},
      // The prepare pass reads the cached extremes of the real channel: computed beforehand.
      {"a scale of zero", quor::EvpNormalizePrepare, EVP_NORMALIZE, 1, "0", WarmExtremes,
       ZQ_ILLEGAL_PARAMETERS, Printed(" Zone 2, block 3: the target %e over the largest", 0.0)},
      {"a scale beyond the reals", quor::EvpNormalizePrepare, EVP_NORMALIZE, 1, "1e308",
       [](cZqData* b) {
         for (u64 i = 0; i < b->Points(); ++i) b->GetRow(1)[i] = 1e-10;
         WarmExtremes(b);
       },
       ZQ_ILLEGAL_PARAMETERS,
       Printed(" Zone 2, block 3: the target %e over the largest magnitude %e gives no scale\n",
               1e308, 1e-10)},
      {"the copy of a block with an undefined time", quor::EvpQArray, EVP_QARRAY, 7, "2",
       [](cZqData* b) { b->GetRow(0)[5] = -kInf; }, ZQ_MISSING_INPUT,
       " Zone 2, block 3: x of point 5 is -INF\n"},
      {"a line through values at the largest double", quor::ApplyFitStep, EVP_FIT, 1, nullptr,
       [](cZqData* b) {
         for (u64 i = 0; i < b->Points(); ++i) b->GetRow(1)[i] = (i % 2 ? -1 : 1) * 1.5e308;
       },
       ZQ_NO_CONVERGENCE, " Zone 2, block 3: the line has a = "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree tree(8);
    // QARRAY mode 7 copies a block into its zone: the zone is the node it runs on.
    cZqData* target = c.id == EVP_QARRAY ? tree.Block()->Parent() : tree.Block();
    if (c.spoil) c.spoil(tree.Block());
    StepRecord r(c.id, c.mode, 0, 0, c.parameters);
    ExpectRefused(c.step, target, &r, c.status, c.line);
  }
}

TEST(UndefinedResults, CallersMatrixWithAnUndefinedAbscissa) {
  Tree tree(8);
  cZqData* zone = tree.root->GetChild(0);
  double matrix[2][4] = {{0.1, 0.2, kNaN, 0.4}, {1, 2, 3, 4}};
  StepRecord r(EVP_QARRAY, 6, 0, 1, "4, 2");
  r.r.inputMatrix = &matrix[0][0];
  ExpectRefused(quor::EvpQArray, zone, &r, ZQ_MISSING_INPUT,
                " Zone 1: x of matrix point 2 is NaN\n");
  // Left unsorted.
  EXPECT_EQ(matrix[0][3], 0.4);
  // Rows of points beyond the bound are refused before the matrix is read.
  StepRecord huge(EVP_QARRAY, 6, 0, 1, "16777216, 2");
  huge.r.inputMatrix = &matrix[0][0];
  ExpectRefused(quor::EvpQArray, zone, &huge, ZQ_ILLEGAL_PARAMETERS,
                std::string(" Points") + kBeyondBound);
}

TEST(UndefinedResults, FilterAndExtrapolationOrdersWithinTheBound) {
  // 5000 points: a window of all of them and a polynomial of 5000 terms would need normal
  // equations of 25 million values.
  struct Case {
    const char* what;
    Step step;
    u64 id, mode;
    const char* parameters;
    const char* line;
  };
  const Case cases[] = {
      {"smoothing", quor::EvpDenoising, EVP_DENOISING, 1, "0, -1, 5001, 4999", " Points"},
      {"derivative", quor::EvpDerivative, EVP_DERIVATIVE, 1, "0, -1, 1, 5001, 4999", " Points"},
      {"Savitzky-Golay extrapolation", quor::EvpQuantify, EVP_QUANTIFY, 4, "0, -1, 4997",
       " Points"},
      {"Chebyshev extrapolation", quor::EvpQuantify, EVP_QUANTIFY, 5, "0, -1, 4999", " Order"},
      {"phase polynomial", quor::EvpPhasorPrepare, EVP_PHASOR, 1, "0, -1, 4999", " Coefficients"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const u64 n = 5000;
    std::unique_ptr<cZqData> node(NewSignalNode(Table(n, [](double i) { return 1e-3 * i; }),
                                                Table(n, [](double i) { return std::cos(i); }),
                                                Values(n, 0.0)));
    StepRecord r(c.id, c.mode, 0, 0, c.parameters);
    ExpectRefused(c.step, node.get(), &r, ZQ_ILLEGAL_PARAMETERS,
                  std::string(c.line) + kBeyondBound);
  }
}

}  // namespace evaluation_steps_undefined_results_test
}  // namespace quor_test
