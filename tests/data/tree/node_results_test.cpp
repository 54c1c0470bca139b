// The result values of a data node: no block until the first write, shared by copies (the undo
// versions among them) until one of them writes, dropped by Reset; running out of memory for
// them is std::bad_alloc with the node as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "data/data_node_fixture.h"
#include "data/tree/data_matrix.h"
#include "data/tree/data_node.h"
#include "quor/status.h"

namespace quor_test {
namespace data_tree_node_results_test {

using namespace quor;
using Node = std::unique_ptr<cZqData>;

// What a node that never held results reads.
const real* Unwritten() {
  static const cZqData never_written(0);
  return never_written.Results();
}

const std::vector<real> kUndefined(kResultCount, std::nan(""));

TEST(NodeResults, AnUnwrittenNodeReadsUndefinedValuesAndHoldsNoBlock) {
  cZqData node(0);
  ExpectResults(node, kUndefined);
  // Every node without results reads the same static block, which nothing may write.
  EXPECT_EQ(node.Results(), Unwritten());
  const cZqData copy(node);
  EXPECT_EQ(copy.Results(), Unwritten());
  // A data set whose blocks hold results: its root holds none, nor does the root's copy.
  const Node set(NewDataSet(1, 1, 2));
  const cZqData set_copy(*set);
  EXPECT_EQ(set_copy.Results(), Unwritten());
}

TEST(NodeResults, TheFirstWriteGivesABlockOfUndefinedValuesWrittenInPlaceAfterwards) {
  cZqData node(0);
  real* results = node.WritableResults();
  EXPECT_NE(results, Unwritten());
  EXPECT_EQ(node.Results(), results);
  ExpectResults(node, kUndefined);
  results[3] = 7.0;
  EXPECT_EQ(node.WritableResults(), results);
  std::vector<real> expected = kUndefined;
  expected[3] = 7.0;
  ExpectResults(node, expected);
  // The block of the unwritten nodes was not the one written.
  ExpectResults(cZqData(0), kUndefined);
}

// A data set whose root and blocks hold results, and a copy of it made in one of the ways
// nodes are copied; owned holds the roots (an undo version holds its source).
struct CopiedSet {
  std::vector<Node> owned;
  cZqData* source;
  cZqData* copy;
};

CopiedSet Apart(cZqData* source, cZqData* copy) {
  CopiedSet set{{}, source, copy};
  set.owned.emplace_back(source);
  set.owned.emplace_back(copy);
  return set;
}

struct CopyKind {
  const char* what;
  std::function<CopiedSet(cZqData* source)> make;
};

std::vector<CopyKind> CopyKinds() {
  return {
      {"the copy constructor", [](cZqData* source) { return Apart(source, new cZqData(*source)); }},
      {"CopyFrom into a reset node",
       [](cZqData* source) {
         auto* copy = new cZqData(0);
         copy->WritableResults()[0] = -1.0;
         copy->Reset();
         EXPECT_EQ(copy->CopyFrom(*source), ZQ_OK);
         return Apart(source, copy);
       }},
      {"Assign over a node with results of its own",
       [](cZqData* source) {
         auto* copy = new cZqData(0);
         copy->WritableResults()[0] = -1.0;
         EXPECT_EQ(copy->Assign(*source), ZQ_OK);
         return Apart(source, copy);
       }},
      {"an undo version",
       [](cZqData* source) {
         cZqData* root = source;
         EXPECT_NE(PushUndo(&root), nullptr);
         CopiedSet set{{}, source, root};
         set.owned.emplace_back(root);
         return set;
       }},
  };
}

cZqData* BlockOf(cZqData* root) { return root->GetChild(1)->GetChild(1); }

TEST(NodeResults, CopiesShareTheBlockAndAWriteStaysWithTheWriter) {
  for (const CopyKind& kind : CopyKinds()) {
    for (const bool copy_writes : {true, false}) {
      SCOPED_TRACE(::testing::Message()
                   << kind.what << (copy_writes ? ", copy" : ", source") << " writes");
      cZqData* source = NewDataSet(2, 2, 3);
      source->WritableResults()[0] = 5.0;
      const CopiedSet set = kind.make(source);
      EXPECT_EQ(set.copy->Results(), set.source->Results());
      EXPECT_EQ(BlockOf(set.copy)->Results(), BlockOf(set.source)->Results());
      const std::vector<real> before = ResultValues(*set.source);
      cZqData* writer = copy_writes ? set.copy : set.source;
      cZqData* other = copy_writes ? set.source : set.copy;
      writer->WritableResults()[1] = -3.0;
      EXPECT_NE(writer->Results(), other->Results());
      ExpectResults(*other, before);
      std::vector<real> written = before;
      written[1] = -3.0;
      ExpectResults(*writer, written);
      // The blocks below were not written and stay shared.
      EXPECT_EQ(BlockOf(writer)->Results(), BlockOf(other)->Results());
    }
  }
}

TEST(NodeResults, ResetDropsTheResultsAndACopyKeepsThem) {
  cZqData node(0);
  node.WritableResults()[2] = 4.0;
  const cZqData copy(node);
  node.Reset();
  EXPECT_EQ(node.Results(), Unwritten());
  ExpectResults(node, kUndefined);
  EXPECT_EQ(copy.Results()[2], 4.0);
}

TEST(NodeResults, WithoutMemoryAWriteThrowsAndLeavesTheNodeAsItWas) {
  cZqData fresh(0);
  cZqData source(0);
  source.WritableResults()[0] = 2.0;
  cZqData shared(source);
  const std::vector<real> values = ResultValues(source);
  {
    AllocationBudget none(0);
    EXPECT_THROW(fresh.WritableResults(), std::bad_alloc);
    EXPECT_THROW(shared.WritableResults(), std::bad_alloc);
  }
  EXPECT_EQ(fresh.Results(), Unwritten());
  EXPECT_EQ(shared.Results(), source.Results());
  ExpectResults(shared, values);
  // With memory again the write goes through.
  shared.WritableResults()[0] = 3.0;
  EXPECT_EQ(source.Results()[0], 2.0);
  EXPECT_EQ(shared.Results()[0], 3.0);
}

// The components stored in the linked result node count themselves in its first result; a
// failure on the way, that count's block included, leaves the node and its result node as they
// were.
TEST(NodeResults, StoringComponentsWithoutMemoryChangesNothing) {
  const real rates[] = {2.0, 30.0}, amplitudes[] = {0.25, 0.75};
  struct Case {
    const char* what;
    bool stored_before;
  };
  const Case cases[] = {
      {"no result node yet", false},
      {"a result node whose results the zone's source shares", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Node source = std::make_unique<cZqData>(0);
    if (c.stored_before) {
      ASSERT_EQ(source->SetResultComponents(rates, amplitudes, 1), ZQ_OK);
    }
    const Node zone = std::make_unique<cZqData>(*source);
    const Node before = OwnCopy(*zone);
    const Node source_before = OwnCopy(*source);
    u64 budget = 0;
    for (;; ++budget) {
      ASSERT_LT(budget, 64u);
      AllocationBudget limit(budget);
      const StatusCode status = zone->SetResultComponents(rates, amplitudes, 2);
      if (status == ZQ_OK) break;
      EXPECT_EQ(status, ZQ_NO_MEMORY) << budget;
      ExpectSameContent(*before, *zone);
    }
    ASSERT_NE(zone->LinkedResult(), nullptr);
    EXPECT_EQ(zone->LinkedResult()->Results()[0], 2.0);
    EXPECT_EQ(std::as_const(*zone->LinkedResult()).GetRow(0)[1], 30.0);
    ExpectSameContent(*source_before, *source);
  }
}

}  // namespace data_tree_node_results_test
}  // namespace quor_test
