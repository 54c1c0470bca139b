// Singular value decomposition by Householder bidiagonalisation and implicitly shifted QR sweeps
// on the bidiagonal matrix (Golub-Kahan-Reinsch). Every pass over a matrix runs down its columns,
// which lie contiguously in the column-major layout.
#include <cmath>
#include <utility>

#include "arrays/linear_algebra/linear_algebra_kernels.h"
#include "arrays/linear_algebra/matrix_products.h"
#include "arrays/linear_algebra/tall_qr.h"
#include "quor/arrays_means.h"
#include "quor/arrays_sums.h"
#include "quor/arrays_svd.h"
#include "quor/special_means.h"

using namespace quor;

namespace {

// Sweeps allowed for one singular value before the decomposition gives up.
constexpr u32 kMaxSweeps = 100;

inline real Magnitude(real x) { return std::fabs(x); }
inline real WithSignOf(real magnitude, real sign_source) {
  return std::copysign(std::fabs(magnitude), sign_source);
}

// One column-major matrix with its row count.
struct Columns {
  real* items;
  u64 rows;
  real* col(u64 j) const { return items + j * rows; }
  real& at(u64 i, u64 j) const { return items[j * rows + i]; }
};

// Divides n items by d.
void DivideItems(u64 n, real* x, real d) {
  for (u64 i = 0; i < n; ++i) x[i] /= d;
}

void ReflectAgainst(u64 n, const real* head, real* target) {
  // target -= (head . target / head[0]) head: the Householder reflection whose vector is head,
  // normalised so that head . head = 2 head[0].
  const real t = -RArrDotProduct(n, head, target) / head[0];
  AddScaled(n, t, head, target);
}

void SwapColumns(const Columns& m, u64 j, u64 k) {
  std::swap_ranges(m.col(j), m.col(j) + m.rows, m.col(k));
}

void NegateColumn(const Columns& m, u64 j) {
  real* c = m.col(j);
  for (u64 i = 0; i < m.rows; ++i) c[i] = -c[i];
}

// The state of one decomposition: X, the factors wanted, the diagonal s and superdiagonal e.
struct Decomposition {
  Columns x;
  u64 n, p;
  Columns u;  // items null when not wanted
  u64 ncu;    // columns of U
  Columns v;  // items null when not wanted
  real* s;
  real* e;
  real* w;
  u64 nct, nrt;

  bool want_u() const { return u.items != nullptr; }
  bool want_v() const { return v.items != nullptr; }

  void Bidiagonalise();
  u64 FinalOrder();
  void FormU();
  void FormV();
  StatusCode Iterate(u64 m);

