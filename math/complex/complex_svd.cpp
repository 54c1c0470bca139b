// Singular value decomposition of a complex matrix: Householder reflections reduce it to a
// bidiagonal matrix, which diagonal phase factors make real; implicitly shifted QR sweeps of
// plane rotations then drive the superdiagonal to zero (Golub-Kahan-Reinsch). Every vector step
// runs down a column, contiguous in the column-major layout, through the complex array kernels.
#include <cmath>
#include <utility>

#include "math/complex/complex_arrays.h"
#include "math/complex/complex_ops.h"
#include "quor/complex.h"
#include "quor/complex_arrays.h"
#include "quor/console.h"
#include "quor/memory.h"

using namespace quor;

namespace {

// Sweeps allowed for one singular value before the decomposition gives up.
constexpr u32 kMaxSweeps = 100;

inline bool IsZero(Complex z) { return cNormL1(z) == 0; }
inline Complex Conj(Complex z) { return {z.re, -z.im}; }
// The modulus a with the phase of w; 0 when w is 0.
inline Complex WithPhaseOf(real a, Complex w) {
  const real m = cAbs(w);
  return m == 0 ? Complex(0.0, 0.0) : (std::fabs(a) / m) * w;
}

// Turns v (len values) into the vector of the Householder reflection that takes it to a multiple
// of the first unit vector, scaled so that v^H v = 2 Re v[0], and answers that multiple with its
// sign turned: the norm with the phase of v[0] (0 when v is 0, which is left as it is).
Complex MakeReflector(u64 len, Complex* v) {
  const real norm = CArrNorm(static_cast<u32>(len), v);
  Complex head(norm, 0.0);
  if (norm != 0) {
    if (!IsZero(v[0])) head = WithPhaseOf(norm, v[0]);
    CArrMulConst(static_cast<u32>(len), v, v, Complex(1.0) / head);
    v[0] = 1.0 + v[0];
  }
  return head;
}

// target -= (head^H target / head[0]) head: the reflection whose vector is head.
void ReflectAgainst(u64 len, const Complex* head, Complex* target) {
  Complex d;
  CArrDotProduct(static_cast<u32>(len), head, target, d);
  CArrAdd(static_cast<u32>(len), head, target, -d / head[0]);
}

void SetUnitColumn(Complex* m, u64 rows, u64 j) {
  Complex* c = m + j * rows;
  for (u64 i = 0; i < rows; ++i) c[i] = Complex(0.0, 0.0);
  c[j] = Complex(1.0, 0.0);
}

struct Decomposition {
  Complex* x;  // the working copy, n x p
  u64 n, p;
  Complex* u;  // null when not wanted
  u64 ncu;
  Complex* v;  // null when not wanted
  Complex* s;
  Complex* e;
  Complex* w;
  u64 nct, nrt;

  Complex* xc(u64 i, u64 j) const { return x + j * n + i; }
  Complex* uc(u64 i, u64 j) const { return u + j * n + i; }
  Complex* vc(u64 i, u64 j) const { return v + j * p + i; }
  // From the real bidiagonal on: the real parts carry the values, the imaginary parts stay 0.
  real& sr(u64 k) const { return s[k].re; }
  real& er(u64 k) const { return e[k].re; }

  void Bidiagonalise();
  u64 FinalOrder();
  void FormU();
  void FormV();
  void MakeReal(u64 order);
  bool Iterate(u64 order);

  void RotateU(u64 j, u64 k, real c, real sn) const {
    CArrRot(static_cast<u32>(n), uc(0, j), uc(0, k), c, sn);
  }
  void RotateV(u64 j, u64 k, real c, real sn) const {
    CArrRot(static_cast<u32>(p), vc(0, j), vc(0, k), c, sn);
  }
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
    if (column_step) s[l] = -MakeReflector(n - l, xc(l, l));
    for (u64 j = l + 1; j < p; ++j) {
      if (column_step && !IsZero(s[l])) ReflectAgainst(n - l, xc(l, l), xc(l, j));
      e[j] = Conj(*xc(l, j));
    }
    if (u && column_step)
      for (u64 i = l; i < n; ++i) *uc(i, l) = *xc(i, l);
    if (l >= nrt) continue;
    // The row right of the superdiagonal goes to a multiple of the first unit vector.
    Complex* row = e + l + 1;
    e[l] = -Conj(MakeReflector(p - l - 1, row));
    if (l + 1 < n && !IsZero(e[l])) {
      const u32 below = static_cast<u32>(n - l - 1);
      Complex* wl = w + l + 1;
      for (u64 i = 0; i < below; ++i) wl[i] = Complex(0.0, 0.0);
      for (u64 j = l + 1; j < p; ++j) CArrAdd(below, xc(l + 1, j), wl, e[j]);
      for (u64 j = l + 1; j < p; ++j) CArrAdd(below, wl, xc(l + 1, j), Conj(-e[j] / row[0]));
    }
    if (v)
      for (u64 i = l + 1; i < p; ++i) *vc(i, l) = e[i];
  }
}

