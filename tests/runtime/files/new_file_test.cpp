// New files written beside their target and moved into place: whatever goes wrong while the
// content is written, the target's name stays free (or keeps what another writer put there) and
// no temporary file stays behind.
#include "runtime/files/new_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/files/checked_file.h"
#include "support/temp_dir.h"

namespace runtime_files_new_file_test {

using quor::cZqFile;
using quor_test::TempDir;

constexpr char kPrefix[] = ".~new";

TEST(NewFile, CompleteContentTakesTheFreeName) {
  TempDir dir;
  const StatusCode status = quor::WriteNewFile(dir.File("out.txt"), kPrefix, [](cZqFile* file) {
    return file->WriteLine("first") && file->WriteLine("second") ? ZQ_OK : ZQ_DISK_FULL;
  });
  EXPECT_EQ(status, ZQ_OK);
  EXPECT_EQ(dir.Read("out.txt"), "first\r\nsecond\r\n");
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"out.txt"});
}

TEST(NewFile, FailedContentLeavesNothingBehind) {
  TempDir dir;
  const std::string target = dir.File("out.txt");
  const struct {
    const char* label;
    std::function<StatusCode(cZqFile*)> content;
    StatusCode status;
  } cases[] = {
      {"content fails after a part",
       [](cZqFile* file) {
         file->WriteLine("part");
         return ZQ_DISK_FULL;
       },
       ZQ_DISK_FULL},
      {"content runs out of memory",
       [](cZqFile* file) -> StatusCode {
         file->WriteLine("part");
         throw std::bad_alloc();
       },
       ZQ_NO_MEMORY},
      // Another writer takes the name while the content is written: its file is not replaced.
      {"name taken meanwhile",
       [&dir](cZqFile*) {
         dir.Write("out.txt", "another writer's");
         return ZQ_OK;
       },
       ZQ_FILE_SYSTEM_ERROR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(quor::WriteNewFile(target, kPrefix, c.content), c.status);
  }
  EXPECT_EQ(dir.Read("out.txt"), "another writer's");
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"out.txt"});
}

// The temporary file lies in the target's folder, so that the move never crosses file systems;
// a bare name's folder is the current one.
TEST(NewFile, TheTemporaryFileLiesBesideTheTarget) {
  TempDir dir;
  quor_test::CurrentFolder here(dir.path());
  for (const std::string& target : {dir.File("full.txt"), std::string("bare.txt")}) {
    SCOPED_TRACE(target);
    std::set<std::string> during;
    EXPECT_EQ(quor::WriteNewFile(target, kPrefix,
                                 [&](cZqFile*) {
                                   during = dir.Entries();
                                   return ZQ_OK;
                                 }),
              ZQ_OK);
    EXPECT_EQ(std::count_if(during.begin(), during.end(),
                            [](const std::string& name) { return name.rfind(kPrefix, 0) == 0; }),
              1);
  }
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"bare.txt", "full.txt"}));
}

// The content is asked for only once a temporary file stands beside a free target.
TEST(NewFile, RefusedTargetsNeverAskForContent) {
  TempDir dir;
  dir.Write("taken.txt", "kept");
  const struct {
    std::string target;
    StatusCode status;
  } cases[] = {
      {dir.File("taken.txt"), ZQ_FILE_SYSTEM_ERROR},
      {dir.File("missing/out.txt"), ZQ_MISSING_FOLDER},
      {"", ZQ_ILLEGAL_FILE_NAME},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    bool asked = false;
    EXPECT_EQ(quor::WriteNewFile(c.target, kPrefix,
                                 [&asked](cZqFile*) {
                                   asked = true;
                                   return ZQ_OK;
                                 }),
              c.status);
    EXPECT_FALSE(asked);
  }
  EXPECT_EQ(dir.Read("taken.txt"), "kept");
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"taken.txt"});
}

