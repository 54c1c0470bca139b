// Statistical tests: Welch's two-sample t test with its working on the console, the confidence
// half-widths of linearly fitted parameters, and the chi-square goodness of fit.
//
// StudentTest compares the means m1, m2 of two samples through their population variances
// v1, v2 (divisor n): t = |m1 - m2| / sqrt(v1/n1 + v2/n2), with nu = n1 degrees of freedom for
// samples of one size and the Welch-Satterthwaite nu otherwise. It prints "\n t = " and t, then
// "\n n1=n2\n" or "\n n1!=n2. Calculating nu... \n" followed by " nu = \n" and nu, and returns
// the quantile of Student's t at p with nu degrees of freedom when that exceeds t (the samples
// do not differ significantly), else ___NAN. Missing or empty samples, a sample of one value
// beside a sample of another size and samples without spread give ___NAN.
//
// pAnovaTest: w[j] = sqrt((e - 1) g[j] S A[j, j]) for the m parameters, with A an m x m
// column-major matrix of which only the diagonal is read, S the residual sum of squares, n the
// number of points less one and e = max(1, exp(2u/(n - 1))), u = z sqrt(n - 1 + (z^2 - 3)/6), z
// the normal quantile of the confidence level c by the rational approximation 26.2.23 of
// Abramowitz and Stegun (error below 4.5e-4). g must hold m factors. Statuses:
// ZQ_ILLEGAL_PARAMETERS for n < 2, a level c outside [0, 1) (at c = 1 the quantile is infinite),
// a negative or undefined S, a null A or m = 0; ZQ_MISSING_OUTPUT_BUFFER for a null w. w is
// untouched on failure.
//
// pTestChiSquare: chi2 = sum (y_i - f_i)^2 / s2 over the n observed values y and expected
// values f; P receives the probability that a chi-square variable of nu degrees of freedom
// exceeds chi2 (the upper tail, exact also where it is tiny), and reduced, when not null,
// chi2 / nu. Statuses: ZQ_ILLEGAL_PARAMETERS for nu = 0, n = 0 or a variance s2 that is
// negative or undefined; ZQ_MISSING_INPUT for a null y or f or s2 = 0;
// ZQ_MISSING_OUTPUT_BUFFER for a null P. Nothing is written on failure.
#ifndef QUOR_PROBABILITY_TESTS_H
#define QUOR_PROBABILITY_TESTS_H

#include "quor/types.h"

QUOR_BEGIN_C
QUOR_API real StudentTest(const real* x1, const real* x2, u64 n1, u64 n2, real p);
QUOR_API StatusCode pAnovaTest(u64 n, real c, const real* g, real S, const real* A, u64 m, real* w);
QUOR_API StatusCode pTestChiSquare(u64 nu, u64 n, const real* y, const real* f, real s2, real* P,
                                   real* reduced);
QUOR_END_C

#endif
