// Rate distributions of a two-component decay of 10^4 samples on a grid of 200 rates: the
// truncated-SVD inversion (LaplaceInverseBySVD), the simplex fit with its roughness penalties
// (InverseLaplaceTransform, 2,000 evaluations), and as reference a Lawson-Hanson non-negative
// least-squares solver with Tikhonov rows, written here. The counters give the grid indices of
// the two largest peaks (the true rates lie at indices 79.6 and 119.4).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "quor/arrays_laplace.h"
#include "quor/fits.h"

namespace {

using Values = std::vector<double>;

constexpr u64 kSamples = 10000;
constexpr u64 kRates = 200;
constexpr double kRateMin = 0.1, kRateMax = 1e4;

// y = exp(-10 t) + exp(-100 t) + 0.05 at times from 1e-4 to 10 s, spaced logarithmically, with
// normal noise of 0.5 % of y[0] from a fixed seed; the rates from 0.1 to 1e4 1/s, spaced
// logarithmically (39.8 points per decade: 10 1/s at index 79.6, 100 1/s at index 119.4).
struct Curve {
  Curve() : t(kSamples), y(kSamples), r(kRates) {
    std::mt19937_64 random(20261213);
    std::normal_distribution<double> noise(0.0, 0.01);
    for (u64 i = 0; i < kSamples; ++i) {
      t[i] = 1e-4 * std::pow(1e5, double(i) / double(kSamples - 1));
      y[i] = std::exp(-10 * t[i]) + std::exp(-100 * t[i]) + 0.05 + noise(random);
    }
    for (u64 j = 0; j < kRates; ++j)
      r[j] = kRateMin * std::pow(kRateMax / kRateMin, double(j) / double(kRates - 1));
  }
  Values t, y, r;
};

const Curve& TheCurve() {
  static const Curve curve;
  return curve;
}

// The indices of the two largest local maxima, in grid order.
void CountPeaks(benchmark::State& state, const Values& a) {
  u64 first = 0, second = 0;
  double top1 = -1, top2 = -1;
  for (u64 j = 1; j + 1 < a.size(); ++j) {
    if (!(a[j] > a[j - 1] && a[j] >= a[j + 1])) continue;
    if (a[j] > top1) {
      second = first, top2 = top1;
      first = j, top1 = a[j];
    } else if (a[j] > top2) {
      second = j, top2 = a[j];
    }
  }
  state.counters["peak_low"] = double(first < second ? first : second);
  state.counters["peak_high"] = double(first < second ? second : first);
}

// Lawson and Hanson's active-set method for min |A x - b|, x >= 0, on the normal equations:
// G = A^T A and h = A^T b are formed once, each subproblem on the passive set P solves
// G_PP z = h_P by a Cholesky factorisation.
class Nnls {
 public:
  Nnls(const Values& G, const Values& h, u64 k) : G_(G), h_(h), k_(k) {}

  Values Solve() const {
    Values x(k_, 0.0), w(k_), z(k_);
    std::vector<bool> passive(k_, false);
    const double tol = 1e-12 * Norm(h_);
    for (u64 outer = 0; outer < 3 * k_; ++outer) {
      Gradient(x, &w);
      u64 best = k_;
      for (u64 j = 0; j < k_; ++j)
        if (!passive[j] && w[j] > tol && (best == k_ || w[j] > w[best])) best = j;
      if (best == k_) break;
      passive[best] = true;
      for (;;) {
        if (!SolvePassive(passive, &z)) return x;
        double alpha = 2;
        for (u64 j = 0; j < k_; ++j)
          if (passive[j] && z[j] <= 0) alpha = std::fmin(alpha, x[j] / (x[j] - z[j]));
        if (alpha > 1) {
          x = z;
          break;
        }
        for (u64 j = 0; j < k_; ++j) {
          if (!passive[j]) continue;
          x[j] += alpha * (z[j] - x[j]);
          if (x[j] <= 1e-300) passive[j] = false, x[j] = 0;
        }
      }
    }
    return x;
  }

