// Whole files by path and the pattern search: copy, delete, presence, attributes, find, the
// FileInfo record and the operations on every entry a pattern finds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <set>
#include <vector>

#include "quor/status.h"
#include "runtime/platform/file_layer.h"
#include "support/file_layer_support.h"
#include "support/temp_dir.h"

namespace runtime_platform_file_layer_entries_test {

using namespace quor;
using file_test::ModeOf;
using file_test::RunAsNobody;
using file_test::Wide;

// Builds small folders, runs the path and pattern operations on them, and checks contents, modes,
// names and status. FileEntries gives each test an empty folder, FindInFolder fills it with a
// fixed set of names, and FilesByPattern adds a second folder to copy into. Patterns are passed as
// full paths while some tests sit in a folder of decoys, so work done in the wrong folder shows. A
// search runs in a fixed order: FileFindFirst gives a handle and the first name, FileFindNext goes
// on until it returns false, and FileFindClose ends it. The status is read right after the failing
// call, before another call can replace it.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  std::vector<FoundEntry> entries;
  FindAllEntries(folder + "/*", &entries);
  for (const auto& e : entries) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

// Keeps the low byte of each unit, which is enough for the ASCII names used here. A null pointer
// gives an empty string, so a missing name can be compared without a check.
std::string Narrow(const wchar* wide) {
  std::string out;
  for (; wide && *wide; ++wide) out.push_back(static_cast<char>(*wide & 0xFF));
  return out;
}

// Runs the test from a folder of decoys that carry the same names as the files it works on, so
// that an operation acting in the current folder shows.
class CurrentFolderDecoys {
 public:
  explicit CurrentFolderDecoys(const std::vector<std::string>& names) {
    for (const auto& n : names) decoys.Write(n, "decoy");
  }
  // Has to stay declared before here_, which takes its path when it is constructed. Members are
  // destroyed in reverse order, so the current folder is given up before this one is removed.
  quor_test::TempDir decoys;

 private:
  quor_test::CurrentFolder here_{decoys.path()};
};

class FileEntries : public ::testing::Test {
 protected:
  // Returns a string by value, so W(name).c_str() is valid just to the end of the full expression.
  // Keep the string in a variable when the pointer must last longer.
  std::u16string W(const std::string& name) const { return Wide(dir.File(name)); }
  // GoogleTest creates a new fixture object for each test, so no files carry over from one to the
  // next.
  quor_test::TempDir dir;
};

TEST_F(FileEntries, CopyReplacesOnlyWhenComplete) {
  dir.Write("from", "new contents");
  ASSERT_EQ(chmod(dir.File("from").c_str(), 0640), 0);
  dir.Write("to", "old");
  // The last argument 1 refuses a destination that exists; with 0, as below, it is replaced. The
  // old contents must survive the refusal.
  EXPECT_FALSE(FileCopy(W("from").c_str(), W("to").c_str(), 1));
  EXPECT_EQ(dir.Read("to"), "old");
  EXPECT_TRUE(FileCopy(W("from").c_str(), W("to").c_str(), 0));
  EXPECT_EQ(dir.Read("to"), "new contents");
  // The mode of the source comes along with its contents, also when the destination already had a
  // mode of its own.
  EXPECT_EQ(ModeOf(dir.File("to")), 0640u);
  EXPECT_TRUE(FileCopyA(dir.File("from").c_str(), dir.File("fresh").c_str(), 1));
  EXPECT_EQ(dir.Read("fresh"), "new contents");
  // An implementation that emptied the destination before reading the source would lose the file
  // here.
  EXPECT_TRUE(FileCopy(W("from").c_str(), W("from").c_str(), 0));  // onto itself
  EXPECT_EQ(dir.Read("from"), "new contents");
  // Exactly three names: a temporary file left over from one of the copies would appear as a
  // fourth.
  EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"fresh", "from", "to"}));
}

