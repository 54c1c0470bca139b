// Interpolation in tables of points by straight lines, parabolas, Lagrange and Newton
// polynomials, the vertex of a parabola through three points, and extrapolation of a sampled
// curve to the abscissa 0 (the signal at time zero of a decay recorded after a dead time).
//
// Tables come in two layouts: ...XYarr, one array of n pairs (x0, y0, x1, y1, ...); ...XarrYarr,
// two arrays of n values. The searching forms need ascending abscissae.
#ifndef QUOR_ARRAYS_INTERPOLATION_H
#define QUOR_ARRAYS_INTERPOLATION_H

#include "quor/types.h"

QUOR_BEGIN_C
// The line through (x1, y1) and (x2, y2) at x, also outside [x1, x2].
QUOR_API real rIntExt2L(real x, real x1, real x2, real y1, real y2);
// The parabola through three points at x.
QUOR_API real rIntExt3Q(real x, real x1, real x2, real x3, real y1, real y2, real y3);
// The second derivative of the parabola through three points; its vertex goes to *xe and *ye
// (each optional).
QUOR_API real rIntExt3QExtreme(real x1, real x2, real x3, real y1, real y2, real y3, real* xe,
                               real* ye);

// The line between the bracketing points (n >= 1); x at or beyond the ends gives the end value.
// The undefined real for a missing table or n = 0.
QUOR_API real RArrIntExt2LXYarr(real x, const real* xy, u64 n);
QUOR_API real RArrIntExt2LXarrYarr(real x, const real* xs, const real* ys, u64 n);
// The parabola through the three points around x (n >= 3); x at or beyond the ends gives the end
// value. The undefined real for a missing table or n < 3.
QUOR_API real RArrIntExt3QXYarr(real x, const real* xy, u64 n);
QUOR_API real RArrIntExt3QXarrYarr(real x, const real* xs, const real* ys, u64 n);
// The Lagrange polynomial through all n >= 2 points at x; the undefined real for a missing table,
// n < 2 or two equal abscissae.
QUOR_API real RArrIntExtLagrangeXYarr(real x, const real* xy, u64 n);
QUOR_API real RArrIntExtLagrangeXarrYarr(real x, const real* xs, const real* ys, u64 n);
// The Newton polynomial p through all n >= 2 points at x, from the divided differences built in
// work (n values). With mode 1 work ends holding p(x), p'(x), ..., p^(n-1)(x). The undefined real
// for a missing table or work, or n < 2.
QUOR_API real RArrIntExtNewtonXYarr(real x, const real* xy, u64 n, real* work, u64 mode);
QUOR_API real RArrIntExtNewtonXarrYarr(real x, const real* xs, const real* ys, u64 n, real* work,
                                       u64 mode);

// The value at 0 of the weighted Chebyshev fit with order + 1 coefficients (unit weights,
// abscissae scaled so the last is 1). ZQ_MISSING_INPUT for a missing x or y,
// ZQ_ILLEGAL_PARAMETERS for n = 0, the fit's status otherwise (the result is written only on
// success), ZQ_NO_MEMORY.
QUOR_API StatusCode ExtrapToZeroByCheby(const real* x, const real* y, real* result, u64 n,
                                        u64 order);
// y[0] at x0 and y[i] at x0 + i dx (i = 1 .. n): the coefficient of x^m of the polynomial of
// degree n through the n + 1 samples (with m = 0 its value at 0). ZQ_MISSING_ARGUMENTS for a
// missing y or result, x0 = 0, dx = 0 or n = 0; ZQ_ILLEGAL_ARGUMENT for a singular system;
// ZQ_NO_MEMORY. The result is written only on success.
QUOR_API StatusCode ExtrapToZeroByInterpolation(real x0, real dx, const real* y, u64 n, u64 m,
                                                real* result);
// The d-th Taylor coefficient at x = 0 (in units of the sample spacing) of the order-p
// Savitzky-Golay fit of the first w samples (w with its lowest bit set), y_k at x0 + k dx; d = 0
// gives the value at 0. The gain of the coefficients goes to *gain when gain is given.
// ZQ_MISSING_INPUT without y, ZQ_ILLEGAL_PARAMETERS for dx = 0, ZQ_MISSING_OUTPUT_BUFFER without
// result, ZQ_ILLEGAL_ARGUMENT for d > p, p >= the window or a position of 0 that is not finite,
// ZQ_NO_MEMORY; the result is 0 on every failure after the output check.
QUOR_API StatusCode ExtrapToZeroBySavGol(const real* y, real x0, real dx, real* result, real* gain,
                                         u64 d, u64 w, u64 p);
// The most frequent intercept and slope of the straight-line fits of the first k points,
// k = 2 .. n (the fullest of n - 1 histogram bins over each set of values gives its low edge).
// ZQ_MISSING_ARGUMENTS for a missing x or y, ZQ_MISSING_PARAMETERS for a missing output,
// ZQ_ILLEGAL_ARGUMENT for n < 2, ZQ_NO_MEMORY.
QUOR_API StatusCode RArrExt2ZeroByLinearFit(const real* x, const real* y, u64 n, real* intercept,
                                            real* slope);
QUOR_END_C

#endif
