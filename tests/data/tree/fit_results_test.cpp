// Fit rows in a node's matrix and the components and distributions of its linked result node.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "data/data_node_fixture.h"
#include "data/tree/data_node.h"
#include "quor/reals.h"

namespace quor_test {
namespace data_tree_fit_results_test {

using quor::cZqData;
using Reals = std::vector<real>;

constexpr u64 kPoints = 4;

// Row r of a node made by Rows holds 10 r + point; its scale statistic is r + 0.5.
real Mark(u64 r, u64 i) { return 10.0 * r + i; }

// A node of rows of kPoints points with the given kinds.
std::unique_ptr<cZqData> Rows(const std::vector<u32>& kinds) {
  auto node = std::make_unique<cZqData>(0);
  for (u64 r = 0; r < kinds.size(); ++r) {
    Reals v(kPoints);
    for (u64 i = 0; i < kPoints; ++i) v[i] = Mark(r, i);
    EXPECT_EQ(node->AppendRow(v.data(), kPoints, nullptr), ZQ_OK);
    node->RowKinds()[r] = kinds[r];
    node->RowStatistics()[r * quor::kRowStatisticCount + quor::ROW_STAT_SCALE] = r + 0.5;
  }
  node->PointFlags()[1] = 1;
  return node;
}

Reals Curve(real base) {
  Reals v(kPoints);
  for (u64 i = 0; i < kPoints; ++i) v[i] = base + 0.25 * i;
  return v;
}

// The rows expected after an operation: the original row each one came from (its values,
// statistics and kind), or a new curve of the given base and kind.
struct ExpectedRow {
  bool original;
  u64 from;  // original row, or the base of a new curve
  u32 kind;
};

void ExpectRows(const cZqData& node, const std::vector<ExpectedRow>& rows) {
  ASSERT_EQ(node.Rows(), rows.size());
  ASSERT_EQ(node.Points(), kPoints);
  for (u64 r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(r);
    const ExpectedRow& e = rows[r];
    const Reals expected =
        e.original ? Reals{Mark(e.from, 0), Mark(e.from, 1), Mark(e.from, 2), Mark(e.from, 3)}
                   : Curve(static_cast<real>(e.from));
    EXPECT_EQ(Reals(node.GetRow(r), node.GetRow(r) + kPoints), expected);
    EXPECT_EQ(node.RowKinds()[r], e.kind);
    const real scale = node.RowStatistics()[r * quor::kRowStatisticCount + quor::ROW_STAT_SCALE];
    if (e.original)
      EXPECT_EQ(scale, e.from + 0.5);
    else
      EXPECT_TRUE(std::isnan(scale));
  }
  EXPECT_EQ(node.PointFlags()[1], 1u);
}

TEST(FitRows, StoreAndReplace) {
  struct Case {
    const char* what;
    std::vector<u32> kinds;
    // 1: StoreFitRow twice (curves 100 then 200); 2: ReplaceRowsOfKind(kind, ..., count)
    int operation;
    u32 kind;
    u64 count;
    std::vector<ExpectedRow> after;
  };
  const Case cases[] = {
      {"a new fit row, then refitted in place",
       {0, 0, 0},
       1,
       2,
       0,
       {{true, 0, 0}, {true, 1, 0}, {true, 2, 0}, {false, 200, 2}}},
      {"the lower of two fit rows",
       {0, 0, 0, 2, 2},
       1,
       2,
       0,
       {{true, 0, 0}, {true, 1, 0}, {true, 2, 0}, {false, 200, 2}, {true, 4, 2}}},
      {"row 0 is never the fit row",
       {2, 0},
       1,
       2,
       0,
       {{true, 0, 2}, {true, 1, 0}, {false, 200, 2}}},
      {"a profile row stays",
       {0, 1, 0, 2},
       1,
       2,
       0,
       {{true, 0, 0}, {true, 1, 1}, {true, 2, 0}, {false, 200, 2}}},
      {"the fit row moves last",
       {0, 0, 0, 2, 0},
       2,
       2,
       1,
       {{true, 0, 0}, {true, 1, 0}, {true, 2, 0}, {true, 4, 0}, {false, 100, 2}}},
      {"two rows of a complex fit replace two",
       {0, 0, 0, 2, 3, 2},
       2,
       2,
       2,
       {{true, 0, 0}, {true, 1, 0}, {true, 2, 0}, {true, 4, 3}, {false, 100, 2}, {false, 101, 2}}},
      {"count 0 only removes",
       {0, 0, 3, 0, 3},
       2,
       3,
       0,
       {{true, 0, 0}, {true, 1, 0}, {true, 3, 0}}},
      {"row 0 stays whatever its kind",
       {3, 0, 3},
       2,
       3,
       1,
       {{true, 0, 3}, {true, 1, 0}, {false, 100, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto node = Rows(c.kinds);
    if (c.operation == 1) {
      EXPECT_EQ(node->StoreFitRow(Curve(100).data()), ZQ_OK);
      EXPECT_EQ(node->StoreFitRow(Curve(200).data()), ZQ_OK);
    } else {
      Reals values;
      for (u64 j = 0; j < c.count; ++j) {
        const Reals v = Curve(100.0 + j);
        values.insert(values.end(), v.begin(), v.end());
      }
      EXPECT_EQ(node->ReplaceRowsOfKind(c.kind, c.count ? values.data() : nullptr, c.count), ZQ_OK);
    }
    ExpectRows(*node, c.after);
  }
}

TEST(FitRows, FailuresLeaveTheNodeAsItWas) {
  // Each of the three blocks of the new matrix (values, statistics, kinds; the point flags stay
  // shared) in turn cannot be had; with all three the replacement is made.
  constexpr u64 kNewBlocks = 3;
  for (u64 budget = 0; budget <= kNewBlocks; ++budget) {
    SCOPED_TRACE(budget);
    auto node = Rows({0, 0, 0, 2, 0});
    const cZqData before(*node);
    const Reals fit = Curve(100);
    AllocationBudget limit(budget);
    if (budget == kNewBlocks) {
      EXPECT_EQ(node->ReplaceRowsOfKind(2, fit.data(), 1), ZQ_OK);
      continue;
    }
    EXPECT_EQ(node->ReplaceRowsOfKind(2, fit.data(), 1), ZQ_NO_MEMORY);
    ExpectSameContent(*node, before);
  }
  auto node = Rows({0, 0, 0});
  const cZqData before(*node);
  // Values missing for the rows to add.
  EXPECT_EQ(node->ReplaceRowsOfKind(2, nullptr, 1), ZQ_MISSING_ARGUMENTS);
  ExpectSameContent(*node, before);
  cZqData empty(0);
  EXPECT_EQ(empty.StoreFitRow(Curve(1).data()), ZQ_OK);
  EXPECT_EQ(empty.Rows(), 0u);
}

TEST(FitRows, SiblingIndex) {
  cZqData root(0);
  EXPECT_EQ(root.SiblingIndex(), 0u);
  for (int i = 0; i < 3; ++i) root.AppendChild(new cZqData(0));
  for (u64 i = 0; i < 3; ++i) EXPECT_EQ(root.GetChild(i)->SiblingIndex(), i);
}

// n points (start + i, 2 start + i) for the result node tests.
struct Points {
  Points(u64 n, real start) : x(n), y(n) {
    for (u64 i = 0; i < n; ++i) {
      x[i] = start + i;
      y[i] = 2 * start + i;
    }
  }
  Reals x, y;
};

// The linked result node holds the runs (rows 0 and 1) one after the other, with the x grid
// of its smallest and largest rate.
void ExpectResultNode(const cZqData& owner, const std::vector<Points>& runs) {
  const cZqData* r = owner.LinkedResult();
  ASSERT_NE(r, nullptr);
  Reals x, y;
  for (const Points& p : runs) {
    x.insert(x.end(), p.x.begin(), p.x.end());
    y.insert(y.end(), p.y.begin(), p.y.end());
  }
  ASSERT_EQ(r->Rows(), 2u);
  ASSERT_EQ(r->Points(), x.size());
  EXPECT_EQ(Reals(r->GetRow(0), r->GetRow(0) + x.size()), x);
  EXPECT_EQ(Reals(r->GetRow(1), r->GetRow(1) + y.size()), y);
  EXPECT_EQ(r->x_grid_type, 0u);
  EXPECT_EQ(r->x_start, *std::min_element(x.begin(), x.end()));
  EXPECT_EQ(r->x_end, *std::max_element(x.begin(), x.end()));
  // Rows of data, no point flagged: blocks the result node does not need.
  EXPECT_EQ(r->RowKinds(), nullptr);
  EXPECT_EQ(r->PointFlags(), nullptr);
}

Points Part(const Points& p, u64 from, u64 to) {
  Points q(0, 0);
  q.x.assign(p.x.begin() + from, p.x.begin() + to);
  q.y.assign(p.y.begin() + from, p.y.begin() + to);
  return q;
}

TEST(ResultNode, ComponentsAndDistributions) {
  const Points two(2, 10), three(3, 50), forty(40, 100), sixty(60, 500);
  {
    SCOPED_TRACE("components on a node without result node, r0 undefined");
    cZqData zone(0);
    ASSERT_TRUE(std::isnan(zone.Results()[0]));
    ASSERT_EQ(zone.SetResultComponents(three.x.data(), three.y.data(), 3), ZQ_OK);
    ExpectResultNode(zone, {three});
    EXPECT_EQ(zone.LinkedResult()->Results()[0], 3.0);
    EXPECT_TRUE(std::isnan(zone.Results()[0]));
  }
  {
    SCOPED_TRACE("new components replace the old ones, the distribution stays");
    cZqData zone(0);
    ASSERT_EQ(zone.SetResultComponents(two.x.data(), two.y.data(), 2), ZQ_OK);
    zone.WritableResults()[0] = 2;
    ASSERT_EQ(zone.AppendResultDistribution(forty.x.data(), forty.y.data(), 40), ZQ_OK);
    ExpectResultNode(zone, {two, forty});
    EXPECT_EQ(zone.LinkedResult()->Results()[0], 2.0);
    ASSERT_EQ(zone.SetResultComponents(three.x.data(), three.y.data(), 3), ZQ_OK);
    ExpectResultNode(zone, {three, forty});
    EXPECT_EQ(zone.LinkedResult()->Results()[0], 3.0);
    zone.WritableResults()[0] = 3;
    ASSERT_EQ(zone.AppendResultDistribution(sixty.x.data(), sixty.y.data(), 60), ZQ_OK);
    ExpectResultNode(zone, {three, sixty});
    EXPECT_EQ(zone.LinkedResult()->Results()[0], 3.0);
  }
}

TEST(ResultNode, LeadingCountIsClampedToTheResultNode) {
  const Points three(3, 50), forty(40, 100), five(5, 900);
  struct Case {
    const char* what;
    real r0;
    u64 k;  // the leading points taken as components
  };
  const Case cases[] = {
      {"a count", 3.0, 3},
      {"a slope far above the points", 1e30, 43},
      {"infinite", INFINITY, 0},
      {"undefined", ___NAN, 0},
      {"negative", -7.5, 0},
      {"a fraction", 2.7, 2},
      {"just above", 44.0, 43},
      {"below one", 0.5, 0},
      {"exactly the points", 43.0, 43},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cZqData zone(0);
    ASSERT_EQ(zone.SetResultComponents(three.x.data(), three.y.data(), 3), ZQ_OK);
    zone.WritableResults()[0] = 3;
    ASSERT_EQ(zone.AppendResultDistribution(forty.x.data(), forty.y.data(), 40), ZQ_OK);
    Points all = three;
    all.x.insert(all.x.end(), forty.x.begin(), forty.x.end());
    all.y.insert(all.y.end(), forty.y.begin(), forty.y.end());
    zone.WritableResults()[0] = c.r0;
    cZqData copy(zone);
    ASSERT_EQ(zone.SetResultComponents(five.x.data(), five.y.data(), 5), ZQ_OK);
    ExpectResultNode(zone, {five, Part(all, c.k, 43)});
    ASSERT_EQ(copy.AppendResultDistribution(five.x.data(), five.y.data(), 5), ZQ_OK);
    ExpectResultNode(copy, {Part(all, 0, c.k), five});
  }
  // A count on a node without result node has nothing to keep.
  cZqData block(0);
  block.WritableResults()[0] = 4;
  ASSERT_EQ(block.AppendResultDistribution(five.x.data(), five.y.data(), 5), ZQ_OK);
  ExpectResultNode(block, {five});
}

TEST(ResultNode, RefusalsAndFailuresChangeNothing) {
  const Points two(2, 10), forty(40, 100), three(3, 50);
  cZqData zone(0);
  ASSERT_EQ(zone.SetResultComponents(two.x.data(), two.y.data(), 2), ZQ_OK);
  zone.WritableResults()[0] = 2;
  ASSERT_EQ(zone.AppendResultDistribution(forty.x.data(), forty.y.data(), 40), ZQ_OK);
  const cZqData before(zone);
  for (bool components : {true, false}) {
    SCOPED_TRACE(components);
    auto run = [&](const real* x, const real* y, u64 n) {
      return components ? zone.SetResultComponents(x, y, n)
                        : zone.AppendResultDistribution(x, y, n);
    };
    EXPECT_EQ(run(nullptr, three.y.data(), 3), ZQ_MISSING_ARGUMENTS);
    EXPECT_EQ(run(three.x.data(), nullptr, 3), ZQ_MISSING_ARGUMENTS);
    EXPECT_EQ(run(three.x.data(), three.y.data(), 0), ZQ_MISSING_ARGUMENTS);
    {
      // The one block of the result node's new matrix (its values) cannot be had.
      AllocationBudget none(0);
      EXPECT_EQ(run(three.x.data(), three.y.data(), 3), ZQ_NO_MEMORY);
    }
    // Sizes no heap can give: refused before any value is read.
    EXPECT_EQ(run(three.x.data(), three.y.data(), u64{1} << 61), ZQ_NO_MEMORY);
    EXPECT_EQ(run(three.x.data(), three.y.data(), ~0ull - 1), ZQ_NO_MEMORY);
    ExpectSameContent(zone, before);
  }
}

// Values stored as a layout of the given count in r0 (every slot written, r0 = count, the others
// 0.5 + k).
void StoreAs(cZqData* node, u32 layout, real count) {
  real values[quor::kResultCount];
  for (u64 k = 0; k < quor::kResultCount; ++k) values[k] = 0.5 + k;
  values[0] = count;
  node->StoreResults(layout, values, (1u << quor::kResultCount) - 1);
}

// A zone's leading components belong to its last fit: a fit of a layout that keeps none (here
// the complex one, whose r0 counts 3 components it keeps nowhere, and the Gaussian, whose r0 is
// its offset 3.7) drops those of the multi-exponential fit before it
// and leaves the distribution behind them; the components a later fit stores are then put
// ahead of the whole distribution, none of whose points is taken for an earlier component.
TEST(ResultNode, TheLastFitsLayoutDecidesTheLeadingComponents) {
  const Points three(3, 50), forty(40, 100), five(5, 900);
  cZqData zone(0);
  ASSERT_EQ(zone.SetResultComponents(three.x.data(), three.y.data(), 3), ZQ_OK);
  StoreAs(&zone, ZQ_RESULTS_EXPONENTIALS, 3);
  ASSERT_EQ(zone.AppendResultDistribution(forty.x.data(), forty.y.data(), 40), ZQ_OK);
  ExpectResultNode(zone, {three, forty});
  EXPECT_EQ(zone.ResultComponents(43), 3u);

  ASSERT_EQ(zone.DropResultComponents(), ZQ_OK);
  ExpectResultNode(zone, {forty});
  EXPECT_EQ(zone.LinkedResult()->Results()[0], 0.0);
  for (const u32 layout : {ZQ_RESULTS_COMPLEX_EXPONENTIALS, ZQ_RESULTS_GAUSSIAN}) {
    StoreAs(&zone, layout, layout == ZQ_RESULTS_GAUSSIAN ? 3.7 : 3.0);
    EXPECT_EQ(zone.ResultComponents(40), 0u);
    // Nothing left to drop.
    ASSERT_EQ(zone.DropResultComponents(), ZQ_OK);
    ExpectResultNode(zone, {forty});
  }
  ASSERT_EQ(zone.SetResultComponents(five.x.data(), five.y.data(), 5), ZQ_OK);
  ExpectResultNode(zone, {five, forty});

  // The ILT's discrete components count as the multi-exponential fit's; a result node that holds
  // nothing but the components goes with them.
  cZqData alone(0);
  ASSERT_EQ(alone.SetResultComponents(three.x.data(), three.y.data(), 3), ZQ_OK);
  StoreAs(&alone, ZQ_RESULTS_DISCRETE_COMPONENTS, 3);
  const cZqData before(alone);
  {
    AllocationBudget none(0);
    EXPECT_EQ(alone.DropResultComponents(), ZQ_OK);  // deletes, allocates nothing
  }
  EXPECT_EQ(alone.LinkedResult(), nullptr);
  EXPECT_NE(before.LinkedResult(), nullptr);
}

TEST(ResultNode, DroppingWithoutMemoryChangesNothing) {
  const Points two(2, 10), forty(40, 100);
  cZqData zone(0);
  ASSERT_EQ(zone.SetResultComponents(two.x.data(), two.y.data(), 2), ZQ_OK);
  StoreAs(&zone, ZQ_RESULTS_EXPONENTIALS, 2);
  ASSERT_EQ(zone.AppendResultDistribution(forty.x.data(), forty.y.data(), 40), ZQ_OK);
  const cZqData before(zone);
  {
    AllocationBudget none(0);
    EXPECT_EQ(zone.DropResultComponents(), ZQ_NO_MEMORY);
  }
  ExpectSameContent(zone, before);
}

// The values a fit stores are the only ones the node holds afterwards, with the fit's layout,
// which the copies share.
TEST(ResultSlots, StoredValuesReplaceEveryEarlierOne) {
  cZqData node(0);
  EXPECT_EQ(node.ResultLayout(), ZQ_RESULTS_UNRECORDED);
  StoreAs(&node, ZQ_RESULTS_BPP, 9);
  const real gaussian[3] = {0.25, 3.0, 4.0};
  node.StoreResults(ZQ_RESULTS_GAUSSIAN, gaussian, 0x7);
  const cZqData copy(node);
  for (const cZqData* n : {static_cast<const cZqData*>(&node), &copy}) {
    EXPECT_EQ(n->ResultLayout(), ZQ_RESULTS_GAUSSIAN);
    EXPECT_EQ(Reals(n->Results(), n->Results() + 3), Reals(gaussian, gaussian + 3));
    for (u64 k = 3; k < quor::kResultCount; ++k) EXPECT_TRUE(std::isnan(n->Results()[k])) << k;
  }
}

// How the runs of a layout are laid out from r0 on, the one rule by which the fits store their
// values and every reader reads them (each layout's own runs are its row of kZqResultSlots):
// one after the other, a run of one slot per count as long as the count its row's count slot
// holds (none for a count that is not a whole number of at least 1), every run cut at r19, a run
// to the last taking what is left.
TEST(ResultSlots, RunsAreLaidOutOneAfterTheOtherAndCutAtTheLastSlot) {
  const ZqResultSlots counted = {0,
                                 0,
                                 {{ZQ_SLOT_COUNT, 1},
                                  {ZQ_SLOT_OFFSET, 1},
                                  {ZQ_SLOT_RATE, ZQ_SLOTS_PER_COUNT},
                                  {ZQ_SLOT_AMPLITUDE, ZQ_SLOTS_PER_COUNT},
                                  {ZQ_SLOT_END, 0}}};
  const ZqResultSlots fixed = {0,
                               0,
                               {{ZQ_SLOT_OFFSET, 1},
                                {ZQ_SLOT_AMPLITUDE, 1},
                                {ZQ_SLOT_RATE, 1},
                                {ZQ_SLOT_AMPLITUDE, 1},
                                {ZQ_SLOT_RATE, 1},
                                {ZQ_SLOT_END, 0}}};
  const ZqResultSlots to_last = {
      0, 0, {{ZQ_SLOT_COUNT, 1}, {ZQ_SLOT_PARAMETER, ZQ_SLOTS_TO_LAST}, {ZQ_SLOT_END, 0}}};
  struct Case {
    const char* what;
    const ZqResultSlots* slots;
    u64 count;  // what the count slot holds
    std::vector<quor::ResultRun> places;
  };
  const Case cases[] = {
      {"two per count", &counted, 2, {{0, 1}, {1, 1}, {2, 2}, {4, 2}}},
      {"nine per count fill r2 .. r19", &counted, 9, {{0, 1}, {1, 1}, {2, 9}, {11, 9}}},
      {"ten per count are cut at r19", &counted, 10, {{0, 1}, {1, 1}, {2, 10}, {12, 8}}},
      {"nineteen: the second run has no slot left",
       &counted,
       19,
       {{0, 1}, {1, 1}, {2, 18}, {20, 0}}},
      {"no count", &counted, 0, {{0, 1}, {1, 1}, {2, 0}, {2, 0}}},
      {"a role twice", &fixed, 0, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {"to the last", &to_last, 3, {{0, 1}, {1, 19}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    quor::ResultRun places[ZQ_MOST_SLOT_RUNS];
    u64 asked_at = ~0ull;
    const u64 runs = quor::LayOutResultRuns(
        *c.slots,
        [&](u64 at) {
          asked_at = at;
          return c.count;
        },
        places);
    ASSERT_EQ(runs, c.places.size());
    for (u64 i = 0; i < runs; ++i) {
      EXPECT_EQ(places[i].first, c.places[i].first) << "run " << i;
      EXPECT_EQ(places[i].count, c.places[i].count) << "run " << i;
    }
    if (c.slots != &fixed) {
      EXPECT_EQ(asked_at, 0u) << "the count is read at its own slot";
    }
  }
}

// A node reads its values by the layout its fit stored with them: the count from its slot (a
// count that is not a whole number of at least 1 makes a run per count empty), the nth run of a
// role, and a role the layout does not hold as no run.
TEST(ResultSlots, ANodeFindsTheRunsOfItsLayout) {
  struct Case {
    u32 layout;
    real r0;
    u32 role;
    u64 nth;
    u64 first, count;
  };
  const Case cases[] = {
      {ZQ_RESULTS_EXPONENTIALS, 2, ZQ_SLOT_RATE, 0, 2, 2},
      {ZQ_RESULTS_EXPONENTIALS, 26, ZQ_SLOT_RATE, 0, 2, 18},
      {ZQ_RESULTS_EXPONENTIALS, ___NAN, ZQ_SLOT_RATE, 0, 2, 0},
      {ZQ_RESULTS_EXPONENTIALS, 0.5, ZQ_SLOT_RATE, 0, 2, 0},
      {ZQ_RESULTS_GAUSSIAN_EXPONENTIAL, 2, ZQ_SLOT_RATE, 1, 4, 1},
      {ZQ_RESULTS_GAUSSIAN, 2, ZQ_SLOT_COUNT, 0, 0, 0},
      {ZQ_RESULTS_DISCRETE_COMPONENTS, 3, ZQ_SLOT_RATE, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "layout " << c.layout << ", role " << c.role << " #" << c.nth);
    cZqData node(0);
    StoreAs(&node, c.layout, c.r0);
    const quor::ResultRun run = node.FindResultRun(c.role, c.nth);
    EXPECT_EQ(run.count, c.count);
    if (c.count) {
      EXPECT_EQ(run.first, c.first);
    }
  }
}

}  // namespace data_tree_fit_results_test
}  // namespace quor_test
