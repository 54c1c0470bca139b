// Complex vectors (CArr) and matrices (CMat): blocks of Complex values, re and im interleaved;
// matrices column-major, element (i, j) at j * rows + i, every operation taking rows before
// cols. Blocks handed out belong to the caller and are released with CArrKill / CMatKill
// (quor/memory.h). Allocating operations take the status pointer first and write ZQ_OK before
// anything else; a count of 0 gives null with ZQ_OK, a count of 2^60 values or more and a
// refused heap give null with ZQ_NO_MEMORY.
//
// The vector kernels and the matrix operations take 32-bit counts but form every element index
// in 64 bits, so a matrix of 2^32 values or more is addressed correctly. Unlike the storage
// operations, where a count of 0 is no error, these kernels answer a count of 0 with the status
// they give for a missing block (ZQ_MISSING_ARGUMENTS or ZQ_MISSING_INPUT, as listed).
#ifndef QUOR_COMPLEX_ARRAYS_H
#define QUOR_COMPLEX_ARRAYS_H

#include "quor/complex.h"
#include "quor/status.h"

#ifdef __cplusplus
typedef const Complex& ComplexConstRef;
#else
typedef const Complex* ComplexConstRef;
#endif

QUOR_BEGIN_C
// ---- storage ----
// n values (0, 0); CArrNew0 is the same.
QUOR_API Complex* CArrNew(u32* status, u64 n);
QUOR_API Complex* CArrNew0(u32* status, u64 n);
// A copy of n values; a missing source gives null with ZQ_OK.
QUOR_API Complex* CArrNewCopy(u32* status, u64 n, const Complex* source);
QUOR_API Complex* CMatNew(u32* status, u64 rows, u64 cols);
QUOR_API Complex* CMatNew0(u32* status, u64 rows, u64 cols);
QUOR_API Complex* CMatNewCopy(u32* status, const Complex* source, u64 rows, u64 cols);
// A count of 0 is ZQ_OK; then a missing destination ZQ_MISSING_OUTPUT_BUFFER, a missing source
// ZQ_MISSING_INPUT.
QUOR_API StatusCode CArrCopy(u64 n, const Complex* source, Complex* target);
QUOR_API StatusCode CMatCopy(const Complex* source, u64 rows, u64 cols, Complex* target);
// A count of 0 is ZQ_OK; a missing block ZQ_MISSING_OUTPUT_BUFFER.
QUOR_API StatusCode CArrFill(u64 n, Complex* array, ComplexConstRef value);
QUOR_API StatusCode CArrZero(u64 n, Complex* array);
// array[start], array[start + step], ... below n; a missing block or n = 0 gives
// ZQ_MISSING_INPUT, a step of 0 ZQ_ILLEGAL_ARGUMENT.
QUOR_API StatusCode CArrSkipFill(u64 n, Complex* array, u64 start, u64 step, ComplexConstRef value);

// ---- split signal layout (n real parts, then n imaginary parts) ----
// n = 0 is ZQ_OK; then a missing source ZQ_MISSING_INPUT, a missing target
// ZQ_MISSING_OUTPUT_BUFFER.
QUOR_API StatusCode CArrFillFromSArr(u64 n, const real* split, Complex* target);
QUOR_API StatusCode SArrFillFromCArr(u64 n, const Complex* source, real* split);
// A missing source leaves the status ZQ_MISSING_INPUT but still returns the new block (zeroed
// for CArrNewFromSArr, unset for SArrNewFromCArr), which the caller releases.
QUOR_API Complex* CArrNewFromSArr(u32* status, u64 n, const real* split);
QUOR_API real* SArrNewFromCArr(u32* status, u64 n, const Complex* source);