TEST_F(FileEntries, CopyKeepsTheSourceTimes) {
  dir.Write("from", "x");
  // The first entry is the access time, the second the modification time. They differ so that a
  // mix-up shows, and the half second shows whether the fraction survives.
  const struct timespec times[2] = {{1000000000, 0}, {946684800, 500000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, dir.File("from").c_str(), times, 0), 0);
  ASSERT_TRUE(FileCopyA(dir.File("from").c_str(), dir.File("to").c_str(), 0));
  struct stat st;
  ASSERT_EQ(stat(dir.File("to").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 946684800);
  EXPECT_EQ(st.st_mtim.tv_nsec, 500000000);
}

TEST_F(FileEntries, CopyWritesThroughALinkAndRefusesOtherKinds) {
  dir.Write("from", "data");
  dir.Write("target", "old");
  ASSERT_EQ(symlink(dir.File("target").c_str(), dir.File("link").c_str()), 0);
  // The contents go to the file the link points to. Replacing the link itself would leave target
  // with its old text.
  EXPECT_TRUE(FileCopyA(dir.File("from").c_str(), dir.File("link").c_str(), 0));
  EXPECT_EQ(dir.Read("target"), "data");
  struct stat st;
  // lstat describes the link, where stat would follow it to the target.
  ASSERT_EQ(lstat(dir.File("link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  // Opening a pipe for writing normally waits for a reader, and there is none, so the copy must
  // refuse it without getting stuck.
  ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
  EXPECT_FALSE(FileCopyA(dir.File("from").c_str(), dir.File("pipe").c_str(), 0));
  ASSERT_EQ(lstat(dir.File("pipe").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(mkdir(dir.File("folder").c_str(), 0755), 0);
  EXPECT_FALSE(FileCopyA(dir.File("from").c_str(), dir.File("folder").c_str(), 0));
  // A folder as the source is refused too, and must not leave an empty destination behind.
  EXPECT_FALSE(FileCopyA(dir.File("folder").c_str(), dir.File("copy").c_str(), 0));
  EXPECT_EQ(access(dir.File("copy").c_str(), F_OK), -1);
}

TEST_F(FileEntries, CopyAndDeleteReportMissingFilesAndFolders) {
  dir.Write("from", "x");
  // In each row the last part of a path decides the status: absent in a folder that exists is a
  // missing file, while no/from has no folder to look in. For a delete, b is unused.
  const struct {
    bool copy;
    std::string a, b;
    StatusCode status;
  } rows[] = {
      {true, dir.File("absent"), dir.File("to"), ZQ_MISSING_FILE},
      {true, dir.File("no/from"), dir.File("to"), ZQ_MISSING_FOLDER},
      {true, dir.File("from"), dir.File("no/to"), ZQ_MISSING_FOLDER},
      {false, dir.File("absent"), "", ZQ_MISSING_FILE},
      {false, dir.File("no/absent"), "", ZQ_MISSING_FOLDER},
  };
  for (const auto& r : rows) {
    const bool ok = r.copy ? FileCopyA(r.a.c_str(), r.b.c_str(), 0) : FileDeleteA(r.a.c_str());
    EXPECT_FALSE(ok) << r.a;
    EXPECT_EQ(ErrorSlot(), r.status) << r.a;
  }
  EXPECT_TRUE(FileDelete(W("from").c_str()));
  EXPECT_EQ(access(dir.File("from").c_str(), F_OK), -1);
}

TEST_F(FileEntries, PresenceAndAttributeWord) {
  dir.Write("plain", "x");
  dir.Write("locked", "x");
  // No write bit is set, and that is what makes the file read-only here. The word must come from
  // the mode, since root could write to the file all the same.
  ASSERT_EQ(chmod(dir.File("locked").c_str(), 0444), 0);
  ASSERT_EQ(mkdir(dir.File("folder").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.File("shut").c_str(), 0555), 0);
  const struct {
    const char* name;
    u32 word;
  } rows[] = {{"plain", 0},
              {"locked", ZQ_ATTR_READ_ONLY},
              {"folder", ZQ_ATTR_FOLDER},
              {"shut", ZQ_ATTR_FOLDER | ZQ_ATTR_READ_ONLY},
              {"absent", ZQ_ATTR_MISSING}};
  for (const auto& r : rows) {
    EXPECT_EQ(FileGetAttributes(W(r.name).c_str()), r.word) << r.name;
    EXPECT_EQ(FileGetAttributesA(dir.File(r.name).c_str()), r.word) << r.name;
    // Starts at a value that is in no row, so a call that stores nothing shows, also for the
    // absent name.
    u32 word = 12345;
    EXPECT_EQ(FileIsPresentA(dir.File(r.name).c_str(), &word), r.word != ZQ_ATTR_MISSING);
    EXPECT_EQ(word, r.word) << r.name;
    // A null pointer is allowed when the caller wants just the yes or no.
    EXPECT_EQ(FileIsPresent(W(r.name).c_str(), nullptr), r.word != ZQ_ATTR_MISSING);
  }
  EXPECT_FALSE(FileIsPresentA(dir.File("no/absent").c_str(), nullptr));
  EXPECT_EQ(ErrorSlot(), ZQ_MISSING_FOLDER);
  EXPECT_FALSE(FileIsPresentA(dir.File("absent").c_str(), nullptr));
  EXPECT_EQ(ErrorSlot(), ZQ_MISSING_FILE);
  // A null path reads as a missing file and is not an error of its own kind.
  EXPECT_EQ(FileGetAttributes(nullptr), ZQ_ATTR_MISSING);
}

// A folder of names for the pattern tests; the current folder holds decoys of every name.
class FindInFolder : public FileEntries {
 protected:
  // Each file contains its own name, so a later test can tell from the contents which file was
  // copied. The names cover a leading dot, no dot at all and upper case; a.txt and A.TXT need a
  // file system that tells them apart.
  void SetUp() override {
    for (const char* n : {"a.txt", "b.txt", "ab.dat", ".hidden.txt", "noext", "A.TXT"})
      dir.Write(n, n);
    ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
    // This name exists just one level down, so it would show if a search entered subfolders.
    dir.Write("sub/c.txt", "c");
  }

  // Every name the exported find operations give for the pattern, sorted.
  std::set<std::string> Found(const std::string& names) {
    std::set<std::string> found;
    const std::u16string pattern = W(names);
    wchar* name = nullptr;
    FileInfo info;
    InitializeFileInfo(&info);
    // Success already delivers the first entry, which is why the loop below handles an entry
    // before it asks for the next.
    u64 h = FileFindFirst(pattern.c_str(), &name, &info);
    if (h == ZQ_INVALID_HANDLE) {
      EXPECT_EQ(name, nullptr);
      return found;
    }
    do {
      EXPECT_EQ(info.valid, ZQ_INFO_FOUND);
      found.insert(Narrow(name));
    } while (FileFindNext(h, &name, &info));
    // Running out of entries also releases the last name and stores null.
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(ErrorSlot(), ZQ_FILE_SYSTEM_ERROR);  // no more entries
    // Reaching the end does not close the search; the handle stays valid until this call.
    EXPECT_TRUE(FileFindClose(h, &name));
    EraseFileInfo(&info);
    return found;
  }
};

TEST_F(FindInFolder, WildcardsFindExactlyTheMatchingNames) {
  // zz.txt exists in the current folder alone, so the row that asks for it must find nothing.
  CurrentFolderDecoys decoys({"a.txt", "zz.txt"});
  using Names = std::set<std::string>;
  const struct {
    const char* pattern;
    Names names;
  } rows[] = {
      {"*.txt", {".hidden.txt", "a.txt", "b.txt"}},
      {"?.txt", {"a.txt", "b.txt"}},
      {"a*", {"a.txt", "ab.dat"}},
      {"*b*", {"ab.dat", "b.txt", "sub"}},
      {"*", {".hidden.txt", "A.TXT", "a.txt", "ab.dat", "b.txt", "noext", "sub"}},
      {"*.*", {".hidden.txt", "A.TXT", "a.txt", "ab.dat", "b.txt", "noext", "sub"}},
      {"*.T?T", {"A.TXT"}},
      {"??", {}},
      {"a.txt", {"a.txt"}},
      {"zz.txt", {}},
      {"sub", {"sub"}},
      {"sub/*", {"c.txt"}},
      {"x*", {}},
  };
  for (const auto& r : rows) EXPECT_EQ(Found(r.pattern), r.names) << r.pattern;
}

TEST_F(FindInFolder, NothingFoundLeavesNoNameAndAStatus) {
  // Has to come from malloc, because the call releases it.
  wchar* name = reinterpret_cast<wchar*>(malloc(4));  // a held name is released first
  FileInfo info;
  InitializeFileInfo(&info);
  // The folder exists but nothing matches, which is a missing file. With the folder itself absent,
  // as below, the status differs.
  EXPECT_EQ(FileFindFirst(W("x*").c_str(), &name, &info), ZQ_INVALID_HANDLE);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(ErrorSlot(), ZQ_MISSING_FILE);
  EXPECT_EQ(FileFindFirst(W("no/*").c_str(), &name, &info), ZQ_INVALID_HANDLE);
  EXPECT_EQ(ErrorSlot(), ZQ_MISSING_FOLDER);
  EXPECT_FALSE(FileFindNext(ZQ_INVALID_HANDLE, &name, &info));
  EXPECT_FALSE(FileFindClose(ZQ_INVALID_HANDLE, &name));
}

TEST_F(FindInFolder, TwoSearchesRunSideBySide) {
  wchar *first = nullptr, *second = nullptr;
  // The info record is optional; null asks for names alone.
  u64 a = FileFindFirst(W("?.txt").c_str(), &first, nullptr);
  u64 b = FileFindFirst(W("sub/*").c_str(), &second, nullptr);
  ASSERT_NE(a, ZQ_INVALID_HANDLE);
  ASSERT_NE(b, ZQ_INVALID_HANDLE);
  EXPECT_NE(a, b);
  EXPECT_EQ(Narrow(second), "c.txt");
  // The order in which a folder lists its entries is not fixed, so the two names are compared as a
  // set.
  const std::string one = Narrow(first);
  // The second search was started and gave its name in between, and must not have moved or ended
  // this one.
  EXPECT_TRUE(FileFindNext(a, &first, nullptr));
  EXPECT_EQ((std::set<std::string>{one, Narrow(first)}), (std::set<std::string>{"a.txt", "b.txt"}));
  // Closing releases the name that is still held and sets it to null, so the caller must not free
  // it as well.
  EXPECT_TRUE(FileFindClose(a, &first));
  EXPECT_TRUE(FileFindClose(b, &second));
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
}

TEST_F(FindInFolder, InfoCarriesSizeAttributesAndTimes) {
  dir.Write("sized", std::string(1234, 'x'));
  ASSERT_EQ(chmod(dir.File("sized").c_str(), 0444), 0);
  // 2000-01-01 00:00:00.5 UTC; that midnight is 125911584000000000 ticks of 100 ns since 1601.
  const struct timespec times[2] = {{946684800, 0}, {946684800, 500000000}};
  // Set after the contents are written, since writing would move the modification time again.
  ASSERT_EQ(utimensat(AT_FDCWD, dir.File("sized").c_str(), times, 0), 0);
  const u64 midnight_2000 = 125911584000000000ull;
  const struct {
    const char* name;
    u32 attributes;
  } rows[] = {{"sized", ZQ_FILE_ATTRIBUTE_READ_ONLY},
              {"a.txt", ZQ_FILE_ATTRIBUTE_NORMAL},
              {".hidden.txt", ZQ_FILE_ATTRIBUTE_HIDDEN},
              {"sub", ZQ_FILE_ATTRIBUTE_FOLDER}};
  for (const auto& r : rows) {
    wchar* name = nullptr;
    FileInfo info;
    InitializeFileInfo(&info);
    const u64 h = FileFindFirst(W(r.name).c_str(), &name, &info);
    ASSERT_NE(h, ZQ_INVALID_HANDLE) << r.name;
    // Compares the whole word, so a hidden file must not carry the normal bit too, and a folder
    // has just the folder bit.
    EXPECT_EQ(info.attributes, r.attributes) << r.name;
    EXPECT_NE(info.last_write_time, 0u);
    FileFindClose(h, &name);
  }
  wchar* name = nullptr;
  FileInfo info;
  InitializeFileInfo(&info);
  const u64 h = FileFindFirst(W("sized").c_str(), &name, &info);
  EXPECT_EQ(info.size, 1234u);
  // Half a second is 5,000,000 ticks of 100 ns, so the fraction of the file's time has to be
  // carried over.
  EXPECT_EQ(info.last_write_time, midnight_2000 + 5000000);
  EXPECT_EQ(info.last_access_time, midnight_2000);
  EXPECT_EQ(info.binary_type, 0u);  // only FileGetFullInfo asks for more
  FileFindClose(h, &name);
}

TEST(FileInfoRecord, InitializeAndErase) {
  FileInfo info;
  // Fills the record with a pattern first, so that a checked field the call leaves alone does not
  // pass as zero.
  memset(&info, 0x5A, sizeof info);
  InitializeFileInfo(&info);
  EXPECT_EQ(info.valid, 0u);
  EXPECT_EQ(info.attributes, 0xFFFFFFFFu);
  EXPECT_EQ(info.size, 0u);
  EXPECT_EQ(info.display_name, nullptr);
  EXPECT_EQ(info.version_block, nullptr);
  // These blocks come from malloc because the erase frees them.
  info.display_name = static_cast<wchar*>(malloc(8));
  info.type_name = static_cast<wchar*>(malloc(8));
  info.icon_location = static_cast<wchar*>(malloc(8));
  info.version_block = malloc(16);
  // Points into version_block and owns nothing. Freeing it as well would release the same block
  // twice, so the erase may just clear it.
  info.languages = static_cast<u32*>(info.version_block);
  info.valid = 0xFFFFFFFF;
  EraseFileInfoA(&info);  // the blocks are freed (the leak checker watches)
  EXPECT_EQ(info.valid, 0u);
  EXPECT_EQ(info.display_name, nullptr);
  EXPECT_EQ(info.languages, nullptr);
  InitializeFileInfoA(&info);
  EXPECT_EQ(info.attributes, 0xFFFFFFFFu);
  // The size and offsets are fixed at compile time: adding, removing or reordering fields so that
  // these change stops the build.
  static_assert(sizeof(FileInfo) == 152, "FileInfo layout");
  static_assert(offsetof(FileInfo, binary_type) == 48, "FileInfo layout");
  static_assert(offsetof(FileInfo, languages) == 112, "FileInfo layout");
}

TEST_F(FindInFolder, FullInfoAddsSizeOnDiskAndBinaryType) {
  wchar* name = nullptr;
  FileInfo info;
  InitializeFileInfo(&info);
  ASSERT_TRUE(FileGetFullInfo(W("a.txt").c_str(), &name, &info));
  EXPECT_EQ(Narrow(name), "a.txt");
  // The binary type bit is absent, as a text file is no program.
  EXPECT_EQ(info.valid, ZQ_INFO_FOUND | ZQ_INFO_COMPRESSED_SIZE);
  // SetUp wrote the name as the contents, and a.txt has 5 characters.
  EXPECT_EQ(info.size, 5u);
  EXPECT_EQ(info.binary_type, ZQ_BINARY_NONE);
  // This name is the caller's to free, as there is no search handle whose close would do it.
  free(name);
  EraseFileInfo(&info);

  // This test program is a 64-bit executable.
  char* narrow = nullptr;
  // The path is a link to the running program. The name given is the last part of the path asked
  // for, while the binary type comes from the program behind it.
  ASSERT_TRUE(FileGetFullInfoA("/proc/self/exe", &narrow, &info));
  EXPECT_STREQ(narrow, "exe");
  // Tests a single bit, since others are set beside it.
  EXPECT_EQ(info.valid & ZQ_INFO_BINARY_TYPE, ZQ_INFO_BINARY_TYPE);
  EXPECT_EQ(info.binary_type, sizeof(void*) == 8 ? ZQ_BINARY_64BIT : ZQ_BINARY_32BIT);
  EXPECT_GT(info.compressed_size, 0u);
  free(narrow);
  EraseFileInfo(&info);

  EXPECT_TRUE(FileGetFullInfo(W("b.txt").c_str(), nullptr, nullptr));
  // A name from an earlier call may still be held: the failing call must release it and store
  // null.
  narrow = static_cast<char*>(malloc(3));
  EXPECT_FALSE(FileGetFullInfoA(dir.File("absent").c_str(), &narrow, &info));
  EXPECT_EQ(narrow, nullptr);
  EXPECT_EQ(ErrorSlot(), ZQ_MISSING_FILE);
}

// FilesCopy and FilesDelete work on the pattern's folder, never on the current one.
class FilesByPattern : public FindInFolder {
 protected:
  // Kept apart from the source folder, so that copies are not found by the pattern that makes
  // them.
  quor_test::TempDir out;
  std::u16string Out() const { return Wide(out.path()); }
};

TEST_F(FilesByPattern, CopyTakesTheFilesOfThePatternsFolder) {
  CurrentFolderDecoys decoys({"a.txt", "b.txt"});
  // Starts at 99 so that a count that was not stored shows.
  u32 count = 99;
  EXPECT_TRUE(FilesCopy(W("?.txt").c_str(), Out().c_str(), ZQ_OVERWRITE_NEVER, &count));
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(out.Read("a.txt"), "a.txt");
  EXPECT_EQ(out.Read("b.txt"), "b.txt");
  EXPECT_EQ(decoys.decoys.Read("a.txt"), "decoy");

  out.Write("a.txt", "kept");
  out.Write("b.txt", "kept");
  // Files that are left alone do not count and are no failure: the call succeeds with 0.
  EXPECT_TRUE(FilesCopy(W("?.txt").c_str(), Out().c_str(), ZQ_OVERWRITE_NEVER, &count));
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(out.Read("a.txt"), "kept");
  EXPECT_TRUE(FilesCopy(W("?.txt").c_str(), Out().c_str(), ZQ_OVERWRITE_ALWAYS, &count));
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(out.Read("b.txt"), "b.txt");
}

// Global because the callback gets the destination and nothing else. A test has to clear it before
// use.
std::vector<std::string> g_asked;
// A nonzero result allows the overwrite. The number 6 is the length of /b.txt, and the length test
// comes first so that the subtraction cannot wrap on a shorter path.
i32 OverwriteOnlyB(const wchar* destination) {
  g_asked.push_back(Narrow(destination));
  const std::string& path = g_asked.back();
  return path.size() >= 6 && path.compare(path.size() - 6, 6, "/b.txt") == 0;
}

TEST_F(FilesByPattern, CopyAsksAboutEachExistingDestination) {
  out.Write("a.txt", "kept");
  out.Write("b.txt", "kept");
  g_asked.clear();
  u32 count = 0;
  EXPECT_TRUE(FilesCopy(W("?.txt").c_str(), Out().c_str(), OverwriteOnlyB, &count));
  // Just b.txt was allowed. Declining a.txt leaves it out of the count but does not fail the call.
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(out.Read("a.txt"), "kept");
  EXPECT_EQ(out.Read("b.txt"), "b.txt");
  // Sorted because the files are visited in no fixed order. The comparison then shows that each
  // existing destination was asked about exactly once, by its full path.
  std::sort(g_asked.begin(), g_asked.end());
  EXPECT_EQ(g_asked, (std::vector<std::string>{out.File("a.txt"), out.File("b.txt")}));
}

TEST_F(FilesByPattern, CopySkipsFoldersAndReportsFailures) {
  u32 count = 0;
  // The pattern matches just the folder sub, which is passed over without an error.
  EXPECT_TRUE(FilesCopy(W("s*").c_str(), Out().c_str(), ZQ_OVERWRITE_ALWAYS, &count));
  EXPECT_EQ(count, 0u);
  // Finding nothing in a folder that exists is a success, unlike the missing source folder at the
  // end of this test.
  EXPECT_TRUE(FilesCopy(W("x*").c_str(), Out().c_str(), ZQ_OVERWRITE_ALWAYS, &count));
  EXPECT_EQ(count, 0u);
  const std::u16string missing_out = Wide(out.File("no"));
  EXPECT_FALSE(FilesCopy(W("?.txt").c_str(), missing_out.c_str(), ZQ_OVERWRITE_ALWAYS, &count));
  // Two files match and none is copied, so the 1 is the file that failed: after a failure the
  // count includes it.
  EXPECT_EQ(count, 1u);  // stops at the first failure
  EXPECT_EQ(ErrorSlot(), ZQ_MISSING_FOLDER);
  EXPECT_FALSE(FilesCopy(W("no/*").c_str(), Out().c_str(), ZQ_OVERWRITE_ALWAYS, &count));
  EXPECT_EQ(ErrorSlot(), ZQ_MISSING_FOLDER);
}

TEST_F(FilesByPattern, DeleteRemovesOnlyThePatternsFiles) {
  CurrentFolderDecoys decoys({"a.txt", "b.txt"});
  u32 count = 0;
  EXPECT_TRUE(FilesDelete(W("*.txt").c_str(), &count));
  // The three are .hidden.txt, a.txt and b.txt; A.TXT differs in case and stays.
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"A.TXT", "ab.dat", "noext", "sub"}));
  EXPECT_EQ(decoys.decoys.Read("a.txt"), "decoy");
  EXPECT_TRUE(FilesDelete(W("s*").c_str(), &count));  // a folder is not deleted
  // The count is set anew by each call, so the 3 from before is gone.
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(access(dir.File("sub/c.txt").c_str(), F_OK), 0);
  EXPECT_FALSE(FilesDelete(W("no/*").c_str(), &count));
  EXPECT_EQ(ErrorSlot(), ZQ_MISSING_FOLDER);
}

TEST_F(FilesByPattern, PermissionErrorsAsTheUnprivilegedUser) {
  // Becoming another user needs root to start with.
  SKIP_UNLESS_ROOT();
  // With 0755 other users can list and enter the folder but not change it, so the search succeeds
  // and the failure comes from the operation itself.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(out.path().c_str(), 0755), 0);
  const std::u16string pattern = W("?.txt"), target = Out();
  const std::string a = dir.File("a.txt"), copy = out.File("copy");
  const int code = RunAsNobody([&] {
    u32 count = 0;
    // The function gives 1 if the delete succeeds or the count is wrong, otherwise the status. The
    // count of 2 shows that deleting goes on after a failure and counts both files, whereas
    // FilesCopy stops at the first.
    return FilesDelete(pattern.c_str(), &count) || count != 2 ? 1u : ErrorSlot();
  });
  if (code == file_test::kCannotDropPrivileges) GTEST_SKIP() << "cannot become user 65534";
  EXPECT_EQ(code, ZQ_FILE_NOT_ACCESSIBLE);
  EXPECT_EQ(RunAsNobody([&] {
              u32 count = 0;
              return FilesCopy(pattern.c_str(), target.c_str(), ZQ_OVERWRITE_ALWAYS, &count)
                         ? 1u
                         : ErrorSlot();
            }),
            ZQ_FILE_NOT_ACCESSIBLE);
  EXPECT_EQ(RunAsNobody([&] { return FileCopyA(a.c_str(), copy.c_str(), 0) ? 1u : ErrorSlot(); }),
            ZQ_FILE_NOT_ACCESSIBLE);
  EXPECT_EQ(RunAsNobody([&] { return FileDeleteA(a.c_str()) ? 1u : ErrorSlot(); }),
            ZQ_FILE_NOT_ACCESSIBLE);
  // Checked last, after both kinds of delete have been refused.
  EXPECT_EQ(dir.Read("a.txt"), "a.txt");
}

}  // namespace runtime_platform_file_layer_entries_test
