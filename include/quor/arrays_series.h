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
QUOR_END_C

#endif
