// Temporary files, the file and folder dialogs, new files chosen by dialog and launching
// applications; the dialogs are answered by a recording host.
#include "quor/dialogs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform_test_support.h"
#include "quor/memory.h"
#include "quor/status.h"
#include "runtime/platform/boundary_text.h"
#include "runtime/platform/os_error.h"
#include "support/host_hooks.h"
#include "support/temp_dir.h"

namespace runtime_platform_dialogs_test {

using quor::FromPlatform;
using quor::ToPlatform;
using quor_test::RecordingHost;

// Runs the temporary-file, dialog and launch calls and checks what they return, what they leave on
// disk and what they showed. A RecordingHost stands in for the user: a test loads its answers
// first, the dialogs use them up in order, and an empty answer or a used-up list counts as a
// cancel. Afterwards the host holds the title, folder, filter and flags of each dialog, and the
// text of each message box. Returned texts belong to the caller, so they pass through Take, which
// copies the text and then gives the block to KillString.
std::string Take(wchar* p) {
  if (!p) return "<null>";
  const std::string s = ToPlatform(p);
  KillString(reinterpret_cast<void**>(&p));
  return s;
}

// Stores the size only when path is a regular file, so a caller's start value survives a failure.
// Links are followed, because stat looks at what they point to.
bool IsFile(const std::string& path, off_t* size = nullptr) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (size) *size = st.st_size;
  return true;
}

TEST(TemporaryFiles, CreatedExclusivelyInTheTemporaryFolder) {
  quor_test::TempDir dir;
  std::string a, b;
  {
    // TMPDIR is changed for this block alone; the calls further down name their folder and must
    // not depend on it.
    quor_test::ScopedEnv tmp("TMPDIR", dir.path().c_str());
    a = Take(NewCreateTemporaryFile(nullptr, u"zq", 0));
    // The same prefix and the number 0 again: the call has to find a second name by itself, since
    // the first file still exists.
    b = Take(NewCreateTemporaryFile(nullptr, u"zq", 0));
  }
  const std::string prefix = dir.path() + "/zq";
  for (const std::string& path : {a, b}) {
    EXPECT_EQ(path.compare(0, prefix.size(), prefix), 0) << path;
    EXPECT_EQ(path.substr(path.size() - 4), ".tmp");
    // Starts at -1 so that the 0 expected below can only have come from the file.
    off_t size = -1;
    EXPECT_TRUE(IsFile(path, &size)) << path;
    EXPECT_EQ(size, 0);
  }
  EXPECT_NE(a, b);

  // A given folder, with backslashes read as slashes.
  const std::u16string folder = FromPlatform(dir.path()) + u"\\";
  // The compared start includes the slash, so a path that kept the backslash would fail. The null
  // prefix is accepted.
  const std::string c = Take(NewCreateTemporaryFile(folder.c_str(), nullptr, 0));
  EXPECT_EQ(c.compare(0, dir.path().size() + 1, dir.path() + "/"), 0) << c;
  EXPECT_TRUE(IsFile(c));

  // A unique number only names the file.
  EXPECT_EQ(Take(NewCreateTemporaryFile(FromPlatform(dir.path()).c_str(), u"run", 0x51A2B)),
            dir.path() + "/run1A2B.tmp");
  // The name takes the low four hex digits of the number: 0x51A2B gives 1A2B. With a number given,
  // no file is created, so the caller has to do that.
  EXPECT_FALSE(IsFile(dir.File("run1A2B.tmp")));

  EXPECT_EQ(NewCreateTemporaryFile(FromPlatform(dir.File("missing")).c_str(), u"zq", 0), nullptr);
  EXPECT_EQ(quor::ErrorSlot(), ZQ_MISSING_FOLDER);
  // This prefix would put the file outside the folder that was passed, so no name is given.
  EXPECT_EQ(NewCreateTemporaryFile(FromPlatform(dir.path()).c_str(), u"../x", 0), nullptr);
}

TEST(FileDialog, RemembersTheFolderOfChoicesMadeWithoutAFolder) {
  RecordingHost host;
  // One answer for each of the four calls below. The first sets the remembered folder to /data/a/,
  // the third must not change it to /other/.
  host.file_answers = {"/data/a/run1.sdf", "/data/a/run2.sdf", "/other/x.sdf", "/data/b/y.sdf"};
  EXPECT_EQ(Take(NewOsFileSelectDialog(u"Open", nullptr, u"sdf", nullptr, 0, 0, nullptr)),
            "/data/a/run1.sdf");
  EXPECT_EQ(Take(NewOsFileSelectDialog(u"Open", nullptr, u"sdf", nullptr, 0, 0, nullptr)),
            "/data/a/run2.sdf");
  // An explicit folder leaves the remembered one alone.
  EXPECT_EQ(Take(NewOsFileSelectDialog(u"Open", u"/other", nullptr, nullptr, 0, 0, nullptr)),
            "/other/x.sdf");
  EXPECT_EQ(Take(NewOsFileSelectDialog(nullptr, nullptr, nullptr, u"Stelar|*.sdf|", 0, 0, nullptr)),
            "/data/b/y.sdf");
  // Stops the test here if a dialog is missing, because the checks below index the list.
  ASSERT_EQ(host.file_dialogs.size(), 4u);
  // A remembered folder is the chosen path up to and including its last slash, while an explicit
  // one, as in the next check, is passed on as given.
  EXPECT_EQ(host.file_dialogs[1].initial_folder, "/data/a/");
  EXPECT_EQ(host.file_dialogs[2].initial_folder, "/other");
  EXPECT_EQ(host.file_dialogs[3].initial_folder, "/data/a/");
  EXPECT_EQ(host.file_dialogs[0].title, "Open");
  EXPECT_EQ(host.file_dialogs[0].default_extension, "sdf");
  // A null filter becomes one that shows all files; the filter given in the fourth call arrives
  // unchanged.
  EXPECT_EQ(host.file_dialogs[0].filter, "All:|*.*|");
  EXPECT_EQ(host.file_dialogs[3].filter, "Stelar|*.sdf|");
}

