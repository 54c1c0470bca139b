// The description of a node (NodeInfo): made on the first write only, read as the defaults
// before, shared by deep copies, undo versions and the zones of a file that tell the same until
// one of them writes, dropped by Reset; a write without memory for it is a status with the node
// unchanged.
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

// Every member of a description in one line, so that two can be compared whole.
template <class C>
std::string Shown(const quor::OwnedText<C>& text) {
  if (!text.IsSet()) return "(none)";
  std::string shown;
  for (const C* c = text.Get(); *c; ++c) shown += static_cast<char>(*c);
  return shown;
}

std::string Described(const NodeInfo& info) {
  return "name " + Shown(info.experiment_name) + ", type " + std::to_string(info.experiment_type) +
         ", host " + std::to_string(info.host_value) + ", file " + Shown(info.file_name) +
         ", folder " + Shown(info.source_folder) + ", path " + Shown(info.source_path) +
         ", export " + Shown(info.export_path) + ", script " + Shown(info.evaluation_script);
}

// Gives node a description that sets every member; each call makes texts of its own.
void DescribeFully(cZqData* node) {
  NodeInfo* info = node->EditInfo();
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->experiment_name.Set("PP/S"), ZQ_OK);
  info->experiment_type = 3;
  info->host_value = 100;
  ASSERT_EQ(info->file_name.Set(u"run.sdf"), ZQ_OK);
  ASSERT_EQ(info->source_folder.Set(u"/data/"), ZQ_OK);
  ASSERT_EQ(info->source_path.Set(u"/data/run.sdf"), ZQ_OK);
  ASSERT_EQ(info->export_path.Set(u"/out/run.csv"), ZQ_OK);
  ASSERT_EQ(info->evaluation_script.Set("#Report, 1, 1, 0"), ZQ_OK);
}

// A write that changes one member of what DescribeFully made.
struct FieldWrite {
  const char* field;
  void (*write)(NodeInfo* info);
};
const FieldWrite kFieldWrites[] = {
    {"experiment_name", [](NodeInfo* i) { i->experiment_name.Set("PP/"); }},
    {"experiment_type", [](NodeInfo* i) { i->experiment_type = 0; }},
    {"host_value", [](NodeInfo* i) { i->host_value = 0xBEE; }},
    {"file_name", [](NodeInfo* i) { i->file_name.Set(u"run.sdg"); }},
    {"source_folder", [](NodeInfo* i) { i->source_folder.Clear(); }},
    {"source_path", [](NodeInfo* i) { i->source_path.Set(u"/data/run.sdf/"); }},
    {"export_path", [](NodeInfo* i) { i->export_path.Set(u""); }},
    {"evaluation_script", [](NodeInfo* i) { i->evaluation_script.Set("#Report, 1, 1, 1"); }},
};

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

TEST(NodeInfo, DeepCopySharesTheDescriptionsOfTheDescribedNodes) {
  const std::unique_ptr<cZqData> source(NewDataSet(2, 2, 3));
  cZqData copy(*source);
  EXPECT_EQ(&copy.Info(), &source->Info());
  EXPECT_EQ(&copy.GetChild(1)->Info(), &source->GetChild(1)->Info());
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
  EXPECT_EQ(Text(zone->Info().experiment_name.Get()), "NP/S");
  EXPECT_EQ(Text(source->Info().export_path.Get()), u"/out/a.csv");
}

TEST(NodeInfo, AWriteToACopyOrItsSourceLeavesTheOthers) {
  for (const FieldWrite& w : kFieldWrites)
    for (const bool write_copy : {false, true}) {
      SCOPED_TRACE(std::string(w.field) + (write_copy ? " written in the copy" : " in the source"));
      cZqData source(0);
      DescribeFully(&source);
      const std::string before = Described(source.Info());
      cZqData copy(source);
      ASSERT_EQ(&copy.Info(), &source.Info());
      cZqData& writer = write_copy ? copy : source;
      const cZqData& other = write_copy ? source : copy;
      NodeInfo* info = writer.EditInfo();
      ASSERT_NE(info, nullptr);
      EXPECT_NE(info, &other.Info());
      // The writer's own starts as what they shared.
      EXPECT_EQ(Described(*info), before);
      w.write(info);
      EXPECT_NE(Described(writer.Info()), before);
      EXPECT_EQ(Described(other.Info()), before);
    }
}

