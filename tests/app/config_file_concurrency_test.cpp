// Configuration files that several writers use at once. Two processes write one file at the same
// time, as two windows of the program do, or WinQuorRecent beside a running one: every write must
// answer ZQ_OK and, where its writer is alone in its section, read back as written, and the file
// must end as one sound write after another leaves it, whatever the checked file's rewrite limit
// (the file is replaced whole at every size), also where the writers reach the file through links.
// A write that meets another writer's lock waits while writers come and go, and gives up only when
// one holder keeps the lock through the bound; it waits in the host's own process, whatever the
// host does with signals and processes. A reader never waits.
#include <errno.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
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

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// One writer in a child process: it waits until the start pipe is closed, makes its writes and
// sends what went wrong back through a pipe of its own. With a folder, that is the program's
// folder of its process, where its configuration file is.
class WriterProcess {
 public:
  WriterProcess(const ConfigWriter& writer, const int start[2],
                const std::string& folder = std::string()) {
    int report[2];
    if (pipe(report) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(start[1]);
      close(report[0]);
      char byte;
      while (read(start[0], &byte, 1) < 0 && errno == EINTR) {
      }
      if (!folder.empty()) quor::SetLibraryProgramFolder(Wide(folder + "/").c_str());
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
    quor::SetLibraryProgramFolder(Wide(program.path() + "/").c_str());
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

// A writer and the folder of the program in whose process it runs ("" the test's own).
struct PlacedWriter {
  ConfigWriter writer;
  std::string folder;
};

// Runs the writers in processes of their own, all starting at once; what went wrong in them, ""
// when every write answered ZQ_OK and read back as it should.
std::string RunPlacedWriters(const std::vector<PlacedWriter>& placed) {
  int start[2];
  if (pipe(start) != 0) return "no pipe";
  std::vector<std::unique_ptr<WriterProcess>> writers;
  for (const PlacedWriter& p : placed)
    writers.push_back(std::make_unique<WriterProcess>(p.writer, start, p.folder));
  close(start[0]);
  close(start[1]);  // all begin now
  std::string failures;
  for (auto& writer : writers) failures += writer->Finish();
  return failures;
}

// Runs the writers of round in processes of their own, all starting at once, on a file that
// starts from StartConfigText(); "" when every write answered ZQ_OK and read back as it should
// and the file ended as one sound write after another leaves it.
std::string RunWriterProcesses(TempDir& program, const ConfigRound& round) {
  program.Write(kConfigFileName, StartConfigText());
  const u64 saved_limit = quor::cZqFile::EditRewriteLimit();
  quor::cZqFile::SetEditRewriteLimit(round.in_place ? 0 : saved_limit);
  std::vector<PlacedWriter> placed;
  for (const ConfigWriter& writer : round.writers) placed.push_back({writer, std::string()});
  std::string failures = RunPlacedWriters(placed);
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

// Writers in three and in eight processes that each write again the moment a write ends, so that
// one of them holds the lock nearly all the time, with the program's own wait: each waiting write
// must get its turn as the others come and go, however long they take on a busy machine (each
// turn synced to disk), and none may give up, however often the runs are repeated.
TEST_F(ConfigFileConcurrency, BackToBackWritersInThreeToEightProcessesNeverGiveUp) {
  using W = ConfigWrites;
  const struct {
    const char* label;
    u32 runs;
    std::vector<ConfigWriter> writers;  // the last one alone in the script
  } rows[] = {
      {"two lists and a script",
       2,
       {{W::kRecentFiles, 'A', 100, false},
        {W::kRecentFiles, 'B', 100, false},
        {W::kUserScript, 'S', 25, true}}},
      {"seven lists and a script",
       1,
       {{W::kRecentFiles, 'A', 30, false},
        {W::kRecentFiles, 'B', 30, false},
        {W::kRecentFiles, 'C', 30, false},
        {W::kRecentFiles, 'D', 30, false},
        {W::kRecentFiles, 'E', 30, false},
        {W::kRecentFiles, 'F', 30, false},
        {W::kRecentFiles, 'G', 30, false},
        {W::kUserScript, 'S', 8, true}}},
  };
  ASSERT_EQ(quor::ConfigLockWait().bound_ms, quor::kLockWait.bound_ms);
  for (const auto& r : rows) {
    for (u32 run = 0; run < r.runs; ++run) {
      SCOPED_TRACE(std::string(r.label) + ", run " + std::to_string(run));
      EXPECT_EQ(RunWriterProcesses(program, {r.label, false, r.writers}), "");
    }
  }
}

// Writers of one file that reach it through links from folders of their own, and a writer of
// another file in the folder a link points into, all at once: the writers of one file exclude each
// other however they reach it (no write lost), and none removes the temporary file of a writer
// whose lock it does not hold (no write refused).
TEST_F(ConfigFileConcurrency, WritersThroughLinksExcludeEachOtherAndKeepTheirFiles) {
  constexpr u32 kWrites = 60;
  const ConfigWriter a = {ConfigWrites::kRecentFiles, 'A', kWrites, false};
  const ConfigWriter b = {ConfigWrites::kRecentFiles, 'B', kWrites, false};
  const ConfigWriter c = {ConfigWrites::kRecentFiles, 'C', kWrites, true};
  const ConfigWriter a_alone = {ConfigWrites::kRecentFiles, 'A', kWrites, true};
  using Names = std::set<std::string>;
  const struct {
    const char* label;
    // The configuration files of the folders one and two: links to the file in the folder
    // shared ("" a file of their own).
    const char* one_links_to;
    const char* two_links_to;
    std::vector<PlacedWriter> writers;  // the folders: "one", "two", "shared"
    // Each file of the folder shared, with its writers; and the entries of the folder.
    std::vector<std::pair<std::string, std::vector<ConfigWriter>>> files;
    Names shared_entries;
  } rows[] = {
      {"two folders whose files link to one file",
       "shared.config",
       "shared.config",
       {{a, "one"}, {b, "two"}},
       {{"shared.config", {a, b}}},
       {"shared.config"}},
      {"a link into the folder of another program's file",
       "A.config",
       "",
       {{a_alone, "one"}, {c, "shared"}},
       {{"A.config", {a_alone}}, {kConfigFileName, {c}}},
       {"A.config", kConfigFileName}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    TempDir top;
    for (const char* folder : {"one", "two", "shared"})
      ASSERT_EQ(mkdir(top.File(folder).c_str(), 0755), 0);
    for (const auto& file : r.files) top.Write("shared/" + file.first, StartConfigText());
    const std::pair<const char*, const char*> links[] = {{"one", r.one_links_to},
                                                         {"two", r.two_links_to}};
    for (const auto& link : links) {
      if (!*link.second) continue;
      ASSERT_EQ(symlink(("../shared/" + std::string(link.second)).c_str(),
                        top.File(std::string(link.first) + "/" + kConfigFileName).c_str()),
                0);
    }
    std::vector<PlacedWriter> writers = r.writers;
    for (PlacedWriter& w : writers) w.folder = top.File(w.folder);
    EXPECT_EQ(RunPlacedWriters(writers), "");
    for (const auto& file : r.files) {
      SCOPED_TRACE(file.first);
      EXPECT_EQ(CheckFinalConfig(top.Read("shared/" + file.first), file.second), "");
    }
    EXPECT_EQ(EntriesOf(top.File("shared")), r.shared_entries);
    EXPECT_EQ(EntriesOf(top.File("one")), Names{kConfigFileName});
  }
}

// The tries of the configuration's lock wait, counted, and the waits they began; before try
// release_at (0: never) the test's action runs, in the waiting command's own thread.
struct LockWaitProbe {
  u32 tries = 0;
  u32 waits = 0;
  u32 release_at = 0;
  std::function<void()> release;
};
LockWaitProbe g_probe;
void CountingTry(u32 tries) {
  ++g_probe.tries;
  if (tries == 1) ++g_probe.waits;
  if (tries == g_probe.release_at && g_probe.release) g_probe.release();
}
// A short bound for a holder that never lets go; a long one for a holder that lets go during it,
// far longer than the waiting write needs then (a bound that ran out would show as a hang).
constexpr quor::LockWait kShortWait = {5, CountingTry};
constexpr quor::LockWait kLongWait = {60000, CountingTry};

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
// write waits and answers ZQ_FILE_SHARING_ERROR, changing nothing; every reader reads the file as
// it stands without waiting. All of them answer while the other still holds the lock.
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
      g_probe.waits = 0;
      std::optional<std::string> answer;
      const StatusCode status = SendCommand(host, c, &answer);
      EXPECT_EQ(status, c.writes ? ZQ_FILE_SHARING_ERROR : ZQ_OK);
      EXPECT_EQ(g_probe.waits, c.writes ? 1u : 0u);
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

// The other writer ends within the wait: before the first try its write goes into the file (a
// rename, as every write makes) and it lets go. The write waiting for it has the lock with that
// try and starts from the text the other one left, so that neither write is lost.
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
    g_probe.tries = 0;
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
    EXPECT_EQ(g_probe.tries, 1u);
    EXPECT_EQ(program.Read("config.txt"), c.after);
    EXPECT_EQ(program.Entries(), std::set<std::string>{"config.txt"});
  }
}

// A host in a child process that leads a process group of its own, so that a signal to its group
// reaches no one else, and keeps no descriptor of the test's: body runs there and answers its exit
// code; what it writes to its standard output comes back, and on_output sees it as it comes. A
// watchdog ends a host that runs for minutes (a wait without end).
struct HostRun {
  bool ended = false;  // it ended by itself
  int exit_code = -1;
  std::string output;
};
constexpr int kHostWatchdogMs = 240000;

HostRun RunHost(const std::function<int()>& body,
                const std::function<void(const std::string&)>& on_output = nullptr) {
  HostRun run;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    dup2(out[1], STDOUT_FILENO);
    // Nothing of the test's stays open in the host (the pipe that lets a holder go, above all).
    syscall(SYS_close_range, 3u, ~0u, 0);
    _exit(body());
  }
  close(out[1]);
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  bool hung = false;
  for (;;) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long waited =
        (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (waited >= kHostWatchdogMs) {
      hung = true;
      break;
    }
    pollfd readable = {out[0], POLLIN, 0};
    if (poll(&readable, 1, static_cast<int>(kHostWatchdogMs - waited)) <= 0) continue;
    char buffer[256];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    run.output.append(buffer, static_cast<size_t>(n));
    if (on_output) on_output(run.output);
  }
  close(out[0]);
  if (hung) {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
  }
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && !hung) {
    run.ended = true;
    run.exit_code = WEXITSTATUS(status);
  }
  return run;
}

// What a host child writes to its standard output, with system calls only.
void Say(const std::string& text) {
  if (write(STDOUT_FILENO, text.data(), text.size()) < 0) {
    // The test finds the text missing.
  }
}

// The status of a recent-file write of a host of its own (a status fits an exit code).
int AddRecentFileInHost() {
  RecordingAppHost host;
  const ZqRecentFileRequest request = {5, {0, 0}, "/d/new.sdf"};
  host.Send(ZQ_CMD_ADD_RECENT_FILE, &request);
  return static_cast<int>(host.app->status);
}

volatile sig_atomic_t g_interrupts = 0;
void CountInterrupt(int) { g_interrupts = g_interrupts + 1; }

// A bound well beyond the interval of the host's signals, so that many come within it.
constexpr u32 kInterruptedBoundMs = 100;

// Sources of signals that a host may have running while it writes: a timer, and children that it
// starts and that end one after another. Each starts in the host; Stop ends it.
struct SignalSource {
  const char* label;
  int signal;
  void (*start)();
  void (*stop)();
};
std::atomic<bool> g_children_stop{false};
std::thread g_children;
const SignalSource kSignalSources[] = {
    {"a timer every millisecond", SIGALRM,
     [] {
       const itimerval every = {{0, 1000}, {0, 1000}};
       setitimer(ITIMER_REAL, &every, nullptr);
     },
     [] {
       const itimerval none = {{0, 0}, {0, 0}};
       setitimer(ITIMER_REAL, &none, nullptr);
     }},
    {"children that end one after another", SIGCHLD,
     [] {
       // The signals go to the writing thread: this one blocks them.
       g_children = std::thread([] {
         sigset_t blocked;
         sigemptyset(&blocked);
         sigaddset(&blocked, SIGCHLD);
         pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
         while (!g_children_stop) {
           const pid_t child = fork();
           if (child == 0) _exit(0);
           if (child > 0) waitpid(child, nullptr, 0);
           usleep(500);
         }
       });
     },
     [] {
       g_children_stop = true;
       g_children.join();
     }},
};

// A host that catches signals while another program keeps the lock: signals that interrupt the
// wait again and again neither end it early nor start its bound again, so that the write gives up
// after the bound, with the file byte for byte.
TEST_F(ConfigFileLock, SignalsThatInterruptTheWaitKeepItsBound) {
  program.Write("config.txt", sound_);
  for (const SignalSource& source : kSignalSources) {
    SCOPED_TRACE(source.label);
    LockHolder other(program.path(), true);
    ASSERT_TRUE(other.Took());
    const HostRun run = RunHost([&source] {
      struct sigaction action = {};
      action.sa_handler = CountInterrupt;
      sigaction(source.signal, &action, nullptr);
      quor::SetConfigLockWait({kInterruptedBoundMs, nullptr});
      source.start();
      const int status = AddRecentFileInHost();
      source.stop();
      Say(std::to_string(g_interrupts));
      return status;
    });
    EXPECT_TRUE(run.ended) << "the wait did not end";
    EXPECT_EQ(run.exit_code, static_cast<int>(ZQ_FILE_SHARING_ERROR));
    EXPECT_GT(std::atoi(run.output.c_str()), 0) << "no signal came during the wait";
    EXPECT_TRUE(other.HeldThroughout());
    EXPECT_EQ(program.Read("config.txt"), sound_);
    EXPECT_EQ(program.Entries(), std::set<std::string>{"config.txt"});
  }
}

void SignalTheGroup(u32 tries) {
  if (tries == 1) kill(0, SIGTERM);
}

// A signal to the host's process group while a write waits (a service manager stopping the
// program, Ctrl-C in its terminal) runs the host's handler once: nothing of the host runs in any
// other process of its group.
TEST_F(ConfigFileLock, ASignalToTheHostsGroupDuringAWaitRunsItsHandlerOnce) {
  program.Write("config.txt", sound_);
  LockHolder other(program.path(), true);
  ASSERT_TRUE(other.Took());
  const HostRun run = RunHost([] {
    struct sigaction action = {};
    action.sa_handler = [](int) {
      Say("handler ran\n");
      _exit(3);
    };
    sigaction(SIGTERM, &action, nullptr);
    quor::SetConfigLockWait({60000, SignalTheGroup});
    AddRecentFileInHost();
    return 1;  // the handler ends the host
  });
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(run.output, "handler ran\n");
  EXPECT_TRUE(other.HeldThroughout());
  EXPECT_EQ(program.Read("config.txt"), sound_);
}

// Makes every later attempt of the process to start a process or a thread fail with EAGAIN, as a
// process limit or a full pids group does.
bool ForbidNewProcesses() {
  const long calls[] = {
#ifdef SYS_clone
      SYS_clone,
#endif
#ifdef SYS_clone3
      SYS_clone3,
#endif
#ifdef SYS_fork
      SYS_fork,
#endif
#ifdef SYS_vfork
      SYS_vfork,
#endif
  };
  std::vector<sock_filter> filter = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<u32>(offsetof(seccomp_data, nr)))};
  for (const long call : calls) {
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<u32>(call), 0, 1));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAGAIN));
  }
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog program = {static_cast<unsigned short>(filter.size()), filter.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

constexpr char kWaiting[] = "waiting\n";
void TellWaiting(u32 tries) {
  if (tries == 1) Say(kWaiting);
}

// Where no process or thread can be made, a write that meets another's lock waits for it all the
// same and writes once the other lets go.
TEST_F(ConfigFileLock, AWriteWaitsAndWritesWhereNoProcessCanBeMade) {
  constexpr int kCannotForbid = 250, kStillMade = 251;
  program.Write("config.txt", sound_);
  LockHolder other(program.path(), true);
  ASSERT_TRUE(other.Took());
  const HostRun run = RunHost(
      [] {
        if (!ForbidNewProcesses()) return kCannotForbid;
        const pid_t child = fork();
        if (child == 0) _exit(0);
        pthread_t thread;
        const bool threaded =
            pthread_create(
                &thread, nullptr, [](void*) -> void* { return nullptr; }, nullptr) == 0;
        if (child >= 0 || threaded) return kStillMade;
        quor::SetConfigLockWait({60000, TellWaiting});
        return AddRecentFileInHost();
      },
      [&other](const std::string& output) {
        if (output == kWaiting) other.Release();
      });
  ASSERT_TRUE(run.ended);
  if (run.exit_code == kCannotForbid) GTEST_SKIP() << "the system cannot forbid new processes";
  ASSERT_NE(run.exit_code, kStillMade) << "processes could still be made";
  EXPECT_EQ(run.exit_code, static_cast<int>(ZQ_OK));
  EXPECT_EQ(run.output, kWaiting);
  EXPECT_EQ(program.Read("config.txt"),
            first_ + "Recent files:\r\n\"/d/new.sdf\"5\r\n\"/d/a.sdf\"5\r\n\r\n" + script_ +
                "\r\n" + setup_);
}

}  // namespace app_config_file_concurrency_test
}  // namespace quor_test
