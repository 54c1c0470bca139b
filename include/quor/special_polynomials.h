// Chebyshev polynomials of the first kind T_n and of the second kind U_n and the generalised
// Laguerre polynomials L_n^(alpha): values, derivatives, antiderivatives, finite series
// sum c_k P_k(x), the roots of T_n and U_n, the Chebyshev weight, and tables of coefficients.
//
// T_0 = 1, T_1 = x, U_0 = 1, U_1 = 2x, P_(k+1) = 2x P_k - P_(k-1) for both kinds;
// L_0 = 1, L_1 = 1 + alpha - x, (k + 1) L_(k+1) = (2k + 1 + alpha - x) L_k - (k + alpha) L_(k-1).
//
// Values are the undefined real ___NAN outside a function's domain (a root index k >= n, the
// weight beyond |x| = 1, a missing coefficient array) and for a Laguerre degree above
// QUOR_LAGUERRE_MAX_DEGREE; a value beyond the range of doubles is an infinity of its sign.
//
// Accuracy: a few ulps, or what the rounding of the arguments allows (4 eps times the
// condition number). Inside (-1, 1) a Chebyshev degree n above about 2^30 adds an absolute error
// of about n eps: no angle n arccos x formed in doubles is nearer (beyond 2^53 the degree itself
// is rounded). The Laguerre values hold that accuracy for alpha > -1; below, the recurrence
// passes through k + alpha = 0 and may cancel.
//
// A coefficient table of degree n has n + 1 elements, element i the coefficient of x^i: doubles,
// or signed 64-bit integers for the IQ forms. The FillPoly functions write into the caller's
// array and answer
//   ZQ_OK
//   ZQ_MISSING_OUTPUT_BUFFER  no array (nothing else is looked at);
//   ZQ_OVERFLOW               a coefficient lies beyond the range of the element type: Chebyshev
//                             degrees above QUOR_CHEBYSHEV_T_MAX_DEGREE / ..._U_... (doubles) or
//                             QUOR_CHEBYSHEV_T_MAX_DEGREE_IQ / ..._U_..._IQ (integers), the array
//                             untouched; a Laguerre table whose coefficients overflow, the array
//                             partly written;
//   ZQ_TOO_MANY_ITEMS         a Laguerre degree above QUOR_LAGUERRE_MAX_DEGREE, array untouched;
//   ZQ_ILLEGAL_ARGUMENT       a Laguerre alpha that is not finite, the array untouched.
// The NewPoly functions return a new array (released with RArrKill or IQArrKill) or null, and
// store in *status ZQ_OK, ZQ_NO_MEMORY when the array cannot be allocated, or the failure of the
// table as above (nothing is allocated for a degree beyond the limits).
#ifndef QUOR_SPECIAL_POLYNOMIALS_H
#define QUOR_SPECIAL_POLYNOMIALS_H

#include "quor/types.h"

// The highest degrees whose coefficient tables fit their element type.
#define QUOR_CHEBYSHEV_T_MAX_DEGREE 809
#define QUOR_CHEBYSHEV_U_MAX_DEGREE 808
#define QUOR_CHEBYSHEV_T_MAX_DEGREE_IQ 52
#define QUOR_CHEBYSHEV_U_MAX_DEGREE_IQ 51
// The highest Laguerre degree evaluated or tabulated: the recurrence runs n steps.
#define QUOR_LAGUERRE_MAX_DEGREE 4194304

QUOR_BEGIN_C
// T_n(x) and U_n(x).
QUOR_API real rChebyshevT(real x, u64 n);
QUOR_API real rChebyshevU(real x, u64 n);
// T_n'(x) and U_n'(x).
QUOR_API real rChebyshevTD(real x, u64 n);
QUOR_API real rChebyshevUD(real x, u64 n);
// Antiderivatives: of T_n, x for n = 0, x^2/2 for n = 1, else
// (T_(n+1)/(n + 1) - T_(n-1)/(n - 1))/2; of U_n, T_(n+1)/(n + 1).
QUOR_API real rChebyshevTA(real x, u64 n);
QUOR_API real rChebyshevUA(real x, u64 n);
// The k-th root (k from 0, descending from near 1) of T_n, cos(pi (k + 1/2)/n), and of U_n,
// cos(pi (k + 1)/(n + 1)); ___NAN for k >= n.
QUOR_API real rChebyshevTRoot(u64 k, u64 n);
QUOR_API real rChebyshevURoot(u64 k, u64 n);
// sum_(k=0..n) c_k T_k(x) and sum c_k U_k(x) from the n + 1 coefficients c.
QUOR_API real rChebyshevTSeries(real x, const real* c, u64 n);
QUOR_API real rChebyshevUSeries(real x, const real* c, u64 n);
// 1/sqrt(1 - x^2): +infinity at x = +-1, ___NAN beyond.
QUOR_API real rChebyshevWeight(real x);
QUOR_API StatusCode rChebyshevTFillPoly(u64 n, real* c);
QUOR_API StatusCode rChebyshevUFillPoly(u64 n, real* c);
QUOR_API StatusCode rChebyshevTFillPolyIQ(u64 n, i64* c);
QUOR_API StatusCode rChebyshevUFillPolyIQ(u64 n, i64* c);
QUOR_API real* rChebyshevTNewPoly(u32* status, u64 n);
QUOR_API real* rChebyshevUNewPoly(u32* status, u64 n);
QUOR_API i64* rChebyshevTNewPolyIQ(u32* status, u64 n);
QUOR_API i64* rChebyshevUNewPolyIQ(u32* status, u64 n);

// L_n^(alpha)(x), its derivative -L_(n-1)^(alpha+1)(x), and sum_(k=0..n) c_k L_k^(alpha)(x).
QUOR_API real rLaguerrePolynomial(real x, u64 n, real alpha);
QUOR_API real rLaguerrePolyD(real x, u64 n, real alpha);
QUOR_API real rLaguerreSeries(real x, const real* c, u64 n, real alpha);
// The coefficients (-1)^i C(n + alpha, n - i)/i! of L_n^(alpha).
QUOR_API StatusCode rLaguerreFillPoly(u64 n, real* c, real alpha);
QUOR_API real* rLaguerreNewPoly(u32* status, u64 n, real alpha);
QUOR_END_C

#endif
