// The one kernel of the matrix products, for the library's own callers with 64-bit sizes.
#ifndef QUOR_ARRAYS_MATRIX_PRODUCTS_H
#define QUOR_ARRAYS_MATRIX_PRODUCTS_H

#include "quor/types.h"

namespace quor {

// c (n x p) = a (n x k) . b, all column-major, where b(l, j) is read at
// b[l * l_stride + j * j_stride] (l_stride 1 and j_stride k for a plain k x p matrix b). Column
// by column of c, the inner index l outermost, so each item adds its terms with l ascending
// while a and c are walked down their columns. c is a third block.
void MultiplyInto(const real* a, const real* b, u64 n, u64 k, u64 p, u64 l_stride, u64 j_stride,
                  real* c);

}  // namespace quor

#endif
