// The file object's names, the open family, the discriminator line, the error box and the
// file dialog.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "checked_file_support.h"
#include "quor/memory.h"
#include "runtime/platform/os_error.h"
#include "support/file_layer_support.h"
#include "support/host_hooks.h"

namespace runtime_files_checked_file_naming_test {

using namespace quor;
using checked_file_test::FileTest;
using checked_file_test::Narrow;
using checked_file_test::W;

// One row of the path table: the three constructor arguments and the path that Path() must give
// for them. A null extension means that none is passed.
struct NameCase {
  const char16_t* name;
  const char16_t* folder;
  const char16_t* extension;
  const char* path;
};

TEST(CheckedFileName, BuildsPathsFromNameFolderAndExtension) {
  // The rows pin down how the parts join. "data" with ".sdf" and "x" with "txt" both get exactly
  // one dot, while "data.txt" keeps its own extension although "sdf" is offered. Backslashes come
  // out as slashes, and a folder that already ends in one gets no second. A leading '%' puts a
  // name with a separator below the folder, so "%sub\x" under "D:\f" gives "D:/f/sub/x". In the
  // last row the unit 0xFFE9 must come back as the single byte E9, so file names that are not
  // valid UTF-8 survive the trip through wide text.
  const NameCase cases[] = {
      {u"data", u"C:/work", u".sdf", "C:/work/data.sdf"},
      {u"data.txt", u"C:\\work\\", u"sdf", "C:/work/data.txt"},
      // A name with a separator keeps its own path even when a folder is given.
      {u"  sub/x  ", u"/f", u"txt", "sub/x.txt"},
      {u"%sub\\x", u"D:\\f", nullptr, "D:/f/sub/x"},
      {u"C:\\a\\b.c", u"D:\\f", nullptr, "C:/a/b.c"},
      {u"/abs/x", u"/f", u"  txt", "/abs/x.txt"},
      // A '.' in the folder part does not count as the name's extension.
      {u"a.b/c", u"/f", u"txt", "a.b/c.txt"},
      {u"x", u"/f", u"   ", "/f/x"},
      {u"x y", u"/f g", u"dat", "/f g/x y.dat"},
      // A folder of blanks is no folder: the name stays alone, never in the root folder.
      {u"x", u"   ", u"txt", "x.txt"},
      {u"\xFFE9t\xFFE9", u"/f", nullptr, "/f/\xE9t\xE9"},
  };
  for (const NameCase& c : cases) {
    // The constructor alone builds the path. None of these files has to exist, because each row
    // has a separator in its name or passes a folder, which keeps it off the search path.
    cZqFile file(c.name, c.folder, c.extension);
    EXPECT_EQ(Narrow(file.Path()), c.path) << Narrow(c.name);
  }
}

TEST(CheckedFileName, RefusesPathsWithWildcardsOrRedirections) {
  for (const char16_t* name : {u"a?b", u"a<b", u"a>b", u"a*", u"a|b", u"a\"b"}) {
    cZqFile file;
    // The object first gets a valid path, so the null path expected below shows that a refused
    // name clears the old one. Without this step the path would be null from the start and the
    // check would prove nothing.
    ASSERT_TRUE(file.SetName(u"/f/good", nullptr, nullptr));
    EXPECT_FALSE(file.SetName(name, u"/f", nullptr)) << Narrow(name);
    EXPECT_EQ(file.Path(), nullptr);
    // The refusal is also kept as a status, so a caller that ignores the false result can still
    // ask for the reason.
    EXPECT_EQ(file.LastError(), ZQ_ILLEGAL_FILE_NAME);
  }
}

TEST(CheckedFileName, EmptyFolderMeansTheProgramsFolder) {
  char exe[4096] = {};
  // readlink adds no terminating zero. Reading one byte less than the zero-filled array holds
  // leaves the last zero in place for the string built from it.
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  const std::string program(exe);
  cZqFile file(u"x.cfg", u"", nullptr);
  // Adding 1 to the index keeps the slash: for a program "/a/b/prog" the expected path is
  // "/a/b/x.cfg". An empty folder text thus differs from a null one, which sends a bare name to
  // the search path.
  EXPECT_EQ(Narrow(file.Path()), program.substr(0, program.rfind('/') + 1) + "x.cfg");
}

TEST(CheckedFileName, BareNameIsLookedUpOnTheSearchPath) {
  quor_test::TempDir dir;
  dir.Write("found.txt", "x");
  const char* old_path = getenv("PATH");
  // The value is copied because the pointer from getenv may become invalid once setenv changes the
  // same variable.
  const std::string saved = old_path ? old_path : "";
  // With the temporary folder as the whole search path, the outcome does not depend on what is
  // installed on the machine.
  setenv("PATH", dir.path().c_str(), 1);
  cZqFile found(u"found.txt", nullptr, nullptr);
  cZqFile missing(u"quor-no-such-file.txt", nullptr, nullptr);
  // PATH can be put back before the checks because both constructors have already done their
  // lookup. Restoring it here also keeps a failed check from leaving the changed value to later
  // tests.
  setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(Narrow(found.Path()), dir.File("found.txt"));
  // A bare name that is found nowhere leaves the object without a path, so it cannot later be
  // opened or created by accident in the current folder.
  EXPECT_EQ(missing.Path(), nullptr);
  EXPECT_EQ(missing.LastError(), ZQ_MISSING_FILE);
}

TEST(CheckedFileName, NoNameGivesAFreshTemporaryNameAndNoFile) {
  quor_test::TempDir dir;
  cZqFile first(nullptr, W(dir.path()).c_str(), nullptr);
  // An empty name is treated like a null one: both ask for a temporary name in the given folder.
  cZqFile second(u"", W(dir.path()).c_str(), nullptr);
  const std::string a = Narrow(first.Path()), b = Narrow(second.Path());
  // Searching backwards from index 0 can match only at index 0, so a result of 0 means that the
  // path begins with the folder and the "~ZQ" prefix.
  EXPECT_EQ(a.rfind(dir.path() + "/~ZQ", 0), 0u) << a;
  EXPECT_EQ(b.rfind(dir.path() + "/~ZQ", 0), 0u) << b;
  EXPECT_NE(a, b);
  // Choosing the name must leave no file behind, since the file is made only by the first open.
  EXPECT_NE(access(a.c_str(), F_OK), 0);
  EXPECT_NE(access(b.c_str(), F_OK), 0);
  // A temporary name needs a folder that exists, so here the failure already shows at construction
  // and not at the first open.
  cZqFile missing_folder(nullptr, W(dir.File("absent")).c_str(), nullptr);
  EXPECT_EQ(missing_folder.Path(), nullptr);
  EXPECT_EQ(missing_folder.LastError(), ZQ_MISSING_FOLDER);
}

// Nothing exists under a temporary name until the object's first open creates it, and that
// open is exclusive: whatever appears under the name meanwhile (here a link to another file) is
// neither emptied, nor written, nor read.
TEST(CheckedFileName, TemporaryNameIsCreatedExclusivelyByTheFirstOpen) {
  quor_test::TempDir dir;
  dir.Write("victim", "keep");
  cZqFile file(nullptr, W(dir.path()).c_str(), nullptr);
  const std::string path = Narrow(file.Path());
  // The link sits exactly where the first open would create its file. An open that followed it
  // would reach "victim".
  ASSERT_EQ(symlink(dir.File("victim").c_str(), path.c_str()), 0);
  // Three kinds of writing open are tried, since each could do harm in its own way: the first and
  // the third would empty the link's target, the second would open it for writing.
  EXPECT_FALSE(file.Open(ZQ_OPEN_READ_WRITE | ZQ_OPEN_EMPTY));
  EXPECT_FALSE(file.Open(ZQ_OPEN_READ_WRITE));
  EXPECT_FALSE(file.OpenToRewrite(0, 0));
  EXPECT_EQ(file.LastError(), ZQ_MISSING_FILE);
  // The link resolves to a real file, yet the status is a missing file: as long as the object has
  // not made its file, nothing under that name counts as its own.
  EXPECT_FALSE(file.OpenExisting(0, 0));
  EXPECT_EQ(file.LastError(), ZQ_MISSING_FILE);
  EXPECT_EQ(dir.Read("victim"), "keep");

  // The failed opens have not used up the name. Once the link is gone, the same object can still
  // create its file there.
  ASSERT_EQ(unlink(path.c_str()), 0);
  ASSERT_TRUE(file.Open(ZQ_OPEN_READ_WRITE | ZQ_OPEN_EMPTY));
  EXPECT_TRUE(file.WriteLine("made"));
  ASSERT_TRUE(file.Close());
  // Once made, the file is the object's own and opens like any other.
  ASSERT_TRUE(file.OpenExisting(0, 0));
  // WriteLine adds CR LF, so the four letters of "made" take 6 bytes.
  EXPECT_EQ(file.Size(), 6);
  ASSERT_TRUE(file.Close());
  // Read wants a name inside the folder, so the folder's path and the slash after it are cut off.
  EXPECT_EQ(dir.Read(path.substr(dir.path().size() + 1)), "made\r\n");
}

TEST(CheckedFileName, FileNameAndFolderParts) {
  // The path has separators, so it is taken as it stands and need not exist.
  cZqFile file(u"/data/run 1/t1.sdf", nullptr, nullptr);
  wchar* name = file.NewFileName();
  // The folder part keeps its closing slash, so folder and file name joined give the path again.
  // Both texts belong to the caller, who frees them with MemKill.
  wchar* folder = file.NewFolder();
  EXPECT_EQ(Narrow(name), "t1.sdf");
  EXPECT_EQ(Narrow(folder), "/data/run 1/");
  MemKill(reinterpret_cast<void**>(&name));
  MemKill(reinterpret_cast<void**>(&folder));
  // A blank folder leaves the bare name as the whole path, so there is no folder part and the
  // result is null, not an empty text.
  cZqFile bare(u"x.txt", u"   ", nullptr);
  EXPECT_EQ(bare.NewFolder(), nullptr);
  cZqFile none;
  EXPECT_EQ(none.NewFileName(), nullptr);
}

using CheckedFileOpen = FileTest;

TEST_F(CheckedFileOpen, ReportsMissingFileAndMissingFolder) {
  Name("absent");
  EXPECT_FALSE(file.OpenExisting(0, 0));
  EXPECT_EQ(file.LastError(), ZQ_MISSING_FILE);
  // Exists answers 0 for a missing file and still leaves the reason in LastError.
  EXPECT_EQ(file.Exists(), 0);
  EXPECT_EQ(file.LastError(), ZQ_MISSING_FILE);
  // The last part is absent here too, but the status names the folder, because the file could not
  // even be created there.
  Name("no-folder/absent");
  EXPECT_FALSE(file.OpenExisting(0, 0));
  EXPECT_EQ(file.LastError(), ZQ_MISSING_FOLDER);
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(CheckedFileOpen, AnObjectWithoutPathIsAnUndefinedFile) {
  EXPECT_FALSE(file.Open(0));
  EXPECT_EQ(file.LastError(), ZQ_UNDEFINED_FILE);
  // Read reports an object that is not open with -1, which keeps it apart from 0, the result at
  // the end of a file.
  EXPECT_EQ(file.Read(nullptr, 1), -1);
  EXPECT_FALSE(file.WriteLine("x"));
}

TEST_F(CheckedFileOpen, ReportsAFileThatMayNotBeRead) {
  // Mode 0 does not stop root from reading, so the open has to run as another user, and only root
  // can switch to one.
  SKIP_UNLESS_ROOT();
  Make("secret");
  ASSERT_EQ(chmod(dir.File("f").c_str(), 0), 0);
  // The other user must be able to pass through the folder. Otherwise the refusal could come from
  // the folder and not from the file's own mode.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const int status = file_test::RunAsNobody([&] {
    // The probe is a separate object made inside the callback, so its name and its open both
    // belong to the run under the other user. The callback's result carries the status back.
    cZqFile probe(W(dir.File("f")).c_str(), nullptr, nullptr);
    return probe.OpenExisting(0, 0) ? 0u : probe.LastError();
  });
  if (status == file_test::kCannotDropPrivileges) GTEST_SKIP() << "cannot drop to user 65534 here";
  EXPECT_EQ(status, static_cast<int>(ZQ_FILE_NOT_ACCESSIBLE));
}

