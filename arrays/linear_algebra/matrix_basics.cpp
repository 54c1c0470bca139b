// Allocation, copies, fills, special matrices and item-wise sums of real matrices
// (column-major doubles), and the new matrices with rows added or removed.
#include "quor/arrays.h"
#include "quor/arrays_matrix.h"
#include "quor/arrays_sums.h"
#include "runtime/core/array_storage.h"

using namespace quor;

namespace {

// A new rows x cols matrix filled by fill(m), released again (null, the fill's status) when the
// fill fails.
template <class Fill>
real* NewFilledMatrix(u32* status, u64 rows, u64 cols, Fill fill) {
  real* m = RMatNew(status, rows, cols);
  if (!m) return nullptr;
  const StatusCode filled = fill(m);
  if (filled != ZQ_OK) {
    // The shared return below hands back m after this call, so a failed fill yields null only
    // because the release goes through the address of m and clears it.
    RMatKill(reinterpret_cast<void**>(&m));
    SetStatus(status, filled);
  }
  return m;
}

// Copies the first `keep` items of every column of src (rows per column) into the columns of
// dst (rows_out per column) and zeroes the rest of each dst column.
void CopyColumns(const real* src, u64 rows, u64 cols, u64 keep, real* dst, u64 rows_out) {
  // Here keep may exceed neither rows nor rows_out: a larger value would read into the next source
  // column or write past the target column. The two blocks must be distinct, since columns start
  // at different offsets in each.
  for (u64 j = 0; j < cols; ++j) {
    const real* from = src + j * rows;
    real* to = dst + j * rows_out;
    for (u64 i = 0; i < keep; ++i) to[i] = from[i];
    for (u64 i = keep; i < rows_out; ++i) to[i] = 0.0;
  }
}

// Keeps the smaller of the two row counts and pads with zeros when the matrix grows: the 2 x 2
// items {1, 2, 3, 4} with rows_out 3 become {1, 2, 0, 3, 4, 0}. The allocation status stays local,
// so callers learn of a failure only from the null result.
real* NewResizedRows(const real* src, u64 rows, u64 cols, u64 rows_out) {
  u32 status;
  real* m = RMatNew(&status, rows_out, cols);
  if (m) CopyColumns(src, rows, cols, rows_out < rows ? rows_out : rows, m, rows_out);
  return m;
}

template <class Combine>
StatusCode CombineItems(const real* a, const real* b, u64 rows, u64 cols, real* c,
                        Combine combine) {
  u64 n;
  if (!MatrixItems(rows, cols, &n)) return ZQ_NO_MEMORY;
  // An empty matrix succeeds before the pointers are looked at, so null blocks are accepted with
  // it.
  if (n == 0) return ZQ_OK;
  if (!a || !b) return ZQ_MISSING_INPUT;
  if (!c) return ZQ_MISSING_OUTPUT_BUFFER;
  for (u64 i = 0; i < n; ++i) c[i] = combine(a[i], b[i]);
  return ZQ_OK;
}

}  // namespace

extern "C" QUOR_API real* RMatNew(u32* status, u64 rows, u64 cols) {
  u64 n;
  return MatrixItems(status, rows, cols, &n) ? RArrNew(status, n) : nullptr;
}

extern "C" QUOR_API real* RMatNew0(u32* status, u64 rows, u64 cols) {
  u64 n;
  return MatrixItems(status, rows, cols, &n) ? RArrNew0(status, n) : nullptr;
}

extern "C" QUOR_API real* RMatNewCopy(u32* status, u64 rows, u64 cols, const real* src) {
  u64 n;
  return MatrixItems(status, rows, cols, &n) ? RArrNewCopy(status, n, src) : nullptr;
}

extern "C" QUOR_API real* RMatNewIdentity(u32* status, u64 rows, u64 cols) {
  if (rows == 0) return nullptr;
  // A column count of 0 asks for a square matrix. It is resolved before the allocation, because
  // the same default inside the fill would come too late to size the block.
  if (cols == 0) cols = rows;
  return NewFilledMatrix(status, rows, cols,
                         [rows, cols](real* m) { return RMatFillIdentity(m, rows, cols); });
}

extern "C" QUOR_API real* RMatNewVandermonde(u32* status, const real* x, u64 rows, u64 cols) {
  if (rows == 0) return nullptr;
  if (cols == 0) cols = rows;
  return NewFilledMatrix(status, rows, cols,
                         [=](real* m) { return RMatFillVandermonde(m, x, rows, cols); });
}

// The arguments are checked by the fill, after the k x k block exists: null vectors or n == 0 then
// release it and leave ZQ_MISSING_INPUT in the status.
extern "C" QUOR_API real* RMatNewGram(u32* status, u64 k, u64 n, const real* vectors) {
  return NewFilledMatrix(status, k, k, [=](real* g) { return RMatFillGram(k, g, n, vectors); });
}

