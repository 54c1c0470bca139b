// Coefficient tables of the Chebyshev and Laguerre polynomials, into the caller's array or into
// a new one.
#include <cmath>

#include "quor/memory.h"
#include "quor/special_polynomials.h"
#include "quor/status.h"
#include "runtime/core/exports.h"

namespace {

// 2 q - p: exact in doubles while the coefficients stay below 2^53 and then rounded once; in
// integers formed on unsigned words (doubling by a shift), which the degree limits keep within
// the signed range (2 q and -p have one sign, so |2 q| <= |2 q - p| fits too).
real TwiceLess(real q, real p) { return 2 * q - p; }
i64 TwiceLess(i64 q, i64 p) {
  return static_cast<i64>((static_cast<u64>(q) << 1) - static_cast<u64>(p));
}

// The coefficients of T_n (first = 1) or U_n (first = 2), n <= the table's limit, by
// P_(k+1)[i] = 2 P_k[i - 1] - P_(k-1)[i]. P_k has non-zero coefficients only where i has the
// parity of k, so P_(k-1) and P_k share the one array c, and P_(k+1) replaces P_(k-1) in place.
template <class T>
void FillChebyshev(u64 n, T* c, T first) {
  for (u64 i = 0; i <= n; ++i) c[i] = 0;
  c[0] = 1;  // P_0
  if (n == 0) return;
  c[1] = first;  // P_1
  for (u64 k = 1; k < n; ++k) {
    u64 i = (k + 1) % 2;
    if (i == 0) {
      c[0] = -c[0];
      i = 2;
    }
    for (; i <= k + 1; i += 2) c[i] = TwiceLess(c[i - 1], c[i]);
  }
  // What is left of P_(n-1).
  for (u64 i = (n + 1) % 2; i <= n; i += 2) c[i] = 0;
}

template <class T>
StatusCode ChebyshevTable(u64 n, T* c, T first, u64 max_degree) {
  if (!c) return ZQ_MISSING_OUTPUT_BUFFER;
  if (n > max_degree) return ZQ_OVERFLOW;
  FillChebyshev(n, c, first);
  return ZQ_OK;
}

real* NewArray(u32* status, u64 n, real*) { return RArrNew(status, n); }
i64* NewArray(u32* status, u64 n, i64*) { return IQArrNew(status, n); }
void KillArray(real** a) { RArrKill(reinterpret_cast<void**>(a)); }
void KillArray(i64** a) { IQArrKill(reinterpret_cast<void**>(a)); }

// A new array of n + 1 elements filled by fill(n, array); nothing is allocated for a degree
// above max_degree, which gets the status fill gives it.
template <class T, class Fill>
T* NewTable(u32* status, u64 n, u64 max_degree, Fill fill) {
  u32 ignored;
  if (!status) status = &ignored;
  if (n > max_degree) {
    T unused;
    *status = fill(n, &unused);
    return nullptr;
  }
  T* a = NewArray(status, n + 1, static_cast<T*>(nullptr));
  if (!a) return nullptr;
  *status = fill(n, a);
  if (*status != ZQ_OK) KillArray(&a);
  return a;
}

// L_n^(alpha) has the coefficients c_i = (-1)^i C(n + alpha, n - i)/i!, so that
// c_i = -c_(i-1) (n - i + 1)/(i (i + alpha)). For a negative integer alpha = -m with m <= n the
// coefficients below i = m vanish (C(n - m, n - i) = 0) and c_m = (-1)^m/m!; otherwise
// c_0 = C(n + alpha, n) = prod_(j=1..n) (j + alpha)/j.
u64 LaguerreFirstNonZero(u64 n, real alpha) {
  if (alpha >= 0 || alpha < -static_cast<real>(n) || alpha != std::floor(alpha)) return 0;
  return static_cast<u64>(-alpha);
}

// prod_(j=1..n) (j + alpha)/j. For alpha far below -1 the first factors are large and the last
// ones small, so the running product is kept near 1 by powers of two (exactly) and scaled back
// once: it overflows only where C(n + alpha, n) itself does.
real LaguerreFirstCoefficient(u64 n, real alpha) {
  real v = 1.0;
  int exponent = 0;
  for (u64 j = 1; j <= n; ++j) {
    v = v * ((static_cast<real>(j) + alpha) / static_cast<real>(j));
    if (!(std::fabs(v) > 0x1p-512 && std::fabs(v) < 0x1p512)) {
      int e = 0;
      v = std::frexp(v, &e);  // 0, infinities and NaN come back as they are
      exponent += e;
      if (exponent > 4096 || exponent < -4096) break;  // beyond any double either way
    }
  }
  return std::ldexp(v, exponent);
}

StatusCode FillLaguerre(u64 n, real* c, real alpha) {
  const u64 first = LaguerreFirstNonZero(n, alpha);
  real v = 1.0;
  if (first == 0) {
    v = LaguerreFirstCoefficient(n, alpha);
  } else {
    for (u64 j = 1; j <= first; ++j) v = -v / static_cast<real>(j);
  }
  for (u64 i = 0; i < first; ++i) c[i] = 0;
  c[first] = v;
  for (u64 i = first + 1; i <= n && std::isfinite(v); ++i) {
    const real ir = static_cast<real>(i);
    v = (((-v) * (static_cast<real>(n - i) + 1.0)) * (1.0 / ir)) * (1.0 / (ir + alpha));
    c[i] = v;
  }
  return std::isfinite(v) ? ZQ_OK : ZQ_OVERFLOW;
}

}  // namespace

