// Threads with a start gate, priorities as nice values, affinity, and recursive locks.
#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "quor/os.h"
#include "runtime/platform/os_error.h"
#include "runtime/platform/processes.h"

// Creates threads that wait at a gate until resumed, maps priority levels to nice values, sets
// affinity, reads thread times and offers recursive locks. OsThreadCreate registers a ZqThread,
// starts Run and returns once the new thread has published its kernel id; OsThreadResume then lets
// it go on to its start function. Most thread calls turn the handle into that id through TidOf,
// which accepts ZQ_CURRENT_THREAD and answers 0 for an ended thread.
struct ZqThread {
  ZqThreadStart start = nullptr;
  void* argument = nullptr;
  // Guards resumed, and the hand-over of tid and id_known to the creator.
  std::mutex gate_lock;
  std::condition_variable gate;
  bool resumed = false;
  bool id_known = false;
  pid_t tid = 0;
  // Atomic because other threads read it without taking gate_lock.
  std::atomic<bool> finished{false};
};

struct ZqCriticalSection {
  pthread_mutex_t mutex;
};

namespace quor {

namespace {

constexpr u32 kUnknownLevel = 0xFFFFFFFF;
// Indexed by level, from weakest to strongest: level 0 is nice 19, level 3 the usual 0, level 6 is
// -20. Raising a priority normally needs a privilege; without it setpriority fails and the error
// is recorded.
constexpr int kNiceOfLevel[] = {19, 10, 5, 0, -5, -10, -20};
constexpr u32 kLevels = sizeof kNiceOfLevel / sizeof kNiceOfLevel[0];

// Every thread made here, so that handles stay valid and OsThreadOpen can find them.
std::mutex g_threads_lock;
// The unique_ptr keeps a ZqThread at one address while the vector grows. Entries of finished
// threads stay, so their handles can still be queried.
std::vector<std::unique_ptr<ZqThread>> g_threads;

pid_t CurrentTid() { return static_cast<pid_t>(syscall(SYS_gettid)); }

void* Run(void* p) {
  ZqThread* t = static_cast<ZqThread*>(p);
  {
    std::unique_lock<std::mutex> lock(t->gate_lock);
    t->tid = CurrentTid();
    t->id_known = true;
    // Wakes the creator waiting in OsThreadCreate. Both sides use the same condition variable with
    // different conditions, so each wait checks its own flag.
    t->gate.notify_all();
    t->gate.wait(lock, [t] { return t->resumed; });
  }
  t->start(t->argument);
  t->finished = true;
  return nullptr;
}

// The kernel id of a thread handle; 0 for null or an ended thread.
pid_t TidOf(ZqThread* t) {
  if (!t) return 0;
  if (t == ZQ_CURRENT_THREAD) return CurrentTid();
  // The kernel may give the id of an ended thread to a new one, so it is no longer handed out.
  if (t->finished) return 0;
  return t->tid;
}

u32 LevelOf(pid_t tid) {
  if (tid == 0) return kUnknownLevel;
  // -1 is also a valid nice value, so only errno can tell it from a failure, and it must be
  // cleared first.
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
  if (nice == -1 && errno != 0) return kUnknownLevel;
  for (u32 level = 0; level < kLevels; ++level)
    if (kNiceOfLevel[level] == nice) return level;
  // A nice value between the steps, such as 7, has no level.
  return kUnknownLevel;
}

bool SetLevel(pid_t tid, u32 level) {
  if (tid == 0 || level >= kLevels) return false;
  if (setpriority(PRIO_PROCESS, static_cast<id_t>(tid), kNiceOfLevel[level]) != 0) {
    RecordPlatformCode(errno);
    return false;
  }
  return true;
}

}  // namespace

}  // namespace quor

using namespace quor;

