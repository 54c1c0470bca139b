// The singular value decomposition and the inversion of the library against LAPACK's (the
// reference LAPACK through LAPACKE, linked to this benchmark alone), on the same matrices in one
// run. Matrices are uniform in [-1, 1) from fixed seeds; each iteration copies the input (the
// decompositions overwrite it) in both variants, and the copy is timed in both.
//
// Each pair computes the same things: singular values with the full factors of a square matrix
// (dgesvd 'A', 'A'), with the thin left factor of a tall one (dgesvd 'S', 'A'), values alone
// ('N', 'N'); the inverse by Gauss-Jordan with full pivoting against LU with partial pivoting
// (dgetrf + dgetri).
//
// The DOSY transform has no LAPACK counterpart: its reference is the same arithmetic written
// point by point (each point's values read down the series with a stride of one spectrum), with
// the decays also formed once per coefficient, so the pair shows what the blocked loop order
// gains. 65,536 points x 256 spectra (128 MiB) x 32 coefficients.
#include <benchmark/benchmark.h>
#include <lapacke.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "quor/arrays_dosy.h"
#include "quor/arrays_inversion.h"
#include "quor/arrays_svd.h"

namespace {

std::vector<double> RandomMatrix(size_t rows, size_t cols, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> item(-1, 1);
  std::vector<double> a(rows * cols);
  for (double& v : a) v = item(rng);
  return a;
}

void SvdOurs(benchmark::State& state, size_t n, size_t p, unsigned job) {
  const std::vector<double> input = RandomMatrix(n, p, 1);
  std::vector<double> x(n * p), u(n * n), s(std::min(n + 1, p)), v(p * p);
  for (auto _ : state) {
    x = input;
    if (RMatSVD(x.data(), n, p, u.data(), s.data(), v.data(), job) != 0)
      state.SkipWithError("RMatSVD failed");
    benchmark::DoNotOptimize(s.data());
  }
}

void SvdLapack(benchmark::State& state, size_t n, size_t p, char jobu, char jobvt) {
  const std::vector<double> input = RandomMatrix(n, p, 1);
  std::vector<double> x(n * p), u(n * n), s(std::min(n, p)), vt(p * p), superb(std::min(n, p));
  for (auto _ : state) {
    x = input;
    if (LAPACKE_dgesvd(LAPACK_COL_MAJOR, jobu, jobvt, n, p, x.data(), n, s.data(), u.data(), n,
                       vt.data(), p, superb.data()) != 0)
      state.SkipWithError("dgesvd failed");
    benchmark::DoNotOptimize(s.data());
  }
}

void BM_Svd_200x200_Ours(benchmark::State& state) { SvdOurs(state, 200, 200, 11); }
void BM_Svd_200x200_Lapack(benchmark::State& state) { SvdLapack(state, 200, 200, 'A', 'A'); }
void BM_SvdValues_200x200_Ours(benchmark::State& state) { SvdOurs(state, 200, 200, 0); }
void BM_SvdValues_200x200_Lapack(benchmark::State& state) { SvdLapack(state, 200, 200, 'N', 'N'); }
void BM_Svd_2000x100_Ours(benchmark::State& state) { SvdOurs(state, 2000, 100, 21); }
void BM_Svd_2000x100_Lapack(benchmark::State& state) { SvdLapack(state, 2000, 100, 'S', 'A'); }

BENCHMARK(BM_Svd_200x200_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Svd_200x200_Lapack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvdValues_200x200_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvdValues_200x200_Lapack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Svd_2000x100_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Svd_2000x100_Lapack)->Unit(benchmark::kMillisecond);

void BM_Invert_500x500_Ours(benchmark::State& state) {
  const size_t n = 500;
  const std::vector<double> input = RandomMatrix(n, n, 2);
  std::vector<double> a(n * n);
  for (auto _ : state) {
    a = input;
    if (RMatInvert(a.data(), n, nullptr, 0) != 0) state.SkipWithError("RMatInvert failed");
    benchmark::DoNotOptimize(a.data());
  }
}

void BM_Invert_500x500_Lapack(benchmark::State& state) {
  const lapack_int n = 500;
  const std::vector<double> input = RandomMatrix(n, n, 2);
  std::vector<double> a(n * n);
  std::vector<lapack_int> pivots(n);
  for (auto _ : state) {
    a = input;
    if (LAPACKE_dgetrf(LAPACK_COL_MAJOR, n, n, a.data(), n, pivots.data()) != 0 ||
        LAPACKE_dgetri(LAPACK_COL_MAJOR, n, a.data(), n, pivots.data()) != 0)
      state.SkipWithError("dgetrf/dgetri failed");
    benchmark::DoNotOptimize(a.data());
  }
}

BENCHMARK(BM_Invert_500x500_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Invert_500x500_Lapack)->Unit(benchmark::kMillisecond);

struct DosyInput {
  size_t npts = 65536, nrows = 256, nd = 32;
  std::vector<double> series, g, d;
  DosyInput() {
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> rate(0.1, 5), noise(-0.01, 0.01);
    g.resize(nrows);
    for (size_t r = 0; r < nrows; ++r) g[r] = 0.01 * static_cast<double>(r);
    d.resize(nd);
    for (size_t k = 0; k < nd; ++k) d[k] = 0.1 * std::pow(1.2, static_cast<double>(k));
    series.resize(npts * nrows);
    for (size_t p = 0; p < npts; ++p) {
      const double rp = rate(rng);
      for (size_t r = 0; r < nrows; ++r) series[r * npts + p] = std::exp(-rp * g[r]) + noise(rng);
    }
  }
};

const DosyInput& Dosy() {
  static const DosyInput input;
  return input;
}

void BM_Dosy_64kx32x256_Ours(benchmark::State& state) {
  const DosyInput& in = Dosy();
  std::vector<double> map(in.npts * in.nd);
  for (auto _ : state) {
    RArrBayesianDosyTransform(in.npts, in.nrows, in.series.data(), 1, in.g.data(), in.nd,
                              map.data(), in.d.data(), 0.01);
    benchmark::DoNotOptimize(map.data());
  }
}

// The reference: point by point, the decays of each coefficient formed once beforehand.
void BM_Dosy_64kx32x256_PointByPoint(benchmark::State& state) {
  const DosyInput& in = Dosy();
  std::vector<double> map(in.npts * in.nd), e(in.nd * in.nrows), e2(in.nd, 0.0);
  for (size_t k = 0; k < in.nd; ++k)
    for (size_t r = 0; r < in.nrows; ++r) {
      e[k * in.nrows + r] = std::exp(-in.d[k] * in.g[r]);
      e2[k] += e[k * in.nrows + r] * e[k * in.nrows + r];
    }
  for (auto _ : state) {
    for (size_t p = 0; p < in.npts; ++p) {
      double low = 1.7976931348623157e308, high = -low;
      for (size_t k = 0; k < in.nd; ++k) {
        const double* ek = &e[k * in.nrows];
        double ey = 0;
        for (size_t r = 0; r < in.nrows; ++r) ey += ek[r] * in.series[r * in.npts + p];
        const double a = ey / e2[k];
        double misfit = 0;
        for (size_t r = 0; r < in.nrows; ++r) {
          const double m = a * ek[r] - in.series[r * in.npts + p];
          misfit += m * m;
        }
        map[k * in.npts + p] = misfit;
        low = std::min(low, misfit);
        high = std::max(high, misfit);
      }
      const double f = high > low ? 1 / (high - low) : 1.0;
      for (size_t k = 0; k < in.nd; ++k) {
        double& v = map[k * in.npts + p];
        const double x = 1000 * 0.01 * f * (low - v);
        v = x < -5 ? 0.0 : std::max(0.0, in.series[p] * std::exp(x));
      }
    }
    benchmark::DoNotOptimize(map.data());
  }
}

BENCHMARK(BM_Dosy_64kx32x256_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dosy_64kx32x256_PointByPoint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
