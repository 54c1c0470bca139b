// A writer of the configuration file killed at any point of its write (kill -9, a crash, a power
// cut of the process) leaves the old file or the new one, byte for byte, never a mix of the two:
// also above the checked file's rewrite limit, where its own edits would move the bytes in place.
// The writer runs in a traced child that is killed at the entry of a system call (which then never
// runs): at points spread over every call the complete write makes, and at the calls just before
// and just after the one that changes the file.
#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app_test_support.h"
#include "runtime/files/checked_file.h"
#include "support/temp_dir.h"

namespace quor_test {
namespace app_config_file_killed_writer_test {

constexpr int kCannotTrace = 254;
// The kill points of one write: every system call when it makes no more, else this many spread
// evenly from the first call to the last; the kNearChange calls up to the one after which the
// file had changed in the counted write; and the kNearChange calls after the one after which it
// has changed in the killed write itself (the count of calls differs a little from run to run).
constexpr u64 kMostPoints = 40;
constexpr u64 kNearChange = 3;
constexpr char kTemporaryPrefix[] = ".~ZQcfg";

// The file's identity, size and time of change: what any change of it changes.
std::string Identity(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return "none";
  return std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " +
         std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

// Where a traced child is killed: at the entry of its call-th system call, or at the entry of the
// after_change-th call after the one at whose end the watched file had changed; never when both
// are 0.
struct KillPoint {
  u64 call = 0;
  u64 after_change = 0;
};

// How a traced child ended.
struct TracedRun {
  bool traced = false;  // the child could be traced
  bool killed = false;  // killed at its kill point
  int exit_code = -1;   // else its exit code
  u64 calls = 0;        // the system calls it entered
  u64 changed_at = 0;   // the call at whose end the watched file had changed, 0: none
};

// Resumes the stopped tracee until its next system call entry or exit; answers the wait status.
int ResumeToNextCall(pid_t pid, int signal) {
  int status = 0;
  if (ptrace(PTRACE_SYSCALL, pid, nullptr, signal) != 0) return -1;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

// Runs body in a child traced from its start, the file at watched looked at after every system
// call; the child is killed at point, else it ends with body's answer as its exit code.
TracedRun RunTraced(const std::function<int()>& body, const std::string& watched,
                    const KillPoint& point) {
  TracedRun run;
  const std::string before = Identity(watched);
  const pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kCannotTrace);
    raise(SIGSTOP);
    _exit(body());
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFSTOPPED(status)) return run;  // could not be traced: it has ended
  run.traced = true;
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  bool entering = true;
  int signal = 0;
  for (;;) {
    status = ResumeToNextCall(pid, signal);
    signal = 0;
    if (status == -1) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      run.traced = false;
      return run;
    }
    if (WIFEXITED(status)) {
      run.exit_code = WEXITSTATUS(status);
      return run;
    }
    if (WIFSIGNALED(status)) return run;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      signal = WSTOPSIG(status);  // a signal of its own: delivered
      continue;
    }
    if (!entering) {
      if (run.changed_at == 0 && Identity(watched) != before) run.changed_at = run.calls;
    } else if (++run.calls == point.call || (point.after_change && run.changed_at &&
                                             run.calls == run.changed_at + point.after_change)) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) >= 0 && !WIFSIGNALED(status) && !WIFEXITED(status)) {
      }
      run.killed = true;
      return run;
    }
    entering = !entering;
  }
}

// The kill points of a write counted at calls system calls, after the changed-th of which the
// file had changed.
std::vector<KillPoint> KillPoints(u64 calls, u64 changed) {
  std::set<u64> counted;
  if (calls <= kMostPoints) {
    for (u64 k = 1; k <= calls; ++k) counted.insert(k);
  } else {
    for (u64 i = 0; i < kMostPoints; ++i) counted.insert(1 + i * (calls - 1) / (kMostPoints - 1));
  }
  for (u64 k = changed > kNearChange ? changed - kNearChange + 1 : 1; k <= changed; ++k)
    counted.insert(k);
  std::vector<KillPoint> points;
  for (const u64 k : counted) points.push_back({k, 0});
  for (u64 m = 1; m <= kNearChange; ++m) points.push_back({0, m});
  return points;
}

// A script of about bytes bytes: numbered lines that name the text they belong to.
std::string Script(const std::string& name, size_t bytes) {
  std::string script;
  for (u64 j = 0; script.size() < bytes; ++j)
    script += (j ? "\r\n" : "") + std::string("# Window, 0, 0x0, 0, , ") + name + ", " +
              std::to_string(j) + ",";
  return script;
}

const std::string kFirstLines = "ZqApp Configuration\r\n\r\n";
std::string RecentSection(const std::string& entries) { return "Recent files:\r\n" + entries; }
std::string ScriptSection(const std::string& script) {
  return "User's script:\r\n\"" + script + "\"\r\n";
}