TEST(NodeInfo, AWriteWithoutMemoryForItsOwnLeavesTheNodeSharing) {
  cZqData node(0);
  DescribeFully(&node);
  const std::string before = Described(node.Info());
  cZqData copy(node);
  {
    AllocationBudget none(0);
    EXPECT_EQ(node.EditInfo(), nullptr);
  }
  EXPECT_EQ(&node.Info(), &copy.Info());
  EXPECT_EQ(Described(node.Info()), before);
  NodeInfo* own = node.EditInfo();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, &copy.Info());
  // Once the other holder is gone, the one left writes it in place.
  cZqData* holder = new cZqData(node);
  const NodeInfo* shared = &holder->Info();
  ASSERT_EQ(shared, own);
  delete holder;
  AllocationBudget none(0);
  EXPECT_EQ(node.EditInfo(), own);
}

TEST(NodeInfo, UndoVersionsShareItAndUndoGivesBackTheOld) {
  std::unique_ptr<cZqData> holder(NewDataSet(1, 1, 2));
  cZqData* root = holder.release();
  ASSERT_NE(quor::PushUndo(&root), nullptr);
  holder.reset(root);
  const cZqData& older = *root->PreviousVersion();
  EXPECT_EQ(&older.Info(), &root->Info());
  EXPECT_EQ(&older.GetChild(0)->Info(), &root->GetChild(0)->Info());
  const std::string root_was = Described(older.Info());
  const std::string zone_was = Described(older.GetChild(0)->Info());
  root->GetChild(0)->EditInfo()->host_value = 0xBEE;
  ASSERT_EQ(root->EditInfo()->evaluation_script.Set("#Report, 1, 1, 0"), ZQ_OK);
  EXPECT_EQ(older.GetChild(0)->Info().host_value, 100u);
  EXPECT_EQ(Described(older.Info()), root_was);
  EXPECT_EQ(Described(older.GetChild(0)->Info()), zone_was);
  // Restoring the zone from the version shares the version's description again.
  ASSERT_EQ(quor::RestoreZone(root, 0, false), ZQ_OK);
  EXPECT_EQ(root->GetChild(0)->Info().host_value, 100u);
  EXPECT_EQ(&root->GetChild(0)->Info(), &older.GetChild(0)->Info());
  // Taking the whole change back gives back the old script.
  root->GetChild(0)->EditInfo()->host_value = 0xBEE;
  holder.release();
  ASSERT_NE(quor::PopUndo(&root), nullptr);
  holder.reset(root);
  EXPECT_EQ(Described(root->Info()), root_was);
  EXPECT_EQ(Described(root->GetChild(0)->Info()), zone_was);
}

TEST(NodeInfo, AssignSharesTheSourcesOrNone) {
  const std::unique_ptr<cZqData> set(NewDataSet(2, 1, 2));
  const std::unique_ptr<cZqData> other(NewDataSet(1, 1, 2));
  cZqData* zone = set->GetChild(0);
  ASSERT_EQ(zone->Assign(*other->GetChild(0)), ZQ_OK);
  EXPECT_EQ(&zone->Info(), &other->GetChild(0)->Info());
  EXPECT_EQ(zone->Info().host_value, 100u);
  other->GetChild(0)->EditInfo()->host_value = 5;
  EXPECT_EQ(zone->Info().host_value, 100u);
  // A block has none: the zone that becomes a copy of it has none either.
  ASSERT_EQ(zone->Assign(*other->GetChild(0)->FirstChild()), ZQ_OK);
  ExpectNoInfo(*zone);
}

TEST(NodeInfo, CopyingTakesNoMemoryForIt) {
  cZqData source(0);
  DescribeFully(&source);
  cZqData copy(0);
  {
    AllocationBudget none(0);
    EXPECT_EQ(copy.CopyFrom(source), ZQ_OK);
  }
  EXPECT_EQ(&copy.Info(), &source.Info());
}