// An empty folder is not the same as a null one: null means the remembered folder, empty means the
// desktop.
TEST(FileDialog, EmptyFolderStartsOnTheDesktop) {
  RecordingHost host;
  quor_test::ScopedEnv desk("XDG_DESKTOP_DIR", "/srv/desk");
  host.file_answers = {"/srv/desk/a.txt"};
  EXPECT_EQ(Take(NewOsFileSelectDialog(u"Open", u"", nullptr, nullptr, 0, 0, nullptr)),
            "/srv/desk/a.txt");
  ASSERT_EQ(host.file_dialogs.size(), 1u);
  // The variable holds no final slash; the dialog's folder gets one.
  EXPECT_EQ(host.file_dialogs[0].initial_folder, "/srv/desk/");
}

TEST(FileDialog, SeveralFilesFlagsAndCancel) {
  RecordingHost host;
  // The length is needed because the text holds zeros: 2 for /d, 1, 5 for a.sdf, 1 and 5 for b.sdf
  // make 14.
  host.file_answers = {std::string("/d\0a.sdf\0b.sdf", 14)};
  host.file_answer_flags = ZQ_DIALOG_SEVERAL_CHOSEN;
  u32 flags_out = 0;
  wchar* block = NewOsFileSelectDialog(u"Open", nullptr, nullptr, nullptr,
                                       ZQ_DIALOG_MUST_EXIST | ZQ_DIALOG_MULTIPLE, 0, &flags_out);
  ASSERT_NE(block, nullptr);
  // The 14 units are followed by two zeros, one ending the last name and one ending the list.
  EXPECT_EQ(std::u16string(block, 16), std::u16string(u"/d\0a.sdf\0b.sdf\0\0", 16));
  KillString(reinterpret_cast<void**>(&block));
  // The caller gets its own flags back together with the one the host added, which tells it to
  // read the block as a folder and names.
  EXPECT_EQ(flags_out, ZQ_DIALOG_MUST_EXIST | ZQ_DIALOG_MULTIPLE | ZQ_DIALOG_SEVERAL_CHOSEN);
  // Cleared so that the single paths answered below are not taken for blocks.
  host.file_answer_flags = 0;

  // The folder of several files is the first text.
  host.file_answers = {"/e/z.sdf"};
  EXPECT_EQ(
      Take(NewOsFileSelectDialog(u"Open", nullptr, nullptr, nullptr, ZQ_DIALOG_SAVE, 0, nullptr)),
      "/e/z.sdf");
  ASSERT_EQ(host.file_dialogs.size(), 2u);
  // The first text is taken whole as the folder. Cut at its last slash like a single file's path,
  // /d would have given / instead.
  EXPECT_EQ(host.file_dialogs[1].initial_folder, "/d/");
  EXPECT_EQ(host.file_dialogs[1].flags, ZQ_DIALOG_SAVE);

  // Raw flags of the other platform: 0x1000 file must exist, 0x200 several files.
  flags_out = 0x1200;
  host.file_answers = {"/e/z.sdf"};
  // With raw flags, flags_out is read as well as written: the 0x1200 it holds is the request.
  EXPECT_EQ(Take(NewOsFileSelectDialog(u"Open", u"/e", nullptr, nullptr, ZQ_DIALOG_RAW_FLAGS, 0,
                                       &flags_out)),
            "/e/z.sdf");
  // The host sees the library's own flags, not the raw bits.
  EXPECT_EQ(host.file_dialogs[2].flags, ZQ_DIALOG_MUST_EXIST | ZQ_DIALOG_MULTIPLE);

  // A cancelled dialog gives no file and says "Undefined file", never an allocation failure.
  flags_out = 0;
  // The single answer was used by the call before, so this dialog counts as cancelled.
  EXPECT_EQ(
      NewOsFileSelectDialog(u"Open", nullptr, nullptr, nullptr, ZQ_DIALOG_MULTIPLE, 0, &flags_out),
      nullptr);
  EXPECT_EQ(quor::ErrorSlot(), ZQ_UNDEFINED_FILE);
  // The flags are stored on a cancel too: the 0 set above has become the flag passed in.
  EXPECT_EQ(flags_out, ZQ_DIALOG_MULTIPLE);
}

