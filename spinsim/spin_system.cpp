/*
 * Breaks a described spin system into a tree of smaller subsystems whose leaves get manifolds, and
 * keeps the forest of these trees together with the output buffers of finished runs. AddSystem
 * sends a description through SplitNewSystem twice, first as a rehearsal that predicts sizes, then
 * for real. Split picks a stage by profile.SplittingLevel, and a node moves on through PassOn or
 * through children one level deeper. Counts climb from a node to its ancestors, so the root
 * profiles hold the totals that RecomputeGlobalProfile combines. Hold takes over a run's buffers
 * and ReleaseHeld frees them.
 */
#include "spinsim/spin_system.h"

#include <cstring>

#include "quor/status.h"
#include "runtime/core/heap_sort.h"
#include "spinsim/manifolds.h"
#include "spinsim/spin_memory.h"

namespace quor {

namespace {

u64 PairEntries(u64 n) { return n * (n + 1) / 2; }

// A copy of n items of source, or null (failed = true) when it cannot be had; null source or
// n = 0 copy nothing.
template <class T>
T* CopyItems(const T* source, u64 n, bool* failed) {
  if (!source || n == 0) return nullptr;
  T* copy = SpinNewArray<T>(n);
  if (!copy) {
    *failed = true;
    return nullptr;
  }
  // In a table of pointers the pointers alone are copied; the reals behind them stay shared with
  // the source, as they do in MakeSubsystem.
  std::memcpy(static_cast<void*>(copy), static_cast<const void*>(source), n * sizeof(T));
  return copy;
}

real ValueBehind(real* const* table, u64 index) {
  return table && table[index] ? *table[index] : 0.0;
}

// Applies one value that Count sends up the tree. Counts and times are summed, while the largest
// manifold and the memory keep their maximum; unknown codes change nothing.
void ApplyCount(SpinForestProfile* p, u32 code, real value) {
  switch (code) {
    case kCountSubsystems:
      ++p->Subsystems;
      break;
    case kCountExeSubsystems:
      ++p->ExeSubsystems;
      break;
    case kCountManifolds:
      p->NumberOfManifolds += static_cast<u32>(value);
      break;
    case kCountLargestManifold:
      if (value > p->LargestManifoldDimension) p->LargestManifoldDimension = value;
      break;
    case kCountStates:
      p->NumberOfStates += value;
      break;
    case kCountMainTransitions:
      p->MainTransitions += value;
      break;
    case kCountC1Transitions:
      p->C1Transitions += value;
      break;
    case kCountAllTransitions:
      p->AllTransitions += value;
      break;
    case kCountExecutionTime:
      p->ExecutionTime += value;
      break;
    case kCountBytesOfRAM:
      if (value > p->BytesOfRAM) p->BytesOfRAM = value;
      break;
    default:
      break;
  }
}

// The number of total spins of a group whose largest total is twice_max / 2: twice_max,
// twice_max - 2, ... down to 1 or 0.
u32 TotalSpinValues(u32 twice_max) { return static_cast<u32>((u64{twice_max} + 2) / 2); }

// The manifold pairs (each executable subsystem's highest manifold) that the decomposition of
// equivalent spins of d makes, counted without making it: over every choice of one total spin
// per group, the sum of the groups' 2S, that is the number of choices times the sum of each
// group's mean 2S. The later stages keep each sum (they drop zero spins and separate parts), so
// the count is exact; as a real it cannot overflow.
real DecomposedManifoldPairs(const SpinSystemDescription& d) {
  real choices = 1, mean_sum = 0;
  for (u32 g = 0; g < d.GroupCount; ++g) {
    const u32 twice_max = d.Multiplicities[g] * d.TwiceSpins[g];
    // A group of one spin is not decomposed and keeps its single value. Three spins 1/2 have the
    // totals 3 and 1 with mean 2; beside a single spin 1/2 that makes 2 choices times the mean sum
    // 3, which is 6, the same as (3 + 1) + (1 + 1).
    const u32 values = d.Multiplicities[g] > 1 ? TotalSpinValues(twice_max) : 1;
    choices *= values;
    mean_sum += twice_max - (values - 1.0);  // twice_max, twice_max - 2, ... L values
  }
  return choices * mean_sum;
}

u32 EnabledGroups(const SpinSystemDescription& d) {
  u32 enabled = 0;
  for (u32 g = 0; g < d.GroupCount; ++g)
    if ((d.GroupFlags[g] & SPIN_GROUP_PASSIVE) == 0) ++enabled;
  return enabled;
}

}  // namespace

StatusCode CopySpinDescription(SpinSystemDescription* copy, const SpinSystemDescription& source) {
  SpinSystemDescription d = source;
  const u64 n = source.GroupCount;
  bool failed = false;
  d.GroupFlags = CopyItems(source.GroupFlags, n, &failed);
  d.Multiplicities = CopyItems(source.Multiplicities, n, &failed);
  d.TwiceSpins = CopyItems(source.TwiceSpins, n, &failed);
  d.Species = CopyItems(source.Species, n, &failed);
  d.Couplings = CopyItems(source.Couplings, PairEntries(n), &failed);
  d.DipolarCouplings = CopyItems(source.DipolarCouplings, PairEntries(n), &failed);
  d.QuadraticTerms = CopyItems(source.QuadraticTerms, n, &failed);
  d.ExtraLineWidths = CopyItems(source.ExtraLineWidths, n, &failed);
  // By now each table pointer in d is a copy or null, so freeing d cannot touch the source's
  // tables. Leaving at the first failed copy would still have source pointers in d.
  if (failed) {
    FreeSpinDescription(&d);
    *copy = SpinSystemDescription{};
    return ZQ_NO_MEMORY;
  }
  *copy = d;
  return ZQ_OK;
}

void FreeSpinDescription(SpinSystemDescription* d) {
  SpinFree(d->GroupFlags);
  SpinFree(d->Multiplicities);
  SpinFree(d->TwiceSpins);
  SpinFree(d->Species);
  SpinFree(d->Couplings);
  SpinFree(d->DipolarCouplings);
  SpinFree(d->QuadraticTerms);
  SpinFree(d->ExtraLineWidths);
}

void ReleaseRequestOutputs(SimulationRequest* request) {
  if (!request) return;
  SpinFree(request->Transitions);
  SpinFree(request->Spectrum);
  SpinFree(request->Fid);
  if (request->GroupRows) {
    for (u32 i = 0; i < request->NumberOfGroupRows; ++i) {
      SpinFree(request->GroupRows[i].Spectrum);
      SpinFree(request->GroupRows[i].Fid);
    }
    SpinFree(request->GroupRows);
  }
  request->NumberOfTransitions = 0;
  request->SpectrumLength = 0;
  request->NumberOfGroupRows = 0;
}

// Forgets the outputs without freeing them, so it is for a record that is new or has just been
// released.
void ClearRequestOutputs(SimulationRequest* request) {
  request->ProfileUsed = nullptr;
  request->NumberOfTransitions = 0;
  request->Transitions = nullptr;
  request->SpectrumLength = 0;
  request->Spectrum = nullptr;
  request->Fid = nullptr;
  request->NumberOfGroupRows = 0;
  request->GroupRows = nullptr;
}

// ---- the instance ----

cSpinForest::~cSpinForest() { ReleaseHeld(nullptr); }

// Frees the entries of one request, or the whole list for null. The request serves as a key and is
// not dereferenced, so the caller's record may already be gone; output pointers it still holds are
// dangling afterwards. Returns whether an entry was found.
bool cSpinForest::ReleaseHeld(const SimulationRequest* request) {
  bool released = false;
  for (SpinHeldOutputs** link = &held; *link;) {
    SpinHeldOutputs* h = *link;
    if (request && h->request != request) {
      link = &h->next;
      continue;
    }
    SimulationRequest outputs{};
    outputs.Transitions = h->transitions;
    outputs.Spectrum = h->spectrum;
    outputs.Fid = h->fid;
    outputs.GroupRows = h->rows;
    outputs.NumberOfGroupRows = h->row_count;
    ReleaseRequestOutputs(&outputs);
    *link = h->next;
    delete h;
    released = true;
  }
  return released;
}

// From here the instance owns the buffers and the request merely refers to them. If the entry
// cannot be had, nothing changes hands and RunSimulation frees them through the request.
StatusCode cSpinForest::Hold(SimulationRequest* request) {
  if (!request->Transitions && !request->Spectrum && !request->Fid && !request->GroupRows)
    return ZQ_OK;
  SpinHeldOutputs* h = SpinNewObject<SpinHeldOutputs>();
  if (!h) return ZQ_NO_MEMORY;
  h->request = request;
  h->transitions = request->Transitions;
  h->spectrum = request->Spectrum;
  h->fid = request->Fid;
  h->rows = request->GroupRows;
  h->row_count = request->NumberOfGroupRows;
  h->next = held;
  held = h;
  return ZQ_OK;
}

cSpinForest::cSpinForest() : configuration{}, profile{} {
  configuration.MaxExecutionTime = 600.0;
  // Also bounds the manifold pairs a new system may make, see Rehearse.
  configuration.MaxNumberOfTransitions = 10000000;
  configuration.MaxManifoldDimension = kMaxManifoldDimension;
  configuration.TransitionsIntensityThresholdOverride = 1e-8;
  configuration.DesiredFragmentationOrder = 1;
  // Compared with the rounded log2 of the dimension: 11 single spins 1/2 stay whole, 12 are up for
  // fragmentation.
  configuration.FragmentIfEqvSizeExceeds = 11;
  configuration.SpectrumOversampling = 1;
}

u32 cSpinForest::ManifoldLimit() const {
  return configuration.MaxManifoldDimension < kMaxManifoldDimension
             ? configuration.MaxManifoldDimension
             : kMaxManifoldDimension;
}

// Rebuilds the totals from the root profiles, which already include their subtrees. The largest
// manifold and the memory are combined by maximum, the other figures by sum. The result is
// assigned into the same object, so a ProfileUsed that points to it stays valid but shows the new
// figures.
void cSpinForest::RecomputeGlobalProfile() {
  SpinForestProfile sum{};
  for (cZqListItem* item = First(); item; item = item->Next()) {
    const SpinForestProfile& p = static_cast<cSpinSystem*>(item)->profile;
    ++sum.Branches;
    sum.EquivalentSize += p.EquivalentSize;
    sum.HighestManifold += p.HighestManifold;
    sum.EnabledEqvGroups += p.EnabledEqvGroups;
    sum.Subsystems += p.Subsystems;
    sum.ExeSubsystems += p.ExeSubsystems;
    sum.NumberOfManifolds += p.NumberOfManifolds;
    if (p.LargestManifoldDimension > sum.LargestManifoldDimension)
      sum.LargestManifoldDimension = p.LargestManifoldDimension;
    sum.NumberOfStates += p.NumberOfStates;
    sum.MainTransitions += p.MainTransitions;
    sum.C1Transitions += p.C1Transitions;
    sum.AllTransitions += p.AllTransitions;
    sum.ExecutionTime += p.ExecutionTime;
    if (p.BytesOfRAM > sum.BytesOfRAM) sum.BytesOfRAM = p.BytesOfRAM;
  }
  profile = sum;
}

cSpinSystem* cSpinForest::Find(u32 user_id, u32 sub_id) const {
  for (cZqListItem* item = First(); item; item = item->Next()) {
    auto* system = static_cast<cSpinSystem*>(item);
    if (system->description.UserId != user_id) continue;
    cZqTreeNode* found = cZqTreeNode::FindInSubtree(
        system,
        [](cZqTreeNode* node, void* context) -> u32 {
          return static_cast<cSpinSystem*>(node)->description.SubId == *static_cast<u32*>(context);
        },
        &sub_id);
    return static_cast<cSpinSystem*>(found);
  }
  return nullptr;
}

// Without groups the required tables may be null; dipolar couplings, quadratic terms and extra
// line widths are optional in either case. The size limits are tested on the rehearsal, before
// manifolds are built.
StatusCode cSpinForest::AddSystem(const SpinSystemDescription* d) {
  if (!d || !d->IntensityScale) return ZQ_MISSING_ARGUMENTS;
  const u32 n = d->GroupCount;
  if (n > 0 &&
      (!d->GroupFlags || !d->Multiplicities || !d->TwiceSpins || !d->Species || !d->Couplings))
    return ZQ_MISSING_ARGUMENTS;
  // Id 0 is refused because a run reads it as a request for the whole forest.
  if (d->UserId == 0 || d->UserId > kMaxSpinId || n > kMaxSpinId) return ZQ_ILLEGAL_ARGUMENT;
  // The highest manifold (the sum of 2S over all spins) is a 32-bit count.
  u64 highest = 0;
  for (u32 g = 0; g < n; ++g) highest += static_cast<u64>(d->TwiceSpins[g]) * d->Multiplicities[g];
  if (highest > 0xFFFFFFFFull) return ZQ_TOO_MANY_ITEMS;
  for (cZqListItem* item = First(); item; item = item->Next())
    if (static_cast<cSpinSystem*>(item)->description.UserId == d->UserId) return ZQ_DUPLICATE_ID;

  // The executable subsystems are what grows with the spins (a group of m spins 1/2 alone makes
  // m / 2 + 1 of them, with up to m + 1 manifolds each): their size is predicted before any is
  // made.
  rehearsing = true;
  rehearsed_pairs = 0;
  rehearsed_largest = 0;
  rehearsed_bytes = 0;
  StatusCode status = SplitNewSystem(*d);
  rehearsing = false;
  if (status != ZQ_OK) return status;
  if ((status = SplitNewSystem(*d)) != ZQ_OK) return status;
  RecomputeGlobalProfile();
  return ZQ_OK;
}

StatusCode cSpinForest::Rehearse(real pairs, const u32* caps, u32 g) {
  rehearsed_pairs += pairs;
  // Beyond the limit the system is refused whatever follows: counts that grow with the caps
  // are not made for it.
  if (rehearsed_pairs > configuration.MaxNumberOfTransitions) return ZQ_TOO_MANY_ITEMS;
  SpinForestProfile p{};
  if (StatusCode status = PredictSimulationSize(caps, g, ManifoldLimit(), &p)) return status;
  if (p.LargestManifoldDimension > rehearsed_largest)
    rehearsed_largest = p.LargestManifoldDimension;
  if (p.BytesOfRAM > rehearsed_bytes) rehearsed_bytes = p.BytesOfRAM;
  // Adding checks against the built-in limit; Simulate checks against ManifoldLimit, so the
  // configured limit applies again at each run.
  return CheckSimulable(p, kMaxManifoldDimension);
}

StatusCode cSpinForest::SplitNewSystem(const SpinSystemDescription& d) {
  const u32 n = d.GroupCount;
  SpinSystemDescription copy;
  if (StatusCode status = CopySpinDescription(&copy, d)) return status;
  u32* map = n ? SpinNewArray<u32>(n) : nullptr;
  cSpinSystem* root = (n == 0 || map) ? SpinNewObject<cSpinSystem>(nullptr) : nullptr;
  if (!root) {
    SpinFree(map);
    FreeSpinDescription(&copy);
    return ZQ_NO_MEMORY;
  }
  root->description = copy;
  root->description.SubId = 0;
  root->description.Executable = 0;
  for (u32 g = 0; g < n; ++g) map[g] = g;
  root->group_map = map;
  root->InitProfile(1.0);
  if (StatusCode status = Append(root)) {
    delete root;
    return status;
  }
  bool deleted = false;
  const StatusCode status = root->Split(&deleted);
  // Split deletes the node itself when its groups are all empty, and root must not be deleted
  // twice. A rehearsal drops its tree even on success.
  if ((status != ZQ_OK || rehearsing) && !deleted) delete root;
  return status;
}

// ---- systems ----

cSpinSystem::cSpinSystem(cSpinSystem* parent) : cZqTreeNode(parent) {
  root = parent ? parent->root : this;
}

cSpinSystem::~cSpinSystem() {
  // The children go first, so that none outlives the tables it was made from.
  Children().DeleteAll(1);
  FreeSpinDescription(&description);
  SpinFree(species);
  SpinFree(species_groups);
  SpinFree(group_map);
  delete[] manifolds;
  manifolds = nullptr;
  DeleteGraph();
}

cSpinForest* cSpinSystem::Forest() const { return static_cast<cSpinForest*>(root->Owner()); }

real cSpinSystem::Coupling(u32 i, u32 j) const {
  return ValueBehind(description.Couplings, cZqKgraph::PackedIndex(i, j));
}
real cSpinSystem::Dipolar(u32 i, u32 j) const {
  return ValueBehind(description.DipolarCouplings, cZqKgraph::PackedIndex(i, j));
}
real cSpinSystem::Quadratic(u32 i) const { return ValueBehind(description.QuadraticTerms, i); }

// Sets level, size and weight of a node from its description, so groups, multiplicities and spins
// have to be final. The level is the parent's plus one, which starts a child at the stage after
// the one that made it.
void cSpinSystem::InitProfile(real weight) {
  description.Executable = 0;
  profile.WeightFactor = weight;
  if (cSpinSystem* parent = ParentSystem()) {
    parent->profile.Branches = parent->Children().Count();
    profile.SplittingLevel = parent->profile.SplittingLevel + 1;
    profile.ParentUserId = parent->description.UserId;
    profile.ParentSubId = parent->description.SubId;
  } else {
    profile.SplittingLevel = 0;
    profile.ParentUserId = 0;
    profile.ParentSubId = 0;
  }
  // The rounded log2 of the dimension, halving as the product grows.
  real v = 1.0;
  u32 c = 0;
  u64 highest = 0;
  for (u32 g = 0; g < description.GroupCount; ++g) {
    const real states = static_cast<real>(description.TwiceSpins[g]) + 1.0;
    for (u32 s = 0; s < description.Multiplicities[g]; ++s) {
      v *= states;
      // The bound is a little under 2 so that rounding cannot hold back a halving. Two spins 1
      // take v through 3, 1.5, 4.5, 2.25 and 1.125 and end with c = 3 for 9 states.
      while (v >= 1.999) {
        v *= 0.5;
        ++c;
      }
    }
    highest += static_cast<u64>(description.TwiceSpins[g]) * description.Multiplicities[g];
  }
  if (v >= 1.5) ++c;
  profile.EquivalentSize = c;
  profile.HighestManifold = static_cast<u32>(highest);
  profile.EnabledEqvGroups = description.GroupCount ? EnabledGroups(description) : 0;
  profile.Branches = 0;
  profile.NumberOfManifolds = 0;
}

void cSpinSystem::Count(u32 code, real value) {
  ApplyCount(&profile, code, value);
  CountAncestors(code, value);
}

void cSpinSystem::CountAncestors(u32 code, real value) {
  for (cSpinSystem* s = ParentSystem(); s; s = s->ParentSystem())
    ApplyCount(&s->profile, code, value);
}

u32 cSpinSystem::OnMessage(u32 code, u64 argument) {
  if ((code & 0x80000000u) == 0 || profile.SplittingLevel != kLevelExecutable) return 0;
  const auto* context = reinterpret_cast<const SpinTransitionContext*>(argument);
  switch (code) {
    case kMessageReleaseManifolds:
      ReleaseManifolds(this, context ? context->KeepBits : 0);
      return 0;
    case kMessageSweep:
      if (!context) return ZQ_MISSING_ARGUMENTS;
      return SweepManifolds(this, context->Request ? context->Request->Flags : 0, context->Collect,
                            context->CollectContext);
    default:
      return 0;
  }
}

// Runs the stage that belongs to the node's level. Children are split before the stage that made
// them returns, so the tree grows depth first. deleted reports that the node has destroyed itself;
// the caller must then not touch it.
StatusCode cSpinSystem::Split(bool* deleted) {
  *deleted = false;
  switch (profile.SplittingLevel) {
    case 0:
    // Level 5 repeats level 0, and level 6 repeats level 2, because the decomposition can leave a
    // group with total spin 0: dropping it may break the links between the others.
    case 5:
      return DropEmptyGroups(deleted);
    case 1:
      return SeparateSpecies();
    case 2:
    case 6:
      return SeparateComponents(deleted);
    case 3:
      return Fragment(Forest()->configuration.DesiredFragmentationOrder, deleted);
    case 4:
      return DecomposeEquivalentSpins(deleted);
    case kLevelExecutable:
      // A rehearsal ends here and builds no manifolds. HighestManifold doubles as the number of
      // neighbouring manifold pairs.
      if (Forest()->rehearsing)
        return Forest()->Rehearse(profile.HighestManifold, description.TwiceSpins,
                                  description.GroupCount);
      description.Executable = 1;
      Count(kCountSubsystems, 1);
      Count(kCountExeSubsystems, 1);
      return BuildManifolds(this);
    default:
      return ZQ_INTERNAL_ERROR;
  }
}

StatusCode cSpinSystem::PassOn(bool* deleted) {
  ++profile.SplittingLevel;
  return Split(deleted);
}

// Makes a child from the groups in list, or from a finished description. It takes list over in
// either case: on success it becomes the child's group_map, on failure it is freed, so callers
// must not free it or use it afterwards. Returns null when memory runs out.
cSpinSystem* cSpinSystem::MakeSubsystem(u32 count, u32* list, const SpinSystemDescription* ready,
                                        bool with_weight) {
  cSpinSystem* child = SpinNewObject<cSpinSystem>(this);
  if (!child) {
    SpinFree(list);
    return nullptr;
  }
  StatusCode status = ZQ_OK;
  if (ready) {
    status = CopySpinDescription(&child->description, *ready);
  } else {
    SpinSystemDescription& d = child->description;
    d.UserId = description.UserId;
    d.IntensityScale = description.IntensityScale;
    d.Executable = description.Executable;
    d.GroupCount = count;
    d.GroupFlags = SpinNewArray<u32>(count);
    d.Multiplicities = SpinNewArray<u32>(count);
    d.TwiceSpins = SpinNewArray<u32>(count);
    d.Species = SpinNewArray<u32>(count);
    d.Couplings = SpinNewArray<real*>(PairEntries(count));
    bool failed = !d.GroupFlags || !d.Multiplicities || !d.TwiceSpins || !d.Species || !d.Couplings;
    if (!failed && description.DipolarCouplings) {
      d.DipolarCouplings = SpinNewArray<real*>(PairEntries(count));
      failed = !d.DipolarCouplings;
    }
    if (!failed && description.QuadraticTerms) {
      d.QuadraticTerms = SpinNewArray<real*>(count);
      failed = !d.QuadraticTerms;
    }
    if (!failed && description.ExtraLineWidths) {
      d.ExtraLineWidths = SpinNewArray<real*>(count);
      failed = !d.ExtraLineWidths;
    }
    if (failed) {
      status = ZQ_NO_MEMORY;
    } else {
      for (u32 i = 0; i < count; ++i) {
        const u32 from = list[i];
        d.GroupFlags[i] = description.GroupFlags[from];
        d.Multiplicities[i] = description.Multiplicities[from];
        d.TwiceSpins[i] = description.TwiceSpins[from];
        d.Species[i] = description.Species[from];
        for (u32 j = 0; j <= i; ++j) {
          // The lists are built in ascending order, so from is not below list[j] and the pair
          // stays in the same triangle of the packed table.
          const u64 source = cZqKgraph::PackedIndex(from, list[j]);
          d.Couplings[cZqKgraph::PackedIndex(i, j)] = description.Couplings[source];
          if (d.DipolarCouplings)
            d.DipolarCouplings[cZqKgraph::PackedIndex(i, j)] = description.DipolarCouplings[source];
        }
        if (d.QuadraticTerms) d.QuadraticTerms[i] = description.QuadraticTerms[from];
        if (d.ExtraLineWidths) d.ExtraLineWidths[i] = description.ExtraLineWidths[from];
      }
    }
  }
  if (status != ZQ_OK) {
    SpinFree(list);
    delete child;
    return nullptr;
  }
  // Numbered after the last point of failure, and incremented first, which leaves 0 to the root.
  child->description.SubId = ++root->subsystem_counter;
  // Turns indices into this node's groups into group numbers of the root: with a map of 0, 2, 5
  // the list 1, 2 becomes 2, 5.
  for (u32 i = 0; i < count; ++i) list[i] = group_map[list[i]];
  child->group_map = list;
  if (with_weight) child->InitProfile(profile.WeightFactor);
  return child;
}

// The child may delete itself in Split, so it is not used after the call. A failing child stays
// where it is, and SplitNewSystem deletes the whole tree.
StatusCode cSpinSystem::SplitOff(u32 count, u32* list) {
  cSpinSystem* child = MakeSubsystem(count, list, nullptr, true);
  if (!child) return ZQ_NO_MEMORY;
  bool gone = false;
  return child->Split(&gone);
}

StatusCode cSpinSystem::DropEmptyGroups(bool* deleted) {
  const u32 n = description.GroupCount;
  u32 empty = 0;
  for (u32 g = 0; g < n; ++g) {
    if (description.Multiplicities[g] == 0) description.TwiceSpins[g] = 0;
    if (description.TwiceSpins[g] == 0) ++empty;
  }
  if (empty == 0) {
    // No group was dropped at level 5, so the links are unchanged and level 6 is stepped over.
    if (profile.SplittingLevel == 5) ++profile.SplittingLevel;
    return PassOn(deleted);
  }
  if (empty == n) {
    *deleted = true;
    // The node's members are gone after this, so what follows must not use them.
    delete this;
    return ZQ_OK;
  }
  DeleteGraph();
  u32* list = SpinNewArray<u32>(n - empty);
  if (!list) return ZQ_NO_MEMORY;
  Count(kCountSubsystems, 1);
  u32 k = 0;
  for (u32 g = 0; g < n; ++g)
    if (description.TwiceSpins[g] != 0) list[k++] = g;
  return SplitOff(k, list);
}

// Gives each species its own child. MakeSubsystem copies couplings between listed groups alone, so
// the ones between species do not go along.
StatusCode cSpinSystem::SeparateSpecies() {
  const u32 n = description.GroupCount;
  SpinFree(species);
  SpinFree(species_groups);
  species_count = 0;
  if (n > 0) {
    u32* values = SpinNewArray<u32>(n);
    if (!values) return ZQ_NO_MEMORY;
    std::memcpy(values, description.Species, n * sizeof(u32));
    HeapSortPositions(
        n, [values](u64 i, u64 j) { return values[i] > values[j]; },
        [values](u64 i, u64 j) {
          const u32 t = values[i];
          values[i] = values[j];
          values[j] = t;
        });
    u32 distinct = 0;
    // Packs the sorted values in place: 1 1 3 3 7 becomes 1 3 7. The write position does not pass
    // i, so values[i - 1] is still the sorted value when it is compared.
    for (u32 i = 0; i < n; ++i)
      if (i == 0 || values[i] != values[i - 1]) values[distinct++] = values[i];
    u32* groups = SpinNewArray<u32>(distinct);
    if (!groups) {
      SpinFree(values);
      return ZQ_NO_MEMORY;
    }
    for (u32 g = 0; g < n; ++g) {
      u32 lo = 0, hi = distinct;
      while (hi - lo > 1) {
        const u32 mid = (lo + hi) / 2;
        if (values[mid] <= description.Species[g])
          lo = mid;
        else
          hi = mid;
      }
      ++groups[lo];
    }
    species = values;
    species_groups = groups;
    species_count = distinct;
  }
  // The flag can be dropped: level 0 has removed the empty groups, so a node passed on from here
  // does not delete itself at level 5.
  bool gone = false;
  if (species_count <= 1) return PassOn(&gone);
  Count(kCountSubsystems, 1);
  for (u32 s = 0; s < species_count; ++s) {
    u32* list = SpinNewArray<u32>(species_groups[s]);
    if (!list) return ZQ_NO_MEMORY;
    u32 k = 0;
    for (u32 g = 0; g < n; ++g)
      if (description.Species[g] == species[s]) list[k++] = g;
    if (StatusCode status = SplitOff(k, list)) return status;
  }
  return ZQ_OK;
}

StatusCode cSpinSystem::BuildGraph() {
  DeleteGraph();
  const u32 n = description.GroupCount;
  cZqKgraph* g = SpinNewObject<cZqKgraph>();
  if (!g) return ZQ_NO_MEMORY;
  if (StatusCode status = g->Init(n)) {
    delete g;
    return status;
  }
  for (u32 i = 1; i < n; ++i) {
    for (u32 j = 0; j < i; ++j) {
      if (Coupling(i, j) != 0.0) g->AddEdge(i, j, kEdgeScalar);
      if (Dipolar(i, j) != 0.0) g->AddEdge(i, j, kEdgeDipolar);
    }
  }
  graph = g;
  return ZQ_OK;
}

void cSpinSystem::DeleteGraph() {
  delete graph;
  graph = nullptr;
}

StatusCode cSpinSystem::SeparateComponents(bool* deleted) {
  const u32 n = description.GroupCount;
  if (n == 0) return PassOn(deleted);
  if (StatusCode status = BuildGraph()) return status;
  const u32 components = graph->ComponentCount(1);
  if (components == 0) {
    DeleteGraph();
    return ZQ_NO_MEMORY;
  }
  // The graph is kept for Fragment at the next level.
  if (components == 1) return PassOn(deleted);
  Count(kCountSubsystems, 1);
  StatusCode status = ZQ_OK;
  for (u32 c = 0; c < components && status == ZQ_OK; ++c) {
    const u32 size = graph->ComponentSizes()[c];
    if (size == 0) continue;
    u32* list = SpinNewArray<u32>(size);
    if (!list) {
      status = ZQ_NO_MEMORY;
      break;
    }
    u32 k = 0;
    for (u32 g = 0; g < n; ++g)
      if (graph->ComponentOf()[g] == c) list[k++] = g;
    status = SplitOff(k, list);
  }
  DeleteGraph();
  return status;
}

// Cuts a large connected system into overlapping fragments: a centre with the groups near it,
// where groups that another fragment answers for become passive. A small enough system, or order
// 0, passes on whole.
StatusCode cSpinSystem::Fragment(u32 order, bool* deleted) {
  const cSpinForest* forest = Forest();
  if (order == 0 || profile.EquivalentSize <= forest->configuration.FragmentIfEqvSizeExceeds)
    return PassOn(deleted);
  if (!graph) {
    if (StatusCode status = BuildGraph()) return status;
  }
  cZqKgraph* grown = SpinNewObject<cZqKgraph>();
  if (!grown) return ZQ_NO_MEMORY;
  for (u32 step = 0; step < order; ++step) {
    if (StatusCode status = grown->Grow(*graph)) {
      delete grown;
      return status;
    }
  }
  // A saturated graph is not used; lower orders are tried in turn until one works or order 0
  // passes the node on.
  if (grown->Flags() & kGraphSaturated) {
    delete grown;
    return Fragment(order - 1, deleted);
  }
  const u32 n = description.GroupCount;
  u32* assigned = SpinNewArray<u32>(n);
  u32* members = SpinNewArray<u32>(n);
  if (!assigned || !members) {
    SpinFree(assigned);
    SpinFree(members);
    delete grown;
    return ZQ_NO_MEMORY;
  }
  Count(kCountSubsystems, 1);
  auto near = [grown, order](u32 a, u32 b) {
    const u32 e = grown->Entry(a, b);
    return e != 0 && e <= order;
  };
  StatusCode status = ZQ_OK;
  u32 covered = 0;
  // Each round covers at least its centre, so the loop ends after at most n fragments. In a chain
  // A-B-C-D with order 1 the first centre is B with A and C, the second is C with B and D.
  for (u32 f = 1; covered < n && status == ZQ_OK; ++f) {
    u32 centre = 0, best = 0;
    for (u32 g = 0; g < n; ++g) {
      if (assigned[g] == 0 && grown->Degree(g) > best) {
        best = grown->Degree(g);
        centre = g;
      }
    }
    u32 count = 0;
    for (u32 g = 0; g < n; ++g)
      if (g == centre || near(centre, g)) members[count++] = g;
    assigned[centre] = f;
    ++covered;
    for (u32 i = 0; i < count; ++i) {
      const u32 m = members[i];
      if (m == centre || assigned[m] != 0) continue;
      // A member whose near groups all lie in this fragment has its full surroundings here and
      // needs no fragment of its own. In the chain, A is covered by B's fragment, but C is not,
      // because D is missing there.
      bool enclosed = true;
      for (u32 h = 0; h < n && enclosed; ++h)
        if (h != m && h != centre && near(m, h) && !near(centre, h)) enclosed = false;
      if (enclosed) {
        assigned[m] = f;
        ++covered;
      }
    }
    u32* list = SpinNewArray<u32>(count);
    if (!list) {
      status = ZQ_NO_MEMORY;
      break;
    }
    // MakeSubsystem takes its list over and renumbers it, while members is still read below with
    // this node's indices.
    std::memcpy(list, members, count * sizeof(u32));
    cSpinSystem* child = MakeSubsystem(count, list, nullptr, true);
    if (!child) {
      status = ZQ_NO_MEMORY;
      break;
    }
    // Groups of another round stay as neighbours but give no lines here: C is passive in the first
    // fragment and B in the second.
    for (u32 i = 0; i < count; ++i)
      if (assigned[members[i]] != f) child->description.GroupFlags[i] |= SPIN_GROUP_PASSIVE;
    // InitProfile counted before the passive flags were set. Split has to follow them, since
    // further children copy the flags.
    child->profile.EnabledEqvGroups = EnabledGroups(child->description);
    bool gone = false;
    status = child->Split(&gone);
  }
  SpinFree(assigned);
  SpinFree(members);
  delete grown;
  return status;
}

// Of the subsystems the decomposition makes, the one of the largest total spins (every group
// one spin of m times its 2S) has the largest manifold, since a manifold's states grow with
// every cap, and, when no manifold is left out, the largest working memory; the pairs of all
// of them are counted.
StatusCode cSpinSystem::RehearseDecomposition() {
  const u32 n = description.GroupCount;
  u32* caps = SpinNewArray<u32>(n);
  if (!caps) return ZQ_NO_MEMORY;
  for (u32 g = 0; g < n; ++g) caps[g] = description.Multiplicities[g] * description.TwiceSpins[g];
  const StatusCode status = Forest()->Rehearse(DecomposedManifoldPairs(description), caps, n);
  SpinFree(caps);
  return status;
}

// Replaces a group of m equal spins by a single spin that takes each possible total in turn, with
// one child per combination of totals. A child's weight is the share of the states that have its
// totals.
StatusCode cSpinSystem::DecomposeEquivalentSpins(bool* deleted) {
  const u32 n = description.GroupCount;
  u32 decomposed = 0;
  for (u32 g = 0; g < n; ++g)
    if (description.Multiplicities[g] > 1) ++decomposed;
  if (decomposed == 0) return PassOn(deleted);
  if (Forest()->rehearsing) return RehearseDecomposition();
  Count(kCountSubsystems, 1);
  DeleteGraph();

  // Per decomposed group: its number, the largest total 2S, the number of total-spin values,
  // the weight of each value and their sum, and the current choice.
  struct Choice {
    u32 group;
    u32 twice_max;
    u32 values;
    real* weights;
    real total;
    u32 k;
  };
  Choice* choices = SpinNewArray<Choice>(decomposed);
  if (!choices) return ZQ_NO_MEMORY;
  StatusCode status = ZQ_OK;
  u32 made = 0;
  for (u32 g = 0; g < n && status == ZQ_OK; ++g) {
    const u32 m = description.Multiplicities[g];
    if (m <= 1) continue;
    Choice& c = choices[made++];
    const u32 s = description.TwiceSpins[g];
    c.group = g;
    c.twice_max = m * s;
    c.values = TotalSpinValues(c.twice_max);
    c.weights = SpinNewArray<real>(c.values);
    real* coefficients = SpinNewArray<real>(c.values);
    if (!c.weights || !coefficients) {
      SpinFree(coefficients);
      status = ZQ_NO_MEMORY;
      break;
    }
    // The first coefficients of (1 + x + ... + x^s)^m: the states whose total lies k below
    // the top.
    coefficients[0] = 1.0;
    for (u32 step = 0; step < m; ++step) {
      // Multiplies by one more factor in place; k runs down so that coefficients[k - d] still
      // holds the previous power. Three spins 1/2 go from 1 0 over 1 1 and 1 2 to 1 3.
      for (u32 k = c.values - 1; k >= 1; --k) {
        real add = 0.0;
        for (u32 d = 1; d <= s && d <= k; ++d) add += coefficients[k - d];
        coefficients[k] += add;
      }
    }
    c.total = 0.0;
    for (u32 k = 0; k < c.values; ++k) {
      const real below = k ? coefficients[k - 1] : 0.0;
      // The difference of neighbouring coefficients is the number of multiplets with this total,
      // and the last factor is the number of states in one. Three spins 1/2 give 1 x 4 and (3 - 1)
      // x 2, so 4 of the 8 states each.
      c.weights[k] = (coefficients[k] - below) * (static_cast<real>(c.twice_max) - 2.0 * k + 1.0);
      c.total += c.weights[k];
    }
    SpinFree(coefficients);
  }
  while (status == ZQ_OK) {
    u32* list = SpinNewArray<u32>(n);
    if (!list) {
      status = ZQ_NO_MEMORY;
      break;
    }
    for (u32 g = 0; g < n; ++g) list[g] = g;
    // The profile waits, because the multiplicities and spins it is computed from are replaced
    // below.
    cSpinSystem* child = MakeSubsystem(n, list, &description, false);
    if (!child) {
      status = ZQ_NO_MEMORY;
      break;
    }
    real weight = profile.WeightFactor;
    for (u32 i = 0; i < decomposed; ++i) {
      const Choice& c = choices[i];
      child->description.Multiplicities[c.group] = 1;
      child->description.TwiceSpins[c.group] = c.twice_max - 2 * c.k;
      // The shares of a group add up to 1, so the children's weights together give the parent's.
      weight *= c.weights[c.k] / c.total;
    }
    child->InitProfile(weight);
    bool gone = false;
    status = child->Split(&gone);
    // The next combination, the first group fastest.
    u32 i = 0;
    for (; i < decomposed; ++i) {
      // Counts like an odometer: two groups with 2 values each run through 0 0, 1 0, 0 1, 1 1.
      // When the last one wraps as well, i reaches decomposed and the outer loop ends.
      if (++choices[i].k < choices[i].values) break;
      choices[i].k = 0;
    }
    if (i == decomposed) break;
  }
  for (u32 i = 0; i < made; ++i) SpinFree(choices[i].weights);
  SpinFree(choices);
  return status;
}

}  // namespace quor
