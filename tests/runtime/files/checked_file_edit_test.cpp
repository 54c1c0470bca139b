// Editing a file object in place: insertions, deletions and replacements against a model
// string, both through a rewritten copy and by moving the file in place; failures that must
// leave the file as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <set>
#include <string>

#include "checked_file_support.h"
#include "support/file_layer_support.h"

namespace runtime_files_checked_file_edit_test {

using namespace quor;
using checked_file_test::FileTest;
using checked_file_test::W;

// A text whose bytes differ within a period of 251, so that a block moved to a wrong offset
// shows.
std::string Pattern(size_t n, char base = '!') {
  std::string s(n, 0);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(base + i % 251 % 90);
  return s;
}

// Runs the edits both ways, whatever the file's size: through a rewritten copy (the usual way
// for small files) and in place (the way of large files).
class CheckedFileEdit : public FileTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    saved_limit_ = cZqFile::EditRewriteLimit();
    cZqFile::SetEditRewriteLimit(GetParam() ? ~u64{0} : 0);
  }
  void TearDown() override { cZqFile::SetEditRewriteLimit(saved_limit_); }
  void OpenWith(const std::string& bytes) {
    Make(bytes);
    ASSERT_TRUE(file.Open(ZQ_OPEN_READ_WRITE | ZQ_OPEN_EXISTING));
  }
  // The whole file as the object reads it now.
  std::string ReadBack() {
    std::string all(static_cast<size_t>(Contents().size()) + 16, 0);
    const i64 at = file.Position();
    EXPECT_TRUE(file.Rewind());
    const i64 got = file.Read(&all[0], static_cast<i64>(all.size()));
    EXPECT_TRUE(file.SeekTo(at));
    all.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return all;
  }

 private:
  u64 saved_limit_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Ways, CheckedFileEdit, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Rewrite" : "InPlace"; });

// Sizes around the 32 KiB move chunk and around the 8 MiB read window (fewer steps there, each
// edit moving megabytes).
TEST_P(CheckedFileEdit, RandomEditsAgreeWithAModel) {
  std::mt19937 random(20240611);
  for (const size_t size : {size_t{0}, size_t{1}, size_t{32767}, size_t{32768}, size_t{32769},
                            size_t{70000}, size_t{0x800000} - 1, size_t{0x800002} + 3}) {
    std::string model = Pattern(size);
    OpenWith(model);
    const int steps = size > 70000 ? 6 : 24;
    for (int step = 0; step < steps; ++step) {
      const int kind = static_cast<int>(random() % 3);
      // Offsets and lengths reach past the end, lengths across the 32 KiB chunks.
      const u64 offset = random() % (model.size() + 4);
      const u64 length = (random() % 4 == 0) ? random() % 40000 : random() % 40;
      const std::string data = Pattern(random() % 4 == 0 ? random() % 40000 : random() % 40, 'a');
      const bool inside = offset < model.size(), reachable = offset <= model.size();
      bool expected = true, ok = false;
      i64 position = -1;  // where the edit leaves the position; -1 when it does nothing
      if (kind == 0) {
        ok = file.InsertBytes(offset, data.data(), data.size());
        expected = reachable || data.empty();
        if (reachable && !data.empty()) {
          model.insert(offset, data);
          position = static_cast<i64>(offset + data.size());
        }
      } else if (kind == 1 || data.empty()) {
        ok = kind == 1 ? file.DeleteRange(offset, length)
                       : file.ReplaceRange(offset, length, data.data(), 0);
        if (inside && length > 0) {
          model.erase(offset, length);
          position = static_cast<i64>(offset);
        }
      } else {
        ok = file.ReplaceRange(offset, length, data.data(), static_cast<i64>(data.size()));
        expected = reachable;
        if (reachable) {
          model.replace(offset, length, data);
          position = static_cast<i64>(offset + data.size());
        }
      }
      ASSERT_EQ(ok, expected) << "size " << size << " step " << step << " kind " << kind;
      ASSERT_EQ(Contents(), model) << "size " << size << " step " << step << " kind " << kind;
      if (position >= 0) {
        EXPECT_EQ(file.Position(), position);
      }
      if (step % 6 == 5) {
        ASSERT_EQ(ReadBack(), model) << "size " << size << " step " << step;
      }
    }
    EXPECT_EQ(file.Size(), static_cast<i64>(model.size()));
    ASSERT_TRUE(file.Close());
  }
}