TEST(FolderDialog, ChosenFolderOrEmptyWhenCancelled) {
  RecordingHost host;
  host.folder_answers = {"/data/runs", ""};
  EXPECT_EQ(Take(NewOsFolderSelectDialog(u"Select or create a folder", 0, 0)), "/data/runs");
  // Unlike the file dialog, a cancel here gives an empty text and not null, so there is still a
  // block to release.
  wchar* cancelled = NewOsFolderSelectDialog(u"Again", 0, 0);
  ASSERT_NE(cancelled, nullptr);
  EXPECT_EQ(cancelled[0], 0);
  KillString(reinterpret_cast<void**>(&cancelled));
  EXPECT_EQ(host.folder_dialogs, (std::vector<std::string>{"Select or create a folder", "Again"}));
}

TEST(NewFileDialog, CreatesTheChosenFileAndRefusesAnExistingOne) {
  quor_test::TempDir dir;
  RecordingHost host;
  const std::string target = dir.File("table.txt");
  // One answer for each call below: a new file, the same file again, and a cancel.
  host.file_answers = {target, target, ""};
  wchar* path = nullptr;
  const u64 handle = OsOpenNewFile(u"Specify a new file name", &path);
  ASSERT_NE(handle, ~u64{0});
  // The handle is a plain descriptor, as the casts below rely on, and must not be one of the
  // standard streams 0 to 2.
  EXPECT_GT(handle, 2u);
  EXPECT_EQ(Take(path), target);
  EXPECT_EQ(write(static_cast<int>(handle), "1\t2\n", 4), 4);
  close(static_cast<int>(handle));
  EXPECT_EQ(dir.Read("table.txt"), "1\t2\n");
  ASSERT_FALSE(host.file_dialogs.empty());
  EXPECT_EQ(host.file_dialogs[0].title, "Specify a new file name");
  EXPECT_EQ(host.file_dialogs[0].default_extension, "txt");
  EXPECT_TRUE(host.file_dialogs[0].flags & ZQ_DIALOG_SAVE);

  // The file now exists: nothing is opened and nothing in it is lost.
  path = reinterpret_cast<wchar*>(1);
  // The path variable holds the address 1, which is no block: the call must overwrite it with null
  // and must not release it first.
  EXPECT_EQ(OsOpenNewFile(u"Specify a new file name", &path), ~u64{0});
  EXPECT_EQ(path, nullptr);
  EXPECT_EQ(dir.Read("table.txt"), "1\t2\n");
  // Cancelled.
  EXPECT_EQ(OsOpenNewFile(u"Specify a new file name", nullptr), ~u64{0});
}

TEST(RunApplication, LaunchWaitAndFailure) {
  RecordingHost host;
  // Starts at a value neither program exits with, so a code that was not stored would show.
  u32 code = 99;
  EXPECT_EQ(OsRunApplication(u"/bin/true", nullptr, 0, 0, &code), 0);
  EXPECT_EQ(code, 0u);
  // Blanks around the path are dropped. The result 0 says that the program ran; its own exit code,
  // 1 for false, comes back separately, so the call has waited for it.
  EXPECT_EQ(OsRunApplication(u"  /bin/false\t", u"/", 0, 0, &code), 0);
  EXPECT_EQ(code, 1u);
  EXPECT_EQ(OsRunApplication(u"/bin/true", nullptr, 0, 0, nullptr), 0);
  EXPECT_TRUE(host.messages.empty());

  EXPECT_EQ(OsRunApplication(u"/nonexistent/analyser", nullptr, 0, 0, &code), 1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].kind, ZQ_MESSAGE_WARNING);
  EXPECT_EQ(host.messages[0].text, "Failed to launch\n/nonexistent/analyser");
  // The fourth argument 1 suppresses the warning, but the result still reports the failure.
  EXPECT_EQ(OsRunApplication(u"/nonexistent/analyser", nullptr, 0, 1, nullptr), 1);
  EXPECT_EQ(host.messages.size(), 1u);  // quiet

  // Without a path the program is asked for; a cancelled dialog runs nothing.
  host.file_answers = {"/bin/true", ""};
  EXPECT_EQ(OsRunApplication(nullptr, nullptr, 0, 0, &code), 0);
  // An empty path asks just as a null one does. The cancel gives -1, which keeps it apart from 1
  // for a failed launch.
  EXPECT_EQ(OsRunApplication(u"", nullptr, 0, 0, &code), -1);
  ASSERT_EQ(host.file_dialogs.size(), 2u);
  EXPECT_EQ(host.file_dialogs[0].title, "Specify an application to run");
  EXPECT_TRUE(host.file_dialogs[0].flags & ZQ_DIALOG_MUST_EXIST);
}

}  // namespace runtime_platform_dialogs_test
