// The singular value decomposition X = U diag(s) V^H of a column-major matrix, written once for
// real and complex entries: Householder reflections reduce X to a bidiagonal matrix (for complex
// entries diagonal phase factors then make it real), and implicitly shifted QR sweeps of plane
// rotations drive its superdiagonal to zero (Golub-Kahan-Reinsch). Every vector step runs down a
// column, contiguous in the column-major layout.
//
// The entries' arithmetic and vector kernels come from a kernel set K, so each layer instantiates
// the template with its own kernels (arrays/linear_algebra/svd.cpp for real, math/complex/
// complex_svd.cpp for Complex). K provides:
//   using Scalar;                            the entry type, constructible from a real
//   static constexpr bool kHasPhases;        true when entries carry a phase (complex)
//   static constexpr u32 kMaxSweeps;         QR sweeps allowed for one singular value
//   static Scalar Conj(Scalar);              the conjugate (the entry itself for real)
//   static bool IsZero(Scalar);
//   static real Abs(Scalar);                 the modulus
//   static real& Re(Scalar&);                the real part, where the sweeps keep the bidiagonal
//   static Scalar WithPhaseOf(real a, Scalar w);        |a| with the phase (sign) of w != 0
//   static real Norm(u64 n, const Scalar* x);           the Euclidean norm, safe from overflow
//   static Scalar Dot(u64 n, const Scalar* x, const Scalar* y);       x^H y
//   static void AddScaled(u64 n, Scalar t, const Scalar* x, Scalar* y);   y += t x
//   static void DivideItems(u64 n, Scalar* x, Scalar d);
//   static void ScaleItems(u64 n, Scalar* x, Scalar t);   x *= t (needed with kHasPhases only)
//   static void Negate(u64 n, Scalar* x);
//   static void Rotation(real& a, real& b, real& c, real& s);  the rotation that zeroes b
//                                                               against a; a gets its radius
//   static void RotatePair(u64 n, Scalar* x, Scalar* y, real c, real s);
//                                                   x <- c x + s y, y <- c y - s x
#ifndef QUOR_MATH_LINEAR_BIDIAGONAL_SVD_H
#define QUOR_MATH_LINEAR_BIDIAGONAL_SVD_H

#include <algorithm>
#include <cmath>
#include <utility>

#include "quor/types.h"

namespace quor {

// Turns v (len entries) into the vector of the Householder reflection that takes v to a multiple
// of the first unit vector, scaled so that v^H v = 2 Re v[0], and answers the norm of v with the
// phase of v[0]: the multiple is minus that (0 when v is 0, which is left as it is).
template <class K>
typename K::Scalar ReflectorHead(u64 len, typename K::Scalar* v) {
  using Scalar = typename K::Scalar;
  const real norm = K::Norm(len, v);
  Scalar head(norm);
  if (norm != 0) {
    if (!K::IsZero(v[0])) head = K::WithPhaseOf(norm, v[0]);
    K::DivideItems(len, v, head);
    v[0] = 1.0 + v[0];
  }
  return head;
}

// The state of one decomposition: X, the factors wanted, the diagonal s and superdiagonal e.
// From the real bidiagonal on, the real parts of s and e carry the values and their imaginary
// parts stay 0.
template <class K>
class BidiagonalSvd {
 public:
  using Scalar = typename K::Scalar;

  // x (n x p) is overwritten; s receives min(n + 1, p) values (the singular values in their real
  // parts, in non-increasing order, all >= 0); e (p entries) and w (n entries) are work space.
  // The job's tens digit (of job mod 100) selects U: 0 none, 1 the full n x n factor, 2 to 9
  // the thin n x min(n, p) one; its units digit, when not 0, selects V (p x p). A factor not
  // selected is not touched. False when a value did not converge within K::kMaxSweeps sweeps
  // (the values from it on are final, the others not).
  static bool Decompose(Scalar* x, u64 n, u64 p, Scalar* u, Scalar* s, Scalar* v, u32 job,
                        Scalar* e, Scalar* w) {
    const u32 u_job = job % 100 / 10;
    BidiagonalSvd d;
    d.x_ = x;
    d.n_ = n;
    d.p_ = p;
    d.u_ = u_job != 0 ? u : nullptr;
    d.ncu_ = u_job == 1 ? n : (n < p ? n : p);
    d.v_ = job % 10 != 0 ? v : nullptr;
    d.s_ = s;
    d.e_ = e;
    d.w_ = w;
    d.nct_ = n - 1 < p ? n - 1 : p;
    d.nrt_ = p >= 2 ? (p - 2 < n ? p - 2 : n) : 0;
    d.Bidiagonalise();
    const u64 order = d.FinalOrder();
    if (d.u_) d.FormU();
    if (d.v_) d.FormV();
    if constexpr (K::kHasPhases) d.MakeReal(order);
    return d.Iterate(order);
  }

