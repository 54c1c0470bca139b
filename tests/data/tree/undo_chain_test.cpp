#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/data_node_fixture.h"
#include "data/tree/data_matrix.h"
#include "data/tree/data_node.h"
#include "quor/status.h"

namespace data_tree_undo_chain_test {

using namespace quor;
using quor_test::AllocationBudget;
using quor_test::ChainLength;
using quor_test::ExpectSameContent;
using quor_test::NewDataSet;
using quor_test::Text;

// Owns the root of a data set and whatever the undo chain makes of it.
struct DataSet {
  explicit DataSet(cZqData* node) : root(node) {}
  ~DataSet() { delete root; }
  cZqData* root;
};

TEST(DeepCopy, CopyHasEqualContentInSeparateStorage) {
  DataSet set(NewDataSet(2, 3, 5));
  set.root->EditInfo()->export_path.Set(u"/out/run.csv");
  set.root->x_display_offset = -4.0;
  set.root->SetLinkedResult(NewDataSet(1, 1, 2));
  set.root->SetPreviousVersion(new cZqData(0));
  cZqData copy(*set.root);
  ExpectSameContent(*set.root, copy);
  // A copy never carries an undo chain.
  EXPECT_EQ(copy.PreviousVersion(), nullptr);
  EXPECT_EQ(copy.Parent(), nullptr);
  EXPECT_NE(copy.FirstChild()->LinkedResult(), set.root->FirstChild()->LinkedResult());
}

TEST(DeepCopy, NamesAndValuesOfAnyLengthSurviveTheCopy) {
  const std::string long_value(4000, '7');
  const std::string long_name(300, 'K');
  cZqData node(0);
  node.parameters.Append(long_name.c_str(), long_value.c_str(), "s");
  node.EditInfo()->experiment_name.Set(long_value.c_str());
  std::u16string folder(2000, u'f');
  node.EditInfo()->source_folder.Set(folder.c_str());
  cZqData copy(node);
  std::string value;
  copy.parameters.GetText(long_name.c_str(), &value, nullptr);
  EXPECT_EQ(value, long_value);
  EXPECT_EQ(Text(copy.Info().experiment_name.Get()), long_value);
  EXPECT_EQ(Text(copy.Info().source_folder.Get()), folder);
}

TEST(DeepCopy, CopyConstructorThrowsAndReleasesWithoutMemory) {
  DataSet set(NewDataSet(2, 2, 3));
  AllocationBudget limit(5);
  EXPECT_THROW(cZqData copy(*set.root), std::bad_alloc);
}

TEST(UndoChain, PushMakesANewRootWithTheOldOneBehindIt) {
  DataSet set(NewDataSet(2, 2, 4));
  cZqData* old_root = set.root;
  cZqData* pushed = PushUndo(&set.root);
  ASSERT_NE(pushed, nullptr);
  EXPECT_EQ(set.root, pushed);
  EXPECT_NE(pushed, old_root);
  EXPECT_EQ(pushed->PreviousVersion(), old_root);
  ExpectSameContent(*old_root, *pushed);
  // Changing the new root leaves the older version alone.
  pushed->GetChild(0)->GetChild(1)->GetRow(1)[2] = -1.0;
  pushed->GetChild(1)->parameters.Replace("BRLX", "99", "MHz");
  EXPECT_EQ(old_root->GetChild(0)->GetChild(1)->GetValue(2, 1, false),
            quor_test::Sample(0, 1, 1, 2));
  EXPECT_EQ(old_root->GetChild(1)->parameters.GetReal("BRLX"), 2.0);
}

TEST(UndoChain, TwoPushesAndTwoPopsRestoreTheDataSet) {
  DataSet set(NewDataSet(2, 2, 4));
  cZqData* original = set.root;
  const DataSet reference(new cZqData(*set.root));

  ASSERT_NE(PushUndo(&set.root), nullptr);
  set.root->GetChild(0)->GetChild(0)->SetData(2, 1, 1, 0.0, 1.0);  // an evaluation's changes
  const std::vector<real> fit = {1, 2, 3, 4};
  set.root->GetChild(1)->GetChild(1)->AppendRow(fit.data(), 4, nullptr);
  ASSERT_NE(PushUndo(&set.root), nullptr);
  delete set.root->GetChild(1);
  set.root->WritableResults()[0] = 42.0;
  EXPECT_EQ(ChainLength(set.root), 2u);

  ASSERT_NE(PopUndo(&set.root), nullptr);
  EXPECT_EQ(set.root->GetChildCount(), 2u);
  EXPECT_EQ(set.root->GetChild(1)->GetChild(1)->Rows(), 4u);
  ASSERT_EQ(PopUndo(&set.root), original);
  EXPECT_EQ(set.root, original);
  ExpectSameContent(*reference.root, *set.root);
  // One pop too many answers null and changes nothing.
  EXPECT_EQ(PopUndo(&set.root), nullptr);
  EXPECT_EQ(set.root, original);
  ExpectSameContent(*reference.root, *set.root);
}

TEST(UndoChain, UndoAfterAResetRestoresTheOlderDataSet) {
  DataSet set(NewDataSet(2, 2, 3));
  const DataSet reference(new cZqData(*set.root));
  ASSERT_NE(PushUndo(&set.root), nullptr);
  set.root->Reset();
  ASSERT_NE(PopUndo(&set.root), nullptr);
  ExpectSameContent(*reference.root, *set.root);
}

TEST(UndoChain, NothingToPushOrPop) {
  cZqData* none = nullptr;
  EXPECT_EQ(PushUndo(nullptr), nullptr);
  EXPECT_EQ(PushUndo(&none), nullptr);
  EXPECT_EQ(PopUndo(nullptr), nullptr);
  EXPECT_EQ(PopUndo(&none), nullptr);
  EXPECT_EQ(none, nullptr);
}

TEST(UndoChain, KeepsTheNewestVersionsUpToTheLimit) {
  DataSet set(NewDataSet(1, 1, 2));
  constexpr u64 kPushes = kMaxUndoVersions + 8;
  for (u64 i = 1; i <= kPushes; ++i) {
    ASSERT_NE(PushUndo(&set.root), nullptr);
    set.root->EditInfo()->host_value = i;  // the version made by push i
    EXPECT_EQ(ChainLength(set.root), i < kMaxUndoVersions ? i : kMaxUndoVersions);
  }
  // Behind the root stand pushes kPushes - 1 down to kPushes - 32: the oldest went first.
  u64 expected = kPushes - 1;
  for (const cZqData* v = set.root->PreviousVersion(); v; v = v->PreviousVersion(), --expected)
    EXPECT_EQ(v->Info().host_value, expected);
  EXPECT_EQ(expected, kPushes - 1 - kMaxUndoVersions);
  for (u64 i = 0; i < kMaxUndoVersions; ++i) ASSERT_NE(PopUndo(&set.root), nullptr);
  EXPECT_EQ(set.root->Info().host_value, kPushes - kMaxUndoVersions);
  EXPECT_EQ(PopUndo(&set.root), nullptr);
}

TEST(UndoChain, FailedPushLeavesTheRootAsItWas) {
  DataSet set(NewDataSet(2, 3, 4));
  ASSERT_NE(PushUndo(&set.root), nullptr);
  cZqData* before = set.root;
  const DataSet reference(new cZqData(*set.root));
  // Let the copy run out of memory at every point in turn until it gets through.
  u64 budget = 0;
  for (;; ++budget) {
    AllocationBudget limit(budget);
    if (PushUndo(&set.root)) break;
    ASSERT_EQ(set.root, before) << budget;
    ASSERT_EQ(ChainLength(set.root), 1u);
  }
  EXPECT_GT(budget, 8u);  // a node for each zone and block, at least
  EXPECT_EQ(set.root->PreviousVersion(), before);
  ExpectSameContent(*reference.root, *before);
  ExpectSameContent(*before, *set.root);
}

TEST(Assign, FromItselfChangesNothing) {
  DataSet set(NewDataSet(2, 2, 3));
  const DataSet reference(new cZqData(*set.root));
  cZqData* zone = set.root->GetChild(0);
  EXPECT_EQ(zone->Assign(*zone), ZQ_OK);
  ExpectSameContent(*reference.root, *set.root);
}

TEST(Assign, FromAnotherZoneReplacesContentAndKeepsThePlace) {
  DataSet set(NewDataSet(3, 2, 3));
  DataSet other(NewDataSet(1, 4, 6));
  cZqData* zone = set.root->GetChild(1);
  zone->SetPreviousVersion(new cZqData(0));
  ASSERT_EQ(zone->Assign(*other.root->GetChild(0)), ZQ_OK);
  EXPECT_EQ(set.root->GetChild(1), zone);
  EXPECT_EQ(zone->Parent(), set.root);
  EXPECT_EQ(set.root->GetChildCount(), 3u);
  EXPECT_EQ(zone->PreviousVersion(), nullptr);
  ExpectSameContent(*other.root->GetChild(0), *zone);
}

TEST(Assign, FromItsOwnChildOrLinkedResult) {
  // The source lies inside what the assignment releases: the copy is taken first.
  DataSet set(NewDataSet(1, 2, 3));
  cZqData* zone = set.root->GetChild(0);
  const DataSet block(new cZqData(*zone->GetChild(1)));
  ASSERT_EQ(zone->Assign(*zone->GetChild(1)), ZQ_OK);
  ExpectSameContent(*block.root, *zone);

  DataSet fresh(NewDataSet(1, 1, 2));
  cZqData* target = fresh.root->GetChild(0);
  const DataSet linked(new cZqData(*target->LinkedResult()));
  ASSERT_EQ(target->Assign(*target->LinkedResult()), ZQ_OK);
  ExpectSameContent(*linked.root, *target);
  EXPECT_EQ(target->GetChildCount(), 0u);
}

TEST(Assign, FailureLeavesTheNodeAsItWas) {
  DataSet set(NewDataSet(2, 2, 3));
  DataSet other(NewDataSet(1, 3, 5));
  const DataSet reference(new cZqData(*set.root));
  // Let the copy run out of memory at every point in turn until it gets through.
  u64 budget = 0;
  for (;; ++budget) {
    AllocationBudget limit(budget);
    const StatusCode status = set.root->GetChild(0)->Assign(*other.root->GetChild(0));
    if (status == ZQ_OK) break;
    EXPECT_EQ(status, ZQ_NO_MEMORY);
    ExpectSameContent(*reference.root, *set.root);
  }
  EXPECT_GT(budget, 3u);  // a node for the zone and each of its blocks, at least
  ExpectSameContent(*other.root->GetChild(0), *set.root->GetChild(0));
}

TEST(RestoreZone, FromThePreviousOrTheOldestVersionWithThatZone) {
  // Versions, oldest first: A with one zone, B and C with two; the root D with two.
  DataSet set(NewDataSet(1, 1, 2));
  set.root->GetChild(0)->EditInfo()->host_value = 0xA;
  const std::vector<real> row = {1, 2};
  for (u64 v : {0xB, 0xC, 0xD}) {
    ASSERT_NE(PushUndo(&set.root), nullptr);
    if (set.root->GetChildCount() < 2) set.root->AppendChild(new cZqData(0));
    set.root->GetChild(1)->EditInfo()->host_value = v;
    set.root->GetChild(1)->SetData(2, 1, 1, 0.0, 1.0);
    set.root->GetChild(1)->SetRow(row.data(), 2, 0);
  }
  set.root->GetChild(0)->EditInfo()->host_value = 0xDD;
  cZqData* zone = set.root->GetChild(1);
  ASSERT_EQ(RestoreZone(set.root, 1, false), ZQ_OK);
  EXPECT_EQ(set.root->GetChild(1), zone);
  EXPECT_EQ(zone->Info().host_value, 0xCu);
  ASSERT_EQ(RestoreZone(set.root, 1, true), ZQ_OK);
  EXPECT_EQ(zone->Info().host_value, 0xBu);
  EXPECT_EQ(zone->GetValue(1, 0, false), 2.0);
  ASSERT_EQ(RestoreZone(set.root, 0, true), ZQ_OK);
  EXPECT_EQ(set.root->GetChild(0)->Info().host_value, 0xAu);
  // The chain is read, not changed.
  EXPECT_EQ(ChainLength(set.root), 3u);
  // Nothing to restore: no such zone in the root or in any version, or no root.
  EXPECT_EQ(RestoreZone(set.root, 2, false), ZQ_MISSING_LIST_ITEM);
  EXPECT_EQ(RestoreZone(nullptr, 0, false), ZQ_MISSING_LIST_ITEM);
  DataSet lone(NewDataSet(2, 0, 2));
  EXPECT_EQ(RestoreZone(lone.root, 1, true), ZQ_MISSING_LIST_ITEM);
}

}  // namespace data_tree_undo_chain_test
