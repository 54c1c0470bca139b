// Complex vectors and matrices: storage through the array storage templates, the split signal
// conversions, the vector kernels and the matrix products.
#include "math/complex/complex_arrays.h"

#include <cmath>

#include "math/complex/complex_ops.h"
#include "quor/complex_arrays.h"
#include "runtime/core/array_storage.h"
#include "runtime/core/memory.h"

namespace {

// Values per block: 2^60 Complex values would need 2^64 bytes.
constexpr u64 kMaxComplexItems = (1ull << 60) - 1;

// A null fill stands for zeros, so every allocation that passes null hands out a cleared block.
// The limit keeps the byte count within 64 bits: at 2^60 - 1 values it is 2^64 - 16, and one more
// value would wrap it to 0.
Complex* NewComplex(u32* status, u64 n, const Complex* fill) {
  quor::SetStatus(status, ZQ_OK);
  if (n > kMaxComplexItems) {
    quor::SetStatus(status, ZQ_NO_MEMORY);
    return nullptr;
  }
  const Complex zero(0.0, 0.0);
  return quor::ItemsNewFill(status, n, fill ? fill : &zero);
}

// MatrixItems turns the two dimensions into the item count; when it refuses them, n is not used
// and null is returned.
Complex* NewComplexMatrix(u32* status, u64 rows, u64 cols) {
  quor::SetStatus(status, ZQ_OK);
  u64 n;
  if (!quor::MatrixItems(status, rows, cols, &n)) return nullptr;
  return NewComplex(status, n, nullptr);
}

Complex* NewComplexCopy(u32* status, u64 n, const Complex* source) {
  quor::SetStatus(status, ZQ_OK);
  if (n > kMaxComplexItems) {
    quor::SetStatus(status, ZQ_NO_MEMORY);
    return nullptr;
  }
  return quor::ItemsNewCopyEx(status, source, n, 0);
}

inline Complex Conj(Complex z) { return {z.re, -z.im}; }

}  // namespace

namespace quor {

// Builds the plane rotation that CArrRot applies: c*a + s*b = r and c*b - s*a = 0. On return a
// holds r and b holds z, one number from which c and s can be rebuilt. For a = 3, b = 4: r = 5, c
// = 0.6, s = 0.8, z = 1/0.6.
void rRotg(real& a, real& b, real& c, real& s) {
  // The input of larger magnitude, b on a tie, lends its sign to r.
  const real roe = std::fabs(a) > std::fabs(b) ? a : b;
  const real scale = std::fabs(a) + std::fabs(b);
  real r, z;
  // Two zeros give the identity rotation; the general branch would divide 0 by 0.
  if (scale == 0) {
    c = 1;
    s = 0;
    r = 0;
    z = 0;
  } else {
    // Dividing by scale first keeps the squares in range: with a = 1e200, a * a would overflow.
    const real as = a / scale, bs = b / scale;
    r = scale * std::sqrt(as * as + bs * bs);
    if (roe < 0) r = -r;
    c = a / r;
    s = b / r;
    // When |b| >= |a|, r has b's sign, so s is positive and the test needs no fabs on it. Then z =
    // 1/c has magnitude above 1, otherwise z = s lies below 1; c = 0 leaves z = s = 1. The
    // magnitude thus tells a reader which of the two was stored.
    z = (std::fabs(c) > 0 && s >= std::fabs(c)) ? 1 / c : s;
  }
  // The inputs are overwritten last because c and s are computed from them.
  a = r;
  b = z;
}

}  // namespace quor

// ---- storage ----

extern "C" QUOR_API Complex* CArrNew(u32* status, u64 n) { return NewComplex(status, n, nullptr); }

// Identical to CArrNew, which also returns zeros.
extern "C" QUOR_API Complex* CArrNew0(u32* status, u64 n) { return NewComplex(status, n, nullptr); }

extern "C" QUOR_API Complex* CArrNewCopy(u32* status, u64 n, const Complex* source) {
  return NewComplexCopy(status, n, source);
}