TEST_F(CheckedFileOpen, WritingToAFullDiskIsReported) {
  // On Linux each write to /dev/full fails as if the disk had no space left, which tests this
  // error without filling a real disk.
  ASSERT_TRUE(file.SetName(u"/dev/full", nullptr, nullptr));
  if (!file.Open(ZQ_OPEN_READ_WRITE | ZQ_OPEN_EXISTING)) GTEST_SKIP() << "no /dev/full here";
  // The write itself has to fail. An error that first showed up in Close would come too late for a
  // caller who trusts the result of WriteLine.
  EXPECT_FALSE(file.WriteLine("data"));
  EXPECT_EQ(file.LastError(), ZQ_DISK_FULL);
  EXPECT_FALSE(file.InsertBytes(0, "abc", 3));
  EXPECT_EQ(file.LastError(), ZQ_DISK_FULL);
}

TEST_F(CheckedFileOpen, OpenToRewriteNeedsAnExistingFileAndEmptiesIt) {
  quor_test::RecordingHost host;
  Name("absent");
  // The 1 asks for the error box on failure. The recording host collects the box as a message, so
  // its kind and full text can be compared.
  EXPECT_FALSE(file.OpenToRewrite(0, 1));
  // The refused call must not have created the file as a side effect.
  EXPECT_NE(access(dir.File("absent").c_str(), F_OK), 0);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].kind, ZQ_MESSAGE_ERROR);
  EXPECT_EQ(host.messages[0].text,
            "FILE HANDLING ERROR\n\nFile: " + dir.File("absent") + "\nError: File does not exist");

  Make("old content");
  ASSERT_TRUE(file.OpenToRewrite(0, 1));
  EXPECT_FALSE(file.IsReadOnly());
  // The file is empty as soon as the open succeeds, before anything is written, so a caller who
  // opens and then stops has already lost the old content.
  EXPECT_EQ(Contents(), "");
  EXPECT_TRUE(file.WriteLine("new"));
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(Contents(), "new\r\n");
}

