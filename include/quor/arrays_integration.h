// Integrals of evenly sampled values in unit sample spacing (multiply by the spacing), and the
// nodes and weights of Gauss-Legendre quadrature on an interval.
//
// Every rule answers the undefined real for a missing array or too few samples; a sum that
// comes out undefined or infinite is returned as it is.
#ifndef QUOR_ARRAYS_INTEGRATION_H
#define QUOR_ARRAYS_INTEGRATION_H

#include "quor/types.h"

QUOR_BEGIN_C
// (y[0] + y[1]) / 2.
QUOR_API real RArrTrapez2(const real* y);
// (y[0] + 4 y[1] + y[2]) / 3.
QUOR_API real RArrSimpson3(const real* y);
// 3/8 (y[0] + 3 y[1] + 3 y[2] + y[3]).
QUOR_API real RArrSimpson38(const real* y);
// The composite trapezoid rule over n >= 1 values (0 for one value).
QUOR_API real RArrTrapez2Ex(u64 n, const real* y);
// The composite Simpson rule over the largest odd number of points (n >= 3); an even n adds a
// trapezoid for the last interval.
QUOR_API real RArrSimpson3Ex(u64 n, const real* y);
// The composite 3/8 rule over the largest number of points whose interval count is a multiple
// of 3 (n >= 4); two intervals left over add Simpson's rule over the last three values, one a
// trapezoid over the last two.
QUOR_API real RArrSimpson38Ex(u64 n, const real* y);
// n nodes (ascending for a < b) and weights of Gauss-Legendre quadrature on [a, b]: the integral
// of f is about sum weights[i] f(nodes[i]), exact for polynomials of degree below 2n. Each node
// is a Newton root of the Legendre polynomial P_n, iterated to 5 eps (at most 100 steps). A
// missing array or n = 0 writes nothing.
QUOR_API void RArrGaussLegendrePoints(real a, real b, u64 n, real* nodes, real* weights);
QUOR_END_C

#endif
