// WINDOW on nodes whose rows are closed forms of the point index, so that every kept point
// tells which old point it came from.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/data_node_fixture.h"
#include "evaluation/evaluation_trees.h"
#include "evaluation/steps/step_table.h"
#include "quor/arrays_grids.h"

namespace quor_test {
namespace evaluation_steps_signal_window_test {

// n points: x = 0.5 i (a linear grid) or i^2 (explicit), re = 3 i + 1, im = -i.
std::unique_ptr<cZqData> Node(u64 n, bool linear) {
  std::unique_ptr<cZqData> node(NewSignalNode(
      Table(n, [linear](double i) { return linear ? 0.5 * i : i * i; }),
      Table(n, [](double i) { return 3 * i + 1; }), Table(n, [](double i) { return -i; })));
  // Grid type 0 stands for an explicit axis, where the x values of row 0 follow no linear rule.
  node->x_grid_type = linear ? u64{GRID_LINEAR} : u64{0};
  node->x_start = node->GetRow(0)[0];
  // This needs n of at least 1, since n - 1 would wrap around for an unsigned zero.
  node->x_end = node->GetRow(0)[n - 1];
  return node;
}

// Every point k of the node holds old point old_of(k).
void ExpectPointsFrom(const cZqData& node, const std::function<u64(u64)>& old_of, bool linear) {
  // Exact comparison works because the expected values are small integers or halves, which a
  // double holds without rounding. A failed ASSERT leaves only this helper, not the test that
  // called it.
  for (u64 k = 0; k < node.Points(); ++k) {
    const double i = double(old_of(k));
    ASSERT_EQ(node.GetRow(0)[k], linear ? 0.5 * i : i * i) << k;
    ASSERT_EQ(node.GetRow(1)[k], 3 * i + 1) << k;
    ASSERT_EQ(node.GetRow(2)[k], -i) << k;
  }
}

TEST(Window, CutKeepsTheWindowAndMovesTheMarks) {
  struct Case {
    const char* parameters;
    u64 n;
    bool linear;
    u64 first, count;
    const char* report;
  };
  // Both ends of the window are kept, so 20 to 80 gives 61 points. Ends in reverse order are
  // swapped, an end past the data is moved to the last point (500 becomes 9), and a single
  // parameter of 1 drops just the first point.
  const Case cases[] = {
      {"1", 10, true, 1, 9, " Removed 1st point\n New size: 9\n"},
      {"80, 20", 100, false, 20, 61, " Cut points from 20 to 80\n New size: 61\n"},
      {"1, 8", 10, true, 1, 8, " Cut points from 1 to 8\n New size: 8\n"},
      {"3, 500", 10, false, 3, 7, " Cut points from 3 to 9\n New size: 7\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    auto node = Node(c.n, c.linear);
    node->PointFlags()[c.first + 2] = 1;  // a mark on the window's third point
    StepRecord r(EVP_WINDOW, 1, 0, 0, c.parameters);
    ASSERT_EQ(quor::EvpWindow(node.get(), &r.r, nullptr), ZQ_OK);
    ASSERT_EQ(node->Points(), c.count);
    ASSERT_EQ(node->Rows(), 3u);
    ExpectPointsFrom(
        *node, [&c](u64 k) { return c.first + k; }, c.linear);
    // These are the old indices of the first and last kept point; for the second case 20 and 20 +
    // 61 - 1 = 80, so x must run from 400 to 6400.
    const double a = double(c.first), b = double(c.first + c.count - 1);
    EXPECT_DOUBLE_EQ(node->x_start, c.linear ? 0.5 * a : a * a);
    EXPECT_DOUBLE_EQ(node->x_end, c.linear ? 0.5 * b : b * b);
    EXPECT_EQ(node->x_grid_type, c.linear ? u64(GRID_LINEAR) : 0u);
    // The mark was set on old point first + 2, so it must now sit at index 2 and nowhere else.
    for (u64 k = 0; k < c.count; ++k) EXPECT_EQ(node->PointFlags()[k], k == 2 ? 1u : 0u) << k;
    EXPECT_EQ(r.Report(), c.report);
    EXPECT_NE(r.r.flags & EVP_RESULT_READY, 0u);
  }
}

TEST(Window, MarksSetClearedAndToggled) {
  auto node = Node(8, true);
  node->PointFlags()[0] = 1;
  // The extra bit 4 shows that setting, clearing and toggling touch bit 1 alone.
  node->PointFlags()[3] = 1 | 4;
  struct Step {
    u64 mode;
    const char* parameters;
    u32 words[8];
  };
  // The steps run one after another on the same node, so each row of words builds on the one
  // before. Mode 2 sets, mode 3 clears and mode 4 toggles, with both ends included: toggling 3 to
  // 6 turns 5 into 4, 1 into 0 and the two zeros into 1.
  const Step steps[] = {
      {2, "2, 4", {1, 0, 1, 5, 1, 0, 0, 0}},
      {3, "0, 2", {0, 0, 0, 5, 1, 0, 0, 0}},
      {4, "3, 6", {0, 0, 0, 4, 0, 1, 1, 0}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.mode);
    StepRecord r(EVP_WINDOW, s.mode, 0, 0, s.parameters);
    ASSERT_EQ(quor::EvpWindow(node.get(), &r.r, nullptr), ZQ_OK);
    for (u64 k = 0; k < 8; ++k) EXPECT_EQ(node->PointFlags()[k], s.words[k]) << k;
    EXPECT_EQ(node->Points(), 8u);
    EXPECT_EQ(r.Report(), "");
  }
}

// A node whose points were never flagged holds no flags: clearing or cutting makes none, the
// first mark makes them, and without memory for them the node stays as it was.
TEST(Window, TheFirstMarkMakesThePointFlags) {
  auto node = Node(8, true);
  // FlagsOfPoint reads 0 for a node without flags and does not create them, so looking cannot
  // disturb what is tested.
  const auto flags = [&node]() {
    std::vector<u32> words;
    for (u64 k = 0; k < node->Points(); ++k) words.push_back(node->FlagsOfPoint(k));
    return words;
  };
  // The const overload returns null when there are no flags; the non-const one could create them
  // and spoil the check.
  const auto has_flags = [&node]() { return std::as_const(*node).PointFlags() != nullptr; };
  StepRecord clear(EVP_WINDOW, 3, 0, 0, "0, 7");
  ASSERT_EQ(quor::EvpWindow(node.get(), &clear.r, nullptr), ZQ_OK);
  StepRecord cut(EVP_WINDOW, 1, 0, 0, "1, 7");
  ASSERT_EQ(quor::EvpWindow(node.get(), &cut.r, nullptr), ZQ_OK);
  ASSERT_EQ(node->Points(), 7u);
  EXPECT_FALSE(has_flags());
  EXPECT_EQ(flags(), std::vector<u32>(7, 0u));
  StepRecord mark(EVP_WINDOW, 2, 0, 0, "2, 4");
  {
    // With a budget of 0 the first allocation fails. The budget ends with this block, so the retry
    // below can allocate again.
    AllocationBudget none(0);
    EXPECT_EQ(quor::EvpWindow(node.get(), &mark.r, nullptr), ZQ_NO_MEMORY);
  }
  EXPECT_FALSE(has_flags());
  EXPECT_EQ(mark.r.flags & EVP_RESULT_READY, 0u);
  // The same record serves again after the failure. Its points 2 to 4 count in the node already
  // cut, so they are old points 3 to 5.
  ASSERT_EQ(quor::EvpWindow(node.get(), &mark.r, nullptr), ZQ_OK);
  EXPECT_TRUE(has_flags());
  EXPECT_EQ(flags(), (std::vector<u32>{0, 0, 1, 1, 1, 0, 0}));
  ExpectPointsFrom(
      *node, [](u64 k) { return k + 1; }, true);
}

TEST(Window, ReductionTakesEveryFthPointAfterTheFirst) {
  struct Case {
    const char* parameters;
    u64 first, f, m;
  };
  const Case cases[] = {
      {"10, 20, 3", 10, 3, 340},      // 10 + ceil(990 / 3); the last point is not used
      {"10", 10, 8, 134},             // f = floor(1000 / 128) + 1 = 8: 10 + ceil(990 / 8)
      {"0, 999, 7, 2", 0, 7, 143},    // p3 other than 1: linear; ceil(1000 / 7)
      {"999, 999, 5", 999, 5, 1000},  // one point after the first 999
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    auto node = Node(1000, false);
    StepRecord r(EVP_WINDOW, 5, 0, 0, c.parameters);
    ASSERT_EQ(quor::EvpWindow(node.get(), &r.r, nullptr), ZQ_OK);
    ASSERT_EQ(node->Points(), c.m);
    // Points before the first are all kept, then every f-th follows: with first 10 and f 3, new
    // point 11 is old point 13.
    ExpectPointsFrom(
        *node, [&c](u64 k) { return k < c.first ? k : c.first + (k - c.first) * c.f; }, false);
    // For "10, 20, 3" the last kept old point is 10 + 329 * 3 = 997, and x_end must be its square,
    // not that of old point 999.
    const double last = double(c.first + (c.m - 1 - c.first) * c.f);
    EXPECT_EQ(node->x_grid_type, 0u);
    EXPECT_EQ(node->x_start, 0.0);
    EXPECT_EQ(node->x_end, last * last);
    char report[160];
    // The casts match the %llu format whatever type u64 is on the platform.
    std::snprintf(report, sizeof report,
                  " Data reduction\n Mode: Linear\n Factor: %llu\n Starting point: %llu\n New "
                  "size: %llu\n",
                  (unsigned long long)c.f, (unsigned long long)c.first, (unsigned long long)c.m);
    EXPECT_EQ(r.Report(), report);
  }
}

TEST(Window, RefusalsLeaveTheData) {
  struct Case {
    u64 mode;
    const char* parameters;
    StatusCode status;
  };
  // Mode 5 refuses a factor of 0, and a fourth parameter of 1 is not implemented, though other
  // values of it fall back to linear reduction.
  const Case cases[] = {
      {5, "10, 20, 0", ZQ_ILLEGAL_WINDOW},
      {5, "10, 20, 3, 1", ZQ_NOT_IMPLEMENTED},
      {6, "10, 20", ZQ_UNKNOWN_PROCEDURE_MODE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    auto node = Node(50, true);
    StepRecord r(EVP_WINDOW, c.mode, 0, 0, c.parameters);
    EXPECT_EQ(quor::EvpWindow(node.get(), &r.r, nullptr), c.status);
    ASSERT_EQ(node->Points(), 50u);
    ExpectPointsFrom(
        *node, [](u64 k) { return k; }, true);
    // The axis end is still that of old point 49, 0.5 * 49 = 24.5.
    EXPECT_EQ(node->x_end, 24.5);
    EXPECT_EQ(r.Report(), "");
    EXPECT_EQ(r.r.flags & EVP_RESULT_READY, 0u);
  }
}

}  // namespace evaluation_steps_signal_window_test
}  // namespace quor_test
