// The zone commands on a zone that was never given a description: the queries answer the
// defaults without making one, and setting the index word without memory for one fails and
// changes nothing.
#include <gtest/gtest.h>

#include "app_test_support.h"
#include "data/data_node_fixture.h"
#include "data/tree/data_node.h"
#include "quor/status.h"
#include "support/host_hooks.h"

namespace quor_test {
namespace app_zone_info_commands_test {

using quor::cZqData;

constexpr u64 kNeverSet = ~0ull;
// A result no query answers here, so that each answer is seen to be written.
constexpr u64 kStale = 0x5151;

class ZoneInfoCommands : public testing::Test {
 protected:
  void SetUp() override {
    host.app->dataRoot = new cZqData(0);
    host.app->dataRoot->AppendChild(new cZqData(0));
  }
  cZqData* Zone() const { return host.app->dataRoot->GetChild(0); }
  u64 Query(u32 code) {
    host.Clear();
    host.app->result = kStale;
    return host.Send(code, 0)->result;
  }

  RecordingAppHost host;
  RecordingHost hooks;  // answers shell opens
};

TEST_F(ZoneInfoCommands, QueriesAnswerTheDefaultsAndMakeNone) {
  // The texts are null.
  for (u32 code : {ZQ_CMD_ZONE_SOURCE_PATH, ZQ_CMD_ZONE_FILE_NAME, ZQ_CMD_ZONE_FILE_PATH,
                   ZQ_CMD_EXPERIMENT_NAME}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Query(code), 0u);
    EXPECT_EQ(host.app->status, ZQ_OK);
  }
  EXPECT_EQ(Query(ZQ_CMD_ZONE_INDEX_WORD), kNeverSet);
  host.Send(ZQ_CMD_OPEN_ZONE_LOCATION, 0);
  EXPECT_TRUE(hooks.shell_opens.empty());  // no folder to open
  EXPECT_FALSE(HasOwnInfo(*Zone()));
}

TEST_F(ZoneInfoCommands, IndexWordWithoutMemoryFailsAndChangesNothing) {
  const u32 value = 9;
  ZqZoneWordRequest request{0, &value};
  host.Clear();
  {
    AllocationBudget none(0);
    host.Send(ZQ_CMD_SET_ZONE_INDEX_WORD, &request);
  }
  EXPECT_EQ(host.app->status, ZQ_NO_MEMORY);
  EXPECT_EQ(host.Codes(), kFailed);
  EXPECT_FALSE(HasOwnInfo(*Zone()));
  EXPECT_EQ(Query(ZQ_CMD_ZONE_INDEX_WORD), kNeverSet);

  host.Send(ZQ_CMD_SET_ZONE_INDEX_WORD, &request);
  EXPECT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(Query(ZQ_CMD_ZONE_INDEX_WORD), 9u);
}

}  // namespace app_zone_info_commands_test
}  // namespace quor_test
