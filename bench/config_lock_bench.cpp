// Writes of the configuration file that meet another holder's lock, against writes that find it
// free, in processes of 0, 200 and 1024 MB (written once, so that every page is mapped): what a
// contended write costs beyond an uncontended one, from the moment the holder lets go to the
// write's end; and how fast another thread of the process writes memory while a write waits,
// against the same thread while the writing thread only sleeps. The holders are threads of the
// process with locks of their own (the lock belongs to a handle, so they exclude the writer as
// another process would), so that nothing here copies the process but what the wait itself might.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/commands.h"
#include "app/config_file.h"
#include "quor/app.h"
#include "runtime/platform/file_layer.h"
#include "support/config_writers.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kMb = 1 << 20;
constexpr size_t kPage = 4096;

// The library's program folder, where the configuration file is: a temporary folder of its own,
// removed with the file at the end.
class ProgramFolder {
 public:
  ProgramFolder() {
    char pattern[] = "/tmp/quor-bench-XXXXXX";
    if (mkdtemp(pattern)) path_ = std::string(pattern) + "/";
    quor::SetLibraryProgramFolder(std::u16string(path_.begin(), path_.end()).c_str());
  }
  ~ProgramFolder() {
    std::remove((path_ + "WinQuor.config").c_str());
    rmdir(path_.c_str());
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A writer of recent files: each write puts one of 40 names first, so that every write changes
// the file.
class Writer {
 public:
  StatusCode Write() {
    const std::string path = "/data/bench_" + std::to_string(next_++ % 40) + ".sdf";
    const ZqRecentFileRequest request = {5, {0, 0}, path.c_str()};
    return host_.Send(ZQ_CMD_ADD_RECENT_FILE, &request);
  }

 private:
  quor_test::WriterHost host_;
  u32 next_ = 0;
};

// The process's memory beside the library's: mb megabytes, every page written.
std::vector<char> Ballast(size_t mb) { return std::vector<char>(mb * kMb, 1); }

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The sizes of the process's memory beside the library's, in MB; the times are measured by the
// benchmark itself.
void InProcessesOfEverySize(benchmark::internal::Benchmark* b) {
  b->Arg(0)->Arg(200)->Arg(1024)->UseManualTime();
}

void BM_WriteWithTheLockFree(benchmark::State& state) {
  const std::vector<char> ballast = Ballast(static_cast<size_t>(state.range(0)));
  ProgramFolder folder;
  Writer writer;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    if (writer.Write() != ZQ_OK) state.SkipWithError("the write failed");
    state.SetIterationTime(Seconds(Clock::now() - start));
  }
}
BENCHMARK(BM_WriteWithTheLockFree)->Apply(InProcessesOfEverySize)->Unit(benchmark::kMillisecond);

// A thread that holds the folder's lock until it is asked to let go.
struct Holder {
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false;
  bool let_go = false;
  Clock::time_point released;
};

// Starts the holder's thread on folder and returns once it holds the lock.
std::thread Hold(Holder& holder, const std::string& folder) {
  std::thread hold([&holder, folder] {
    std::unique_lock<std::mutex> lock(holder.mutex);
    {
      const quor::AdvisoryLock folder_lock(folder, true, {0, nullptr});
      holder.held = folder_lock.Status() == ZQ_OK;
      holder.changed.notify_all();
      holder.changed.wait(lock, [&] { return holder.let_go || !holder.held; });
      holder.released = Clock::now();
    }
  });
  std::unique_lock<std::mutex> lock(holder.mutex);
  holder.changed.wait(lock, [&] { return holder.held; });
  return hold;
}

void LetGo(Holder& holder) {
  const std::lock_guard<std::mutex> lock(holder.mutex);
  holder.let_go = true;
  holder.changed.notify_all();
}

// The holder of the write that waits, asked to let go at the wait's first try.
Holder* g_holder = nullptr;
void LetGoAtFirstTry(u32 tries) {
  if (tries == 1) LetGo(*g_holder);
}

void BM_WriteWhenTheHolderLetsGo(benchmark::State& state) {
  const std::vector<char> ballast = Ballast(static_cast<size_t>(state.range(0)));
  ProgramFolder folder;
  Writer writer;
  const quor::LockWait saved = quor::ConfigLockWait();
  quor::SetConfigLockWait({60000, LetGoAtFirstTry});
  for (auto _ : state) {
    Holder holder;
    g_holder = &holder;
    std::thread hold = Hold(holder, folder.path());
    const StatusCode status = writer.Write();
    const Clock::time_point end = Clock::now();
    hold.join();
    if (status != ZQ_OK) state.SkipWithError("the write failed");
    state.SetIterationTime(Seconds(end - holder.released));
  }
  quor::SetConfigLockWait(saved);
}
BENCHMARK(BM_WriteWhenTheHolderLetsGo)
    ->Apply(InProcessesOfEverySize)
    ->Unit(benchmark::kMillisecond);

// The lock alone, without the write's file work and its syncs: taken while it is free, and
// taken from a holder that lets go at the wait's first try (from its release to the lock had).
void BM_LockWhenFree(benchmark::State& state) {
  const std::vector<char> ballast = Ballast(static_cast<size_t>(state.range(0)));
  ProgramFolder folder;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const quor::AdvisoryLock lock(folder.path(), true);
    state.SetIterationTime(Seconds(Clock::now() - start));
    if (lock.Status() != ZQ_OK) state.SkipWithError("the lock was not had");
  }
}
BENCHMARK(BM_LockWhenFree)->Apply(InProcessesOfEverySize)->Unit(benchmark::kMicrosecond);

