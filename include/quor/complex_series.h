// Complex continued fractions and power series given by coefficient callbacks, with the
// three-value convergence test they share; the complex counterparts of quor/special_series.h.
//
// Convergence: an iteration stops once its value agrees with each of the three values before it
// within ___5EpsReal relative (cConvergenceTest3), tested from index checkFrom + 1 (minTerms + 1)
// on, and answers ZQ_OK; at its step or term limit it answers ZQ_TOO_MANY_ITERATIONS with the
// last value formed, unless no test was asked for (checkFrom 0), which answers ZQ_OK. A value
// with a NaN part stops it at once: ZQ_TOO_MANY_ITERATIONS with UndefinedComplex as result. A
// denominator B_k of modulus 0 is a pole of that convergent (an infinite value, which never
// passes the test); the iteration goes on through it. A null callback answers
// ZQ_ILLEGAL_ARGUMENT and a null coefficient array of cContFracCtype ZQ_MISSING_INPUT.
// Callbacks are called on the caller's thread during the call and never kept.
#ifndef QUOR_COMPLEX_SERIES_H
#define QUOR_COMPLEX_SERIES_H

#include "quor/complex.h"

// Coefficients of a continued fraction at z: returns b_k and writes a_k (k >= 1) to *a.
typedef Complex (*ComplexContFracCoefFunction)(u64 k, Complex z, Complex* a);
// The coefficient c_k of a power series, or for the ratio forms c_0 at k = 0 and c_k / c_(k-1)
// for k >= 1.
typedef Complex (*ComplexSeriesCoefFunction)(u64 k);

QUOR_BEGIN_C
// The real test rConvergenceTest3 on the real parts (z.re against h1.re, h2.re, h3.re); when it
// fails, false, and the imaginary history is left as it was; otherwise the same test on the
// imaginary parts. Each real test shifts its history (h3 = h2, h2 = h1, h1 = z).
QUOR_API bool cConvergenceTest3(Complex z, ComplexRef h1, ComplexRef h2, ComplexRef h3, real tol);

// b_0 + a_1/(b_1 + a_2/(b_2 + ...)) from the coefficients of indices 0 to min(last, n - 1); a
// null a or b stands for all ones; a given a_0 is the estimate of the tail beyond the last index
// used ((A_k + a_0 A_(k-1)) / (B_k + a_0 B_(k-1)); 0 gives the plain convergents). n = 0 answers
// b_0 (or (1, 0)) and writes no convergent. convergents (may be null) receives the value at
// every index, 0 to the last. z is not used.
QUOR_API StatusCode cContFrac(Complex z, ComplexRef result, u64 n, const Complex* a,
                              const Complex* b, Complex* convergents, u64 last, u64 checkFrom);
// The same with the coefficients of index 1 to last from f at z (the a_0 that f writes for
// index 0 is not used), without a tail estimate.
QUOR_API StatusCode cContFracCoefFunc(Complex z, ComplexRef result, ComplexContFracCoefFunction f,
                                      Complex* convergents, u64 last, u64 checkFrom);
// b0 + c_1/(1 + c_2/(1 + ...)) with c_k = a_k z^e_k (e null: all exponents 1), a and e read at
// the indices 1 to min(last, n - 1); n = 0 answers b0.
QUOR_API StatusCode cContFracCtype(Complex z, ComplexRef result, u64 n, Complex b0,
                                   const Complex* a, const i64* e, Complex* convergents, u64 last,
                                   u64 checkFrom);

// f(z) = sum c_k z^k / k! (Egf) or sum c_k z^k (Ogf), from the coefficients or from their
// ratios, summed up to index maxTerms (minTerms below 3 counts as 3): for m > 0 the m-th
// derivative, for m < 0 the |m|-fold integral from 0. At the term limit the partial sum is
// returned in the same form (the factor z^|m| of an integral applied). cOgfCoefFunc sets the
// result to (0, 0) before anything else; the others leave it untouched without a callback.
QUOR_API StatusCode cEgfCoefFunc(Complex z, ComplexRef result, ComplexSeriesCoefFunction c, i64 m,
                                 u64 maxTerms, u64 minTerms);
QUOR_API StatusCode cEgfCoefRatioFunc(Complex z, ComplexRef result, ComplexSeriesCoefFunction r,
                                      i64 m, u64 maxTerms, u64 minTerms);
QUOR_API StatusCode cOgfCoefFunc(Complex z, ComplexRef result, ComplexSeriesCoefFunction c, i64 m,
                                 u64 maxTerms, u64 minTerms);
QUOR_API StatusCode cOgfCoefRatioFunc(Complex z, ComplexRef result, ComplexSeriesCoefFunction r,
                                      i64 m, u64 maxTerms, u64 minTerms);
QUOR_END_C

#endif
