// Interpolation in tables of points and extrapolation of sampled curves to the abscissa 0.
#include <cmath>

#include "arrays/basics/table_search.h"
#include "arrays/linear_algebra/linear_algebra_kernels.h"
#include "quor/arrays_interpolation.h"
#include "quor/arrays_inversion.h"
#include "quor/arrays_savitzky_golay.h"
#include "quor/arrays_search.h"
#include "quor/linear_fits.h"
#include "quor/memory.h"
#include "quor/reals.h"
#include "quor/special_factorials.h"
#include "quor/special_polynomials.h"
#include "quor/status.h"

using namespace quor;

namespace {

// The two table layouts behind one interface: abscissa and value of point i.
struct PairTable {
  const real* xy;
  bool Present() const { return xy != nullptr; }
  real X(u64 i) const { return xy[2 * i]; }
  real Y(u64 i) const { return xy[2 * i + 1]; }
};

struct SplitTable {
  const real* xs;
  const real* ys;
  bool Present() const { return xs && ys; }
  real X(u64 i) const { return xs[i]; }
  real Y(u64 i) const { return ys[i]; }
};

template <class Table>
u64 Bracket(const Table& t, u64 n, real x) {
  return BracketLow(n, x, [&t](u64 i) { return t.X(i); });
}

template <class Table>
real Linear(const Table& t, u64 n, real x) {
  if (!t.Present() || n == 0) return ___NAN;
  if (x <= t.X(0)) return t.Y(0);
  if (x >= t.X(n - 1)) return t.Y(n - 1);
  const u64 lo = Bracket(t, n, x);
  return rIntExt2L(x, t.X(lo), t.X(lo + 1), t.Y(lo), t.Y(lo + 1));
}

template <class Table>
real Quadratic(const Table& t, u64 n, real x) {
  if (!t.Present() || n < 3) return ___NAN;
  if (x <= t.X(0)) return t.Y(0);
  if (x >= t.X(n - 1)) return t.Y(n - 1);
  const u64 lo = Bracket(t, n, x), hi = lo + 1;
  // The nearer bracketing point is the middle one, kept off the ends.
  u64 j = t.X(hi) - x > x - t.X(lo) ? lo : hi;
  if (j < 1) j = 1;
  if (j > n - 2) j = n - 2;
  return rIntExt3Q(x, t.X(j - 1), t.X(j), t.X(j + 1), t.Y(j - 1), t.Y(j), t.Y(j + 1));
}

template <class Table>
real Lagrange(const Table& t, u64 n, real x) {
  if (!t.Present() || n < 2) return ___NAN;
  real sum = 0;
  for (u64 i = 0; i < n; ++i) {
    real num = 1, den = 1;
    for (u64 j = 0; j < n; ++j) {
      if (j == i) continue;
      num *= x - t.X(j);
      den *= t.X(i) - t.X(j);
    }
    if (den == 0) return ___NAN;
    sum += t.Y(i) * num / den;
  }
  return sum;
}

template <class Table>
real Newton(const Table& t, u64 n, real x, real* w, u64 mode) {
  if (!t.Present() || !w || n < 2) return ___NAN;
  // w[i] ends as the divided difference f[x_i .. x_(n-1)].
  for (u64 i = 0; i < n; ++i) w[i] = t.Y(i);
  for (u64 k = 1; k < n; ++k)
    for (u64 i = 0; i + k < n; ++i) w[i] = (w[i + 1] - w[i]) / (t.X(i + k) - t.X(i));
  if (mode != 1) {
    real v = w[0];
    for (u64 i = 1; i < n; ++i) v = v * (x - t.X(i)) + w[i];
    return v;
  }
  // Repeated synthetic division of the Newton form by (x - x_i) gives the Taylor coefficients at
  // x, one per pass; times k! they are the derivatives.
  for (u64 i = 0, j = n - 1; i < j; ++i, --j) {
    const real s = w[i];
    w[i] = w[j];
    w[j] = s;
  }
  for (u64 k = 1; k < n; ++k) {
    u64 j = n - 1;
    for (u64 i = k; i < n; ++i) {
      --j;
      w[j] += w[j + 1] * (x - t.X(i));
    }
    w[j] *= rFactorial(static_cast<i64>(k - 1));
  }
  w[n - 1] *= rFactorial(static_cast<i64>(n - 1));
  return w[0];
}

// The low edge of the fullest of n bins spanning the values (the first of equal counts); the
// counts are kept as reals in the caller's work block.
real MostFrequent(const real* v, u64 n, real* counts) {
  u64 at_lo, at_hi;
  const real range = RArrRangeMinMax(n, v, &at_lo, &at_hi);
  if (at_lo == kNoIndex) return ___NAN;
  const real lo = v[at_lo], h = range / static_cast<real>(n);
  for (u64 b = 0; b < n; ++b) counts[b] = 0;
  for (u64 i = 0; i < n; ++i) {
    const real q = h > 0 ? (v[i] - lo) / h : 0.0;
    u64 bin = 0;
    if (q >= static_cast<real>(n - 1))
      bin = n - 1;
    else if (q > 0)  // also false for the undefined real, which then counts in the first bin
      bin = static_cast<u64>(q);
    ++counts[bin];
  }
  u64 best = 0;
  for (u64 b = 1; b < n; ++b)
    if (counts[b] > counts[best]) best = b;
  return lo + static_cast<real>(best) * h;
}

}  // namespace

