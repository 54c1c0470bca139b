// Element-wise operations on real arrays: item i of the output from item i of the input (or of
// two inputs) and a constant. The output may be the input itself; the Ip forms work in place.
//
// One-array operations (n, src, dst, ...): ZQ_MISSING_INPUT without src, then
// ZQ_MISSING_OUTPUT_BUFFER without dst, tested even for n = 0; nothing is written on a failure.
// Results that the arithmetic makes infinite or NaN are stored as they are; a zero to a negative
// integer power and a division by an exact zero store the undefined real.
#ifndef QUOR_ARRAYS_ELEMENTWISE_H
#define QUOR_ARRAYS_ELEMENTWISE_H

#include "quor/types.h"

QUOR_BEGIN_C
// |x|, flipping the sign only below zero: -0.0 and NaN pass unchanged.
QUOR_API StatusCode RArrAbs(u64 n, const real* src, real* dst);
QUOR_API StatusCode RArrIpAbs(u64 n, real* a);
QUOR_API StatusCode RArrInvertSign(u64 n, const real* src, real* dst);
QUOR_API StatusCode RArrIpInvertSign(u64 n, real* a);
QUOR_API StatusCode RArrAddConst(u64 n, const real* src, real* dst, real c);
QUOR_API StatusCode RArrIpAddConst(u64 n, real* a, real c);
QUOR_API StatusCode RArrMulConst(u64 n, const real* src, real* dst, real c);
QUOR_API StatusCode RArrIpMulConst(u64 n, real* a, real c);
// src[i] plus a normal variate of mean 0 and deviation sigma (pRgNormal of quor/random.h), one
// draw per item in index order.
QUOR_API StatusCode RArrAddNoise(u64 n, const real* src, real* dst, real sigma);
QUOR_API StatusCode RArrIpAddNoise(u64 n, real* a, real sigma);

// Integer powers by squaring (riPower, riAbsPower, riSignedPower); Square is k = 2 and
// SignedSquare sign(x) x^2.
QUOR_API StatusCode RArrPowerI(u64 n, const real* src, real* dst, i32 k);
QUOR_API StatusCode RArrIpPowerI(u64 n, real* a, i32 k);
QUOR_API StatusCode RArrSquare(u64 n, const real* src, real* dst);
QUOR_API StatusCode RArrIpSquare(u64 n, real* a);
QUOR_API StatusCode RArrAbsPowerI(u64 n, const real* src, real* dst, i32 k);
QUOR_API StatusCode RArrIpAbsPowerI(u64 n, real* a, i32 k);
QUOR_API StatusCode RArrSignedPowerI(u64 n, const real* src, real* dst, i32 k);
QUOR_API StatusCode RArrIpSignedPowerI(u64 n, real* a, i32 k);
QUOR_API StatusCode RArrSignedSquare(u64 n, const real* src, real* dst);
QUOR_API StatusCode RArrIpSignedSquare(u64 n, real* a);
// Real powers |x|^p and sign(x) |x|^p through the logarithm (rPow, rSignedPower): 1 when
// 1 + p equals 1, saturated at ___MaxReal and ___MinReal.
QUOR_API StatusCode RArrAbsPower(u64 n, const real* src, real* dst, real p);
QUOR_API StatusCode RArrIpAbsPower(u64 n, real* a, real p);
QUOR_API StatusCode RArrSignedPower(u64 n, const real* src, real* dst, real p);
QUOR_API StatusCode RArrIpSignedPower(u64 n, real* a, real p);

