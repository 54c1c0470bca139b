// Configuration files that several writers use at once. Two processes write one file at the same
// time, as two windows of the program do, or WinQuorRecent beside a running one: every write must
// answer ZQ_OK and, where its writer is alone in its section, read back as written, and the file
// must end as one sound write after another leaves it, whatever the checked file's rewrite limit
// (the file is replaced whole at every size). A write that meets another writer's lock waits for it
// a bounded number of tries and gives up when the other does not let go; a reader never waits.
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/config_file.h"
#include "app_test_support.h"
#include "runtime/files/checked_file.h"
#include "support/config_writers.h"
#include "support/lock_holder.h"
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

// The back-to-back writers' runs, the writes of each list writer in a run (a quarter of them of
// the script writer), and their wait for the lock.
constexpr u32 kBackToBackRuns = 3;
constexpr u32 kBackToBackWrites = 120;
constexpr quor::LockWait kBackToBackWait = {1, 300, nullptr};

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

// Runs the writers of round in processes of their own, all starting at once, on a file that
// starts from StartConfigText(); "" when every write answered ZQ_OK and read back as it should
// and the file ended as one sound write after another leaves it.
std::string RunWriterProcesses(TempDir& program, const ConfigRound& round) {
  program.Write(kConfigFileName, StartConfigText());
  const u64 saved_limit = quor::cZqFile::EditRewriteLimit();
  quor::cZqFile::SetEditRewriteLimit(round.in_place ? 0 : saved_limit);
  int start[2];
  if (pipe(start) != 0) return "no pipe";
  std::string failures;
  {
    std::vector<std::unique_ptr<WriterProcess>> writers;
    for (const ConfigWriter& writer : round.writers)
      writers.push_back(std::make_unique<WriterProcess>(writer, start));
    close(start[0]);
    close(start[1]);  // all begin now
    for (auto& writer : writers) failures += writer->Finish();
  }
  quor::cZqFile::SetEditRewriteLimit(saved_limit);
  failures += CheckFinalConfig(program.Read(kConfigFileName), round.writers);
  if (program.Entries() != std::set<std::string>{kConfigFileName}) failures += "files were left";
  return failures;
}

TEST_F(ConfigFileConcurrency, TwoProcessesKeepEveryWriteAndTheFileWhole) {
  for (const ConfigRound& round : ConfigRounds()) {
    SCOPED_TRACE(round.label);
    EXPECT_EQ(RunWriterProcesses(program, round), "");
  }
}

// Writers in three processes that each write again the moment a write ends, so that one of them
// holds the lock nearly all the time: each waiting write must get its turn as the others come
// and go, and none may give up, however often the runs are repeated. The wait is shorter than
// the usual one so that a waiter that loses its turns runs out of it within the run.
TEST_F(ConfigFileConcurrency, BackToBackWritersInThreeProcessesNeverGiveUp) {
  const quor::LockWait saved_wait = quor::ConfigLockWait();
  quor::SetConfigLockWait(kBackToBackWait);
  const ConfigRound round = {"two lists and a script, back to back",
                             false,
                             {{ConfigWrites::kRecentFiles, 'A', kBackToBackWrites, false},
                              {ConfigWrites::kRecentFiles, 'B', kBackToBackWrites, false},
                              {ConfigWrites::kUserScript, 'S', kBackToBackWrites / 4, true}}};
  for (u32 run = 0; run < kBackToBackRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    EXPECT_EQ(RunWriterProcesses(program, round), "");
  }
  quor::SetConfigLockWait(saved_wait);
}

// The rounds of the configuration's lock wait, counted; before round release_at (0: never) the
// test's action runs, in the waiting command's own thread.
struct LockWaitProbe {
  u32 rounds = 0;
  u32 release_at = 0;
  std::function<void()> release;
};
LockWaitProbe g_probe;
void CountingRound(u32 round) {
  ++g_probe.rounds;
  if (round == g_probe.release_at && g_probe.release) g_probe.release();
}
constexpr u32 kRounds = 6;
// Short rounds for a holder that never lets go; a long one for a holder that lets go during it,
// far longer than the waiting write needs then (a round that ran out would show as a hang).
constexpr quor::LockWait kShortWait = {kRounds, 1, CountingRound};
constexpr quor::LockWait kLongWait = {kRounds, 60000, CountingRound};

// A command of the configuration and what it answers.
struct CommandCase {
  const char* label;
  u32 code;
  // The text of ZQ_CMD_WRITE_USER_SCRIPT and ZQ_CMD_WRITE_SETUP_TEXT; ZQ_CMD_ADD_RECENT_FILE
  // adds "/d/new.sdf" of type 5.
  const char* text;
  bool writes;
  std::optional<std::string> answer;  // what a reader answers
};

StatusCode SendCommand(RecordingAppHost& host, const CommandCase& c,
                       std::optional<std::string>* answer) {
  const ZqRecentFileRequest request = {5, {0, 0}, "/d/new.sdf"};
  host.app->result = 0;
  if (c.code == ZQ_CMD_ADD_RECENT_FILE)
    host.Send(c.code, &request);
  else
    host.Send(c.code, c.text);
  answer->reset();
  if (!c.writes)
    if (char* text = ResultAs<char>(host.app)) {
      *answer = std::string(text);
      host.Send(ZQ_CMD_FREE_RESULT, &text);
    }
  return host.app->status;
}