struct KillCase {
  const char* label;
  std::string before, after;  // the file before and after the complete write
  u32 code;
  // The text of ZQ_CMD_WRITE_USER_SCRIPT and ZQ_CMD_WRITE_SETUP_TEXT; ZQ_CMD_ADD_RECENT_FILE
  // adds "/d/new.sdf" of type 5.
  std::string text;
};

TEST(ConfigFileKilledWriter, LeavesTheOldFileOrTheNewOneAtEveryPoint) {
  TempDir program;
  const std::u16string saved_folder = quor::LibraryHostInfo().programFolder;
  quor::SetLibraryProgramFolder(Wide(program.path() + "/").c_str());
  const size_t large = quor::cZqFile::EditRewriteLimit() + 1024 * 1024;
  const std::string old_script = Script("old", large);
  const std::string recent = RecentSection("\"/d/a.sdf\"5\r\n");
  const std::string with_old = kFirstLines + recent + "\r\n" + ScriptSection(old_script);
  const KillCase cases[] = {
      {"a large script replaced by a longer one", with_old,
       kFirstLines + recent + "\r\n" + ScriptSection(Script("longer new", large + 100000)),
       ZQ_CMD_WRITE_USER_SCRIPT, Script("longer new", large + 100000)},
      {"a large script replaced by a shorter one", with_old,
       kFirstLines + recent + "\r\n" + ScriptSection(Script("new", large - 100000)),
       ZQ_CMD_WRITE_USER_SCRIPT, Script("new", large - 100000)},
      {"a recent file added before a large script", with_old,
       kFirstLines + RecentSection("\"/d/new.sdf\"5\r\n\"/d/a.sdf\"5\r\n") + "\r\n" +
           ScriptSection(old_script),
       ZQ_CMD_ADD_RECENT_FILE, ""},
      {"the recent files cleared before a large script", with_old,
       kFirstLines + RecentSection("") + "\r\n" + ScriptSection(old_script),
       ZQ_CMD_CLEAR_RECENT_FILES, ""},
  };
  const std::string path = program.File("config.txt");
  for (const KillCase& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_GT(c.before.size(), quor::cZqFile::EditRewriteLimit());
    RecordingAppHost host;
    const ZqRecentFileRequest request = {5, {0, 0}, "/d/new.sdf"};
    const auto write = [&]() -> int {
      if (c.code == ZQ_CMD_ADD_RECENT_FILE)
        host.Send(c.code, &request);
      else
        host.Send(c.code, c.text.c_str());
      return static_cast<int>(host.app->status);
    };
    // Only the file and temporary files a killed writer left may stand in the folder; they go.
    const auto clear_leftovers = [&] {
      for (const std::string& name : program.Entries()) {
        if (name == "config.txt") continue;
        EXPECT_EQ(name.compare(0, sizeof kTemporaryPrefix - 1, kTemporaryPrefix), 0) << name;
        std::remove(program.File(name).c_str());
      }
    };

    program.Write("config.txt", c.before);
    const TracedRun whole = RunTraced(write, path, KillPoint());
    if (!whole.traced) GTEST_SKIP() << "this process may not trace its children";
    ASSERT_EQ(whole.exit_code, ZQ_OK);
    ASSERT_EQ(program.Read("config.txt"), c.after);
    EXPECT_EQ(program.Entries(), std::set<std::string>{"config.txt"});
    ASSERT_GT(whole.changed_at, 0u);

    u64 olds = 0, news = 0;
    for (const KillPoint& k : KillPoints(whole.calls, whole.changed_at)) {
      const std::string point =
          k.call ? "call " + std::to_string(k.call) + " of " + std::to_string(whole.calls)
                 : "call " + std::to_string(k.after_change) + " after the file changed";
      program.Write("config.txt", c.before);
      // A child may make a few calls fewer than the counted one (the heap it starts from differs
      // from run to run): one that ends before its point has written the file whole.
      const TracedRun run = RunTraced(write, path, k);
      ASSERT_TRUE(run.killed || run.exit_code == ZQ_OK) << point;
      const std::string text = program.Read("config.txt");
      if (text == c.before) {
        ++olds;
      } else if (text == c.after) {
        ++news;
      } else {
        ADD_FAILURE() << "killed at " << point << ", the file holds " << text.size()
                      << " bytes, neither the old " << c.before.size() << " nor the new "
                      << c.after.size();
        break;
      }
      clear_leftovers();
    }
    // The points reach both sides of the moment the new file takes the old one's place.
    EXPECT_GT(olds, 0u);
    EXPECT_GT(news, 0u);
    clear_leftovers();
  }
  quor::SetLibraryProgramFolder(saved_folder.c_str());
}

}  // namespace app_config_file_killed_writer_test
}  // namespace quor_test
