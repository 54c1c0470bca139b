/*
 * Predicts what simulating a spin system will cost and builds, one manifold of equal total level
 * at a time, the numeric data a run reads. BuildManifolds turns the counts of ComputeSpinCounts
 * into manifold records and a profile, while PredictSimulationSize gets the two figures
 * CheckSimulable tests from a cheaper recurrence. The builders then attach buffers to those
 * records in a chain: basis, Hamiltonian block, eigen data, polarizations, with amplitudes joining
 * the bases of two neighbours. A non-null pointer marks a finished step, and BuildManifolds has to
 * come first because the builders read the sizes it sets.
 */
#include "spinsim/manifolds.h"

#include <cmath>
#include <cstring>

#include "quor/arrays_inversion.h"
#include "quor/spinsim.h"
#include "quor/status.h"
#include "runtime/core/memory.h"
#include "spinsim/spin_memory.h"
#include "spinsim/spin_system.h"

namespace quor {

// ---- counts ----

void FreeSpinCounts(SpinCounts* counts) {
  // AllocateCounts frees a partly allocated set here and CountGroups may then free the same set
  // again, so SpinFree has to accept null and leave each pointer null.
  SpinFree(counts->N);
  SpinFree(counts->M);
  SpinFree(counts->A);
  SpinFree(counts->C);
  SpinFree(counts->X);
  SpinFree(counts->C1);
  counts->total = 0;
}

namespace {

StatusCode AllocateCounts(SpinCounts* counts, u32 total) {
  counts->total = total;
  const u64 n = static_cast<u64>(total) + 1;
  counts->N = SpinNewArray<real>(n);
  counts->M = SpinNewArray<real>(n);
  counts->A = SpinNewArray<real>(n);
  counts->C = SpinNewArray<real>(n);
  counts->X = SpinNewArray<real>(n);
  counts->C1 = SpinNewArray<real>(n);
  if (counts->N && counts->M && counts->A && counts->C && counts->X && counts->C1) return ZQ_OK;
  FreeSpinCounts(counts);
  return ZQ_NO_MEMORY;
}

// The counts of g >= 1 groups: one group directly, more by combining the counts of the first
// g/2 groups with those of the rest, total by total.
StatusCode CountGroups(const u32* caps, u32 g, SpinCounts* out) {
  if (g == 1) {
    const u32 c = caps[0];
    if (StatusCode status = AllocateCounts(out, c)) return status;
    // C and C1 need a second group and are not written here, so they rely on SpinNewArray giving
    // zeroed memory. For c = 2, the totals 0, 1, 2 get N = 1 1 1, M = 1 1 0, A = 0 1 1 and X = 1 0
    // 0.
    for (u32 t = 0; t <= c; ++t) {
      out->N[t] = 1.0;
      out->M[t] = t < c ? 1.0 : 0.0;
      out->A[t] = t >= 1 ? 1.0 : 0.0;
      out->X[t] = t + 1 < c ? 1.0 : 0.0;
    }
    return ZQ_OK;
  }
  SpinCounts l, r;
  const u32 half = g / 2;
  StatusCode status = CountGroups(caps, half, &l);
  if (status == ZQ_OK) status = CountGroups(caps + half, g - half, &r);
  if (status == ZQ_OK) status = AllocateCounts(out, l.total + r.total);
  if (status == ZQ_OK) {
    for (u32 t = 0; t <= out->total; ++t) {
      real n = 0, m = 0, a = 0, c = 0, x = 0, c1 = 0;
      // These bounds keep both t1 and t2 = t - t1 inside their arrays. With totals 2 and 3, t = 4
      // visits t1 = 1 and 2, paired with t2 = 3 and 2.
      const u32 from = t > r.total ? t - r.total : 0;
      const u32 to = t < l.total ? t : l.total;
      for (u32 t1 = from; t1 <= to; ++t1) {
        const u32 t2 = t - t1;
        const real nl = l.N[t1], ml = l.M[t1], al = l.A[t1], cl = l.C[t1], xl = l.X[t1],
                   c1l = l.C1[t1];
        const real nr = r.N[t2], mr = r.M[t2], ar = r.A[t2], cr = r.C[t2], xr = r.X[t2],
                   c1r = r.C1[t2];
        // A move lies wholly in one half or is shared between them, and the products below cover
        // each split once. Two spins 1/2 at t = 1 get C = 1 + 1 = 2: raise left and lower right,
        // or the reverse.
        if (nl != 0) {
          n += nl * nr;
          m += nl * mr;
          a += nl * ar;
          c += nl * cr;
          x += nl * xr;
          c1 += nl * c1r;
        }
        if (ml != 0) {
          m += ml * nr;
          c += ml * ar;
          x += ml * mr;
          c1 += ml * cr;
        }
        if (al != 0) {
          a += al * nr;
          c += al * mr;
          c1 += al * xr;
        }
        if (cl != 0) {
          c += cl * nr;
          c1 += cl * mr;
        }
        if (xl != 0) {
          x += xl * nr;
          c1 += xl * ar;
        }
        if (c1l != 0) c1 += c1l * nr;
      }
      out->N[t] = n;
      out->M[t] = m;
      out->A[t] = a;
      out->C[t] = c;
      out->X[t] = x;
      out->C1[t] = c1;
    }
  }
  FreeSpinCounts(&l);
  FreeSpinCounts(&r);
  return status;
}

}  // namespace

StatusCode ComputeSpinCounts(const u32* caps, u32 g, SpinCounts* counts) {
  *counts = SpinCounts{};
  if (g == 0) return AllocateCounts(counts, 0);
  u64 total = 0;
  for (u32 i = 0; i < g; ++i) total += caps[i];
  // A sum of 0xFFFFFFFF would wrap total + 1 in u32 and make the loops up to t <= total endless,
  // so it is refused together with larger sums.
  if (total > 0xFFFFFFFEull) return ZQ_NO_MEMORY;
  return CountGroups(caps, g, counts);
}

// ---- manifolds ----

cSpinManifold::~cSpinManifold() { Release(0); }

// Size, dimension and transition figures stay, so the builders can fill a released manifold again.
void cSpinManifold::Release(u32 keep) {
  if ((keep & SIM_KEEP_POLARIZATIONS) == 0) SpinFree(polarizations);
  if ((keep & (SIM_OVERFLOW | SIM_KEEP_AMPLITUDES)) == 0) {
    SpinFree(eigenvalues);
    SpinFree(eigenvectors);
  }
  if ((keep & SIM_KEEP_AMPLITUDES) == 0) {
    SpinFree(pairs);
    SpinFree(amplitudes);
    pair_count = 0;
  }
  if ((keep & SIM_OVERFLOW) == 0) SpinFree(basis);
}

namespace {

const u32* Caps(const cSpinSystem* system) { return system->description.TwiceSpins; }

// The row of state in manifold m (whose basis is in increasing lexicographic order), or -1.
i64 FindState(const cSpinManifold& m, const u32* state, u32 g) {
  // The bounds are signed so that an empty manifold starts with hi = -1 and skips the loop.
  i64 lo = 0, hi = static_cast<i64>(m.size) - 1;
  while (lo <= hi) {
    const i64 mid = (lo + hi) / 2;
    const u32* row = m.basis + mid * g;
    int cmp = 0;
    for (u32 i = 0; i < g && cmp == 0; ++i)
      cmp = row[i] < state[i] ? -1 : (row[i] > state[i] ? 1 : 0);
    if (cmp == 0) return mid;
    if (cmp < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

// Spreads `units` over the groups first .. g - 1 from the last backwards, each up to its cap:
// the smallest arrangement in lexicographic order.
void FillFromBack(u32* x, u32 first, u32 g, u32 units, const u32* caps) {
  // Units beyond the room in these groups would be dropped silently, so the caller must pass an
  // amount that fits. Caps 1, 2, 2 with 3 units from group 0 give 0, 1, 2.
  for (u32 i = g; i-- > first;) {
    x[i] = units < caps[i] ? units : caps[i];
    units -= x[i];
  }
}

}  // namespace

u32 ManifoldSize(real states, real limit) {
  // The comparison comes before the cast, so a count too large for u32 turns into 0, provided
  // limit itself fits in u32.
  return states <= limit ? static_cast<u32>(states) : 0u;
}

real PairBytes(u32 g, real lower, real upper, real raising) {
  const real gr = g;
  // The terms are the bases, the raising pairs, the vectors with eigenvalues of each manifold, and
  // the polarizations. For g = 3, lower = 1, upper = 3 and raising = 6 they are 48 + 96 + 96 + 16
  // + 96 = 352 bytes.
  return 4 * gr * (upper + lower) + 16 * raising + 8 * upper * (upper + 1) +
         8 * lower * (lower + 1) + 8 * gr * (upper + lower);
}

namespace {

// Multiplies the coefficients n[0 .. *top] by 1 + x + ... + x^c: each new one is the sum of up
// to c + 1 old ones, taken from their running sums (in sums, as long as n). *top grows by c.
void MultiplyByLevels(real* n, u64* top, u64 c, real* sums) {
  const u64 old_top = *top;
  real running = 0;
  for (u64 j = 0; j <= old_top; ++j) sums[j] = running += n[j];
  *top += c;
  // n can be overwritten in place because only sums is read from here on; past old_top the running
  // sum stays at its last value. From n = 1, 1 with c = 1, sums is 1, 2 and the result is 1, 2, 1.
  for (u64 k = 0; k <= *top; ++k)
    n[k] = sums[k < old_top ? k : old_top] - (k > c ? sums[k - c - 1] : 0);
}

}  // namespace

StatusCode PredictSimulationSize(const u32* caps, u32 g, real limit, SpinForestProfile* p) {
  p->LargestManifoldDimension = 0;
  p->BytesOfRAM = 0;
  u64 total = 0;
  for (u32 i = 0; i < g; ++i) total += caps[i];
  real* n = SpinNewArray<real>(total + 1);
  real* lower = SpinNewArray<real>(total + 1);
  // This array is added to with += below, so it must start as zeros.
  real* raising = SpinNewArray<real>(total + 1);
  if (!n || !lower || !raising) {
    SpinFree(n);
    SpinFree(lower);
    SpinFree(raising);
    return ZQ_NO_MEMORY;
  }
  // N, a group at a time. A manifold's states never fall as groups are added, so once one passes
  // the largest a run can take the system is decided; the values stay small integers (exact)
  // until then.
  n[0] = 1;
  u64 top = 0;
  for (u32 i = 0; i < g && p->LargestManifoldDimension <= kMaxManifoldDimension; ++i) {
    // lower is only scratch space here; it gets its own content in the loop over the groups below.
    MultiplyByLevels(n, &top, caps[i], lower);
    for (u64 k = 0; k <= top; ++k)
      if (n[k] > p->LargestManifoldDimension) p->LargestManifoldDimension = n[k];
  }
  if (p->LargestManifoldDimension <= kMaxManifoldDimension) {
    // M: each group below its cap, over the states of the other groups, whose sizes are
    // N / (1 + x + ... + x^c) = N (1 - x) / (1 - x^(c + 1)).
    for (u32 i = 0; i < g; ++i) {
      const u64 c = caps[i];
      // Multiplying by 1 - x takes the difference of neighbours, and dividing by 1 - x^(c + 1)
      // feeds back the result from c + 1 places lower, so k must rise. For n = 1, 2, 1 and c = 1
      // this gives 1, 1, 0, the other spin alone.
      for (u64 k = 0; k <= total; ++k)
        lower[k] = n[k] - (k > 0 ? n[k - 1] : 0) + (k > c ? lower[k - c - 1] : 0);
      // States of the others at total k - x, for the levels x = 0 .. c - 1 of the group.
      real window = 0;
      // The window is the sum of the last c values of lower up to k. In the same example each of
      // the two spins adds 1, 1, 0, so raising ends as 2, 2, 0.
      for (u64 k = 0; k <= total; ++k) {
        window += lower[k];
        if (k >= c) window -= lower[k - c];
        raising[k] += window;
      }
    }
    real previous = 0;
    for (u64 k = 0; k <= total; ++k) {
      // A manifold above limit counts as size 0 in the pairs on both its sides, just as in
      // BuildManifolds; the two forecasts must keep the same rule.
      const real size = ManifoldSize(n[k], limit);
      if (k > 0) {
        const real bytes = PairBytes(g, previous, size, raising[k]);
        if (bytes > p->BytesOfRAM) p->BytesOfRAM = bytes;
      }
      previous = size;
    }
  }
  SpinFree(n);
  SpinFree(lower);
  SpinFree(raising);
  return ZQ_OK;
}

StatusCode CheckSimulable(const SpinForestProfile& p, real manifold_limit) {
  if (p.LargestManifoldDimension > manifold_limit) return ZQ_TOO_MANY_ITEMS;
  const u64 memory = PhysicalMemory();
  // A reading of 0 counts as unknown and skips this test, which leaves the manifold limit as the
  // only bar.
  if (memory != 0 && p.BytesOfRAM > static_cast<real>(memory) / 2) return ZQ_TOO_MANY_ITEMS;
  return ZQ_OK;
}

StatusCode BuildManifolds(cSpinSystem* system) {
  // The old manifolds go first and the count is zeroed with them, so a failure below leaves an
  // empty list and no dangling pointer.
  delete[] system->manifolds;
  system->manifolds = nullptr;
  system->manifold_count = 0;
  SpinForestProfile& p = system->profile;
  const SpinSystemDescription& d = system->description;
  const u32 g = d.GroupCount;
  u64 highest = 0;
  real product = 1.0;
  for (u32 i = 0; i < g; ++i) {
    highest += d.TwiceSpins[i];
    product *= static_cast<real>(d.TwiceSpins[i]) + 1.0;
  }
  const u32 count = static_cast<u32>(highest) + 1;
  p.NumberOfManifolds = count;
  // product is the number of states of the whole system. The factor is multiplied in, so the
  // weight already in the profile is kept: three spins 1/2 scale it by 2 / 8 = 0.25.
  p.WeightFactor *= 2.0 / product;
  SpinCounts counts;
  if (StatusCode status = ComputeSpinCounts(d.TwiceSpins, g, &counts)) return status;
  cSpinManifold* manifolds =
      SpinAllocationAllowed() ? new (std::nothrow) cSpinManifold[count] : nullptr;
  if (!manifolds) {
    FreeSpinCounts(&counts);
    return ZQ_NO_MEMORY;
  }
  system->manifolds = manifolds;
  system->manifold_count = count;
  p.LargestManifoldDimension = 0;
  p.NumberOfStates = 0;
  p.MainTransitions = 0;
  p.C1Transitions = 0;
  p.AllTransitions = 0;
  p.ExecutionTime = 0;
  p.BytesOfRAM = 0;
  const real limit = system->Forest()->ManifoldLimit();
  const real gr = g;
  real previous = 0;
  for (u32 k = 0; k < count; ++k) {
    cSpinManifold& m = manifolds[k];
    m.Release(0);
    m.index = k;
    m.owner = system;
    // full_dimension keeps the true count while size drops to 0 above limit. The state number and
    // AllTransitions follow size, but the largest dimension follows the true count, so
    // CheckSimulable can still see an oversized manifold.
    m.full_dimension = counts.N[k];
    m.size = ManifoldSize(counts.N[k], limit);
    m.main_transitions = counts.M[k];
    const real dim = m.size, t = m.main_transitions;
    p.NumberOfStates += dim;
    if (counts.N[k] > p.LargestManifoldDimension) p.LargestManifoldDimension = counts.N[k];
    p.MainTransitions += t;
    p.C1Transitions += counts.C1[k];
    real w = gr / 20 + 2 * dim + 3 * dim * dim + (2 * gr + 1) * dim + gr;
    if (k > 0) {
      w += dim / 20 + t + 3 * previous * t;
      p.AllTransitions += dim * previous;
      const real bytes = PairBytes(g, previous, dim, t);
      if (bytes > p.BytesOfRAM) p.BytesOfRAM = bytes;
    }
    // w is a cost per state, so the total grows with the cube of dim and a left-out manifold adds
    // nothing.
    p.ExecutionTime += w * dim;
    previous = dim;
  }
  p.ExecutionTime *= 1e-8;
  FreeSpinCounts(&counts);
  // The ancestors are updated last, so the failure returns above leave their figures untouched.
  system->CountAncestors(kCountManifolds, p.NumberOfManifolds);
  system->CountAncestors(kCountLargestManifold, p.LargestManifoldDimension);
  system->CountAncestors(kCountStates, p.NumberOfStates);
  system->CountAncestors(kCountMainTransitions, p.MainTransitions);
  system->CountAncestors(kCountC1Transitions, p.C1Transitions);
  system->CountAncestors(kCountAllTransitions, p.AllTransitions);
  system->CountAncestors(kCountExecutionTime, p.ExecutionTime);
  system->CountAncestors(kCountBytesOfRAM, p.BytesOfRAM);
  return ZQ_OK;
}

StatusCode BuildBasis(cSpinSystem* system, u32 k) {
  if (k >= system->manifold_count) return ZQ_ILLEGAL_ARGUMENT;
  cSpinManifold& m = system->manifolds[k];
  // A left-out manifold is a success without a buffer, so callers have to look at size before they
  // read basis.
  if (m.size == 0 || m.basis) return ZQ_OK;
  const u32 g = system->description.GroupCount;
  const u32* caps = Caps(system);
  u32* basis = SpinNewArray<u32>(static_cast<u64>(m.size) * g);
  if (!basis) return ZQ_NO_MEMORY;
  // The smallest state: the levels packed into the last groups.
  FillFromBack(basis, 0, g, k, caps);
  for (u32 row = 1; row < m.size; ++row) {
    u32* next = basis + static_cast<u64>(row) * g;
    std::memcpy(next, next - g, g * sizeof(u32));
    // The last group that can rise while some level after it can fall.
    u32 after = 0;
    u32 p = g;
    // after sums the levels behind p. From 0 0 1 with caps of 1, group 2 has nothing behind it,
    // group 1 can rise, and the next row is 0 1 0.
    while (p-- > 0) {
      if (after > 0 && next[p] < caps[p]) break;
      after += next[p];
    }
    // p wraps past zero when no group can rise: the copied row was already the last state, so the
    // count in size and this enumeration disagree.
    if (p >= g) {
      SpinFree(basis);
      return ZQ_INTERNAL_ERROR;
    }
    ++next[p];
    // One level has moved into p; packing the other after - 1 as far back as they go gives the
    // very next state, with none skipped.
    FillFromBack(next, p + 1, g, after - 1, caps);
  }
  m.basis = basis;
  return ZQ_OK;
}

StatusCode FillHamiltonian(cSpinSystem* system, u32 k, real* h) {
  if (k >= system->manifold_count) return ZQ_ILLEGAL_ARGUMENT;
  cSpinManifold& m = system->manifolds[k];
  if (m.size == 0) return ZQ_OK;
  if (StatusCode status = BuildBasis(system, k)) return status;
  const u32 g = system->description.GroupCount;
  const u32* caps = Caps(system);
  const u64 n = m.size;
  u32* other = SpinNewArray<u32>(g);
  if (!other) return ZQ_NO_MEMORY;
  std::memset(h, 0, n * n * sizeof(real));
  for (u64 a = 0; a < n; ++a) {
    const u32* x = m.basis + a * g;
    real diagonal = 0;
    for (u32 p = 0; p < g; ++p) {
      // Level x stands for the quantum number x - c / 2, so a spin 1/2 has -0.5 and 0.5.
      const real mp = x[p] - 0.5 * caps[p];
      const real q = system->Quadratic(p) + 1.5 * system->Dipolar(p, p);
      diagonal += system->Coupling(p, p) * mp + q * mp * mp;
      for (u32 r = 0; r < p; ++r) {
        const real mr = x[r] - 0.5 * caps[r];
        // The dipolar value enters with weight 2 here and -1 in the flip-flop coupling below; the
        // two weights belong together.
        diagonal += (system->Coupling(p, r) + 2 * system->Dipolar(p, r)) * mp * mr;
      }
    }
    h[a * n + a] = diagonal;
    // Flip-flop terms: p one level up, q one level down.
    for (u32 p = 0; p < g; ++p) {
      if (x[p] >= caps[p]) continue;
      for (u32 q = 0; q < g; ++q) {
        // The levels are unsigned, so lowering a group at 0 would wrap around.
        if (q == p || x[q] == 0) continue;
        const real coupling = system->Coupling(p, q) - system->Dipolar(p, q);
        if (coupling == 0) continue;
        std::memcpy(other, x, g * sizeof(u32));
        ++other[p];
        --other[q];
        // One up and one down leave the total at k, so the target is looked up in the same basis.
        const i64 b = FindState(m, other, g);
        if (b < 0) continue;
        // These are the squared ladder elements (S + m + 1)(S - m) and (S + m)(S - m + 1), written
        // in levels. Two spins 1/2 give 1 and 1, hence half the coupling. The mirrored element is
        // written when the outer loop reaches state b.
        const real fp = (x[p] + 1.0) * (caps[p] - x[p]);
        const real fq = static_cast<real>(x[q]) * (caps[q] - x[q] + 1.0);
        h[a * n + static_cast<u64>(b)] = 0.5 * coupling * std::sqrt(fp * fq);
      }
    }
  }
  SpinFree(other);
  return ZQ_OK;
}

StatusCode BuildHamiltonian(cSpinSystem* system, u32 k) {
  if (k >= system->manifold_count) return ZQ_ILLEGAL_ARGUMENT;
  cSpinManifold& m = system->manifolds[k];
  if (m.size == 0 || m.eigenvectors) return ZQ_OK;
  const u64 n = m.size;
  real* h = SpinNewArray<real>(n * n);
  real* values = SpinNewArray<real>(n);
  StatusCode status = h && values ? FillHamiltonian(system, k, h) : ZQ_NO_MEMORY;
  if (status == ZQ_OK) status = RMatDiagonalize(h, m.size, values);
  if (status != ZQ_OK) {
    SpinFree(h);
    SpinFree(values);
    return status;
  }
  // The diagonalisation works in place, so the array that held the block now holds the vectors.
  // Both arrays are attached only after success, so a failed call leaves nothing that looks
  // finished.
  m.eigenvectors = h;
  m.eigenvalues = values;
  return ZQ_OK;
}

StatusCode BuildAmplitudes(cSpinSystem* system, u32 k) {
  // The top manifold has no neighbour above it, so there is nothing to build and the call
  // succeeds.
  if (k + 1 >= system->manifold_count) return ZQ_OK;
  cSpinManifold& m = system->manifolds[k];
  cSpinManifold& up = system->manifolds[k + 1];
  if (m.size == 0 || up.size == 0 || m.pairs) return ZQ_OK;
  if (StatusCode status = BuildBasis(system, k)) return status;
  if (StatusCode status = BuildBasis(system, k + 1)) return status;
  const u32 g = system->description.GroupCount;
  const u32* caps = Caps(system);
  u64 count = 0;
  for (u64 i = 0; i < m.size; ++i)
    for (u32 p = 0; p < g; ++p)
      if (m.basis[i * g + p] < caps[p]) ++count;
  u32* pairs = SpinNewArray<u32>(count);
  real* amplitudes = SpinNewArray<real>(count);
  u32* raised = SpinNewArray<u32>(g);
  // With no pairs to store, null arrays are accepted, because the loop below then writes nothing.
  if (count > 0 && (!pairs || !amplitudes || !raised)) {
    SpinFree(pairs);
    SpinFree(amplitudes);
    SpinFree(raised);
    return ZQ_NO_MEMORY;
  }
  u64 made = 0;
  for (u64 i = 0; i < m.size; ++i) {
    const u32* x = m.basis + i * g;
    // Raising a later group gives an earlier state of k + 1: the last group first keeps the
    // pairs of one state in increasing order.
    for (u32 p = g; p-- > 0;) {
      if (x[p] >= caps[p]) continue;
      std::memcpy(raised, x, g * sizeof(u32));
      ++raised[p];
      const i64 j = FindState(up, raised, g);
      if (j < 0) continue;
      // The row in k + 1 takes the upper 16 bits, so both rows must stay below 65536. Rows j = 3
      // and i = 5 pack to 196613.
      pairs[made] = (static_cast<u32>(j) << 16) + static_cast<u32>(i);
      // The element is 1 for a spin 1/2 and sqrt(2) for either step of a spin 1.
      amplitudes[made] = std::sqrt((x[p] + 1.0) * (caps[p] - x[p]));
      ++made;
    }
  }
  SpinFree(raised);
  m.pairs = pairs;
  m.amplitudes = amplitudes;
  m.pair_count = made;
  return ZQ_OK;
}

StatusCode BuildPolarizations(cSpinSystem* system, u32 k) {
  if (k >= system->manifold_count) return ZQ_ILLEGAL_ARGUMENT;
  cSpinManifold& m = system->manifolds[k];
  if (m.size == 0 || m.polarizations) return ZQ_OK;
  if (StatusCode status = BuildHamiltonian(system, k)) return status;
  const u32 g = system->description.GroupCount;
  const u32* caps = Caps(system);
  const u64 n = m.size;
  real* polarizations = SpinNewArray<real>(n * g);
  if (!polarizations) return ZQ_NO_MEMORY;
  for (u64 a = 0; a < n; ++a) {
    const real* v = m.eigenvectors + a * n;
    for (u32 p = 0; p < g; ++p) {
      real sum = 0;
      // v[i] squared is the weight of basis state i in eigenstate a. Taking off c / 2 once
      // afterwards relies on vectors of unit length. An even mix of the two levels of a spin 1/2
      // gives 0.5 - 0.5 = 0.
      for (u64 i = 0; i < n; ++i) sum += v[i] * v[i] * m.basis[i * g + p];
      polarizations[a * g + p] = sum - 0.5 * caps[p];
    }
  }
  m.polarizations = polarizations;
  return ZQ_OK;
}

void ReleaseManifolds(cSpinSystem* system, u32 keep) {
  for (u32 k = 0; k < system->manifold_count; ++k) system->manifolds[k].Release(keep);
}

StatusCode SweepManifolds(cSpinSystem* system, u32 keep,
                          StatusCode (*collect)(cSpinSystem*, u32, void*), void* context) {
  StatusCode status = ZQ_OK;
  const u32 count = system->manifold_count;
  // Manifold k + 1 stays built and becomes the lower one of the next pair, where its build steps
  // return at once.
  for (u32 k = 0; k + 1 < count && status == ZQ_OK; ++k) {
    if (!status) status = BuildBasis(system, k);
    if (!status) status = BuildBasis(system, k + 1);
    if (!status) status = BuildAmplitudes(system, k);
    if (!status) status = BuildHamiltonian(system, k);
    if (!status) status = BuildHamiltonian(system, k + 1);
    if (!status) status = BuildPolarizations(system, k);
    if (!status) status = BuildPolarizations(system, k + 1);
    if (!status && collect) status = collect(system, k, context);
    // The release waits until collect has returned, since the collector may read both manifolds of
    // the pair.
    if (!status) system->manifolds[k].Release(keep);
  }
  if (status != ZQ_OK) {
    ReleaseManifolds(system, 0);
    return status;
  }
  // The loop releases only the lower manifold of each pair, so the last one is left over. A system
  // with a single manifold comes straight here without a call to collect.
  if (count > 0) system->manifolds[count - 1].Release(keep);
  return ZQ_OK;
}

}  // namespace quor
