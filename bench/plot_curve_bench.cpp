// Drawing one curve of 10^6 points on a uniform abscissa into a 1000-pixel-wide window through a
// callback that only counts the primitives: the per-column minimum/maximum reduction against
// the same curve drawn point by point (PlotMode 0x400, every point a line) in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "graphics/graphic_objects.h"

namespace {

constexpr u64 kPoints = 1000000;

struct Counter {
  i64 lines = 0;
  i64 calls = 0;
};

i64 Count(u64 handle, u32 opcode, i64, i64, i64, i64, void*) {
  auto* counter = reinterpret_cast<Counter*>(handle);
  ++counter->calls;
  if (opcode == 21) ++counter->lines;
  if (opcode == 41) return 600;
  if (opcode == 42) return 1000;
  return 0;
}

void DrawCurve(benchmark::State& state, u32 mode) {
  Counter counter;
  quor::cZqGw window(reinterpret_cast<u64>(&counter), Count);
  quor::cPlot plot(0, mode, 0, 0);
  plot.curves->plot = &plot;
  std::vector<double> x(kPoints), y(kPoints);
  for (u64 i = 0; i < kPoints; ++i) {
    x[i] = static_cast<double>(i) / static_cast<double>(kPoints - 1);
    y[i] = 0.5 + 0.4 * std::sin(static_cast<double>(i) * 1e-4) + 0.05 * std::sin(i * 0.7);
  }
  plot.curves->AddCurve(x.data(), kPoints, 0, "x", 0, 0, false);
  plot.curves->AddCurve(y.data(), kPoints, 0, "data", 0, quor::kCurveNoSymbols, false);
  for (auto _ : state) {
    counter = Counter{};
    plot.curves->DrawBody(&window, 0);
    benchmark::DoNotOptimize(counter.lines);
  }
  state.counters["lines"] = static_cast<double>(counter.lines);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kPoints));
}

void BM_CurveReduced_1e6(benchmark::State& state) { DrawCurve(state, 0x1); }
void BM_CurveEveryPoint_1e6(benchmark::State& state) { DrawCurve(state, 0x401); }

BENCHMARK(BM_CurveReduced_1e6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveEveryPoint_1e6)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
