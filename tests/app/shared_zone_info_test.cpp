// The zones of a loaded file that tell the same keep one description: the commands that write a
// zone's description (the index word, extracting a block into a zone of its own) change that
// zone alone, and undo gives back what the older version held.
#include <gtest/gtest.h>

#include <string>

#include "app_script_host.h"
#include "data/data_node_fixture.h"
#include "data/tree/data_node.h"
#include "quor/status.h"

namespace quor_test {
namespace app_shared_zone_info_test {

using quor::cZqData;

constexpr u64 kNeverSet = ~0ull;
constexpr u64 kZones = 3;

class SharedZoneInfo : public ScriptCommandTest {
 protected:
  // Three zones of one experiment, whose descriptions are one.
  void LoadAlike() {
    SignalZone zone;
    zone.nblk = 2;
    zone.bs = 8;
    Load({zone, zone, zone});
    ASSERT_EQ(Root()->GetChildCount(), kZones);
    for (u64 z = 1; z < kZones; ++z) ASSERT_EQ(&Zone(z)->Info(), &Zone(0)->Info());
  }
  cZqData* Zone(u64 z) const { return Root()->GetChild(z); }
  void SetIndexWord(u64 zone, u32 value) {
    host.Clear();
    const ZqZoneWordRequest request{zone, &value};
    host.Send(ZQ_CMD_SET_ZONE_INDEX_WORD, &request);
  }
  // The index word of every zone, in order.
  std::vector<u64> IndexWords() const {
    std::vector<u64> words;
    for (const cZqData* zone = Root()->FirstChild(); zone; zone = zone->NextSibling())
      words.push_back(zone->Info().host_value);
    return words;
  }
};

TEST_F(SharedZoneInfo, SettingOneZonesIndexWordLeavesTheOthers) {
  LoadAlike();
  SetIndexWord(1, 77);
  ASSERT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(IndexWords(), (std::vector<u64>{kNeverSet, 77, kNeverSet}));
  EXPECT_EQ(&Zone(0)->Info(), &Zone(2)->Info());
  for (u64 z = 0; z < kZones; ++z)
    EXPECT_EQ(Text(Zone(z)->Info().experiment_name.Get()), "IRPP/S") << z;
}

TEST_F(SharedZoneInfo, SettingItWithoutMemoryChangesNothing) {
  LoadAlike();
  {
    AllocationBudget none(0);
    SetIndexWord(1, 77);
  }
  EXPECT_EQ(host.app->status, ZQ_NO_MEMORY);
  EXPECT_EQ(host.Codes(), kFailed);
  EXPECT_EQ(IndexWords(), std::vector<u64>(kZones, kNeverSet));
  EXPECT_EQ(&Zone(1)->Info(), &Zone(0)->Info());
}

TEST_F(SharedZoneInfo, AnExtractedBlocksZoneRenamedLeavesItsSource) {
  LoadAlike();
  host.Clear();
  host.Send(ZQ_CMD_EXTRACT_BLOCK, 1u);  // block 0 of zone 1
  ASSERT_EQ(host.app->status, ZQ_OK);
  ASSERT_EQ(Root()->GetChildCount(), kZones + 1);
  EXPECT_EQ(Text(Root()->LastChild()->Info().experiment_name.Get()), "IRPP");
  for (u64 z = 0; z < kZones; ++z)
    EXPECT_EQ(Text(Zone(z)->Info().experiment_name.Get()), "IRPP/S") << z;
}

TEST_F(SharedZoneInfo, UndoGivesBackTheIndexWordsOfTheVersionBehind) {
  LoadAlike();
  SetIndexWord(0, 5);
  ASSERT_EQ(Run("# QArray, 1, 0, 1, , 0, 7\n")->status, ZQ_OK);
  ASSERT_EQ(ChainLength(Root()), 1u);
  // The new version shares the descriptions of the one behind until a zone's is written.
  EXPECT_EQ(&Zone(2)->Info(), &Root()->PreviousVersion()->GetChild(2)->Info());
  SetIndexWord(0, 6);
  SetIndexWord(2, 8);
  ASSERT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(IndexWords(), (std::vector<u64>{6, kNeverSet, 8}));
  ASSERT_EQ(host.Send(ZQ_CMD_UNDO)->result, 1u);
  EXPECT_EQ(IndexWords(), (std::vector<u64>{5, kNeverSet, kNeverSet}));
}

}  // namespace app_shared_zone_info_test
}  // namespace quor_test
