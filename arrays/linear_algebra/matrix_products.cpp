// Products of real matrices with matrices, diagonals and vectors, reversed rows and columns,
// running sums and reductions. Matrices are column-major; the 32-bit sizes of the interface are
// widened before any index is formed.
#include "arrays/linear_algebra/matrix_products.h"

#include <algorithm>
#include <cmath>

#include "quor/arrays.h"
#include "quor/arrays_matrix.h"
#include "quor/arrays_sort.h"
#include "quor/arrays_sums.h"
#include "quor/reals.h"
#include "runtime/core/array_storage.h"

using namespace quor;

void quor::MultiplyInto(const real* a, const real* b, u64 n, u64 k, u64 p, u64 l_stride,
                        u64 j_stride, real* c) {
  for (u64 j = 0; j < p; ++j) {
    real* column = c + j * n;
    for (u64 i = 0; i < n; ++i) column[i] = 0.0;
    for (u64 l = 0; l < k; ++l) {
      const real factor = b[l * l_stride + j * j_stride];
      const real* a_column = a + l * n;
      for (u64 i = 0; i < n; ++i) column[i] += a_column[i] * factor;
    }
  }
}

namespace {

StatusCode CheckProduct(const real* a, const real* b, u32 n, u32 k, u32 p, const real* c) {
  if (n == 0 || k == 0 || p == 0 || !a || !b) return ZQ_MISSING_INPUT;
  if (!c) return ZQ_MISSING_OUTPUT_BUFFER;
  // The product is built in c while a and b are still read.
  if (c == a || c == b) return ZQ_ILLEGAL_ARGUMENT;
  return ZQ_OK;
}

// a <- b . a through a work matrix that holds the whole product first.
StatusCode MultiplyLeftInPlace(real* a, u64 rows, u64 cols, const real* b) {
  u32 status;
  real* product = RMatNew(&status, rows, cols);
  if (!product) return status;
  MultiplyInto(b, a, rows, rows, cols, 1, rows, product);
  CopyItems(product, rows * cols, a);
  RMatKill(reinterpret_cast<void**>(&product));
  return ZQ_OK;
}

StatusCode CheckSquareProduct(const real* a, const real* b) {
  if (!a) return ZQ_MISSING_INPUT;
  if (!b) return ZQ_MISSING_OUTPUT_BUFFER;
  return ZQ_OK;
}

// Scales each item of the n x n matrix m by d[row] (left) or d[column] (right).
template <bool kByRow>
StatusCode ScaleByDiagonal(real* m, u32 n, const real* d) {
  if (!m) return ZQ_MISSING_INPUT;
  if (!d) return ZQ_MISSING_OUTPUT_BUFFER;
  const u64 size = n;
  for (u64 j = 0; j < size; ++j)
    for (u64 i = 0; i < size; ++i) m[j * size + i] *= kByRow ? d[i] : d[j];
  return ZQ_OK;
}

// src copied into dst when they differ; the checks of the reversing operations.
StatusCode CopyForReverse(u32 rows, u32 cols, const real* src, real* dst) {
  if (!src || rows == 0 || cols == 0) return ZQ_MISSING_INPUT;
  if (!dst) return ZQ_MISSING_OUTPUT_BUFFER;
  if (src == dst) return ZQ_OK;
  return RMatCopy(rows, cols, src, dst);
}

StatusCode CheckRunning(const real* src, const real* dst) {
  if (!src) return ZQ_MISSING_INPUT;
  if (!dst) return ZQ_MISSING_OUTPUT_BUFFER;
  return ZQ_OK;
}

}  // namespace

