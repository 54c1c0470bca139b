// Gauss-Jordan inversion with full pivoting, and the symmetric eigenproblem by Householder
// tridiagonalisation and implicit QL. The elimination runs down the columns of the column-major
// blocks; the row operations of the textbook form are applied column by column, which gives
// every element the same operations in the same order.
#include <cmath>
#include <utility>

#include "arrays/linear_algebra/linear_algebra_kernels.h"
#include "quor/arrays_inversion.h"
#include "quor/reals.h"
#include "quor/special.h"

using namespace quor;

namespace {

constexpr u64 kUnused = ~0ull;

// Exchanges rows r and c of a rows x cols column-major block.
void SwapRows(real* a, u64 rows, u64 cols, u64 r, u64 c) {
  for (u64 j = 0; j < cols; ++j) std::swap(a[j * rows + r], a[j * rows + c]);
}

void ScaleRow(real* a, u64 rows, u64 cols, u64 r, real factor) {
  for (u64 j = 0; j < cols; ++j) a[j * rows + r] *= factor;
}

// Row r -= f[r] * row c for every row r != c, over the columns of a rows x cols block.
void EliminateColumn(real* a, u64 rows, u64 cols, u64 c, const real* f) {
  for (u64 j = 0; j < cols; ++j) {
    real* column = a + j * rows;
    // column[r] - f[r] t, written as column[r] + (-t) f[r], which rounds the same.
    const real t = -column[c];
    AddScaled(c, t, f, column);
    AddScaled(rows - c - 1, t, f + c + 1, column + c + 1);
  }
}

// The pivot of one step: the largest |a(j, k)| over the unused indices j (rows) and k (columns);
// of equal magnitudes the one last in row order (rows in order, columns in order within a row)
// wins. False when every candidate is undefined.
bool FindPivot(const real* a, u64 n, const u64* unused, u64 count, u64* row, u64* col) {
  bool found = false;
  real big = 0.0;
  for (u64 kk = 0; kk < count; ++kk) {
    const u64 k = unused[kk];
    const real* column = a + k * n;
    for (u64 jj = 0; jj < count; ++jj) {
      const u64 j = unused[jj];
      const real v = std::fabs(column[j]);
      // Columns come in increasing order, so an equal value in the same row comes later in it.
      if (v > big || (v == big && (!found || j >= *row))) {
        big = v;
        *row = j;
        *col = k;
        found = true;
      }
    }
  }
  return found;
}

}  // namespace

extern "C" QUOR_API StatusCode RMatInvert(real* a, u64 n, real* b, u32 m) {
  if (!a || n == 0) return ZQ_MISSING_INPUT;
  if (!b) m = 0;
  u64 items;
  if (!MatrixItems(n, n, &items)) return ZQ_NO_MEMORY;
  u32 status = ZQ_OK;
  OwnedReals factors;
  if (!factors.Allocate(&status, n, 1)) return status;
  u64* use = IQArrNewFill(&status, n, &kUnused);
  u64* pivot_rows = use ? IQArrNewFill(&status, n, &kUnused) : nullptr;
  u64* pivot_cols = pivot_rows ? IQArrNewFill(&status, n, &kUnused) : nullptr;
  u64* unused = pivot_cols ? IQArrNewFill(&status, n, &kUnused) : nullptr;
  real* f = factors.get();
  real largest_pivot = 0.0;
  if (unused) {
    for (u64 step = 0; step < n; ++step) {
      u64 count = 0;
      for (u64 k = 0; k < n; ++k)
        if (use[k] == kUnused) unused[count++] = k;
      u64 r = 0, c = 0;
      if (!FindPivot(a, n, unused, count, &r, &c)) {
        status = ZQ_ILLEGAL_ARGUMENT;
        break;
      }
      const real magnitude = std::fabs(a[c * n + r]);
      if (magnitude > largest_pivot) largest_pivot = magnitude;
      ++use[c];
      if (r != c) {
        SwapRows(a, n, n, r, c);
        SwapRows(b, n, m, r, c);
      }
      pivot_rows[step] = r;
      pivot_cols[step] = c;
      real* column = a + c * n;
      const real pivot = column[c];
      if (pivot == 0 || std::fabs(pivot) < ___5EpsReal * largest_pivot) {
        status = ZQ_ILLEGAL_ARGUMENT;
        break;
      }
      // Column c of the result: the eliminated entries become -f[r] / pivot, the pivot 1 / pivot.
      for (u64 i = 0; i < n; ++i) {
        f[i] = column[i];
        column[i] = 0.0;
      }
      column[c] = 1.0;
      const real inverse = 1.0 / pivot;
      ScaleRow(a, n, n, c, inverse);
      ScaleRow(b, n, m, c, inverse);
      EliminateColumn(a, n, n, c, f);
      EliminateColumn(b, n, m, c, f);
    }
    if (status == ZQ_OK)
      for (u64 step = n; step-- > 0;)
        if (pivot_rows[step] != pivot_cols[step])
          std::swap_ranges(a + pivot_rows[step] * n, a + pivot_rows[step] * n + n,
                           a + pivot_cols[step] * n);
  }
  for (u64** block : {&use, &pivot_rows, &pivot_cols, &unused})
    MemKill(reinterpret_cast<void**>(block));
  return status;
}