extern "C" QUOR_API real* NewRMatAppendRows0(const real* src, u64 rows, u64 cols, u64 k) {
  u64 rows_out;
  // With k == 0 this is a plain copy; a row count that would wrap around is refused.
  if (!src || !CheckedAdd(rows, k, &rows_out)) return nullptr;
  return NewResizedRows(src, rows, cols, rows_out);
}

extern "C" QUOR_API real* NewRMatRemoveRows(const real* src, u64 rows, u64 cols, u64 k) {
  // At least one row must remain, which also keeps rows - k from wrapping. The rows dropped are
  // the last ones: 5 rows with k = 2 keep rows 0 to 2.
  if (!src || rows == 0 || cols == 0 || k >= rows) return nullptr;
  return NewResizedRows(src, rows, cols, rows - k);
}

extern "C" QUOR_API StatusCode NewRMatFromAsciFile(void) { return ZQ_NOT_IMPLEMENTED; }

extern "C" QUOR_API StatusCode RMatCopy(u64 rows, u64 cols, const real* src, real* dst) {
  u64 n;
  if (!MatrixItems(rows, cols, &n)) return ZQ_NO_MEMORY;
  return CopyChecked(n, src, dst);
}

extern "C" QUOR_API StatusCode RMatFill(u64 rows, u64 cols, real* m, real value) {
  u64 n;
  if (!MatrixItems(rows, cols, &n)) return ZQ_NO_MEMORY;
  return FillChecked(n, m, value);
}

extern "C" QUOR_API StatusCode RMatZero(u64 rows, u64 cols, real* m) {
  return RMatFill(rows, cols, m, 0.0);
}

extern "C" QUOR_API StatusCode RMatFillIdentity(real* m, u64 rows, u64 cols) {
  if (cols == 0) cols = rows;
  if (rows == 0) return ZQ_MISSING_INPUT;
  if (!m) return ZQ_MISSING_OUTPUT_BUFFER;
  // Only the diagonal is written afterwards, so the zeros must come first; this call also rejects
  // a size that overflows.
  const StatusCode status = RMatZero(rows, cols, m);
  if (status != ZQ_OK) return status;
  const u64 diagonal = rows < cols ? rows : cols;
  // Stepping by rows + 1 follows the diagonal: a 2 x 3 matrix gets ones at items 0 and 3, and its
  // third column stays zero.
  for (u64 i = 0; i < diagonal; ++i) m[i * rows + i] = 1.0;
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RMatFillVandermonde(real* m, const real* x, u64 rows, u64 cols) {
  if (cols == 0) cols = rows;
  if (rows == 0 || !x) return ZQ_MISSING_INPUT;
  if (!m) return ZQ_MISSING_OUTPUT_BUFFER;
  u64 n;
  // The count itself is not used; the check keeps the index j * rows + i from overflowing.
  if (!MatrixItems(rows, cols, &n)) return ZQ_NO_MEMORY;
  for (u64 i = 0; i < rows; ++i) {
    // Row i holds the powers of x[i] from 0 upwards, built by repeated multiplication, so column 0
    // is 1 even for x[i] = 0. For x = {2, 3} and 3 columns the columns are {1, 1}, {2, 3} and {4,
    // 9}.
    real power = 1.0;
    for (u64 j = 0; j < cols; ++j) {
      m[j * rows + i] = power;
      power *= x[i];
    }
  }
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RMatFillGram(u64 k, real* g, u64 n, const real* vectors) {
  if (n == 0 || k == 0 || !vectors) return ZQ_MISSING_INPUT;
  if (!g) return ZQ_MISSING_OUTPUT_BUFFER;
  u64 items;
  // Both sizes matter: k * n bounds the reads from vectors, k * k the writes to g.
  if (!MatrixItems(k, n, &items) || !MatrixItems(k, k, &items)) return ZQ_NO_MEMORY;
  // Each pair is multiplied once and stored on both sides of the diagonal, so g is exactly
  // symmetric and k = 3 takes 6 dot products, not 9.
  for (u64 i = 0; i < k; ++i)
    for (u64 j = 0; j <= i; ++j)
      g[j * k + i] = g[i * k + j] = RArrDotProduct(n, vectors + i * n, vectors + j * n);
  return ZQ_OK;
}

// Each item of c depends only on the items at the same position in a and b, so c may be either of
// them.
extern "C" QUOR_API StatusCode RMatSum(const real* a, const real* b, u64 rows, u64 cols, real* c) {
  return CombineItems(a, b, rows, cols, c, [](real x, real y) { return x + y; });
}

extern "C" QUOR_API StatusCode RMatDiff(const real* a, const real* b, u64 rows, u64 cols, real* c) {
  return CombineItems(a, b, rows, cols, c, [](real x, real y) { return x - y; });
}

extern "C" QUOR_API StatusCode RMatTranspose(const real* src, u32 rows, u32 cols, real* dst) {
  return TransposeItems(src, rows, cols, dst);
}
