// Linear least-squares fits solved directly through their normal equations.
#include "quor/linear_fits.h"

#include <cmath>
#include <cstdio>

#include "arrays/linear_algebra/linear_algebra_kernels.h"
#include "quor/arrays_inversion.h"
#include "quor/arrays_matrix.h"
#include "quor/arrays_savitzky_golay.h"
#include "quor/console.h"
#include "quor/probability_distributions.h"
#include "quor/probability_tests.h"
#include "quor/reals.h"
#include "quor/special_polynomials.h"
#include "quor/status.h"
#include "runtime/core/memory.h"

using namespace quor;

namespace {

// Solves the weighted normal equations of a design with m columns: design(i, d) writes the m
// design values of point i into d. The right-hand side, then the solution, is `coefficients`.
template <class Design>
StatusCode SolveNormalEquations(u64 m, real* coefficients, u64 n, const real* y,
                                const real* weights, Design design) {
  // More unknowns than points make the system singular whatever the data: answered before the
  // m x m equations are allocated.
  if (m > n) return ZQ_ILLEGAL_ARGUMENT;
  u32 status = ZQ_OK;
  OwnedReals gram, values;
  if (!gram.Allocate(&status, m, m, true) || !values.Allocate(&status, m, 1)) return status;
  real* g = gram.get();
  real* f = values.get();
  real* b = coefficients;
  for (u64 k = 0; k < m; ++k) b[k] = 0;
  // Point by point: the design values once, then their weighted products into G (column-major,
  // G[j][k] at k * m + j) and the right-hand side.
  for (u64 i = 0; i < n; ++i) {
    design(i, f);
    const real w = weights[i];
    for (u64 k = 0; k < m; ++k) {
      const real wf = w * f[k];
      b[k] += y[i] * wf;
      real* column = g + k * m;
      for (u64 j = 0; j < m; ++j) column[j] += f[j] * wf;
    }
  }
  // Equilibrated: G'[j][k] = G[j][k] / (d_j d_k) with d_j = sqrt(G[j][j]), b'_k = b_k / d_k, so
  // that basis functions of very different sizes (powers of large abscissae) do not look
  // singular to the solver's relative pivot test; c_k = c'_k / d_k.
  for (u64 k = 0; k < m; ++k) {
    const real d = std::sqrt(g[k * m + k]);
    f[k] = d > 0 && std::isfinite(d) ? 1 / d : 1;
  }
  for (u64 k = 0; k < m; ++k) {
    b[k] *= f[k];
    for (u64 j = 0; j < m; ++j) g[k * m + j] *= f[j] * f[k];
  }
  status = RMatInvert(g, m, b, 1);
  if (status == ZQ_OK)
    for (u64 k = 0; k < m; ++k) b[k] *= f[k];
  return status;
}

}  // namespace

