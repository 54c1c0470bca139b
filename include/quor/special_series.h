// Series, continued fractions and generating functions summed until they converge, Aitken's
// extrapolation, closed forms of arithmetic and geometric sums, and a numerical derivative.
//
// Convergence: an iteration stops once its value agrees with each of the three values before
// it within ___5EpsReal relative (rConvergenceTest3), tested from index minTerms + 1 on, and
// answers ZQ_OK; at its term limit it answers ZQ_TOO_MANY_ITERATIONS with the last value formed.
// A value that is not a number stops it at once: ZQ_TOO_MANY_ITERATIONS with ___NAN as result.
// A null callback answers ZQ_ILLEGAL_ARGUMENT and a null result or coefficient array
// ZQ_MISSING_INPUT, the result left untouched. Callbacks are called on the caller's thread
// during the call and never kept.
#ifndef QUOR_SPECIAL_SERIES_H
#define QUOR_SPECIAL_SERIES_H

#include "quor/types.h"

// Coefficients of a continued fraction at x: returns b_k and writes a_k (k >= 1) to *a.
typedef real (*ContFracCoefFunction)(u64 k, real x, real* a);
// The k-th term of a series at x, or at (x, y, z).
typedef real (*SeriesTermFunction)(real x, u64 k);
typedef real (*SeriesTermFunction3)(real x, real y, real z, u64 k);
// The coefficient c_k of a generating function, or for the ratio forms c_0 at k = 0 and
// c_k / c_(k-1) for k >= 1.
typedef real (*SeriesCoefFunction)(u64 k);
// The function rDerivative differentiates.
typedef real (*DifferentiatedFunction)(real x);

QUOR_BEGIN_C
// True when x lies within the threshold of *newest, *middle and *oldest (relative |x tol| for
// tol >= 0, absolute -tol for tol < 0; a NaN anywhere, or an infinite x, fails); the history
// then shifts in every case: *oldest = *middle, *middle = *newest, *newest = x.
QUOR_API bool rConvergenceTest3(real x, real* newest, real* middle, real* oldest, real tol);

// b_0 + a_1/(b_1 + a_2/(b_2 + ...)) from the coefficients of indices 0 to min(last, n - 1);
// a null a or b stands for all ones; a given a_0 is the estimate of the tail beyond the last
// index used (0 gives the plain convergents). b_0 is read even for n = 0, which answers b_0.
// convergents (may be null) receives the value at every index. minTerms 0 turns the
// convergence test off: every index is evaluated and the answer is ZQ_OK. x is not used.
QUOR_API StatusCode rContFrac(real x, real* result, u64 n, const real* a, const real* b,
                              real* convergents, u64 last, u64 minTerms);
// The same with the coefficients from f at x (its a_0 is not used).
QUOR_API StatusCode rContFracCoefFunc(real x, real* result, ContFracCoefFunction f,
                                      real* convergents, u64 last, u64 minTerms);
// b0 + c_1 x^p_1/(1 + c_2 x^p_2/(1 + ...)) with c and p (null: all exponents 1) read at the
// indices 1 to min(last, n - 1).
QUOR_API StatusCode rContFracCtype(real x, real* result, u64 n, real b0, const real* c,
                                   const i64* p, real* convergents, u64 last, u64 minTerms);

// term(x, 0) + term(x, 1) + ... up to index maxTerms; minTerms below 3 counts as 3.
QUOR_API StatusCode rSeriesTermFunc(real x, real* sum, SeriesTermFunction term, u64 maxTerms,
                                    u64 minTerms);
QUOR_API StatusCode rSeriesTermFunc3(real x, real y, real z, real* sum, SeriesTermFunction3 term,
                                     u64 maxTerms, u64 minTerms);
// f(x) = sum c_k x^k / k! (Egf) or sum c_k x^k (Ogf), from the coefficients or from their
// ratios: for m > 0 the m-th derivative, for m < 0 the |m|-fold antiderivative whose
// constants of integration are all 0. At the term limit the value reached is returned in the
// same form.
QUOR_API StatusCode rEgfCoefFunc(real x, real* sum, SeriesCoefFunction c, i64 m, u64 maxTerms,
                                 u64 minTerms);
QUOR_API StatusCode rEgfCoefRatioFunc(real x, real* sum, SeriesCoefFunction r, i64 m, u64 maxTerms,
                                      u64 minTerms);
QUOR_API StatusCode rOgfCoefFunc(real x, real* sum, SeriesCoefFunction c, i64 m, u64 maxTerms,
                                 u64 minTerms);
QUOR_API StatusCode rOgfCoefRatioFunc(real x, real* sum, SeriesCoefFunction r, i64 m, u64 maxTerms,
                                      u64 minTerms);

// The limit of x0, x1, x2 by Aitken's delta-squared; where the differences grow, x2 and
// *diverging (may be null) set; differences of opposite signs give x2 - (x2 - x1) / 2.
QUOR_API real rAitkenDelta2(real x0, real x1, real x2, bool* diverging);

// Sums of n terms (0 for n = 0): first, first + step, ...; from the first and last term; and
// the sum of the squares of the terms.
QUOR_API real rAriSum(u64 n, real first, real step);
QUOR_API real rAriSumFl(u64 n, real first, real last);
QUOR_API real rAriSumPow2(u64 n, real first, real step);
// Sums of n terms (0 for n = 0) first, first ratio, ...; from the first and last term (the
// undefined real when first is 0 or they differ in sign, unless they are equal); and the sum of
// the squares of the terms.
QUOR_API real rGeoSum(u64 n, real first, real ratio);
QUOR_API real rGeoSumFl(u64 n, real first, real last);
QUOR_API real rGeoSumPow2(u64 n, real first, real ratio);
// x_n of x_(j+1) = ratio x_j + increment, x_0 = 1; the undefined real when ratio^n is not
// finite.
QUOR_API real rGeoAri(u64 n, real ratio, real increment);

// x^n / n! (1 for n = 0).
QUOR_API real rEgfFactor(real x, u64 n);
// f'(x), the least-squares slope of f over seven points x + j h, j = -3..3, with
// h = 2^-26 max(1, |x|) rounded down to a power of two.
QUOR_API real rDerivative(real x, DifferentiatedFunction f);
QUOR_END_C

#endif
