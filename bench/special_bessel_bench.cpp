// Bessel functions of the library (J, K and I) against GSL's functions of the same meaning, on the
// same arrays of 4096 (order, argument) pairs (fixed seeds) in one run. Each iteration sums the
// results over the whole array, so every call is made and none can be dropped. GSL's error
// handler is switched off, so a value GSL cannot compute costs a status, not an abort.
//
// Besides the times, each library benchmark reports "max_rel_diff": the largest difference from
// GSL over its array, a check that both compute the same function. It is relative to the value,
// and for J where it oscillates (x above the order) relative to the larger of the value and the
// local amplitude sqrt(2 / (pi sqrt(x^2 - order^2))), so the zeros of J do not dominate it.
#include <benchmark/benchmark.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_sf_bessel.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "quor/special_bessel.h"

namespace {

constexpr size_t kCount = 4096;

struct Pair {
  double order;
  double x;
};

// Orders uniform in [0, max_order] (whole numbers when integer_orders), arguments uniform in
// [lo, hi].
std::vector<Pair> Draw(unsigned seed, double max_order, bool integer_orders, double lo, double hi) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> order(0, max_order);
  std::uniform_real_distribution<double> x(lo, hi);
  std::vector<Pair> d(kCount);
  for (Pair& p : d) {
    p.order = integer_orders ? std::floor(order(rng)) : order(rng);
    p.x = x(rng);
  }
  return d;
}

// The whole range of the tests: orders up to 100, arguments up to 1000.
const std::vector<Pair>& IntegerWide() {
  static const std::vector<Pair> d = Draw(1, 101, true, 0.01, 1000);
  return d;
}
const std::vector<Pair>& RealWide() {
  static const std::vector<Pair> d = Draw(2, 100, false, 0.01, 1000);
  return d;
}
// Arguments of the size of the orders, where neither series nor asymptotic forms serve alone.
const std::vector<Pair>& IntegerNear() {
  static const std::vector<Pair> d = Draw(3, 101, true, 0.01, 100);
  return d;
}
const std::vector<Pair>& RealNear() {
  static const std::vector<Pair> d = Draw(4, 100, false, 0.01, 100);
  return d;
}

gsl_error_handler_t* const kSilenced = gsl_set_error_handler_off();

template <class F>
void Run(benchmark::State& state, const std::vector<Pair>& (*pairs)(), F f) {
  const std::vector<Pair>& d = pairs();
  for (auto _ : state) {
    double sum = 0;
    for (const Pair& p : d) sum += f(p.order, p.x);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(d.size()));
}

double OscillationAmplitude(const Pair& p) {
  if (p.x <= p.order) return 0;
  return std::sqrt(2 / (M_PI * std::sqrt(p.x * p.x - p.order * p.order)));
}

// Run, and the largest relative difference of f from reference over the array.
template <class F, class G>
void Compared(benchmark::State& state, const std::vector<Pair>& (*pairs)(), F f, G reference,
              bool oscillates) {
  Run(state, pairs, f);
  double worst = 0;
  for (const Pair& p : pairs()) {
    const double want = reference(p.order, p.x);
    if (!std::isfinite(want) || std::fabs(want) < 1e-300) continue;
    double scale = std::max(std::fabs(want), 1e-300);
    if (oscillates) scale = std::max(scale, OscillationAmplitude(p));
    worst = std::max(worst, std::fabs(f(p.order, p.x) - want) / scale);
  }
  state.counters["max_rel_diff"] = worst;
}

// K and I do not oscillate, and span hundreds of decades over these arrays: arguments up to 100
// keep e^-x and e^x (and K of order 100 at small x) inside the double range on most pairs; the
// pairs where a side over- or underflows are left out of max_rel_diff.
const std::vector<Pair>& IntegerModified() {
  static const std::vector<Pair> d = Draw(5, 101, true, 0.01, 100);
  return d;
}
const std::vector<Pair>& RealModified() {
  static const std::vector<Pair> d = Draw(6, 100, false, 0.01, 100);
  return d;
}

double GslJn(double n, double x) { return gsl_sf_bessel_Jn(static_cast<int>(n), x); }
double GslJnu(double nu, double x) { return gsl_sf_bessel_Jnu(nu, x); }
double QuorJn(double n, double x) { return rBesselJn(x, static_cast<i64>(n)); }
double QuorJnu(double nu, double x) { return rBesselJnu(x, nu); }
double GslKn(double n, double x) { return gsl_sf_bessel_Kn(static_cast<int>(n), x); }
double GslKnu(double nu, double x) { return gsl_sf_bessel_Knu(nu, x); }
double GslIn(double n, double x) { return gsl_sf_bessel_In(static_cast<int>(n), x); }
double GslInu(double nu, double x) { return gsl_sf_bessel_Inu(nu, x); }
double QuorKnu(double nu, double x) { return rBesselKnuDefinitive(x, nu); }
double QuorIn(double n, double x) { return rBesselIn(x, static_cast<i64>(n)); }
double QuorInu(double nu, double x) { return rBesselInuDefinitive(x, nu); }

}  // namespace

BENCHMARK_CAPTURE(Compared, rBesselJn_wide, IntegerWide, QuorJn, GslJn, true);
BENCHMARK_CAPTURE(Run, gsl_sf_bessel_Jn_wide, IntegerWide, GslJn);
BENCHMARK_CAPTURE(Compared, rBesselJn_near, IntegerNear, QuorJn, GslJn, true);
BENCHMARK_CAPTURE(Run, gsl_sf_bessel_Jn_near, IntegerNear, GslJn);
BENCHMARK_CAPTURE(Compared, rBesselJnu_wide, RealWide, QuorJnu, GslJnu, true);
BENCHMARK_CAPTURE(Run, gsl_sf_bessel_Jnu_wide, RealWide, GslJnu);
BENCHMARK_CAPTURE(Compared, rBesselJnu_near, RealNear, QuorJnu, GslJnu, true);
BENCHMARK_CAPTURE(Run, gsl_sf_bessel_Jnu_near, RealNear, GslJnu);

BENCHMARK_CAPTURE(Compared, rBesselKnuDefinitive_integer, IntegerModified, QuorKnu, GslKn, false);
BENCHMARK_CAPTURE(Run, gsl_sf_bessel_Kn, IntegerModified, GslKn);
BENCHMARK_CAPTURE(Compared, rBesselKnuDefinitive_real, RealModified, QuorKnu, GslKnu, false);
BENCHMARK_CAPTURE(Run, gsl_sf_bessel_Knu, RealModified, GslKnu);
BENCHMARK_CAPTURE(Compared, rBesselIn, IntegerModified, QuorIn, GslIn, false);
BENCHMARK_CAPTURE(Run, gsl_sf_bessel_In, IntegerModified, GslIn);
BENCHMARK_CAPTURE(Compared, rBesselInuDefinitive, RealModified, QuorInu, GslInu, false);
BENCHMARK_CAPTURE(Run, gsl_sf_bessel_Inu, RealModified, GslInu);

BENCHMARK_MAIN();
