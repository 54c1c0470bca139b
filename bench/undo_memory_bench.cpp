// The undo versions of the evaluation commands: a Stelar data file of 32 blocks of 512 points in
// each of 100 zones (about 23 MB; or 2048 points in each of 25 zones, the same data in a
// quarter of the blocks) loaded, then a script that only adds results (every zone's curve,
// multi-exponential fit and rate distribution, the profile, the report) run by ZQ_CMD_RUN_SCRIPT
// once and 32 times, each run keeping one undo version. Peak memory is the growth of the process's
// peak resident memory from before the load (kernel counters, reset through
// /proc/self/clear_refs), so the load's own peak is the reference of every row. The same runs
// with the copies off (ZQ_APP_NO_UNDO) are the floor; a script whose WINDOW changes every
// block shows what a version costs when it writes everything. BM_PushAndPopUndo times one undo
// copy of the loaded tree and its release.
//
// Memory figures mean something only in a fresh process: run one benchmark per process, e.g.
//   ./build/bench/undo_memory_bench --benchmark_filter='BM_UndoMemory/32/1$'
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "bench/ffc_road_file.h"
#include "bench/stelar_bench_file.h"
#include "data/tree/data_node.h"
#include "quor/app.h"
#include "quor/data_io.h"
#include "quor/status.h"
#include "support/peak_memory.h"

namespace {

constexpr int kBlocks = 32;
constexpr int kPoints = 512;
constexpr int kZonePoints = 100 * kPoints;  // the points of one block in every zone together
constexpr double kMegabyte = 1024.0 * 1024.0;

constexpr const char* kResultsScript =
    "# QArray, 1, 0, 1, , 0, 15\n"
    "# Fit, 3, 0, 1, , 0, -1, 1\n"
    "# ILT, 2, 0, 1, , 0, -1, 24\n"
    "# FFCProfile, 1, 0, 2, , 1\n"
    "# Report, 1, 0, 2\n";
// Cuts every block to points 3 to the end, then the curves: every block is written.
constexpr const char* kSignalScript =
    "# Window, 1, 0, 0, , 3, -1\n"
    "# QArray, 1, 0, 1, , 0, 15\n";

// The file of blocks of `points` points, zones as many as give the same data.
quor_bench::StelarFile RoadFile(int points) {
  return quor_bench::StelarFile("undo.sdf", [points](const std::string& path) {
    quor_bench::WriteRoadFile(path, kZonePoints / points, kBlocks, points);
  });
}

quor::cZqData* LoadRoad(const quor_bench::StelarFile& file, int points) {
  auto* root = new quor::cZqData(0);
  if (LoadZqDataEx(root, DATA_SOURCE_STELAR, file.Path()) == ZQ_OK &&
      root->GetChildCount() == static_cast<u64>(kZonePoints / points))
    return root;
  delete root;
  return nullptr;
}

u64 Versions(const quor::cZqData* root) {
  u64 n = 0;
  for (const quor::cZqData* v = root->PreviousVersion(); v; v = v->PreviousVersion()) ++n;
  return n;
}

// Loads the file and runs the script `runs` times, with undo copies or without; the counters
// give the load's peak and the peak of the whole in MB and their ratio. Arguments: script runs,
// undo copies on (1) or off (0), points of a block.
void MeasurePeak(benchmark::State& state, const char* script) {
  const int runs = static_cast<int>(state.range(0));
  const bool undo = state.range(1) != 0;
  const int points = static_cast<int>(state.range(2));
  const quor_bench::SilentHost silent;
  const quor_bench::StelarFile file = RoadFile(points);
  ZqApp* app = LibCommand(ZQ_CMD_CREATE, nullptr);
  if (!undo) app->flags |= ZQ_APP_NO_UNDO;
  double load_peak = 0, peak = 0;
  for (auto _ : state) {
    malloc_trim(0);
    quor_test::PeakMemory memory;
    if (!memory.Start()) {
      state.SkipWithError("the kernel does not reset the peak memory");
      break;
    }
    app->dataRoot = LoadRoad(file, points);
    load_peak = static_cast<double>(memory.Growth());
    bool done = app->dataRoot != nullptr;
    for (int i = 0; done && i < runs; ++i) {
      app->argument = reinterpret_cast<u64>(script);
      LibCommand(ZQ_CMD_RUN_SCRIPT, app);
      done = app->status == ZQ_OK;
    }
    peak = static_cast<double>(memory.Growth());
    const u64 kept = undo ? (runs < 32 ? runs : 32) : 0;
    done = done && Versions(app->dataRoot) == kept;
    LibCommand(ZQ_CMD_CLOSE_DATA, app);
    if (!done) {
      state.SkipWithError("the script did not run or kept another number of versions");
      break;
    }
  }
  LibCommand(ZQ_CMD_DESTROY, app);
  state.counters["load_MB"] = load_peak / kMegabyte;
  state.counters["peak_MB"] = peak / kMegabyte;
  state.counters["peak_per_load"] = load_peak > 0 ? peak / load_peak : 0;
}

void BM_UndoMemory(benchmark::State& state) { MeasurePeak(state, kResultsScript); }
BENCHMARK(BM_UndoMemory)
    ->Args({1, 0, kPoints})
    ->Args({1, 1, kPoints})
    ->Args({32, 0, kPoints})
    ->Args({32, 1, kPoints})
    ->Args({32, 0, 4 * kPoints})
    ->Args({32, 1, 4 * kPoints})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_UndoMemorySignalScript(benchmark::State& state) { MeasurePeak(state, kSignalScript); }
BENCHMARK(BM_UndoMemorySignalScript)
    ->Args({1, 0, kPoints})
    ->Args({1, 1, kPoints})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One undo copy of the loaded tree made and released (PushUndo, then PopUndo).
void BM_PushAndPopUndo(benchmark::State& state) {
  const quor_bench::SilentHost silent;
  const quor_bench::StelarFile file = RoadFile(kPoints);
  quor::cZqData* root = LoadRoad(file, kPoints);
  if (!root) {
    state.SkipWithError("the file did not load");
    return;
  }
  for (auto _ : state) {
    if (!quor::PushUndo(&root) || !quor::PopUndo(&root)) {
      state.SkipWithError("no undo copy");
      break;
    }
  }
  delete root;
}
BENCHMARK(BM_PushAndPopUndo)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
