// Dense solvers for small matrices: inversion by Gauss-Jordan elimination with full pivoting,
// and the eigenvalues and eigenvectors of a real symmetric matrix by Householder
// tridiagonalisation and QL iterations with implicit shifts. Matrices are column-major.
#ifndef QUOR_ARRAYS_INVERSION_H
#define QUOR_ARRAYS_INVERSION_H

#include "quor/types.h"

QUOR_BEGIN_C
// Replaces A (n x n) by its inverse and B (n x m right-hand sides; null for none) by A^-1 B. A
// pivot that is 0, undefined or below 5 eps times the largest pivot so far gives
// ZQ_ILLEGAL_ARGUMENT (singular), with A and B left partly transformed. ZQ_MISSING_INPUT for a
// missing A or n = 0, ZQ_NO_MEMORY.
QUOR_API StatusCode RMatInvert(real* a, u64 n, real* b, u32 m);
// The eigenvalues d (n values, in no particular order) of the symmetric A (n x n; only the
// diagonal and the part below it are read), and A replaced by the eigenvectors (column j the
// normalised eigenvector of d[j]). ZQ_ILLEGAL_ARGUMENT for n = 0, ZQ_MISSING_INPUT for a missing
// A, ZQ_MISSING_OUTPUT_BUFFER for a missing d, ZQ_NO_MEMORY, ZQ_INTERNAL_SYSTEM_ERROR when an
// eigenvalue needs more than 4 n + 10 iterations.
QUOR_API StatusCode RMatDiagonalize(real* a, u32 n, real* d);
// The Householder reduction of the symmetric A (n x n, lower part read) to tridiagonal form:
// d the diagonal, e the subdiagonal in e[1..n-1] (e[0] = 0), and A replaced by the accumulated
// orthogonal transformation. ZQ_MISSING_INPUT for a missing A, ZQ_MISSING_OUTPUT_BUFFER for a
// missing d or e; n = 0 does nothing.
QUOR_API StatusCode RMatTriDiagonalize(real* a, u32 n, real* d, real* e);
// The QL iteration on the tridiagonal matrix (d, e as RMatTriDiagonalize leaves them; e is
// destroyed): d receives the eigenvalues and Z (n x n, the transformation) the eigenvectors.
// ZQ_MISSING_INPUT for a missing Z, d or e; ZQ_INTERNAL_SYSTEM_ERROR after 4 n + 10 iterations
// on one eigenvalue; n = 0 does nothing.
QUOR_API StatusCode RMatTriDiQL(real* z, u32 n, real* d, real* e);
QUOR_END_C

#endif
