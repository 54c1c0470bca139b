// Real matrices: special matrices, copies and fills, products, rearrangements, running sums
// and reductions.
//
// A matrix of rows x cols doubles is column-major, item (i, j) at j * rows + i, rows before
// cols in every argument list (RMatNew, RMatNewCopy and RMatTranspose are in quor/arrays.h).
// Where a size is a u32 the matrix holds at most 2^32 - 1 items per side; indices are computed
// in 64 bits all the same. Statuses: ZQ_OK, ZQ_MISSING_INPUT for a missing input (or a size of
// 0 where noted), ZQ_MISSING_OUTPUT_BUFFER for a missing output, ZQ_NO_MEMORY when a work block
// or a new matrix cannot be allocated. A new matrix is released with RMatKill (quor/memory.h).
#ifndef QUOR_ARRAYS_MATRIX_H
#define QUOR_ARRAYS_MATRIX_H

#include "quor/types.h"

QUOR_BEGIN_C
// rows x cols zeros (the status rules of RMatNew).
QUOR_API real* RMatNew0(u32* status, u64 rows, u64 cols);
// The identity (ones at (i, i)) and the Vandermonde matrix M(i, j) = x_i^j; cols 0 means rows.
// rows 0 returns null and leaves the status alone; a fill that fails releases the matrix and
// returns null with the fill's status.
QUOR_API real* RMatNewIdentity(u32* status, u64 rows, u64 cols);
QUOR_API real* RMatNewVandermonde(u32* status, const real* x, u64 rows, u64 cols);
// The k x k Gram matrix of the k vectors of n doubles that stand one after another in vectors.
QUOR_API real* RMatNewGram(u32* status, u64 k, u64 n, const real* vectors);

// (rows + k) x cols: every column followed by k zeros; and (rows - k) x cols: every column
// without its last k items. Null for a missing source, a failed allocation or (for the
// removal) rows or cols 0 or k >= rows.
QUOR_API real* NewRMatAppendRows0(const real* src, u64 rows, u64 cols, u64 k);
QUOR_API real* NewRMatRemoveRows(const real* src, u64 rows, u64 cols, u64 k);
// Reading a matrix from a text file is not available: ZQ_NOT_IMPLEMENTED.
QUOR_API StatusCode NewRMatFromAsciFile(void);

// Copy and fill: a zero size gives ZQ_OK and touches nothing.
QUOR_API StatusCode RMatCopy(u64 rows, u64 cols, const real* src, real* dst);
QUOR_API StatusCode RMatFill(u64 rows, u64 cols, real* m, real value);
QUOR_API StatusCode RMatZero(u64 rows, u64 cols, real* m);
// cols 0 means rows. ZQ_MISSING_INPUT for rows 0 (and for the Vandermonde matrix without x),
// then ZQ_MISSING_OUTPUT_BUFFER without m. The powers are formed by repeated multiplication.
QUOR_API StatusCode RMatFillIdentity(real* m, u64 rows, u64 cols);
QUOR_API StatusCode RMatFillVandermonde(real* m, const real* x, u64 rows, u64 cols);
// G(i, j) = v_i . v_j for the k vectors v_i of n doubles at vectors + i * n. ZQ_MISSING_INPUT
// when n or k is 0 or vectors is missing, then ZQ_MISSING_OUTPUT_BUFFER without g.
QUOR_API StatusCode RMatFillGram(u64 k, real* g, u64 n, const real* vectors);
// c = a + b and c = a - b, item by item (c may be a or b).
QUOR_API StatusCode RMatSum(const real* a, const real* b, u64 rows, u64 cols, real* c);
QUOR_API StatusCode RMatDiff(const real* a, const real* b, u64 rows, u64 cols, real* c);

// Products. c (n x p) = a (n x k) . b (k x p), and c = a . b^T with b stored p x k: each item
// sums its terms in the order of the inner index. ZQ_MISSING_INPUT when a size is 0 or a or b is
// missing, ZQ_MISSING_OUTPUT_BUFFER without c, ZQ_ILLEGAL_ARGUMENT when c is a or b.
QUOR_API StatusCode RMatByMat(const real* a, const real* b, u32 n, u32 k, u32 p, real* c);
QUOR_API StatusCode RMatByMatT(const real* a, const real* b, u32 n, u32 k, u32 p, real* c);
// y = a . x. ZQ_MISSING_INPUT when a size is 0 or a or x is missing, ZQ_MISSING_OUTPUT_BUFFER
// without y, ZQ_ILLEGAL_ARGUMENT when y is x.
QUOR_API StatusCode RMatByRArr(const real* a, u32 rows, u32 cols, const real* x, real* y);
// a <- b . a with b rows x rows, and a <- a . b with b cols x cols (b may be a when a is
// square). ZQ_MISSING_INPUT without a, ZQ_MISSING_OUTPUT_BUFFER without b, ZQ_NO_MEMORY when
// the work block cannot be allocated (a is then unchanged); a zero size does nothing.
QUOR_API StatusCode RMatBySquareMatL(real* a, u32 rows, u32 cols, const real* b);
QUOR_API StatusCode RMatBySquareMatR(real* a, u32 rows, u32 cols, const real* b);
// m (n x n) <- diag(d) . m (row i times d_i) and m <- m . diag(d) (column j times d_j).
// ZQ_MISSING_INPUT without m, ZQ_MISSING_OUTPUT_BUFFER without d.
QUOR_API StatusCode RMatByDiagL(real* m, u32 n, const real* d);
QUOR_API StatusCode RMatByDiagR(real* m, u32 n, const real* d);

// src copied into dst when they differ, then the columns (C) or the rows (R) in reverse order.
// ZQ_MISSING_INPUT without src or for a size of 0, ZQ_MISSING_OUTPUT_BUFFER without dst.
QUOR_API StatusCode RMatReverseC(u32 rows, u32 cols, const real* src, real* dst);
QUOR_API StatusCode RMatReverseR(u32 rows, u32 cols, const real* src, real* dst);
// Running sums down every column (C) and along every row (R); dst may be src.
// ZQ_MISSING_INPUT without src, ZQ_MISSING_OUTPUT_BUFFER without dst.
QUOR_API StatusCode RMatRunningSumC(u32 rows, u32 cols, const real* src, real* dst);
QUOR_API StatusCode RMatRunningSumR(u32 rows, u32 cols, const real* src, real* dst);

// Reductions: the undefined real for a size of 0 or a missing matrix.
// The sum of the min(rows, cols) diagonal items.
QUOR_API real RMatTrace(u64 rows, u64 cols, const real* m);
// The sum of the k-th powers of all items (k = 0: their number), and the Frobenius norm.
QUOR_API real RMatSumOfPowersI(u64 rows, u64 cols, const real* m, i64 k);
QUOR_API real RMatNormL2(u64 rows, u64 cols, const real* m);
// The product of (x_i - x_j) over the pairs i < j, i outer and j inner; 0 as soon as two
// points lie within ___EpsReal of each other; the undefined real for n = 0 or no x.
QUOR_API real RMatVandermondeDeterminant(u64 n, const real* x);
QUOR_END_C

#endif
