// Linear least-squares fits solved directly: the straight line through pairs of values, the
// weighted expansion of data (or of its logarithm) in basis functions (any basis, or the
// Chebyshev polynomials), linearised rational functions, and the decomposition of a data vector
// into given component vectors with confidence half-widths.
#ifndef QUOR_LINEAR_FITS_H
#define QUOR_LINEAR_FITS_H

#include "quor/types.h"

QUOR_BEGIN_C
// The value of basis function k at x.
typedef real (*LinearFitBasis)(real x, u64 k);

// The least-squares line y = slope x + intercept over the pairs whose both values are finite
// (the others take no part); deviation (optional) receives the standard deviation of the
// residuals, sqrt(sum r^2 / (m - 1)) over the m pairs used. ZQ_MISSING_ARGUMENTS for a missing
// x or y or n = 0, ZQ_MISSING_PARAMETERS for a missing slope or intercept, ZQ_ILLEGAL_DATA when
// fewer than two pairs are usable or all usable abscissae are equal (nothing is written then).
QUOR_API StatusCode LinearRegression(const real* x, const real* y, u64 n, real* slope,
                                     real* intercept, real* deviation);
// The m coefficients c of y ~ sum_k c[k] basis(x, k) minimising sum_i w_i (y_i - ...)^2, from the
// weighted normal equations solved by RMatInvert. ZQ_MISSING_INPUT for m = 0 or a missing x, y,
// weights or basis, ZQ_MISSING_OUTPUT_BUFFER for missing coefficients, ZQ_ILLEGAL_ARGUMENT for a
// singular system (fewer independent points than coefficients), ZQ_NO_MEMORY.
QUOR_API StatusCode MultiLinearFit(u64 m, real* coefficients, u64 n, const real* x, const real* y,
                                   const real* weights, LinearFitBasis basis);
// MultiLinearFit with the Chebyshev polynomials T_k (rChebyshevT) as the basis: coefficient k
// belongs to T_k. With m = 1 it is the weighted mean of y.
QUOR_API StatusCode MultiLinearFitChebyshev(u64 m, real* coefficients, u64 n, const real* x,
                                            const real* y, const real* weights);
// MultiLinearFit of ln y. A point whose ordinate is not positive takes no part: its weight in
// the caller's array is set to 0 (the change stays whatever follows) and the console receives
// "\n Warning: point (x,y) = (x,y) is pathological in an exponential fit." (%.5g each).
// Statuses as MultiLinearFit.
QUOR_API StatusCode ExponentialMultiLinearFit(u64 m, real* coefficients, u64 n, const real* x,
                                              const real* y, real* weights, LinearFitBasis basis);
// y ~ N(x) / D(x), N = sum_{k<p} a_k basis(x, k), D = 1 - sum_{1<=l<q} b_l basis(x, l), by the
// weighted least squares of the linear form y = N(x) + y sum_l b_l basis(x, l). coefficients
// receives p + q - 1 values: a_0..a_{p-1}, then b_1..b_{q-1}; with q = 1 it is MultiLinearFit.
// ZQ_MISSING_INPUT for p or q 0 or a missing x, y, weights or basis, ZQ_MISSING_OUTPUT_BUFFER for
// missing coefficients, ZQ_ILLEGAL_ARGUMENT for a singular system, ZQ_NO_MEMORY.
QUOR_API StatusCode RationalFit(u64 p, u64 q, real* coefficients, u64 n, const real* x,
                                const real* y, const real* weights, LinearFitBasis basis);
// The least-squares coefficients c (k values) of y (n values) in the k vectors V_j (n values
// each, one after another: V_j(i) at j n + i), and their confidence half-widths at `level`.
// With t_j the rows of the pseudo-inverse G^-1 V^T (G the Gram matrix) and SSR the residual sum
// of squares: mode 1 gives pAnovaTest(n - 1, level, w, SSR, G^-1, k) with
// w_j = (sum_i |t_j(i)|)^2 / (n sum_i t_j(i)^2); mode 2 gives sqrt(v sum_i t_j(i)^2) z, where z is
// the two-sided normal quantile of the level and v the square of y's Savitzky-Golay noise level
// (RArrNoiseEstimateBySavitskyGolay with order 3, window 17, 3 iterations, 3 sigma) plus
// sum_j c_j^2 variances[j] when variances (k values, optional) are given. Other modes leave
// halfWidths alone. ZQ_MISSING_INPUT for a missing y or vectors, ZQ_MISSING_PARAMETERS for n or
// k 0, ZQ_MISSING_OUTPUT_BUFFER for missing coefficients or halfWidths, ZQ_NO_MEMORY, the
// solver's ZQ_ILLEGAL_ARGUMENT for dependent vectors, or the status of pAnovaTest (mode 1) or of
// the noise estimate (mode 2; the coefficients are written by then).
QUOR_API StatusCode OptimalLinearDecomposition(const real* y, u64 n, const real* vectors, u64 k,
                                               real* coefficients, real level, real* halfWidths,
                                               u64 mode, const real* variances);
QUOR_END_C

#endif