TEST_F(CheckedFileOpen, CreateNewRefusesAnExistingFile) {
  quor_test::RecordingHost host;
  Make("keep me");
  EXPECT_FALSE(file.CreateNew(0, 1));
  EXPECT_EQ(Contents(), "keep me");
  ASSERT_EQ(host.messages.size(), 1u);
  // Only the error part is compared, since the full layout of the box is checked in the test
  // before this one.
  EXPECT_NE(host.messages[0].text.find("Error: File already exists"), std::string::npos);
  Name("fresh");
  ASSERT_TRUE(file.CreateNew(0, 1));
  // WriteStrings adds no line end, and a null among its texts is skipped without ending the list:
  // "a", null, "" and "b" give "ab".
  EXPECT_TRUE(file.WriteStrings("a", nullptr, "", "b"));
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(Contents("fresh"), "ab");
}

TEST_F(CheckedFileOpen, OpenStartsAtZeroOrAtTheEndForAppending) {
  Make("0123456789");
  ASSERT_TRUE(file.Open(ZQ_OPEN_EXISTING));
  char buffer[4] = {};
  // Reading four bytes moves the position away from 0. Otherwise the check after the reopen would
  // pass even if the position were kept.
  EXPECT_EQ(file.Read(buffer, 4), 4);
  // Reopening the same object reads from the start again.
  ASSERT_TRUE(file.Open(ZQ_OPEN_EXISTING));
  EXPECT_EQ(file.Position(), 0);
  EXPECT_EQ(file.Read(buffer, 2), 2);
  EXPECT_EQ(std::string(buffer, 2), "01");
  // The object is still open from the read above and is opened again with other flags, without a
  // Close in between.
  ASSERT_TRUE(file.Open(ZQ_OPEN_READ_WRITE | ZQ_OPEN_EXISTING | ZQ_OPEN_AT_END));
  // Opening at the end puts the position at 10, the file's size, so "AB" lands behind the ten
  // digits and the file grows to 12 bytes.
  EXPECT_EQ(file.Position(), 10);
  EXPECT_EQ(file.Size(), 10);
  EXPECT_TRUE(file.WriteStrings("AB"));
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(Contents(), "0123456789AB");
}