extern "C" QUOR_API Complex* CMatNew(u32* status, u64 rows, u64 cols) {
  return NewComplexMatrix(status, rows, cols);
}

extern "C" QUOR_API Complex* CMatNew0(u32* status, u64 rows, u64 cols) {
  return NewComplexMatrix(status, rows, cols);
}

extern "C" QUOR_API Complex* CMatNewCopy(u32* status, const Complex* source, u64 rows, u64 cols) {
  quor::SetStatus(status, ZQ_OK);
  u64 n;
  if (!quor::MatrixItems(status, rows, cols, &n)) return nullptr;
  return NewComplexCopy(status, n, source);
}

extern "C" QUOR_API StatusCode CArrCopy(u64 n, const Complex* source, Complex* target) {
  return quor::CopyChecked(n, source, target);
}

extern "C" QUOR_API StatusCode CMatCopy(const Complex* source, u64 rows, u64 cols,
                                        Complex* target) {
  u64 n;
  if (!quor::MatrixItems(rows, cols, &n)) return ZQ_NO_MEMORY;
  return quor::CopyChecked(n, source, target);
}

extern "C" QUOR_API StatusCode CArrFill(u64 n, Complex* array, const Complex& value) {
  return quor::FillChecked(n, array, value);
}

extern "C" QUOR_API StatusCode CArrZero(u64 n, Complex* array) {
  return quor::FillChecked(n, array, Complex(0.0, 0.0));
}

extern "C" QUOR_API StatusCode CArrSkipFill(u64 n, Complex* array, u64 start, u64 step,
                                            const Complex& value) {
  // The array and count are tested first, so n = 0 with step = 0 reports ZQ_MISSING_INPUT.
  if (!array || n == 0) return ZQ_MISSING_INPUT;
  if (step == 0) return ZQ_ILLEGAL_ARGUMENT;
  quor::SkipFillItems(array, n, start, step, &value);
  return ZQ_OK;
}

// ---- split signal layout ----

