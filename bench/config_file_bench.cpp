// The configuration commands on damaged and bloated files, through LibCommand in a temporary
// program folder (the file is "config.txt": the application object has no host callback).
//
// BM_WriteIntoUnclosedScripts/K: ZQ_CMD_ADD_RECENT_FILE into a file of a recent-files section
// and then K user-script sections whose blocks have no closing quote (24 bytes each: 6,000 make
// 144 KB). The write mends every block before it writes; the damaged file is written again
// before each iteration, outside the timing.
//
// BM_ReadBlankLines/M and BM_WriteBlankLines/M: a file of a setup section, then M bytes of empty
// lines (CR LF), then a recent-files section, so that the walk crosses every line to reach it.
// The read is ZQ_CMD_READ_RECENT_FILES; the write ZQ_CMD_ADD_RECENT_FILE of two paths in turn,
// so that each write changes the file. Beside the time each reports the growth of the process's
// peak resident memory over its first command (kernel counters, reset before it) per byte of the
// file. That figure means something only in a fresh process, whose heap does not hold the room
// already: run one benchmark per process for it, e.g.
//   ./build/bench/config_file_bench --benchmark_filter='BM_ReadBlankLines/50000000$'
//     --benchmark_min_time=1e-9
//
// Instruction counts (callgrind) of one command, for a machine that is shared:
//   valgrind --tool=callgrind --toggle-collect='quor::AddRecentFile(ZqApp*)'
//     ./build/bench/config_file_bench --benchmark_filter='BM_WriteIntoUnclosedScripts/6000$'
//     --benchmark_min_time=1e-9
// (one command line), then callgrind_annotate of its output: the program total.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/commands.h"
#include "quor/app.h"
#include "quor/status.h"
#include "support/peak_memory.h"

namespace {

constexpr char kFirstLines[] = "ZqApp Configuration\r\n\r\n";
constexpr char kUnclosedScript[] = "User's script:\r\n\"FIT 1\r\n";

// A program folder of its own, removed with what it holds at the end.
class ProgramFolder {
 public:
  ProgramFolder() {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quor-config-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
    const std::u16string wide(path_.begin(), path_.end());
    quor::SetLibraryProgramFolder((wide + u"/").c_str());
  }
  ~ProgramFolder() {
    std::remove(File().c_str());
    std::remove(path_.c_str());
  }
  std::string File() const { return path_ + "/config.txt"; }
  void Write(const std::string& text) const {
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << text;
  }
  bool Ok() const { return !path_.empty(); }

 private:
  std::string path_;
};

StatusCode AddRecent(ZqApp* app, const char* path) {
  ZqRecentFileRequest request = {5, {0, 0}, path};
  app->argument = static_cast<u64>(reinterpret_cast<uintptr_t>(&request));
  LibCommand(ZQ_CMD_ADD_RECENT_FILE, app);
  return app->status;
}

std::string UnclosedScripts(int blocks) {
  std::string text = std::string(kFirstLines) + "Recent files:\r\n\"/d/a.sdf\"5\r\n\r\n";
  for (int k = 0; k < blocks; ++k) text += kUnclosedScript;
  return text;
}

std::string BlankLines(int64_t bytes) {
  std::string text = std::string(kFirstLines) + "Setup:\r\nK 1\r\n";
  for (int64_t k = 0; k < bytes / 2; ++k) text += "\r\n";
  return text + "Recent files:\r\n\"/d/a.sdf\"5\r\n";
}

void BM_WriteIntoUnclosedScripts(benchmark::State& state) {
  const ProgramFolder folder;
  ZqApp* app = LibCommand(ZQ_CMD_CREATE, nullptr);
  const std::string damaged = UnclosedScripts(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    folder.Write(damaged);
    state.ResumeTiming();
    if (AddRecent(app, "/d/b.sdf") != ZQ_OK) state.SkipWithError("the write failed");
  }
  state.counters["file_bytes"] = static_cast<double>(damaged.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * damaged.size()));
  LibCommand(ZQ_CMD_DESTROY, app);
}
BENCHMARK(BM_WriteIntoUnclosedScripts)
    ->Arg(750)
    ->Arg(1500)
    ->Arg(3000)
    ->Arg(6000)
    ->Arg(24000)
    ->Unit(benchmark::kMillisecond);

// Runs command once per iteration on the file of blank lines; the peak memory of the first one
// per byte of the file.
template <class Command>
void OnBlankLines(benchmark::State& state, Command command) {
  const ProgramFolder folder;
  ZqApp* app = LibCommand(ZQ_CMD_CREATE, nullptr);
  const std::string text = BlankLines(state.range(0));
  folder.Write(text);
  double peak = 0;
  int k = 0;
  for (auto _ : state) {
    quor_test::PeakMemory memory;
    const bool first = k == 0 && memory.Start();
    if (command(app, k++) != ZQ_OK) state.SkipWithError("the command failed");
    if (first) peak = static_cast<double>(memory.Growth());
  }
  state.counters["file_bytes"] = static_cast<double>(text.size());
  state.counters["peak_per_file_byte"] = peak / static_cast<double>(text.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  LibCommand(ZQ_CMD_DESTROY, app);
}

void BM_ReadBlankLines(benchmark::State& state) {
  OnBlankLines(state, [](ZqApp* app, int) {
    LibCommand(ZQ_CMD_READ_RECENT_FILES, app);
    char* answer = reinterpret_cast<char*>(static_cast<uintptr_t>(app->result));
    const StatusCode status = answer ? app->status : ZQ_MISSING_DATA_OBJECT;
    if (answer) {
      app->argument = static_cast<u64>(reinterpret_cast<uintptr_t>(&answer));
      LibCommand(ZQ_CMD_FREE_RESULT, app);
    }
    return status;
  });
}
BENCHMARK(BM_ReadBlankLines)
    ->Arg(6250000)
    ->Arg(12500000)
    ->Arg(25000000)
    ->Arg(50000000)
    ->Unit(benchmark::kMillisecond);

void BM_WriteBlankLines(benchmark::State& state) {
  OnBlankLines(state,
               [](ZqApp* app, int k) { return AddRecent(app, k % 2 ? "/d/a.sdf" : "/d/b.sdf"); });
}
BENCHMARK(BM_WriteBlankLines)
    ->Arg(6250000)
    ->Arg(12500000)
    ->Arg(25000000)
    ->Arg(50000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