  // The four steps of the iteration over the active block l..m (0-based, m the last index).
  void DeflateLast(u64 l, u64 m);
  void Split(u64 l, u64 m);
  void Sweep(u64 l, u64 m);
  void Finish(u64 l, u64 order);
};

void Decomposition::Bidiagonalise() {
  const u64 lu = nct > nrt ? nct : nrt;
  for (u64 l = 0; l < lu; ++l) {
    // The column below the diagonal goes to a multiple of the first unit vector.
    const bool column_step = l < nct;
    if (column_step) s[l] = MakeReflector(n - l, x.col(l) + l);
    for (u64 j = l + 1; j < p; ++j) {
      if (column_step && s[l] != 0) ReflectAgainst(n - l, x.col(l) + l, x.col(j) + l);
      e[j] = x.at(l, j);
    }
    if (want_u() && column_step)
      for (u64 i = l; i < n; ++i) u.at(i, l) = x.at(i, l);
    if (l >= nrt) continue;
    // The row right of the superdiagonal goes to a multiple of the first unit vector.
    real* row = e + l + 1;
    e[l] = MakeReflector(p - l - 1, row);
    if (l + 1 < n && e[l] != 0) {
      const u64 below = n - l - 1;
      real* wl = w + l + 1;
      for (u64 i = 0; i < below; ++i) wl[i] = 0.0;
      for (u64 j = l + 1; j < p; ++j) AddScaled(below, e[j], x.col(j) + l + 1, wl);
      for (u64 j = l + 1; j < p; ++j) AddScaled(below, -e[j] / row[0], wl, x.col(j) + l + 1);
    }
    if (want_v())
      for (u64 i = l + 1; i < p; ++i) v.at(i, l) = e[i];
  }
}

// Sets up the bidiagonal matrix of order m = min(p, n + 1) and answers m.
u64 Decomposition::FinalOrder() {
  const u64 m = p < n + 1 ? p : n + 1;
  if (nct < p) s[nct] = x.at(nct, nct);
  if (n < m) s[m - 1] = 0.0;
  if (nrt + 1 < m) e[nrt] = x.at(nrt, m - 1);
  e[m - 1] = 0.0;
  return m;
}

void Decomposition::FormU() {
  for (u64 j = nct; j < ncu; ++j) SetUnitColumn(u.items, n, j);
  for (u64 l = nct; l-- > 0;) {
    if (s[l] == 0) {
      SetUnitColumn(u.items, n, l);
      continue;
    }
    real* head = u.col(l) + l;
    for (u64 j = l + 1; j < ncu; ++j) ReflectAgainst(n - l, head, u.col(j) + l);
    for (u64 i = l; i < n; ++i) u.at(i, l) = -u.at(i, l);
    u.at(l, l) += 1.0;
    for (u64 i = 0; i < l; ++i) u.at(i, l) = 0.0;
  }
}

void Decomposition::FormV() {
  for (u64 l = p; l-- > 0;) {
    if (l < nrt && e[l] != 0) {
      real* head = v.col(l) + l + 1;
      for (u64 j = l + 1; j < p; ++j) ReflectAgainst(p - l - 1, head, v.col(j) + l + 1);
    }
    SetUnitColumn(v.items, p, l);
  }
}

// s[m] is negligible: rotations from the right chase e[m - 1] up and out of the block.
void Decomposition::DeflateLast(u64 l, u64 m) {
  real f = e[m - 1];
  e[m - 1] = 0.0;
  for (u64 k = m; k-- > l;) {
    real c, sn;
    rGivensRotation(&s[k], &f, &c, &sn);
    if (k != l) {
      f = -sn * e[k - 1];
      e[k - 1] = c * e[k - 1];
    }
    if (want_v()) RotatePair(p, v.col(k), v.col(m), c, sn);
  }
}

// s[l - 1] is negligible: rotations from the left chase e[l - 1] down and out of the block.
void Decomposition::Split(u64 l, u64 m) {
  real f = e[l - 1];
  e[l - 1] = 0.0;
  for (u64 k = l; k <= m; ++k) {
    real c, sn;
    rGivensRotation(&s[k], &f, &c, &sn);
    f = -sn * e[k];
    e[k] = c * e[k];
    if (want_u()) RotatePair(n, u.col(k), u.col(l - 1), c, sn);
  }
}

// One implicitly shifted QR sweep over the block l..m, the shift from its trailing 2 x 2 part.
void Decomposition::Sweep(u64 l, u64 m) {
  real scale = Magnitude(s[m]);
  for (real t : {s[m - 1], e[m - 1], s[l], e[l]})
    if (Magnitude(t) > scale) scale = Magnitude(t);
  const real sm = s[m] / scale, smm1 = s[m - 1] / scale, emm1 = e[m - 1] / scale;
  const real sl = s[l] / scale, el = e[l] / scale;
  const real b = ((smm1 + sm) * (smm1 - sm) + emm1 * emm1) / 2.0;
  const real cc = (sm * emm1) * (sm * emm1);
  real shift = 0.0;
  if (b != 0 || cc != 0) {
    shift = std::sqrt(b * b + cc);
    if (b < 0) shift = -shift;
    shift = cc / (b + shift);
  }
  real f = (sl + sm) * (sl - sm) + shift;
  real g = sl * el;
  for (u64 k = l; k < m; ++k) {
    real c, sn;
    rGivensRotation(&f, &g, &c, &sn);
    if (k != l) e[k - 1] = f;
    f = c * s[k] + sn * e[k];
    e[k] = c * e[k] - sn * s[k];
    g = sn * s[k + 1];
    s[k + 1] = c * s[k + 1];
    if (want_v()) RotatePair(p, v.col(k), v.col(k + 1), c, sn);
    rGivensRotation(&f, &g, &c, &sn);
    s[k] = f;
    f = c * e[k] + sn * s[k + 1];
    s[k + 1] = -sn * e[k] + c * s[k + 1];
    g = sn * e[k + 1];
    e[k + 1] = c * e[k + 1];
    if (want_u() && k + 1 < n) RotatePair(n, u.col(k), u.col(k + 1), c, sn);
  }
  e[m - 1] = f;
}

// s[l] has converged: make it non-negative and move it down past the smaller values below.
void Decomposition::Finish(u64 l, u64 order) {
  if (s[l] < 0) {
    s[l] = -s[l];
    if (want_v()) NegateColumn(v, l);
  }
  while (l + 1 < order && s[l] < s[l + 1]) {
    std::swap(s[l], s[l + 1]);
    if (want_v() && l + 1 < p) SwapColumns(v, l, l + 1);
    if (want_u() && l + 1 < n) SwapColumns(u, l, l + 1);
    ++l;
  }
}

StatusCode Decomposition::Iterate(u64 order) {
  u64 m = order;  // the values from m on have converged
  u32 sweeps = 0;
  while (m > 0) {
    if (sweeps > kMaxSweeps) return ZQ_TOO_MANY_ITERATIONS;
    const u64 last = m - 1;
    // The block: the longest run above `last` without a negligible superdiagonal element.
    u64 l = 0;
    for (u64 k = last; k-- > 0;) {
      const real test = Magnitude(s[k]) + Magnitude(s[k + 1]);
      if (test + Magnitude(e[k]) == test) {
        e[k] = 0.0;
        l = k + 1;
        break;
      }
    }
    if (l == last) {
      Finish(l, order);
      sweeps = 0;
      --m;
      continue;
    }
    // A negligible diagonal element inside the block splits it.
    u64 ls = last + 1;  // none
    for (u64 k = last + 1; k-- > l;) {
      const real test = (k != last ? Magnitude(e[k]) : 0.0) + (k != l ? Magnitude(e[k - 1]) : 0.0);
      if (test + Magnitude(s[k]) == test) {
        s[k] = 0.0;
        ls = k;
        break;
      }
    }
    if (ls == last + 1) {
      Sweep(l, last);
      ++sweeps;
    } else if (ls == last) {
      DeflateLast(l, last);
    } else {
      Split(ls + 1, last);
    }
  }
  return ZQ_OK;
}

}  // namespace

