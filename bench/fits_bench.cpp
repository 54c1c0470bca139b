// The simplex on Rosenbrock's function (2 and 5 dimensions), NIST's Misra1a and, through
// MultiExpFit, NIST's Lanczos2, with its default settings; the counters give the evaluations
// and the value reached, for comparison with scipy's Nelder-Mead from the same starts and
// simplex (bench/scipy_nelder_mead.txt, written by bench/scipy_nelder_mead.py).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "evaluation/fitting/minimizer.h"
#include "quor/fits.h"

namespace {

using quor::MinimizerFree;
using quor::MinimizerInit;
using quor::MinimizerRun;
using quor::MinimizerSetup;

u32 Rosenbrock(FitMinimizer* m) {
  double sum = 0;
  for (u64 i = 0; i + 1 < m->paramCount; ++i) {
    const double a = *m->values[i], b = *m->values[i + 1];
    sum += 100 * (b - a * a) * (b - a * a) + (1 - a) * (1 - a);
  }
  m->currentValue = sum;
  return 0;
}

const double kMisraX[] = {77.6,  114.9, 141.1, 190.8, 239.9, 289.0, 332.8,
                          378.4, 434.8, 477.3, 536.8, 593.1, 689.1, 760.0};
const double kMisraY[] = {10.07, 14.73, 17.94, 23.93, 29.61, 35.18, 40.02,
                          44.82, 50.76, 55.05, 61.01, 66.40, 75.47, 81.78};

u32 Misra(FitMinimizer* m) {
  double sum = 0;
  for (int i = 0; i < 14; ++i) {
    const double r = kMisraY[i] - *m->values[0] * (1 - std::exp(-*m->values[1] * kMisraX[i]));
    sum += r * r;
  }
  m->currentValue = sum;
  return 0;
}

// Runs the simplex from `start` and reports the evaluations and the value reached.
void RunSimplex(benchmark::State& state, MinimizerTarget target, std::vector<double> start) {
  u64 calls = 0;
  double value = 0;
  for (auto _ : state) {
    std::vector<double> p = start;
    std::vector<real*> pointers;
    for (double& v : p) pointers.push_back(&v);
    FitMinimizer m;
    MinimizerInit(&m, 0, nullptr, nullptr);
    MinimizerSetup(&m, 0, p.size(), pointers.data(), pointers.data(), target);
    MinimizerRun(&m, 1);
    calls = m.callCount;
    value = m.currentValue;
    MinimizerFree(&m);
    benchmark::DoNotOptimize(p.data());
  }
  state.counters["calls"] = static_cast<double>(calls);
  state.counters["value"] = value;
}

void BM_SimplexRosenbrock2(benchmark::State& state) { RunSimplex(state, Rosenbrock, {-1.2, 1.0}); }
void BM_SimplexRosenbrock5(benchmark::State& state) {
  RunSimplex(state, Rosenbrock, {-1.2, 1.0, -1.2, 1.0, -1.2});
}
void BM_SimplexMisra1a(benchmark::State& state) { RunSimplex(state, Misra, {500.0, 1e-4}); }

u64 g_calls = 0;
u32 CountCalls(FitMinimizer*, u32 event) {
  if (event == kMinimizerCall) ++g_calls;
  return 0;
}

// Lanczos2: f(x) = 0.0951 e^-x + 0.8607 e^-3x + 1.5576 e^-5x at x = 0, 0.05, ..., 1.15 rounded
// to 6 significant digits (NIST StRD); the printf conversion rounds the decimal correctly.
void BM_MultiExpFitLanczos2(benchmark::State& state) {
  std::vector<double> x, y;
  for (int i = 0; i < 24; ++i) {
    x.push_back(i / 20.0);
    const double f = 0.0951 * std::exp(-x.back()) + 0.8607 * std::exp(-3 * x.back()) +
                     1.5576 * std::exp(-5 * x.back());
    char text[32];
    std::snprintf(text, sizeof text, "%.5e", f);
    y.push_back(std::strtod(text, nullptr));
  }
  double value = 0;
  u64 calls = 0;
  for (auto _ : state) {
    double a[] = {0.5, 3.6, 4.0}, r[] = {0.7, 4.2, 6.3}, offset = 0, rms = 0;
    g_calls = 0;
    MultiExpFit(0x10000, x.size(), x.data(), y.data(), 3, a, r, &offset, &rms, nullptr, CountCalls);
    calls = g_calls;
    value = rms * rms * x.size();
  }
  state.counters["calls"] = static_cast<double>(calls);
  state.counters["value"] = value;
}

BENCHMARK(BM_SimplexRosenbrock2);
BENCHMARK(BM_SimplexRosenbrock5);
BENCHMARK(BM_SimplexMisra1a);
BENCHMARK(BM_MultiExpFitLanczos2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
