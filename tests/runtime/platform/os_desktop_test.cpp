// Message boxes, the clipboard, the shell, desktop geometry and the services with no
// counterpart here. Every test that would show or open something installs a recording host.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform_test_support.h"
#include "quor/dialogs.h"
#include "quor/memory.h"
#include "quor/os.h"
#include "quor/status.h"
#include "support/host_hooks.h"

namespace runtime_platform_os_desktop_test {

using quor_test::RecordingHost;
using quor_test::TakeA;
using quor_test::TakeW;

// Gives the caption expected when a caller supplies none: the executable's name without folder or
// last extension, so "/opt/t/os_test.bin" gives "os_test". Without a slash, npos + 1 wraps to 0
// and the whole name is kept; without a dot, substr runs to the end.
std::string ProgramStem() {
  std::string name = quor_test::ExePath();
  name = name.substr(name.rfind('/') + 1);
  return name.substr(0, name.rfind('.'));
}

// Wide and 8-bit calls must look alike to the host, which receives 8-bit text from both. The four
// queued answers go to the first four calls in order. The two unknown kinds never reach the hook,
// so the information box is the fifth record, not the seventh.
TEST(OsMessage, HostSeesKindTextAndCaption) {
  RecordingHost host;
  host.message_answers = {1, 0, -1, 1};
  EXPECT_EQ(OsMessage(ZQ_MESSAGE_YES_NO, u"Keep the fit?", u"Fit"), 1);
  EXPECT_EQ(OsMessageA(ZQ_MESSAGE_YES_NO, "Keep the fit?", "Fit"), 0);
  EXPECT_EQ(OsMessage(ZQ_MESSAGE_YES_NO_CANCEL, u"Save?", u"Quit"), -1);
  EXPECT_EQ(OsMessage(ZQ_MESSAGE_ERROR, u"T1 = 5 \u00b5s", nullptr), 1);
  EXPECT_EQ(OsMessage(5, u"never shown", u"x"), -1);
  EXPECT_EQ(OsMessageA(0xFFFFFFFF, "never shown", "x"), -1);
  EXPECT_EQ(OsMessageA(ZQ_MESSAGE_INFORMATION, nullptr, nullptr), 1);  // no answers left: OK
  ASSERT_EQ(host.messages.size(), 5u);
  EXPECT_EQ(host.messages[0].kind, ZQ_MESSAGE_YES_NO);
  EXPECT_EQ(host.messages[0].text, "Keep the fit?");
  EXPECT_EQ(host.messages[0].caption, "Fit");
  EXPECT_EQ(host.messages[2].kind, ZQ_MESSAGE_YES_NO_CANCEL);
  EXPECT_EQ(host.messages[3].kind, ZQ_MESSAGE_ERROR);
  EXPECT_EQ(host.messages[3].text, "T1 = 5 \xC2\xB5s");
  // A null caption is replaced by the program's name, while a null text arrives as an empty
  // string.
  EXPECT_EQ(host.messages[3].caption, ProgramStem());
  EXPECT_EQ(host.messages[4].text, "");
  EXPECT_EQ(host.messages[4].caption, ProgramStem());
}

// The formatted variants take no caption argument, so both must fall back to the program's name.
// The wide form is formatted before conversion: 3 and 12 give "Zone 3 of 12: drop it?".
TEST(OsMessage, FormattedTextsGoOutUnderTheProgramName) {
  RecordingHost host;
  host.message_answers = {1, 0};
  EXPECT_EQ(OsMessagefA(ZQ_MESSAGE_WARNING, "Failed to launch\n%s", "/opt/tool"), 1);
  EXPECT_EQ(OsMessagef(ZQ_MESSAGE_YES_NO, u"Zone %u of %u: drop it?", 3u, 12u), 0);
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0].kind, ZQ_MESSAGE_WARNING);
  EXPECT_EQ(host.messages[0].text, "Failed to launch\n/opt/tool");
  EXPECT_EQ(host.messages[0].caption, ProgramStem());
  EXPECT_EQ(host.messages[1].text, "Zone 3 of 12: drop it?");
  EXPECT_EQ(host.messages[1].caption, ProgramStem());
}

// Points the standard streams at /dev/null for the life of the object.
class NoTerminal {
 public:
  // The duplicate must be taken before dup2 replaces the descriptor, or the original stream could
  // not be restored. Closing n afterwards leaves fd open, since dup2 made it a separate reference
  // to /dev/null.
  NoTerminal() {
    for (int fd : {0, 1, 2}) {
      saved_[fd] = dup(fd);
      const int n = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
      dup2(n, fd);
      close(n);
    }
  }
  // dup2 closes the /dev/null reference as it puts the original back; the spare duplicate is then
  // closed so that no descriptors leak from test to test.
  ~NoTerminal() {
    for (int fd : {0, 1, 2}) {
      dup2(saved_[fd], fd);
      close(saved_[fd]);
    }
  }

 private:
  // Indexed by descriptor number, so it holds exactly 0, 1 and 2.
  int saved_[3];
};