class ConfigFileLock : public ConfigFileConcurrency {
 protected:
  void SetUp() override {
    ConfigFileConcurrency::SetUp();
    g_probe = LockWaitProbe();
    quor::SetConfigLockWait(kShortWait);
  }
  void TearDown() override {
    quor::SetConfigLockWait(saved_wait_);
    g_probe = LockWaitProbe();
    ConfigFileConcurrency::TearDown();
  }

  const std::string first_ = "ZqApp Configuration\r\n\r\n";
  const std::string recent_ = "Recent files:\r\n\"/d/a.sdf\"5\r\n";
  const std::string script_ = "User's script:\r\n\"FIT 1\"\r\n";
  const std::string setup_ = "Setup:\r\nK 1\r\n";
  const std::string sound_ = first_ + recent_ + "\r\n" + script_ + "\r\n" + setup_;

 private:
  const quor::LockWait saved_wait_ = quor::ConfigLockWait();
};

// Another process holds the folder's lock and never lets go within the wait (a writer stopped in
// a debugger, a hung program, another user's shared lock on a folder it may only read). Every
// write waits kRounds rounds and answers ZQ_FILE_SHARING_ERROR, changing nothing; every
// reader reads the file as it stands without waiting. All of them answer while the other still
// holds the lock.
TEST_F(ConfigFileLock, AWriteGivesUpABusyFolderAndAReaderDoesNotWait) {
  const CommandCase commands[] = {
      {"reading the recent files", ZQ_CMD_READ_RECENT_FILES, nullptr, false, "\"/d/a.sdf\"5"},
      {"reading the script", ZQ_CMD_READ_USER_SCRIPT, nullptr, false, "FIT 1"},
      {"reading the setup", ZQ_CMD_READ_SETUP_TEXT, nullptr, false, "K 1\r\n"},
      {"adding a recent file", ZQ_CMD_ADD_RECENT_FILE, nullptr, true, std::nullopt},
      {"clearing the recent files", ZQ_CMD_CLEAR_RECENT_FILES, nullptr, true, std::nullopt},
      {"writing the script", ZQ_CMD_WRITE_USER_SCRIPT, "ILT 2", true, std::nullopt},
      {"writing the setup", ZQ_CMD_WRITE_SETUP_TEXT, "K 2", true, std::nullopt},
  };
  program.Write("config.txt", sound_);
  for (const bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "an exclusive lock" : "a shared lock");
    LockHolder other(program.path(), exclusive);
    ASSERT_TRUE(other.Took());
    for (const CommandCase& c : commands) {
      SCOPED_TRACE(c.label);
      RecordingAppHost host;
      g_probe.rounds = 0;
      std::optional<std::string> answer;
      const StatusCode status = SendCommand(host, c, &answer);
      EXPECT_EQ(status, c.writes ? ZQ_FILE_SHARING_ERROR : ZQ_OK);
      EXPECT_EQ(g_probe.rounds, c.writes ? kRounds : 0);
      EXPECT_EQ(answer, c.answer);
      EXPECT_TRUE(other.HeldThroughout());
      EXPECT_EQ(program.Read("config.txt"), sound_);
      EXPECT_EQ(program.Entries(), std::set<std::string>{"config.txt"});
    }
  }
}

struct WaitCase {
  const char* label;
  CommandCase command;
  std::string after;  // the file after the command
};

// The other writer ends within the wait: in the first round its write goes into the file (a
// rename, as every write makes) and it lets go. The write waiting for it has the lock within that
// round and starts from the text the other one left, so that neither write is lost.
TEST_F(ConfigFileLock, AWriteWaitsForAWriterThatEndsWithinTheWait) {
  const std::string left = first_ + recent_ + "\r\n" + script_;  // the other writer's text
  const WaitCase cases[] = {
      {"adding a recent file",
       {"", ZQ_CMD_ADD_RECENT_FILE, nullptr, true, std::nullopt},
       first_ + "Recent files:\r\n\"/d/new.sdf\"5\r\n\"/d/a.sdf\"5\r\n\r\n" + script_},
      {"writing the script",
       {"", ZQ_CMD_WRITE_USER_SCRIPT, "ILT 2", true, std::nullopt},
       first_ + recent_ + "\r\nUser's script:\r\n\"ILT 2\"\r\n"},
      {"writing the setup",
       {"", ZQ_CMD_WRITE_SETUP_TEXT, "K 2", true, std::nullopt},
       left + "\r\nSetup:\r\nK 2\r\n"},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.label);
    program.Write("config.txt", first_ + "Recent files:\r\n");  // the text before the other write
    LockHolder other(program.path(), true);
    ASSERT_TRUE(other.Took());
    quor::SetConfigLockWait(kLongWait);
    g_probe.rounds = 0;
    g_probe.release_at = 1;
    g_probe.release = [&] {
      program.Write("other.tmp", left);
      ASSERT_EQ(std::rename(program.File("other.tmp").c_str(), program.File("config.txt").c_str()),
                0);
      other.Release();
    };
    RecordingAppHost host;
    std::optional<std::string> answer;
    EXPECT_EQ(SendCommand(host, c.command, &answer), ZQ_OK);
    EXPECT_EQ(g_probe.rounds, 1u);
    EXPECT_EQ(program.Read("config.txt"), c.after);
    EXPECT_EQ(program.Entries(), std::set<std::string>{"config.txt"});
  }
}

}  // namespace app_config_file_concurrency_test
}  // namespace quor_test