extern "C" QUOR_API StatusCode RMatSVD(real* x, u64 n, u64 p, real* u, real* s, real* v, u32 job) {
  if (!x || n == 0 || p == 0) return ZQ_MISSING_ARGUMENTS;
  if (!s) return ZQ_MISSING_OUTPUT_BUFFER;
  const u32 u_job = job % 100 / 10;
  const bool want_u = u_job != 0, want_v = job % 10 != 0;
  if ((want_u && !u) || (want_v && !v)) return ZQ_MISSING_OUTPUT_BUFFER;
  u32 status = ZQ_OK;
  OwnedReals e, w;
  if (!e.Allocate(&status, p, 1) || !w.Allocate(&status, n, 1)) return status;
  Decomposition d;
  d.x = {x, n};
  d.n = n;
  d.p = p;
  d.ncu = u_job == 1 ? n : (n < p ? n : p);
  d.u = {want_u ? u : nullptr, n};
  d.v = {want_v ? v : nullptr, p};
  d.s = s;
  d.e = e.get();
  d.w = w.get();
  d.nct = n - 1 < p ? n - 1 : p;
  d.nrt = p >= 2 ? (p - 2 < n ? p - 2 : n) : 0;
  d.Bidiagonalise();
  const u64 order = d.FinalOrder();
  if (want_u) d.FormU();
  if (want_v) d.FormV();
  return d.Iterate(order);
}

extern "C" QUOR_API StatusCode RMatThinSVD(real* x, u64 n, u64 p, real* u, real* s, real* v) {
  return RMatSVD(x, n, p, u, s, v, 22);
}

extern "C" QUOR_API StatusCode RMatSVDBacksub(const real* u, const real* s, const real* v, u64 n,
                                              u64 p, const real* b, real* x) {
  if (!u || !s || !v || !b) return ZQ_MISSING_INPUT;
  if (!x) return ZQ_MISSING_OUTPUT_BUFFER;
  u32 status = ZQ_OK;
  OwnedReals t;
  if (!t.Allocate(&status, p, 1)) return status;
  real* tt = t.get();
  for (u64 j = 0; j < p; ++j) tt[j] = s[j] != 0 ? RArrDotProduct(n, u + j * n, b) / s[j] : 0.0;
  MultiplyInto(v, tt, p, p, 1, 1, p, x);
  return ZQ_OK;
}