TEST(OsMessage, WithoutHooksOrTerminalNothingBlocks) {
  // Hooks have to go first: with one installed, the calls would be answered by it and the fallback
  // would not be tested.
  ZqSetHostServices(nullptr);
  NoTerminal quiet;
  // Questions come back as cancelled (-1), whereas a plain notice has nothing to decide and
  // reports 1.
  EXPECT_EQ(OsMessageA(ZQ_MESSAGE_YES_NO, "Continue?", "test"), -1);
  EXPECT_EQ(OsMessage(ZQ_MESSAGE_YES_NO_CANCEL, u"Save?", nullptr), -1);
  EXPECT_EQ(OsMessage(ZQ_MESSAGE_WARNING, u"Done", nullptr), 1);
  EXPECT_EQ(NewOsFileSelectDialog(u"Open", u"/tmp", nullptr, nullptr, 0, 0, nullptr), nullptr);
  EXPECT_EQ(TakeW(NewOsFolderSelectDialog(u"Folder", 0, 0)), u"");
  // With no file chosen the result is a 64-bit value with all bits set, not 0.
  EXPECT_EQ(OsOpenNewFile(u"New", nullptr), ~u64{0});
  EXPECT_EQ(OsRunApplication(nullptr, nullptr, 0, 1, nullptr), -1);
  EXPECT_FALSE(OsBeep(100, 440));
  u32 h = 0, w = 0;
  EXPECT_FALSE(DesktopSize(&h, &w));
}

TEST(OsClipboard, TextGoesThroughTheHost) {
  RecordingHost host;
  // An empty clipboard gives a null pointer rather than an empty string, in both widths.
  EXPECT_EQ(NewOsTextFromClipboard(), nullptr);
  EXPECT_EQ(NewOsTextFromClipboardA(), nullptr);
  EXPECT_EQ(OsTextToClipboard(u"T1\t0.25 s"), ZQ_OK);
  EXPECT_EQ(host.clipboard, "T1\t0.25 s");
  EXPECT_EQ(TakeW(NewOsTextFromClipboard()), u"T1\t0.25 s");
  EXPECT_EQ(TakeA(NewOsTextFromClipboardA()), "T1\t0.25 s");
  // 8-bit text travels as it is, bytes above 0x7F included.
  EXPECT_EQ(OsTextToClipboardA("caf\xC3\xA9"), ZQ_OK);
  EXPECT_EQ(TakeA(NewOsTextFromClipboardA()), "caf\xC3\xA9");
  EXPECT_EQ(TakeW(NewOsTextFromClipboard()), u"caf\uFFC3\uFFA9");  // widened byte by byte
  // A real U+00B5 is encoded as the two UTF-8 bytes C2 B5, unlike the widened bytes above, which
  // each go back to one byte.
  EXPECT_EQ(OsTextToClipboard(u"\u00b5"), ZQ_OK);
  EXPECT_EQ(host.clipboard, "\xC2\xB5");
}

TEST(OsShell, OpeningGoesThroughTheHost) {
  RecordingHost host;
  EXPECT_EQ(OsShellOpen(u"/data/report.svg"), ZQ_OK);
  EXPECT_EQ(OsShellOpenA("/data/folder"), ZQ_OK);
  // Null and empty targets are refused before the host is called, so the list below holds just the
  // two earlier paths.
  EXPECT_EQ(OsShellOpen(nullptr), ZQ_SHELL_COMMAND_ERROR);
  EXPECT_EQ(OsShellOpenA(""), ZQ_SHELL_COMMAND_ERROR);
  EXPECT_EQ(host.shell_opens, (std::vector<std::string>{"/data/report.svg", "/data/folder"}));
  // The host's own failure status is not passed on; the caller sees the general shell error
  // instead.
  host.shell_answer = ZQ_MISSING_MODULE;
  EXPECT_EQ(OsShellOpen(u"/x"), ZQ_SHELL_COMMAND_ERROR);
}

