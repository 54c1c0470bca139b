// Processes: launching by argument vector, waiting, exit codes and times.
#include "runtime/platform/processes.h"

#include <errno.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <new>
#include <sstream>
#include <vector>

#include "quor/os.h"
#include "runtime/platform/boundary_text.h"
#include "runtime/platform/os_error.h"
#include "runtime/platform/paths.h"

// Starts child processes from a command line, tests or awaits their end, and reads process times
// from /proc. A launch splits the text into arguments, spawns the child and hands out a ZqProcess
// whose handle is simply the pid. Testing and waiting both go through TestProcess, which collects
// the exit status once and remembers that it did. Detaching frees the record, and a child still
// running at that moment moves to a shared list that the next launch sweeps.
extern char** environ;

namespace quor {

namespace {

constexpr u64 kNoHandle = ~u64{0};
// Answers of TestProcess. The failures are non-zero like kEnded, so a caller has to compare with
// kEnded instead of testing for non-zero.
constexpr u32 kEnded = 1;
constexpr u32 kRunning = 0;
constexpr u32 kUnreadable = 0xFFFFFFFF;
constexpr u32 kBadHandle = 0xFFFFFFFE;
constexpr u32 kNoRecord = 0xFFFFFFFD;

// The record handed out, with the state the library keeps behind it.
struct ProcessBlock {
  ZqProcess record;
  // Set once waitpid has collected the child. The pid may then belong to another process, so it
  // must not be waited for again.
  bool reaped;
};
static_assert(offsetof(ProcessBlock, record) == 0, "the record must come first");

ProcessBlock* Block(ZqProcess* p) { return reinterpret_cast<ProcessBlock*>(p); }

// Children detached while still running; reaped when a later call finds them ended. Launches
// from every thread of the process meet here, so the list is used under its lock.
struct DetachedChild {
  pid_t pid;
};
std::vector<DetachedChild> g_detached;
std::mutex g_detached_lock;

// Asks after the detached children without blocking, and forgets those that ended or can no longer
// be waited for. The last entry fills the gap, so i stays put to look at it: with 10, 11, 12 and
// 10 ended, the list becomes 12, 11 and 12 is tested next.
void ReapDetached() {
  std::lock_guard<std::mutex> hold(g_detached_lock);
  for (size_t i = 0; i < g_detached.size();) {
    int status;
    const pid_t r = waitpid(g_detached[i].pid, &status, WNOHANG);
    if (r == 0) {
      ++i;
    } else {
      g_detached[i] = g_detached.back();
      g_detached.pop_back();
    }
  }
}

// A normal exit gives its own code; a death by signal gives 128 plus the signal number, so SIGKILL
// (9) reads as 137.
u32 ExitCode(int status) {
  if (WIFEXITED(status)) return static_cast<u32>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return 128u + static_cast<u32>(WTERMSIG(status));
  return kUnreadable;
}

u32 TestProcess(ZqProcess* p, bool wait) {
  if (!p) return kNoRecord;
  // These two values must not reach waitpid: 0 would mean a child of the caller's process group,
  // and kNoHandle turns into -1, which means whichever child ends first.
  if (p->process == 0 || p->process == kNoHandle) return kBadHandle;
  ProcessBlock* block = Block(p);
  if (block->reaped) return kEnded;
  int status = 0;
  pid_t r;
  do {
    // With wait the call blocks until the child ends; with WNOHANG it answers 0 while the child
    // runs. A signal can interrupt the blocking form, hence the loop on EINTR.
    r = waitpid(static_cast<pid_t>(p->process), &status, wait ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == 0) {
    p->exit_code = ZQ_STILL_ACTIVE;
    return kRunning;
  }
  if (r < 0) {
    RecordPlatformCode(errno);
    return kUnreadable;
  }
  block->reaped = true;
  p->exit_code = ExitCode(status);
  return kEnded;
}

// Launches argv with only the standard descriptors inherited.
int Spawn(const TextItems& args, const std::string& folder, pid_t* pid) {
  std::unique_ptr<char*[]> argv(new char*[args.size() + 1]);
  for (size_t i = 0; i < args.size(); ++i) argv[i] = const_cast<char*>(args[i].text.c_str());
  argv[args.size()] = nullptr;
  posix_spawn_file_actions_t actions;
  int rc = posix_spawn_file_actions_init(&actions);
  if (rc != 0) return rc;
  rc = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (rc == 0 && !folder.empty())
    rc = posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // posix_spawnp searches PATH when the name has no '/'. The folder change happens in the child
  // alone, so the caller's current folder is untouched.
  if (rc == 0) rc = posix_spawnp(pid, argv[0], &actions, nullptr, argv.get(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc;
}

}  // namespace

ZqProcess* LaunchProcess(const std::string& command_line, const std::string& folder) {
  ClearErrorSlot();
  ReapDetached();
  const TextItems args = SplitCommandLine(command_line);
  if (args.empty()) {
    RecordPlatformCode(ENOENT);
    return nullptr;
  }
  // The record is allocated before the spawn, so running out of memory here cannot leave a child
  // without a record. calloc also starts reaped as false.
  auto* block = static_cast<ProcessBlock*>(std::calloc(1, sizeof(ProcessBlock)));
  if (!block) {
    RecordPlatformCode(ENOMEM);
    return nullptr;
  }
  ZqProcess* p = &block->record;
  p->process = p->thread = kNoHandle;
  pid_t pid = 0;
  const int rc = Spawn(args, folder, &pid);
  if (rc != 0) {
    RecordPlatformCode(rc);
    std::free(block);
    return nullptr;
  }
  // The primary thread of a process shares its id.
  p->process = p->thread = static_cast<u64>(pid);
  p->process_id = p->thread_id = static_cast<u32>(pid);
  p->exit_code = ZQ_STILL_ACTIVE;
  return p;
}

namespace {

// Boot time in seconds since 1970, from /proc/stat.
bool BootTime(u64* seconds) {
  std::ifstream in("/proc/stat");
  std::string key;
  while (in >> key) {
    if (key == "btime") return static_cast<bool>(in >> *seconds);
    // Skips the rest of the line. The limit is large because the interrupt line of /proc/stat can
    // be very long, and a remainder would be read as further keys.
    in.ignore(1 << 20, '\n');
  }
  return false;
}

}  // namespace

TextItems SplitCommandLine(const std::string& line) {
  TextItems args;
  std::string current;
  // in_argument is kept apart from current so that "" yields an empty argument. The line say "a b"
  // "" gives three items: say, a b and an empty one. An unclosed quote runs to the end of the
  // line.
  bool in_argument = false, quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
      current.push_back('"');
      in_argument = true;
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
      in_argument = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (in_argument) args.push_back({current});
      current.clear();
      in_argument = false;
    } else {
      current.push_back(c);
      in_argument = true;
    }
  }
  if (in_argument) args.push_back({current});
  return args;
}

bool ReadStatTimes(const std::string& stat_path, FileTime* creation, FileTime* kernel,
                   FileTime* user) {
  std::ifstream in(stat_path);
  std::string all;
  if (!std::getline(in, all)) return false;
  // The command name is in parentheses and may hold blanks; the fields after it are numbers.
  const size_t close = all.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream fields(all.substr(close + 1));
  TextItems f;
  std::string s;
  while (fields >> s) f.push_back({s});
  // After the name: state(3) ... utime(14) stime(15) ... starttime(22), counted from pid = 1.
  if (f.size() < 20) return false;
  const long ticks = sysconf(_SC_CLK_TCK);
  u64 boot = 0;
  if (ticks <= 0 || !BootTime(&boot)) return false;
  // The kernel counts in clock ticks; at 100 ticks a second, one tick is a hundredth of
  // kFileTimeTicksPerSecond.
  const u64 per_tick = kFileTimeTicksPerSecond / static_cast<u64>(ticks);
  // f[0] is field 3, so field n is f[n - 3]: utime 14 is f[11], stime 15 is f[12], starttime 22 is
  // f[19]. The start counts from boot, which is why the boot time is added below.
  const u64 utime = std::strtoull(f[11].text.c_str(), nullptr, 10);
  const u64 stime = std::strtoull(f[12].text.c_str(), nullptr, 10);
  const u64 start = std::strtoull(f[19].text.c_str(), nullptr, 10);
  if (creation) *creation = ToFileTime(FileTimeTicks(static_cast<i64>(boot), 0) + start * per_tick);
  if (kernel) *kernel = ToFileTime(stime * per_tick);
  if (user) *user = ToFileTime(utime * per_tick);
  return true;
}

}  // namespace quor

using namespace quor;

extern "C" QUOR_API u64 OsCurrentProcess(u32* id) {
  const pid_t pid = getpid();
  if (id) *id = static_cast<u32>(pid);
  return static_cast<u64>(pid);
}

extern "C" QUOR_API ZqProcess* OsProcessLaunch(const wchar* commandLine,
                                               const wchar* workingFolder) {
  try {
    return LaunchProcess(ToPlatform(commandLine), PlatformPath(workingFolder));
  } catch (const std::bad_alloc&) {
    RecordPlatformCode(ENOMEM);
    return nullptr;
  }
}

extern "C" QUOR_API u32 OsProcessTest(ZqProcess* process) { return TestProcess(process, false); }

extern "C" QUOR_API u32 OsProcessWaitForTermination(ZqProcess* process) {
  return TestProcess(process, true);
}

// Clears the caller's pointer first, so a second call on the same holder does nothing. The test
// also reaps a child that has already ended; only a running one needs remembering.
extern "C" QUOR_API void OsProcessDetach(ZqProcess** holder) {
  if (!holder || !*holder) return;
  ZqProcess* p = *holder;
  *holder = nullptr;
  if (p->process != 0 && p->process != kNoHandle && TestProcess(p, false) == kRunning) {
    try {
      std::lock_guard<std::mutex> hold(g_detached_lock);
      g_detached.push_back({static_cast<pid_t>(p->process)});
    } catch (const std::bad_alloc&) {
      // Without room to remember it the child stays a zombie until this process ends.
    }
  }
  std::free(Block(p));
}

extern "C" QUOR_API bool OsProcessTimes(u64 process, FileTime* creation, FileTime* exit,
                                        FileTime* kernel, FileTime* user) {
  if (process == 0 || process == kNoHandle) return false;
  try {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%llu/stat", static_cast<unsigned long long>(process));
    if (!ReadStatTimes(path, creation, kernel, user)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  // A readable stat file means the process has not been reaped, so no exit time is given and zero
  // stands in.
  if (exit) *exit = FileTime{0, 0};
  return true;
}

// The mask shows which of CPUs 0 to 31 the calling thread may use, while the result counts the
// CPUs online. Bound to CPUs 0 and 2 of eight, a thread gets mask 5 and result 8.
extern "C" QUOR_API u32 OsProcessors(u32* mask) {
  if (mask) {
    *mask = 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
      for (u32 i = 0; i < 32; ++i)
        if (CPU_ISSET(i, &set)) *mask |= 1u << i;
  }
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<u32>(n) : 1;
}