TEST_F(CheckedFileOpen, UpdateSizeOfAClosedAndAnOpenFile) {
  Make("12345");
  EXPECT_TRUE(file.UpdateSize());
  EXPECT_EQ(file.Size(), 5);
  // Asking a closed object for its size must not leave it open afterwards.
  EXPECT_FALSE(file.IsOpen());
  Name("absent");
  EXPECT_FALSE(file.UpdateSize());
  // The size falls back to 0 when the file cannot be found, so the 5 of the former file does not
  // linger.
  EXPECT_EQ(file.Size(), 0);
  EXPECT_EQ(file.LastError(), ZQ_MISSING_FILE);
}

using CheckedFileDiscriminator = FileTest;

TEST_F(CheckedFileDiscriminator, AcceptsLeadingBlankLinesAndLeavesTheFileOpenAtZero) {
  // The expected text follows two blank lines and a tab and is itself followed by more text on its
  // line. The check skips the blanks in front and compares only as many characters as the caller
  // gave.
  Make("\r\n  \r\n\tSTELAR Data File, version 2\r\nrest");
  EXPECT_EQ(file.CheckDiscriminator("STELAR Data File", 0), cZqFile::kDiscriminatorOk);
  EXPECT_TRUE(file.IsOpen());
  EXPECT_TRUE(file.IsReadOnly());
  EXPECT_EQ(file.Position(), 0);
  char* line = nullptr;
  // A result of 2 is the first blank line's CR LF. Reading therefore starts at the very beginning
  // and not after the discriminator, which the caller has to step over.
  EXPECT_EQ(file.ReadLineA(&line), 2);
  MemKill(reinterpret_cast<void**>(&line));
}

