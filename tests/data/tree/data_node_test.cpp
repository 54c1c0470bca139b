/*
 * Checks how cZqData nodes form a tree, how they own and delete one another, and what an empty
 * node looks like. Most tests take a data set of zones and blocks from NewDataSet, change it, and
 * then walk it through parent, child and sibling links to see that both sides of a change agree. A
 * parent owns its children, and a node also owns its linked result and its chain of previous
 * versions, so tests hold just the root in a unique_ptr or on the stack. ExpectEmptyNode is shared
 * by the tests for fresh and reset nodes, which must look alike.
 */
#include "data/tree/data_node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "data/data_node_fixture.h"
#include "quor/reals.h"
#include "quor/status.h"

namespace data_tree_data_node_test {

using namespace quor;
using quor_test::NewDataSet;
using quor_test::Text;

constexpr u64 kAllOnes = ~0ull;

// The members that every empty node shows, fresh or reset.
void ExpectEmptyNode(const cZqData& node) {
  // Flags, parent, previous version and linked result are left to the callers, because a fresh
  // node keeps the flags it was given and a reset one keeps its versions and linked result.
  EXPECT_EQ(node.GetChildCount(), 0u);
  EXPECT_EQ(node.FirstChild(), nullptr);
  EXPECT_EQ(node.Height(), 0u);
  EXPECT_EQ(node.zone_number, 0u);
  EXPECT_EQ(node.source_type, 0u);
  EXPECT_EQ(node.source_type_name, nullptr);
  EXPECT_EQ(node.Info().experiment_name.Get(), nullptr);
  // These two numbers use all ones as their unset value, unlike zone_number and source_type, which
  // are 0 in an empty node.
  EXPECT_EQ(node.Info().experiment_type, kAllOnes);
  EXPECT_EQ(node.Info().host_value, kAllOnes);
  EXPECT_EQ(node.Info().file_name.Get(), nullptr);
  EXPECT_EQ(node.Info().source_folder.Get(), nullptr);
  EXPECT_EQ(node.Info().source_path.Get(), nullptr);
  EXPECT_EQ(node.Info().export_path.Get(), nullptr);
  EXPECT_EQ(node.Info().evaluation_script.Get(), nullptr);
  EXPECT_EQ(node.x_unit.Get(), nullptr);
  EXPECT_EQ(node.parameters.Count(), 0u);
  EXPECT_EQ(node.x_grid_type, 0u);
  // Start and end are both 1.0 here, so a reset that merely zeroed the fields would fail.
  EXPECT_EQ(node.x_start, 1.0);
  EXPECT_EQ(node.x_end, 1.0);
  EXPECT_EQ(node.x_display_factor, 1.0);
  EXPECT_EQ(node.x_display_offset, 0.0);
  EXPECT_EQ(node.Rows(), 0u);
  EXPECT_EQ(node.Points(), 0u);
  EXPECT_FALSE(node.HasMatrix());
  EXPECT_EQ(node.RowStatistics(), nullptr);
  EXPECT_EQ(node.RowKinds(), nullptr);
  EXPECT_EQ(node.PointFlags(), nullptr);
  // NaN compares unequal even to itself, so each result is tested with isnan.
  for (u32 k = 0; k < quor::kResultCount; ++k) EXPECT_TRUE(std::isnan(node.Results()[k])) << k;
}

TEST(DataNode, FreshNodeIsEmptyAndKeepsItsFlags) {
  cZqData node(DATA_TIME_DOMAIN | DATA_SELECTED);
  ExpectEmptyNode(node);
  // The whole word is compared, so a stray extra bit would show as well as a lost one.
  EXPECT_EQ(node.NodeFlagsWord(), DATA_TIME_DOMAIN | DATA_SELECTED);
  EXPECT_EQ(node.Depth(), 0u);
  EXPECT_EQ(node.Parent(), nullptr);
  EXPECT_EQ(node.SiblingCount(), 0u);
  EXPECT_EQ(node.PreviousVersion(), nullptr);
  EXPECT_EQ(node.LinkedResult(), nullptr);
  EXPECT_EQ(node.GetChild(0), nullptr);
}

TEST(DataNode, TreeOfZonesAndBlocksIsWalkedInListOrder) {
  std::unique_ptr<cZqData> root(NewDataSet(2, 3, 4));
  EXPECT_EQ(root->Height(), 2u);
  EXPECT_EQ(root->GetChildCount(), 2u);
  // Child indexes run from 0 to 1 here; an index equal to the count gives null.
  EXPECT_EQ(root->GetChild(2), nullptr);
  u64 z = 0;
  for (cZqData* zone = root->FirstChild(); zone; zone = zone->NextSibling(), ++z) {
    // The sibling links and the index lookup must give the same order, so the walk compares them
    // at every step.
    EXPECT_EQ(zone, root->GetChild(z));
    EXPECT_EQ(zone->Parent(), root.get());
    EXPECT_EQ(zone->Depth(), 1u);
    EXPECT_EQ(zone->Height(), 1u);
    EXPECT_EQ(zone->SiblingCount(), 2u);
    // Zone numbers start at 1 while child indexes start at 0.
    EXPECT_EQ(zone->zone_number, z + 1);
    EXPECT_EQ(zone->GetChild(3), nullptr);
    u64 b = 0;
    for (cZqData* block = zone->FirstChild(); block; block = block->NextSibling(), ++b) {
      EXPECT_EQ(block->Parent(), zone);
      EXPECT_EQ(block->Depth(), 2u);
      EXPECT_EQ(block->Height(), 0u);
      EXPECT_EQ(block->SiblingCount(), 3u);
      // GetValue takes the point before the row, so this is point 2 of row 1, matched with the
      // Sample arguments 1, 2.
      EXPECT_EQ(block->GetValue(2, 1, false), quor_test::Sample(z, b, 1, 2));
    }
    // Without the counts an empty child list would skip the loop and pass unnoticed.
    EXPECT_EQ(b, 3u);
    EXPECT_EQ(zone->LastChild(), zone->GetChild(2));
  }
  EXPECT_EQ(z, 2u);
}

TEST(DataNode, DataSetWithoutBlocksHasHeightOne) {
  std::unique_ptr<cZqData> root(NewDataSet(3, 0, 4));
  EXPECT_EQ(root->Height(), 1u);
  EXPECT_EQ(root->FirstChild()->Height(), 0u);
}

TEST(DataNode, HeightFollowsTheDeepestChild) {
  cZqData root(0);
  // Children come from the heap because the parent deletes them; only the root may live on the
  // stack.
  auto* shallow = new cZqData(0);
  auto* deep = new cZqData(0);
  deep->AppendChild(new cZqData(0));
  root.AppendChild(shallow);
  // The deeper child comes last: a height taken from the first child alone would be 0 + 1 = 1
  // instead of 1 + 1 = 2.
  root.AppendChild(deep);
  EXPECT_EQ(root.Height(), 2u);
}

TEST(DataNode, AppendChildMovesTheNodeAndIgnoresNull) {
  std::unique_ptr<cZqData> root(NewDataSet(2, 2, 3));
  cZqData* first = root->GetChild(0);
  cZqData* second = root->GetChild(1);
  cZqData* block = first->GetChild(0);
  // The block needs no detaching first: appending takes it from its old parent, so the counts 2
  // and 2 become 1 and 3.
  EXPECT_EQ(second->AppendChild(block), ZQ_OK);
  EXPECT_EQ(first->GetChildCount(), 1u);
  EXPECT_EQ(second->GetChildCount(), 3u);
  EXPECT_EQ(second->LastChild(), block);
  EXPECT_EQ(block->Parent(), second);
  EXPECT_EQ(second->AppendChild(nullptr), ZQ_OK);
  EXPECT_EQ(second->GetChildCount(), 3u);
}

TEST(DataNode, AppendChildRefusesToMakeACycle) {
  std::unique_ptr<cZqData> root(NewDataSet(1, 1, 2));
  cZqData* zone = root->FirstChild();
  cZqData* block = zone->FirstChild();
  // The node itself, its parent and its grandparent are tried in turn, so the check must follow
  // the whole line of ancestors.
  EXPECT_EQ(block->AppendChild(block), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(block->AppendChild(zone), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(block->AppendChild(root.get()), ZQ_ILLEGAL_ARGUMENT);
  // A refused call must leave the links as they were.
  EXPECT_EQ(block->Parent(), zone);
  EXPECT_EQ(zone->Parent(), root.get());
  EXPECT_EQ(root->Parent(), nullptr);
  EXPECT_EQ(root->Height(), 2u);
}

TEST(DataNode, DeletingAZoneRemovesItFromItsDataSet) {
  std::unique_ptr<cZqData> root(NewDataSet(3, 2, 3));
  cZqData* middle = root->GetChild(1);
  cZqData* last = root->GetChild(2);
  // The destructor has to unlink the zone from its parent, or the root would later delete it a
  // second time.
  delete middle;
  EXPECT_EQ(root->GetChildCount(), 2u);
  EXPECT_EQ(root->GetChild(1), last);
  EXPECT_EQ(root->GetChild(2), nullptr);
  // The deleted pointer serves only as an address to compare with and is not followed.
  for (cZqData* zone = root->FirstChild(); zone; zone = zone->NextSibling())
    EXPECT_NE(zone, middle);
}

TEST(DataNode, ParameterOwnerIsTheNearestNodeWithParameters) {
  std::unique_ptr<cZqData> root(NewDataSet(1, 1, 2));
  cZqData* zone = root->FirstChild();
  cZqData* block = zone->FirstChild();
  // The block has no parameters yet, so the search climbs one level, and the experiment name is
  // read from the node it finds.
  EXPECT_EQ(block->FindParameterOwner(), zone);
  EXPECT_STREQ(block->GetExperimentName(), "PP/S");
  // A single parameter of its own ends the search at the block, which also cuts it off from the
  // zone's experiment name.
  block->parameters.Append("DW", "1e-6", "s");
  EXPECT_EQ(block->FindParameterOwner(), block);
  // The block has no experiment name of its own.
  EXPECT_EQ(block->GetExperimentName(), nullptr);
  root->parameters.Append("SAMPLE", "water", nullptr);
  // With zone and block both cleared, the search must climb two levels to the root.
  zone->parameters.Clear();
  block->parameters.Clear();
  EXPECT_EQ(block->FindParameterOwner(), root.get());

  cZqData bare(0);
  auto* child = new cZqData(0);
  bare.AppendChild(child);
  EXPECT_EQ(child->FindParameterOwner(), nullptr);
  EXPECT_EQ(child->GetExperimentName(), nullptr);
}

TEST(DataNode, FlagsSetAndClearedOnTheNodeOrTheWholeSubtree) {
  std::unique_ptr<cZqData> root(NewDataSet(2, 2, 2));
  root->SetFlags(DATA_FREQ_DOMAIN, false);
  EXPECT_EQ(root->TestFlags(DATA_FREQ_DOMAIN), DATA_FREQ_DOMAIN);
  EXPECT_EQ(root->FirstChild()->TestFlags(DATA_FREQ_DOMAIN), 0u);

  root->SetFlags(DATA_TIME_DOMAIN, true);
  for (cZqData* zone = root->FirstChild(); zone; zone = zone->NextSibling()) {
    EXPECT_EQ(zone->TestFlags(DATA_TIME_DOMAIN), DATA_TIME_DOMAIN);
    for (cZqData* block = zone->FirstChild(); block; block = block->NextSibling())
      EXPECT_EQ(block->TestFlags(DATA_TIME_DOMAIN), DATA_TIME_DOMAIN);
  }
  root->ClearFlags(DATA_TIME_DOMAIN, true);
  EXPECT_EQ(root->TestFlags(DATA_TIME_DOMAIN), 0u);
  EXPECT_EQ(root->GetChild(1)->GetChild(1)->TestFlags(DATA_TIME_DOMAIN), 0u);
  // The zones keep the selection bit they were made with.
  EXPECT_EQ(root->GetChild(1)->TestFlags(DATA_SELECTED), DATA_SELECTED);
}

TEST(DataNode, CountFlaggedChildrenTellsWhetherAllAre) {
  cZqData leaf(0);
  // Starting from 7, which is neither answer, shows that the call writes the result; with no
  // children, "all" counts as true.
  u8 all = 7;
  EXPECT_EQ(leaf.CountFlaggedChildren(DATA_SELECTED, &all), 0u);
  EXPECT_EQ(all, 1);

  std::unique_ptr<cZqData> root(NewDataSet(3, 0, 2));
  EXPECT_EQ(root->CountFlaggedChildren(DATA_SELECTED, &all), 3u);
  EXPECT_EQ(all, 1);
  root->GetChild(1)->ClearFlags(DATA_SELECTED, false);
  // No zone has DATA_DOSY, yet two are counted, so one matching bit of the mask is enough.
  EXPECT_EQ(root->CountFlaggedChildren(DATA_SELECTED | DATA_DOSY, &all), 2u);
  EXPECT_EQ(all, 0);
  EXPECT_EQ(root->CountFlaggedChildren(DATA_DOSY, nullptr), 0u);
}

TEST(DataNode, ResetEmptiesTheNodeButKeepsUndoChainAndLinkedResult) {
  std::unique_ptr<cZqData> root(NewDataSet(2, 2, 3));
  // The fields get values unlike the empty ones, so that Reset has something to undo.
  root->SetData(4, 3, 1, 0.0, 3.0);
  root->x_unit.Set("ppm");
  root->x_display_factor = 2.5;
  root->parameters.Append("A", "1", nullptr);
  auto* older = new cZqData(0);
  auto* linked = new cZqData(0);
  root->SetPreviousVersion(older);
  root->SetLinkedResult(linked);
  root->Reset();
  ExpectEmptyNode(*root);
  EXPECT_EQ(root->NodeFlagsWord(), 0u);
  EXPECT_EQ(root->PreviousVersion(), older);
  EXPECT_EQ(root->LinkedResult(), linked);
}

TEST(DataNode, LinkedResultAndPreviousVersionAreReplacedAndDetached) {
  cZqData node(0);
  node.SetLinkedResult(new cZqData(0));
  auto* second = new cZqData(0);
  node.SetLinkedResult(second);  // the first one is deleted (checked by the leak sanitizer)
  node.SetLinkedResult(second);  // the same node again is kept, not deleted
  EXPECT_EQ(node.LinkedResult(), second);
  // Detaching hands ownership to the caller, so the unique_ptr must free the node.
  std::unique_ptr<cZqData> taken(node.DetachLinkedResult());
  EXPECT_EQ(taken.get(), second);
  EXPECT_EQ(node.LinkedResult(), nullptr);

  node.SetPreviousVersion(new cZqData(0));
  std::unique_ptr<cZqData> version(node.DetachPreviousVersion());
  EXPECT_NE(version, nullptr);
  EXPECT_EQ(node.PreviousVersion(), nullptr);
}

TEST(DataNode, TextsOfAnyLengthAreKeptWhole) {
  const std::string name(5000, 'N');
  // The path has 6 + 3000 + 4 = 3010 characters and is compared whole, so a shortened copy would
  // fail.
  std::u16string path(u"/data/");
  path.append(3000, u'p');
  path += u".sdf";
  cZqData node(0);
  ASSERT_EQ(node.EditInfo()->experiment_name.Set(name.c_str()), ZQ_OK);
  ASSERT_EQ(node.EditInfo()->source_path.Set(path.c_str()), ZQ_OK);
  ASSERT_EQ(node.EditInfo()->evaluation_script.Set(name.c_str()), ZQ_OK);
  EXPECT_EQ(Text(node.Info().experiment_name.Get()), name);
  EXPECT_EQ(Text(node.Info().source_path.Get()), path);
  EXPECT_EQ(Text(node.Info().evaluation_script.Get()).size(), 5000u);
  // Setting null clears; setting a text replaces the old one.
  ASSERT_EQ(node.EditInfo()->experiment_name.Set(nullptr), ZQ_OK);
  EXPECT_FALSE(node.Info().experiment_name.IsSet());
  // An empty text still counts as set, whereas null clears the field.
  ASSERT_EQ(node.EditInfo()->source_path.Set(u""), ZQ_OK);
  EXPECT_TRUE(node.Info().source_path.IsSet());
  EXPECT_EQ(Text(node.Info().source_path.Get()), u"");
}

// A node whose deletion is counted, to see which versions a deletion reaches.
int g_deleted = 0;
// The nodes are deleted through cZqData pointers, and the virtual destructor makes those deletions
// reach this counter.
struct CountedNode : cZqData {
  ~CountedNode() override { ++g_deleted; }
};

TEST(DataNode, DeletingARootDeletesItsWholeVersionChainAndLinkedResult) {
  g_deleted = 0;
  auto* root = new CountedNode;
  cZqData* newest = root;
  // Each new node becomes the previous version of the one before it, giving a chain of three
  // behind the root.
  for (int i = 0; i < 3; ++i) {
    auto* older = new CountedNode;
    newest->SetPreviousVersion(older);
    newest = older;
  }
  root->SetLinkedResult(new CountedNode);
  root->AppendChild(new CountedNode);
  delete root;
  // The root, three versions, one linked result and one child make 6.
  EXPECT_EQ(g_deleted, 6);
}

}  // namespace data_tree_data_node_test
