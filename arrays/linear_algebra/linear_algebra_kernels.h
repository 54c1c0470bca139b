// Kernels the linear-algebra files share: owned work blocks, column operations on column-major
// matrices, and the one matrix product and Euclidean norm they call.
#ifndef QUOR_ARRAYS_LINEAR_ALGEBRA_KERNELS_H
#define QUOR_ARRAYS_LINEAR_ALGEBRA_KERNELS_H

#include "quor/status.h"
#include "runtime/core/array_storage.h"
#include "runtime/core/memory.h"

namespace quor {

// A work block of rows * cols doubles owned by one call, freed when it goes out of scope.
class OwnedReals {
 public:
  OwnedReals() = default;
  OwnedReals(const OwnedReals&) = delete;
  OwnedReals& operator=(const OwnedReals&) = delete;
  ~OwnedReals() { MemKill(reinterpret_cast<void**>(&items_)); }

  // Allocates (zeroed when asked); false with *status ZQ_NO_MEMORY when the size cannot be met.
  bool Allocate(u32* status, u64 rows, u64 cols, bool zeroed = false) {
    u64 n;
    if (!MatrixItems(rows, cols, &n)) {
      SetStatus(status, ZQ_NO_MEMORY);
      return false;
    }
    if (n == 0) n = 1;  // a block is always handed out, so an empty matrix is no failure
    items_ = zeroed ? RArrNewZeroed(status, n) : static_cast<real*>(AllocItems(status, n, 8));
    return items_ != nullptr;
  }
  real* get() const { return items_; }

 private:
  real* items_ = nullptr;
};

// y += t * x over n items. Two items per step, which the compiler pairs into vector
// operations (each item keeps its own rounding).
inline void AddScaled(u64 n, real t, const real* x, real* y) {
  u64 i = 0;
  for (; i + 2 <= n; i += 2) {
    y[i] += t * x[i];
    y[i + 1] += t * x[i + 1];
  }
  if (i < n) y[i] += t * x[i];
}

// The plane rotation of two columns: x <- c x + s y, y <- c y - s x.
inline void RotatePair(u64 n, real* x, real* y, real c, real s) {
  u64 i = 0;
  for (; i + 2 <= n; i += 2) {
    const real x0 = x[i], y0 = y[i], x1 = x[i + 1], y1 = y[i + 1];
    x[i] = c * x0 + s * y0;
    x[i + 1] = c * x1 + s * y1;
    y[i] = c * y0 - s * x0;
    y[i + 1] = c * y1 - s * x1;
  }
  if (i < n) {
    const real x0 = x[i], y0 = y[i];
    x[i] = c * x0 + s * y0;
    y[i] = c * y0 - s * x0;
  }
}

// Column j of a column-major matrix of `rows` rows becomes unit vector j.
inline void SetUnitColumn(real* a, u64 rows, u64 j) {
  real* column = a + j * rows;
  for (u64 i = 0; i < rows; ++i) column[i] = 0.0;
  column[j] = 1.0;
}

// Turns v (len items) into the vector of the Householder reflection that takes v to a multiple
// of the first unit vector, scaled so that v . v = 2 v[0], and answers that multiple: minus the
// norm with the sign of v[0] (0 when v is 0, which is left as it is).
real MakeReflector(u64 len, real* v);

// The least-squares solution of A x = b (A n x p, column-major) with the singular values below
// threshold times the largest dropped, as SolveLinearSystemBySVD, but overwriting A: for callers
// that own a large matrix and need it no more (svd.cpp).
StatusCode SolveBySVDInPlace(real* a, real* x, const real* b, u64 n, u64 p, real threshold);

}  // namespace quor

#endif
