// Manifold bases, Hamiltonian blocks, eigen data, amplitudes and polarizations against the
// spin Hamiltonian built here in the full product space from Kronecker products of one-group
// operators and diagonalised by LAPACK's dsyev.
#include <gtest/gtest.h>
#include <lapacke.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "quor/spinsim.h"
#include "quor/status.h"
#include "runtime/core/memory.h"
#include "spin_full_space.h"
#include "spin_test_systems.h"
#include "spinsim/manifolds.h"
#include "spinsim/spin_memory.h"

namespace spinsim_manifold_test {

using quor::cSpinManifold;
using quor::cSpinSystem;
using quor_test::Group;
using quor_test::InstanceGuard;
using quor_test::TestSystem;

using quor_test::AddKron;
using quor_test::CapsOf;
using quor_test::Eigenvalues;
using quor_test::Embed;
using quor_test::FullHamiltonian;
using quor_test::Iplus;
using quor_test::Space;

// The states of the full space with level sum k, in index order.
std::vector<size_t> ManifoldStates(const Space& sp, u32 k) {
  std::vector<size_t> states;
  for (size_t i = 0; i < sp.dim; ++i) {
    // The level sum names the manifold: with caps 2 and 1, the levels (0,1) and (1,0) both belong
    // to manifold 1.
    u32 t = 0;
    for (u32 x : sp.Levels(i)) t += x;
    if (t == k) states.push_back(i);
  }
  return states;
}

// Needs sys to hold all groups of s in one unsplit system, because sizes and spectrum are compared
// with the whole product space. Manifolds are built in increasing k and stay built until the
// release at the end.
void CheckAgainstFullSpace(TestSystem& s, cSpinSystem* sys) {
  const Space sp(CapsOf(s));
  const size_t g = sp.caps.size();
  const std::vector<double> h = FullHamiltonian(sp, s);
  double norm = 0;
  for (double v : h) norm += v * v;
  norm = std::sqrt(norm);
  // Scaled by the Frobenius norm of the full Hamiltonian, so that one relative bound serves weak
  // and strong couplings alike.
  const double tol = 1e-9 * norm;

  // The full raising operator sum_g I+_g.
  std::vector<double> raise(sp.dim * sp.dim, 0.0);
  for (size_t i = 0; i < g; ++i) AddKron(raise, sp, 1.0, Embed(sp, {{i, Iplus(sp.caps[i])}}));

  std::vector<double> all;
  for (u32 k = 0; k < sys->manifold_count; ++k) {
    SCOPED_TRACE(::testing::Message() << "manifold " << k);
    // A reference, not a copy: the Build calls below fill this manifold, and m must show the new
    // buffers.
    const cSpinManifold& m = sys->manifolds[k];
    const std::vector<size_t> states = ManifoldStates(sp, k);
    // The size is known before any block of the manifold is built.
    ASSERT_EQ(m.size, states.size());
    ASSERT_EQ(quor::BuildHamiltonian(sys, k), ZQ_OK);
    ASSERT_EQ(quor::BuildPolarizations(sys, k), ZQ_OK);
    const size_t n = states.size();
    // The basis lists the states in increasing lexicographic order, first group first.
    for (size_t r = 0; r < n; ++r) {
      const std::vector<u32> x = sp.Levels(states[r]);
      for (size_t p = 0; p < g; ++p) ASSERT_EQ(m.basis[r * g + p], x[p]) << "row " << r;
    }
    std::vector<double> block(n * n);
    for (size_t c = 0; c < n; ++c)
      for (size_t r = 0; r < n; ++r) block[c * n + r] = h[states[c] * sp.dim + states[r]];
    // The library's eigenvalues are compared as a sorted copy. m.eigenvalues itself keeps its
    // order, because entry a must still belong to eigenvector a in the residual check below.
    std::vector<double> reference = Eigenvalues(block, n, nullptr);
    std::vector<double> mine(m.eigenvalues, m.eigenvalues + n);
    std::sort(mine.begin(), mine.end());
    for (size_t a = 0; a < n; ++a) EXPECT_NEAR(mine[a], reference[a], tol) << "eigenvalue " << a;
    all.insert(all.end(), mine.begin(), mine.end());
    // Every eigenpair of the smaller blocks, the first 40 of the larger ones (to keep the test
    // fast).
    for (size_t a = 0; a < std::min<size_t>(n, 40); ++a) {
      const double* v = m.eigenvectors + a * n;
      double length = 0;
      for (size_t i = 0; i < n; ++i) length += v[i] * v[i];
      EXPECT_NEAR(length, 1.0, 1e-12);
      for (size_t r = 0; r < n; ++r) {
        // Tests H v = lambda v directly. Comparing with reference vectors would fail on correct
        // results, since the sign of an eigenvector, and its mixture within a degenerate level,
        // are arbitrary.
        double hv = 0;
        for (size_t c = 0; c < n; ++c) hv += block[c * n + r] * v[c];
        ASSERT_NEAR(hv, m.eigenvalues[a] * v[r], tol) << "eigenvector " << a << " row " << r;
      }
      for (size_t p = 0; p < g; ++p) {
        // The polarization of group p is the mean of its magnetic quantum number, weighted by the
        // squared coefficients. Level minus cap / 2 gives that number: -0.5 and 0.5 for cap 1, and
        // -1, 0, 1 for cap 2.
        double expectation = 0;
        for (size_t i = 0; i < n; ++i)
          expectation += v[i] * v[i] * (m.basis[i * g + p] - sp.caps[p] / 2.0);
        EXPECT_NEAR(m.polarizations[a * g + p], expectation, 1e-12);
      }
    }
    // Raising pairs: the block of sum_g I+_g from manifold k into k + 1.
    if (k + 1 < sys->manifold_count) {
      // Manifold k + 1 has not been built by this loop yet, so BuildAmplitudes must work from a
      // built k alone.
      ASSERT_EQ(quor::BuildAmplitudes(sys, k), ZQ_OK);
      const std::vector<size_t> up = ManifoldStates(sp, k + 1);
      std::vector<double> mine_raise(up.size() * n, 0.0);
      EXPECT_EQ(static_cast<double>(m.pair_count), m.main_transitions);
      u64 last = 0;
      for (u64 p = 0; p < m.pair_count; ++p) {
        // A pair packs the state of k + 1 into the high 16 bits and the state of k into the low
        // 16: 0x00020001 leads from state 1 to state 2.
        const u32 j = m.pairs[p] >> 16, i = m.pairs[p] & 0xFFFF;
        // Ordered by the state of k, then by the state of k + 1.
        const u64 order = (static_cast<u64>(i) << 32) | j;
        // The key must grow strictly, which also rules out duplicate pairs. The first pair is
        // exempt because its key may be 0, the starting value of last.
        EXPECT_TRUE(p == 0 || order > last) << "pair " << p;
        last = order;
        // Amplitudes are added into a zeroed matrix, and the whole matrix is compared below, so a
        // missing pair shows up as well as a wrong one.
        mine_raise[i * up.size() + j] += m.amplitudes[p];
      }
      for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < up.size(); ++j)
          ASSERT_NEAR(mine_raise[i * up.size() + j], raise[states[i] * sp.dim + up[j]], 1e-14)
              << i << " -> " << j;
    } else {
      // The top manifold has nothing above it; the call must still succeed and leave no pairs.
      ASSERT_EQ(quor::BuildAmplitudes(sys, k), ZQ_OK);
      EXPECT_EQ(m.pair_count, 0u);
      EXPECT_EQ(m.main_transitions, 0.0);
    }
  }
  // Together the manifolds hold the spectrum of the whole space.
  ASSERT_EQ(all.size(), sp.dim);
  // The values were collected manifold by manifold, so they need one more sort before they can be
  // matched with the full spectrum.
  std::sort(all.begin(), all.end());
  const std::vector<double> full = Eigenvalues(h, sp.dim, nullptr);
  for (size_t a = 0; a < sp.dim; ++a) EXPECT_NEAR(all[a], full[a], tol) << "eigenvalue " << a;
  quor::ReleaseManifolds(sys, 0);
}