 private:
  static double Norm(const Values& v) {
    double s = 0;
    for (double e : v) s += e * e;
    return std::sqrt(s);
  }
  // w = h - G x.
  void Gradient(const Values& x, Values* w) const {
    for (u64 i = 0; i < k_; ++i) {
      double s = h_[i];
      for (u64 j = 0; j < k_; ++j) s -= G_[i * k_ + j] * x[j];
      (*w)[i] = s;
    }
  }
  // z_P solves G_PP z_P = h_P, z 0 elsewhere; false when G_PP is not positive definite.
  bool SolvePassive(const std::vector<bool>& passive, Values* z) const {
    std::vector<u64> p;
    for (u64 j = 0; j < k_; ++j)
      if (passive[j]) p.push_back(j);
    const u64 m = p.size();
    Values L(m * m, 0.0), v(m);
    for (u64 i = 0; i < m; ++i) {
      for (u64 j = 0; j <= i; ++j) {
        double s = G_[p[i] * k_ + p[j]];
        for (u64 l = 0; l < j; ++l) s -= L[i * m + l] * L[j * m + l];
        if (i == j) {
          if (!(s > 0)) return false;
          L[i * m + i] = std::sqrt(s);
        } else {
          L[i * m + j] = s / L[j * m + j];
        }
      }
    }
    for (u64 i = 0; i < m; ++i) {
      double s = h_[p[i]];
      for (u64 l = 0; l < i; ++l) s -= L[i * m + l] * v[l];
      v[i] = s / L[i * m + i];
    }
    for (u64 i = m; i-- > 0;) {
      double s = v[i];
      for (u64 l = i + 1; l < m; ++l) s -= L[l * m + i] * v[l];
      v[i] = s / L[i * m + i];
    }
    std::fill(z->begin(), z->end(), 0.0);
    for (u64 i = 0; i < m; ++i) (*z)[p[i]] = v[i];
    return true;
  }

  const Values& G_;
  const Values& h_;
  u64 k_;
};

// Columns: the 200 decays and a constant; below the samples the Tikhonov rows lambda I on the
// amplitudes (the offset unpenalised). Timed: the normal equations and the solve.
void BM_NnlsTikhonov(benchmark::State& state) {
  const Curve& c = TheCurve();
  const u64 k = kRates + 1;
  const double lambda = 0.03;
  Values a;
  for (auto _ : state) {
    Values G(k * k, 0.0), h(k, 0.0), row(k);
    for (u64 i = 0; i < kSamples; ++i) {
      for (u64 j = 0; j < kRates; ++j) row[j] = std::exp(-c.r[j] * c.t[i]);
      row[kRates] = 1.0;
      for (u64 p = 0; p < k; ++p) {
        h[p] += row[p] * c.y[i];
        for (u64 q = 0; q <= p; ++q) G[p * k + q] += row[p] * row[q];
      }
    }
    for (u64 p = 0; p < k; ++p)
      for (u64 q = 0; q < p; ++q) G[q * k + p] = G[p * k + q];
    for (u64 j = 0; j < kRates; ++j) G[j * k + j] += lambda * lambda;
    a = Nnls(G, h, k).Solve();
    benchmark::DoNotOptimize(a.data());
  }
  a.resize(kRates);
  CountPeaks(state, a);
}
BENCHMARK(BM_NnlsTikhonov)->Unit(benchmark::kMillisecond);

// The truncated SVD of the 10^4 x 200 kernel, singular values below 1e-3 of the largest
// dropped, after the offset 0.05 has been taken off.
void BM_LaplaceInverseBySVD(benchmark::State& state) {
  const Curve& c = TheCurve();
  Values y(c.y), a(kRates);
  for (double& v : y) v -= 0.05;
  for (auto _ : state) {
    const StatusCode status = LaplaceInverseBySVD(c.t.data(), y.data(), kSamples, c.r.data(),
                                                  kRates, a.data(), 1e-3, nullptr);
    if (status) state.SkipWithError("LaplaceInverseBySVD failed");
    benchmark::DoNotOptimize(a.data());
  }
  CountPeaks(state, a);
}
BENCHMARK(BM_LaplaceInverseBySVD)->Unit(benchmark::kMillisecond);

// The simplex fit with normalisation, 2,000 evaluations, from the start the ILT step makes of
// discrete components: spikes of half the true amplitude at the grid points nearest the rates.
void BM_InverseLaplaceTransform(benchmark::State& state) {
  const Curve& c = TheCurve();
  const double settings[4] = {0, 0, 2000, 0};
  Values a(kRates);
  for (auto _ : state) {
    std::fill(a.begin(), a.end(), 0.0);
    a[80] = a[119] = 0.5;
    double offset = 0.05;
    const StatusCode status =
        InverseLaplaceTransform(1, 0x40000, kSamples, c.t.data(), c.y.data(), kRates, c.r.data(),
                                a.data(), &offset, settings, nullptr, nullptr, nullptr);
    if (status) state.SkipWithError("InverseLaplaceTransform failed");
    benchmark::DoNotOptimize(a.data());
  }
  CountPeaks(state, a);
}
BENCHMARK(BM_InverseLaplaceTransform)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
