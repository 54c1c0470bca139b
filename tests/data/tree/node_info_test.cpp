// The description of a node (NodeInfo): made on the first write only, read as the defaults
// before, carried by deep copies and undo versions as a copy of its own, dropped by Reset, and
// a first write without memory is a status with the node unchanged.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/data_node_fixture.h"
#include "data/instrument_load_support.h"
#include "data/tree/data_node.h"
#include "quor/status.h"

namespace quor_test {
namespace data_tree_node_info_test {

using quor::NodeInfo;

constexpr u64 kAllOnes = ~0ull;

// node reads the defaults and has no description of its own.
void ExpectNoInfo(const cZqData& node) {
  EXPECT_FALSE(HasOwnInfo(node));
  const NodeInfo& info = node.Info();
  EXPECT_EQ(info.experiment_type, kAllOnes);
  EXPECT_EQ(info.host_value, kAllOnes);
  EXPECT_FALSE(info.experiment_name.IsSet());
  EXPECT_FALSE(info.file_name.IsSet());
  EXPECT_FALSE(info.source_folder.IsSet());
  EXPECT_FALSE(info.source_path.IsSet());
  EXPECT_FALSE(info.export_path.IsSet());
  EXPECT_FALSE(info.evaluation_script.IsSet());
}

// Every block of the data set has none.
void ExpectBlocksWithoutInfo(const cZqData& root) {
  for (const cZqData* zone = root.FirstChild(); zone; zone = zone->NextSibling())
    for (const cZqData* block = zone->FirstChild(); block; block = block->NextSibling()) {
      SCOPED_TRACE(block->SiblingIndex());
      ExpectNoInfo(*block);
    }
}

TEST(NodeInfo, ReadingANodeWithoutOneMakesNone) {
  cZqData node(0);
  // Through a node that is not const: a read still goes through Info and makes nothing.
  EXPECT_EQ(node.Info().host_value, kAllOnes);
  EXPECT_EQ(node.GetExperimentName(), nullptr);
  ExpectNoInfo(node);
}

TEST(NodeInfo, FirstWriteMakesOneTheNodeKeeps) {
  cZqData node(0);
  NodeInfo* info = node.EditInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(HasOwnInfo(node));
  EXPECT_EQ(info->host_value, kAllOnes);  // made with the defaults
  info->host_value = 41;
  ASSERT_EQ(info->file_name.Set(u"run.sdf"), ZQ_OK);
  // Later writes find the same one.
  EXPECT_EQ(node.EditInfo(), info);
  EXPECT_EQ(&node.Info(), info);
  EXPECT_EQ(node.Info().host_value, 41u);
  EXPECT_EQ(Text(node.Info().file_name.Get()), u"run.sdf");
  // Another node's defaults stay as they were.
  ExpectNoInfo(cZqData(0));
}

TEST(NodeInfo, ResetDropsIt) {
  cZqData node(0);
  node.EditInfo()->host_value = 3;
  ASSERT_EQ(node.EditInfo()->evaluation_script.Set("#Report, 1, 1, 0"), ZQ_OK);
  node.Reset();
  ExpectNoInfo(node);
}

TEST(NodeInfo, FirstWriteWithoutMemoryLeavesTheNodeWithoutOne) {
  cZqData node(0);
  {
    AllocationBudget none(0);
    EXPECT_EQ(node.EditInfo(), nullptr);
  }
  ExpectNoInfo(node);
  // A node that has one writes it without new memory.
  NodeInfo* info = node.EditInfo();
  ASSERT_NE(info, nullptr);
  AllocationBudget none(0);
  EXPECT_EQ(node.EditInfo(), info);
}

TEST(NodeInfo, DeepCopyGivesOnlyDescribedNodesAnIndependentOne) {
  const std::unique_ptr<cZqData> source(NewDataSet(2, 2, 3));
  cZqData copy(*source);
  ASSERT_TRUE(HasOwnInfo(copy));
  EXPECT_NE(&copy.Info(), &source->Info());
  EXPECT_EQ(Text(copy.Info().evaluation_script.Get()), "// script\n#FOURIER,1");
  EXPECT_EQ(Text(copy.Info().source_path.Get()), u"/data/run.sdf");
  cZqData* zone = copy.GetChild(1);
  EXPECT_EQ(Text(zone->Info().experiment_name.Get()), "PP/S");
  EXPECT_EQ(zone->Info().host_value, 101u);
  ExpectBlocksWithoutInfo(copy);

  // Writing either side leaves the other as it was.
  ASSERT_EQ(zone->EditInfo()->experiment_name.Set("NP/S"), ZQ_OK);
  zone->EditInfo()->host_value = 7;
  ASSERT_EQ(source->EditInfo()->export_path.Set(u"/out/a.csv"), ZQ_OK);
  EXPECT_EQ(Text(source->GetChild(1)->Info().experiment_name.Get()), "PP/S");
  EXPECT_EQ(source->GetChild(1)->Info().host_value, 101u);
  EXPECT_FALSE(copy.Info().export_path.IsSet());
}

TEST(NodeInfo, UndoVersionsKeepTheirOwn) {
  std::unique_ptr<cZqData> holder(NewDataSet(1, 1, 2));
  cZqData* root = holder.release();
  ASSERT_NE(quor::PushUndo(&root), nullptr);
  holder.reset(root);
  root->GetChild(0)->EditInfo()->host_value = 0xBEE;
  ASSERT_EQ(root->EditInfo()->evaluation_script.Set("#Report, 1, 1, 0"), ZQ_OK);
  const cZqData& older = *root->PreviousVersion();
  EXPECT_EQ(older.GetChild(0)->Info().host_value, 100u);
  EXPECT_EQ(Text(older.Info().evaluation_script.Get()), "// script\n#FOURIER,1");
  // Taking the change back restores them.
  ASSERT_EQ(quor::RestoreZone(root, 0, false), ZQ_OK);
  EXPECT_EQ(root->GetChild(0)->Info().host_value, 100u);
}

TEST(NodeInfo, AssignTakesTheSourcesOrNone) {
  const std::unique_ptr<cZqData> set(NewDataSet(2, 1, 2));
  const std::unique_ptr<cZqData> other(NewDataSet(1, 1, 2));
  cZqData* zone = set->GetChild(0);
  ASSERT_EQ(zone->Assign(*other->GetChild(0)), ZQ_OK);
  EXPECT_EQ(zone->Info().host_value, 100u);
  other->GetChild(0)->EditInfo()->host_value = 5;
  EXPECT_EQ(zone->Info().host_value, 100u);
  // A block has none: the zone that becomes a copy of it has none either.
  ASSERT_EQ(zone->Assign(*other->GetChild(0)->FirstChild()), ZQ_OK);
  ExpectNoInfo(*zone);
}

TEST(NodeInfo, CopyWithoutMemoryForItFails) {
  const std::unique_ptr<cZqData> source(NewDataSet(1, 1, 2));
  cZqData copy(0);
  {
    // The copy of the root's description is its first allocation.
    AllocationBudget none(0);
    EXPECT_EQ(copy.CopyFrom(*source), ZQ_NO_MEMORY);
  }
  ExpectNoInfo(copy);
}

// A loaded file: the data set and its zones carry their descriptions, the blocks none.
using LoadedInfo = InstrumentLoadTest;

TEST_F(LoadedInfo, ZonesHaveTheirTextsAndBlocksNone) {
  SignalZone z;
  z.expt = 3;
  ASSERT_EQ(LoadStelarText(StelarLayout1({z, z}), "exp.sdf"), ZQ_OK);
  ASSERT_EQ(root_->GetChildCount(), 2u);
  EXPECT_TRUE(root_->Info().evaluation_script.IsSet());
  for (const cZqData* zone = root_->FirstChild(); zone; zone = zone->NextSibling()) {
    const NodeInfo& info = zone->Info();
    EXPECT_EQ(Text(info.file_name.Get()), u"exp.sdf");
    EXPECT_EQ(Text(info.source_folder.Get()), WidePath(dir_.path() + "/"));
    EXPECT_EQ(Text(info.source_path.Get()), WidePath(dir_.File("exp.sdf")));
    EXPECT_EQ(Text(info.experiment_name.Get()), "IRPP/S");
    EXPECT_EQ(info.experiment_type, 3u);
    EXPECT_EQ(info.host_value, kAllOnes);
    EXPECT_FALSE(info.export_path.IsSet());
    EXPECT_FALSE(info.evaluation_script.IsSet());
    EXPECT_EQ(zone->GetChildCount(), z.nblk);
  }
  ExpectBlocksWithoutInfo(*root_);
}

}  // namespace data_tree_node_info_test
}  // namespace quor_test
