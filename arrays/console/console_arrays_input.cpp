/*
 * Reads a matrix from the console, row by row, into the caller's block and leaves it there in
 * column-major order. The exported wide and narrow entry points share one template, which picks
 * its row reader by the character type of the prompt. On entry the row and column counts give the
 * capacity of the block; only a successful read replaces them by the size read.
 */
#include "quor/arrays.h"
#include "quor/console.h"
#include "quor/console_arrays.h"
#include "quor/status.h"
#include "runtime/console/console_output.h"

namespace quor {

namespace {

StatusCode ReadReals(const wchar* prompt, u32* count, real* row, u32 capacity) {
  return CinRArr(prompt, count, row, capacity);
}
StatusCode ReadReals(const char* prompt, u32* count, real* row, u32 capacity) {
  return CinRArrA(prompt, count, row, capacity);
}

// The rows are read one after another (row-major) into the block, then turned in place into
// the column-major matrix.
template <class C>
StatusCode ReadMatrix(const C* prompt, u32* rows, u32* columns, real* matrix, i32 require_rows,
                      i32 fixed_columns) {
  if (!rows || !columns || !matrix || *rows == 0 || *columns == 0) return ZQ_MISSING_ARGUMENTS;
  static const C kRowPrompt[] = {'\n', ' ', 0};
  // A count of 0 leaves the row length open, and the first row then sets it for all later ones.
  u32 c = fixed_columns ? *columns : 0;
  PrintText(prompt);
  const StatusCode first = ReadReals(kRowPrompt, &c, matrix, *columns);
  if (first != ZQ_OK) return first;
  // A first line without numbers gives no row length: nothing was typed.
  if (c == 0) return ZQ_MISSING_ARGUMENTS;
  u32 r = 1;
  // The first read that fails ends the matrix and keeps the rows before it.
  while (r < *rows &&
         ReadReals(static_cast<const C*>(nullptr), &c, matrix + u64{r} * c, c) == ZQ_OK)
    ++r;
  if (require_rows && r != *rows) return ZQ_MISSING_ARGUMENTS;
  // A row-major block of r rows is a column-major one of r columns, so one transposition suffices.
  const StatusCode turned = RMatTranspose(matrix, c, r, matrix);
  if (turned != ZQ_OK) return turned;
  *rows = r;
  *columns = c;
  return ZQ_OK;
}

}  // namespace
}  // namespace quor

using namespace quor;

extern "C" QUOR_API StatusCode CinRMat(const wchar* prompt, u32* rows, u32* columns, real* matrix,
                                       i32 requireRows, i32 fixedColumns) {
  return ReadMatrix(prompt, rows, columns, matrix, requireRows, fixedColumns);
}

extern "C" QUOR_API StatusCode CinRMatA(const char* prompt, u32* rows, u32* columns, real* matrix,
                                        i32 requireRows, i32 fixedColumns) {
  return ReadMatrix(prompt, rows, columns, matrix, requireRows, fixedColumns);
}