TEST_F(CheckedFileDiscriminator, TellsAMissingFileFromAWrongFirstLine) {
  quor_test::RecordingHost host;
  Name("absent");
  // A file that cannot be opened shows no box: the caller reports its status.
  EXPECT_EQ(file.CheckDiscriminator("STELAR Data File", 1), cZqFile::kCannotOpen);
  EXPECT_EQ(file.LastError(), ZQ_MISSING_FILE);
  EXPECT_TRUE(host.messages.empty());

  // The four starts are a text cut short, an empty file, a file of blanks only and a different
  // text. None of them holds the whole discriminator.
  for (const char* start : {"STELAR Data", "", "   \r\n", "Other file"}) {
    Make(start);
    EXPECT_EQ(file.CheckDiscriminator("STELAR Data File", 1), cZqFile::kWrongDiscriminator)
        << start;
    // A mismatch closes the file, whereas a match leaves it open for the caller.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.LastError(), ZQ_BAD_FILE_DISCRIMINATOR);
  }
  // Four boxes for four wrong files also shows that the missing file above added none.
  ASSERT_EQ(host.messages.size(), 4u);
  EXPECT_EQ(host.messages[0].text,
            "FILE HANDLING ERROR\n\nFile: " + dir.File("f") + "\nError: No/Bad discriminator");
}