extern "C" QUOR_API StatusCode LinearRegression(const real* x, const real* y, u64 n, real* slope,
                                                real* intercept, real* deviation) {
  if (!x || !y || n == 0) return ZQ_MISSING_ARGUMENTS;
  if (!slope || !intercept) return ZQ_MISSING_PARAMETERS;
  auto usable = [x, y](u64 i) { return std::isfinite(x[i]) && std::isfinite(y[i]); };
  real m = 0, sx = 0, sy = 0, sxy = 0, sxx = 0;
  real first = 0;
  bool spread = false;  // two usable abscissae differ
  for (u64 i = 0; i < n; ++i) {
    if (!usable(i)) continue;
    if (m == 0) first = x[i];
    spread = spread || x[i] != first;
    m += 1;
    sx += x[i];
    sy += y[i];
    sxy += x[i] * y[i];
    sxx += x[i] * x[i];
  }
  // Fewer than two usable pairs, or all at one abscissa, determine no line.
  if (!spread) return ZQ_ILLEGAL_DATA;
  const real b = (m * sxy - sx * sy) / (m * sxx - sx * sx);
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
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode MultiLinearFit(u64 m, real* coefficients, u64 n, const real* x,
                                              const real* y, const real* weights,
                                              LinearFitBasis basis) {
  if (!coefficients) return ZQ_MISSING_OUTPUT_BUFFER;
  if (m == 0 || !x || !y || !weights || !basis) return ZQ_MISSING_INPUT;
  return SolveNormalEquations(m, coefficients, n, y, weights, [&](u64 i, real* f) {
    for (u64 k = 0; k < m; ++k) f[k] = basis(x[i], k);
  });
}

extern "C" QUOR_API StatusCode MultiLinearFitChebyshev(u64 m, real* coefficients, u64 n,
                                                       const real* x, const real* y,
                                                       const real* weights) {
  return MultiLinearFit(m, coefficients, n, x, y, weights, rChebyshevT);
}

extern "C" QUOR_API StatusCode ExponentialMultiLinearFit(u64 m, real* coefficients, u64 n,
                                                         const real* x, const real* y,
                                                         real* weights, LinearFitBasis basis) {
  if (!coefficients) return ZQ_MISSING_OUTPUT_BUFFER;
  if (m == 0 || !x || !y || !weights || !basis) return ZQ_MISSING_INPUT;
  u32 status = ZQ_OK;
  OwnedReals logs;
  if (!logs.Allocate(&status, n, 1)) return status;
  real* ly = logs.get();
  for (u64 i = 0; i < n; ++i) {
    if (y[i] > 0) {
      ly[i] = std::log(y[i]);
      continue;
    }
    // The point takes no part; its logarithm is never weighed.
    ly[i] = 0;
    weights[i] = 0;
    char line[512];
    std::snprintf(line, sizeof line,
                  "\n Warning: point (x,y) = (%.5g,%.5g) is pathological in an exponential fit.",
                  x[i], y[i]);
    CoutA(line);
  }
  return MultiLinearFit(m, coefficients, n, x, ly, weights, basis);
}

extern "C" QUOR_API StatusCode RationalFit(u64 p, u64 q, real* coefficients, u64 n, const real* x,
                                           const real* y, const real* weights,
                                           LinearFitBasis basis) {
  if (!coefficients) return ZQ_MISSING_OUTPUT_BUFFER;
  if (p == 0 || q == 0 || !x || !y || !weights || !basis) return ZQ_MISSING_INPUT;
  u64 m;
  if (!CheckedAdd(p, q - 1, &m)) return ZQ_NO_MEMORY;
  // y = N(x) + y sum_l b_l f_l(x): the numerator's basis values, then y times those of the
  // denominator from f_1 on.
  return SolveNormalEquations(m, coefficients, n, y, weights, [&](u64 i, real* d) {
    for (u64 r = 0; r < p; ++r) d[r] = basis(x[i], r);
    for (u64 r = p; r < m; ++r) d[r] = y[i] * basis(x[i], r - p + 1);
  });
}

extern "C" QUOR_API StatusCode OptimalLinearDecomposition(const real* y, u64 n, const real* vectors,
                                                          u64 k, real* coefficients, real level,
                                                          real* halfWidths, u64 mode,
                                                          const real* variances) {
  if (!y || !vectors) return ZQ_MISSING_INPUT;
  if (n == 0 || k == 0) return ZQ_MISSING_PARAMETERS;
  if (!coefficients || !halfWidths) return ZQ_MISSING_OUTPUT_BUFFER;
  u32 status = ZQ_OK;
  real* gram = RMatNewGram(&status, k, n, vectors);
  if (!gram) return ZQ_NO_MEMORY;
  struct Release {
    real* p;
    ~Release() { MemKill(reinterpret_cast<void**>(&p)); }
  } release{gram};
  OwnedReals rows, weights;
  if (!rows.Allocate(&status, n, k) || !weights.Allocate(&status, k, 1)) return status;

  // The right-hand side V^T y, solved in place: gram becomes G^-1, coefficients c.
  auto V = [vectors, n](u64 l, u64 i) { return vectors[l * n + i]; };
  for (u64 j = 0; j < k; ++j) {
    real sum = 0;
    for (u64 i = 0; i < n; ++i) sum += V(j, i) * y[i];
    coefficients[j] = sum;
  }
  status = RMatInvert(gram, k, coefficients, 1);
  if (status != ZQ_OK) return status;

  real ssr = 0;
  for (u64 i = 0; i < n; ++i) {
    real r = -y[i];
    for (u64 j = 0; j < k; ++j) r += coefficients[j] * V(j, i);
    ssr += r * r;
  }
  // Row j of the pseudo-inverse G^-1 V^T (n values from j n on) and the sum of its squares.
  real* t = rows.get();
  real* squares = weights.get();
  for (u64 j = 0; j < k; ++j) {
    real* tj = t + j * n;
    for (u64 i = 0; i < n; ++i) {
      real sum = 0;
      for (u64 l = 0; l < k; ++l) sum += gram[j * k + l] * V(l, i);
      tj[i] = sum;
    }
    real s2 = 0;
    for (u64 i = 0; i < n; ++i) s2 += tj[i] * tj[i];
    squares[j] = s2;
  }

  if (mode == 1) {
    for (u64 j = 0; j < k; ++j) {
      const real* tj = t + j * n;
      real s1 = 0;
      for (u64 i = 0; i < n; ++i) s1 += std::fabs(tj[i]);
      squares[j] = s1 * s1 / (static_cast<real>(n) * squares[j]);
    }
    return pAnovaTest(n - 1, level, squares, ssr, gram, k, halfWidths);
  }
  if (mode == 2) {
    real sigma = 0;
    status = RArrNoiseEstimateBySavitskyGolay(n, y, &sigma, nullptr, 3, 17, 3, 3.0);
    if (status != ZQ_OK) return status;
    real v = sigma * sigma;
    if (variances)
      for (u64 j = 0; j < k; ++j) v += coefficients[j] * coefficients[j] * variances[j];
    const real z = pQfNormal0(1 - (1 - level) / 2);
    for (u64 j = 0; j < k; ++j) halfWidths[j] = std::sqrt(v * squares[j]) * z;
  }
  return ZQ_OK;
}
