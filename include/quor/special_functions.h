// Elementary functions built on the special families: derivatives and antiderivatives of the
// logarithm and of integer powers, the sinc functions, cos(n theta) and sin(n theta)/sin theta
// from cos theta, and the sums of hyperbolic ratios.
//
// Antiderivatives have every constant of integration 0. Where the products and quotients of
// the power functions leave the doubles in an intermediate while the result lies inside them,
// the result is formed from logarithms instead; a result past the largest double is an
// infinity of its sign, one below the smallest is 0. A NaN argument gives ___NAN. Nothing sets a
// status or prints.
#ifndef QUOR_SPECIAL_FUNCTIONS_H
#define QUOR_SPECIAL_FUNCTIONS_H

#include "quor/types.h"

QUOR_BEGIN_C
// 1/x through rSafeInv (an infinity of the sign of x for x = 0 and below 1/___MaxReal).
QUOR_API real rLogD(real x);
// The k-th derivative of ln x (k > 0), ln x itself (k = 0) or its |k|-fold antiderivative
// (k < 0). k = 1 and 2 give 1/x and -1/x^2 for every x; k >= 3 gives (-1)^(k-1) (k-1)!/x^k as
// the exponential of ln Gamma(k) - k ln x, ___NAN for x <= 0 and where that exponential passes
// ___LnMaxReal. For k < 0, with m = -k: 0 at x = 0, ___NAN for x < 0, otherwise
// (ln x - H_m) x^m / m!, H_m the harmonic number (x ln x - x for m = 1).
QUOR_API real rLogAD(real x, i64 k);
// The k-th derivative (k > 0) or |k|-fold antiderivative (k < 0) of x^n, n unsigned: 0 for
// k > n, else n (n-1) ... (n-k+1) x^(n-k); x^(n+m) / ((n+1) ... (n+m)) for m = -k.
QUOR_API real ruPowerAD(real x, u64 n, i64 k);
// The same for a signed n. For n < 0 the antiderivatives pass through x^-1, whose
// antiderivative is ln|x|: there the result is the antiderivatives of ln|x| (see rLogAD, with
// |x| and the sign of x^m restored) times the constant of the antiderivatives up to x^-1.
QUOR_API real riPowerAD(real x, i64 n, i64 k);
// sin x / x (1 at x = 0): the spherical Bessel function j0.
QUOR_API real rSinc(real x);
// sin(pi x)/(pi x), as rSinc(pi x).
QUOR_API real rSincNormalized(real x);
// cos(n theta) from u = cos theta: the Chebyshev polynomial T_n(u); 1 for n = 0; ___NAN for
// |u| > 1.
QUOR_API real rCosNFromCos(real u, u64 n);
// sin(n theta)/sin theta from u = cos theta: U_(n-1)(u); 0 for n = 0, 1 for n = 1; ___NAN for
// |u| > 1.
QUOR_API real rSinNDivSinFromCos(real u, u64 n);
// sum_(k >= 0) cosh x / cosh(k x) and sum_(k >= 1) sinh x / sinh(k x), summed by
// rSeriesTermFunc with at most 10000 terms; ___NAN where the sum does not settle within them
// (|x| below about 0.004, and x = 0) and, for the cosh sum, where cosh x is undefined (|x|
// above ___LnMaxReal).
QUOR_API real rCoshSeries(real x);
QUOR_API real rSinhSeries(real x);
QUOR_END_C

#endif
