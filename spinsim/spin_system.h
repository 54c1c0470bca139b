// Spin systems and the instance that holds them. An added system is split at once, in fixed
// stages, into a tree of subsystems whose spectra add up to the spectrum of the whole: empty
// groups are dropped, species and uncoupled parts are separated, large systems are cut into
// overlapping fragments, and groups of equivalent spins are replaced by their total-spin
// components with statistical weights. The leaves (stage 7) are simulated exactly.
#ifndef QUOR_SPINSIM_SPIN_SYSTEM_H
#define QUOR_SPINSIM_SPIN_SYSTEM_H

#include "quor/spinsim.h"
#include "runtime/core/containers.h"
#include "spinsim/coupling_graph.h"

namespace quor {

class cSpinManifold;
class cSpinSystem;

// Largest manifold that can be built: basis-state numbers are packed into 16-bit halves.
constexpr u32 kMaxManifoldDimension = 65535;
// Largest UserId and group count: group keys hold them in 16 bits.
constexpr u32 kMaxSpinId = 65535;

// Splitting stage of a system that is simulated.
constexpr u32 kLevelExecutable = 7;

// Messages a system answers (bit 31: only systems at stage 7 answer).
constexpr u32 kMessageReleaseManifolds = 0x80000001u;
constexpr u32 kMessageSweep = 0x80000002u;

// Profile counts applied to a system (and its ancestors).
enum ProfileCount : u32 {
  kCountSubsystems = 1,
  kCountExeSubsystems = 2,
  kCountManifolds = 3,
  kCountLargestManifold = 4,
  kCountStates = 5,
  kCountMainTransitions = 6,
  kCountC1Transitions = 7,
  kCountAllTransitions = 8,
  kCountExecutionTime = 9,
  kCountBytesOfRAM = 10,
};

// What a sweep hands over for each pair of neighbouring manifolds k and k + 1.
using PairCollector = StatusCode (*)(cSpinSystem* system, u32 k, void* context);

// The argument record of the two messages: the request's ids, the keep bits of a release
// (offset 8) and the request; the collector and its context are the sweep's.
struct SpinTransitionContext {
  u32 UserId;
  u32 SubId;
  u32 KeepBits;
  SimulationRequest* Request;
  PairCollector Collect;
  void* CollectContext;
};

// Outputs one run left in a request record, as the instance allocated them: a later run on the
// same record and the closing of the instance release them from here, whatever the caller did
// to the record's fields in between.
struct SpinHeldOutputs {
  SimulationRequest* request = nullptr;
  SpinTransition* transitions = nullptr;
  real* spectrum = nullptr;
  real* fid = nullptr;
  SpinGroupSpectrum* rows = nullptr;
  u32 row_count = 0;
  SpinHeldOutputs* next = nullptr;
};

// The instance: a forest of added systems with one configuration and one global profile.
class cSpinForest : public cZqForest {
 public:
  cSpinForest();
  ~cSpinForest() override;

  SpinEngineConfiguration configuration;
  SpinForestProfile profile;
  SpinHeldOutputs* held = nullptr;
  // While a system is added, its splitting is first rehearsed without the executable subsystems
  // (the part that grows with the number of spins): the stages that make them add the manifold
  // pairs those would hold, predicted from the group counts, to rehearsed_pairs instead, and
  // predict the largest manifold and working memory among them.
  bool rehearsing = false;
  real rehearsed_pairs = 0;
  // The LargestManifoldDimension and BytesOfRAM the added system will have, as far as the
  // rehearsal went (a manifold above kMaxManifoldDimension ends it).
  real rehearsed_largest = 0;
  real rehearsed_bytes = 0;

  // Releases the outputs held for request (every held output for null) and forgets them;
  // false when none were held.
  bool ReleaseHeld(const SimulationRequest* request);
  // Takes over the outputs the request now holds; ZQ_NO_MEMORY (the caller releases them).
  StatusCode Hold(SimulationRequest* request);

