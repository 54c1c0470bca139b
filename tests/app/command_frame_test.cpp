// The command entry: creation, destruction, the frame around every command, unknown codes,
// the flags the frame reads and the small commands it carries itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/commands.h"
#include "app_test_support.h"
#include "data/tree/data_node.h"
#include "quor/console.h"
#include "quor/status.h"

namespace quor_test {
namespace app_command_frame_test {

// The object passed with ZQ_CMD_CREATE is an invalid address, so the test passes only if create
// ignores it and never reads through it. Destroy answers null for a real object and for null
// alike, so a caller can assign its answer back to its own pointer.
TEST(CommandEntry, CreateGivesAZeroedObjectAndDestroyFreesIt) {
  ZqApp* app = LibCommand(ZQ_CMD_CREATE, reinterpret_cast<ZqApp*>(0x1234));
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->code, ZQ_CMD_CREATE);
  EXPECT_EQ(app->flags, 0u);
  EXPECT_EQ(app->status, ZQ_OK);
  EXPECT_EQ(app->hostCallback, nullptr);
  EXPECT_EQ(app->argument, 0u);
  EXPECT_EQ(app->result, 0u);
  EXPECT_EQ(app->dataRoot, nullptr);
  EXPECT_EQ(LibCommand(ZQ_CMD_DESTROY, app), nullptr);
  EXPECT_EQ(LibCommand(ZQ_CMD_DESTROY, nullptr), nullptr);
}

// With no object there is nowhere to put a status, so the null answer is the only sign that the
// command did not run.
TEST(CommandEntry, NullObjectIsAnsweredWithNullForEveryOtherCode) {
  for (u32 code : {3u, 50u, 104u, 119u, 1001u, 10001u})
    EXPECT_EQ(LibCommand(code, nullptr), nullptr);
  EXPECT_EQ(QuorCommand(ZQ_CMD_ZONE_COUNT, nullptr), nullptr);
}

TEST(CommandEntry, DestroyClosesTheDataWithoutTheFrameNotifications) {
  RecordingAppHost host;
  ZqApp* app = host.app;
  // The node passes to the object: the test never deletes it, and destroy reports it with
  // ZQ_NOTE_DATA_CLOSED alone, without a start or end notification around it.
  app->dataRoot = new quor::cZqData(0);
  EXPECT_EQ(LibCommand(ZQ_CMD_DESTROY, app), nullptr);
  // Destroy has freed the object host.app still points to, so a new one must take its place before
  // the host goes out of scope.
  host.app = LibCommand(ZQ_CMD_CREATE, nullptr);  // the destructor frees this one
  EXPECT_EQ(host.Codes(), Codes{ZQ_NOTE_DATA_CLOSED});
}

TEST(CommandEntry, UnknownCodesAnswer10AndNotifyTheFailure) {
  for (u32 code :
       {0u, 8u, 50u, 93u, 137u, 146u, 999u, 1004u, 10000u, 10003u, 10006u, 10022u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(code);
    RecordingAppHost host;
    // A leftover status that no check expects: ZQ_UNKNOWN_COMMAND below must then have been
    // written by this command.
    host.app->status = 77;
    EXPECT_EQ(host.Send(code), host.app);
    EXPECT_EQ(host.app->status, ZQ_UNKNOWN_COMMAND);
    EXPECT_EQ(host.Codes(), kFailed);
    // ZQ_OK stands here for the cleared code 0, not for a status; no keep bit is set, so the frame
    // resets the code.
    EXPECT_EQ(host.app->code, ZQ_OK);
  }
}

TEST(CommandEntry, FrameNotificationsSeeTheCommandAndTheHostsArgument) {
  RecordingAppHost host;
  // Code 50 is unknown, which makes the frame send its full sequence of three notifications. A
  // host that wants to know which command failed must note the code before the third, since it is
  // cleared by then.
  host.Send(50, 0xABCDu);
  ASSERT_EQ(host.notes.size(), 3u);
  EXPECT_EQ(host.notes[0].command, 50u);  // 1: the code is recorded before the handler
  EXPECT_EQ(host.notes[1].command, 50u);  // 2: still there
  EXPECT_EQ(host.notes[2].command, 0u);   // 3: already cleared
  for (const Notification& n : host.notes) EXPECT_EQ(n.argument, 0xABCDu);
  EXPECT_EQ(host.app->argument, 0xABCDu);
}

TEST(CommandEntry, QuietFlagSilencesTheFrameButNotTheStatus) {
  RecordingAppHost host;
  host.app->flags = ZQ_APP_QUIET;
  host.Send(50);
  EXPECT_EQ(host.app->status, ZQ_UNKNOWN_COMMAND);
  EXPECT_TRUE(host.notes.empty());
}

// The quiet bit silences the notifications commands send besides the frame's, too.
TEST(CommandEntry, QuietFlagSilencesTheCommandsNotifications) {
  RecordingAppHost host;
  host.app->flags = ZQ_APP_QUIET;
  host.app->dataRoot = new quor::cZqData(0);
  host.Send(ZQ_CMD_CLOSE_DATA);  // 15
  // The fifth word holds the marker 13, so the result 13 and the null dataRoot below show that
  // both commands did their work and only their notifications were withheld.
  u64 record[5] = {0, 0, 0, 0, 13};
  host.Send(ZQ_CMD_NOTIFY_17, record);  // 17
  EXPECT_EQ(host.app->result, 13u);
  EXPECT_EQ(host.app->dataRoot, nullptr);
  EXPECT_TRUE(host.notes.empty());
}

// The host's name is asked even of a quiet host; without a callback nothing is called.
TEST(CommandEntry, HostNameIsAskedEvenWhenQuiet) {
  RecordingAppHost host;
  host.app->flags = ZQ_APP_QUIET;
  // Only the name question is answered with 7, so the 7 below comes from this callback, and the 0
  // after the callback is removed is the answer for a host that cannot be asked.
  host.react = [](u32 code, u32* answer) {
    *answer = code == ZQ_NOTE_HOST_NAME ? 7 : 0;
    return true;
  };
  EXPECT_EQ(quor::NotifyEvenWhenQuiet(host.app, ZQ_NOTE_HOST_NAME), 7u);
  EXPECT_EQ(host.Codes(), Codes{ZQ_NOTE_HOST_NAME});
  host.app->hostCallback = nullptr;
  EXPECT_EQ(quor::NotifyEvenWhenQuiet(host.app, ZQ_NOTE_HOST_NAME), 0u);
  EXPECT_EQ(host.notes.size(), 1u);
}

TEST(CommandEntry, WithoutCallbackNothingIsCalled) {
  RecordingAppHost host;
  host.app->hostCallback = nullptr;
  // Code 50 fails, so the failure notification too has to check for a missing callback.
  for (u32 code : {50u, 111u, 112u, 102u}) host.Send(code);
  EXPECT_TRUE(host.notes.empty());
}

TEST(CommandEntry, KeepBitsKeepTheCode) {
  const struct {
    u32 flags;
    // Either keep bit alone leaves 50 in the object, even though the command failed; the quiet and
    // no-undo bits do not affect the code.
    u32 code_after;
  } cases[] = {{0, 0},
               {ZQ_APP_KEEP_CODE, 50},
               {ZQ_APP_KEEP_CODE_TOO, 50},
               {ZQ_APP_QUIET, 0},
               {ZQ_APP_NO_UNDO, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    RecordingAppHost host;
    host.app->flags = c.flags;
    host.Send(50);
    EXPECT_EQ(host.app->code, c.code_after);
  }
}

TEST(CommandEntry, RecordNotificationAnswers13OnlyForTheMarker) {
  const struct {
    // The marker is compared as a whole 64-bit word: 13 shifted left by 32 has 13 in its upper
    // half and 0 in its lower, and must answer 0.
    u64 fifth_word;
    u64 result;
  } cases[] = {{13, 13}, {0, 0}, {14, 0}, {13ull << 32, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fifth_word);
    RecordingAppHost host;
    // Every other word is 13, so a handler that read the wrong word would answer 13 in the cases
    // that expect 0.
    u64 record[6] = {13, 13, 13, 13, c.fifth_word, 13};
    host.Send(ZQ_CMD_NOTIFY_17, record);
    EXPECT_EQ(host.app->result, c.result);
    EXPECT_EQ(host.app->status, ZQ_OK);
    EXPECT_EQ(host.Codes(), (Codes{ZQ_NOTE_COMMAND_STARTS, ZQ_NOTE_RECORD, ZQ_NOTE_COMMAND_ENDED}));
    EXPECT_EQ(host.notes[1].argument, reinterpret_cast<uintptr_t>(record));
  }
}

TEST(CommandEntry, RecordNotificationWithoutRecordIsAMissingArgument) {
  RecordingAppHost host;
  host.Send(ZQ_CMD_NOTIFY_17);
  EXPECT_EQ(host.app->status, ZQ_MISSING_ARGUMENTS);
  // ZQ_NOTE_RECORD is absent: the missing record is found before the host is told of one.
  EXPECT_EQ(host.Codes(), kFailed);
}

TEST(CommandEntry, NotAvailableAndNoOperation) {
  const struct {
    u32 code;
    StatusCode status;
    const Codes* notes;
  } cases[] = {{ZQ_CMD_NOT_AVAILABLE, ZQ_NOT_IMPLEMENTED, &kFailed},
               {ZQ_CMD_NOT_AVAILABLE_TOO, ZQ_NOT_IMPLEMENTED, &kFailed},
               {ZQ_CMD_NO_OPERATION, ZQ_OK, &kSucceeded}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    RecordingAppHost host;
    host.app->result = 99;
    host.Send(c.code, 5u);
    EXPECT_EQ(host.app->status, c.status);
    EXPECT_EQ(host.Codes(), *c.notes);
    EXPECT_EQ(host.app->result, 99u);  // the frame leaves the result alone
  }
}

TEST(CommandEntry, HostMayNestCommandsInsideANotification) {
  RecordingAppHost host;
  std::string shown;
  host.react = [&](u32 code, u32*) {
    // The test on code 50 stops a recursion: the nested command's own start notification arrives
    // with another code and sends nothing further.
    if (host.app->code == 50 && code == ZQ_NOTE_COMMAND_STARTS) host.Send(ZQ_CMD_NO_OPERATION, 7u);
    if (code == ZQ_NOTE_COMMAND_FAILED) {
      ZqMessageRequest message{};
      // The status is copied into the request before the nested Send, which overwrites it in the
      // shared object.
      message.statusCode = host.app->status;
      host.Send(ZQ_CMD_ERROR_TEXT_A, &message);  // as the desktop program answers a failure
      shown = message.text;
    }
    return false;
  };
  host.Send(50, 0x5150u);
  EXPECT_EQ(shown, "Unknown command");
  // The outer frame put its own argument back after the command nested in ZQ_NOTE_COMMAND_STARTS;
  // the one nested in ZQ_NOTE_COMMAND_FAILED ran after that and overwrote the status.
  EXPECT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(host.Codes(),
            (Codes{ZQ_NOTE_COMMAND_STARTS, ZQ_NOTE_COMMAND_STARTS, ZQ_NOTE_COMMAND_ENDED,
                   ZQ_NOTE_COMMAND_ENDED, ZQ_NOTE_COMMAND_FAILED, ZQ_NOTE_COMMAND_STARTS,
                   ZQ_NOTE_COMMAND_ENDED}));
  // Entry 3 is the outer command's end notification, after the nested command ran with argument 7;
  // it must carry the outer argument again.
  EXPECT_EQ(host.notes[3].argument, 0x5150u);
}

// ---- Console commands ----

TEST(ConsoleCommands, PrintersWriteTheirTextToTheConsole) {
  RecordingAppHost host;
  testing::internal::CaptureStdout();
  host.Send(ZQ_CMD_CONSOLE_PRINT_W, u"wide text");
  host.Send(ZQ_CMD_CONSOLE_PRINT_A, "narrow text");
  // The leading "Cg" is markup: it must be consumed, and only the text after it may reach the
  // console.
  host.Send(ZQ_CMD_CONSOLE_MARKUP, u"Cgmarked text");
  host.Send(ZQ_CMD_CONSOLE_PRINT_A);  // nothing to print
  host.Send(ZQ_CMD_CONSOLE_MARKUP);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("wide text"), std::string::npos);
  EXPECT_NE(out.find("narrow text"), std::string::npos);
  EXPECT_NE(out.find("marked text"), std::string::npos);
  EXPECT_EQ(out.find("Cg"), std::string::npos);
  EXPECT_EQ(host.app->status, ZQ_OK);
}

// The menu takes a plain function pointer, which cannot capture locals, so the row's action leaves
// what it received in these two variables.
ZqApp* menu_context = nullptr;
u32 menu_parameter = 0;

StatusCode RememberRow(u32 parameter, void* context) {
  menu_parameter = parameter;
  menu_context = static_cast<ZqApp*>(context);
  return ZQ_OK;
}

TEST(ConsoleCommands, MenuRunsTheChosenRowWithTheObjectAsContext) {
  // The first row carries the title and the menu's flags; in the others the third field is the
  // parameter handed to the action. The row of nulls ends the table.
  const ConMenuItem menu[] = {{u"Test menu", nullptr, MENU_ONE_ACTION | MENU_NO_KEY_WAIT},
                              {u"a First", RememberRow, 1},
                              {u"b Second", RememberRow, 2},
                              {nullptr, nullptr, 0}};
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  ASSERT_EQ(write(keys[1], "b", 1), 1);
  // The one key is already in the pipe; with the write end closed, a further read meets end of
  // file instead of blocking the test.
  close(keys[1]);
  const int saved_input = dup(0);
  dup2(keys[0], 0);
  // Descriptor 0 now keeps the pipe open by itself, so this copy can go.
  close(keys[0]);
  RecordingAppHost host;
  testing::internal::CaptureStdout();
  host.Send(ZQ_CMD_CONSOLE_MENU, menu);
  const std::string out = testing::internal::GetCapturedStdout();
  // Standard input belongs to the whole process and must be put back for the tests that run after
  // this one.
  dup2(saved_input, 0);
  close(saved_input);
  EXPECT_EQ(menu_parameter, 2u);
  EXPECT_EQ(menu_context, host.app);
  EXPECT_NE(out.find("Test menu"), std::string::npos);
  EXPECT_EQ(host.Codes(), kSucceeded);

  host.Clear();
  host.Send(ZQ_CMD_CONSOLE_MENU);
  EXPECT_EQ(host.app->status, ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(host.Codes(), kFailed);
}

}  // namespace app_command_frame_test
}  // namespace quor_test