 private:
  Scalar* x_;
  u64 n_, p_;
  Scalar* u_;  // null when not wanted
  u64 ncu_;    // columns of U
  Scalar* v_;  // null when not wanted
  Scalar* s_;
  Scalar* e_;
  Scalar* w_;
  u64 nct_, nrt_;

  Scalar* xc(u64 i, u64 j) const { return x_ + j * n_ + i; }
  Scalar* uc(u64 i, u64 j) const { return u_ + j * n_ + i; }
  Scalar* vc(u64 i, u64 j) const { return v_ + j * p_ + i; }
  real& sr(u64 k) const { return K::Re(s_[k]); }
  real& er(u64 k) const { return K::Re(e_[k]); }

  static void SetUnitColumn(Scalar* m, u64 rows, u64 j) {
    Scalar* c = m + j * rows;
    for (u64 i = 0; i < rows; ++i) c[i] = Scalar(0.0);
    c[j] = Scalar(1.0);
  }

  // target -= (head^H target / head[0]) head: the reflection whose vector is head.
  static void ReflectAgainst(u64 len, const Scalar* head, Scalar* target) {
    K::AddScaled(len, -K::Dot(len, head, target) / head[0], head, target);
  }

  void RotateU(u64 j, u64 k, real c, real sn) const {
    K::RotatePair(n_, uc(0, j), uc(0, k), c, sn);
  }
  void RotateV(u64 j, u64 k, real c, real sn) const {
    K::RotatePair(p_, vc(0, j), vc(0, k), c, sn);
  }
  void SwapColumns(Scalar* m, u64 rows, u64 j, u64 k) const {
    std::swap_ranges(m + j * rows, m + (j + 1) * rows, m + k * rows);
  }

  void Bidiagonalise() {
    const u64 lu = nct_ > nrt_ ? nct_ : nrt_;
    for (u64 l = 0; l < lu; ++l) {
      // The column below the diagonal goes to a multiple of the first unit vector.
      const bool column_step = l < nct_;
      if (column_step) s_[l] = -ReflectorHead<K>(n_ - l, xc(l, l));
      for (u64 j = l + 1; j < p_; ++j) {
        if (column_step && !K::IsZero(s_[l])) ReflectAgainst(n_ - l, xc(l, l), xc(l, j));
        e_[j] = K::Conj(*xc(l, j));
      }
      if (u_ && column_step)
        for (u64 i = l; i < n_; ++i) *uc(i, l) = *xc(i, l);
      if (l >= nrt_) continue;
      // The row right of the superdiagonal goes to a multiple of the first unit vector.
      Scalar* row = e_ + l + 1;
      e_[l] = -K::Conj(ReflectorHead<K>(p_ - l - 1, row));
      if (l + 1 < n_ && !K::IsZero(e_[l])) {
        const u64 below = n_ - l - 1;
        Scalar* wl = w_ + l + 1;
        for (u64 i = 0; i < below; ++i) wl[i] = Scalar(0.0);
        for (u64 j = l + 1; j < p_; ++j) K::AddScaled(below, e_[j], xc(l + 1, j), wl);
        for (u64 j = l + 1; j < p_; ++j)
          K::AddScaled(below, K::Conj(-e_[j] / row[0]), wl, xc(l + 1, j));
      }
      if (v_)
        for (u64 i = l + 1; i < p_; ++i) *vc(i, l) = e_[i];
    }
  }

  // Sets up the bidiagonal matrix of order m = min(p, n + 1) and answers m.
  u64 FinalOrder() {
    const u64 m = p_ < n_ + 1 ? p_ : n_ + 1;
    if (nct_ < p_) s_[nct_] = *xc(nct_, nct_);
    if (n_ < m) s_[m - 1] = Scalar(0.0);
    if (nrt_ + 1 < m) e_[nrt_] = *xc(nrt_, m - 1);
    e_[m - 1] = Scalar(0.0);
    return m;
  }

  void FormU() {
    for (u64 j = nct_; j < ncu_; ++j) SetUnitColumn(u_, n_, j);
    for (u64 l = nct_; l-- > 0;) {
      if (K::IsZero(s_[l])) {
        SetUnitColumn(u_, n_, l);
        continue;
      }
      Scalar* head = uc(l, l);
      for (u64 j = l + 1; j < ncu_; ++j) ReflectAgainst(n_ - l, head, uc(l, j));
      K::Negate(n_ - l, head);
      head[0] = 1.0 + head[0];
      for (u64 i = 0; i < l; ++i) *uc(i, l) = Scalar(0.0);
    }
  }

