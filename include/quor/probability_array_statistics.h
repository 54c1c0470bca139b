// Statistics of real arrays beside the probability functions: the covariance of two arrays, the
// variance and standard deviation with an adjustable divisor, and the k-sigma clipped standard
// deviation that the noise estimates of the smoothing family end with.
//
// Means are RArrMeanA's. Every function reports a missing array, a count it cannot serve and a
// divisor that vanishes by the undefined real ___NAN; nothing sets a status or prints.
#ifndef QUOR_PROBABILITY_ARRAY_STATISTICS_H
#define QUOR_PROBABILITY_ARRAY_STATISTICS_H

#include "quor/types.h"

QUOR_BEGIN_C
// sum (x_i - mean(x)) (y_i - mean(y)) / n; ___NAN for n = 0 or a missing array.
QUOR_API real pRArrCovariance(u64 n, const real* x, const real* y);
// sum (x_i - m)^2 / (n + c) with m the mean of x, which goes to *mean when mean is given.
// c = -1 gives the sample variance, c = 0 the population variance. ___NAN, and nothing written,
// when n + c is below 0.001 or x is missing.
QUOR_API real pRArrVarianceCorr(u64 n, const real* x, real c, real* mean);
// sqrt(pRArrVarianceCorr(n, x, c, mean)); ___NAN, and nothing written, for n < 2.
QUOR_API real pRArrStdCorr(u64 n, const real* x, real c, real* mean);
// The clipped standard deviation: s starts as the sample deviation of all values; each of the
// iterations keeps the values with |x_i| < |k s| (clipped about zero, not about the mean) and
// takes s as their sample deviation about their own mean. Fewer than two kept values make s
// ___NAN, which stays so; an undefined or infinite first s is returned as it is. With no
// iteration the result is the plain sample deviation.
QUOR_API real pRArrStdThreshold(u64 n, const real* x, real k, u64 iterations);
QUOR_END_C

#endif