// Remainder modulo c with the sign of x: c frac(x / c), a result equal to c read as 0.
QUOR_API StatusCode RArrModf(u64 n, const real* src, real* dst, real c);
QUOR_API StatusCode RArrIpModf(u64 n, real* a, real c);
// The remainder r as above, then r - c where r >= c/2 (negative remainders stay as they are).
QUOR_API StatusCode RArrSignedModf(u64 n, const real* src, real* dst, real c);
QUOR_API StatusCode RArrIpSignedModf(u64 n, real* a, real c);
// Unwraps a wrapped sequence: each item moves by whole periods c so that its difference to the
// unwrapped item before it lies in [-c/2, c/2); NaN items pass unchanged and leave the next item
// as it is. ZQ_MISSING_ARGUMENTS without src, ZQ_MISSING_OUTPUT_BUFFER without dst; for n > 0
// ZQ_ILLEGAL_ARGUMENT (nothing written) for a period that is not positive and finite, an
// infinite item, or a jump too large to count in periods.
QUOR_API StatusCode RArrInversSignedModf(u64 n, const real* src, real* dst, real c);
QUOR_API StatusCode RArrIpInversSignedModf(u64 n, real* a, real c);

// Clipping against c; n = 0 gives ZQ_OK before the pointers are tested. Modes: 0 upper cap
// (min(x, c)); 1 the part below c (x - c, 0 above c); 2 lower cap (max(x, c)); 3 the excess over
// c (x - c, 0 below c); 4 the band [-c, c]; 5 soft threshold (x - c above c, x + c below -c, 0
// between). Modes 6 and above write nothing and return ZQ_OK.
QUOR_API StatusCode RArrClip(u32 mode, u64 n, const real* src, real* dst, real c);
QUOR_API StatusCode RArrIpClip(u32 mode, u64 n, real* a, real c);

// Two-array operations: n = 0 gives ZQ_OK first, then ZQ_MISSING_INPUT without an input and
// ZQ_MISSING_OUTPUT_BUFFER without the output. out may be a or b.
QUOR_API StatusCode RArrAdd(u64 n, const real* a, const real* b, real* out);
QUOR_API StatusCode RArrSub(u64 n, const real* a, const real* b, real* out);
QUOR_API StatusCode RArrMul(u64 n, const real* a, const real* b, real* out);
// a[i] / b[i]; b[i] = 0 gives the undefined real.
QUOR_API StatusCode RArrDiv(u64 n, const real* a, const real* b, real* out);
QUOR_API StatusCode RArrLinCombi(u64 n, const real* a, real alpha, const real* b, real beta,
                                 real* out);
// y[i] += c x[i] and y[i] -= c x[i] (c = 1 adds x itself); y[i] *= x[i]; y[i] /= x[i] with
// x[i] = 0 giving the undefined real.
QUOR_API StatusCode RArrAdd2(u64 n, const real* x, real* y, real c);
QUOR_API StatusCode RArrSub2(u64 n, const real* x, real* y, real c);
QUOR_API StatusCode RArrMul2(u64 n, const real* x, real* y);
QUOR_API StatusCode RArrDiv2(u64 n, const real* x, real* y);

// out[j] = sum over i < rows of vector[i] matrix[j rows + i] for j < cols: the row vector times
// the column-major matrix. ZQ_MISSING_INPUT for a missing or empty matrix or vector,
// ZQ_MISSING_OUTPUT_BUFFER without out; out must not overlap the vector.
QUOR_API StatusCode RArrByRMat(const real* matrix, u32 rows, u32 cols, const real* vector,
                               real* out);
// The plane rotation (x, y) <- (c x + s y, c y - s x) of every pair; nothing without x or y.
QUOR_API void RArrPlaneRotation(u64 n, real* x, real* y, real c, real s);
// out[i] = in[i] - in[i + k]: for k > 0 at i = 0 ... n - k - 1, for k < 0 at i = |k| ... n - 1;
// the other outputs are not written; k = 0 zeroes all n. in may be out.
// ZQ_MISSING_INPUT without in, ZQ_MISSING_OUTPUT_BUFFER without out.
QUOR_API StatusCode RArrSelfDiff(u64 n, const real* in, real* out, i64 k);
QUOR_END_C

#endif
