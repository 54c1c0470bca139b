// Manifolds of an executable spin system. Its Hamiltonian conserves the total z quantum number,
// so the states fall apart into manifolds of equal total level k (a group's level x runs from 0
// to its cap c = 2S; k runs from 0 to the sum of the caps), and observable transitions join
// neighbouring manifolds only. Sizes, transition numbers, time and memory are predicted by
// counting alone; the bases, Hamiltonian blocks and their eigen data are built during a sweep.
#ifndef QUOR_SPINSIM_MANIFOLDS_H
#define QUOR_SPINSIM_MANIFOLDS_H

#include "quor/spinsim.h"
#include "quor/status.h"
#include "quor/types.h"

namespace quor {

class cSpinSystem;

// Counts over a set of groups for every total t from 0 to the sum of the caps: N states, M
// raising pairs (state, group that can rise by one), A lowering pairs, C one group raised and
// another lowered, X the total raised by two (one group by two, or two groups by one), C1 the
// total raised by two and another group lowered by one.
struct SpinCounts {
  u32 total = 0;  // sum of the caps; every array holds total + 1 values
  real* N = nullptr;
  real* M = nullptr;
  real* A = nullptr;
  real* C = nullptr;
  real* X = nullptr;
  real* C1 = nullptr;
};
// The counts of the g groups of caps c (an empty set has no state). The arrays are combined
// over halves of the group list, a total at a time, so the cost grows with the square of the
// total, not with the number of states. ZQ_NO_MEMORY.
StatusCode ComputeSpinCounts(const u32* caps, u32 g, SpinCounts* counts);
void FreeSpinCounts(SpinCounts* counts);

class cSpinManifold {
 public:
  cSpinManifold() = default;
  virtual ~cSpinManifold();
  cSpinManifold(const cSpinManifold&) = delete;
  cSpinManifold& operator=(const cSpinManifold&) = delete;

  // Releases the buffers, keeping those the keep bits (request flags) select: SIM_KEEP_
  // POLARIZATIONS the polarizations; SIM_OVERFLOW or SIM_KEEP_AMPLITUDES the eigen data;
  // SIM_KEEP_AMPLITUDES the pairs and amplitudes; SIM_OVERFLOW the basis.
  void Release(u32 keep);

  u32 index = 0;
  real full_dimension = 0;
  u32 size = 0;               // full_dimension, or 0 above the manifold limit (left out)
  u32* basis = nullptr;       // size rows of g levels, in increasing lexicographic order
  real main_transitions = 0;  // raising pairs into the next manifold
  u64 pair_count = 0;
  u32* pairs = nullptr;        // (state in k + 1) << 16 | state in k
  real* amplitudes = nullptr;  // raising-operator element of each pair
  real* eigenvalues = nullptr;
  real* eigenvectors = nullptr;   // the Hamiltonian block before diagonalisation
  real* polarizations = nullptr;  // size x g: <I_z> of each group in each eigenstate
  cSpinSystem* owner = nullptr;
};

// The states of a manifold that is built: all of them, or none (it is left out of the
// simulation) above limit.
u32 ManifoldSize(real states, real limit);
// The estimated working memory (bytes) of a pair of neighbouring manifolds of lower and upper
// states built, with `raising` raising pairs from the upper one, in a system of g groups.
real PairBytes(u32 g, real lower, real upper, real raising);
// The LargestManifoldDimension and BytesOfRAM that BuildManifolds will give a system of g groups
// of caps c (manifolds above limit left out), from the manifold sizes alone, built a group at a
// time (the cost grows with the sum of the caps, not with its square as the full counts' do).
// Once a manifold passes kMaxManifoldDimension the system cannot be simulated and the search
// stops: LargestManifoldDimension is then that manifold's states (the final one is no smaller)
// and BytesOfRAM 0. ZQ_NO_MEMORY.
StatusCode PredictSimulationSize(const u32* caps, u32 g, real limit, SpinForestProfile* profile);
// ZQ_TOO_MANY_ITEMS when a run cannot simulate a system of this profile: a manifold of more
// than manifold_limit states, or a working memory (BytesOfRAM) above half the machine's memory.
// A run checks its configured limit; adding a system checks kMaxManifoldDimension, above which
// no configuration lets a run through, so that a system every run would refuse is refused as
// it is added, with the same status.
StatusCode CheckSimulable(const SpinForestProfile& profile, real manifold_limit);

// The stage-7 work: makes the manifolds of the system and predicts its sizes, transitions, run
// time and memory into its profile and its ancestors'. ZQ_NO_MEMORY.
StatusCode BuildManifolds(cSpinSystem* system);

// Build steps of manifold k of an executable system; each does nothing when its buffer exists
// (or the manifold is left out).
StatusCode BuildBasis(cSpinSystem* system, u32 k);
StatusCode BuildHamiltonian(cSpinSystem* system, u32 k);  // and diagonalises it
// The Hamiltonian block of manifold k (size x size, column-major, both triangles) into h,
// building the basis first when needed.
StatusCode FillHamiltonian(cSpinSystem* system, u32 k, real* h);
StatusCode BuildAmplitudes(cSpinSystem* system, u32 k);  // needs the bases of k and k + 1
StatusCode BuildPolarizations(cSpinSystem* system, u32 k);

// Sweeps the manifolds pair by pair for one request: builds what each pair needs, calls the
// collector (when given) and releases manifold k with the keep bits. A failure releases every
// manifold completely and is returned.
StatusCode SweepManifolds(cSpinSystem* system, u32 keep,
                          StatusCode (*collect)(cSpinSystem*, u32, void*), void* context);
// Releases the buffers of every manifold of the system with the keep bits.
void ReleaseManifolds(cSpinSystem* system, u32 keep);

}  // namespace quor

#endif
