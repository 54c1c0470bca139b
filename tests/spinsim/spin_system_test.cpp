// The call interface, the records and the splitting of added systems into subsystems.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "quor/spinsim.h"
#include "quor/status.h"
#include "spin_test_systems.h"
#include "spinsim/manifolds.h"
#include "spinsim/spin_memory.h"

namespace spinsim_spin_system_test {

using quor::cSpinSystem;
using quor_test::Group;
using quor_test::InstanceGuard;
using quor_test::TestSystem;
using quor_test::TreeOf;

// Exercises the call interface and checks what adding a system produces: systems are described
// with TestSystem and handed to ssAddSpinSystem, then the resulting tree is fetched with
// Find(UserId, 0), flattened by TreeOf and compared with literal values, often through ExpectTree.
// The splitting level recorded in a system tells which step divided it: 1 species, 2 uncoupled
// parts, 3 fragments, 4 equivalent spins, 5 empty groups, while 7 marks an executable system.
// Splitting happens during the add, so configuration changes have to come before it. Allocation
// failures are injected through a setting outside the instance, which must be reset after use.
u32 RootCount(SpinInstance* instance) { return instance->Count(); }

TEST(SpinInterface, OpenAccessAndCloseInstances) {
  SpinEngineConfiguration* config = nullptr;
  SpinInstance* instance = ssOpenInstance(&config);
  ASSERT_NE(instance, nullptr);
  // The pointer handed out by open and the one from the accessor must be the same object, so a
  // change made through either is seen by the instance.
  ASSERT_EQ(config, ssAccessConfiguration(instance));
  EXPECT_EQ(config->MaxExecutionTime, 600.0);
  EXPECT_EQ(config->MaxNumberOfTransitions, 10000000u);
  EXPECT_EQ(config->MaxManifoldDimension, 65535u);
  EXPECT_EQ(config->TransitionsIntensityThresholdOverride, 1e-8);
  EXPECT_EQ(config->DesiredFragmentationOrder, 1u);
  // The fragmentation tests below rely on this default: a chain of equivalent size 11 stays whole
  // and one of 12 is cut.
  EXPECT_EQ(config->FragmentIfEqvSizeExceeds, 11u);
  EXPECT_EQ(config->SpectrumOversampling, 1u);

  // The outputs a request holds are released with the instance.
  SimulationRequest request{};
  // The buffers come from the C allocator because closing takes ownership of them; the test never
  // frees them itself.
  request.Transitions = static_cast<SpinTransition*>(std::malloc(4 * sizeof(SpinTransition)));
  request.NumberOfTransitions = 4;
  request.Spectrum = static_cast<real*>(std::malloc(16 * sizeof(real)));
  request.SpectrumLength = 16;
  request.Fid = static_cast<real*>(std::malloc(32 * sizeof(real)));
  // The zeroed rows leave row 0 without a Fid and row 1 without a Spectrum, so closing also meets
  // rows that are only partly filled.
  request.GroupRows = static_cast<SpinGroupSpectrum*>(std::calloc(2, sizeof(SpinGroupSpectrum)));
  request.NumberOfGroupRows = 2;
  request.GroupRows[0].Spectrum = static_cast<real*>(std::malloc(16 * sizeof(real)));
  request.GroupRows[1].Fid = static_cast<real*>(std::malloc(32 * sizeof(real)));
  ssCloseInstance(&instance, &request);
  // Closing takes the address of the pointer so that it can null it, which is what makes the
  // repeated close below harmless.
  EXPECT_EQ(instance, nullptr);
  EXPECT_EQ(request.Transitions, nullptr);
  EXPECT_EQ(request.Spectrum, nullptr);
  EXPECT_EQ(request.Fid, nullptr);
  EXPECT_EQ(request.GroupRows, nullptr);
  EXPECT_EQ(request.NumberOfTransitions, 0u);
  EXPECT_EQ(request.NumberOfGroupRows, 0u);

  // Closing again, or with a null address, does nothing.
  ssCloseInstance(&instance, &request);
  ssCloseInstance(nullptr, nullptr);
  EXPECT_EQ(ssAccessConfiguration(nullptr), nullptr);

  // The configuration address is optional; the accessor still reaches the configuration
  // afterwards.
  instance = ssOpenInstance(nullptr);
  ASSERT_NE(instance, nullptr);
  EXPECT_NE(ssAccessConfiguration(instance), nullptr);
  ssCloseInstance(&instance, nullptr);
  EXPECT_EQ(instance, nullptr);
}

TEST(SpinInterface, OpenFailsCleanlyWithoutMemory) {
  // The value 8 is a non-null marker that is never dereferenced. It proves that a failed open
  // writes null to the caller's pointer instead of leaving it untouched.
  SpinEngineConfiguration* config = reinterpret_cast<SpinEngineConfiguration*>(8);
  // The argument is the number of allocations that still succeed: 0 makes the very first one fail,
  // and ~0ull in effect lifts the limit.
  quor::SetSpinAllocationFailure(0);
  SpinInstance* instance = ssOpenInstance(&config);
  // Reset before the expectations, since the setting does not belong to an instance and would
  // carry over into later tests.
  quor::SetSpinAllocationFailure(~0ull);
  EXPECT_EQ(instance, nullptr);
  EXPECT_EQ(config, nullptr);
}

TEST(SpinInterface, RunAnswersMissingArguments) {
  InstanceGuard guard;
  SimulationRequest request{};
  EXPECT_EQ(ssRunSimulation(nullptr, &request), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(ssRunSimulation(guard.instance, nullptr), ZQ_MISSING_ARGUMENTS);
  // An instance without systems runs and reports its global profile.
  EXPECT_EQ(ssRunSimulation(guard.instance, &request), ZQ_OK);
  // An address comparison: the request is given a pointer to the instance's own profile, not a
  // copy of it.
  EXPECT_EQ(request.ProfileUsed, &guard.instance->profile);
}

// A description that is refused leaves the instance as it was.
TEST(SpinInterface, RefusedDescriptionsChangeNothing) {
  InstanceGuard guard;
  TestSystem kept(7, {{1, 1, 10.0}, {1, 1, 20.0}});
  kept.J(1, 0, 3.0);
  const SpinForestProfile* global = ssAddSpinSystem(guard.instance, &kept.description());
  ASSERT_NE(global, nullptr);
  // Taken by value, because the returned pointer refers to the one profile of the instance, which
  // later adds update in place.
  const SpinForestProfile before = *global;

  // Each case damages one field of an otherwise valid description, so a refusal can be traced to
  // that field. The lambdas capture nothing and therefore convert to plain function pointers.
  struct Case {
    const char* name;
    void (*spoil)(SpinSystemDescription*);
  };
  const Case cases[] = {
      {"no intensity scale", [](SpinSystemDescription* d) { d->IntensityScale = nullptr; }},
      {"no group flags", [](SpinSystemDescription* d) { d->GroupFlags = nullptr; }},
      {"no multiplicities", [](SpinSystemDescription* d) { d->Multiplicities = nullptr; }},
      {"no spins", [](SpinSystemDescription* d) { d->TwiceSpins = nullptr; }},
      {"no species", [](SpinSystemDescription* d) { d->Species = nullptr; }},
      {"no couplings", [](SpinSystemDescription* d) { d->Couplings = nullptr; }},
      {"UserId 0", [](SpinSystemDescription* d) { d->UserId = 0; }},
      {"UserId above 16 bits", [](SpinSystemDescription* d) { d->UserId = 65536; }},
      {"group count above 16 bits", [](SpinSystemDescription* d) { d->GroupCount = 65536; }},
      {"duplicate UserId", [](SpinSystemDescription* d) { d->UserId = 7; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilt for each case so that damage does not accumulate. UserId 9 is free in the instance;
    // the duplicate case changes it to 7, which the kept system already holds.
    TestSystem s(9, {{1, 1, 5.0}, {1, 1, 6.0}, {2, 1, 7.0}});
    s.J(2, 0, 1.0).J(1, 0, 2.0);
    c.spoil(&s.description());
    EXPECT_EQ(ssAddSpinSystem(guard.instance, &s.description()), nullptr);
    EXPECT_EQ(RootCount(guard.instance), 1u);
    // Comparing the bytes covers the whole profile, including fields that this test does not name.
    EXPECT_EQ(std::memcmp(global, &before, sizeof before), 0);
    EXPECT_EQ(guard.instance->Find(9, 0), nullptr);
  }
  EXPECT_EQ(ssAddSpinSystem(nullptr, &kept.description()), nullptr);
  EXPECT_EQ(ssAddSpinSystem(guard.instance, nullptr), nullptr);
  EXPECT_EQ(RootCount(guard.instance), 1u);
}

TEST(SpinInterface, EmptySystemsAreAcceptedOrDroppedAgain) {
  InstanceGuard guard;
  // No groups at all: the arrays may be missing; the system stays and carries no state.
  SpinSystemDescription none{};
  const real scale = 1.0;
  none.UserId = 3;
  none.IntensityScale = &scale;
  const SpinForestProfile* global = ssAddSpinSystem(guard.instance, &none);
  ASSERT_NE(global, nullptr);
  // A system without groups still counts as a branch, although it adds no states, time or
  // transitions.
  EXPECT_EQ(global->Branches, 1u);
  EXPECT_EQ(global->NumberOfStates, 0.0);
  EXPECT_EQ(global->ExecutionTime, 0.0);
  EXPECT_EQ(global->MainTransitions, 0.0);
  ASSERT_NE(guard.instance->Find(3, 0), nullptr);

  // Groups that all hold no spin: the system removes itself and its UserId stays free.
  TestSystem empty(4, {{1, 0, 5.0}, {0, 3, 6.0}});
  // The result is the global profile even though the system has dropped itself, so a non-null
  // answer does not prove that the system exists; Find does. The two groups are empty in different
  // ways: a multiplicity of 0, and three spins of size 0.
  ASSERT_EQ(ssAddSpinSystem(guard.instance, &empty.description()), global);
  EXPECT_EQ(guard.instance->Find(4, 0), nullptr);
  EXPECT_EQ(global->Branches, 1u);
  TestSystem again(4, {{1, 1, 5.0}});
  ASSERT_EQ(ssAddSpinSystem(guard.instance, &again.description()), global);
  EXPECT_EQ(global->Branches, 2u);
  ASSERT_NE(guard.instance->Find(4, 0), nullptr);
}

// The dimension D is the product of (twice_spin + 1) ^ multiplicity over the groups. The step up
// at 1.5 is inclusive: D 12 is 8 * 1.5 and gives 4, while D 9 is 8 * 1.125 and stays at 3. It
// differs slightly from rounding the logarithm itself, which would step up at about 1.414.
TEST(SpinPipeline, EquivalentSizeIsTheRoundedLog2OfTheDimension) {
  struct Case {
    std::vector<Group> groups;
    u32 expected;  // floor(log2 D), plus 1 when D / 2^floor is at least 1.5
  } cases[] = {
      {{{1}}, 1},             // D 2
      {{{2}}, 2},             // D 3
      {{{3}}, 2},             // D 4
      {{{1}, {1}, {1}}, 3},   // D 8
      {{{2}, {2}}, 3},        // D 9
      {{{1}, {1}, {2}}, 4},   // D 12
      {{{1, 5}}, 5},          // five equivalent spins 1/2: D 32
      {{{2, 3}, {1}}, 6},     // D 27 * 2 = 54: 32 * 1.6875
      {{{4, 1}, {1, 0}}, 2},  // D 5 (an empty group counts 1)
  };
  InstanceGuard guard;
  // Order 0 turns fragmentation off, so the size cannot influence how these systems are split.
  guard.instance->configuration.DesiredFragmentationOrder = 0;
  // The systems share one instance, which refuses a UserId it already holds, hence a new id per
  // case.
  u32 id = 1;
  for (const Case& c : cases) {
    TestSystem s(id, c.groups);
    for (size_t i = 1; i < c.groups.size(); ++i) s.J(i, i - 1, 1.0);
    ASSERT_NE(ssAddSpinSystem(guard.instance, &s.description()), nullptr);
    // Read from the root, which describes the system as a whole; systems split off from it have
    // sizes of their own.
    EXPECT_EQ(guard.instance->Find(id, 0)->profile.EquivalentSize, c.expected) << "case " << id;
    ++id;
  }
}

// What one system of a tree should look like. The two vectors run in parallel, one entry per group
// the system still has; group_map gives the index the group had before the split. Twice spins {1}
// with map {1} means that former group 1, a spin 1/2, is all that is left.
struct NodeExpectation {
  u32 sub_id;
  u32 level;
  double weight;
  u32 executable;
  std::vector<u32> twice_spins;
  std::vector<u32> group_map;
};

// Compares a subtree in pre-order with the expected list. The root may be an inner system, since
// TreeOf stays below the system it is given. Multiplicities are required to be 1, so it suits
// systems whose equivalent spins are already resolved, not a root that still holds a pair. A
// failed ASSERT leaves this function but not the calling test.
void ExpectTree(cSpinSystem* root, const std::vector<NodeExpectation>& expected) {
  const auto nodes = TreeOf(root);
  // Has to stop here on a mismatch, because the loop uses the same index for both lists.
  ASSERT_EQ(nodes.size(), expected.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    const cSpinSystem* s = nodes[i];
    const NodeExpectation& e = expected[i];
    SCOPED_TRACE(::testing::Message() << "node " << i << " SubId " << e.sub_id);
    EXPECT_EQ(s->description.SubId, e.sub_id);
    EXPECT_EQ(s->description.UserId, root->description.UserId);
    EXPECT_EQ(s->profile.SplittingLevel, e.level);
    // Weights are products of fractions such as 0.75 * 2 / 6, so they are compared with a
    // tolerance of rounding size.
    EXPECT_NEAR(s->profile.WeightFactor, e.weight, 1e-15);
    EXPECT_EQ(s->description.Executable, e.executable);
    // Guards the indexing below, which runs over the expected groups and reads the arrays of the
    // system.
    ASSERT_EQ(s->description.GroupCount, e.twice_spins.size());
    for (size_t g = 0; g < e.twice_spins.size(); ++g) {
      EXPECT_EQ(s->description.TwiceSpins[g], e.twice_spins[g]) << "group " << g;
      EXPECT_EQ(s->description.Multiplicities[g], 1u) << "group " << g;
      EXPECT_EQ(s->group_map[g], e.group_map[g]) << "group " << g;
    }
  }
}

TEST(SpinPipeline, TwoEquivalentSpinsHalfSplitThreeToOne) {
  // A pair of equivalent spins 1/2 coupled to a third spin: total spin 1 with weight 3/4,
  // total spin 0 with weight 1/4, whose empty group is dropped at level 5. Executable systems
  // multiply their weight by 2 / prod(2S + 1).
  InstanceGuard guard;
  TestSystem s(11, {{1, 2, 10.0}, {1, 1, 30.0}});
  s.J(1, 0, 4.0);
  ASSERT_NE(ssAddSpinSystem(guard.instance, &s.description()), nullptr);
  cSpinSystem* root = guard.instance->Find(11, 0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->profile.SplittingLevel, 4u);
  EXPECT_EQ(root->description.Multiplicities[0], 2u);
  const auto nodes = TreeOf(root);
  // Pre-order gives the root, the triplet system (SubId 1), the spin-0 system (SubId 2) and the
  // child of the latter (SubId 3).
  ASSERT_EQ(nodes.size(), 4u);
  // The triplet has 3 states and the third spin 2, so the weight becomes 0.75 * 2 / 6 = 0.25.
  // Without a first child the root itself is compared, which fails because it is at level 4.
  ExpectTree(root->FirstChild() ? static_cast<cSpinSystem*>(root->FirstChild()) : root,
             {{1, 7, 0.75 * 2 / 6, 1, {2, 1}, {0, 1}}});
  const cSpinSystem* zero = nodes[2];
  EXPECT_EQ(zero->description.SubId, 2u);
  EXPECT_EQ(zero->profile.SplittingLevel, 5u);
  // Still the plain share of 1 state in 4, because this system is not executable. Its child keeps
  // the same number: 0.25 * 2 / 2 = 0.25.
  EXPECT_NEAR(zero->profile.WeightFactor, 0.25, 1e-15);
  EXPECT_EQ(zero->description.TwiceSpins[0], 0u);
  ExpectTree(static_cast<cSpinSystem*>(nodes[2]->FirstChild()), {{3, 7, 0.25, 1, {1}, {1}}});
  EXPECT_EQ(root->profile.Subsystems, 4u);  // root, the spin-0 system, two executables
  EXPECT_EQ(root->profile.ExeSubsystems, 2u);
  EXPECT_EQ(root->profile.Branches, 2u);
}

TEST(SpinPipeline, ThreeEquivalentSpinsHalfSplitEvenly) {
  InstanceGuard guard;
  TestSystem s(12, {{1, 3, 10.0}});
  ASSERT_NE(ssAddSpinSystem(guard.instance, &s.description()), nullptr);
  cSpinSystem* root = guard.instance->Find(12, 0);
  ASSERT_NE(root, nullptr);
  // 4/8 each: spin 3/2 (4 states) and spin 1/2 (2 states).
  const auto nodes = TreeOf(root);
  ASSERT_EQ(nodes.size(), 3u);
  // Twice spin 3 is the quartet. Its weight is 0.5 * 2 / 4 = 0.25.
  ExpectTree(static_cast<cSpinSystem*>(nodes[1]), {{1, 7, 0.5 * 2 / 4, 1, {3}, {0}}});
  // Three spins 1/2 contain two doublets, yet they appear as one system: its share of 4 states in
  // 8 covers both, giving 0.5 * 2 / 2 = 0.5.
  ExpectTree(static_cast<cSpinSystem*>(nodes[2]), {{2, 7, 0.5 * 2 / 2, 1, {1}, {0}}});
}

TEST(SpinPipeline, TwoEquivalentSpinsAloneLeaveOnlyTheTriplet) {
  InstanceGuard guard;
  TestSystem s(13, {{1, 2, 10.0}});
  ASSERT_NE(ssAddSpinSystem(guard.instance, &s.description()), nullptr);
  const auto nodes = TreeOf(guard.instance->Find(13, 0));
  // Just the root and the triplet. Unlike in the pair with a third spin, dropping the empty
  // singlet group leaves nothing to simulate.
  ASSERT_EQ(nodes.size(), 2u);
  ExpectTree(nodes[1], {{1, 7, 0.75 * 2 / 3, 1, {2}, {0}}});
  // The singlet took SubId 2 and removed itself.
  EXPECT_EQ(nodes[0]->subsystem_counter, 2u);
  EXPECT_EQ(guard.instance->Find(13, 2), nullptr);
}

TEST(SpinPipeline, SpeciesAreSeparatedAndTheirCouplingDropped) {
  InstanceGuard guard;
  // The fourth value of a group is its species. Groups 0 and 2 share species 1, with group 1 of
  // species 0 between them, so the split has to collect groups that are not adjacent.
  TestSystem s(21, {{1, 1, 100.0, 1}, {1, 1, 10.0, 0}, {1, 1, 20.0, 1}});
  s.J(1, 0, 7.0).J(2, 0, 3.0).J(2, 1, 5.0);
  ASSERT_NE(ssAddSpinSystem(guard.instance, &s.description()), nullptr);
  cSpinSystem* root = guard.instance->Find(21, 0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->profile.SplittingLevel, 1u);
  ASSERT_EQ(root->species_count, 2u);
  // Species are listed in ascending order, not in order of appearance: group 0 is of species 1,
  // yet species 0 comes first and its system gets SubId 1. species_groups holds the number of
  // groups per species, here 1 and 2.
  EXPECT_EQ(root->species[0], 0u);
  EXPECT_EQ(root->species[1], 1u);
  EXPECT_EQ(root->species_groups[0], 1u);
  EXPECT_EQ(root->species_groups[1], 2u);
  const auto nodes = TreeOf(root);
  ASSERT_EQ(nodes.size(), 3u);
  ExpectTree(nodes[1], {{1, 7, 1.0, 1, {1}, {1}}});
  // Former groups 0 and 2 become groups 0 and 1. Two spins 1/2 have 4 states, hence the weight 2 /
  // 4 = 0.5.
  ExpectTree(nodes[2], {{2, 7, 0.5, 1, {1, 1}, {0, 2}}});
  // Inside a species the coupling stays; across species it is gone.
  EXPECT_EQ(nodes[2]->Coupling(1, 0), 3.0);
  // The diagonal holds the shifts, addressed by the new group numbers: Coupling(1, 1) is the shift
  // of former group 2.
  EXPECT_EQ(nodes[2]->Coupling(0, 0), 100.0);
  EXPECT_EQ(nodes[2]->Coupling(1, 1), 20.0);
  EXPECT_EQ(nodes[1]->Coupling(0, 0), 10.0);
}

TEST(SpinPipeline, UncoupledPartsAreSeparated) {
  struct Case {
    const char* name;
    double j, d;
    size_t systems;
  } cases[] = {
      {"no coupling: two components", 0.0, 0.0, 3},
      {"scalar coupling: one system", 2.0, 0.0, 1},
      {"dipolar coupling alone: one system", 0.0, 1.5, 1},
  };
  u32 id = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstanceGuard guard;
    TestSystem s(id, {{1, 1, 10.0}, {1, 1, 20.0}});
    // Calling D creates the dipolar table even for the value 0, so the first case also shows that
    // a table of zeros does not connect two groups.
    s.J(1, 0, c.j).D(1, 0, c.d);
    ASSERT_NE(ssAddSpinSystem(guard.instance, &s.description()), nullptr);
    const auto nodes = TreeOf(guard.instance->Find(id, 0));
    ASSERT_EQ(nodes.size(), c.systems);
    if (c.systems == 1) {
      // Nothing had to be split, so the root itself is the executable system and has no children.
      EXPECT_EQ(nodes[0]->profile.SplittingLevel, 7u);
    } else {
      EXPECT_EQ(nodes[0]->profile.SplittingLevel, 2u);
      // Both parts keep the full weight instead of sharing it: 1.0 * 2 / 2 = 1 for a single spin
      // 1/2.
      ExpectTree(nodes[1], {{1, 7, 1.0, 1, {1}, {0}}});
      ExpectTree(nodes[2], {{2, 7, 1.0, 1, {1}, {1}}});
    }
    ++id;
  }
}

// A chain of n spins 1/2 with nearest-neighbour couplings.
void Chain(TestSystem& s, size_t n) {
  // No value is 0, so the chain is one connected system, and the values differ (1.1, 1.2, 1.3 and
  // so on), so a coupling carried to the wrong pair is noticed.
  for (size_t i = 1; i < n; ++i) s.J(i, i - 1, 1.0 + 0.1 * i);
}

TEST(SpinPipeline, LargeChainIsCutIntoFragmentsAroundCentres) {
  InstanceGuard guard;
  // Twelve spins 1/2 give an equivalent size of 12, the smallest that exceeds the default limit of
  // 11.
  const size_t n = 12;
  TestSystem s(40, std::vector<Group>(n, Group{1, 1, 5.0}));
  Chain(s, n);
  ASSERT_NE(ssAddSpinSystem(guard.instance, &s.description()), nullptr);
  cSpinSystem* root = guard.instance->Find(40, 0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->profile.EquivalentSize, 12u);
  EXPECT_EQ(root->profile.SplittingLevel, 3u);
  // Centres 1 to 10 in turn (the first unassigned group of the largest degree); each fragment
  // holds its centre's neighbours; the ends join the first and last fragment.
  std::vector<std::vector<u32>> members, active;
  // The inner groups have two neighbours and the ends one, so group 1 is the first centre. Its
  // fragment is {0, 1, 2} with 0 and 1 active; group 2 is passive there and becomes active as the
  // centre of the next fragment, {1, 2, 3}.
  for (u32 c = 1; c <= 10; ++c) {
    members.push_back({c - 1, c, c + 1});
    if (c == 1)
      active.push_back({0, 1});
    else if (c == 10)
      active.push_back({10, 11});
    else
      active.push_back({c});
  }
  std::vector<cSpinSystem*> fragments;
  // Walks the direct children only; the ten fragments are expected to be siblings in the order of
  // their centres.
  for (quor::cZqTreeNode* f = root->FirstChild(); f; f = f->NextSibling())
    fragments.push_back(static_cast<cSpinSystem*>(f));
  ASSERT_EQ(fragments.size(), members.size());
  std::vector<int> active_count(n, 0), passive_count(n, 0);
  for (size_t f = 0; f < fragments.size(); ++f) {
    const cSpinSystem* frag = fragments[f];
    SCOPED_TRACE(::testing::Message() << "fragment " << f + 1);
    EXPECT_EQ(frag->description.SubId, f + 1);
    // Fragments do not divide the weight among themselves: every one gets 1.0 * 2 / 8 = 0.25,
    // which is exact in binary, so no tolerance is needed.
    EXPECT_EQ(frag->profile.WeightFactor, 2.0 / 8);  // full weight, three spins 1/2
    EXPECT_EQ(frag->profile.SplittingLevel, 7u);
    ASSERT_EQ(frag->description.GroupCount, members[f].size());
    std::vector<u32> act;
    for (u32 g = 0; g < frag->description.GroupCount; ++g) {
      EXPECT_EQ(frag->group_map[g], members[f][g]);
      // Counted under the number the group has in the root, so that the totals over the fragments
      // can be checked per original group.
      if (frag->description.GroupFlags[g] & SPIN_GROUP_PASSIVE) {
        ++passive_count[frag->group_map[g]];
      } else {
        ++active_count[frag->group_map[g]];
        act.push_back(frag->group_map[g]);
      }
    }
    EXPECT_EQ(act, active[f]);
    // Passive groups are left out of this number: the two end fragments report 2 and the inner
    // ones 1, although each fragment has three groups.
    EXPECT_EQ(frag->profile.EnabledEqvGroups, active[f].size());
    // Couplings between members are carried over.
    EXPECT_EQ(frag->Coupling(1, 0), s.JValue(members[f][1], members[f][0]));
  }
  // Each group is active in exactly one fragment; as a passive neighbour it appears in the
  // fragments of the centres beside it.
  const int passive_expected[] = {0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 1, 0};
  // Group 5 is passive beside centres 4 and 6, hence 2, while group 1 is passive beside centre 2
  // alone. The totals agree: 10 fragments of 3 groups are 30 places, 12 active and 18 passive.
  for (size_t g = 0; g < n; ++g) {
    EXPECT_EQ(active_count[g], 1) << "group " << g;
    EXPECT_EQ(passive_count[g], passive_expected[g]) << "group " << g;
  }
  EXPECT_EQ(root->profile.ExeSubsystems, 10u);
  EXPECT_EQ(root->profile.Subsystems, 11u);
}

TEST(SpinPipeline, NoFragmentationBelowTheSizeOrWithOrderZeroOrWhenSaturated) {
  // Each case rules out fragmentation for a different reason. Size 11 does not exceed the limit of
  // 11; order 0 switches the step off although the size is 13; the star is large enough, but one
  // fragment would already hold the whole system.
  struct Case {
    const char* name;
    size_t n;
    u32 order;
    bool star;
  } cases[] = {
      {"EquivalentSize 11", 11, 1, false},
      {"order 0", 13, 0, false},
      {"a star saturates at once", 13, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstanceGuard guard;
    guard.instance->configuration.DesiredFragmentationOrder = c.order;
    TestSystem s(50, std::vector<Group>(c.n, Group{1, 1, 5.0}));
    if (c.star) {
      // Group 0 is coupled to every other group, so a fragment made of this centre and its
      // neighbours contains all 13 groups.
      for (size_t i = 1; i < c.n; ++i) s.J(i, 0, 1.0);
    } else {
      Chain(s, c.n);
    }
    ASSERT_NE(ssAddSpinSystem(guard.instance, &s.description()), nullptr);
    cSpinSystem* root = guard.instance->Find(50, 0);
    EXPECT_EQ(root->profile.SplittingLevel, 7u);
    EXPECT_EQ(root->FirstChild(), nullptr);
  }
}

TEST(SpinPipeline, SingleSpinHalfProfile) {
  InstanceGuard guard;
  TestSystem s(60, {{1, 1, 10.0}});
  const SpinForestProfile* global = ssAddSpinSystem(guard.instance, &s.description());
  ASSERT_NE(global, nullptr);
  // No simulation has been run: time, memory and transition numbers are forecasts made while the
  // system is added.
  const SpinForestProfile& p = guard.instance->Find(60, 0)->profile;
  EXPECT_EQ(p.WeightFactor, 1.0);
  // One spin 1/2 gives two manifolds of one state each, numbered 0 and 1, with a single transition
  // between them.
  EXPECT_EQ(p.NumberOfManifolds, 2u);
  EXPECT_EQ(p.LargestManifoldDimension, 1.0);
  EXPECT_EQ(p.NumberOfStates, 2.0);
  EXPECT_EQ(p.MainTransitions, 1.0);
  EXPECT_EQ(p.C1Transitions, 0.0);
  EXPECT_EQ(p.AllTransitions, 1.0);
  EXPECT_NEAR(p.ExecutionTime, 1.815e-7, 1e-19);
  EXPECT_EQ(p.BytesOfRAM, 56.0);
  EXPECT_EQ(p.EquivalentSize, 1u);
  EXPECT_EQ(p.HighestManifold, 1u);
}

TEST(SpinPipeline, DemonstrationSystemGlobalProfile) {
  InstanceGuard guard;
  TestSystem s(666, {{1, 1, 10.0}, {1, 1, 30.0}, {1, 1, 40.0}});
  s.J(1, 0, 2.0).J(2, 0, 1.5).J(2, 1, 5.0);
  const SpinForestProfile* g = ssAddSpinSystem(guard.instance, &s.description());
  ASSERT_NE(g, nullptr);
  // These fields describe the place of one system in a tree and stay 0 in the global profile.
  EXPECT_EQ(g->ParentUserId, 0u);
  EXPECT_EQ(g->ParentSubId, 0u);
  EXPECT_EQ(g->WeightFactor, 0.0);
  EXPECT_EQ(g->SplittingLevel, 0u);
  EXPECT_EQ(g->Branches, 1u);
  EXPECT_EQ(g->EquivalentSize, 3u);
  EXPECT_EQ(g->EnabledEqvGroups, 3u);
  EXPECT_EQ(g->Subsystems, 1u);
  EXPECT_EQ(g->ExeSubsystems, 1u);
  // Three spins 1/2 form manifolds of 1, 3, 3 and 1 states, 8 in total. Pairs of states in
  // neighbouring manifolds number 1 * 3 + 3 * 3 + 3 * 1 = 15, which are the 12 main and 3 C1
  // transitions.
  EXPECT_EQ(g->NumberOfManifolds, 4u);
  EXPECT_EQ(g->LargestManifoldDimension, 3.0);
  EXPECT_EQ(g->NumberOfStates, 8.0);
  EXPECT_EQ(g->MainTransitions, 12.0);
  EXPECT_EQ(g->C1Transitions, 3.0);
  EXPECT_EQ(g->AllTransitions, 15.0);
  EXPECT_NEAR(g->ExecutionTime, 5.3615e-6, 1e-18);
  EXPECT_EQ(g->BytesOfRAM, 456.0);
  // The weight is kept by the system itself: 2 / 8 for three spins 1/2.
  EXPECT_EQ(guard.instance->Find(666, 0)->profile.WeightFactor, 0.25);
}

TEST(SpinPipeline, GlobalProfileSumsAddedSystemsAndKeepsLargestValues) {
  InstanceGuard guard;
  TestSystem a(1, {{1, 1, 10.0}});
  TestSystem b(2, {{1, 1, 10.0}, {1, 1, 30.0}, {1, 1, 40.0}});
  b.J(1, 0, 2.0).J(2, 0, 1.5).J(2, 1, 5.0);
  ASSERT_NE(ssAddSpinSystem(guard.instance, &a.description()), nullptr);
  const SpinForestProfile* g = ssAddSpinSystem(guard.instance, &b.description());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Branches, 2u);
  // Counts are added up: manifolds 2 + 4, states 2 + 8, main transitions 1 + 12, and further down
  // the equivalent sizes 1 + 3.
  EXPECT_EQ(g->NumberOfManifolds, 6u);
  EXPECT_EQ(g->LargestManifoldDimension, 3.0);  // the larger, not the sum
  EXPECT_EQ(g->NumberOfStates, 10.0);
  EXPECT_EQ(g->MainTransitions, 13.0);
  // Memory follows the larger system, 456 against 56, whereas the execution times are summed.
  EXPECT_EQ(g->BytesOfRAM, 456.0);
  EXPECT_NEAR(g->ExecutionTime, 1.815e-7 + 5.3615e-6, 1e-18);
  EXPECT_EQ(g->EquivalentSize, 4u);
}

TEST(SpinPipeline, ManifoldsAboveTheLimitGetSizeZero) {
  // 16 coupled spins 1/2: the middle manifold has C(16, 8) = 12870 states. A limit above 65535
  // counts as 65535.
  struct Case {
    u32 limit;
    u32 used;
  } cases[] = {{1000, 1000}, {100000, 65535}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    InstanceGuard guard;
    // Sixteen spins exceed the fragmentation limit of 11, so the step is switched off to keep all
    // 17 manifolds in one system.
    guard.instance->configuration.DesiredFragmentationOrder = 0;
    guard.instance->configuration.MaxManifoldDimension = c.limit;
    TestSystem s(70, std::vector<Group>(16, Group{1, 1, 5.0}));
    Chain(s, 16);
    ASSERT_NE(ssAddSpinSystem(guard.instance, &s.description()), nullptr);
    cSpinSystem* root = guard.instance->Find(70, 0);
    ASSERT_EQ(root->manifold_count, 17u);
    EXPECT_EQ(root->profile.LargestManifoldDimension, 12870.0);
    double states = 0;
    u64 binom = 1;
    for (u32 k = 0; k <= 16; ++k) {
      // Steps from C(16, k - 1) to C(16, k). Multiplying before dividing keeps the integer
      // division exact: for k = 2 it is 16 * 15 / 2 = 120.
      if (k > 0) binom = binom * (16 - k + 1) / k;
      const auto& m = root->manifolds[k];
      // The true dimension is kept even where the size is 0, which is why the largest dimension
      // above is 12870 under both limits.
      EXPECT_EQ(m.full_dimension, static_cast<double>(binom));
      // With the limit 1000, C(16, 3) = 560 is kept and C(16, 4) = 1820 gets size 0, so manifolds
      // 0 to 3 and 13 to 16 remain, 1394 states in all. With 65535 nothing is cut and the sum is
      // 65536.
      EXPECT_EQ(m.size, binom <= c.used ? binom : 0u) << "k " << k;
      states += m.size;
    }
    EXPECT_EQ(root->profile.NumberOfStates, states);
  }
}

// Every allocation of an add, made to fail in turn, leaves the instance as it was; ASan
// checks that nothing leaks.
TEST(SpinPipeline, AllocationFailuresLeaveTheInstanceUnchanged) {
  InstanceGuard guard;
  TestSystem first(1, {{1, 1, 10.0}});
  ASSERT_NE(ssAddSpinSystem(guard.instance, &first.description()), nullptr);
  const SpinForestProfile before = guard.instance->profile;
  // Species, components, fragments and equivalent spins all take part.
  TestSystem s(2, std::vector<Group>(14, Group{1, 1, 5.0}));
  // Written directly into the arrays behind the description. Group 13 becomes a species of its
  // own, and group 3 a pair, which brings the chain of groups 0 to 11 to 13 spins, enough to be
  // fragmented.
  s.description().Multiplicities[3] = 2;
  s.description().Species[13] = 4;
  for (size_t i = 1; i < 12; ++i) s.J(i, i - 1, 1.0);
  // This coupling crosses species and is dropped, which leaves group 12 as an uncoupled part
  // beside the chain.
  s.J(13, 12, 2.0);
  bool succeeded = false;
  // Allowing one more allocation per round moves the failure through the add step by step until a
  // round succeeds. The upper bound ends the test if none does.
  for (u64 allowed = 0; allowed < 100000 && !succeeded; ++allowed) {
    quor::SetSpinAllocationFailure(allowed);
    const SpinForestProfile* result = ssAddSpinSystem(guard.instance, &s.description());
    // Lifted at once, so that the failure affects the add and not the checks that follow.
    quor::SetSpinAllocationFailure(~0ull);
    if (result) {
      succeeded = true;
      // An early success would mean that hardly any allocation had been made to fail, and the test
      // would prove little.
      EXPECT_GT(allowed, 20u);
      break;
    }
    ASSERT_EQ(RootCount(guard.instance), 1u) << allowed;
    // UserId 2 must be free again after a failed round, because the next round adds the same
    // description.
    ASSERT_EQ(guard.instance->Find(2, 0), nullptr) << allowed;
    ASSERT_EQ(std::memcmp(&guard.instance->profile, &before, sizeof before), 0) << allowed;
  }
  ASSERT_TRUE(succeeded);
  EXPECT_EQ(RootCount(guard.instance), 2u);
  EXPECT_GT(guard.instance->Find(2, 0)->profile.Subsystems, 10u);
}

}  // namespace spinsim_spin_system_test
