// The row statistics when a step rebuilds a node on new points: kept with the point words,
// dropped otherwise, and never made for a node that had none.
#include "evaluation/steps/signal/point_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "data/data_node_fixture.h"
#include "evaluation/evaluation_trees.h"

namespace quor_test {
namespace evaluation_steps_signal_point_map_test {

using quor::kRowStatisticCount;

// Eight points: x = i, re = i + 1, im = -i; statistics entry k of row r is 10 r + k when set.
std::unique_ptr<cZqData> Node(bool with_statistics) {
  std::unique_ptr<cZqData> node(NewSignalNode(Table(8, [](double i) { return i; }),
                                              Table(8, [](double i) { return i + 1; }),
                                              Table(8, [](double i) { return -i; })));
  if (with_statistics)
    for (u64 r = 0; r < 3; ++r)
      for (u64 k = 0; k < kRowStatisticCount; ++k)
        node->RowStatistics()[r * kRowStatisticCount + k] = 10.0 * r + k;
  return node;
}

TEST(PointMap, StatisticsStayWithThePointWordsAndAreNeverMadeForNothing) {
  struct Case {
    bool with_statistics, keep_words;
    bool kept;  // the entries set before are there after
  };
  const Case cases[] = {
      {true, true, true},
      {true, false, false},
      {false, true, false},
      {false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.with_statistics ? "statistics" : "none") +
                 (c.keep_words ? ", words kept" : ", words dropped"));
    const std::unique_ptr<cZqData> node = Node(c.with_statistics);
    // Points 2 to 5.
    ASSERT_EQ(quor::MapNodePoints(
                  node.get(), 4, [](u64 k) { return k + 2; }, 0, c.keep_words),
              ZQ_OK);
    ASSERT_EQ(node->Points(), 4u);
    EXPECT_EQ(node->GetRow(1)[0], 3.0);
    EXPECT_EQ(std::as_const(*node).RowStatistics() != nullptr, c.kept);
    for (u64 r = 0; r < 3; ++r)
      for (u64 k = 0; k < kRowStatisticCount; ++k) {
        const real cached = node->CachedRowStatistic(r, k);
        if (c.kept)
          EXPECT_EQ(cached, 10.0 * r + k);
        else
          EXPECT_TRUE(std::isnan(cached));
      }
  }
}

// The new matrix is built aside: every allocation in turn fails and leaves the node as it
// was, kinds and flags among it; once it gets through, the kept points bring their words.
TEST(PointMap, WithoutMemoryTheNodeStaysAsItWas) {
  for (const bool keep_words : {true, false}) {
    SCOPED_TRACE(keep_words ? "words kept" : "words dropped");
    const std::unique_ptr<cZqData> node = Node(true);
    node->RowKinds()[2] = quor::ROW_FIT;
    node->PointFlags()[3] = 0x5;
    // Points 2 to 5: the values, then the statistics, kinds and flags with the words.
    const u64 allocations = FailEachAllocationInTurn(*node, [&] {
      return quor::MapNodePoints(
          node.get(), 4, [](u64 k) { return k + 2; }, 0, keep_words);
    });
    EXPECT_EQ(allocations, keep_words ? 4u : 1u);
    ASSERT_EQ(node->Points(), 4u);
    EXPECT_EQ(node->GetRow(1)[0], 3.0);
    EXPECT_EQ(node->KindOfRow(2), keep_words ? u32{quor::ROW_FIT} : u32{quor::ROW_DATA});
    for (u64 k = 0; k < 4; ++k)
      EXPECT_EQ(node->FlagsOfPoint(k), keep_words && k == 1 ? 0x5u : 0u) << k;
  }
}

// A node without kinds and flags stays without them.
TEST(PointMap, KindsAndFlagsAreNeverMadeForNothing) {
  const std::unique_ptr<cZqData> node = Node(false);
  ASSERT_EQ(quor::MapNodePoints(
                node.get(), 10, [](u64 k) { return k < 8 ? k : quor::kNoOldPoint; }, 0, true),
            ZQ_OK);
  ASSERT_EQ(node->Points(), 10u);
  EXPECT_EQ(node->GetRow(1)[7], 8.0);
  EXPECT_EQ(node->GetRow(1)[8], 0.0);
  EXPECT_EQ(std::as_const(*node).RowKinds(), nullptr);
  EXPECT_EQ(std::as_const(*node).PointFlags(), nullptr);
}

}  // namespace evaluation_steps_signal_point_map_test
}  // namespace quor_test
