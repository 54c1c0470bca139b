// The service commands: status texts, shell open, local time, deleting objects and releasing
// results.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "app/local_time_text.h"
#include "app_test_support.h"
#include "data/tree/data_node.h"
#include "quor/status.h"
#include "support/host_hooks.h"

namespace quor_test {
namespace app_service_commands_test {

TEST(ServiceCommands, StatusTextsInBothWidths) {
  RecordingAppHost host;
  ZqMessageRequest request{};
  request.statusCode = ZQ_MISSING_FILE;
  host.Send(ZQ_CMD_ERROR_TEXT_A, &request);
  EXPECT_STREQ(request.text, "Missing file");
  host.Send(ZQ_CMD_ERROR_TEXT_W, &request);
  EXPECT_EQ(Narrow(request.wideText), "Missing file");
  request.statusCode = ZQ_NO_MEMORY;
  host.Send(ZQ_CMD_ERROR_TEXT_A, &request);
  EXPECT_STREQ(request.text, "Allocation failure");
  EXPECT_EQ(host.app->status, ZQ_OK);
  for (u32 code : {ZQ_CMD_ERROR_TEXT_A, ZQ_CMD_ERROR_TEXT_W}) {
    host.Clear();
    host.Send(code);
    EXPECT_EQ(host.app->status, ZQ_MISSING_ARGUMENTS);
    EXPECT_EQ(host.Codes(), kFailed);
  }
}

TEST(ServiceCommands, ShellOpenGoesThroughTheHost) {
  RecordingAppHost host;
  RecordingHost hooks;
  host.Send(ZQ_CMD_SHELL_OPEN, u"https://example.org/manual");
  EXPECT_EQ(host.app->status, ZQ_OK);
  hooks.shell_answer = ZQ_SHELL_COMMAND_ERROR;
  host.Send(ZQ_CMD_SHELL_OPEN, u"/no/such/file.pdf");
  EXPECT_EQ(host.app->status, ZQ_SHELL_COMMAND_ERROR);
  EXPECT_EQ(hooks.shell_opens,
            (std::vector<std::string>{"https://example.org/manual", "/no/such/file.pdf"}));
  for (const wchar* target : {static_cast<const wchar*>(nullptr), u""}) {
    host.Send(ZQ_CMD_SHELL_OPEN, target);
    EXPECT_EQ(host.app->status, ZQ_UNDEFINED_FILE);
  }
  EXPECT_EQ(hooks.shell_opens.size(), 2u);
}

TEST(ServiceCommands, LocalTimeTextHasNoPadding) {
  ZqSystemTime time{};
  time.year = 2024;
  time.month = 3;
  time.day = 2;
  time.hour = 9;
  time.minute = 5;
  time.second = 3;
  char* text = quor::NewLocalTimeText(time);
  EXPECT_STREQ(text, "2024-3-2 9:5:3");
  std::free(text);
  time = {2025, 12, 0, 31, 23, 59, 58, 0};
  text = quor::NewLocalTimeText(time);
  EXPECT_STREQ(text, "2025-12-31 23:59:58");
  std::free(text);
}

// The command's text names a moment between two readings of the C library's clock.
// The seconds of the clock the command reads. std::time may read a coarser clock that lags it by
// a tick, so that across a second's boundary the command's second lay past the one it gave after.
std::time_t RealtimeSeconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

TEST(ServiceCommands, LocalTimeCommandReadsTheClock) {
  RecordingAppHost host;
  const std::time_t before = RealtimeSeconds();
  host.Send(ZQ_CMD_LOCAL_TIME_TEXT);
  const std::time_t after = RealtimeSeconds();
  char* text = ResultAs<char>(host.app);
  ASSERT_NE(text, nullptr);
  std::tm parts{};
  ASSERT_EQ(std::sscanf(text, "%d-%d-%d %d:%d:%d", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                        &parts.tm_hour, &parts.tm_min, &parts.tm_sec),
            6);
  parts.tm_year -= 1900;
  parts.tm_mon -= 1;
  parts.tm_isdst = -1;
  const std::time_t read = std::mktime(&parts);
  EXPECT_GE(read, before);
  EXPECT_LE(read, after);
  host.Send(ZQ_CMD_FREE_RESULT, &text);
  EXPECT_EQ(text, nullptr);
}

TEST(ServiceCommands, DeleteObjectAndFreeResultResetThePointer) {
  RecordingAppHost host;
  auto* node = new quor::cZqData(0);
  node->AppendChild(new quor::cZqData(0));
  host.Send(ZQ_CMD_DELETE_OBJECT, &node);  // ASan reports it when the tree is not freed
  EXPECT_EQ(node, nullptr);
  host.Send(ZQ_CMD_DELETE_OBJECT, &node);
  host.Send(ZQ_CMD_DELETE_OBJECT);

  // A data set the host took out of the object, as the desktop program does before a load.
  host.app->dataRoot = new quor::cZqData(0);
  void* taken = host.app->dataRoot;
  host.app->dataRoot = nullptr;
  host.Send(ZQ_CMD_DELETE_OBJECT, &taken);
  EXPECT_EQ(taken, nullptr);

  void* block = std::malloc(16);
  host.Send(ZQ_CMD_FREE_RESULT, &block);
  EXPECT_EQ(block, nullptr);
  host.Send(ZQ_CMD_FREE_RESULT_TOO, &block);
  host.Send(ZQ_CMD_FREE_RESULT);
  EXPECT_EQ(host.app->status, ZQ_OK);
  Codes seven_successes;
  for (int i = 0; i < 7; ++i) seven_successes.insert(seven_successes.end(), {1, 2});
  EXPECT_EQ(host.Codes(), seven_successes);
}

// A host that deletes the data set without taking it out of the object first leaves no
// dangling data root behind.
TEST(ServiceCommands, DeletingTheDataRootItselfClearsIt) {
  RecordingAppHost host;
  host.app->dataRoot = new quor::cZqData(0);
  host.app->dataRoot->AppendChild(new quor::cZqData(0));
  void* root = host.app->dataRoot;
  host.Send(ZQ_CMD_DELETE_OBJECT, &root);
  EXPECT_EQ(root, nullptr);
  EXPECT_EQ(host.app->dataRoot, nullptr);
  EXPECT_EQ(host.Send(ZQ_CMD_ZONE_COUNT)->result, 0u);
}

}  // namespace app_service_commands_test
}  // namespace quor_test
