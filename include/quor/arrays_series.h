// Truncated power series held as n coefficients: ordinary generating functions (OGF,
// sum a_k x^k) and exponential ones (EGF, sum a_k x^k / k!). Every result has n coefficients,
// exact for those n. The output may be one of the inputs.
//
// Arithmetic statuses: ZQ_MISSING_INPUT for a missing input or n = 0, ZQ_MISSING_OUTPUT_BUFFER for
// a missing output, ZQ_ILLEGAL_DATA for a zero leading coefficient of a divisor or reciprocal, or
// a leading coefficient <= 0 under a square root (nothing is written then), ZQ_NO_MEMORY.
#ifndef QUOR_ARRAYS_SERIES_H
#define QUOR_ARRAYS_SERIES_H

#include "quor/types.h"

QUOR_BEGIN_C
QUOR_API StatusCode RArrOgf1Div(u64 n, const real* a, real* b);
QUOR_API StatusCode RArrEgf1Div(u64 n, const real* a, real* b);
QUOR_API StatusCode RArrOgfDiv(u64 n, const real* a, const real* b, real* c);
QUOR_API StatusCode RArrEgfDiv(u64 n, const real* a, const real* b, real* c);
QUOR_API StatusCode RArrOgfMul(u64 n, const real* a, const real* b, real* c);
QUOR_API StatusCode RArrEgfMul(u64 n, const real* a, const real* b, real* c);
QUOR_API StatusCode RArrEgfAdd(u64 n, const real* a, const real* b, real* c);
QUOR_API StatusCode RArrEgfSub(u64 n, const real* a, const real* b, real* c);
QUOR_API StatusCode RArrOgfSqrt(u64 n, const real* a, real* b);
QUOR_API StatusCode RArrEgfSqrt(u64 n, const real* a, real* b);
// b_k = a_k k! (EGF of an OGF) and a_k / k! (OGF of an EGF), and the same in place.
QUOR_API StatusCode RArrEgfOfOgf(u64 n, const real* a, real* b);
QUOR_API StatusCode RArrOgfOfEgf(u64 n, const real* a, real* b);
QUOR_API StatusCode RArrIpEgfOfOgf(u64 n, real* a);
QUOR_API StatusCode RArrIpOgfOfEgf(u64 n, real* a);

// Evaluation at x: the sum of the terms a_k x^k (OGF) or a_k x^k / k! (EGF) of the n
// coefficients. RArrOgfEval gives for d > 0 the d-th derivative and for d < 0 the |d|-fold
// integral from 0 (n must then be at least d + 1, else at least 1); the integral keeps its value
// (0 where it underflows) however large |d| is, where 1/|d|! or x^|d| alone would leave the
// range of doubles. The sum stops early once its partial sum agrees with the three before it
// within ___5EpsReal relative, tested before each term past minTerms: for the OGF from the first
// term on when minTerms is 0; for the EGF only when minTerms is not 0, and then past at least 3
// terms. A run of zero coefficients settles such a test: a minTerms of n or more sums every term.
// The result is set to 0 first; ZQ_MISSING_OUTPUT_BUFFER for a null result, ZQ_MISSING_INPUT for a
// null a or too few coefficients, else ZQ_OK.
QUOR_API StatusCode RArrOgfEval(real x, real* result, const real* a, u64 n, i64 d, u64 minTerms);
QUOR_API StatusCode RArrEgfEval(real x, real* result, u64 n, const real* a, u64 minTerms);

// The coefficients of standard series: the EGF of e^x (1), the OGF of e^x (1/k!) and the ratio
// of its consecutive coefficients (1/k, 1 for k = 0), the OGF of 1/(1 + x) ((-1)^k). They fit
// the coefficient callbacks of the generating functions in quor/special_series.h.
QUOR_API real rEgfCoef_Exp(u64 k);
QUOR_API real rOgfCoef_Exp(u64 k);
QUOR_API real rOgfCoefRatio_Exp(u64 k);
QUOR_API real rOgfCoef_1Div1Plsx(u64 k);
// New arrays (release them with the release operation) of the first n coefficients of the EGF
// of e^x (all ones) and of the OGF of 1/(1 + x) (1, -1, 1, ...); null for n = 0 or without
// memory.
QUOR_API real* RArrNewEgf_Exp(u64 n);
QUOR_API real* RArrNewOgf_1Div1Plsx(u64 n);
QUOR_END_C

#endif