void BM_LockWhenTheHolderLetsGo(benchmark::State& state) {
  const std::vector<char> ballast = Ballast(static_cast<size_t>(state.range(0)));
  ProgramFolder folder;
  for (auto _ : state) {
    Holder holder;
    g_holder = &holder;
    std::thread hold = Hold(holder, folder.path());
    Clock::time_point end;
    {
      const quor::AdvisoryLock lock(folder.path(), true, {60000, LetGoAtFirstTry});
      end = Clock::now();
      if (lock.Status() != ZQ_OK) state.SkipWithError("the lock was not had");
    }
    hold.join();
    state.SetIterationTime(Seconds(end - holder.released));
  }
}
BENCHMARK(BM_LockWhenTheHolderLetsGo)->Apply(InProcessesOfEverySize)->Unit(benchmark::kMicrosecond);

// Another thread writes one byte of every page of 200 MB, over and over, while the benchmark's
// thread makes a write that waits out the bound of a lock that a holder keeps (range 1), or only
// sleeps as long (range 0): `pages_per_ms` is that thread's speed meanwhile.
constexpr size_t kWrittenMb = 200;
constexpr u32 kWaitMs = 500;

void BM_PageWritesOfAnotherThread(benchmark::State& state) {
  const bool waiting = state.range(0) != 0;
  std::vector<char> pages = Ballast(kWrittenMb);
  ProgramFolder folder;
  Writer writer;
  std::atomic<bool> stop{false};
  std::atomic<u64> written{0};
  std::thread memory([&] {
    while (!stop) {
      for (size_t p = 0; p < pages.size(); p += kPage) ++pages[p];
      written += pages.size() / kPage;
    }
  });
  Holder keeper;
  std::thread hold = Hold(keeper, folder.path());
  const quor::LockWait saved = quor::ConfigLockWait();
  quor::SetConfigLockWait({kWaitMs, nullptr});
  double pages_written = 0, ms = 0;
  for (auto _ : state) {
    const u64 before = written;
    const Clock::time_point start = Clock::now();
    if (waiting) {
      if (writer.Write() != ZQ_FILE_SHARING_ERROR) state.SkipWithError("the write did not wait");
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(kWaitMs));
    }
    ms += 1000 * Seconds(Clock::now() - start);
    pages_written += static_cast<double>(written - before);
  }
  quor::SetConfigLockWait(saved);
  LetGo(keeper);
  hold.join();
  stop = true;
  memory.join();
  state.counters["pages_per_ms"] = pages_written / ms;
}
BENCHMARK(BM_PageWritesOfAnotherThread)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(4)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
