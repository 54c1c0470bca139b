// The Householder QR factorisation of a tall matrix, with the transpose of its orthogonal factor
// applied to right-hand sides: the first step of the least-squares solves of tall systems
// (svd.cpp) and of the inverse Laplace fit's residuals (evaluation/fitting/inverse_laplace.cpp).
#ifndef QUOR_ARRAYS_LINEAR_ALGEBRA_TALL_QR_H
#define QUOR_ARRAYS_LINEAR_ALGEBRA_TALL_QR_H

#include "arrays/linear_algebra/vector_isa.h"
#include "quor/types.h"

namespace quor {

// Factors a (n x p, column-major, n >= p >= 1) in place as Q R. On return column j holds from
// row j down the vector v_j of reflection j, H_j = I - v_j v_j^T / v_j[0] with v_j . v_j =
// 2 v_j[0], and Q = H_0 H_1 ... H_(p-1); a column that is 0 from row j down gets the identity
// and r(j, j) = 0. Rows above j of column j are left as work space. r (p x p, column-major)
// receives R on and above its diagonal (the part below is not written), and each of the nc
// columns of c (n items each, one after the other) is replaced by Q^T c. isa only chooses the
// instructions: every choice gives the same bits.
void FactorTallQR(real* a, u64 n, u64 p, real* r, real* c, u64 nc,
                  VectorIsa isa = ProcessorVectorIsa());

// v (n items) <- Q v, with Q from the reflections FactorTallQR left in a and r.
void ApplyTallQ(const real* a, u64 n, u64 p, const real* r, real* v);

}  // namespace quor

#endif
