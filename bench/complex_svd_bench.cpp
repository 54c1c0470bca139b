// The complex singular value decomposition of the library against LAPACK's zgesvd (the reference
// LAPACK through LAPACKE, linked to this benchmark alone), on the same matrices in one run.
// Matrices have real and imaginary parts uniform in [-1, 1) from fixed seeds. CMatSVD works on its
// own copy of the input; zgesvd overwrites its input, so the LAPACK side copies it in each
// iteration (a few microseconds against milliseconds).
//
// Each pair computes the same things: singular values with the full factors of a square matrix
// (zgesvd 'A', 'A'), values alone ('N', 'N'), and the thin left factor with the full right one of
// a tall matrix ('S', 'A').
#include <benchmark/benchmark.h>
#include <lapacke.h>

#include <algorithm>
#include <complex>
#include <random>
#include <vector>

#include "quor/complex_arrays.h"

namespace {

std::vector<Complex> RandomMatrix(size_t rows, size_t cols, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> item(-1, 1);
  std::vector<Complex> a(rows * cols);
  for (Complex& z : a) {
    const double re = item(rng);
    z = Complex(re, item(rng));
  }
  return a;
}

void SvdOurs(benchmark::State& state, size_t n, size_t p, unsigned job) {
  const std::vector<Complex> x = RandomMatrix(n, p, 1);
  std::vector<Complex> u(n * n), s(std::min(n + 1, p)), v(p * p);
  for (auto _ : state) {
    if (CMatSVD(x.data(), n, p, u.data(), s.data(), v.data(), job) != 0)
      state.SkipWithError("CMatSVD failed");
    benchmark::DoNotOptimize(s.data());
  }
}

void SvdLapack(benchmark::State& state, size_t n, size_t p, char jobu, char jobvt) {
  const std::vector<Complex> input = RandomMatrix(n, p, 1);
  std::vector<lapack_complex_double> x(n * p), u(n * n), vt(p * p);
  std::vector<double> s(std::min(n, p)), superb(std::min(n, p));
  for (auto _ : state) {
    for (size_t i = 0; i < x.size(); ++i)
      x[i] = lapack_make_complex_double(input[i].re, input[i].im);
    if (LAPACKE_zgesvd(LAPACK_COL_MAJOR, jobu, jobvt, n, p, x.data(), n, s.data(), u.data(), n,
                       vt.data(), p, superb.data()) != 0)
      state.SkipWithError("zgesvd failed");
    benchmark::DoNotOptimize(s.data());
  }
}

void BM_CSvd_200x200_Ours(benchmark::State& state) { SvdOurs(state, 200, 200, 11); }
void BM_CSvd_200x200_Lapack(benchmark::State& state) { SvdLapack(state, 200, 200, 'A', 'A'); }
void BM_CSvdValues_200x200_Ours(benchmark::State& state) { SvdOurs(state, 200, 200, 0); }
void BM_CSvdValues_200x200_Lapack(benchmark::State& state) { SvdLapack(state, 200, 200, 'N', 'N'); }
void BM_CSvd_1000x100_Ours(benchmark::State& state) { SvdOurs(state, 1000, 100, 21); }
void BM_CSvd_1000x100_Lapack(benchmark::State& state) { SvdLapack(state, 1000, 100, 'S', 'A'); }

BENCHMARK(BM_CSvd_200x200_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CSvd_200x200_Lapack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CSvdValues_200x200_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CSvdValues_200x200_Lapack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CSvd_1000x100_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CSvd_1000x100_Lapack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