namespace {

// Element (i, k) of an n x n column-major matrix.
struct Square {
  real* items;
  u64 n;
  real& operator()(u64 i, u64 k) const { return items[k * n + i]; }
};

void Tridiagonalise(Square a, u64 n, real* d, real* e) {
  for (u64 i = n; i-- > 1;) {
    const u64 l = i - 1;
    real h = 0.0;
    if (l > 0) {
      real scale = 0.0;
      for (u64 k = 0; k <= l; ++k) scale += std::fabs(a(i, k));
      if (scale == 0) {
        e[i] = a(i, l);
      } else {
        for (u64 k = 0; k <= l; ++k) {
          a(i, k) /= scale;
          h += a(i, k) * a(i, k);
        }
        real f = a(i, l);
        real g = f >= 0 ? -std::sqrt(h) : std::sqrt(h);
        e[i] = scale * g;
        h -= f * g;
        a(i, l) = f - g;
        f = 0.0;
        for (u64 j = 0; j <= l; ++j) {
          a(j, i) = a(i, j) / h;
          g = 0.0;
          for (u64 k = 0; k <= j; ++k) g += a(j, k) * a(i, k);
          for (u64 k = j + 1; k <= l; ++k) g += a(k, j) * a(i, k);
          e[j] = g / h;
          f += e[j] * a(i, j);
        }
        const real hh = f / (h + h);
        for (u64 j = 0; j <= l; ++j) {
          f = a(i, j);
          g = e[j] - hh * f;
          e[j] = g;
          for (u64 k = 0; k <= j; ++k) a(j, k) -= f * e[k] + g * a(i, k);
        }
      }
    } else {
      e[i] = a(i, l);
    }
    d[i] = h;
  }
  d[0] = 0.0;
  e[0] = 0.0;
  // Accumulate the transformations.
  for (u64 i = 0; i < n; ++i) {
    if (d[i] != 0) {
      for (u64 j = 0; j < i; ++j) {
        real g = 0.0;
        for (u64 k = 0; k < i; ++k) g += a(i, k) * a(k, j);
        for (u64 k = 0; k < i; ++k) a(k, j) -= g * a(k, i);
      }
    }
    d[i] = a(i, i);
    a(i, i) = 1.0;
    for (u64 j = 0; j < i; ++j) a(j, i) = a(i, j) = 0.0;
  }
}

StatusCode ImplicitQL(Square z, u64 n, real* d, real* e) {
  for (u64 i = 1; i < n; ++i) e[i - 1] = e[i];
  e[n - 1] = 0.0;
  const u64 max_iterations = 4 * n + 10;
  for (u64 l = 0; l < n; ++l) {
    u64 iterations = 0;
    for (;;) {
      u64 m = l;
      for (; m + 1 < n; ++m) {
        const real dd = std::fabs(d[m]) + std::fabs(d[m + 1]);
        if (std::fabs(e[m]) + dd == dd) break;
      }
      if (m == l) break;
      if (++iterations > max_iterations) return ZQ_INTERNAL_SYSTEM_ERROR;
      real g = (d[l + 1] - d[l]) / (2.0 * e[l]);
      real r = rHypot(g, 1.0);
      g = d[m] - d[l] + e[l] / (g + (g < 0 ? -r : r));
      real s = 1.0, c = 1.0, p = 0.0;
      bool underflow = false;
      for (u64 i = m; i-- > l;) {
        const real f = s * e[i], b = c * e[i];
        r = rHypot(f, g);
        e[i + 1] = r;
        if (r == 0) {
          // The rotation underflowed: drop the step and begin again.
          d[i + 1] -= p;
          e[m] = 0.0;
          underflow = true;
          break;
        }
        s = f / r;
        c = g / r;
        g = d[i + 1] - p;
        r = (d[i] - g) * s + 2.0 * c * b;
        p = s * r;
        d[i + 1] = g + p;
        g = c * r - b;
        RotatePair(n, z.items + (i + 1) * n, z.items + i * n, c, s);
      }
      if (underflow) continue;
      d[l] -= p;
      e[l] = g;
      e[m] = 0.0;
    }
  }
  return ZQ_OK;
}

}  // namespace

extern "C" QUOR_API StatusCode RMatTriDiagonalize(real* a, u32 n, real* d, real* e) {
  if (!a) return ZQ_MISSING_INPUT;
  if (!d || !e) return ZQ_MISSING_OUTPUT_BUFFER;
  if (n > 0) Tridiagonalise({a, n}, n, d, e);
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RMatTriDiQL(real* z, u32 n, real* d, real* e) {
  if (!z || !d || !e) return ZQ_MISSING_INPUT;
  if (n == 0) return ZQ_OK;
  return ImplicitQL({z, n}, n, d, e);
}

extern "C" QUOR_API StatusCode RMatDiagonalize(real* a, u32 n, real* d) {
  if (n == 0) return ZQ_ILLEGAL_ARGUMENT;
  if (!a) return ZQ_MISSING_INPUT;
  if (!d) return ZQ_MISSING_OUTPUT_BUFFER;
  if (n == 1) {
    d[0] = a[0];
    a[0] = 1.0;
    return ZQ_OK;
  }
  u32 status = ZQ_OK;
  OwnedReals e;
  if (!e.Allocate(&status, n, 1, true)) return status;
  Tridiagonalise({a, n}, n, d, e.get());
  return ImplicitQL({a, n}, n, d, e.get());
}
