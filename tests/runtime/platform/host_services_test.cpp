/*
 * Exercises the Host* calls with hooks installed, with none, and with a record that covers only
 * some of them. Constructing a RecordingHost installs its hooks, so a test queues answers on it,
 * makes the calls, then reads back what was recorded. Where no hook is set, built-in behaviour
 * answers and must not wait for a user. The last test covers conversion between 8-bit and UTF-16
 * text.
 */
#include "runtime/platform/host_services.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>

#include "runtime/platform/boundary_text.h"
#include "support/host_hooks.h"

namespace runtime_platform_host_services_test {

using namespace quor;

TEST(HostServices, HooksSeeEveryCall) {
  quor_test::RecordingHost host;
  host.message_answers = {0, -1};
  EXPECT_EQ(HostMessageBox(ZQ_MESSAGE_YES_NO, "Quit?", "WinQuor"), 0);
  EXPECT_EQ(HostMessageBox(ZQ_MESSAGE_YES_NO_CANCEL, "Save?", "WinQuor"), -1);
  EXPECT_EQ(HostMessageBox(ZQ_MESSAGE_ERROR, "Bad", "Err"), 1);
  // An unknown kind is answered -1 before the hook is reached, so four calls leave three records.
  EXPECT_EQ(HostMessageBox(5, "never shown", ""), -1);
  ASSERT_EQ(host.messages.size(), 3u);
  EXPECT_EQ(host.messages[0].kind, 3u);
  EXPECT_EQ(host.messages[0].text, "Quit?");
  EXPECT_EQ(host.messages[0].caption, "WinQuor");

  // An empty answer plays the user cancelling, so the second dialog returns false.
  host.file_answers = {"/data/run1.sdf", ""};
  FileDialogRequest r;
  r.title = "Open";
  r.flags = ZQ_DIALOG_MUST_EXIST;
  std::string path;
  EXPECT_TRUE(HostFileDialog(r, &path, nullptr));
  EXPECT_EQ(path, "/data/run1.sdf");
  EXPECT_FALSE(HostFileDialog(r, &path, nullptr));
  ASSERT_EQ(host.file_dialogs.size(), 2u);
  // The request never set a filter; this is the default the hook receives.
  EXPECT_EQ(host.file_dialogs[0].filter, "All:|*.*|");
  EXPECT_EQ(host.file_dialogs[0].flags, ZQ_DIALOG_MUST_EXIST);

  // The explicit length 14 keeps the embedded NULs: folder (2), NUL, name (5), NUL, name (5). The
  // path comes back 16 long because the call ends the list with two NULs.
  host.file_answers = {std::string("/d\0a.sdf\0b.sdf", 14)};
  host.file_answer_flags = ZQ_DIALOG_SEVERAL_CHOSEN;
  u32 flags = 0;
  r.flags |= ZQ_DIALOG_MULTIPLE;
  EXPECT_TRUE(HostFileDialog(r, &path, &flags));
  EXPECT_EQ(path, std::string("/d\0a.sdf\0b.sdf\0\0", 16));
  EXPECT_TRUE(flags & ZQ_DIALOG_SEVERAL_CHOSEN);

  EXPECT_EQ(HostClipboardSet("T1 = 0.25 s"), ZQ_OK);
  std::string clip;
  EXPECT_TRUE(HostClipboardGet(&clip));
  EXPECT_EQ(clip, "T1 = 0.25 s");
  EXPECT_EQ(host.clipboard, "T1 = 0.25 s");

  EXPECT_EQ(HostShellOpen("https://example.org"), ZQ_OK);
  EXPECT_EQ(host.shell_opens, std::vector<std::string>{"https://example.org"});
  HostPumpEvents();
  EXPECT_EQ(host.pumps, 1u);
  u32 w = 0, h = 0;
  EXPECT_TRUE(HostScreenSize(&w, &h));
  EXPECT_EQ(w, 1920u);
}

// Without hooks and without a terminal nothing blocks: questions cancel, dialogs give nothing.
TEST(HostServices, FallbackNeverBlocksWithoutATerminal) {
  ZqSetHostServices(nullptr);
  // Keeps the real standard input so that it can be put back for later tests in this process.
  const int saved = dup(0);
  const int null_fd = open("/dev/null", O_RDONLY);
  ASSERT_GE(null_fd, 0);
  dup2(null_fd, 0);
  close(null_fd);
  EXPECT_EQ(HostMessageBox(ZQ_MESSAGE_YES_NO, "Continue?", "test"), -1);
  EXPECT_EQ(HostMessageBox(ZQ_MESSAGE_INFORMATION, "Done", "test"), 1);
  std::string s;
  EXPECT_FALSE(HostFileDialog(FileDialogRequest{}, &s, nullptr));
  EXPECT_FALSE(HostFolderDialog("Folder", &s));
  dup2(saved, 0);
  close(saved);
  // The in-process clipboard keeps text between calls.
  EXPECT_FALSE(HostScreenSize(nullptr, nullptr));
  EXPECT_EQ(HostClipboardSet("abc"), ZQ_OK);
  EXPECT_TRUE(HostClipboardGet(&s));
  EXPECT_EQ(s, "abc");
}

TEST(HostServices, ShorterRecordsLeaveLaterHooksUnset) {
  quor_test::RecordingHost host;  // installs a full record
  ZqHostServices small{};
  // Hooks at or past this size count as unset, so the clipboard call below uses the in-process
  // store.
  small.size = offsetof(ZqHostServices, file_dialog);  // only the message box
  small.context = &host;
  small.message_box = [](void*, u32, const char*, const char*) -> i32 { return 0; };
  EXPECT_EQ(ZqSetHostServices(&small), ZQ_OK);
  EXPECT_EQ(HostMessageBox(ZQ_MESSAGE_YES_NO, "?", ""), 0);
  EXPECT_EQ(HostClipboardSet("in process"), ZQ_OK);
  EXPECT_TRUE(host.clipboard.empty());  // went to the fallback, not the recording hook
  ZqHostServices tiny{};
  tiny.size = 4;
  EXPECT_EQ(ZqSetHostServices(&tiny), ZQ_ILLEGAL_ARGUMENT);
}

TEST(BoundaryText, RoundTripsAllBytesAndEncodesRealUnicode) {
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  const std::u16string wide = FromPlatform(bytes);
  // Byte b sits at index b - 1. The high byte 0xE9 becomes 0xFF00 + 0xE9 = 0xFFE9, which
  // ToPlatform can tell from a real U+00E9 and turn back into one byte.
  EXPECT_EQ(wide[0xE9 - 1], 0xFFE9);
  EXPECT_EQ(ToPlatform(wide), bytes);
  // The expected literal is split before the C because \xB0C would be read as a single hex escape.
  EXPECT_EQ(ToPlatform(u"\u00b5s \u00b0C"),
            "\xC2\xB5s \xC2\xB0"
            "C");
  EXPECT_EQ(ToPlatform(u"\U0001D70F"), "\xF0\x9D\x9C\x8F");  // a surrogate pair
  EXPECT_EQ(ToPlatform(static_cast<const char16_t*>(nullptr)), "");
}

}  // namespace runtime_platform_host_services_test