TEST(OsShell, UrlsGetHttpOnlyWithoutAScheme) {
  const struct {
    const char* url;
    const char* opened;
  } cases[] = {
      {"www.example.org", "http://www.example.org"},
      {"http://example.org", "http://example.org"},
      {"https://example.org/a?b=c", "https://example.org/a?b=c"},
      {"ftp://example.org", "ftp://example.org"},
      {"file:///tmp/manual.pdf", "file:///tmp/manual.pdf"},
      {"mailto:a@example.org", "mailto:a@example.org"},
      {"localhost:8080/status", "http://localhost:8080/status"},
      {"example.org/a:b", "http://example.org/a:b"},
  };
  for (const auto& c : cases) {
    // A fresh host for each row keeps the list to this row's two openings, one from each width.
    RecordingHost host;
    EXPECT_EQ(OsOpenUrlA(c.url, 0, 0, 0), ZQ_OK) << c.url;
    // Widening char by char is enough here because the URLs in the table are plain ASCII.
    const std::u16string wide(c.url, c.url + std::char_traits<char>::length(c.url));
    EXPECT_EQ(OsOpenUrl(wide.c_str(), 0, 0, 0), ZQ_OK) << c.url;
    EXPECT_EQ(host.shell_opens, (std::vector<std::string>{c.opened, c.opened})) << c.url;
  }
  RecordingHost host;
  EXPECT_EQ(OsOpenUrl(nullptr, 0, 0, 0), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(OsOpenUrlA("", 0, 0, 0), ZQ_MISSING_ARGUMENTS);
  EXPECT_TRUE(host.shell_opens.empty());
}

// Reserved characters are encoded so that they cannot split the link: "&" becomes %26, while the
// "@" of the address stays. Other text is encoded from its UTF-8 bytes, so U+00B5 gives %C2%B5. A
// null or empty subject leaves out "?subject=", and an address that already starts with "mailto:"
// is not prefixed twice.
TEST(OsShell, MailAddressAndSubjectArePercentEncoded) {
  RecordingHost host;
  EXPECT_EQ(OsMailToA("lab@example.org", "T1 fit", 0, 0), ZQ_OK);
  EXPECT_EQ(OsMailTo(u"lab@example.org", u"", 0, 0), ZQ_OK);
  EXPECT_EQ(OsMailTo(u"mailto:lab@example.org", nullptr, 0, 0), ZQ_OK);
  EXPECT_EQ(OsMailToA("a&b@example.org", "R1 & R2 = 5? 100%", 0, 0), ZQ_OK);
  EXPECT_EQ(OsMailTo(u"lab@example.org", u"5 \u00b5s", 0, 0), ZQ_OK);
  EXPECT_EQ(host.shell_opens,
            (std::vector<std::string>{
                "mailto:lab@example.org?subject=T1%20fit",
                "mailto:lab@example.org",
                "mailto:lab@example.org",
                "mailto:a%26b@example.org?subject=R1%20%26%20R2%20%3D%205%3F%20100%25",
                "mailto:lab@example.org?subject=5%20%C2%B5s",
            }));
  // Cleared so that the final check sees only the refused calls; a bare "mailto:" counts as a
  // missing address.
  host.shell_opens.clear();
  EXPECT_EQ(OsMailTo(nullptr, u"x", 0, 0), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(OsMailToA("", "x", 0, 0), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(OsMailToA("mailto:", "x", 0, 0), ZQ_MISSING_ARGUMENTS);
  EXPECT_TRUE(host.shell_opens.empty());
}

TEST(OsDesktop, GeometryComesFromTheHost) {
  RecordingHost host;  // a 1920 x 1080 screen
  u32 h = 0, w = 0;
  // Height comes first here, the reverse of HostScreenSize, which takes width first.
  EXPECT_TRUE(DesktopSize(&h, &w));
  EXPECT_EQ(h, 1080u);
  EXPECT_EQ(w, 1920u);
  // The position starts at 9 so that the zeros checked below must have been written by the call.
  u32 left = 9, top = 9, height = 0, width = 0;
  EXPECT_TRUE(OsWindowLocAndSize(OsDesktopWindow(), &left, &top, &height, &width, 1));
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(top, 0u);
  EXPECT_EQ(height, 1080u);
  EXPECT_EQ(width, 1920u);
  // Reset so that the size has to come from the next call and not be left over from the last.
  height = width = 0;
  EXPECT_TRUE(OsActiveWindowLocAndSize(&left, &top, &height, &width, 0));
  EXPECT_EQ(width, 1920u);
  height = width = 0;
  EXPECT_TRUE(OsForegroundWindowLocAndSize(&left, &top, &height, &width, 0));
  EXPECT_EQ(height, 1080u);
  EXPECT_FALSE(OsWindowLocAndSize(12345, &left, &top, &height, &width, 0));

  // The return value is 0 either way, so the pump count is what shows that each call reached the
  // host.
  EXPECT_EQ(OsProcessQueuedMessages(), 0u);
  EXPECT_EQ(OsProcessQueuedMessages(), 0u);
  EXPECT_EQ(host.pumps, 2u);
}

TEST(OsDesktop, ServicesWithoutACounterpartAnswerNotAvailable) {
  EXPECT_EQ(OsActiveWindow(), 0u);
  EXPECT_EQ(OsForegroundWindow(), 0u);
  EXPECT_EQ(OsDesktopWindow(), 0u);
  EXPECT_EQ(OsIsWindowPresent(u"WinQuor"), ~u64{0});
  EXPECT_EQ(OsIsWindowPresentA("WinQuor"), ~u64{0});
  // Starting from 5 shows that the outputs are set to 0 even though the service reports nothing.
  u32 bits = 5, planes = 5, mask = 5;
  EXPECT_EQ(OsDesktopColors(&bits, &planes), 0u);
  EXPECT_EQ(bits, 0u);
  EXPECT_EQ(planes, 0u);
  EXPECT_EQ(OsDiskDrives(&mask), 0u);
  EXPECT_EQ(mask, 0u);
  EXPECT_EQ(OsNoEmailsToMs(u"/usr/bin/winquor"), 0);
}

}  // namespace runtime_platform_os_desktop_test