  void FormV() {
    for (u64 l = p_; l-- > 0;) {
      if (l < nrt_ && !K::IsZero(e_[l])) {
        const Scalar* head = vc(l + 1, l);
        for (u64 j = l + 1; j < p_; ++j) ReflectAgainst(p_ - l - 1, head, vc(l + 1, j));
      }
      SetUnitColumn(v_, p_, l);
    }
  }

  // Unit factors taken out of the diagonal into U and out of the superdiagonal into V leave a
  // real non-negative bidiagonal matrix.
  void MakeReal(u64 order) {
    for (u64 i = 0; i < order; ++i) {
      if (!K::IsZero(s_[i])) {
        const real t = K::Abs(s_[i]);
        const Scalar r = s_[i] / t;
        s_[i] = Scalar(t);
        if (i + 1 < order) e_[i] = e_[i] / r;
        // U has min(n, p) or n columns, so none for the last value when p > n.
        if (u_ && i < ncu_) K::ScaleItems(n_, uc(0, i), r);
      }
      if (i + 1 == order) break;
      if (!K::IsZero(e_[i])) {
        const real t = K::Abs(e_[i]);
        // The conjugate phase without |e|^2, which would underflow or overflow at the
        // extremes of the range.
        const Scalar r = K::Conj(e_[i]) / t;
        e_[i] = Scalar(t);
        s_[i + 1] = s_[i + 1] * r;
        if (v_) K::ScaleItems(p_, vc(0, i + 1), r);
      }
    }
  }

  // s[m] is negligible: rotations from the right chase e[m - 1] up and out of the block.
  void DeflateLast(u64 l, u64 m) {
    real f = er(m - 1);
    e_[m - 1] = Scalar(0.0);
    for (u64 k = m; k-- > l;) {
      real c, sn;
      K::Rotation(sr(k), f, c, sn);
      if (k != l) {
        f = -sn * er(k - 1);
        er(k - 1) = c * er(k - 1);
      }
      if (v_) RotateV(k, m, c, sn);
    }
  }

  // s[l - 1] is negligible: rotations from the left chase e[l - 1] down and out of the block.
  void Split(u64 l, u64 m) {
    real f = er(l - 1);
    e_[l - 1] = Scalar(0.0);
    for (u64 k = l; k <= m; ++k) {
      real c, sn;
      K::Rotation(sr(k), f, c, sn);
      f = -sn * er(k);
      er(k) = c * er(k);
      if (u_) RotateU(k, l - 1, c, sn);
    }
  }

  // One implicitly shifted QR sweep over the block l..m, shifted by the eigenvalue of the
  // trailing 2 x 2 part of B^T B nearer its last diagonal element.
  void Sweep(u64 l, u64 m) {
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
      K::Rotation(f, g, c, sn);
      if (k != l) er(k - 1) = f;
      f = c * sr(k) + sn * er(k);
      er(k) = c * er(k) - sn * sr(k);
      g = sn * sr(k + 1);
      sr(k + 1) = c * sr(k + 1);
      if (v_) RotateV(k, k + 1, c, sn);
      K::Rotation(f, g, c, sn);
      sr(k) = f;
      f = c * er(k) + sn * sr(k + 1);
      sr(k + 1) = -sn * er(k) + c * sr(k + 1);
      g = sn * er(k + 1);
      er(k + 1) = c * er(k + 1);
      if (u_ && k + 1 < n_) RotateU(k, k + 1, c, sn);
    }
    er(m - 1) = f;
  }

  // s[l] has converged: make it non-negative and move it down past the smaller values below.
  void Finish(u64 l, u64 order) {
    if (sr(l) < 0) {
      sr(l) = -sr(l);
      if (v_) K::Negate(p_, vc(0, l));
    }
    while (l + 1 < order && sr(l) < sr(l + 1)) {
      std::swap(s_[l], s_[l + 1]);
      if (v_ && l + 1 < p_) SwapColumns(v_, p_, l, l + 1);
      if (u_ && l + 1 < n_) SwapColumns(u_, n_, l, l + 1);
      ++l;
    }
  }

  bool Iterate(u64 order) {
    u64 m = order;  // the values from m on have converged
    u32 sweeps = 0;
    while (m > 0) {
      if (sweeps >= K::kMaxSweeps) return false;
      const u64 last = m - 1;
      // The block: the longest run above `last` without a negligible superdiagonal element.
      u64 l = 0;
      for (u64 k = last; k-- > 0;) {
        const real test = std::fabs(sr(k)) + std::fabs(sr(k + 1));
        if (test + std::fabs(er(k)) == test) {
          e_[k] = Scalar(0.0);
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
          s_[k] = Scalar(0.0);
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
};

}  // namespace quor

#endif
