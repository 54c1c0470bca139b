// Functions of the library called in one thread and in two at once, each thread on data of its
// own (its own data tree, parameter list and step record, as two application objects in two
// threads have), for how their time per call scales. A function that writes memory shared by
// every thread on each call (a count kept in one global variable) slows down in two threads
// while the two fight over that cache line; one that writes only its own thread's data keeps its
// time per call. Each benchmark runs at 1 and 2 threads; `per_call` is the CPU time of one call
// in one thread. The ratio of the two figures of a function is its scaling, compared within the
// run with that of functions that never kept such a count (`rLogT1`, `rBesselJn`,
// `NextSibling`).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "data/tree/data_node.h"
#include "evaluation/script/evp_record.h"
#include "evaluation/script/runner.h"
#include "quor/special.h"
#include "quor/special_bessel.h"
#include "quor/special_factorials.h"
#include "quor/special_primes.h"

namespace {

using quor::cZqData;

// Calls per iteration of every benchmark.
constexpr int kCalls = 256;

// CPU time per call in one thread, the mean of the threads': the calls of all threads over their
// CPU time together, times the threads, inverted.
void ReportPerCall(benchmark::State& state) {
  state.counters["per_call"] =
      benchmark::Counter(kCalls, benchmark::Counter::kIsIterationInvariantRate |
                                     benchmark::Counter::kAvgThreads | benchmark::Counter::kInvert);
}

// kCalls arguments spread evenly over [lo, hi].
std::vector<double> Spread(double lo, double hi) {
  std::vector<double> x(kCalls);
  for (int i = 0; i < kCalls; ++i) x[i] = lo + (hi - lo) * i / (kCalls - 1);
  return x;
}

template <class F>
void SumOver(benchmark::State& state, const std::vector<double>& x, F f) {
  for (auto _ : state) {
    double sum = 0;
    for (const double v : x) sum += f(v);
    benchmark::DoNotOptimize(sum);
  }
  ReportPerCall(state);
}

// ---- special functions

void BM_rExpt(benchmark::State& state) {
  SumOver(state, Spread(-2, 2), [](double x) { return rExpt(x, 24); });
}

void BM_rLogT1(benchmark::State& state) {
  SumOver(state, Spread(-0.5, 2), [](double x) { return rLogT1(x); });
}

void BM_rBesselJnu(benchmark::State& state) {
  SumOver(state, Spread(0.5, 30), [](double x) { return rBesselJnu(x, 2.5); });
}

void BM_rBesselJn(benchmark::State& state) {
  SumOver(state, Spread(0.5, 30), [](double x) { return rBesselJn(x, 2); });
}

void BM_rPochhammer(benchmark::State& state) {
  SumOver(state, Spread(0.5, 20), [](double x) { return rPochhammer(x, 12); });
}

// Odd words from 10^9 on: composites end in the trial division, primes take the strong tests.
void BM_uIsPrime(benchmark::State& state) {
  for (auto _ : state) {
    u64 primes = 0;
    for (u64 i = 0; i < kCalls; ++i) primes += uIsPrime(1000000001 + 2 * i);
    benchmark::DoNotOptimize(primes);
  }
  ReportPerCall(state);
}

// ---- the data tree and the step runner, each thread on its own objects

// A zone of four blocks, each with one child.
std::unique_ptr<cZqData> SmallZone() {
  auto zone = std::make_unique<cZqData>(0);
  for (int k = 0; k < 4; ++k) {
    auto* block = new cZqData(0);
    block->AppendChild(new cZqData(0));
    zone->AppendChild(block);
  }
  return zone;
}

void BM_GetChild(benchmark::State& state) {
  const std::unique_ptr<cZqData> zone = SmallZone();
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(zone->GetChild(1));
  }
  ReportPerCall(state);
}

void BM_NextSibling(benchmark::State& state) {
  const std::unique_ptr<cZqData> zone = SmallZone();
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(zone->FirstChild()->NextSibling());
  }
  ReportPerCall(state);
}

void BM_HasHeight(benchmark::State& state) {
  const std::unique_ptr<cZqData> zone = SmallZone();
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(quor::HasHeight(*zone, 2));
  }
  ReportPerCall(state);
}

// A short parameter list (scanned, not indexed) read by name.
void BM_GetReal(benchmark::State& state) {
  cZqData node(0);
  for (const char* name : {"ZONE", "BRLX", "T1MX", "NBLK", "BS"})
    node.parameters.Append(name, "12.5", nullptr);
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(node.parameters.GetReal("NBLK"));
  }
  ReportPerCall(state);
}

// Lines appended to a step record's report within one run of the step, as the runner appends
// them; the report is released every kCalls lines.
void BM_AppendReportText(benchmark::State& state) {
  static const char kLine[] = " 15\t15.000000 8014.000000 0.000000\n";
  for (auto _ : state) {
    quor::ScopedEvpRecord record;
    quor::ReportRun run(&record.record);
    for (int i = 0; i < kCalls; ++i)
      benchmark::DoNotOptimize(quor::AppendReportText(&record.record, kLine, sizeof kLine - 1));
  }
  ReportPerCall(state);
}

}  // namespace

BENCHMARK(BM_rExpt)->Threads(1)->Threads(2);
BENCHMARK(BM_rLogT1)->Threads(1)->Threads(2);
BENCHMARK(BM_rBesselJnu)->Threads(1)->Threads(2);
BENCHMARK(BM_rBesselJn)->Threads(1)->Threads(2);
BENCHMARK(BM_rPochhammer)->Threads(1)->Threads(2);
BENCHMARK(BM_uIsPrime)->Threads(1)->Threads(2);
BENCHMARK(BM_GetChild)->Threads(1)->Threads(2);
BENCHMARK(BM_NextSibling)->Threads(1)->Threads(2);
BENCHMARK(BM_HasHeight)->Threads(1)->Threads(2);
BENCHMARK(BM_GetReal)->Threads(1)->Threads(2);
BENCHMARK(BM_AppendReportText)->Threads(1)->Threads(2);

BENCHMARK_MAIN();