extern "C" QUOR_API real rIntExt2L(real x, real x1, real x2, real y1, real y2) {
  return y1 + (y2 - y1) * (x - x1) / (x2 - x1);
}

extern "C" QUOR_API real rIntExt3Q(real x, real x1, real x2, real x3, real y1, real y2, real y3) {
  const real s23 = (y3 - y2) / (x3 - x2), s12 = (y2 - y1) / (x2 - x1);
  const real a = (s23 - s12) / (x3 - x1);
  // The slope at x2, taken over the longer side.
  const real b = x3 + x1 >= 2 * x2 ? s23 - a * (x3 - x2) : s12 + a * (x2 - x1);
  return y2 + (x - x2) * (b + a * (x - x2));
}

extern "C" QUOR_API real rIntExt3QExtreme(real x1, real x2, real x3, real y1, real y2, real y3,
                                          real* xe, real* ye) {
  const real s23 = (y3 - y2) / (x3 - x2);
  const real c = 2 * (s23 - (y1 - y2) / (x1 - x2)) / (x3 - x1);
  const real b = s23 - c * (x3 - x2) / 2;
  const real u = b / c;
  if (xe) *xe = x2 - u;
  if (ye) *ye = y2 - b * u / 2;
  return c;
}

extern "C" QUOR_API real RArrIntExt2LXYarr(real x, const real* xy, u64 n) {
  return Linear(PairTable{xy}, n, x);
}
extern "C" QUOR_API real RArrIntExt2LXarrYarr(real x, const real* xs, const real* ys, u64 n) {
  return Linear(SplitTable{xs, ys}, n, x);
}
extern "C" QUOR_API real RArrIntExt3QXYarr(real x, const real* xy, u64 n) {
  return Quadratic(PairTable{xy}, n, x);
}
extern "C" QUOR_API real RArrIntExt3QXarrYarr(real x, const real* xs, const real* ys, u64 n) {
  return Quadratic(SplitTable{xs, ys}, n, x);
}
extern "C" QUOR_API real RArrIntExtLagrangeXYarr(real x, const real* xy, u64 n) {
  return Lagrange(PairTable{xy}, n, x);
}
extern "C" QUOR_API real RArrIntExtLagrangeXarrYarr(real x, const real* xs, const real* ys, u64 n) {
  return Lagrange(SplitTable{xs, ys}, n, x);
}
extern "C" QUOR_API real RArrIntExtNewtonXYarr(real x, const real* xy, u64 n, real* work,
                                               u64 mode) {
  return Newton(PairTable{xy}, n, x, work, mode);
}
extern "C" QUOR_API real RArrIntExtNewtonXarrYarr(real x, const real* xs, const real* ys, u64 n,
                                                  real* work, u64 mode) {
  return Newton(SplitTable{xs, ys}, n, x, work, mode);
}

