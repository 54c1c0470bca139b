#include "arrays/linear_algebra_kernels.h"

#include <cmath>

namespace quor {

real EuclideanNorm(u64 n, const real* x) {
  real scale = 0.0, sum = 1.0;
  for (u64 i = 0; i < n; ++i) {
    const real v = std::fabs(x[i]);
    if (!(v > 0)) continue;
    if (v > scale) {
      const real r = scale / v;
      sum = 1.0 + sum * r * r;
      scale = v;
    } else {
      const real r = v / scale;
      sum += r * r;
    }
  }
  return scale * std::sqrt(sum);
}

void MatrixProduct(const real* a, const real* b, u64 n, u64 k, u64 p, real* c) {
  // Column by column of c, each a sum of the columns of a: every pass runs down a column.
  for (u64 j = 0; j < p; ++j) {
    real* cj = c + j * n;
    for (u64 i = 0; i < n; ++i) cj[i] = 0.0;
    for (u64 l = 0; l < k; ++l) AddScaled(n, b[j * k + l], a + l * n, cj);
  }
}

}  // namespace quor