// Sets up the bidiagonal matrix of order m = min(p, n + 1) and answers m.
u64 Decomposition::FinalOrder() {
  const u64 m = p < n + 1 ? p : n + 1;
  if (nct < p) s[nct] = *xc(nct, nct);
  if (n < m) s[m - 1] = Complex(0.0, 0.0);
  if (nrt + 1 < m) e[nrt] = *xc(nrt, m - 1);
  e[m - 1] = Complex(0.0, 0.0);
  return m;
}

void Decomposition::FormU() {
  for (u64 j = nct; j < ncu; ++j) SetUnitColumn(u, n, j);
  for (u64 l = nct; l-- > 0;) {
    if (IsZero(s[l])) {
      SetUnitColumn(u, n, l);
      continue;
    }
    Complex* head = uc(l, l);
    for (u64 j = l + 1; j < ncu; ++j) ReflectAgainst(n - l, head, uc(l, j));
    CArrMulConst(static_cast<u32>(n - l), head, head, Complex(-1.0));
    head[0] = 1.0 + head[0];
    for (u64 i = 0; i < l; ++i) *uc(i, l) = Complex(0.0, 0.0);
  }
}

void Decomposition::FormV() {
  for (u64 l = p; l-- > 0;) {
    if (l < nrt && !IsZero(e[l])) {
      const Complex* head = vc(l + 1, l);
      for (u64 j = l + 1; j < p; ++j) ReflectAgainst(p - l - 1, head, vc(l + 1, j));
    }
    SetUnitColumn(v, p, l);
  }
}

// Unit factors taken out of the diagonal into U and out of the superdiagonal into V leave a
// real non-negative bidiagonal matrix.
void Decomposition::MakeReal(u64 order) {
  for (u64 i = 0; i < order; ++i) {
    if (!IsZero(s[i])) {
      const real t = cAbs(s[i]);
      const Complex r = s[i] / t;
      s[i] = Complex(t, 0.0);
      if (i + 1 < order) e[i] = e[i] / r;
      if (u) CArrMulConst(static_cast<u32>(n), uc(0, i), uc(0, i), r);
    }
    if (i + 1 == order) break;
    if (!IsZero(e[i])) {
      const real t = cAbs(e[i]);
      const Complex r = t / e[i];
      e[i] = Complex(t, 0.0);
      s[i + 1] = s[i + 1] * r;
      if (v) CArrMulConst(static_cast<u32>(p), vc(0, i + 1), vc(0, i + 1), r);
    }
  }
}

// s[m] is negligible: rotations from the right chase e[m - 1] up and out of the block.
void Decomposition::DeflateLast(u64 l, u64 m) {
  real f = er(m - 1);
  e[m - 1] = Complex(0.0, 0.0);
  for (u64 k = m; k-- > l;) {
    real c, sn;
    rRotg(sr(k), f, c, sn);
    if (k != l) {
      f = -sn * er(k - 1);
      er(k - 1) = c * er(k - 1);
    }
    if (v) RotateV(k, m, c, sn);
  }
}

// s[l - 1] is negligible: rotations from the left chase e[l - 1] down and out of the block.
void Decomposition::Split(u64 l, u64 m) {
  real f = er(l - 1);
  e[l - 1] = Complex(0.0, 0.0);
  for (u64 k = l; k <= m; ++k) {
    real c, sn;
    rRotg(sr(k), f, c, sn);
    f = -sn * er(k);
    er(k) = c * er(k);
    if (u) RotateU(k, l - 1, c, sn);
  }
}

// One implicitly shifted QR sweep over the block l..m, shifted by the eigenvalue of the trailing
// 2 x 2 part of B B^T nearer its last diagonal element.
void Decomposition::Sweep(u64 l, u64 m) {
  real scale = std::fabs(sr(m));
  for (real t : {sr(m - 1), er(m - 1), sr(l), er(l)})
    if (std::fabs(t) > scale) scale = std::fabs(t);
  const real sm = sr(m) / scale, smm1 = sr(m - 1) / scale, emm1 = er(m - 1) / scale;
  const real sl = sr(l) / scale, el = er(l) / scale;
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
    rRotg(f, g, c, sn);
    if (k != l) er(k - 1) = f;
    f = c * sr(k) + sn * er(k);
    er(k) = c * er(k) - sn * sr(k);
    g = sn * sr(k + 1);
    sr(k + 1) = c * sr(k + 1);
    if (v) RotateV(k, k + 1, c, sn);
    rRotg(f, g, c, sn);
    sr(k) = f;
    f = c * er(k) + sn * sr(k + 1);
    sr(k + 1) = -sn * er(k) + c * sr(k + 1);
    g = sn * er(k + 1);
    er(k + 1) = c * er(k + 1);
    if (u && k + 1 < n) RotateU(k, k + 1, c, sn);
  }
  er(m - 1) = f;
}