extern "C" QUOR_API StatusCode ExtrapToZeroByCheby(const real* x, const real* y, real* result,
                                                   u64 n, u64 order) {
  if (!x || !y) return ZQ_MISSING_INPUT;
  if (n == 0) return ZQ_ILLEGAL_PARAMETERS;
  if (!result) return ZQ_MISSING_OUTPUT_BUFFER;
  u64 count;
  if (!CheckedAdd(order, 1, &count)) return ZQ_NO_MEMORY;
  u32 status = ZQ_OK;
  OwnedReals scaled, weights, coefficients;
  if (!scaled.Allocate(&status, n, 1) || !weights.Allocate(&status, n, 1) ||
      !coefficients.Allocate(&status, count, 1))
    return status;
  const real last = x[n - 1];
  for (u64 i = 0; i < n; ++i) {
    scaled.get()[i] = x[i] / last;
    weights.get()[i] = 1.0;
  }
  status = MultiLinearFitChebyshev(count, coefficients.get(), n, scaled.get(), y, weights.get());
  if (status != ZQ_OK) return status;
  *result = rChebyshevTSeries(0.0, coefficients.get(), order);
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode ExtrapToZeroByInterpolation(real x0, real dx, const real* y, u64 n,
                                                           u64 m, real* result) {
  if (!y || !result || x0 == 0 || dx == 0 || n == 0) return ZQ_MISSING_ARGUMENTS;
  u32 status = ZQ_OK;
  OwnedReals system, weights;
  if (!system.Allocate(&status, n, n) || !weights.Allocate(&status, n, 1)) return status;
  real* a = system.get();
  real* w = weights.get();
  // Weights a_i with x0^e + sum_i a_i X_(i+1)^e = 0 for every exponent 0 .. n but m: the
  // combination y0 + sum a_i y_(i+1) then keeps only the x^m term of the polynomial.
  for (u64 j = 0; j < n; ++j) {
    const real e = static_cast<real>(j < m ? j : j + 1);
    for (u64 i = 0; i < n; ++i) a[i * n + j] = std::pow(x0 + static_cast<real>(i + 1) * dx, e);
    w[j] = -std::pow(x0, e);
  }
  status = RMatInvert(a, n, w, 1);
  if (status != ZQ_OK) return status;
  const real em = static_cast<real>(m);
  real num = y[0], den = std::pow(x0, em);
  for (u64 i = 0; i < n; ++i) {
    num += w[i] * y[i + 1];
    den += w[i] * std::pow(x0 + static_cast<real>(i + 1) * dx, em);
  }
  *result = num / den;
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode ExtrapToZeroBySavGol(const real* y, real x0, real dx, real* result,
                                                    real* gain, u64 d, u64 w, u64 p) {
  if (!y) return ZQ_MISSING_INPUT;
  if (dx == 0) return ZQ_ILLEGAL_PARAMETERS;
  if (!result) return ZQ_MISSING_OUTPUT_BUFFER;
  *result = 0.0;
  // Samples y_k at x0 + k dx over an odd window from k = 0: x = 0 lies -x0/dx samples from the
  // first, so that many minus half the window from its centre.
  const u64 window = w | 1;
  const real offset = -x0 / dx - static_cast<real>(window / 2);
  if (d > p || p >= window || !std::isfinite(offset)) return ZQ_ILLEGAL_ARGUMENT;
  real* c = RArrNewSGcoeff(d, window, p, offset, gain);
  if (!c) return ZQ_NO_MEMORY;
  real sum = 0.0;
  for (u64 k = 0; k < window; ++k) sum += c[k] * y[k];
  RArrKill(reinterpret_cast<void**>(&c));
  // The d-th derivative in units of the spacing over d!: the d-th Taylor coefficient at 0.
  *result = sum / rFactorial(static_cast<i64>(d));
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RArrExt2ZeroByLinearFit(const real* x, const real* y, u64 n,
                                                       real* intercept, real* slope) {
  if (!x || !y) return ZQ_MISSING_ARGUMENTS;
  if (!intercept || !slope) return ZQ_MISSING_PARAMETERS;
  if (n < 2) return ZQ_ILLEGAL_ARGUMENT;
  const u64 fits = n - 1;
  u32 status = ZQ_OK;
  OwnedReals slopes, intercepts, counts;
  if (!slopes.Allocate(&status, fits, 1) || !intercepts.Allocate(&status, fits, 1) ||
      !counts.Allocate(&status, fits, 1))
    return status;
  for (u64 k = 2; k <= n; ++k)
    LinearRegression(x, y, k, &slopes.get()[k - 2], &intercepts.get()[k - 2], nullptr);
  *intercept = MostFrequent(intercepts.get(), fits, counts.get());
  *slope = MostFrequent(slopes.get(), fits, counts.get());
  return ZQ_OK;
}
