// REPORT's cells are the printf engine's "%u" and "%g" texts, whatever the value: ties, the
// largest and smallest doubles, signed zeros, NaN and the infinities.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "evaluation/evaluation_trees.h"
#include "evaluation/steps/step_table.h"
#include "quor/memory.h"
#include "quor/printf.h"

namespace quor_test {
namespace evaluation_steps_report_cells_test {

// The engine's text of one value.
std::string EngineText(const char* format, double value) {
  char* text = NewSprintfA(format, value);
  std::string copy = text ? text : "(none)";
  KillStringA(reinterpret_cast<void**>(&text));
  return copy;
}

TEST(ReportCells, EveryCellIsTheEnginesText) {
  const Values values = {0.0,        -0.0,
                         0.0078125,  // 1/128: a tie at the sixth decimal, rounded to even
                         -0.0078125,
                         0.0234375,  // 3/128: a tie rounded up to even
                         0.5,        -1e-9,    2.5e-6,   0.9999995, 123456789.123456789,
                         1e15 + 0.5, 1e300,    DBL_MAX,  -DBL_MAX,  5e-324,
                         NAN,        INFINITY, -INFINITY};
  Values negated(values.size()), doubled(values.size());
  for (u64 i = 0; i < values.size(); ++i) {
    negated[i] = -values[i];
    doubled[i] = 2 * values[i];
  }
  std::unique_ptr<cZqData> node(NewSignalNode(values, negated, doubled));
  StepRecord r(EVP_REPORT, 1, 0, 0);
  ASSERT_EQ(quor::EvpReport(node.get(), &r.r, nullptr), ZQ_OK);
  std::string expected = " Channels: 3\n Points: " + std::to_string(values.size());
  for (u64 i = 0; i < values.size(); ++i)
    expected += "\n " + std::to_string(i) + "\t" + EngineText("%g", values[i]) + " " +
                EngineText("%g", negated[i]) + " " + EngineText("%g", doubled[i]);
  expected += "\n";
  EXPECT_EQ(r.Report(), expected);
  // The ties and the values without digits, written out.
  const std::string report = r.Report();
  for (const char* line :
       {"\n 2\t0.007812 -0.007812 0.015625\n", "\n 4\t0.023438 -0.023438 0.046875\n",
        "\n 1\t0.000000 0.000000 0.000000\n", "\n 15\tNaN NaN NaN\n", "\n 16\t+INF -INF +INF\n"})
    EXPECT_NE(report.find(line), std::string::npos) << line;
}

}  // namespace evaluation_steps_report_cells_test
}  // namespace quor_test