  // Sums the added systems' own profiles into the global profile.
  void RecomputeGlobalProfile();
  // The system named (UserId, SubId): the first added system of that UserId, then the first
  // node of its subtree in pre-order with that SubId; null when there is none.
  cSpinSystem* Find(u32 user_id, u32 sub_id) const;
  // Adds a system and splits it. The description is checked first, and the splitting is
  // rehearsed: a system whose executable subsystems would hold more manifold pairs than
  // MaxNumberOfTransitions (each pair carries at least one main transition), or that no run
  // could simulate (CheckSimulable with kMaxManifoldDimension), is refused with
  // ZQ_TOO_MANY_ITEMS before any of them is made. A refused or failed system leaves the
  // instance as it was. The status of the refusal or failure.
  StatusCode AddSystem(const SpinSystemDescription* description);
  // The rehearsal of executable subsystems holding `pairs` manifold pairs, the largest of them
  // of g groups of caps c: ZQ_TOO_MANY_ITEMS as soon as the pairs pass the limit or that one
  // could not be simulated.
  StatusCode Rehearse(real pairs, const u32* caps, u32 g);
  // MaxManifoldDimension as the engine uses it (at most kMaxManifoldDimension).
  u32 ManifoldLimit() const;

 private:
  // Makes the added system of a checked description and splits it (rehearsed or for real); a
  // rehearsed system is deleted again.
  StatusCode SplitNewSystem(const SpinSystemDescription& description);
};

class cSpinSystem : public cZqTreeNode {
 public:
  // Appended to the parent's children; null parent: an added system (its caller appends it).
  explicit cSpinSystem(cSpinSystem* parent);
  ~cSpinSystem() override;

  u32 OnMessage(u32 code, u64 argument) override;

  // Continues the splitting according to SplittingLevel. *deleted is set when the system
  // deleted itself (all its groups empty); the object is then gone.
  StatusCode Split(bool* deleted);

  // Profile bookkeeping.
  void InitProfile(real weight);
  void Count(u32 code, real value);           // on this system and every ancestor
  void CountAncestors(u32 code, real value);  // from the parent up

  cSpinSystem* ParentSystem() const { return static_cast<cSpinSystem*>(Parent()); }
  cSpinForest* Forest() const;
  // The value behind a table entry (0 for a missing table or entry).
  real Coupling(u32 i, u32 j) const;
  real Dipolar(u32 i, u32 j) const;
  real Quadratic(u32 i) const;

  SpinSystemDescription description{};
  SpinForestProfile profile{};
  cSpinSystem* root = nullptr;
  u32 subsystem_counter = 0;
  u32* group_map = nullptr;
  u32 species_count = 0;
  u32* species = nullptr;
  u32* species_groups = nullptr;
  cZqKgraph* graph = nullptr;
  cSpinManifold* manifolds = nullptr;
  u32 manifold_count = 0;

 private:
  StatusCode PassOn(bool* deleted);
  StatusCode DropEmptyGroups(bool* deleted);
  StatusCode SeparateSpecies();
  StatusCode SeparateComponents(bool* deleted);
  StatusCode Fragment(u32 order, bool* deleted);
  StatusCode DecomposeEquivalentSpins(bool* deleted);
  StatusCode RehearseDecomposition();
  StatusCode BuildGraph();
  void DeleteGraph();
  // A subsystem of the `count` groups in list (ascending; the list passes to the subsystem,
  // or is released on failure), built from this system's description or copied from ready,
  // its profile initialised with this system's weight when asked. Null on failure.
  cSpinSystem* MakeSubsystem(u32 count, u32* list, const SpinSystemDescription* ready,
                             bool with_weight);
  // Makes the subsystem and splits it at once.
  StatusCode SplitOff(u32 count, u32* list);
};

// A deep copy of a description (arrays and pointer tables; not the values behind them).
// ZQ_NO_MEMORY when a table cannot be had, with nothing left allocated.
StatusCode CopySpinDescription(SpinSystemDescription* copy, const SpinSystemDescription& source);
void FreeSpinDescription(SpinSystemDescription* description);
// Releases every output of a request and clears its output fields.
void ReleaseRequestOutputs(SimulationRequest* request);
// Clears the output fields of a request without releasing anything.
void ClearRequestOutputs(SimulationRequest* request);
// ssRunSimulation on a valid instance and request.
StatusCode RunSimulation(cSpinForest* instance, SimulationRequest* request);

}  // namespace quor

#endif