TEST_P(CheckedFileEdit, InsertAndDeleteOfThreeBytesRestoreTheFile) {
  const std::string original = Pattern(70000);
  OpenWith(original);
  ASSERT_TRUE(file.InsertBytes(0, "xyz", 3));
  EXPECT_EQ(Contents(), "xyz" + original);
  ASSERT_TRUE(file.DeleteRange(0, 3));
  EXPECT_EQ(Contents(), original);
  EXPECT_TRUE(file.DeleteRange(70000, 5));  // at the end: nothing to do
  EXPECT_EQ(Contents(), original);
}

TEST_P(CheckedFileEdit, ReplaceGrowsShrinksOrOnlyDeletes) {
  OpenWith("0123456789");
  ASSERT_TRUE(file.ReplaceRange(2, 2, "abcde", 5));
  EXPECT_EQ(Contents(), "01abcde456789");
  ASSERT_TRUE(file.ReplaceRange(2, 5, "AB", 2));
  EXPECT_EQ(Contents(), "01AB456789");
  ASSERT_TRUE(file.ReplaceRange(2, 2, "ignored", 0));
  EXPECT_EQ(Contents(), "01456789");
  ASSERT_TRUE(file.ReplaceRange(6, 100, "end", 3));  // the old range is cut at the end
  EXPECT_EQ(Contents(), "014567end");
  EXPECT_EQ(file.Size(), 9);
}

TEST_P(CheckedFileEdit, AReadOnlyObjectEditsNothing) {
  Make("abc");
  ASSERT_TRUE(file.OpenExisting(0, 0));
  EXPECT_FALSE(file.InsertBytes(1, "x", 1));
  EXPECT_EQ(file.LastError(), ZQ_FILE_SYSTEM_ERROR);
  EXPECT_FALSE(file.DeleteRange(0, 1));
  EXPECT_FALSE(file.WriteBlock("x", 1));
  EXPECT_EQ(Contents(), "abc");
}

TEST_P(CheckedFileEdit, AnEditThatCannotCompleteLeavesTheFileAsItWas) {
  const std::string original = Pattern(5000);
  Make(original);
  const std::string path = dir.File("f");
  const pid_t child = fork();
  if (child == 0) {
    // Writes beyond 5010 bytes fail (with EFBIG instead of a signal).
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{5010, 5010};
    setrlimit(RLIMIT_FSIZE, &limit);
    cZqFile f(W(path).c_str(), nullptr, nullptr);
    const std::string block(200, 'x');
    const bool opened = f.Open(ZQ_OPEN_READ_WRITE | ZQ_OPEN_EXISTING);
    _exit(!opened ? 2 : f.InsertBytes(100, block.data(), block.size()) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(Contents(), original);
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"f"});
}

TEST(CheckedFileRewrite, KeepsTheModeAndTheLink) {
  quor_test::TempDir dir;
  dir.Write("f", "hello world");
  ASSERT_EQ(chmod(dir.File("f").c_str(), 0640), 0);
  ASSERT_EQ(symlink("f", dir.File("link").c_str()), 0);
  cZqFile file(W(dir.File("link")).c_str(), nullptr, nullptr);
  ASSERT_TRUE(file.Open(ZQ_OPEN_READ_WRITE | ZQ_OPEN_EXISTING));
  ASSERT_TRUE(file.ReplaceRange(6, 5, "there", 5));
  ASSERT_TRUE(file.InsertBytes(5, ",", 1));
  EXPECT_TRUE(file.WriteStrings("!"));  // the object writes to the new file
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(dir.Read("f"), "hello,!there");
  EXPECT_EQ(file_test::ModeOf(dir.File("f")), 0640u);
  struct stat st;
  ASSERT_EQ(lstat(dir.File("link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(CheckedFileLargeEdit, EditsAroundEightMebibytesAgreeWithAModel) {
  for (const size_t size : {size_t{0x800000} - 1, size_t{0x800002} + 3}) {
    quor_test::TempDir dir;
    std::string model = Pattern(size);
    dir.Write("f", model);
    cZqFile file(W(dir.File("f")).c_str(), nullptr, nullptr);
    ASSERT_TRUE(file.Open(ZQ_OPEN_READ_WRITE | ZQ_OPEN_EXISTING));
    ASSERT_TRUE(file.InsertBytes(5, "inserted", 8));
    model.insert(5, "inserted");
    ASSERT_TRUE(file.DeleteRange(size / 2, 70001));
    model.erase(size / 2, 70001);
    ASSERT_TRUE(file.ReplaceRange(model.size() - 10, 3, "0123456789", 10));
    model.replace(model.size() - 10, 3, "0123456789");
    EXPECT_EQ(dir.Read("f") == model, true) << size;
    EXPECT_EQ(file.LocateStringA("inserted", ZQ_LOCATE_FROM_START, 0, 0), 1);
    EXPECT_EQ(file.Position(), 5);
  }
}

}  // namespace runtime_files_checked_file_edit_test