// Random systems of the given group spins (all pairs coupled, so nothing is split off): the
// variant 0 without dipolar couplings, 1 with them.
void CheckRandomSystems(const std::vector<std::vector<u32>>& patterns,
                        const std::vector<int>& variants, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  // Draws again until the magnitude is at least 5 % of the scale: for 200 the result lies between
  // 10 and 200 with either sign. Starting v at 0 forces the first draw.
  auto nonzero = [&](double scale) {
    double v = 0;
    while (std::fabs(v) < 0.05 * scale) v = scale * uniform(rng);
    return v;
  };
  u32 id = 100;
  for (const auto& caps : patterns) {
    for (int variant : variants) {
      SCOPED_TRACE(::testing::Message() << "system " << id);
      std::vector<Group> groups;
      for (u32 c : caps) groups.push_back(Group{c, 1, nonzero(200.0)});
      TestSystem s(id, groups);
      for (size_t i = 0; i < caps.size(); ++i) {
        // Each pair is set once, with j below i; the diagonal terms follow outside this loop.
        // Variant 0 passes zeros for D without drawing, so the two variants use the random
        // sequence differently.
        for (size_t j = 0; j < i; ++j)
          s.J(i, j, nonzero(12.0)).D(i, j, variant ? nonzero(5.0) : 0.0);
        s.Q(i, nonzero(20.0)).D(i, i, variant ? nonzero(5.0) : 0.0);
      }
      InstanceGuard guard;
      guard.instance->configuration.DesiredFragmentationOrder = 0;
      ASSERT_NE(ssAddSpinSystem(guard.instance, &s.description()), nullptr);
      cSpinSystem* sys = guard.instance->Find(id, 0);
      ASSERT_NE(sys, nullptr);
      // Guards the precondition of CheckAgainstFullSpace; a root that was split shows level 2
      // instead, as in the test of split systems below.
      ASSERT_EQ(sys->profile.SplittingLevel, 7u);
      CheckAgainstFullSpace(s, sys);
      ++id;
    }
  }
}

