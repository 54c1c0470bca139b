// Singular value decomposition X = U diag(s) V^T of real column-major matrices, solving with it,
// and rebuilding a matrix from its factors.
//
// Statuses: ZQ_OK; ZQ_MISSING_ARGUMENTS, ZQ_MISSING_INPUT or ZQ_MISSING_OUTPUT_BUFFER for missing
// blocks and empty sizes as each function says; ZQ_NO_MEMORY when a work block cannot be had;
// ZQ_TOO_MANY_ITERATIONS when a singular value has not converged after 101 QR sweeps.
#ifndef QUOR_ARRAYS_SVD_H
#define QUOR_ARRAYS_SVD_H

#include "quor/types.h"

QUOR_BEGIN_C
// Decomposes X (n x p, overwritten) by Householder bidiagonalisation and implicitly shifted QR
// sweeps. s receives min(n + 1, p) values: the singular values in non-increasing order, all
// >= 0 (an extra last 0 when p > n). The job's tens digit (of job mod 100) selects U: 0 none,
// 1 the full n x n factor, 2 to 9 the thin n x min(n, p) one; its units digit, when not 0,
// selects V (p x p). Statuses in this order: ZQ_MISSING_ARGUMENTS for a missing X or n or p 0,
// ZQ_MISSING_OUTPUT_BUFFER for a missing s or a selected U or V that is missing, ZQ_NO_MEMORY,
// ZQ_TOO_MANY_ITERATIONS (the values from the unconverged one on are final, the others not).
QUOR_API StatusCode RMatSVD(real* x, u64 n, u64 p, real* u, real* s, real* v, u32 job);
// RMatSVD with job 22: U thin (n x min(n, p)) and V.
QUOR_API StatusCode RMatThinSVD(real* x, u64 n, u64 p, real* u, real* s, real* v);
// x (p values) = V diag(1/s) U^T b for U (n x p), s (p values), V (p x p); a singular value of 0
// contributes nothing (its column of U is not read). ZQ_MISSING_INPUT for a missing U, s, V or
// b, ZQ_MISSING_OUTPUT_BUFFER for a missing x, ZQ_NO_MEMORY.
QUOR_API StatusCode RMatSVDBacksub(const real* u, const real* s, const real* v, u64 n, u64 p,
                                   const real* b, real* x);
// The least-squares solution x (p values) of A x = b (A n x p, kept) through the thin SVD of a
// copy of A; every singular value after the first that is below threshold times the largest is
// dropped (0 drops none), which gives the minimum-norm solution of a rank-deficient system.
// ZQ_MISSING_INPUT for a missing A or b, ZQ_MISSING_OUTPUT_BUFFER for a missing x, then the
// statuses of RMatSVD (ZQ_MISSING_ARGUMENTS for n or p 0) and RMatSVDBacksub.
QUOR_API StatusCode SolveLinearSystemBySVD(const real* a, real* x, const real* b, u64 n, u64 p,
                                           real threshold);
// A (n x p) = U diag(s) V^T from the first min(n, p) columns of U (n x min(n, p) or wider) and of
// V (p x p). ZQ_MISSING_ARGUMENTS for n or p 0 or a missing U, s or V; ZQ_MISSING_OUTPUT_BUFFER
// for a missing A; ZQ_NO_MEMORY.
QUOR_API StatusCode RMatFromSVD(real* a, u32 n, u32 p, const real* u, const real* s, const real* v);
// A (n x p) = U diag(s) V^T for U n x p, s p values, V p x p. ZQ_MISSING_INPUT for a missing U,
// s or V, ZQ_MISSING_OUTPUT_BUFFER for a missing A, ZQ_NO_MEMORY; n or p 0 does nothing.
QUOR_API StatusCode RMatFromThinSVD(real* a, u32 n, u32 p, const real* u, const real* s,
                                    const real* v);
QUOR_END_C

#endif
