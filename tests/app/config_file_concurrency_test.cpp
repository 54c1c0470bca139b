// Configuration files that several writers use at once. Two processes write one file at the same
// time, as two windows of the program do, or WinQuorRecent beside a running one: every write must
// answer ZQ_OK and, where its writer is alone in its section, read back as written, and the file
// must end as one sound write after another leaves it, whether edits rewrite it whole or move its
// bytes in place. And a command that comes while another writer's edit is under way waits for it
// to end.
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/commands.h"
#include "app_test_support.h"
#include "runtime/files/checked_file.h"
#include "runtime/platform/file_layer.h"
#include "support/config_writers.h"
#include "support/temp_dir.h"

namespace quor_test {
namespace app_config_file_concurrency_test {

// One writer in a child process: it waits until the start pipe is closed, makes its writes and
// sends what went wrong back through a pipe of its own.
class WriterProcess {
 public:
  WriterProcess(const ConfigWriter& writer, const int start[2]) {
    int report[2];
    if (pipe(report) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(start[1]);
      close(report[0]);
      char byte;
      while (read(start[0], &byte, 1) < 0 && errno == EINTR) {
      }
      const std::string failures = RunConfigWriter(writer);
      size_t sent = 0;
      while (sent < failures.size()) {
        const ssize_t n = write(report[1], failures.data() + sent, failures.size() - sent);
        if (n <= 0 && errno != EINTR) break;
        if (n > 0) sent += static_cast<size_t>(n);
      }
      _exit(0);
    }
    close(report[1]);
    if (pid_ < 0)
      close(report[0]);
    else
      report_ = report[0];
  }
  WriterProcess(const WriterProcess&) = delete;
  WriterProcess& operator=(const WriterProcess&) = delete;

  // Waits for the child; what it reported, "" when all went well.
  std::string Finish() {
    if (pid_ <= 0) return "the writer process could not be started";
    std::string report;
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(report_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      report.append(buffer, static_cast<size_t>(n));
    }
    close(report_);
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_ || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      report += "the writer process did not end normally";
    return report;
  }

 private:
  pid_t pid_ = -1;
  int report_ = -1;
};

class ConfigFileConcurrency : public testing::Test {
 protected:
  void SetUp() override {
    saved_folder_ = quor::LibraryHostInfo().programFolder;
    const std::string folder = program.path() + "/";
    quor::SetLibraryProgramFolder(std::u16string(folder.begin(), folder.end()).c_str());
  }
  void TearDown() override {
    quor::cZqFile::SetEditRewriteLimit(saved_limit_);
    quor::SetLibraryProgramFolder(saved_folder_.c_str());
  }

  TempDir program;
  const u64 saved_limit_ = quor::cZqFile::EditRewriteLimit();

 private:
  std::u16string saved_folder_;
};

TEST_F(ConfigFileConcurrency, TwoProcessesKeepEveryWriteAndTheFileWhole) {
  for (const ConfigRound& round : ConfigRounds()) {
    SCOPED_TRACE(round.label);
    program.Write(kConfigFileName, StartConfigText());
    quor::cZqFile::SetEditRewriteLimit(round.in_place ? 0 : saved_limit_);
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<std::string> reports;
    {
      WriterProcess first(round.writers[0], start), second(round.writers[1], start);
      close(start[0]);
      close(start[1]);  // both begin now
      reports = {first.Finish(), second.Finish()};
    }
    quor::cZqFile::SetEditRewriteLimit(saved_limit_);
    for (const std::string& report : reports) EXPECT_EQ(report, "");
    EXPECT_EQ(CheckFinalConfig(program.Read(kConfigFileName), round.writers), "");
    EXPECT_EQ(program.Entries(), std::set<std::string>{kConfigFileName});
  }
}

constexpr char kLocks[] = "/proc/locks";

// Whether a holder waits for an advisory lock on the file or folder at path: the system's list of
// locks marks every waiter with "->" and names the file by device and inode.
bool SomeoneWaitsFor(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  char id[64];
  std::snprintf(id, sizeof id, " %02x:%02x:%llu ", major(st.st_dev), minor(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  std::ifstream locks(kLocks);
  std::string line;
  while (std::getline(locks, line))
    if (line.find("->") != std::string::npos && (line + " ").find(id) != std::string::npos)
      return true;
  return false;
}

struct WaitCase {
  const char* label;
  u32 code;
  // The script of ZQ_CMD_WRITE_USER_SCRIPT; ZQ_CMD_ADD_RECENT_FILE adds "/d/new.sdf" of type
  // DATA_SOURCE_STELAR.
  const char* text;
  std::optional<std::string> answer;  // what a reader answers
  std::string after;                  // the file after a writer
};

// While another writer holds the folder's lock, the file stands half edited (its bytes after the
// first line are zeros, as an edit in place leaves them before it has moved them all). A command
// that comes then must wait for the lock, and see the file as the writer leaves it.
TEST_F(ConfigFileConcurrency, ACommandWaitsForAnEditUnderWay) {
  if (!std::ifstream(kLocks)) GTEST_SKIP() << "no " << kLocks << " to see a waiter in";
  const std::string first = "ZqApp Configuration\r\n\r\n";
  const std::string recent = "Recent files:\r\n\"/d/a.sdf\"5\r\n";
  const std::string script = "User's script:\r\n\"FIT 1\"\r\n";
  const std::string sound = first + recent + "\r\n" + script;
  const std::string half_edited = first + std::string(sound.size() - first.size(), '\0');
  const WaitCase cases[] = {
      {"reading the recent files", ZQ_CMD_READ_RECENT_FILES, nullptr, "\"/d/a.sdf\"5", sound},
      {"reading the script", ZQ_CMD_READ_USER_SCRIPT, nullptr, "FIT 1", sound},
      {"adding a recent file", ZQ_CMD_ADD_RECENT_FILE, nullptr, std::nullopt,
       first + "Recent files:\r\n\"/d/new.sdf\"5\r\n\"/d/a.sdf\"5\r\n\r\n" + script},
      {"writing the script", ZQ_CMD_WRITE_USER_SCRIPT, "ILT 2", std::nullopt,
       first + recent + "\r\nUser's script:\r\n\"ILT 2\"\r\n"},
  };
  const std::string path = program.File("config.txt");
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.label);
    auto writer = std::make_unique<quor::AdvisoryLock>(program.path(), true);
    ASSERT_EQ(writer->Status(), ZQ_OK);
    program.Write("config.txt", half_edited);
    RecordingAppHost host;
    const ZqRecentFileRequest request = {5, {0, 0}, "/d/new.sdf"};
    std::atomic<bool> done{false};
    std::thread command([&] {
      host.app->result = 0;
      if (c.code == ZQ_CMD_ADD_RECENT_FILE)
        host.Send(c.code, &request);
      else
        host.Send(c.code, c.text);
      done = true;
    });
    const timespec pause = {0, 1000000};
    while (!done && !SomeoneWaitsFor(program.path())) nanosleep(&pause, nullptr);
    const bool waited = !done;
    program.Write("config.txt", sound);  // the writer's edit ends, then its lock
    writer.reset();
    command.join();
    EXPECT_TRUE(waited);
    EXPECT_EQ(host.app->status, ZQ_OK);
    char* text = ResultAs<char>(host.app);
    EXPECT_EQ(text ? std::optional<std::string>(text) : std::nullopt, c.answer);
    if (text) host.Send(ZQ_CMD_FREE_RESULT, &text);
    EXPECT_EQ(program.Read("config.txt"), c.after);
  }
}

}  // namespace app_config_file_concurrency_test
}  // namespace quor_test
