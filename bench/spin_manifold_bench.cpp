// The diagonalisation of the largest manifold of n coupled spins 1/2 (n = 8, 10, 12, 14: 70,
// 252, 924 and 3432 states) by RMatDiagonalize, as the spin engine runs it, against LAPACK's
// dsyev with eigenvectors (the reference LAPACK through LAPACKE, linked to this benchmark alone),
// on the same blocks in one run. The blocks are built by the engine: shifts in [-200, 200) Hz and
// a scalar coupling in [-12, 12) Hz between every pair, from a fixed seed. Each iteration copies
// the block (both routines overwrite it); the copy is timed in both.
#include <benchmark/benchmark.h>
#include <lapacke.h>

#include <deque>
#include <random>
#include <vector>

#include "quor/arrays_inversion.h"
#include "quor/spinsim.h"
#include "spinsim/manifolds.h"
#include "spinsim/spin_system.h"

namespace {

// The Hamiltonian block of the middle manifold of n coupled spins 1/2.
std::vector<double> MiddleBlock(u32 n, u32* size) {
  std::mt19937_64 rng(n);
  std::uniform_real_distribution<double> uniform(-1, 1);
  std::deque<double> values;
  auto value = [&](double v) {
    values.push_back(v);
    return &values.back();
  };
  std::vector<u32> flags(n, 0), mult(n, 1), twice(n, 1), species(n, 0);
  std::vector<double*> couplings(n * (n + 1) / 2);
  for (u32 i = 0; i < n; ++i)
    for (u32 j = 0; j <= i; ++j)
      couplings[i * (i + 1) / 2 + j] = value(i == j ? 200 * uniform(rng) : 12 * uniform(rng));
  const double scale = 1.0;
  SpinSystemDescription d{};
  d.UserId = 1;
  d.IntensityScale = &scale;
  d.GroupCount = n;
  d.GroupFlags = flags.data();
  d.Multiplicities = mult.data();
  d.TwiceSpins = twice.data();
  d.Species = species.data();
  d.Couplings = couplings.data();
  SpinInstance* instance = ssOpenInstance(nullptr);
  instance->configuration.DesiredFragmentationOrder = 0;
  std::vector<double> block;
  *size = 0;
  if (ssAddSpinSystem(instance, &d)) {
    quor::cSpinSystem* system = instance->Find(1, 0);
    const u32 k = n / 2;
    *size = system->manifolds[k].size;
    block.resize(static_cast<size_t>(*size) * *size);
    if (quor::FillHamiltonian(system, k, block.data()) != 0) *size = 0;
  }
  ssCloseInstance(&instance, nullptr);
  return block;
}

void Ours(benchmark::State& state) {
  u32 n = 0;
  const std::vector<double> input = MiddleBlock(static_cast<u32>(state.range(0)), &n);
  std::vector<double> a(input.size()), w(n);
  for (auto _ : state) {
    a = input;
    if (n == 0 || RMatDiagonalize(a.data(), n, w.data()) != 0)
      state.SkipWithError("RMatDiagonalize failed");
    benchmark::DoNotOptimize(w.data());
  }
  state.counters["states"] = n;
}

void Lapack(benchmark::State& state) {
  u32 n = 0;
  const std::vector<double> input = MiddleBlock(static_cast<u32>(state.range(0)), &n);
  std::vector<double> a(input.size()), w(n);
  for (auto _ : state) {
    a = input;
    if (n == 0 || LAPACKE_dsyev(LAPACK_COL_MAJOR, 'V', 'L', n, a.data(), n, w.data()) != 0)
      state.SkipWithError("dsyev failed");
    benchmark::DoNotOptimize(w.data());
  }
  state.counters["states"] = n;
}

BENCHMARK(Ours)
    ->Name("BM_SpinManifold_RMatDiagonalize")
    ->DenseRange(8, 14, 2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Lapack)
    ->Name("BM_SpinManifold_dsyev")
    ->DenseRange(8, 14, 2)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