TEST_F(CheckedFileDiscriminator, LooksOnlyAtTheFirstHundredBytes) {
  // A hundred blanks push the text to byte 100, just outside the part that is looked at.
  Make(std::string(100, ' ') + "ZqApp Configuration\r\n");
  EXPECT_EQ(file.CheckDiscriminator("ZqApp Configuration", 0), cZqFile::kWrongDiscriminator);
  // After 80 line ends the ten characters of "ZqApp Conf" fill bytes 80 to 89, inside the limit,
  // and a shortened discriminator still matches the longer line.
  Make(std::string(80, '\n') + "ZqApp Configuration\r\n");
  EXPECT_EQ(file.CheckDiscriminator("ZqApp Conf", 0), cZqFile::kDiscriminatorOk);
}

TEST_F(CheckedFileDiscriminator, CheckOnAnOpenFileKeepsItsPosition) {
  Make("ZqApp Configuration\r\n\r\nRecent files:\r\n");
  ASSERT_TRUE(file.Open(ZQ_OPEN_READ_WRITE | ZQ_OPEN_EXISTING));
  // Offset 23 is the start of "Recent files:": 19 characters, their CR LF and the CR LF of the
  // blank line.
  ASSERT_TRUE(file.SeekTo(23));
  EXPECT_EQ(file.CheckDiscriminator("ZqApp Configuration", 0), cZqFile::kDiscriminatorOk);
  // Still being writable shows that the check used the open file and did not open it again for
  // reading only.
  EXPECT_FALSE(file.IsReadOnly());
  char* line = nullptr;
  // The 15 bytes are the 13 characters of the line and its CR LF, read from the position set
  // before the check.
  EXPECT_EQ(file.ReadLineA(&line), 15);
  EXPECT_STREQ(line, "Recent files:");
  MemKill(reinterpret_cast<void**>(&line));
}

TEST_F(CheckedFileDiscriminator, CreateWritesTheLineAndRefusesAnExistingFile) {
  Name("cfg");
  EXPECT_EQ(file.CreateWithDiscriminator("ZqApp Configuration", 0), cZqFile::kCreated);
  EXPECT_TRUE(file.IsOpen());
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(Contents("cfg"), "ZqApp Configuration\r\n");
  // The second call finds the file made by the first. It must fail without touching the content,
  // and it leaves the object closed.
  EXPECT_EQ(file.CreateWithDiscriminator("Other", 0), cZqFile::kCannotCreate);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(Contents("cfg"), "ZqApp Configuration\r\n");
}

// Points file descriptor 0 at /dev/null while it lives, so that the console fallback cannot ask.
class NoConsoleInput {
 public:
  // The original descriptor is duplicated first, because dup2 closes what descriptor 0 held
  // before. null_fd is no longer needed once 0 refers to the same open file.
  NoConsoleInput() : saved_(dup(0)) {
    const int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    close(null_fd);
  }
  // Putting the copy back on 0 also drops /dev/null there. The copy is then closed, so that no
  // descriptor leaks into later tests.
  ~NoConsoleInput() {
    dup2(saved_, 0);
    close(saved_);
  }

 private:
  // A duplicate of the original descriptor 0, owned by this object until its destructor.
  int saved_;
};

using CheckedFileDialog = FileTest;

