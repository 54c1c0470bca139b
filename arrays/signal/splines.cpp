// The natural cubic spline, the quadratic spline with a continuous slope, and the piecewise
// polynomial with continuous derivatives at the junctions of its segments.
#include <algorithm>
#include <cmath>

#include "arrays/linear_algebra/linear_algebra_kernels.h"
#include "arrays/basics/table_search.h"
#include "quor/arrays_inversion.h"
#include "quor/arrays_splines.h"
#include "quor/reals.h"
#include "quor/status.h"

using namespace quor;

namespace {

// The second derivatives of the natural cubic spline through the knots, by the tridiagonal
// sweep: forward elimination into y2 (as the multipliers) and u, then back-substitution.
void NaturalSecondDerivatives(const real* x, const real* y, u64 n, real* y2, real* u) {
  y2[0] = u[0] = 0.0;
  for (u64 i = 1; i + 1 < n; ++i) {
    const real sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
    const real p = sig * y2[i - 1] + 2.0;
    y2[i] = (sig - 1.0) / p;
    const real jump = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
    u[i] = (6.0 * jump / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
  }
  y2[n - 1] = 0.0;
  for (u64 k = n - 1; k-- > 0;) y2[k] = y2[k] * y2[k + 1] + u[k];
}

// The first nd derivatives (q = 1 .. nd) of sum_j a[j] (t - c)^j, at t.
void PolynomialDerivatives(const real* a, u64 count, real c, real t, u64 nd, real* out) {
  const real dt = t - c;
  for (u64 q = 1; q <= nd; ++q) {
    real sum = 0.0;
    for (u64 j = count; j-- > q;) {
      real falling = 1.0;  // j! / (j - q)!
      for (u64 r = 0; r < q; ++r) falling *= static_cast<real>(j - r);
      sum += a[j] * falling * std::pow(dt, static_cast<real>(j - q));
    }
    out[q - 1] = sum;
  }
}

real PolynomialValue(const real* a, u64 count, real c, real t) {
  const real dt = t - c;
  real v = 0.0;
  for (u64 j = count; j-- > 0;) v = v * dt + a[j];
  return v;
}

}  // namespace

extern "C" QUOR_API StatusCode RArrSpline3XarrYarr(const real* x, const real* y, u64 n,
                                                   const real* queries, real* results, u64 m) {
  if (!x || !y || !queries || n < 2) return ZQ_MISSING_ARGUMENTS;
  if (!results) return ZQ_MISSING_OUTPUT_BUFFER;
  u32 status = ZQ_OK;
  OwnedReals y2, u;
  if (!y2.Allocate(&status, n, 1) || !u.Allocate(&status, n - 1, 1)) return status;
  NaturalSecondDerivatives(x, y, n, y2.get(), u.get());
  const real* d2 = y2.get();
  for (u64 k = 0; k < m; ++k) {
    const real t = queries[k];
    const u64 lo = BracketLow(n, t, [x](u64 i) { return x[i]; });
    const u64 hi = lo + 1;
    const real h = x[hi] - x[lo];
    if (h == 0.0) return ZQ_ILLEGAL_ARGUMENT;
    const real a = (x[hi] - t) / h, b = 1.0 - a;
    results[k] = a * y[lo] + b * y[hi] +
                 ((a * a * a - a) * d2[lo] + (b * b * b - b) * d2[hi]) * (h * h) / 6.0;
  }
  return ZQ_OK;
}

extern "C" QUOR_API real rSplineQ2(real t, real x1, real x2, real y1, real y2, real* slope) {
  if (!slope) return ___NAN;
  const real h = x2 - x1, d = *slope;
  const real c = ((y2 - y1) / h - d) / h;
  *slope = d + 2.0 * c * h;
  return y1 + (t - x1) * (d + c * (t - x1));
}

extern "C" QUOR_API StatusCode RArrSpline2XarrYarr(const real* x, const real* y, u64 n,
                                                   const real* queries, real* results, u64 m,
                                                   i64 start_mode) {
  if (m == 0) return ZQ_OK;
  if (!results) return ZQ_MISSING_OUTPUT_BUFFER;
  if (!x || !y || n < 2) return ZQ_MISSING_INPUT;
  if (!queries) return ZQ_MISSING_ARGUMENTS;
  real slope = (y[1] - y[0]) / (x[1] - x[0]);
  if (start_mode == 2 && n >= 3) {
    const real d1 = x[1] - x[0], d2 = x[2] - x[0];
    slope = ((y[1] - y[0]) * d2 / d1 - (y[2] - y[0]) * d1 / d2) / (x[2] - x[1]);
  }
  u64 k = 0;
  for (u64 i = 1; i < n && k < m; ++i) {
    real next_slope = slope;
    const bool last = i + 1 == n;
    // Every pending query up to x[i] (all of them on the last interval) lies on this parabola.
    while (k < m && (last || queries[k] <= x[i])) {
      real s = slope;
      results[k] = rSplineQ2(queries[k], x[i - 1], x[i], y[i - 1], y[i], &s);
      ++k;
    }
    rSplineQ2(x[i], x[i - 1], x[i], y[i - 1], y[i], &next_slope);
    slope = next_slope;
  }
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RArrSplineEx(const real* x, const real* y, u64 n,
                                            const real* derivatives, const void* tag, u64 nd,
                                            const real* queries, real* results, u64 m, u64 order,
                                            u64 step) {
  if (!x || !y || !queries || (nd > 0 && (!derivatives || !tag))) return ZQ_MISSING_ARGUMENTS;
  if (!results || m == 0) return ZQ_MISSING_OUTPUT_BUFFER;
  if (step == 0 || n < 2 || order <= step) return ZQ_ILLEGAL_PARAMETERS;
  if ((order - step) % 2 == 0) --order;
  const u64 pad = (order - 1 - step) / 2;
  for (u64 k = 0; k < m; ++k) results[k] = ___NAN;

  // The largest system: a window of step + 1 + 2 pad knots and nd derivative conditions.
  const u64 max_window = std::min(n, step + 1 + 2 * pad);
  u32 status = ZQ_OK;
  OwnedReals system, coefficients, carried;
  u64 max_count;
  if (!CheckedAdd(max_window, nd, &max_count)) return ZQ_NO_MEMORY;
  if (!system.Allocate(&status, max_count, max_count) ||
      !coefficients.Allocate(&status, max_count, 1) || !carried.Allocate(&status, nd, 1))
    return status;
  real* d = carried.get();
  for (u64 q = 0; q < nd; ++q) d[q] = derivatives[q];

  u64 next = 0;  // the next query to take
  for (u64 s = 0, e = 0; e < n - 1; s = e) {
    e = step < n - 1 - s ? s + step : n - 1;
    const u64 first = s > pad ? s - pad : 0, last = std::min(n - 1, e + pad);
    const u64 points = last - first + 1, count = points + nd;
    const real c = (x[s] + x[e]) / 2.0;
    real* a = system.get();
    real* b = coefficients.get();
    // Row r, coefficient j at a[j * count + r]: the values at the window's knots ...
    for (u64 r = 0; r < points; ++r) {
      const real dt = x[first + r] - c;
      real power = 1.0;
      for (u64 j = 0; j < count; ++j, power *= dt) a[j * count + r] = power;
      b[r] = y[first + r];
    }
    // ... then derivative q = 1 .. nd at the segment's start.
    const real ds = x[s] - c;
    for (u64 q = 1; q <= nd; ++q) {
      const u64 r = points + q - 1;
      for (u64 j = 0; j < count; ++j) {
        real entry = 0.0;
        if (j >= q) {
          entry = std::pow(ds, static_cast<real>(j - q));
          for (u64 t = 0; t < q; ++t) entry *= static_cast<real>(j - t);
        }
        a[j * count + r] = entry;
      }
      b[r] = d[q - 1];
    }
    const StatusCode solved = RMatInvert(a, count, b, 1);
    if (solved != ZQ_OK) return solved;

    // Queries before the segment lie before x[0] (later segments start further on): skip them.
    while (next < m && queries[next] < x[s]) ++next;
    while (next < m && queries[next] <= x[e]) {
      results[next] = PolynomialValue(b, count, c, queries[next]);
      ++next;
    }
    if (e < n - 1) PolynomialDerivatives(b, count, c, x[e], nd, d);
  }
  return ZQ_OK;
}