// The thread does not run start until OsThreadResume is called on the result. A null start gives
// null with the error slot empty.
extern "C" QUOR_API ZqThread* OsThreadCreate(ZqThreadStart start, void* argument, u32* threadId) {
  ClearErrorSlot();
  if (!start) return nullptr;
  ZqThread* t = nullptr;
  try {
    auto owned = std::make_unique<ZqThread>();
    t = owned.get();
    t->start = start;
    t->argument = argument;
    std::lock_guard<std::mutex> lock(g_threads_lock);
    g_threads.push_back(std::move(owned));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  pthread_t thread;
  const int rc = pthread_create(&thread, nullptr, Run, t);
  if (rc != 0) {
    RecordPlatformCode(rc);
    std::lock_guard<std::mutex> lock(g_threads_lock);
    g_threads.pop_back();
    return nullptr;
  }
  // Nobody joins these threads; their end is seen through finished instead.
  pthread_detach(thread);
  // Wait until the thread has published its id; it then waits at the gate.
  std::unique_lock<std::mutex> lock(t->gate_lock);
  t->gate.wait(lock, [t] { return t->id_known; });
  if (threadId) *threadId = static_cast<u32>(t->tid);
  return t;
}

extern "C" QUOR_API void OsThreadResume(ZqThread* thread) {
  if (!thread || thread == ZQ_CURRENT_THREAD) return;
  std::lock_guard<std::mutex> lock(thread->gate_lock);
  // The flag stays set, so further calls change nothing.
  thread->resumed = true;
  thread->gate.notify_all();
}

// Finds only threads made by OsThreadCreate, so the id of the main thread gives null. Finished
// entries are passed over because their ids may be in use again.
extern "C" QUOR_API ZqThread* OsThreadOpen(u32 threadId) {
  std::lock_guard<std::mutex> lock(g_threads_lock);
  for (const auto& t : g_threads)
    if (static_cast<u32>(t->tid) == threadId && !t->finished) return t.get();
  return nullptr;
}

// A thread still waiting at its gate counts as active too.
extern "C" QUOR_API bool OsThreadIsActive(ZqThread* thread) {
  if (!thread) return false;
  return thread == ZQ_CURRENT_THREAD || !thread->finished;
}

extern "C" QUOR_API u32 OsThreadPriority(ZqThread* thread) { return LevelOf(TidOf(thread)); }

extern "C" QUOR_API bool OsThreadSetPriority(ZqThread* thread, u32 level) {
  ClearErrorSlot();
  return SetLevel(TidOf(thread), level);
}

// mask names CPUs 0 to 31, so 5 means CPUs 0 and 2, and it replaces the whole set. previous
// reports up to 64 CPUs of the old set, and only on success; otherwise it is 0. A mask without a
// usable CPU is refused by the kernel.
extern "C" QUOR_API bool OsThreadSetAffinity(ZqThread* thread, u32 mask, u64* previous) {
  ClearErrorSlot();
  const pid_t tid = TidOf(thread);
  if (previous) *previous = 0;
  if (tid == 0) return false;
  cpu_set_t old_set, new_set;
  CPU_ZERO(&old_set);
  CPU_ZERO(&new_set);
  if (sched_getaffinity(tid, sizeof old_set, &old_set) != 0) {
    RecordPlatformCode(errno);
    return false;
  }
  for (u32 i = 0; i < 32; ++i)
    if (mask & (1u << i)) CPU_SET(i, &new_set);
  if (sched_setaffinity(tid, sizeof new_set, &new_set) != 0) {
    RecordPlatformCode(errno);
    return false;
  }
  if (previous)
    for (u32 i = 0; i < 64; ++i)
      if (CPU_ISSET(i, &old_set)) *previous |= u64{1} << i;
  return true;
}

extern "C" QUOR_API bool OsThreadTimes(ZqThread* thread, FileTime* creation, FileTime* exit,
                                       FileTime* kernel, FileTime* user) {
  const pid_t tid = TidOf(thread);
  if (tid == 0) return false;
  try {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", static_cast<int>(tid));
    if (!ReadStatTimes(path, creation, kernel, user)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The thread had not finished when its id was looked up, so there is no exit time and zero is
  // given.
  if (exit) *exit = FileTime{0, 0};
  return true;
}

extern "C" QUOR_API ZqThread* OsThisThreadInfo(u32* id, u32* level, u64* desktop) {
  if (level) *level = 0;
  const pid_t tid = CurrentTid();
  if (id) *id = static_cast<u32>(tid);
  if (desktop) *desktop = 0;
  if (level) *level = LevelOf(tid);
  // This value means whichever thread uses it. Another thread that receives it would refer to
  // itself, and should get the id instead.
  return ZQ_CURRENT_THREAD;
}

extern "C" QUOR_API bool OsThisThreadSetPriority(u32 level, u32* oldLevel) {
  ClearErrorSlot();
  const pid_t tid = CurrentTid();
  // Read before the change. It can be kUnknownLevel, which SetLevel refuses if it is passed back
  // later.
  if (oldLevel) *oldLevel = LevelOf(tid);
  return SetLevel(tid, level);
}

extern "C" QUOR_API ZqCriticalSection* OsMakeCriticalSection(void) {
  auto* section = static_cast<ZqCriticalSection*>(std::malloc(sizeof(ZqCriticalSection)));
  if (!section) return nullptr;
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  // Recursive, so the owner may enter again without blocking; it must leave as often as it entered
  // before another thread gets in.
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  const int rc = pthread_mutex_init(&section->mutex, &attr);
  pthread_mutexattr_destroy(&attr);
  if (rc != 0) {
    std::free(section);
    return nullptr;
  }
  return section;
}

extern "C" QUOR_API void OsDeleteCriticalSection(ZqCriticalSection** holder) {
  if (!holder || !*holder) return;
  // No thread may hold the section or wait for it at this point, as destroying a locked mutex is
  // undefined.
  pthread_mutex_destroy(&(*holder)->mutex);
  std::free(*holder);
  *holder = nullptr;
}

extern "C" QUOR_API void OsEnterCriticalSection(ZqCriticalSection* section) {
  if (section) pthread_mutex_lock(&section->mutex);
}

extern "C" QUOR_API void OsLeaveCriticalSection(ZqCriticalSection* section) {
  if (section) pthread_mutex_unlock(&section->mutex);
}

// Answers 1 also when the calling thread already owns the section, and that entry needs its own
// leave. 0 means that it was not entered, as for null.
extern "C" QUOR_API i32 OsTryEnterCriticalSection(ZqCriticalSection* section) {
  return section && pthread_mutex_trylock(&section->mutex) == 0 ? 1 : 0;
}