TEST(NodeInfo, NodesThatTellTheSameShareOne) {
  cZqData a(0), b(0);
  DescribeFully(&a);
  DescribeFully(&b);
  // Equal texts kept apart are equal all the same.
  ASSERT_NE(a.Info().file_name.Get(), b.Info().file_name.Get());
  EXPECT_TRUE(b.ShareInfoIfEqual(a));
  EXPECT_EQ(&b.Info(), &a.Info());
  EXPECT_TRUE(b.ShareInfoIfEqual(a));
  // Nodes without one tell the same too, and stay without.
  cZqData bare(0), other_bare(0);
  EXPECT_TRUE(bare.ShareInfoIfEqual(other_bare));
  ExpectNoInfo(bare);
}

TEST(NodeInfo, NodesThatDifferInOneMemberKeepTheirOwn) {
  for (const FieldWrite& w : kFieldWrites) {
    SCOPED_TRACE(w.field);
    cZqData a(0), b(0);
    DescribeFully(&a);
    DescribeFully(&b);
    w.write(b.EditInfo());
    const std::string a_was = Described(a.Info()), b_was = Described(b.Info());
    EXPECT_FALSE(b.ShareInfoIfEqual(a));
    EXPECT_NE(&b.Info(), &a.Info());
    EXPECT_EQ(Described(a.Info()), a_was);
    EXPECT_EQ(Described(b.Info()), b_was);
  }
  cZqData bare(0), described(0);
  DescribeFully(&described);
  EXPECT_FALSE(bare.ShareInfoIfEqual(described));
  ExpectNoInfo(bare);
  EXPECT_FALSE(described.ShareInfoIfEqual(bare));
  EXPECT_TRUE(HasOwnInfo(described));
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

TEST_F(LoadedInfo, ZonesThatTellTheSameShareOneDescription) {
  SignalZone ir;
  ir.nblk = 1;
  ir.bs = 2;
  SignalZone np = ir;
  np.values["EXP"] = "NP/S";
  SignalZone coded = np;  // differs from np in the experiment code alone
  coded.expt = 3;
  ASSERT_EQ(LoadStelarText(StelarLayout1({ir, ir, np, np, coded, ir})), ZQ_OK);
  ASSERT_EQ(root_->GetChildCount(), 6u);
  EXPECT_EQ(&Zone(0)->Info(), &Zone(1)->Info());
  EXPECT_EQ(&Zone(2)->Info(), &Zone(3)->Info());
  for (const u64 z : {1, 3, 4}) EXPECT_NE(&Zone(z)->Info(), &Zone(z + 1)->Info()) << z;
  const char* names[] = {"IRPP/S", "IRPP/S", "NP/S", "NP/S", "NP/S", "IRPP/S"};
  const u64 codes[] = {0, 0, 0, 0, 3, 0};
  for (u64 z = 0; z < 6; ++z) {
    SCOPED_TRACE(z);
    EXPECT_EQ(Text(Zone(z)->Info().experiment_name.Get()), names[z]);
    EXPECT_EQ(Zone(z)->Info().experiment_type, codes[z]);
    EXPECT_EQ(Text(Zone(z)->Info().file_name.Get()), u"run.sdf");
  }
  ExpectBlocksWithoutInfo(*root_);

  // A write to one of the zones that share leaves the other as it was.
  const std::string first = Described(Zone(0)->Info());
  NodeInfo* info = Zone(1)->EditInfo();
  ASSERT_NE(info, nullptr);
  info->host_value = 9;
  ASSERT_EQ(info->experiment_name.Set("T1"), ZQ_OK);
  EXPECT_EQ(Described(Zone(0)->Info()), first);
  EXPECT_EQ(Zone(1)->Info().host_value, 9u);
  EXPECT_EQ(Text(Zone(1)->Info().experiment_name.Get()), "T1");
}

}  // namespace data_tree_node_info_test
}  // namespace quor_test