// s[l] has converged: make it non-negative and move it down past the smaller values below.
void Decomposition::Finish(u64 l, u64 order) {
  if (sr(l) < 0) {
    sr(l) = -sr(l);
    if (v) CArrMulConst(static_cast<u32>(p), vc(0, l), vc(0, l), Complex(-1.0));
  }
  while (l + 1 < order && sr(l) < sr(l + 1)) {
    std::swap(s[l], s[l + 1]);
    if (v && l + 1 < p) CArrSwap(static_cast<u32>(p), vc(0, l), vc(0, l + 1));
    if (u && l + 1 < n) CArrSwap(static_cast<u32>(n), uc(0, l), uc(0, l + 1));
    ++l;
  }
}

// False when a singular value does not converge within kMaxSweeps sweeps.
bool Decomposition::Iterate(u64 order) {
  u64 m = order;  // the values from m on have converged
  u32 sweeps = 0;
  while (m > 0) {
    if (sweeps >= kMaxSweeps) return false;
    const u64 last = m - 1;
    // The block: the longest run above `last` without a negligible superdiagonal element.
    u64 l = 0;
    for (u64 k = last; k-- > 0;) {
      const real test = std::fabs(sr(k)) + std::fabs(sr(k + 1));
      if (test + std::fabs(er(k)) == test) {
        e[k] = Complex(0.0, 0.0);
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
      const real test =
          (k != last ? std::fabs(er(k)) : 0.0) + (k != l ? std::fabs(er(k - 1)) : 0.0);
      if (test + std::fabs(sr(k)) == test) {
        s[k] = Complex(0.0, 0.0);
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
  return true;
}

// The working blocks of one call, released on every path.
struct Workspace {
  Complex* copy = nullptr;
  Complex* e = nullptr;
  Complex* w = nullptr;
  ~Workspace() {
    CMatKill(reinterpret_cast<void**>(&copy));
    CArrKill(reinterpret_cast<void**>(&e));
    CArrKill(reinterpret_cast<void**>(&w));
  }
};

}  // namespace

extern "C" QUOR_API StatusCode CMatSVD(const Complex* x, u32 n, u32 p, Complex* u, Complex* s,
                                       Complex* v, u32 job) {
  if (!x || n == 0 || p == 0) return ZQ_MISSING_ARGUMENTS;
  if (!u || !s || !v) return ZQ_MISSING_OUTPUT_BUFFER;
  u32 status = ZQ_OK;
  Workspace ws;
  const u64 rows = n, cols = p;
  ws.copy = CMatNewCopy(&status, x, rows, cols);
  if (status != ZQ_OK) return status;
  ws.e = CArrNew(&status, rows + 1 > cols ? rows + 1 : cols);
  if (status != ZQ_OK) return status;
  ws.w = CArrNew(&status, rows);
  if (status != ZQ_OK) return status;

  const u32 u_job = job % 100 / 10;
  Decomposition d;
  d.x = ws.copy;
  d.n = rows;
  d.p = cols;
  d.u = u_job != 0 ? u : nullptr;
  d.ncu = u_job == 1 ? rows : (rows < cols ? rows : cols);
  d.v = job % 10 != 0 ? v : nullptr;
  d.s = s;
  d.e = ws.e;
  d.w = ws.w;
  d.nct = rows - 1 < cols ? rows - 1 : cols;
  d.nrt = cols >= 2 ? (cols - 2 < rows ? cols - 2 : rows) : 0;
  d.Bidiagonalise();
  const u64 order = d.FinalOrder();
  if (d.u) d.FormU();
  if (d.v) d.FormV();
  d.MakeReal(order);
  const bool converged = d.Iterate(order);
  for (u64 i = 0; i < order; ++i) s[i].im = 0.0;
  if (!converged) {
    Cout(u"\n", u" Full SVD - Failure!\n", u"  The SVD could not be calculated.\n");
    return ZQ_SOLUTION_NOT_FOUND;
  }
  return ZQ_OK;
}
