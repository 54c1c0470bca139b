// The predicted counts of states and transitions against a brute-force enumeration of the
// basis states, and against binomial closed forms for many spins 1/2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "quor/spinsim.h"
#include "quor/status.h"
#include "spinsim/manifolds.h"

namespace spinsim_spin_counts_test {

using quor::SpinCounts;

struct Brute {
  std::vector<double> N, M, A, C, X, C1;
};

// Visits every state of the groups and counts, at its total, the ways of each move.
Brute Enumerate(const std::vector<u32>& caps) {
  u32 total = 0;
  for (u32 c : caps) total += c;
  Brute b;
  for (auto* v : {&b.N, &b.M, &b.A, &b.C, &b.X, &b.C1}) v->assign(total + 1, 0.0);
  const size_t g = caps.size();
  std::vector<u32> x(g, 0);
  for (;;) {
    u32 t = 0;
    for (u32 v : x) t += v;
    b.N[t] += 1;
    for (size_t p = 0; p < g; ++p) {
      if (x[p] < caps[p]) b.M[t] += 1;
      if (x[p] >= 1) b.A[t] += 1;
      for (size_t q = 0; q < g; ++q)
        if (q != p && x[p] < caps[p] && x[q] >= 1) b.C[t] += 1;
    }
    // Raising the total by two: one group by two, or an unordered pair of groups by one each;
    // C1 adds a third group lowered by one.
    auto lowered = [&](size_t a, size_t c) {
      double n = 0;
      for (size_t r = 0; r < g; ++r)
        if (r != a && r != c && x[r] >= 1) n += 1;
      return n;
    };
    for (size_t p = 0; p < g; ++p) {
      if (x[p] + 2 <= caps[p]) {
        b.X[t] += 1;
        b.C1[t] += lowered(p, p);
      }
      for (size_t q = p + 1; q < g; ++q) {
        if (x[p] < caps[p] && x[q] < caps[q]) {
          b.X[t] += 1;
          b.C1[t] += lowered(p, q);
        }
      }
    }
    size_t i = 0;
    for (; i < g; ++i) {
      if (++x[i] <= caps[i]) break;
      x[i] = 0;
    }
    if (i == g) break;
  }
  return b;
}

TEST(SpinCounts, EqualBruteForceEnumerationForRandomCaps) {
  std::mt19937 rng(4242);
  for (int trial = 0; trial < 60; ++trial) {
    const u32 g = 1 + rng() % 7;
    std::vector<u32> caps(g);
    for (auto& c : caps) c = 1 + rng() % 4;
    SCOPED_TRACE(::testing::Message() << "trial " << trial << " groups " << g);
    const Brute b = Enumerate(caps);
    SpinCounts counts;
    ASSERT_EQ(quor::ComputeSpinCounts(caps.data(), g, &counts), ZQ_OK);
    ASSERT_EQ(counts.total + 1, b.N.size());
    for (u32 t = 0; t <= counts.total; ++t) {
      EXPECT_EQ(counts.N[t], b.N[t]) << "N at " << t;
      EXPECT_EQ(counts.M[t], b.M[t]) << "M at " << t;
      EXPECT_EQ(counts.A[t], b.A[t]) << "A at " << t;
      EXPECT_EQ(counts.C[t], b.C[t]) << "C at " << t;
      EXPECT_EQ(counts.X[t], b.X[t]) << "X at " << t;
      EXPECT_EQ(counts.C1[t], b.C1[t]) << "C1 at " << t;
    }
    quor::FreeSpinCounts(&counts);
  }
}

TEST(SpinCounts, SixtyFourSpinsHalfFollowBinomials) {
  // Exact binomial coefficients C(64, k) by Pascal's rule in 128-bit integers.
  unsigned __int128 row[65] = {1};
  for (int n = 1; n <= 64; ++n)
    for (int k = n; k >= 1; --k) row[k] += row[k - 1];
  auto binom = [&](int k) { return static_cast<long double>(row[k]); };
  auto choose2 = [](int m) { return m * (m - 1) / 2.0L; };
  std::vector<u32> caps(64, 1);
  SpinCounts counts;
  ASSERT_EQ(quor::ComputeSpinCounts(caps.data(), 64, &counts), ZQ_OK);
  ASSERT_EQ(counts.total, 64u);
  for (int k = 0; k <= 64; ++k) {
    const long double c = binom(k);
    const int up = 64 - k;  // groups still at level 0
    struct {
      const char* name;
      double value;
      long double expected;
    } rows[] = {
        {"N", counts.N[k], c},
        {"M", counts.M[k], up * c},
        {"A", counts.A[k], k * c},
        {"C", counts.C[k], static_cast<long double>(k) * up * c},
        {"X", counts.X[k], choose2(up) * c},
        {"C1", counts.C1[k], choose2(up) * k * c},
    };
    for (const auto& r : rows) {
      if (r.expected == 0) {
        EXPECT_EQ(r.value, 0.0) << r.name << " at " << k;
      } else {
        EXPECT_LE(std::fabs((r.value - r.expected) / r.expected), 1e-14L) << r.name << " at " << k;
      }
    }
  }
  quor::FreeSpinCounts(&counts);
}

TEST(SpinCounts, LargeSetsCostPolynomialTime) {
  // 400 spins 1/2 and spin-1 groups: 2^400-odd states, counted in far below a second.
  std::vector<u32> caps(400);
  for (size_t i = 0; i < caps.size(); ++i) caps[i] = 1 + i % 2;
  SpinCounts counts;
  ASSERT_EQ(quor::ComputeSpinCounts(caps.data(), 400, &counts), ZQ_OK);
  EXPECT_EQ(counts.total, 600u);
  EXPECT_EQ(counts.N[0], 1.0);
  EXPECT_EQ(counts.N[600], 1.0);
  // One level up: any of the 400 groups.
  EXPECT_EQ(counts.N[1], 400.0);
  // Two up: two groups at level 1, or a spin-1 group at level 2.
  EXPECT_EQ(counts.N[2], 400.0 * 399 / 2 + 200);
  quor::FreeSpinCounts(&counts);
}

// The working memory of the manifold pair (k - 1, k), of sizes d' and d built, with M(k) raising
// pairs, in g groups: 4 g (d + d') + 16 M + 8 d (d + 1) + 8 d' (d' + 1) + 8 g (d + d').
double PairMemory(double g, double lower, double upper, double raising) {
  return 4 * g * (upper + lower) + 16 * raising + 8 * upper * (upper + 1) +
         8 * lower * (lower + 1) + 8 * g * (upper + lower);
}

// The size prediction made before a system is split, from the manifold sizes alone, against the
// enumerated states: the largest manifold, and the largest pair memory with the manifolds above
// the limit left out (size 0).
TEST(SpinCounts, SimulationSizeEqualsTheEnumeratedStates) {
  std::mt19937 rng(6161);
  const double limits[] = {2, 5, 65535};
  for (int trial = 0; trial < 60; ++trial) {
    const u32 g = 1 + rng() % 7;
    std::vector<u32> caps(g);
    for (auto& c : caps) c = 1 + rng() % 4;
    const double limit = limits[trial % 3];
    SCOPED_TRACE(::testing::Message() << "trial " << trial << " groups " << g);
    const Brute b = Enumerate(caps);
    double largest = 0, bytes = 0, previous = 0;
    for (size_t k = 0; k < b.N.size(); ++k) {
      largest = std::max(largest, b.N[k]);
      const double size = b.N[k] <= limit ? b.N[k] : 0;
      if (k > 0) bytes = std::max(bytes, PairMemory(g, previous, size, b.M[k]));
      previous = size;
    }
    SpinForestProfile p{};
    ASSERT_EQ(quor::PredictSimulationSize(caps.data(), g, limit, &p), ZQ_OK);
    EXPECT_EQ(p.LargestManifoldDimension, largest);
    EXPECT_EQ(p.BytesOfRAM, bytes);
  }
}

// Beyond 65535 states in one manifold the prediction stops at the first group that takes a
// manifold there; the states it names are those of the groups so far.
TEST(SpinCounts, SimulationSizeStopsBeyondTheLargestManifold) {
  struct Case {
    const char* what;
    std::vector<u32> caps;
    double largest;  // of the first groups whose product passes 65535
  };
  const Case cases[] = {
      // C(19, 9) = 92378 after 19 spins 1/2.
      {"30 spins 1/2", std::vector<u32>(30, 1), 92378},
      // (1 + ... + x^70000)^2: min(k, 2 70000 - k) + 1 states, 70001 at the middle.
      {"two spins of 2S = 70000", {70000, 70000}, 70001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpinForestProfile p{};
    ASSERT_EQ(
        quor::PredictSimulationSize(c.caps.data(), static_cast<u32>(c.caps.size()), 65535, &p),
        ZQ_OK);
    EXPECT_EQ(p.LargestManifoldDimension, c.largest);
    EXPECT_EQ(p.BytesOfRAM, 0.0);
  }
}

}  // namespace spinsim_spin_counts_test
