// Singular value decomposition of real matrices (the decomposition itself is the template of
// math/linear/bidiagonal_svd.h on the real kernels), solving with it, and rebuilding a matrix
// from its factors.
#include <cmath>

#include "arrays/linear_algebra/linear_algebra_kernels.h"
#include "arrays/linear_algebra/matrix_products.h"
#include "arrays/linear_algebra/tall_qr.h"
#include "math/linear/bidiagonal_svd.h"
#include "quor/arrays_means.h"
#include "quor/arrays_sums.h"
#include "quor/arrays_svd.h"
#include "quor/special_means.h"

using namespace quor;

namespace {

// The real entries' kernels of the one decomposition template.
struct RealKernels {
  using Scalar = real;
  static constexpr bool kHasPhases = false;
  static constexpr u32 kMaxSweeps = 101;

  static real Conj(real x) { return x; }
  static bool IsZero(real x) { return x == 0; }
  static real Abs(real x) { return std::fabs(x); }
  static real& Re(real& x) { return x; }
  static real WithPhaseOf(real a, real w) { return std::copysign(std::fabs(a), w); }
  // The norm with a running scale, so that no square overflows or underflows.
  static real Norm(u64 n, const real* x) { return n ? RArrNormL2(n, x) : 0.0; }
  static real Dot(u64 n, const real* x, const real* y) { return RArrDotProduct(n, x, y); }
  static void AddScaled(u64 n, real t, const real* x, real* y) { quor::AddScaled(n, t, x, y); }
  static void DivideItems(u64 n, real* x, real d) {
    for (u64 i = 0; i < n; ++i) x[i] /= d;
  }
  static void Negate(u64 n, real* x) {
    for (u64 i = 0; i < n; ++i) x[i] = -x[i];
  }
  static void Rotation(real& a, real& b, real& c, real& s) { rGivensRotation(&a, &b, &c, &s); }
  static void RotatePair(u64 n, real* x, real* y, real c, real s) {
    quor::RotatePair(n, x, y, c, s);
  }
};

}  // namespace

extern "C" QUOR_API StatusCode RMatSVD(real* x, u64 n, u64 p, real* u, real* s, real* v, u32 job) {
  if (!x || n == 0 || p == 0) return ZQ_MISSING_ARGUMENTS;
  if (!s) return ZQ_MISSING_OUTPUT_BUFFER;
  const bool want_u = job % 100 / 10 != 0, want_v = job % 10 != 0;
  if ((want_u && !u) || (want_v && !v)) return ZQ_MISSING_OUTPUT_BUFFER;
  u32 status = ZQ_OK;
  OwnedReals e, w;
  if (!e.Allocate(&status, p, 1) || !w.Allocate(&status, n, 1)) return status;
  const bool converged =
      BidiagonalSvd<RealKernels>::Decompose(x, n, p, u, s, v, job, e.get(), w.get());
  return converged ? ZQ_OK : ZQ_TOO_MANY_ITERATIONS;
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

real quor::MakeReflector(u64 len, real* v) { return -ReflectorHead<RealKernels>(len, v); }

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
