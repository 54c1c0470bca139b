// Processes, threads and critical sections.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "quor/os.h"
#include "runtime/platform/boundary_text.h"
#include "runtime/platform/os_error.h"
#include "runtime/platform/processes.h"
#include "support/temp_dir.h"

namespace runtime_platform_os_process_test {

// Joins the two 32-bit halves into one count of 100 ns units. The high half is widened to 64 bits
// before the shift, because shifting a 32-bit value by 32 is undefined; low 0 and high 1 give
// 4294967296.
u64 Units(const FileTime& t) { return (u64{t.high} << 32) | t.low; }

// Seconds from 1601-01-01 to 1970-01-01: 369 years with 89 leap days.
constexpr u64 kEpochGap = (369ull * 365 + 89) * 86400;

// Moves the 1970-based second count to the 1601 epoch and scales it to 100 ns units, so time 0
// gives 116444736000000000. The fraction of the second is dropped, so the result can lag the real
// clock by almost a second; the tests' upper bounds add 20000000 units (2 s), which covers that.
u64 NowAsFileTime() { return (static_cast<u64>(time(nullptr)) + kEpochGap) * 10000000ull; }

// Launches a command line and waits for it; its exit code, or -1 when it cannot start.
i64 RunAndWait(const std::u16string& command_line, const wchar* folder = nullptr) {
  ZqProcess* p = OsProcessLaunch(command_line.c_str(), folder);
  if (!p) return -1;
  // Must stay an EXPECT: gtest's fatal ASSERT macros return without a value and do not compile in
  // a function that returns one.
  EXPECT_EQ(OsProcessWaitForTermination(p), 1u);
  // Taken before the detach, which sets p to null.
  const i64 code = p->exit_code;
  OsProcessDetach(&p);
  EXPECT_EQ(p, nullptr);
  return code;
}

TEST(OsProcess, ExitCodeOfAChildLaunchedByArgumentVector) {
  // The quotes keep "exit 3" one argument. Without them the shell would run a bare "exit" with 3
  // as its $0 and end with 0.
  ZqProcess* p = OsProcessLaunch(u"/bin/sh -c \"exit 3\"", nullptr);
  ASSERT_NE(p, nullptr);
  // The process handle is the process id itself, so the two fields of a launched record are equal.
  EXPECT_EQ(p->process, p->process_id);
  EXPECT_NE(p->process, ~u64{0});
  EXPECT_EQ(OsProcessWaitForTermination(p), 1u);
  EXPECT_EQ(p->exit_code, 3u);
  // Asking again about an ended child must neither fail nor disturb the stored exit code.
  EXPECT_EQ(OsProcessTest(p), 1u);  // stays ended
  EXPECT_EQ(p->exit_code, 3u);
  OsProcessDetach(&p);
  EXPECT_EQ(p, nullptr);
}

TEST(OsProcess, RunningChildReadsStillActive) {
  // The child runs until the test lets it end by making a file, however slowly either runs.
  quor_test::TempDir dir;
  // Only the name is made here. The file must not exist yet, or the child would end before the
  // checks on a running process.
  const std::string go = dir.File("go");
  const std::string line = "/bin/sh -c \"while [ ! -e '" + go + "' ]; do sleep 0.01; done\"";
  ZqProcess* p = OsProcessLaunch(std::u16string(line.begin(), line.end()).c_str(), nullptr);
  ASSERT_NE(p, nullptr);
  // 0 means still running, 1 ended. While it runs, exit_code holds the ZQ_STILL_ACTIVE marker, so
  // that field means something only after a 1.
  EXPECT_EQ(OsProcessTest(p), 0u);
  EXPECT_EQ(p->exit_code, ZQ_STILL_ACTIVE);
  FileTime creation{}, exit{}, kernel{}, user{};
  EXPECT_TRUE(OsProcessTimes(p->process, &creation, &exit, &kernel, &user));
  // Allows 2 s above the whole-second clock reading; the bound below it is 600000000 units, or 60
  // s.
  EXPECT_LE(Units(creation), NowAsFileTime() + 20000000ull);
  EXPECT_GE(Units(creation), NowAsFileTime() - 600000000ull);  // started within a minute
  EXPECT_EQ(OsProcessTest(p), 0u);                             // still waiting
  dir.Write("go", "");
  EXPECT_EQ(OsProcessWaitForTermination(p), 1u);
  // A shell loop returns the status of the last command in its body, or 0 if the body never ran,
  // so an orderly end gives 0.
  EXPECT_EQ(p->exit_code, 0u);
  OsProcessDetach(&p);

  // A child detached while it runs is left to end on its own.
  p = OsProcessLaunch(u"/bin/sh -c \"sleep 0.05\"", nullptr);
  ASSERT_NE(p, nullptr);
  OsProcessDetach(&p);
  EXPECT_EQ(p, nullptr);
}

// The shell's exit status carries the argument count back. In the second command line ";", "exit"
// and "9" follow $0, hence 3; had a shell parsed the whole line, the last command would have given
// 9.
TEST(OsProcess, QuotesGroupArgumentsAndNoShellIsInvolved) {
  // $# counts the arguments after $0 ("x"): "a b" and c.
  EXPECT_EQ(RunAndWait(u"/bin/sh -c \"exit $#\" x \"a b\" c"), 2);
  // A ';' is an argument, not a command separator.
  EXPECT_EQ(RunAndWait(u"/bin/sh -c \"exit $#\" x ; exit 9"), 3);
  // The program is looked for on $PATH.
  EXPECT_EQ(RunAndWait(u"sh -c \"exit 4\""), 4);
}

// The cases fix the splitting rules: blanks and tabs separate, and runs of them count once; quotes
// group and are dropped; an empty pair of quotes still makes an argument; a backslash escapes a
// quote but is kept before other characters, so paths with backslashes survive.
TEST(OsProcess, SplitCommandLine) {
  const struct {
    const char* line;
    std::vector<std::string> args;
  } cases[] = {
      {"a b  c", {"a", "b", "c"}},
      {"\"/opt/my app/run\" -x", {"/opt/my app/run", "-x"}},
      {"say \\\"hi\\\"", {"say", "\"hi\""}},
      {"a \"\" b", {"a", "", "b"}},
      {"C:\\dir\\prog.exe\targ", {"C:\\dir\\prog.exe", "arg"}},
      {"   ", {}},
  };
  for (const auto& c : cases) {
    const quor::TextItems got = quor::SplitCommandLine(c.line);
    std::vector<std::string> texts;
    for (const auto& item : got) texts.push_back(item.text);
    EXPECT_EQ(texts, c.args) << c.line;
  }
}

TEST(OsProcess, WorkingFolderAndInheritedDescriptors) {
  quor_test::TempDir dir;
  const std::u16string folder = quor::FromPlatform(dir.path());
  // The redirection names a relative file, so it lands in the folder only if the child really
  // started there.
  EXPECT_EQ(RunAndWait(u"/bin/sh -c \"pwd > where.txt\"", folder.c_str()), 0);
  EXPECT_EQ(dir.Read("where.txt"), dir.path() + "\n");

  // A descriptor the caller left open without close-on-exec does not reach the child.
  const int fd = open("/dev/null", O_RDONLY);
  // Numbers 0 to 2 are the standard streams, which would prove nothing about other descriptors.
  ASSERT_GT(fd, 2);
  const std::u16string probe =
      u"/bin/sh -c \"test -e /proc/self/fd/" + quor::FromPlatform(std::to_string(fd)) + u"\"";
  // "test -e" ends with 1 when the path is absent, so 1 means the descriptor is closed in the
  // child. A failed launch would give -1 and cannot be mistaken for it.
  EXPECT_EQ(RunAndWait(probe), 1);
  close(fd);
}

TEST(OsProcess, FailuresAndBadRecords) {
  EXPECT_EQ(OsProcessLaunch(u"/nonexistent/quor-program --flag", nullptr), nullptr);
  // Read straight after the failing launch, before another call can replace the slot's value.
  EXPECT_EQ(quor::ErrorSlot(), static_cast<u32>(ENOENT));
  EXPECT_EQ(OsProcessLaunch(u"  ", nullptr), nullptr);
  EXPECT_EQ(OsProcessLaunch(nullptr, nullptr), nullptr);
  // Two error values are told apart: 0xFFFFFFFD for a null record, 0xFFFFFFFE for a record whose
  // process is 0 or all ones.
  EXPECT_EQ(OsProcessTest(nullptr), 0xFFFFFFFDu);
  EXPECT_EQ(OsProcessWaitForTermination(nullptr), 0xFFFFFFFDu);
  ZqProcess zero{};
  EXPECT_EQ(OsProcessTest(&zero), 0xFFFFFFFEu);
  ZqProcess invalid{~u64{0}, ~u64{0}, 0, 0, 0};
  EXPECT_EQ(OsProcessTest(&invalid), 0xFFFFFFFEu);
  OsProcessDetach(nullptr);
  ZqProcess* none = nullptr;
  OsProcessDetach(&none);
  EXPECT_FALSE(OsProcessTimes(0, nullptr, nullptr, nullptr, nullptr));
}

TEST(OsProcess, CurrentProcessAndProcessors) {
  u32 id = 0;
  const u64 self = OsCurrentProcess(&id);
  EXPECT_EQ(id, static_cast<u32>(getpid()));
  EXPECT_EQ(self, static_cast<u64>(getpid()));
  // exit starts as nonzero so that the zero expected below proves the call wrote it; a running
  // process has no exit time.
  FileTime creation{}, exit{1, 1}, kernel{}, user{};
  ASSERT_TRUE(OsProcessTimes(self, &creation, &exit, &kernel, &user));
  EXPECT_EQ(Units(exit), 0u);
  EXPECT_LE(Units(creation), NowAsFileTime() + 20000000ull);
  EXPECT_GT(Units(creation), NowAsFileTime() - 864000000000ull);  // within a day

  // The count covers the processors online, the mask those this process may use, so they can
  // disagree: pinned to processor 2, the process gets mask 4 and an unchanged count. The mask
  // holds 32 bits, so higher processors are not compared.
  u32 mask = 0;
  EXPECT_EQ(OsProcessors(&mask), static_cast<u32>(sysconf(_SC_NPROCESSORS_ONLN)));
  cpu_set_t set;
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  for (u32 i = 0; i < 32; ++i) EXPECT_EQ((mask >> i) & 1u, CPU_ISSET(i, &set) ? 1u : 0u) << i;
}

std::atomic<int> g_runs{0};

u32 CountRun(void* argument) {
  // Adds the caller's number instead of 1, so a total of 5 shows both that the argument arrived
  // and that the function ran once; two runs would give 10. The argument must outlive the thread.
  g_runs += *static_cast<int*>(argument);
  return 0;
}

// Polls until the thread has ended; a watchdog gives up after two minutes, far beyond what the
// thread takes on any loaded machine.
bool WaitUntilEnded(ZqThread* t) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (OsThreadIsActive(t) && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // Asks again because the loop also ends on the deadline; only this answer tells the two endings
  // apart.
  return !OsThreadIsActive(t);
}

TEST(OsThread, CreatedSuspendedRunsOnlyWhenResumed) {
  g_runs = 0;
  int step = 5;
  u32 id = 0;
  ZqThread* t = OsThreadCreate(CountRun, &step, &id);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(OsThreadOpen(id), t);
  // Gives a thread that was wrongly started time to show itself in g_runs.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(g_runs.load(), 0);
  EXPECT_TRUE(OsThreadIsActive(t));

  // Lowering a thread's priority needs no privilege.
  EXPECT_TRUE(OsThreadSetPriority(t, 1));
  EXPECT_EQ(OsThreadPriority(t), 1u);
  // A level out of range is refused and leaves the earlier one in force.
  EXPECT_FALSE(OsThreadSetPriority(t, 7));
  EXPECT_EQ(OsThreadPriority(t), 1u);

  FileTime creation{}, exit{}, kernel{}, user{};
  EXPECT_TRUE(OsThreadTimes(t, &creation, &exit, &kernel, &user));
  EXPECT_LE(Units(creation), NowAsFileTime() + 20000000ull);

  cpu_set_t set;
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  // Looks for a processor this process may use, since the kernel refuses an affinity with no
  // permitted processor. If none is among the first 32, the affinity checks are skipped.
  u32 first = 0;
  while (first < 32 && !CPU_ISSET(first, &set)) ++first;
  if (first < 32) {
    u64 previous = 0;
    EXPECT_TRUE(OsThreadSetAffinity(t, 1u << first, &previous));
    // A new thread inherits its creator's affinity, so the previous mask must contain the bit
    // found above.
    EXPECT_NE(previous & (u64{1} << first), 0u);
    EXPECT_FALSE(OsThreadSetAffinity(t, 0, &previous));
  }

  OsThreadResume(t);
  // Fatal on purpose: step lives on this stack frame and the checks below hold only for an ended
  // thread.
  ASSERT_TRUE(WaitUntilEnded(t));
  EXPECT_EQ(g_runs.load(), 5);
  // Once the thread has ended its id opens nothing, while the handle t can still be queried and
  // reports failure values.
  EXPECT_EQ(OsThreadOpen(id), nullptr);
  EXPECT_EQ(OsThreadPriority(t), 0xFFFFFFFFu);
  EXPECT_FALSE(OsThreadSetPriority(t, 3));
}

TEST(OsThread, NullHandlesAndTheCurrentThread) {
  OsThreadResume(nullptr);
  EXPECT_FALSE(OsThreadIsActive(nullptr));
  EXPECT_EQ(OsThreadPriority(nullptr), 0xFFFFFFFFu);
  EXPECT_FALSE(OsThreadSetPriority(nullptr, 3));
  EXPECT_FALSE(OsThreadSetAffinity(nullptr, 1, nullptr));
  EXPECT_FALSE(OsThreadTimes(nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(OsThreadCreate(nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(OsThreadOpen(0), nullptr);

  // Starting values that differ from the expected results, so an output left unwritten is noticed.
  u32 id = 0, level = 77;
  u64 desktop = 5;
  ZqThread* self = OsThisThreadInfo(&id, &level, &desktop);
  EXPECT_EQ(self, ZQ_CURRENT_THREAD);
  EXPECT_EQ(id, static_cast<u32>(syscall(SYS_gettid)));
  EXPECT_EQ(desktop, 0u);
  EXPECT_EQ(level, OsThreadPriority(self));
  EXPECT_TRUE(OsThreadIsActive(self));
  FileTime user{};
  EXPECT_TRUE(OsThreadTimes(self, nullptr, nullptr, nullptr, &user));

  // On a helper thread, so the test's own priority stays as it was.
  std::thread helper([] {
    u32 old = 99;
    EXPECT_TRUE(OsThisThreadSetPriority(2, &old));
    EXPECT_EQ(OsThreadPriority(ZQ_CURRENT_THREAD), 2u);
    EXPECT_FALSE(OsThisThreadSetPriority(9, &old));
    // The rejected call leaves old at 2, the level in force since the first call.
    EXPECT_EQ(old, 2u);
  });
  helper.join();
}

TEST(OsCriticalSection, RecursiveAndExclusive) {
  ZqCriticalSection* cs = OsMakeCriticalSection();
  ASSERT_NE(cs, nullptr);
  OsEnterCriticalSection(cs);
  // This makes two entries by the same thread, so two leaves are needed before another thread can
  // get in.
  EXPECT_NE(OsTryEnterCriticalSection(cs), 0);  // the owner may enter again
  bool other_entered = true;
  // Tried from another thread, because the owner would succeed. The join makes the result safe to
  // read on the next lines.
  std::thread([&] { other_entered = OsTryEnterCriticalSection(cs) != 0; }).join();
  EXPECT_FALSE(other_entered);
  OsLeaveCriticalSection(cs);
  OsLeaveCriticalSection(cs);
  std::thread([&] {
    other_entered = OsTryEnterCriticalSection(cs) != 0;
    // Left by the thread that entered, before it ends; otherwise the section would still be held
    // when it is deleted.
    if (other_entered) OsLeaveCriticalSection(cs);
  }).join();
  EXPECT_TRUE(other_entered);
  OsDeleteCriticalSection(&cs);
  EXPECT_EQ(cs, nullptr);
  // cs is null by now, and deleting again must be harmless.
  OsDeleteCriticalSection(&cs);
  EXPECT_EQ(OsTryEnterCriticalSection(nullptr), 0);
}

}  // namespace runtime_platform_os_process_test