extern "C" QUOR_API StatusCode RMatByMat(const real* a, const real* b, u32 n, u32 k, u32 p,
                                         real* c) {
  const StatusCode status = CheckProduct(a, b, n, k, p, c);
  if (status != ZQ_OK) return status;
  MultiplyInto(a, b, n, k, p, 1, k, c);
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RMatByMatT(const real* a, const real* b, u32 n, u32 k, u32 p,
                                          real* c) {
  const StatusCode status = CheckProduct(a, b, n, k, p, c);
  if (status != ZQ_OK) return status;
  // b is p x k: b^T(l, j) = b(j, l) at l * p + j.
  MultiplyInto(a, b, n, k, p, p, 1, c);
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RMatByRArr(const real* a, u32 rows, u32 cols, const real* x,
                                          real* y) {
  if (rows == 0 || cols == 0 || !a || !x) return ZQ_MISSING_INPUT;
  if (!y) return ZQ_MISSING_OUTPUT_BUFFER;
  if (y == x) return ZQ_ILLEGAL_ARGUMENT;
  MultiplyInto(a, x, rows, cols, 1, 1, 0, y);
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RMatBySquareMatL(real* a, u32 rows, u32 cols, const real* b) {
  const StatusCode status = CheckSquareProduct(a, b);
  if (status != ZQ_OK || rows == 0 || cols == 0) return status;
  return MultiplyLeftInPlace(a, rows, cols, b);
}

extern "C" QUOR_API StatusCode RMatBySquareMatR(real* a, u32 rows, u32 cols, const real* b) {
  const StatusCode status = CheckSquareProduct(a, b);
  if (status != ZQ_OK || rows == 0 || cols == 0) return status;
  // a . a of a square a: the rows of b would change under the loop, b . a is the same product.
  if (a == b) return MultiplyLeftInPlace(a, rows, cols, b);
  const u64 m = rows, n = cols;
  u32 alloc_status;
  real* row = RArrNew(&alloc_status, n);
  if (!row) return alloc_status;
  // Row i of the product needs row i of a only, so it replaces that row at once.
  for (u64 i = 0; i < m; ++i) {
    for (u64 j = 0; j < n; ++j) {
      real s = 0.0;
      for (u64 l = 0; l < n; ++l) s += a[l * m + i] * b[j * n + l];
      row[j] = s;
    }
    for (u64 j = 0; j < n; ++j) a[j * m + i] = row[j];
  }
  RArrKill(reinterpret_cast<void**>(&row));
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RMatByDiagL(real* m, u32 n, const real* d) {
  return ScaleByDiagonal<true>(m, n, d);
}

extern "C" QUOR_API StatusCode RMatByDiagR(real* m, u32 n, const real* d) {
  return ScaleByDiagonal<false>(m, n, d);
}

extern "C" QUOR_API StatusCode RMatReverseC(u32 rows, u32 cols, const real* src, real* dst) {
  const StatusCode status = CopyForReverse(rows, cols, src, dst);
  if (status != ZQ_OK) return status;
  const u64 m = rows;
  for (u64 j = 0, last = cols - u64{1}; j < last; ++j, --last)
    std::swap_ranges(dst + j * m, dst + (j + 1) * m, dst + last * m);
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RMatReverseR(u32 rows, u32 cols, const real* src, real* dst) {
  const StatusCode status = CopyForReverse(rows, cols, src, dst);
  if (status != ZQ_OK) return status;
  const u64 m = rows;
  for (u64 j = 0; j < cols; ++j) RArrIpReverse(m, dst + j * m);
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RMatRunningSumC(u32 rows, u32 cols, const real* src, real* dst) {
  const StatusCode status = CheckRunning(src, dst);
  if (status != ZQ_OK) return status;
  const u64 m = rows;
  for (u64 j = 0; j < cols; ++j) RArrRunningSum(m, src + j * m, dst + j * m);
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RMatRunningSumR(u32 rows, u32 cols, const real* src, real* dst) {
  const StatusCode status = CheckRunning(src, dst);
  if (status != ZQ_OK || rows == 0 || cols == 0) return status;
  const u64 m = rows;
  // Column j is column j - 1 of the sums plus column j of src; src's column j is read before
  // dst's column j is written, so dst may be src.
  CopyItems(src, m, dst);
  for (u64 j = 1; j < cols; ++j)
    for (u64 i = 0; i < m; ++i) dst[j * m + i] = dst[(j - 1) * m + i] + src[j * m + i];
  return ZQ_OK;
}

extern "C" QUOR_API real RMatTrace(u64 rows, u64 cols, const real* m) {
  if (rows == 0 || cols == 0 || !m) return ___NAN;
  const u64 diagonal = rows < cols ? rows : cols;
  real s = 0.0;
  for (u64 i = 0; i < diagonal; ++i) s += m[i * rows + i];
  return s;
}

extern "C" QUOR_API real RMatSumOfPowersI(u64 rows, u64 cols, const real* m, i64 k) {
  u64 n;
  if (!m || !MatrixItems(rows, cols, &n) || n == 0) return ___NAN;
  return RArrSumOfPowersI(n, m, k);
}

extern "C" QUOR_API real RMatNormL2(u64 rows, u64 cols, const real* m) {
  return std::sqrt(RMatSumOfPowersI(rows, cols, m, 2));
}

extern "C" QUOR_API real RMatVandermondeDeterminant(u64 n, const real* x) {
  if (n == 0 || !x) return ___NAN;
  real product = 1.0;
  for (u64 i = 0; i < n; ++i)
    for (u64 j = i + 1; j < n; ++j) {
      const real difference = x[i] - x[j];
      if (std::fabs(difference) <= ___EpsReal) return 0.0;
      product *= difference;
    }
  return product;
}