TEST_F(CheckedFileDialog, NamesTheObjectByTheChosenFileWithTheDefaultExtension) {
  quor_test::RecordingHost host;
  // The host answers the dialog from this list. The answer has no extension, so the default one
  // must be added.
  host.file_answers.push_back(dir.File("chosen"));
  u32 flags = 0;
  ASSERT_TRUE(file.SetNameByDialog(u"Specify an existing Stelar file", W(dir.path()).c_str(),
                                   u"sdf", u"Stelar files|*.sdf|", ZQ_DIALOG_MUST_EXIST, 0,
                                   &flags));
  EXPECT_EQ(Narrow(file.Path()), dir.File("chosen.sdf"));
  ASSERT_EQ(host.file_dialogs.size(), 1u);
  const quor_test::DialogCall& call = host.file_dialogs[0];
  EXPECT_EQ(call.title, "Specify an existing Stelar file");
  EXPECT_EQ(call.initial_folder, dir.path());
  EXPECT_EQ(call.default_extension, "sdf");
  EXPECT_EQ(call.filter, "Stelar files|*.sdf|");
  // Only these two bits are compared, so further flags passed to the host do not disturb the
  // check.
  EXPECT_EQ(call.flags & (ZQ_DIALOG_MUST_EXIST | ZQ_DIALOG_SAVE), ZQ_DIALOG_MUST_EXIST);
}

TEST_F(CheckedFileDialog, WithoutAnInitialFolderTheLastChosenFolderIsOffered) {
  quor_test::RecordingHost host;
  // The answers are used in order, one for each dialog. The first comes from the test folder and
  // should be remembered; the second comes from elsewhere while a folder is given and should not.
  host.file_answers = {dir.File("first.csv"), "/elsewhere/second.csv", dir.File("third.csv")};
  ASSERT_TRUE(
      file.SetNameByDialog(u"Save", nullptr, u"csv", u"CSV|*.csv|", ZQ_DIALOG_SAVE, 0, nullptr));
  // An explicit folder leaves the remembered one alone.
  ASSERT_TRUE(
      file.SetNameByDialog(u"Save", u"/given", u"csv", nullptr, ZQ_DIALOG_SAVE, 0, nullptr));
  EXPECT_EQ(Narrow(file.Path()), "/elsewhere/second.csv");
  ASSERT_TRUE(file.SetNameByDialog(u"Save", nullptr, u"csv", nullptr, ZQ_DIALOG_SAVE, 0, nullptr));
  ASSERT_EQ(host.file_dialogs.size(), 3u);
  EXPECT_EQ(host.file_dialogs[1].initial_folder, "/given");
  // The third call passes no folder and is offered that of the first answer, with its closing
  // slash, although the second file was chosen in "/elsewhere".
  EXPECT_EQ(host.file_dialogs[2].initial_folder, dir.path() + "/");
  EXPECT_EQ(host.file_dialogs[0].filter, "CSV|*.csv|");
  // A null filter is replaced by one that shows all files.
  EXPECT_EQ(host.file_dialogs[1].filter, "All:|*.*|");
  EXPECT_NE(host.file_dialogs[0].flags & ZQ_DIALOG_SAVE, 0u);
}

TEST_F(CheckedFileDialog, ACancelledDialogIsAnUndefinedFileAndKeepsTheName) {
  quor_test::RecordingHost host;
  Name("kept");
  // No answer is queued, which the host treats as a cancelled dialog. The object keeps its old
  // path, unlike after a refused name in SetName.
  EXPECT_FALSE(file.SetNameByDialog(u"Save", nullptr, u"csv", nullptr, ZQ_DIALOG_SAVE, 0, nullptr));
  EXPECT_EQ(file.LastError(), ZQ_UNDEFINED_FILE);
  EXPECT_EQ(Narrow(file.Path()), dir.File("kept"));
}

TEST_F(CheckedFileDialog, WithoutHooksAndWithoutATerminalNothingBlocks) {
  // No host is installed here, so the request falls to the console. Reading /dev/null gives the
  // end of input at once, and the call returns as if nothing had been chosen.
  NoConsoleInput no_input;
  EXPECT_FALSE(file.SetNameByDialog(u"Open", nullptr, nullptr, nullptr, 0, 0, nullptr));
  EXPECT_EQ(file.LastError(), ZQ_UNDEFINED_FILE);
}

}  // namespace runtime_files_checked_file_naming_test
