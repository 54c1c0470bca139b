// The start command: completing and keeping the host information block, and handing control
// to a desktop host.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "app/commands.h"
#include "app_test_support.h"
#include "quor/status.h"
#include "quor_version.h"

namespace quor_test {
namespace app_host_info_test {

// The running program's path, read here independently of the library.
std::string ProgramPath() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// The library's banner: its name and the version the build gave it.
const std::string kLibraryBanner = std::string("Corvella ") + QUOR_VERSION_TEXT;

class HostInfoTest : public testing::Test {
 protected:
  void TearDown() override { RestoreDesktopCopy(); }
  RecordingAppHost host;
};

TEST_F(HostInfoTest, StartCompletesTheBlockAndKeepsACopy) {
  ZqAppInfo info = host.MakeInfo(3);  // a kind that is neither desktop nor console
  host.Send(ZQ_CMD_RUN, &info);
  EXPECT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(host.Codes(), kSucceeded);
  EXPECT_EQ(info.libraryVersionMajor, QUOR_VERSION_MAJOR);
  EXPECT_EQ(info.libraryVersionMinor, QUOR_VERSION_MINOR);
  EXPECT_EQ(info.libraryVersionBuild, QUOR_VERSION_PATCH);
  EXPECT_EQ(Narrow(info.libraryBanner), kLibraryBanner);
  const std::string path = ProgramPath();
  const size_t slash = path.rfind('/');
  ASSERT_NE(slash, std::string::npos);
  EXPECT_EQ(Narrow(info.programFolder), path.substr(0, slash + 1));
  EXPECT_EQ(Narrow(info.programFileName), path.substr(slash + 1));
  EXPECT_EQ(Narrow(info.programFileName), "test_app");
  EXPECT_EQ(std::string(info.hostBanner), "RecordingHost 2.4.31a");  // the host's part stays
  const ZqAppInfo copy = quor::LibraryHostInfo();
  EXPECT_EQ(std::memcmp(&copy, &info, sizeof info), 0);
  EXPECT_EQ(quor::LibraryHostInfo().drawCallback, &RecordingAppHost::Draw);
}

TEST_F(HostInfoTest, DesktopHostIsHandedControlInsideTheCommand) {
  ZqAppInfo info = host.MakeInfo(ZQ_HOST_GUI);
  host.Send(ZQ_CMD_RUN, &info);
  EXPECT_EQ(host.Codes(), (Codes{ZQ_NOTE_COMMAND_STARTS, ZQ_NOTE_BUILD_WINDOWS,
                                 ZQ_NOTE_RUN_EVENT_LOOP, ZQ_NOTE_COMMAND_ENDED}));
  EXPECT_EQ(host.notes[1].argument, reinterpret_cast<uintptr_t>(&info));
  EXPECT_EQ(host.notes[2].argument, reinterpret_cast<uintptr_t>(&info));
  EXPECT_EQ(host.app->status, ZQ_OK);
}

// The desktop program's whole run nests in ZQ_NOTE_RUN_EVENT_LOOP: ZQ_CMD_RUN ends with the status
// of the last command sent there (the program's exit code), and ZQ_NOTE_RUN_EVENT_LOOP follows
// ZQ_NOTE_BUILD_WINDOWS even when the host has turned quiet while building its windows.
TEST_F(HostInfoTest, DesktopRunEndsWithTheStatusOfItsLastCommand) {
  ZqAppInfo info = host.MakeInfo(ZQ_HOST_GUI);
  host.react = [&](u32 code, u32*) {
    if (code == ZQ_NOTE_BUILD_WINDOWS) host.app->flags = ZQ_APP_QUIET;
    if (code == ZQ_NOTE_RUN_EVENT_LOOP) {
      host.app->flags = 0;
      const u64 argument = host.app->argument;
      host.Send(50);
      host.app->argument = argument;
    }
    return false;
  };
  host.Send(ZQ_CMD_RUN, &info);
  EXPECT_EQ(host.app->status, ZQ_UNKNOWN_COMMAND);
  EXPECT_EQ(host.Codes(),
            (Codes{ZQ_NOTE_COMMAND_STARTS, ZQ_NOTE_BUILD_WINDOWS, ZQ_NOTE_RUN_EVENT_LOOP,
                   ZQ_NOTE_COMMAND_STARTS, ZQ_NOTE_COMMAND_ENDED, ZQ_NOTE_COMMAND_FAILED,
                   ZQ_NOTE_COMMAND_ENDED, ZQ_NOTE_COMMAND_FAILED}));
}

TEST_F(HostInfoTest, QuietDesktopHostIsOnlyCompleted) {
  ZqAppInfo info = host.MakeInfo(ZQ_HOST_GUI);
  host.app->flags = ZQ_APP_QUIET;
  host.Send(ZQ_CMD_RUN, &info);
  EXPECT_TRUE(host.notes.empty());
  EXPECT_EQ(info.libraryVersionBuild, QUOR_VERSION_PATCH);
}

// Closing the data tells a desktop host only; the kind comes from the library's copy, which
// each ZQ_CMD_RUN replaces. (A console host, whose ZQ_CMD_RUN runs the console front end, gets its
// title refreshed instead: tests/app/console_front_end_test.cpp.)
TEST_F(HostInfoTest, ClosingTheDataFollowsTheKeptHostKind) {
  const struct {
    u32 kind;
    bool notified;
  } cases[] = {{ZQ_HOST_GUI, true}, {3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    ZqAppInfo info = host.MakeInfo(c.kind);
    host.app->flags = ZQ_APP_QUIET;
    host.Send(ZQ_CMD_RUN, &info);
    host.app->flags = 0;
    host.app->dataRoot = new quor::cZqData(0);
    host.Clear();
    host.Send(ZQ_CMD_CLOSE_DATA);
    EXPECT_EQ(host.app->dataRoot, nullptr);
    EXPECT_EQ(host.Codes(), c.notified ? (Codes{ZQ_NOTE_COMMAND_STARTS, ZQ_NOTE_DATA_CLOSED,
                                                ZQ_NOTE_COMMAND_ENDED})
                                       : kSucceeded);
  }
}

TEST_F(HostInfoTest, BlocksThatCannotBeServedAreRefused) {
  host.Send(ZQ_CMD_RUN);
  EXPECT_EQ(host.app->status, ZQ_MISSING_ARGUMENTS);
  for (u32 capacity : {0u, ZQ_APP_TEXT_CAPACITY + 1, 0xFFFFFFFFu}) {
    SCOPED_TRACE(capacity);
    ZqAppInfo info = host.MakeInfo(ZQ_HOST_GUI);
    info.textCapacity = capacity;
    const ZqAppInfo before = info;
    host.Clear();
    host.Send(ZQ_CMD_RUN, &info);
    EXPECT_EQ(host.app->status, ZQ_ILLEGAL_ARGUMENT);
    EXPECT_EQ(host.Codes(), kFailed);
    EXPECT_EQ(std::memcmp(&before, &info, sizeof info), 0);
  }
}

// A path that would not fit the block's capacity is left empty rather than cut; the banner is
// cut.
TEST_F(HostInfoTest, TextsThatDoNotFitAreLeftEmpty) {
  const std::string name = ProgramPath().substr(ProgramPath().rfind('/') + 1);
  ZqAppInfo info = host.MakeInfo(3);
  info.textCapacity = static_cast<u32>(name.size() + 1);  // the name fits, the folder does not
  host.Send(ZQ_CMD_RUN, &info);
  EXPECT_EQ(Narrow(info.programFileName), name);
  EXPECT_EQ(Narrow(info.programFolder), "");
  EXPECT_EQ(Narrow(info.libraryBanner), kLibraryBanner.substr(0, name.size()));

  info.textCapacity = static_cast<u32>(name.size());
  host.Send(ZQ_CMD_RUN, &info);
  EXPECT_EQ(Narrow(info.programFileName), "");
}

}  // namespace app_host_info_test
}  // namespace quor_test