// Two files completed before either takes its place: the old ones stay until the moves, a
// failed preparation leaves nothing behind, and a replaced file keeps its mode and its link.
TEST(PreparedFile, ReplacesOnlyWhenMovedKeepingModeAndLink) {
  TempDir dir;
  dir.Write("data", "old data");
  ASSERT_EQ(chmod(dir.File("data").c_str(), 0600), 0);
  dir.Write("real-params", "old params");
  ASSERT_EQ(symlink("real-params", dir.File("params").c_str()), 0);
  const auto writes = [](const char* text) {
    return [text](cZqFile* file) { return file->WriteStrings(text) ? ZQ_OK : ZQ_DISK_FULL; };
  };
  {
    quor::PreparedFile data, params;
    ASSERT_EQ(data.Prepare(dir.File("data"), kPrefix, writes("new data")), ZQ_OK);
    ASSERT_EQ(params.Prepare(dir.File("params"), kPrefix, writes("new params")), ZQ_OK);
    EXPECT_EQ(dir.Read("data"), "old data");  // nothing replaced before the moves
    EXPECT_EQ(dir.Entries().size(), 5u);      // two temporary files beside the three
    EXPECT_EQ(data.Replace(), ZQ_OK);
    EXPECT_EQ(params.Replace(), ZQ_OK);
  }
  EXPECT_EQ(dir.Read("data"), "new data");
  EXPECT_EQ(dir.Read("real-params"), "new params");
  struct stat info;
  ASSERT_EQ(lstat(dir.File("params").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(stat(dir.File("data").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"data", "params", "real-params"}));

  // Prepared but never moved, or failed: the temporary files go, the targets stay.
  {
    quor::PreparedFile kept, failed;
    ASSERT_EQ(kept.Prepare(dir.File("data"), kPrefix, writes("newer data")), ZQ_OK);
    EXPECT_EQ(failed.Prepare(dir.File("data"), kPrefix,
                             [](cZqFile*) -> StatusCode { return ZQ_DISK_FULL; }),
              ZQ_DISK_FULL);
    EXPECT_EQ(failed.Replace(), ZQ_ILLEGAL_FILE_NAME);  // nothing to move
    EXPECT_EQ(quor::PreparedFile().Prepare("", kPrefix, writes("x")), ZQ_ILLEGAL_FILE_NAME);
  }
  EXPECT_EQ(dir.Read("data"), "new data");
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"data", "params", "real-params"}));

  // PlaceNew never replaces.
  quor::PreparedFile fresh;
  ASSERT_EQ(fresh.Prepare(dir.File("data"), kPrefix, writes("x")), ZQ_OK);
  EXPECT_EQ(fresh.PlaceNew(), ZQ_FILE_SYSTEM_ERROR);
  EXPECT_EQ(dir.Read("data"), "new data");
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A replacing write: the target holds the old content or the whole new one, with the old
// file's mode; through a link the file it names is replaced and the link stays.
TEST(ReplacingFile, TakesThePlaceOfTheOldFileOnlyWhenComplete) {
  const struct {
    const char* label;
    bool link;  // the target is a link to "real.txt"
    bool fail;  // the content fails half-way
    StatusCode status;
    std::string real;  // what "real.txt" holds afterwards
  } cases[] = {
      {"a file", false, false, ZQ_OK, "new\r\n"},
      {"a file, failing", false, true, ZQ_DISK_FULL, "old"},
      {"a link", true, false, ZQ_OK, "new\r\n"},
      {"a link, failing", true, true, ZQ_DISK_FULL, "old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.Write("real.txt", "old");
    ASSERT_EQ(chmod(dir.File("real.txt").c_str(), 0604), 0);
    std::set<std::string> entries{"real.txt"};
    std::string target = dir.File("real.txt");
    if (c.link) {
      ASSERT_EQ(symlink("real.txt", dir.File("link.txt").c_str()), 0);
      target = dir.File("link.txt");
      entries.insert("link.txt");
    }
    const bool fail = c.fail;
    EXPECT_EQ(quor::WriteReplacingFile(target, kPrefix,
                                       [fail](cZqFile* file) {
                                         file->WriteLine("new");
                                         return fail ? ZQ_DISK_FULL : ZQ_OK;
                                       }),
              c.status);
    EXPECT_EQ(dir.Read("real.txt"), c.real);
    EXPECT_EQ(ModeOf(dir.File("real.txt")), 0604u);
    EXPECT_EQ(dir.Entries(), entries);
    if (c.link) {
      struct stat st;
      ASSERT_EQ(lstat(target.c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode));
    }
  }
}

TEST(ReplacingFile, ANewNameAndRefusedTargets) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.File("folder").c_str(), 0755), 0);
  const struct {
    std::string target;
    StatusCode status;
  } cases[] = {
      {dir.File("folder"), ZQ_FILE_SYSTEM_ERROR},
      {dir.File("missing/out.txt"), ZQ_MISSING_FOLDER},
      {"", ZQ_ILLEGAL_FILE_NAME},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    bool asked = false;
    EXPECT_EQ(quor::WriteReplacingFile(c.target, kPrefix,
                                       [&asked](cZqFile*) {
                                         asked = true;
                                         return ZQ_OK;
                                       }),
              c.status);
    EXPECT_FALSE(asked);
  }
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"folder"});
  EXPECT_EQ(quor::WriteReplacingFile(
                dir.File("out.txt"), kPrefix,
                [](cZqFile* file) { return file->WriteLine("x") ? ZQ_OK : ZQ_DISK_FULL; }),
            ZQ_OK);
  EXPECT_EQ(dir.Read("out.txt"), "x\r\n");
  const mode_t mask = umask(022);
  umask(mask);
  EXPECT_EQ(ModeOf(dir.File("out.txt")), 0666u & ~mask);
}

// A link to a file not made yet (a dotfiles layout): a replacing write makes the file the link
// names, through a chain of links too and whether the link is relative or absolute; every link
// stays a link.
TEST(ReplacingFile, ALinkToAFileNotMadeYetGetsItsFile) {
  const struct {
    const char* label;
    std::vector<std::pair<std::string, std::string>> links;  // name, what it names
  } cases[] = {
      {"a relative link", {{"link.txt", "dots/real.txt"}}},
      {"an absolute link", {{"link.txt", "<dir>/dots/real.txt"}}},
      {"a chain of links", {{"link.txt", "middle.txt"}, {"middle.txt", "dots/real.txt"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("dots").c_str(), 0755), 0);
    std::set<std::string> entries{"dots"};
    for (const auto& link : c.links) {
      std::string named = link.second;
      if (named.rfind("<dir>", 0) == 0) named.replace(0, 5, dir.path());
      ASSERT_EQ(symlink(named.c_str(), dir.File(link.first).c_str()), 0);
      entries.insert(link.first);
    }
    EXPECT_EQ(quor::WriteReplacingFile(
                  dir.File("link.txt"), kPrefix,
                  [](cZqFile* file) { return file->WriteLine("new") ? ZQ_OK : ZQ_DISK_FULL; }),
              ZQ_OK);
    EXPECT_EQ(dir.Read("dots/real.txt"), "new\r\n");
    EXPECT_EQ(dir.Entries(), entries);
    for (const auto& link : c.links) {
      struct stat st;
      ASSERT_EQ(lstat(dir.File(link.first).c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode)) << link.first;
    }
  }
}

}  // namespace runtime_files_new_file_test
