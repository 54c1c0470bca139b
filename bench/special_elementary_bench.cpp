// Elementary functions of the scalar library against the C library's functions of the same
// meaning, on the same arrays of 4096 arguments (fixed seeds) in one run. Each iteration sums the
// results over the whole array, so every call is made and none can be dropped.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "quor/special.h"

namespace {

// Binary and Ternary walk several argument arrays with one index up to this count, so each array
// must have exactly this length.
constexpr size_t kCount = 4096;

// The standard fixes the engine's output but not the distribution's, so another standard library
// may turn the same seed into other arguments.
std::vector<double> Draw(unsigned seed, double lo, double hi) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> v(lo, hi);
  std::vector<double> d(kCount);
  for (double& x : d) x = v(rng);
  return d;
}

// sign * 10^u with u uniform in [lo, hi]: magnitudes spread over every branch of a near-zero form.
std::vector<double> DrawMagnitudes(unsigned seed, double lo, double hi) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(lo, hi);
  std::vector<double> d(kCount);
  // Even indices are positive and odd ones negative: u = -2 gives 0.01 at i = 2 and -0.01 at i =
  // 3. The result is never zero, so the forms that divide by x need no check.
  for (size_t i = 0; i < kCount; ++i) d[i] = std::pow(10.0, u(rng)) * (i % 2 ? -1.0 : 1.0);
  return d;
}

// The bounds keep even the sum finite: e^700 is about 1e304, and 4096 of them reach about 4e307,
// below the double limit of 1.8e308.
const std::vector<double>& ExpArgs() {
  static const std::vector<double> d = Draw(1, -700, 700);
  return d;
}
// 1e-10 ... 1 in magnitude, both signs.
const std::vector<double>& NearZero() {
  static const std::vector<double> d = DrawMagnitudes(2, -10, 0);
  return d;
}
// 1e-10 ... 0.98 in magnitude, so that 1 + x stays positive.
const std::vector<double>& NearZeroAboveMinusOne() {
  // 10^-0.01 is about 0.977, so the smallest 1 + x is about 0.023.
  static const std::vector<double> d = DrawMagnitudes(3, -10, -0.01);
  return d;
}
const std::vector<double>& CoshArgs() {
  static const std::vector<double> d = Draw(4, -50, 50);
  return d;
}
// These serve as the divisor in atan(y / x) and are never zero; with y in [-10, 10] the two signs
// reach all four quadrants.
const std::vector<double>& FirstCoordinates() {
  static const std::vector<double> d = DrawMagnitudes(5, -3, 3);
  return d;
}
const std::vector<double>& SecondCoordinates() {
  static const std::vector<double> d = Draw(6, -10, 10);
  return d;
}
const std::vector<double>& ThirdCoordinates() {
  static const std::vector<double> d = Draw(7, -1e3, 1e3);
  return d;
}

// The array is drawn on the first call of args, which comes before the loop and so stays out of
// the timing. Each lambda has its own type, so f can be inlined into its own instantiation.
template <class F>
void Unary(benchmark::State& state, const std::vector<double>& (*args)(), F f) {
  const std::vector<double>& x = args();
  for (auto _ : state) {
    double sum = 0;
    for (double v : x) sum += f(v);
    benchmark::DoNotOptimize(sum);
  }
  // One item is one call of f, so the reported rate is calls per second.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * x.size()));
}

template <class F>
void Binary(benchmark::State& state, F f) {
  const std::vector<double>& x = FirstCoordinates();
  const std::vector<double>& y = SecondCoordinates();
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < kCount; ++i) sum += f(x[i], y[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}

// Takes x and y from the same arrays as Binary and adds z.
template <class F>
void Ternary(benchmark::State& state, F f) {
  const std::vector<double>& x = FirstCoordinates();
  const std::vector<double>& y = SecondCoordinates();
  const std::vector<double>& z = ThirdCoordinates();
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < kCount; ++i) sum += f(x[i], y[i], z[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}

// Each library function, then its C library counterpart on the same arguments.
BENCHMARK_CAPTURE(Unary, rExp, ExpArgs, [](double x) { return rExp(x); });
// std::exp is overloaded, so F could not be deduced from its bare name; the lambda selects the
// double version.
BENCHMARK_CAPTURE(Unary, exp, ExpArgs, [](double x) { return std::exp(x); });

BENCHMARK_CAPTURE(Unary, rExpM1, NearZero, [](double x) { return rExpM1(x); });
BENCHMARK_CAPTURE(Unary, expm1, NearZero, [](double x) { return std::expm1(x); });

BENCHMARK_CAPTURE(Unary, rExpT1, NearZero, [](double x) { return rExpT1(x); });
BENCHMARK_CAPTURE(Unary, expm1_over_x, NearZero, [](double x) { return std::expm1(x) / x; });

BENCHMARK_CAPTURE(Unary, rExpT2, NearZero, [](double x) { return rExpT2(x); });
// The plain formula is here for its cost. Near zero its subtraction cancels most digits, so its
// sum is no reference for accuracy.
BENCHMARK_CAPTURE(Unary, expm1_minus_x_over_x2, NearZero,
                  [](double x) { return (std::expm1(x) - x) / x / x; });

BENCHMARK_CAPTURE(Unary, rLogT1, NearZeroAboveMinusOne, [](double x) { return rLogT1(x); });
BENCHMARK_CAPTURE(Unary, log1p_over_x, NearZeroAboveMinusOne,
                  [](double x) { return std::log1p(x) / x; });

BENCHMARK_CAPTURE(Unary, rSqrtT1, NearZeroAboveMinusOne, [](double x) { return rSqrtT1(x); });
BENCHMARK_CAPTURE(Unary, sqrt_difference_over_x, NearZeroAboveMinusOne,
                  [](double x) { return (std::sqrt(1 + x) - 1) / x; });

BENCHMARK_CAPTURE(Unary, rCosT2, NearZero, [](double x) { return rCosT2(x); });
BENCHMARK_CAPTURE(Unary, one_minus_cos_over_x2, NearZero,
                  [](double x) { return (1 - std::cos(x)) / x / x; });

BENCHMARK_CAPTURE(Unary, rCosh, CoshArgs, [](double x) { return rCosh(x); });
BENCHMARK_CAPTURE(Unary, cosh, CoshArgs, [](double x) { return std::cosh(x); });

BENCHMARK_CAPTURE(Binary, rHypot, [](double x, double y) { return rHypot(x, y); });
BENCHMARK_CAPTURE(Binary, hypot, [](double x, double y) { return std::hypot(x, y); });

BENCHMARK_CAPTURE(Binary, rAtanXY, [](double x, double y) { return rAtanXY(x, y); });
// The quotient loses the quadrant: (-1, 1) gives -pi/4 here, but 3 pi/4 from atan2 below.
BENCHMARK_CAPTURE(Binary, atan_of_ratio, [](double x, double y) { return std::atan(y / x); });

BENCHMARK_CAPTURE(Binary, rAzimuth, [](double x, double y) { return rAzimuth(x, y); });
BENCHMARK_CAPTURE(Binary, atan2, [](double x, double y) { return std::atan2(y, x); });

BENCHMARK_CAPTURE(Ternary, rNorm3D, [](double x, double y, double z) { return rNorm3D(x, y, z); });
// Squares stay near 1e6 at most, so nothing overflows without the scaling that std::hypot may do.
BENCHMARK_CAPTURE(Ternary, sqrt_of_squares,
                  [](double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); });
BENCHMARK_CAPTURE(Ternary, hypot3,
                  [](double x, double y, double z) { return std::hypot(x, y, z); });

}  // namespace

BENCHMARK_MAIN();
