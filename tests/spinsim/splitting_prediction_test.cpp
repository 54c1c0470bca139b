// The size of a system's splitting is predicted before its executable subsystems are made: a
// system whose subsystems would hold more manifold pairs than MaxNumberOfTransitions, or that
// no run could simulate, is refused (ZQ_TOO_MANY_ITEMS, the run's status) without being split,
// and one at the limit is split as before.
#include <gtest/gtest.h>

#include <vector>

#include "quor/spinsim.h"
#include "quor/status.h"
#include "runtime/core/memory.h"
#include "spin_test_systems.h"
#include "spinsim/spin_memory.h"

namespace spinsim_splitting_prediction_test {

using quor::cSpinSystem;
using quor_test::Group;
using quor_test::InstanceGuard;
using quor_test::TestSystem;

// `count` groups of `multiplicity` equivalent spins of 2S = twice_spin, every pair coupled
// (one component that fragmentation leaves whole), or none when `coupled` is false.
struct Groups {
  size_t count;
  unsigned multiplicity, twice_spin;
  bool coupled;
};

void Build(TestSystem& s, const Groups& g) {
  if (!g.coupled) return;
  for (size_t i = 1; i < g.count; ++i)
    for (size_t j = 0; j < i; ++j) s.J(i, j, 7.0);
}

std::vector<Group> Make(const Groups& g) {
  std::vector<Group> groups(g.count, Group{g.twice_spin, g.multiplicity});
  for (size_t i = 0; i < g.count; ++i) groups[i].shift = 100.0 * i;
  return groups;
}

// The number of manifold pairs (each executable subsystem's highest manifold) of a split system.
double MadePairs(const cSpinSystem* root) {
  return root->profile.NumberOfManifolds - static_cast<double>(root->profile.ExeSubsystems);
}

// The pairs of the sizes that grew to many gigabytes before: a group of m equivalent spins 1/2
// alone splits into total spins m/2, m/2 - 1, ... with m, m - 2, ... pairs, q (q + 1) for
// m = 2q; n coupled groups of m spins of 2S = s split into L^n choices of total spins, L =
// (m s + 2) / 2, whose 2S average m s - (L - 1), so n (m s - L + 1) L^n pairs; one spin of
// 2S = S alone has S pairs.
TEST(SpinSplittingPrediction, HugeSplittingsAreRefusedBeforeTheyAreMade) {
  const struct {
    const char* what;
    Groups groups;
    double pairs;
  } cases[] = {
      {"100000 spins 1/2 in one group", {1, 100000, 1, false}, 50000.0 * 50001.0},
      {"6 coupled groups of 4 spins 2", {6, 4, 4, true}, 6.0 * (16 - 8) * 9 * 9 * 9 * 9 * 9 * 9},
      {"6 coupled groups of 8 spins 2",
       {6, 8, 4, true},
       6.0 * (32 - 16) * 17 * 17 * 17 * 17 * 17 * 17},
      {"one spin of 2S = 20000001", {1, 1, 20000001, false}, 20000001.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_GT(c.pairs, 10000000.0);  // above the default limit
    InstanceGuard guard;
    TestSystem s(5, Make(c.groups));
    Build(s, c.groups);
    // Splitting any of them takes hundreds of thousands of allocations at least; the refusal
    // takes a few dozen.
    quor::SetSpinAllocationFailure(1000);
    const StatusCode status = guard.instance->AddSystem(&s.description());
    const SpinForestProfile* global = ssAddSpinSystem(guard.instance, &s.description());
    quor::SetSpinAllocationFailure(~0ull);
    EXPECT_EQ(status, ZQ_TOO_MANY_ITEMS);
    EXPECT_EQ(global, nullptr);
    EXPECT_EQ(guard.instance->Count(), 0u);
    EXPECT_EQ(guard.instance->Find(5, 0), nullptr);
    // The UserId stays free.
    TestSystem small(5, {{1, 1, 10.0}});
    EXPECT_NE(ssAddSpinSystem(guard.instance, &small.description()), nullptr);
  }
}

// Systems split at exactly their number of pairs as the limit and refused one below it. The
// pairs are counted by hand from the decomposition (see above), per species and per uncoupled
// part, which are split apart first; for the fragmented chain, from the pipeline itself.
TEST(SpinSplittingPrediction, SystemsAtTheLimitAreSplitAndOneAboveRefused) {
  struct Case {
    const char* what;
    std::vector<Group> groups;
    std::vector<std::pair<size_t, size_t>> couplings;
    double pairs;  // 0: those the pipeline makes with the default limit
  };
  std::vector<Case> cases = {
      {"40 spins 1/2 in one group", {{1, 40}}, {}, 20.0 * 21.0},
      {"7 spins 1/2 in one group: 2S 7, 5, 3, 1", {{1, 7}}, {}, 7.0 + 5 + 3 + 1},
      {"3 coupled groups of 4 spins 1",
       {{2, 4}, {2, 4}, {2, 4}},
       {{1, 0}, {2, 0}, {2, 1}},
       3.0 * (8 - 4) * 5 * 5 * 5},
      {"two species: 20 and 10 spins 1/2",
       {{1, 20, 0, 1}, {1, 10, 0, 2}},
       {{1, 0}},
       10.0 * 11 + 5.0 * 6},
      {"a single spin 5/2 and a spin 1/2, uncoupled", {{5}, {1}}, {}, 5.0 + 1.0},
  };
  // 30 uncoupled methyl groups: 30 parts of 2S 3 or 1 each, not 2^30 choices over the whole.
  Case methyls{"30 uncoupled groups of 3 spins 1/2",
               std::vector<Group>(30, Group{1, 3}),
               {},
               30.0 * (3 + 1)};
  cases.push_back(methyls);
  // A chain of 14 spins 1/2 (one of them a pair of equivalent spins) is cut into fragments.
  Case chain{"a fragmented chain", std::vector<Group>(14, Group{1, 1}), {}, 0.0};
  chain.groups[3].multiplicity = 2;
  for (size_t i = 1; i < 14; ++i) chain.couplings.push_back({i, i - 1});
  cases.push_back(chain);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestSystem s(9, c.groups);
    for (const auto& [i, j] : c.couplings) s.J(i, j, 3.0);
    double pairs = c.pairs;
    if (pairs == 0) {
      InstanceGuard free_run;
      ASSERT_NE(ssAddSpinSystem(free_run.instance, &s.description()), nullptr);
      pairs = MadePairs(free_run.instance->Find(9, 0));
      EXPECT_GT(free_run.instance->Find(9, 0)->profile.Subsystems, 10u);  // it was fragmented
    }
    InstanceGuard guard;
    guard.instance->configuration.MaxNumberOfTransitions = static_cast<u32>(pairs) - 1;
    EXPECT_EQ(guard.instance->AddSystem(&s.description()), ZQ_TOO_MANY_ITEMS);
    EXPECT_EQ(guard.instance->Count(), 0u);
    guard.instance->configuration.MaxNumberOfTransitions = static_cast<u32>(pairs);
    ASSERT_NE(ssAddSpinSystem(guard.instance, &s.description()), nullptr);
    const cSpinSystem* root = guard.instance->Find(9, 0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(MadePairs(root), pairs);
    // Each pair of neighbouring manifolds holds at least one main transition.
    EXPECT_GE(root->profile.MainTransitions, pairs);
  }
}

// The largest manifold (states) and working memory (BytesOfRAM) of the largest subsystem of
// coupled groups, from tests/fixtures/spinsim/manifold_sizes.py.
struct Figures {
  const char* what;
  Groups groups;
  double largest, bytes;
};

// Every run refuses a system with a manifold above 65535 states (state numbers are 16 bits)
// with ZQ_TOO_MANY_ITEMS, whatever its configuration; such a system is refused so as it is
// added, before its subsystems are made (a real split of the decomposed ones makes over a
// hundred thousand subsystems and takes gigabytes; with 1000 allocations it fails for memory).
TEST(SpinSplittingPrediction, SystemsNoRunCanSimulateAreRefusedAsTheyAreAdded) {
  const struct {
    const char* what;
    Groups groups;
    double largest;
  } cases[] = {
      {"20 coupled spins 1/2", {20, 1, 1, true}, 184756},
      {"5 coupled groups of 5 spins 2", {5, 5, 4, true}, 116601},
      {"6 coupled groups of 3 spins 2", {6, 3, 4, true}, 204763},
      // Counting every move of these two (70001 = the smaller cap + 1 states in the middle) took
      // half a minute before the refusal.
      {"two coupled spins of 2S = 70000", {2, 1, 70000, true}, 70001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InstanceGuard guard;
    // A limit above 65535 counts as 65535.
    guard.instance->configuration.MaxManifoldDimension = 0xFFFFFFFFu;
    TestSystem s(5, Make(c.groups));
    Build(s, c.groups);
    quor::SetSpinAllocationFailure(1000);
    const StatusCode status = guard.instance->AddSystem(&s.description());
    quor::SetSpinAllocationFailure(~0ull);
    EXPECT_EQ(status, ZQ_TOO_MANY_ITEMS);
    // The rehearsal stops at the first manifold beyond 65535 states.
    EXPECT_GT(guard.instance->rehearsed_largest, 65535.0);
    EXPECT_LE(guard.instance->rehearsed_largest, c.largest);
    EXPECT_EQ(guard.instance->Count(), 0u);
    EXPECT_EQ(ssAddSpinSystem(guard.instance, &s.description()), nullptr);
    TestSystem small(5, {{1, 1, 10.0}});
    EXPECT_NE(ssAddSpinSystem(guard.instance, &small.description()), nullptr);
  }
}

// 18 coupled spins 1/2 have manifolds of at most C(18, 9) = 48620 states, but the working
// memory of a run, 34257029664 bytes, is above half of a machine of less than 63 GiB: every
// run there refuses it (ZQ_TOO_MANY_ITEMS), and so does the add.
TEST(SpinSplittingPrediction, AWorkingMemoryNoRunIsGivenIsRefusedAsTheSystemIsAdded) {
  const Figures c{"18 coupled spins 1/2", {18, 1, 1, true}, 48620, 34257029664.0};
  const double half = static_cast<double>(quor::PhysicalMemory()) / 2;
  InstanceGuard guard;
  TestSystem s(5, Make(c.groups));
  Build(s, c.groups);
  EXPECT_EQ(guard.instance->AddSystem(&s.description()),
            c.bytes > half ? ZQ_TOO_MANY_ITEMS : ZQ_OK);
  EXPECT_EQ(guard.instance->rehearsed_largest, c.largest);
  EXPECT_EQ(guard.instance->rehearsed_bytes, c.bytes);
}

// Systems a run can simulate are split as before, and the rehearsal foresaw the largest
// manifold and working memory the split gives them: for equivalent spins, those of the
// subsystem of the largest total spins.
TEST(SpinSplittingPrediction, TheRehearsalForeseesTheLargestManifoldAndMemory) {
  const Figures cases[] = {
      {"16 coupled spins 1/2", {16, 1, 1, true}, 12870, 2378593360.0},
      {"3 coupled groups of 4 spins 1", {3, 4, 2, true}, 61, 66580.0},
      {"3 coupled groups of 6 spins 2", {3, 6, 4, true}, 469, 3574996.0},
  };
  for (const Figures& c : cases) {
    SCOPED_TRACE(c.what);
    InstanceGuard guard;
    TestSystem s(9, Make(c.groups));
    Build(s, c.groups);
    ASSERT_EQ(guard.instance->AddSystem(&s.description()), ZQ_OK);
    EXPECT_EQ(guard.instance->rehearsed_largest, c.largest);
    EXPECT_EQ(guard.instance->rehearsed_bytes, c.bytes);
    const cSpinSystem* root = guard.instance->Find(9, 0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->profile.LargestManifoldDimension, c.largest);
    EXPECT_EQ(root->profile.BytesOfRAM, c.bytes);
  }
}

}  // namespace spinsim_splitting_prediction_test