// ---- vector kernels ----
// y[i] += a x[i]; nothing when |a| = 0. ZQ_MISSING_ARGUMENTS for n = 0, x or y null.
QUOR_API StatusCode CArrAdd(u32 n, const Complex* x, Complex* y, Complex a);
// y[i] = a x[i] (x and y may be one block). ZQ_MISSING_ARGUMENTS for n = 0, x or y null.
QUOR_API StatusCode CArrMulConst(u32 n, const Complex* x, Complex* y, Complex a);
// y[i] = conj(x[i]); a null y conjugates x in place. ZQ_MISSING_ARGUMENTS for n = 0 or x null.
QUOR_API StatusCode CArrConjugate(u32 n, const Complex* x, Complex* y);
// result = sum of conj(x[i]) y[i] from i = 0 up. ZQ_MISSING_INPUT (result (0, 0)) for n = 0,
// x or y null.
QUOR_API StatusCode CArrDotProduct(u32 n, const Complex* x, const Complex* y, ComplexRef result);
// The Euclidean norm, accumulated with a running scale so that it overflows or underflows only
// where the norm itself does; 0 for n = 0 or x null.
QUOR_API real CArrNorm(u32 n, const Complex* x);
// From the old values: x[i] = c x[i] + s y[i], y[i] = c y[i] - s x[i]. ZQ_MISSING_ARGUMENTS for
// n = 0, x or y null.
QUOR_API StatusCode CArrRot(u32 n, Complex* x, Complex* y, real c, real s);
QUOR_API StatusCode CArrSwap(u32 n, Complex* x, Complex* y);

// ---- matrix operations ----
// target (cols x rows) = transpose of source (rows x cols). ZQ_MISSING_ARGUMENTS for a missing
// source or a zero count, ZQ_MISSING_OUTPUT_BUFFER for a missing target. The same block is
// transposed through a copy; when that cannot be had, ZQ_NO_MEMORY and the block is unchanged.
QUOR_API StatusCode CMatTranspose(const Complex* source, u32 rows, u32 cols, Complex* target);
// The conjugate transpose; a null target works in place.
QUOR_API StatusCode CMatAdjoint(const Complex* source, u32 rows, u32 cols, Complex* target);
// out[i] = sum_j M(i, j) v[j] (rows values). ZQ_MISSING_INPUT for a zero count, M or v null;
// ZQ_MISSING_OUTPUT_BUFFER for out null. out must not overlap the inputs.
QUOR_API StatusCode CMatByCArr(const Complex* m, const Complex* v, u32 rows, u32 cols,
                               Complex* out);
// out[j] = sum_i v[i] M(i, j) (cols values), the row vector v times M.
QUOR_API StatusCode CArrByCMat(const Complex* v, const Complex* m, u32 rows, u32 cols,
                               Complex* out);
// out (rows x cols) = A (rows x inner) B (inner x cols), no conjugation.
QUOR_API StatusCode CMatByMat(const Complex* a, const Complex* b, u32 rows, u32 inner, u32 cols,
                              Complex* out);

// ---- singular value decomposition ----
// X (n x p, unchanged) = U S V^H with S real, diagonal and non-increasing. The job code's tens
// digit (job mod 100 div 10) asks for U: 0 none, 1 all n columns (n x n), 2 or more the first
// min(n, p) columns; its units digit for V (p x p): 0 none, any other digit all of it. s takes
// min(n + 1, p) values: the singular values with imaginary part 0, and 0 in s[n] when n < p.
// u, s and v must all be given, also for a factor not asked for, which is left untouched.
// ZQ_MISSING_ARGUMENTS for x null or a zero count, ZQ_MISSING_OUTPUT_BUFFER for u, s or v null,
// ZQ_NO_MEMORY when the working copy cannot be had; ZQ_SOLUTION_NOT_FOUND, with a note on the
// console, when a singular value has not converged after 100 sweeps (s, U and V then hold the
// intermediate state, the values that did converge in order at the end of s).
QUOR_API StatusCode CMatSVD(const Complex* x, u32 n, u32 p, Complex* u, Complex* s, Complex* v,
                            u32 job);
QUOR_END_C

#endif
