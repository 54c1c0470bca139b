// Linear least-squares fits solved directly through their normal equations.
#include "quor/linear_fits.h"

#include <cmath>

#include "arrays/linear_algebra/linear_algebra_kernels.h"
#include "quor/arrays_inversion.h"
#include "quor/reals.h"
#include "quor/special_polynomials.h"
#include "quor/status.h"

using namespace quor;

// Fits a straight line, or a weighted sum of basis functions, by summing products over the points
// and solving the resulting equations without iteration. The line fit skips pairs with a
// non-finite x or y; the general fit filters nothing, so one NaN spreads through its sums. The
// general fit builds its right-hand side in the caller's coefficient array.
extern "C" QUOR_API StatusCode LinearRegression(const real* x, const real* y, u64 n, real* slope,
                                                real* intercept, real* deviation) {
  if (!x || !y || n == 0) return ZQ_MISSING_ARGUMENTS;
  if (!slope || !intercept) return ZQ_MISSING_PARAMETERS;
  auto usable = [x, y](u64 i) { return std::isfinite(x[i]) && std::isfinite(y[i]); };
  real m = 0, sx = 0, sy = 0, sxy = 0, sxx = 0;
  for (u64 i = 0; i < n; ++i) {
    if (!usable(i)) continue;
    m += 1;
    sx += x[i];
    sy += y[i];
    sxy += x[i] * y[i];
    sxx += x[i] * x[i];
  }
  // 0/0 for fewer than two usable pairs (or all at one abscissa): the undefined real.
  const real b = (m * sxy - sx * sy) / (m * sxx - sx * sx);
  // The points (0, 1), (1, 3), (2, 5) give sx = 3, sy = 9, sxy = 13, sxx = 5, so b = 12 / 6 = 2
  // and a = (9 - 6) / 3 = 1.
  const real a = (sy - b * sx) / m;
  *slope = b;
  *intercept = a;
  if (deviation) {
    real ss = 0;
    for (u64 i = 0; i < n; ++i) {
      if (!usable(i)) continue;
      const real r = y[i] - b * x[i] - a;
      ss += r * r;
    }
    *deviation = std::sqrt(ss / (m - 1));
  }
  // Fewer than two usable pairs also end here, so callers must test the slope for NaN.
  return ZQ_OK;
}

// Each weight multiplies a squared residual: for errors sigma, pass 1 / sigma^2.
extern "C" QUOR_API StatusCode MultiLinearFit(u64 m, real* coefficients, u64 n, const real* x,
                                              const real* y, const real* weights,
                                              LinearFitBasis basis) {
  if (!coefficients) return ZQ_MISSING_OUTPUT_BUFFER;
  if (m == 0 || !x || !y || !weights || !basis) return ZQ_MISSING_INPUT;
  u32 status = ZQ_OK;
  OwnedReals gram, values;
  if (!gram.Allocate(&status, m, m, true) || !values.Allocate(&status, m, 1)) return status;
  real* g = gram.get();
  real* f = values.get();
  real* b = coefficients;
  for (u64 k = 0; k < m; ++k) b[k] = 0;
  // Point by point: the basis values once, then their weighted products into G (column-major,
  // G[j][k] at k * m + j) and the right-hand side.
  for (u64 i = 0; i < n; ++i) {
    for (u64 k = 0; k < m; ++k) f[k] = basis(x[i], k);
    const real w = weights[i];
    for (u64 k = 0; k < m; ++k) {
      const real wf = w * f[k];
      b[k] += y[i] * wf;
      real* column = g + k * m;
      // Fills both triangles of G and only adds, so g must start at zero.
      for (u64 j = 0; j < m; ++j) column[j] += f[j] * wf;
    }
  }
  // The caller's earlier coefficients are already overwritten, whatever status comes back.
  return RMatInvert(g, m, b, 1);
}

extern "C" QUOR_API StatusCode MultiLinearFitChebyshev(u64 m, real* coefficients, u64 n,
                                                       const real* x, const real* y,
                                                       const real* weights) {
  return MultiLinearFit(m, coefficients, n, x, y, weights, rChebyshevT);
}
