// The convolution and the Gaussian and moving-average smoothers on 65,536 points against a
// plain loop in the same run: out_i = sum_j kernel_j x_(clamp(i - h + j)) with the same kernel
// (for the moving average the plain sum of the k values around each point).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "quor/arrays_smoothing.h"
#include "runtime/numbers/real_constants.h"

namespace {

constexpr long kPoints = 65536;

const std::vector<double>& Signal() {
  static const std::vector<double> data = [] {
    std::mt19937_64 rng(7);
    std::normal_distribution<double> noise(0, 0.3);
    std::vector<double> d(kPoints);
    for (long i = 0; i < kPoints; ++i) d[i] = std::sin(i * 0.001) + noise(rng);
    return d;
  }();
  return data;
}

// The normalised Gaussian kernel of half width w at half height, out to where it falls to 1 %.
std::vector<double> GaussKernel(double w) {
  const long h = static_cast<long>(std::floor(w * std::sqrt(std::log(100.0) / quor::kLn2) + 0.5));
  std::vector<double> kernel;
  double sum = 0;
  for (long j = -h; j <= h; ++j) {
    kernel.push_back(std::exp(-quor::kLn2 * (j / w) * (j / w)));
    sum += kernel.back();
  }
  for (double& v : kernel) v /= sum;
  return kernel;
}

// Out of line, so that an instruction count (callgrind) finds the reference under one name.
__attribute__((noinline)) void PlainConvolution(const std::vector<double>& x,
                                                const std::vector<double>& kernel,
                                                std::vector<double>* out) {
  const long n = static_cast<long>(x.size()), k = static_cast<long>(kernel.size());
  const long h = (k - 1) / 2;
  for (long i = 0; i < n; ++i) {
    double s = 0;
    for (long j = 0; j < k; ++j) s += kernel[j] * x[std::clamp(i - h + j, 0L, n - 1)];
    (*out)[i] = s;
  }
}

// Argument: the half width W in samples.
void BM_RArrGaussSmooth(benchmark::State& state) {
  const double w = static_cast<double>(state.range(0));
  std::vector<double> out(kPoints);
  for (auto _ : state) {
    RArrGaussSmooth(kPoints, Signal().data(), out.data(), w);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["kernel"] = static_cast<double>(GaussKernel(w).size());
}
BENCHMARK(BM_RArrGaussSmooth)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_PlainGauss(benchmark::State& state) {
  const std::vector<double> kernel = GaussKernel(static_cast<double>(state.range(0)));
  std::vector<double> out(kPoints);
  for (auto _ : state) {
    PlainConvolution(Signal(), kernel, &out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PlainGauss)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// Argument: the width k in samples (odd).
void BM_RArrRectConvolution(benchmark::State& state) {
  const double k = static_cast<double>(state.range(0));
  std::vector<double> out(kPoints);
  for (auto _ : state) {
    RArrRectConvolution(kPoints, Signal().data(), k, out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_RArrRectConvolution)->Arg(5)->Arg(33)->Arg(257)->Unit(benchmark::kMicrosecond);

void BM_PlainMovingAverage(benchmark::State& state) {
  const long k = state.range(0);
  const std::vector<double> kernel(k, 1.0 / static_cast<double>(k));
  std::vector<double> out(kPoints);
  for (auto _ : state) {
    PlainConvolution(Signal(), kernel, &out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PlainMovingAverage)->Arg(5)->Arg(33)->Arg(257)->Unit(benchmark::kMicrosecond);

// In place, as the smoothing steps use it: the input is restored before every call (timed in
// the plain variant too, which writes into a second array).
void BM_RArrConvoluteInPlace(benchmark::State& state) {
  const std::vector<double> kernel = GaussKernel(static_cast<double>(state.range(0)));
  std::vector<double> work(kPoints);
  for (auto _ : state) {
    std::copy(Signal().begin(), Signal().end(), work.begin());
    RArrConvolute(kPoints, work.data(), work.data(), kernel.size(), kernel.data());
    benchmark::DoNotOptimize(work.data());
  }
}
BENCHMARK(BM_RArrConvoluteInPlace)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_PlainConvolutionCopy(benchmark::State& state) {
  const std::vector<double> kernel = GaussKernel(static_cast<double>(state.range(0)));
  std::vector<double> work(kPoints), out(kPoints);
  for (auto _ : state) {
    std::copy(Signal().begin(), Signal().end(), work.begin());
    PlainConvolution(work, kernel, &out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PlainConvolutionCopy)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
