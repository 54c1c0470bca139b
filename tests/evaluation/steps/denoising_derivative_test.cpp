// DENOISING and DERIVATIVE: Savitzky-Golay filters on cubics (which they reproduce exactly) and
// on an alternating ripple whose smoothed size is known in closed form; the grids DERIVATIVE
// accepts and the refusals that keep the data, made on every block of a run before the first
// one changes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "evaluation/evaluation_trees.h"
#include "evaluation/script/runner.h"
#include "evaluation/steps/step_table.h"
#include "quor/arrays_grids.h"
#include "quor/arrays_savitzky_golay.h"
#include "support/host_hooks.h"

namespace quor_test {
namespace evaluation_steps_denoising_derivative_test {

double Cubic(double k) { return 0.5 + 0.3 * k - 0.02 * k * k + 0.001 * k * k * k; }
double Slope(double k) { return 0.3 - 0.04 * k + 0.003 * k * k; }
double Curvature(double k) { return -0.04 + 0.006 * k; }

// 40 points of the cubic (real) and minus the cubic (imaginary) at the times of an instrument
// block, x = 1e-5 + 2e-6 j, given as explicit values (grid type 0).
std::unique_ptr<cZqData> CubicBlock() {
  std::unique_ptr<cZqData> node(NewSignalNode(Table(40, [](double j) { return 1e-5 + 2e-6 * j; }),
                                              Table(40, Cubic),
                                              Table(40, [](double j) { return -Cubic(j); })));
  node->x_grid_type = 0;
  return node;
}

TEST(Derivative, OfACubicInPointUnits) {
  struct Case {
    const char* what;
    const char* parameters;
    u64 first, last;
    double (*want)(double k);
  };
  const Case cases[] = {
      {"first derivative, all points", "0, -1", 0, 39, Slope},
      {"second derivative, points 5 to 30", "5, 30, 2, 11, 3", 5, 30, Curvature},
      {"first derivative, order 4 over 9 points", "0, -1, 1, 9, 4", 0, 39, Slope},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto node = CubicBlock();
    StepRecord r(EVP_DERIVATIVE, 1, 0, 0, c.parameters);
    ASSERT_EQ(quor::EvpDerivative(node.get(), &r.r, nullptr), ZQ_OK);
    for (u64 j = 0; j < 40; ++j) {
      const bool inside = j >= c.first && j <= c.last;
      const double want = inside ? c.want(double(j)) : Cubic(double(j));
      ASSERT_NEAR(node->GetRow(1)[j], want, 1e-9) << j;
      ASSERT_NEAR(node->GetRow(2)[j], -want, 1e-9) << j;
    }
    EXPECT_EQ(r.Report(), "");
    EXPECT_NE(r.r.flags & EVP_RESULT_READY, 0u);
  }
}

TEST(Derivative, RefusesGridsOfUnequalStepsAndBadFilters) {
  struct Case {
    const char* what;
    u64 grid, mode;
    bool spread;  // x values no longer in equal steps
    const char* parameters;
    StatusCode status;
    const char* message;
  };
  const Case cases[] = {
      {"logarithmic grid", GRID_LOGARITHMIC, 1, false, "0, -1", ZQ_IMPOSSIBLE_TASK,
       "X-axis grid is not linear."},
      {"explicit x in unequal steps", 0, 1, true, "0, -1", ZQ_IMPOSSIBLE_TASK,
       "X-axis grid is not linear."},
      {"derivative above the polynomial order", GRID_LINEAR, 1, false, "0, -1, 4, 17, 3",
       ZQ_ILLEGAL_ARGUMENT, nullptr},
      {"mode 2", GRID_LINEAR, 2, false, "0, -1", ZQ_UNKNOWN_PROCEDURE_MODE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingHost host;
    auto node = CubicBlock();
    node->x_grid_type = c.grid;
    if (c.spread) node->GetRow(0)[20] += 1e-7;
    const Values re = Row(*node, 1), im = Row(*node, 2);
    StepRecord r(EVP_DERIVATIVE, c.mode, 0, 0, c.parameters);
    EXPECT_EQ(quor::EvpDerivative(node.get(), &r.r, nullptr), c.status);
    EXPECT_EQ(Row(*node, 1), re);
    EXPECT_EQ(Row(*node, 2), im);
    EXPECT_EQ(r.r.flags & EVP_RESULT_READY, 0u);
    if (c.message) {
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_EQ(host.messages[0].kind, u32(ZQ_MESSAGE_ERROR));
      EXPECT_EQ(host.messages[0].text, c.message);
    } else {
      EXPECT_TRUE(host.messages.empty());
    }
  }
}

TEST(Denoising, SmoothsTheRippleOffACubic) {
  // y_j = cubic(j) + e (-1)^j. The 17-point cubic filter passes the cubic and, away from the
  // ends, scales the ripple by sum_k c_k (-1)^k with c_k = (645 - 15 k^2) / 4845, k = -8 ... 8:
  // (645 - 15 * 72) / 4845 = -435 / 4845.
  const double e = 0.01, gain = -435.0 / 4845.0;
  std::unique_ptr<cZqData> node(
      NewSignalNode(Table(60, [](double j) { return double(j); }),
                    Table(60, [e](double j) { return Cubic(j) + e * std::pow(-1.0, j); }),
                    Table(60, [e](double j) { return -Cubic(j) - e * std::pow(-1.0, j); })));
  const Values re = Row(*node, 1);
  StepRecord r(EVP_DENOISING, 1, 0, 0, "0, -1");
  ASSERT_EQ(quor::EvpDenoising(node.get(), &r.r, nullptr), ZQ_OK);
  for (u64 j = 8; j < 52; ++j) {
    const double want = Cubic(double(j)) + e * std::pow(-1.0, double(j)) * gain;
    ASSERT_NEAR(node->GetRow(1)[j], want, 1e-12) << j;
    ASSERT_NEAR(node->GetRow(2)[j], -want, 1e-12) << j;
  }
  // The noise kept for both rows is the estimate of the smoothing itself.
  double noise = 0;
  ASSERT_EQ(RArrNoiseEstimateBySavitskyGolay(60, re.data(), &noise, nullptr, 3, 17, 3, 3.0), ZQ_OK);
  EXPECT_GT(noise, 0.0);
  EXPECT_EQ(node->GetRowStatistic(1, quor::ROW_STAT_NOISE), noise);
  EXPECT_EQ(node->GetRowStatistic(2, quor::ROW_STAT_NOISE), noise);
  EXPECT_EQ(r.Report(), " Mode: Savitsky-Golay\n Order: 3\n Points: 17\n");
  EXPECT_NE(r.r.flags & EVP_RESULT_READY, 0u);
}

TEST(Denoising, ShortWindowsAndRefusalsKeepTheData) {
  const StepCase cases[] = {
      {"two points", 1, "3, 4", ZQ_OK, ""},
      {"a filter through every point", 1, "0, -1, 3, 3", ZQ_ILLEGAL_DATA_SIZE,
       " Mode: Savitsky-Golay\n Order: 3\n Points: 3\n"},
      {"mode 2", 2, "0, -1", ZQ_UNKNOWN_PROCEDURE_MODE, ""},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto node = CubicBlock();
    node->GetRow(1)[3] += 0.5;
    const Values re = Row(*node, 1), im = Row(*node, 2);
    StepRecord r(EVP_DENOISING, c.mode, 0, 0, c.parameters);
    EXPECT_EQ(quor::EvpDenoising(node.get(), &r.r, nullptr), c.status);
    EXPECT_EQ(Row(*node, 1), re);
    EXPECT_EQ(Row(*node, 2), im);
    EXPECT_EQ(r.Report(), c.report);
    EXPECT_EQ(r.r.flags & EVP_RESULT_READY, 0u);
  }
}

// A zone of two blocks: the first of 100 points of the cubic, which both filters take; the
// second spoiled as a case asks.
enum class Spoil { kLong, kOneRow, kUneven };
std::unique_ptr<cZqData> TwoBlocks(Spoil spoil) {
  auto zone = std::make_unique<cZqData>(0);
  EXPECT_EQ(zone->AppendChild(NewSignalNode(Table(100, [](double j) { return double(j); }),
                                            Table(100, Cubic), Table(100, Curvature))),
            ZQ_OK);
  const u64 n = spoil == Spoil::kLong ? 4200 : 100;
  const Values x = Table(n, [](double j) { return double(j); });
  cZqData* second = spoil == Spoil::kOneRow
                        ? new cZqData(0)
                        : NewSignalNode(x, Table(n, Cubic), Table(n, Curvature));
  if (spoil == Spoil::kOneRow) {
    EXPECT_EQ(second->AppendRow(x.data(), n, nullptr), ZQ_OK);
  }
  EXPECT_EQ(zone->AppendChild(second), ZQ_OK);
  for (cZqData* block = zone->FirstChild(); block; block = block->NextSibling())
    block->x_grid_type = GRID_LINEAR;
  if (spoil == Spoil::kUneven) {
    second->x_grid_type = 0;
    second->GetRow(0)[50] += 0.25;
  }
  return zone;
}

// A filter refused on the second block of a run is refused before the first is filtered.
TEST(Denoising, ARunIsRefusedOnALaterBlockBeforeTheFirstChanges) {
  struct Case {
    const char* what;
    u64 id;
    const char* parameters;
    Spoil spoil;
    StatusCode status;
    const char* report;
    const char* message;
  };
  // A window of 5000 points of degree 4999: 100 x 100 values on the first block, 4200 x 4200
  // (above 2^24) on the second.
  const char* kBeyond = " Points: the result needs more than 16777216 values\n";
  const Case cases[] = {
      {"DENOISING, a filter beyond the bound", EVP_DENOISING, "0, -1, 5000, 4999", Spoil::kLong,
       ZQ_ILLEGAL_PARAMETERS, kBeyond, nullptr},
      {"DENOISING, a block of one row", EVP_DENOISING, "0, -1", Spoil::kOneRow, ZQ_MISSING_INPUT,
       "", nullptr},
      {"DERIVATIVE, a filter beyond the bound", EVP_DERIVATIVE, "0, -1, 1, 5000, 4999",
       Spoil::kLong, ZQ_ILLEGAL_PARAMETERS, kBeyond, nullptr},
      {"DERIVATIVE, a block of one row", EVP_DERIVATIVE, "0, -1", Spoil::kOneRow, ZQ_MISSING_INPUT,
       "", nullptr},
      {"DERIVATIVE, a block of uneven steps", EVP_DERIVATIVE, "0, -1", Spoil::kUneven,
       ZQ_IMPOSSIBLE_TASK, "", "X-axis grid is not linear."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingHost host;
    cZqData data_set(0);
    ASSERT_EQ(data_set.AppendChild(TwoBlocks(c.spoil).release()), ZQ_OK);
    const cZqData& first = *data_set.FirstChild()->FirstChild();
    const Values re = Row(first, 1), im = Row(first, 2);
    StepRecord r(c.id, 1, 0, 0, c.parameters);
    EXPECT_EQ(quor::RunEvp(&data_set, &r.r, nullptr), c.status);
    EXPECT_EQ(Row(first, 1), re);
    EXPECT_EQ(Row(first, 2), im);
    EXPECT_EQ(r.Report(), c.report);
    ASSERT_EQ(host.messages.size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(host.messages[0].text, c.message);
    }
  }
}

}  // namespace evaluation_steps_denoising_derivative_test
}  // namespace quor_test