namespace {

// Drops the singular values (in falling order) below threshold times the largest.
void TruncateSingularValues(real* s, u64 p, real threshold) {
  for (u64 j = 1; j < p; ++j)
    if (threshold * s[0] > s[j]) s[j] = 0.0;
}

// The tall system (n at least 2p) by a Householder QR factorisation first: A = Q R gives A's
// singular values and right vectors as those of the p x p matrix R, and U^T b = U_R^T (Q^T b),
// so only R is decomposed and Q is never formed. This costs about 2 n p^2 operations where the
// decomposition of A itself, which carries every rotation of its sweeps through the n rows of U,
// costs several times as many.
StatusCode SolveTallBySVD(real* a, real* x, const real* b, u64 n, u64 p, real threshold) {
  u32 status = ZQ_OK;
  OwnedReals c, r, ur, s, v;
  if (!c.Allocate(&status, n, 1) || !r.Allocate(&status, p, p, true) ||
      !ur.Allocate(&status, p, p, true) || !s.Allocate(&status, p, 1, true) ||
      !v.Allocate(&status, p, p))
    return status;
  CopyItems(b, n, c.get());
  FactorTallQR(a, n, p, r.get(), c.get(), 1);
  status = RMatThinSVD(r.get(), p, p, ur.get(), s.get(), v.get());
  if (status != ZQ_OK) return status;
  TruncateSingularValues(s.get(), p, threshold);
  return RMatSVDBacksub(ur.get(), s.get(), v.get(), p, p, c.get(), x);
}

}  // namespace

real quor::MakeReflector(u64 len, real* v) {
  // The norm with a running scale, so that no square overflows or underflows.
  real norm = len ? RArrNormL2(len, v) : 0.0;
  if (norm != 0) {
    if (v[0] != 0) norm = WithSignOf(norm, v[0]);
    DivideItems(len, v, norm);
    v[0] += 1.0;
  }
  return -norm;
}

StatusCode quor::SolveBySVDInPlace(real* a, real* x, const real* b, u64 n, u64 p, real threshold) {
  if (!a || !b) return ZQ_MISSING_INPUT;
  if (!x) return ZQ_MISSING_OUTPUT_BUFFER;
  if (n == 0 || p == 0) return ZQ_MISSING_ARGUMENTS;
  if (n / 2 >= p) return SolveTallBySVD(a, x, b, n, p, threshold);
  u32 status = ZQ_OK;
  OwnedReals u, s, v;
  if (!u.Allocate(&status, n, p, true) || !s.Allocate(&status, p, 1, true) ||
      !v.Allocate(&status, p, p))
    return status;
  status = RMatThinSVD(a, n, p, u.get(), s.get(), v.get());
  if (status != ZQ_OK) return status;
  TruncateSingularValues(s.get(), p, threshold);
  return RMatSVDBacksub(u.get(), s.get(), v.get(), n, p, b, x);
}

extern "C" QUOR_API StatusCode SolveLinearSystemBySVD(const real* a, real* x, const real* b, u64 n,
                                                      u64 p, real threshold) {
  if (!a || !b) return ZQ_MISSING_INPUT;
  if (!x) return ZQ_MISSING_OUTPUT_BUFFER;
  if (n == 0 || p == 0) return ZQ_MISSING_ARGUMENTS;
  u32 status = ZQ_OK;
  OwnedReals copy;
  if (!copy.Allocate(&status, n, p)) return status;
  CopyItems(a, n * p, copy.get());
  return SolveBySVDInPlace(copy.get(), x, b, n, p, threshold);
}

namespace {

// a (n x p) = u (n x k) diag(s) (first k rows of v^T), v being p x p.
StatusCode ProductOfFactors(real* a, u64 n, u64 p, u64 k, const real* u, const real* s,
                            const real* v) {
  u32 status = ZQ_OK;
  OwnedReals scaled;
  if (!scaled.Allocate(&status, k, p)) return status;
  real* t = scaled.get();
  for (u64 j = 0; j < p; ++j)
    for (u64 i = 0; i < k; ++i) t[j * k + i] = s[i] * v[i * p + j];
  MultiplyInto(u, t, n, k, p, 1, k, a);
  return ZQ_OK;
}

}  // namespace

extern "C" QUOR_API StatusCode RMatFromSVD(real* a, u32 n, u32 p, const real* u, const real* s,
                                           const real* v) {
  if (n == 0 || p == 0 || !u || !s || !v) return ZQ_MISSING_ARGUMENTS;
  if (!a) return ZQ_MISSING_OUTPUT_BUFFER;
  return ProductOfFactors(a, n, p, n < p ? n : p, u, s, v);
}

extern "C" QUOR_API StatusCode RMatFromThinSVD(real* a, u32 n, u32 p, const real* u, const real* s,
                                               const real* v) {
  if (!u || !s || !v) return ZQ_MISSING_INPUT;
  if (!a) return ZQ_MISSING_OUTPUT_BUFFER;
  if (n == 0 || p == 0) return ZQ_OK;
  return ProductOfFactors(a, n, p, p, u, s, v);
}