extern "C" QUOR_API StatusCode rChebyshevTFillPoly(u64 n, real* c) {
  return ChebyshevTable<real>(n, c, 1, QUOR_CHEBYSHEV_T_MAX_DEGREE);
}

extern "C" QUOR_API StatusCode rChebyshevUFillPoly(u64 n, real* c) {
  return ChebyshevTable<real>(n, c, 2, QUOR_CHEBYSHEV_U_MAX_DEGREE);
}

extern "C" QUOR_API StatusCode rChebyshevTFillPolyIQ(u64 n, i64* c) {
  return ChebyshevTable<i64>(n, c, 1, QUOR_CHEBYSHEV_T_MAX_DEGREE_IQ);
}

extern "C" QUOR_API StatusCode rChebyshevUFillPolyIQ(u64 n, i64* c) {
  return ChebyshevTable<i64>(n, c, 2, QUOR_CHEBYSHEV_U_MAX_DEGREE_IQ);
}

extern "C" QUOR_API real* rChebyshevTNewPoly(u32* status, u64 n) {
  return NewTable<real>(status, n, QUOR_CHEBYSHEV_T_MAX_DEGREE, rChebyshevTFillPoly);
}

extern "C" QUOR_API real* rChebyshevUNewPoly(u32* status, u64 n) {
  return NewTable<real>(status, n, QUOR_CHEBYSHEV_U_MAX_DEGREE, rChebyshevUFillPoly);
}

extern "C" QUOR_API i64* rChebyshevTNewPolyIQ(u32* status, u64 n) {
  return NewTable<i64>(status, n, QUOR_CHEBYSHEV_T_MAX_DEGREE_IQ, rChebyshevTFillPolyIQ);
}

extern "C" QUOR_API i64* rChebyshevUNewPolyIQ(u32* status, u64 n) {
  return NewTable<i64>(status, n, QUOR_CHEBYSHEV_U_MAX_DEGREE_IQ, rChebyshevUFillPolyIQ);
}

extern "C" QUOR_API StatusCode rLaguerreFillPoly(u64 n, real* c, real alpha) {
  if (!c) return ZQ_MISSING_OUTPUT_BUFFER;
  if (n > QUOR_LAGUERRE_MAX_DEGREE) return ZQ_TOO_MANY_ITEMS;
  if (!std::isfinite(alpha)) return ZQ_ILLEGAL_ARGUMENT;
  return FillLaguerre(n, c, alpha);
}

extern "C" QUOR_API real* rLaguerreNewPoly(u32* status, u64 n, real alpha) {
  return NewTable<real>(status, n, QUOR_LAGUERRE_MAX_DEGREE, [alpha](u64 degree, real* c) {
    return rLaguerreFillPoly(degree, c, alpha);
  });
}