// The largest block here has 20 states (three of six spins raised), below the limit of 40, so
// every eigenpair of these systems is checked.
TEST(Manifolds, SmallRandomSystemsMatchTheFullSpaceHamiltonian) {
  CheckRandomSystems({{2, 1, 1}, {1, 2}, {2, 2, 1, 1, 1}, {1, 1, 1, 1, 1, 1}, {2, 2, 2, 2}}, {0, 1},
                     1213);
}

// Eleven manifolds, the largest with 10 over 5 = 252 states, so only part of its eigenvectors is
// checked but all of its eigenvalues are.
TEST(Manifolds, LargestRandomSpacesMatchTheFullSpaceHamiltonian) {
  CheckRandomSystems({{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}, {1}, 1214);  // 1024 states
}

// Six groups of three levels give level sums 0 to 12, hence 13 manifolds.
TEST(Manifolds, SpinOneSpaceMatchesTheFullSpaceHamiltonian) {
  CheckRandomSystems({{2, 2, 2, 2, 2, 2}}, {1}, 1215);  // 729 states
}

// Groups of two and three levels alternate irregularly, so the level range and the cap / 2 offset
// change between the columns of one basis row.
TEST(Manifolds, MixedSpaceMatchesTheFullSpaceHamiltonian) {
  CheckRandomSystems({{1, 2, 1, 2, 2, 1, 2, 1}}, {1}, 1216);  // 864 states
}

TEST(Manifolds, SpinOneWithQuadraticTerm) {
  const double nu = 25.0, q = 4.0;
  InstanceGuard guard;
  TestSystem s(1, {{2, 1, nu}});
  s.Q(0, q);
  ASSERT_NE(ssAddSpinSystem(guard.instance, &s.description()), nullptr);
  cSpinSystem* sys = guard.instance->Find(1, 0);
  EXPECT_DOUBLE_EQ(sys->profile.WeightFactor, 2.0 / 3);
  ASSERT_EQ(sys->manifold_count, 3u);
  // Manifold k holds the single state m = k - 1 with energy nu * m + q * m * m: -21, 0 and 29 for
  // these values.
  const double levels[] = {-nu + q, 0.0, nu + q};
  for (u32 k = 0; k < 3; ++k) {
    ASSERT_EQ(quor::BuildHamiltonian(sys, k), ZQ_OK);
    ASSERT_EQ(sys->manifolds[k].size, 1u);
    EXPECT_DOUBLE_EQ(sys->manifolds[k].eigenvalues[0], levels[k]);
    ASSERT_EQ(quor::BuildAmplitudes(sys, k), ZQ_OK);
  }
  // Lines at nu - q and nu + q, both with amplitude sqrt(2).
  for (u32 k = 0; k < 2; ++k) {
    ASSERT_EQ(sys->manifolds[k].pair_count, 1u);
    EXPECT_EQ(sys->manifolds[k].pairs[0], 0u);
    // For spin 1 the raising element sqrt(I(I + 1) - m(m + 1)) is sqrt(2) from m = -1 as well as
    // from m = 0.
    EXPECT_DOUBLE_EQ(sys->manifolds[k].amplitudes[0], std::sqrt(2.0));
  }
  // The steps are 0 - (-21) = 21 and 29 - 0 = 29.
  EXPECT_DOUBLE_EQ(sys->manifolds[1].eigenvalues[0] - sys->manifolds[0].eigenvalues[0], nu - q);
  EXPECT_DOUBLE_EQ(sys->manifolds[2].eigenvalues[0] - sys->manifolds[1].eigenvalues[0], nu + q);
  EXPECT_EQ(sys->manifolds[2].pair_count, 0u);
  EXPECT_EQ(sys->manifolds[2].pairs, nullptr);
}

// A run can simulate a system up to its manifold limit and half the machine's memory, both
// included; adding a system checks the same with the limit of 65535 states.
TEST(Manifolds, ASimulationFitsUpToItsLimitsIncluded) {
  const double half = static_cast<double>(quor::PhysicalMemory()) / 2;
  // With a memory size of 0 the cases built from half would test nothing.
  ASSERT_GT(half, 0.0);
  // nextafter gives the smallest double above half, so the memory bound is tested at its exact
  // edge, as 65535 and 65536 do for the states.
  const struct {
    const char* what;
    double largest, bytes, limit;
    StatusCode status;
  } cases[] = {
      {"at the limit", 65535, 0, 65535, ZQ_OK},
      {"one state beyond", 65536, 0, 65535, ZQ_TOO_MANY_ITEMS},
      {"beyond a lower limit", 1001, 0, 1000, ZQ_TOO_MANY_ITEMS},
      {"half the memory", 1, half, 65535, ZQ_OK},
      {"beyond half the memory", 1, std::nextafter(half, 2 * half), 65535, ZQ_TOO_MANY_ITEMS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SpinForestProfile p{};
    p.LargestManifoldDimension = c.largest;
    p.BytesOfRAM = c.bytes;
    EXPECT_EQ(quor::CheckSimulable(p, c.limit), c.status);
  }
}

TEST(Manifolds, SingleSpinHalfHasOneLineAtItsResonance) {
  InstanceGuard guard;
  TestSystem s(1, {{1, 1, 10.0}});
  ASSERT_NE(ssAddSpinSystem(guard.instance, &s.description()), nullptr);
  cSpinSystem* sys = guard.instance->Find(1, 0);
  ASSERT_EQ(sys->manifold_count, 2u);
  for (u32 k = 0; k < 2; ++k) {
    ASSERT_EQ(quor::BuildHamiltonian(sys, k), ZQ_OK);
    ASSERT_EQ(quor::BuildPolarizations(sys, k), ZQ_OK);
    EXPECT_EQ(sys->manifolds[k].polarizations[0], k ? 0.5 : -0.5);
  }
  ASSERT_EQ(quor::BuildAmplitudes(sys, 0), ZQ_OK);
  // The two levels differ by the resonance alone. The comparison is exact, without a tolerance,
  // and so are those of the polarizations and the amplitude.
  EXPECT_EQ(sys->manifolds[1].eigenvalues[0] - sys->manifolds[0].eigenvalues[0], 10.0);
  ASSERT_EQ(sys->manifolds[0].pair_count, 1u);
  EXPECT_EQ(sys->manifolds[0].amplitudes[0], 1.0);
}

// visited takes the lower manifold of each pair in call order. complete starts true and is only
// ever cleared, so one bad visit marks the whole sweep.
struct SweepLog {
  std::vector<u32> visited;
  bool complete = true;
};

// Sweep callback, called with k for the pair k and k + 1; context must point to a SweepLog. At
// that moment both manifolds must have their basis, eigen data and polarizations, while the pairs
// belong to the lower one.
StatusCode RecordPair(cSpinSystem* sys, u32 k, void* context) {
  auto* log = static_cast<SweepLog*>(context);
  log->visited.push_back(k);
  for (u32 j : {k, k + 1}) {
    const cSpinManifold& m = sys->manifolds[j];
    if (!m.basis || !m.eigenvalues || !m.eigenvectors || !m.polarizations) log->complete = false;
  }
  if (!sys->manifolds[k].pairs) log->complete = false;
  // At most the pair in hand holds buffers, unless something is kept.
  for (u32 j = 0; j < sys->manifold_count; ++j)
    if (j != k && j != k + 1 && sys->manifolds[j].basis) log->complete = false;
  return ZQ_OK;
}

struct Held {
  bool basis, eigen, pairs, polarizations;
};

// Eigen data and pairs each consist of two buffers and count as held only when both are present.
Held HeldBy(const cSpinManifold& m) {
  return {m.basis != nullptr, m.eigenvalues != nullptr && m.eigenvectors != nullptr,
          m.amplitudes != nullptr && m.pairs != nullptr, m.polarizations != nullptr};
}

TEST(Manifolds, SweepVisitsEachPairAndKeepsWhatTheBitsSelect) {
  // SIM_OVERFLOW keeps basis and eigen data, SIM_KEEP_AMPLITUDES keeps eigen data and pairs.
  // Either bit therefore preserves the eigen data, and the last case is the union of the single
  // ones.
  struct Case {
    u32 keep;
    Held held;  // what the inner manifolds hold after the sweep
  } cases[] = {
      {0, {false, false, false, false}},
      {SIM_KEEP_POLARIZATIONS, {false, false, false, true}},
      {SIM_OVERFLOW, {true, true, false, false}},
      {SIM_KEEP_AMPLITUDES, {false, true, true, false}},
      {SIM_OVERFLOW | SIM_KEEP_AMPLITUDES | SIM_KEEP_POLARIZATIONS, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "keep 0x" << std::hex << c.keep);
    InstanceGuard guard;
    TestSystem s(666, {{1, 1, 10.0}, {1, 1, 30.0}, {1, 1, 40.0}});
    // All three pairs are coupled, so the system stays whole: level sums 0 to 3 give four
    // manifolds and three neighbouring pairs.
    s.J(1, 0, 2.0).J(2, 0, 1.5).J(2, 1, 5.0);
    ASSERT_NE(ssAddSpinSystem(guard.instance, &s.description()), nullptr);
    cSpinSystem* sys = guard.instance->Find(666, 0);
    SweepLog log;
    SimulationRequest request{};
    request.Flags = c.keep;
    quor::SpinTransitionContext context{0, 0, 0, &request, RecordPair, &log};
    EXPECT_EQ(sys->OnMessage(quor::kMessageSweep, reinterpret_cast<u64>(&context)), ZQ_OK);
    EXPECT_EQ(log.visited, (std::vector<u32>{0, 1, 2}));
    // With SIM_OVERFLOW the earlier manifolds keep their basis, which RecordPair would log as
    // incomplete, so the flag is read only when nothing is kept.
    if (c.keep == 0) {
      EXPECT_TRUE(log.complete);
    }
    // Only the inner manifolds 1 and 2 are compared: manifold 3 is the upper partner of the last
    // pair and has no pairs of its own.
    for (u32 k = 1; k < 3; ++k) {
      const Held h = HeldBy(sys->manifolds[k]);
      EXPECT_EQ(h.basis, c.held.basis) << k;
      EXPECT_EQ(h.eigen, c.held.eigen) << k;
      EXPECT_EQ(h.pairs, c.held.pairs) << k;
      EXPECT_EQ(h.polarizations, c.held.polarizations) << k;
    }
    // The release message frees everything the keep bits do not name.
    context.KeepBits = 0;
    EXPECT_EQ(sys->OnMessage(quor::kMessageReleaseManifolds, reinterpret_cast<u64>(&context)), 0u);
    for (u32 k = 0; k < 4; ++k) {
      const Held h = HeldBy(sys->manifolds[k]);
      EXPECT_FALSE(h.basis || h.eigen || h.pairs || h.polarizations) << k;
    }
  }
}

TEST(Manifolds, SystemsThatWereSplitIgnoreSweeps) {
  InstanceGuard guard;
  TestSystem s(5, {{1, 1, 10.0}, {1, 1, 20.0}});  // uncoupled: split into two
  ASSERT_NE(ssAddSpinSystem(guard.instance, &s.description()), nullptr);
  cSpinSystem* root = guard.instance->Find(5, 0);
  ASSERT_EQ(root->profile.SplittingLevel, 2u);
  SweepLog log;
  SimulationRequest request{};
  quor::SpinTransitionContext context{0, 0, 0, &request, RecordPair, &log};
  // Sent to the split root itself, the message returns 0 and never reaches the callback.
  EXPECT_EQ(root->OnMessage(quor::kMessageSweep, reinterpret_cast<u64>(&context)), 0u);
  EXPECT_TRUE(log.visited.empty());
  // Through the forest every executable system sweeps once: two single spins, one pair each.
  EXPECT_EQ(guard.instance->ForEachNode(quor::kMessageSweep, reinterpret_cast<u64>(&context), root),
            0u);
  // Both parts write to the same log, and each numbers its manifolds from 0, hence two zeros.
  EXPECT_EQ(log.visited, (std::vector<u32>{0, 0}));
}

TEST(Manifolds, FailedSweepReleasesEverything) {
  InstanceGuard guard;
  TestSystem s(8, {{1, 1, 10.0}, {2, 1, 30.0}, {1, 1, 40.0}, {1, 1, 55.0}});
  // The couplings form a ring through all four groups, which keeps the system in one piece
  // although two pairs are uncoupled.
  s.J(1, 0, 2.0).J(2, 1, 1.5).J(3, 2, 5.0).J(3, 0, 0.5);
  ASSERT_NE(ssAddSpinSystem(guard.instance, &s.description()), nullptr);
  cSpinSystem* sys = guard.instance->Find(8, 0);
  bool succeeded = false;
  // Moves the point of failure one allocation further each time, until a sweep gets through. Each
  // attempt starts from empty manifolds, because the checks below stop the test if a failed one
  // left anything behind.
  for (u64 allowed = 0; allowed < 10000 && !succeeded; ++allowed) {
    SweepLog log;
    quor::SetSpinAllocationFailure(allowed);
    // SIM_OVERFLOW asks for finished manifolds to be kept, so a late failure must also release
    // those already completed.
    const StatusCode status = quor::SweepManifolds(sys, SIM_OVERFLOW, RecordPair, &log);
    // Lifted right after the sweep, before any assertion can leave the test, so that the limit
    // does not carry over into later tests.
    quor::SetSpinAllocationFailure(~0ull);
    if (status == ZQ_OK) {
      succeeded = true;
      // The level sums run from 0 to 1 + 2 + 1 + 1 = 5, so six manifolds form five pairs.
      EXPECT_EQ(log.visited.size(), 5u);
      break;
    }
    ASSERT_EQ(status, ZQ_NO_MEMORY);
    for (u32 k = 0; k < sys->manifold_count; ++k) {
      const Held h = HeldBy(sys->manifolds[k]);
      ASSERT_FALSE(h.basis || h.eigen || h.pairs || h.polarizations) << allowed << " " << k;
    }
  }
  // Fails if 10000 attempts went by without a complete sweep; otherwise the release checks would
  // have covered failures only.
  EXPECT_TRUE(succeeded);
}

}  // namespace spinsim_manifold_test
