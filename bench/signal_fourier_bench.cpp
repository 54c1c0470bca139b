// SArrFT both ways, 2^6 to 2^20 points, against FFTW's split-array transform of the same size
// (fftw_plan_guru_split_dft, FFTW_MEASURE, in place, planned outside the timing). FFTW's forward
// kernel is e^{-2 pi i j k / n}; giving it the imaginary array as the real one and the real
// array as the imaginary one computes the e^{+} kernel that SArrFT uses. SArrFT also scales by
// 1/sqrt n and swaps the halves of each channel, which the FFTW timing leaves out. SArrFT runs
// the AVX2 compilation of its kernel where the processor has AVX2; BM_SArrFTBaseline runs the
// baseline (SSE2) compilation, which gives the same bits, on such a processor too.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <random>
#include <vector>

#include "arrays/signal/fourier_kernels.h"
#include "quor/signal_fourier.h"

namespace {

std::vector<double> RandomSignal(int n) {
  std::mt19937_64 rng(6104);
  std::normal_distribution<double> normal(0, 1);
  std::vector<double> a(2 * n);
  for (double& v : a) v = normal(rng);
  return a;
}

void BM_SArrFT(benchmark::State& state, u32 inverse) {
  const int n = static_cast<int>(state.range(0));
  std::vector<double> a = RandomSignal(n);
  SArrFT(n, a.data(), inverse);  // the size's twiddle tables are made once per thread
  for (auto _ : state) {
    SArrFT(n, a.data(), inverse);
    benchmark::DoNotOptimize(a.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_SArrFTBaseline(benchmark::State& state, bool inverse) {
  const int n = static_cast<int>(state.range(0));
  std::vector<double> a = RandomSignal(n);
  quor::CentredUnitaryFourier(n, a.data(), a.data() + n, inverse, quor::VectorIsa::kBaseline);
  for (auto _ : state) {
    quor::CentredUnitaryFourier(n, a.data(), a.data() + n, inverse, quor::VectorIsa::kBaseline);
    benchmark::DoNotOptimize(a.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_Fftw(benchmark::State& state, bool inverse) {
  const int n = static_cast<int>(state.range(0));
  double* re = fftw_alloc_real(n);
  double* im = fftw_alloc_real(n);
  fftw_iodim dim = {n, 1, 1};
  // Swapping the two arrays turns FFTW's e^{-} kernel into e^{+}.
  double* ri = inverse ? re : im;
  double* ii = inverse ? im : re;
  fftw_plan plan = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, ri, ii, ri, ii, FFTW_MEASURE);
  const std::vector<double> a = RandomSignal(n);
  for (int k = 0; k < n; ++k) re[k] = a[k], im[k] = a[n + k];
  for (auto _ : state) {
    fftw_execute_split_dft(plan, ri, ii, ri, ii);
    benchmark::DoNotOptimize(re);
  }
  state.SetItemsProcessed(state.iterations() * n);
  fftw_destroy_plan(plan);
  fftw_free(re);
  fftw_free(im);
}

BENCHMARK_CAPTURE(BM_SArrFT, forward, 0u)->RangeMultiplier(2)->Range(1 << 6, 1 << 20);
BENCHMARK_CAPTURE(BM_Fftw, forward, false)->RangeMultiplier(2)->Range(1 << 6, 1 << 20);
BENCHMARK_CAPTURE(BM_SArrFTBaseline, forward, false)->RangeMultiplier(2)->Range(1 << 6, 1 << 20);
BENCHMARK_CAPTURE(BM_SArrFT, inverse, 1u)->RangeMultiplier(2)->Range(1 << 6, 1 << 20);
BENCHMARK_CAPTURE(BM_Fftw, inverse, true)->RangeMultiplier(2)->Range(1 << 6, 1 << 20);
BENCHMARK_CAPTURE(BM_SArrFTBaseline, inverse, true)->RangeMultiplier(2)->Range(1 << 6, 1 << 20);

}  // namespace

BENCHMARK_MAIN();
