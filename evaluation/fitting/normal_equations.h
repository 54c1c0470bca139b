// Least squares on the normal equations G x = t of a few columns (G their Gram matrix, t their
// products with the values), as the separable searches solve them at every point they try:
// Cholesky's factor of a chosen set of the columns, with a floor under its pivots that keeps out
// a column the others already hold, the solve on that factor, and Lawson and Hanson's active set
// for coefficients kept at or above 0.
#ifndef QUOR_EVALUATION_FITTING_NORMAL_EQUATIONS_H
#define QUOR_EVALUATION_FITTING_NORMAL_EQUATIONS_H

#include <cmath>

#include "quor/types.h"

namespace quor {

// Row m of Cholesky's factor L (row-major lower triangle, leading dimension ldl) of the part of
// the symmetric matrix gram (leading dimension ld) on the columns set[0..m] (set null: 0..m),
// its rows 0..m-1 made before. False, and row m not made, when the pivot of column set[m] is not
// above `floor` times its diagonal: that column adds nothing to those before it. L may be gram
// itself (with the set null and ldl = ld): each entry is read before it is overwritten.
inline bool FactorRow(const real* gram, u64 ld, const u64* set, u64 m, real floor, real* l,
                      u64 ldl) {
  const u64 j = set ? set[m] : m;
  const real diagonal = gram[j * ld + j];
  real* row = l + m * ldl;
  real pivot = diagonal;
  for (u64 c = 0; c < m; ++c) {
    real v = gram[j * ld + (set ? set[c] : c)];
    for (u64 d = 0; d < c; ++d) v -= row[d] * l[c * ldl + d];
    row[c] = v / l[c * ldl + c];
    pivot -= row[c] * row[c];
  }
  if (!(pivot > floor * diagonal)) return false;
  row[m] = std::sqrt(pivot);
  return true;
}

// Cholesky's factor of the part of gram on the m columns set (as FactorRow); false at the
// first column that adds nothing to those before it.
inline bool FactorColumns(const real* gram, u64 ld, const u64* set, u64 m, real floor, real* l,
                          u64 ldl) {
  for (u64 i = 0; i < m; ++i)
    if (!FactorRow(gram, ld, set, i, floor, l, ldl)) return false;
  return true;
}

// z (m) solving L L^T z = t for a factor of FactorColumns, t read at the set's indices (set
// null: 0..m-1); w (m) takes L^-1 t on the way and may be z. Returns |L^-1 t|^2 = t . z, the
// part of the values' squares that the columns explain.
inline real SubstituteFactor(const real* l, u64 ldl, u64 m, const real* t, const u64* set, real* w,
                             real* z) {
  real explained = 0;
  for (u64 i = 0; i < m; ++i) {
    real s = t[set ? set[i] : i];
    for (u64 q = 0; q < i; ++q) s -= l[i * ldl + q] * w[q];
    w[i] = s / l[i * ldl + i];
    explained += w[i] * w[i];
  }
  for (u64 i = m; i-- > 0;) {
    real s = w[i];
    for (u64 q = i + 1; q < m; ++q) s -= l[q * ldl + i] * z[q];
    z[i] = s / l[i * ldl + i];
  }
  return explained;
}

// Levenberg and Marquardt's step on the normal equations a (m x m) of a Jacobian and its
// gradient g: the step solving (a + damping D) step = g, D the diagonal of a with no entry
// below `least`, through raised (m x m, which takes the factor). False when that factor meets
// the pivot floor (as FactorRow).
inline bool DampedStep(const real* a, const real* g, u64 m, real damping, real least, real floor,
                       real* raised, real* step) {
  for (u64 i = 0; i < m * m; ++i) raised[i] = a[i];
  for (u64 c = 0; c < m; ++c) raised[c * m + c] += damping * std::fmax(a[c * m + c], least);
  if (!FactorColumns(raised, m, nullptr, m, floor, raised, m)) return false;
  SubstituteFactor(raised, m, m, g, nullptr, step, step);
  return true;
}

// The work space of NonNegativeNormal for k columns.
struct NonNegativeScratch {
  real* factor;          // k * k
  real* solved;          // k
  u64* set;              // k
  unsigned char* marks;  // k
};

// The solve of all k columns of the normal equations gram (leading dimension ld) and t into a,
// its factor floored by `floor`: true when it gives each coefficient above 0, which then needs
// no active set.
inline bool SolvePositive(const real* gram, u64 ld, const real* t, u64 k, real floor,
                          const NonNegativeScratch& work, real* a) {
  if (!FactorColumns(gram, ld, nullptr, k, floor, work.factor, k)) return false;
  SubstituteFactor(work.factor, k, k, t, nullptr, a, a);
  for (u64 j = 0; j < k; ++j)
    if (!(a[j] > 0)) return false;
  return true;
}

// The coefficients a (k, at or above 0) of the columns 0..k-1 of the normal equations gram
// (leading dimension ld) and t that fit best, by Lawson and Hanson's active set. From all at 0,
// the column along which the squares fall fastest (its gradient above `entry` times the root of
// its diagonal) joins the free set, and the free set is solved (its factor floored by `floor`,
// in the order the columns joined); where a coefficient of that solve is not above 0, the
// coefficients move toward it only as far as they stay at or above 0, and those that reach 0
// leave. A column that adds nothing to the free set, or that joins and leaves at once, is not
// taken again until another column stays.
inline void NonNegativeNormal(const real* gram, u64 ld, const real* t, u64 k, real entry,
                              real floor, const NonNegativeScratch& work, real* a) {
  constexpr unsigned char kFree = 1, kBlocked = 2;
  u64* set = work.set;
  real* z = work.solved;
  for (u64 j = 0; j < k; ++j) {
    a[j] = 0;
    work.marks[j] = 0;
  }
  u64 in = 0;
  for (u64 round = 0; round < 3 * k + 3; ++round) {
    // The gradient of the squares' half along each column out of the set.
    u64 best = k;
    real gain = 0;
    for (u64 j = 0; j < k; ++j) {
      if (work.marks[j] != 0) continue;
      real w = t[j];
      for (u64 q = 0; q < k; ++q) w -= gram[j * ld + q] * a[q];
      if (w > gain && w > entry * std::sqrt(gram[j * ld + j])) {
        gain = w;
        best = j;
      }
    }
    if (best == k) return;
    set[in++] = best;
    work.marks[best] = kFree;
    // Each round of the inner loop takes at least one coefficient out of the set.
    for (u64 inner = 0; inner <= k; ++inner) {
      if (!FactorColumns(gram, ld, set, in, floor, work.factor, in)) {
        // The column that joined last adds nothing to those before it, whose factor stands.
        const u64 last = set[--in];
        a[last] = 0;
        work.marks[last] = 0;
        break;
      }
      SubstituteFactor(work.factor, in, in, t, set, z, z);
      real step = 1;
      u64 stop = in;  // the coefficient that reaches 0 first
      for (u64 q = 0; q < in; ++q) {
        if (z[q] > 0) continue;
        const real now = a[set[q]];
        const real reach = now > 0 && z[q] < now ? now / (now - z[q]) : 0.0;
        if (stop == in ? reach <= step : reach < step) {
          step = reach;
          stop = q;
        }
      }
      for (u64 q = 0; q < in; ++q) a[set[q]] += step * (z[q] - a[set[q]]);
      if (stop == in) break;
      a[set[stop]] = 0;
      u64 kept = 0;
      for (u64 q = 0; q < in; ++q) {
        if (a[set[q]] > 0) {
          set[kept++] = set[q];
        } else {
          a[set[q]] = 0;
          work.marks[set[q]] = 0;
        }
      }
      in = kept;
    }
    if (work.marks[best] == kFree && a[best] > 0) {
      for (u64 j = 0; j < k; ++j)
        if (work.marks[j] == kBlocked) work.marks[j] = 0;
    } else {
      a[best] = 0;
      work.marks[best] = kBlocked;
    }
  }
}

}  // namespace quor

#endif
