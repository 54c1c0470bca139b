// Sort and sum kernels of the array library against std::sort and a plain loop on 10^6
// doubles. Every sort iteration restores the same unsorted data first (in both variants). The
// data are drawn before the timing starts, so a run of one iteration (in a fresh process: the
// first call, into memory not yet touched) times the kernel alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "quor/arrays_sort.h"
#include "quor/arrays_sums.h"
#include "quor/memory.h"

namespace {

constexpr size_t kItems = 1000000;

const std::vector<double>& Data() {
  static const std::vector<double> data = [] {
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> v(-1e6, 1e6);
    std::vector<double> d(kItems);
    for (double& x : d) x = v(rng);
    return d;
  }();
  return data;
}

// The references are kept out of line, so that an instruction count (callgrind) finds each of
// them under one name, as it finds the library's kernels.
__attribute__((noinline)) void StdSortValues(double* a, size_t n) { std::sort(a, a + n); }

__attribute__((noinline)) double PlainLoopSum(const double* x, size_t n) {
  double s = 0;
  for (size_t i = 0; i < n; ++i) s += x[i];
  return s;
}

__attribute__((noinline)) double PlainLoopDotProduct(const double* x, const double* y, size_t n) {
  double s = 0;
  for (size_t i = 0; i < n; ++i) s += x[i] * y[i];
  return s;
}

void BM_RArrIpHeapSort(benchmark::State& state) {
  const double* data = Data().data();
  std::vector<double> work(kItems);
  for (auto _ : state) {
    std::memcpy(work.data(), data, kItems * sizeof(double));
    RArrIpHeapSort(kItems, work.data(), 1);
    benchmark::DoNotOptimize(work.data());
  }
}
BENCHMARK(BM_RArrIpHeapSort)->Unit(benchmark::kMillisecond);

void BM_StdSort(benchmark::State& state) {
  const double* data = Data().data();
  std::vector<double> work(kItems);
  for (auto _ : state) {
    std::memcpy(work.data(), data, kItems * sizeof(double));
    StdSortValues(work.data(), kItems);
    benchmark::DoNotOptimize(work.data());
  }
}
BENCHMARK(BM_StdSort)->Unit(benchmark::kMillisecond);

void BM_RArrHeapSortRWithCompanion(benchmark::State& state) {
  const double* data = Data().data();
  std::vector<double> work(kItems);
  std::vector<double> companion(kItems);
  for (auto _ : state) {
    std::memcpy(work.data(), data, kItems * sizeof(double));
    std::memcpy(companion.data(), data, kItems * sizeof(double));
    RArrHeapSortR(work.data(), kItems, companion.data(), nullptr, nullptr, nullptr, nullptr,
                  nullptr);
    benchmark::DoNotOptimize(companion.data());
  }
}
BENCHMARK(BM_RArrHeapSortRWithCompanion)->Unit(benchmark::kMillisecond);

void BM_RArrNewSortIndex(benchmark::State& state) {
  const double* data = Data().data();
  for (auto _ : state) {
    u64* index = RArrNewSortIndex(kItems, data, 1, nullptr);
    benchmark::DoNotOptimize(index);
    UQArrKill(reinterpret_cast<void**>(&index));
  }
}
BENCHMARK(BM_RArrNewSortIndex)->Unit(benchmark::kMillisecond);

void BM_RArrSum(benchmark::State& state) {
  const double* x = Data().data();
  for (auto _ : state) benchmark::DoNotOptimize(RArrSum(kItems, x, 0));
}
BENCHMARK(BM_RArrSum)->Unit(benchmark::kMicrosecond);

void BM_PlainLoopSum(benchmark::State& state) {
  const double* x = Data().data();
  for (auto _ : state) benchmark::DoNotOptimize(PlainLoopSum(x, kItems));
}
BENCHMARK(BM_PlainLoopSum)->Unit(benchmark::kMicrosecond);

void BM_RArrDotProduct(benchmark::State& state) {
  const double* x = Data().data();
  for (auto _ : state) benchmark::DoNotOptimize(RArrDotProduct(kItems, x, x));
}
BENCHMARK(BM_RArrDotProduct)->Unit(benchmark::kMicrosecond);

void BM_PlainLoopDotProduct(benchmark::State& state) {
  const double* x = Data().data();
  for (auto _ : state) benchmark::DoNotOptimize(PlainLoopDotProduct(x, x, kItems));
}
BENCHMARK(BM_PlainLoopDotProduct)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