extern "C" QUOR_API StatusCode CArrFillFromSArr(u64 n, const real* split, Complex* target) {
  // An empty conversion succeeds before the pointers are looked at, so they may be null.
  if (n == 0) return ZQ_OK;
  if (!split) return ZQ_MISSING_INPUT;
  if (!target) return ZQ_MISSING_OUTPUT_BUFFER;
  // The split form holds n real parts, then n imaginary parts: for n = 3, target[1] comes from
  // split[1] and split[4]. The two blocks must not overlap, since storing target[0] would
  // overwrite split[1] before it is read.
  for (u64 i = 0; i < n; ++i) target[i] = Complex(split[i], split[n + i]);
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode SArrFillFromCArr(u64 n, const Complex* source, real* split) {
  if (n == 0) return ZQ_OK;
  if (!source) return ZQ_MISSING_INPUT;
  if (!split) return ZQ_MISSING_OUTPUT_BUFFER;
  for (u64 i = 0; i < n; ++i) {
    split[i] = source[i].re;
    split[n + i] = source[i].im;
  }
  return ZQ_OK;
}

extern "C" QUOR_API Complex* CArrNewFromSArr(u32* status, u64 n, const real* split) {
  Complex* block = NewComplex(status, n, nullptr);
  // A null split still returns the zeroed block, with the conversion's error in status, so a
  // non-null result alone does not prove success and the caller has a block to release.
  if (block) quor::SetStatus(status, CArrFillFromSArr(n, split, block));
  return block;
}

extern "C" QUOR_API real* SArrNewFromCArr(u32* status, u64 n, const Complex* source) {
  quor::SetStatus(status, ZQ_OK);
  if (n == 0) return nullptr;
  // The complex limit serves here too, as 2 * n reals take the same bytes as n Complex values.
  if (n > kMaxComplexItems) {
    quor::SetStatus(status, ZQ_NO_MEMORY);
    return nullptr;
  }
  real* block = static_cast<real*>(quor::QArrNewFill(status, 2 * n, nullptr));
  if (block) quor::SetStatus(status, SArrFillFromCArr(n, source, block));
  return block;
}

// ---- vector kernels ----

extern "C" QUOR_API StatusCode CArrAdd(u32 n, const Complex* x, Complex* y, Complex a) {
  if (n == 0 || !x || !y) return ZQ_MISSING_ARGUMENTS;
  // With a zero factor y stays exactly as it was, even where x holds NaN or infinity.
  if (cAbs(a) == 0) return ZQ_OK;
  for (u64 i = 0; i < n; ++i) y[i] = y[i] + a * x[i];
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode CArrMulConst(u32 n, const Complex* x, Complex* y, Complex a) {
  if (n == 0 || !x || !y) return ZQ_MISSING_ARGUMENTS;
  for (u64 i = 0; i < n; ++i) y[i] = a * x[i];
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode CArrConjugate(u32 n, const Complex* x, Complex* y) {
  if (n == 0 || !x) return ZQ_MISSING_ARGUMENTS;
  // A null y means in place, so x must then point to writable memory despite its const.
  if (!y) y = const_cast<Complex*>(x);
  for (u64 i = 0; i < n; ++i) y[i] = Conj(x[i]);
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode CArrDotProduct(u32 n, const Complex* x, const Complex* y,
                                              Complex& result) {
  Complex sum(0.0, 0.0);
  // The result is cleared before the checks, so it is 0 on error too; it must not refer to an
  // element of x or y.
  result = sum;
  if (n == 0 || !x || !y) return ZQ_MISSING_INPUT;
  // The first vector is the conjugated one: x = y = i gives (-i) * i = 1.
  for (u64 i = 0; i < n; ++i) sum += Conj(x[i]) * y[i];
  result = sum;
  return ZQ_OK;
}

// Sum of squares kept as scale^2 * ssq with scale the largest part seen so far.
extern "C" QUOR_API real CArrNorm(u32 n, const Complex* x) {
  if (n == 0 || !x) return 0.0;
  // With scale 0 the first non-zero part gives q = 0, leaving ssq at 1 and scale at that part.
  // Parts 3 then 4: scale 3, ssq 1; then q = 0.75, ssq = 1.5625, scale 4; the norm is 4 * 1.25 =
  // 5.
  real scale = 0.0, ssq = 1.0;
  auto take = [&](real v) {
    const real a = std::fabs(v);
    // Zeros add nothing, and while scale is still 0 they would give 0 / 0.
    if (a == 0) return;
    // Once scale is NaN, no later part compares greater, so it stays and the norm is NaN.
    if (a != a) {
      scale = a;
      return;
    }
    if (scale < a) {
      const real q = scale / a;
      ssq = 1.0 + ssq * q * q;
      scale = a;
    } else {
      const real q = a / scale;
      ssq += q * q;
    }
  };
  for (u64 i = 0; i < n; ++i) {
    take(x[i].re);
    take(x[i].im);
  }
  return scale * std::sqrt(ssq);
}

extern "C" QUOR_API StatusCode CArrRot(u32 n, Complex* x, Complex* y, real c, real s) {
  if (n == 0 || !x || !y) return ZQ_MISSING_ARGUMENTS;
  for (u64 i = 0; i < n; ++i) {
    // Both old values are saved because the new y[i] needs x[i] from before the rotation.
    const Complex xi = x[i], yi = y[i];
    x[i] = c * xi + s * yi;
    y[i] = c * yi - s * xi;
  }
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode CArrSwap(u32 n, Complex* x, Complex* y) {
  if (n == 0 || !x || !y) return ZQ_MISSING_ARGUMENTS;
  for (u64 i = 0; i < n; ++i) {
    const Complex t = x[i];
    x[i] = y[i];
    y[i] = t;
  }
  return ZQ_OK;
}

// ---- matrix operations ----

extern "C" QUOR_API StatusCode CMatTranspose(const Complex* source, u32 rows, u32 cols,
                                             Complex* target) {
  if (!source || rows == 0 || cols == 0) return ZQ_MISSING_ARGUMENTS;
  // Unlike CMatAdjoint, a null target is an error here; in-place work is asked for by passing
  // source as target.
  if (!target) return ZQ_MISSING_OUTPUT_BUFFER;
  return quor::TransposeItems(source, rows, cols, target);
}

extern "C" QUOR_API StatusCode CMatAdjoint(const Complex* source, u32 rows, u32 cols,
                                           Complex* target) {
  if (!source || rows == 0 || cols == 0) return ZQ_MISSING_ARGUMENTS;
  if (!target) target = const_cast<Complex*>(source);
  // Widening before the multiplication matters: 70000 by 70000 exceeds 32 bits.
  const u64 n = static_cast<u64>(rows) * cols;
  // Matrices are stored column by column. In a 2 by 3 source, row 0 of column 2 is item 4 and
  // lands at item 2 of the 3 by 2 result. A target that only partly overlaps the source would be
  // overwritten while still being read.
  if (source != target) {
    // Conjugating first into the target and transposing it in place would need a working copy;
    // from a separate source the transposition is direct.
    for (u64 j = 0; j < cols; ++j)
      for (u64 i = 0; i < rows; ++i) target[i * cols + j] = Conj(source[j * rows + i]);
    return ZQ_OK;
  }
  // Conjugation follows only a successful transposition; otherwise its status is returned and no
  // item is conjugated.
  const StatusCode st = CMatTranspose(target, rows, cols, target);
  if (st == ZQ_OK)
    for (u64 i = 0; i < n; ++i) target[i] = Conj(target[i]);
  return st;
}

extern "C" QUOR_API StatusCode CMatByCArr(const Complex* m, const Complex* v, u32 rows, u32 cols,
                                          Complex* out) {
  if (rows == 0 || cols == 0 || !m || !v) return ZQ_MISSING_INPUT;
  if (!out) return ZQ_MISSING_OUTPUT_BUFFER;
  // Here v has cols values and out has rows. As out[i] is stored before the next row rereads v and
  // m, out must overlap neither.
  for (u64 i = 0; i < rows; ++i) {
    Complex sum(0.0, 0.0);
    for (u64 j = 0; j < cols; ++j) sum += m[j * rows + i] * v[j];
    out[i] = sum;
  }
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode CArrByCMat(const Complex* v, const Complex* m, u32 rows, u32 cols,
                                          Complex* out) {
  if (rows == 0 || cols == 0 || !m || !v) return ZQ_MISSING_INPUT;
  if (!out) return ZQ_MISSING_OUTPUT_BUFFER;
  // Here v has rows values, taken without conjugation, and out has cols; out must be separate from
  // both inputs.
  for (u64 j = 0; j < cols; ++j) {
    Complex sum(0.0, 0.0);
    const Complex* col = m + j * rows;
    for (u64 i = 0; i < rows; ++i) sum += v[i] * col[i];
    out[j] = sum;
  }
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode CMatByMat(const Complex* a, const Complex* b, u32 rows, u32 inner,
                                         u32 cols, Complex* out) {
  if (rows == 0 || inner == 0 || cols == 0 || !a || !b) return ZQ_MISSING_INPUT;
  if (!out) return ZQ_MISSING_OUTPUT_BUFFER;
  for (u64 j = 0; j < cols; ++j)
    for (u64 i = 0; i < rows; ++i) {
      Complex sum(0.0, 0.0);
      // Row i of a is read in strides of rows, column j of b contiguously. With rows = 2 and inner
      // = 3, out[3] (row 1, column 1) sums a[1]*b[3], a[3]*b[4] and a[5]*b[5]. Inputs are reread
      // for later items, so out needs its own block.
      for (u64 k = 0; k < inner; ++k) sum += a[k * rows + i] * b[j * inner + k];
      out[j * rows + i] = sum;
    }
  return ZQ_OK;
}
