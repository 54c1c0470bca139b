// Linear least-squares fits solved directly: the straight line through pairs of values, and the
// weighted expansion of data in basis functions (any basis, or the Chebyshev polynomials).
#ifndef QUOR_LINEAR_FITS_H
#define QUOR_LINEAR_FITS_H

#include "quor/types.h"

QUOR_BEGIN_C
// The value of basis function k at x.
typedef real (*LinearFitBasis)(real x, u64 k);

// The least-squares line y = slope x + intercept over the pairs whose both values are finite
// (the others take no part); deviation (optional) receives the standard deviation of the
// residuals, sqrt(sum r^2 / (m - 1)) over the m pairs used. Fewer than two usable pairs give
// undefined results. ZQ_MISSING_ARGUMENTS for a missing x or y or n = 0, ZQ_MISSING_PARAMETERS
// for a missing slope or intercept.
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
QUOR_END_C

#endif
