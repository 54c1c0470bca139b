/*
 * Prints real arrays as indexed lists and matrices as tables, each under an optional title. The
 * exported functions only pick the character width and run a template inside GuardMemory. The
 * templates build their lines as 7-bit text and pass them to an ArrayOutput, whose lifetime is
 * that of the call, so its destructor closes a file opened for it. Separate arrays are first
 * copied into one column-major matrix and then take the matrix path.
 */
#include <cstdarg>
#include <new>
#include <vector>

#include "quor/arrays.h"
#include "quor/console.h"
#include "quor/console_arrays.h"
#include "quor/memory.h"
#include "runtime/console/console_arrays.h"
#include "runtime/console/console_output.h"
#include "runtime/platform/file_layer.h"

namespace quor {

namespace {

constexpr int kArrayWidth = 17, kArrayPrecision = 14;
constexpr int kMatrixWidth = 20, kMatrixPrecision = 13;

template <class C>
u32 PrintArray(const C* title, u32 n, const real* array, u32 destination, u64 file) {
  ArrayOutput out(destination, file, ArrayOutput::NoFile::kZeroOrAllOnes);
  out.Put(title);
  // The title is already out at this point, so a null array prints the title alone and returns 0.
  if (!array) return 0;
  // The line feed leads each element, so the list starts below the title and ends without a line
  // feed.
  for (u32 i = 0; i < n; ++i)
    out.PutAscii<C>("\n " + IndexText(i) + " " + RealField(array[i], kArrayWidth, kArrayPrecision));
  return n;
}

// One row of a column-major matrix: " %20.13g" per element, tabs between, a line feed after.
std::string MatrixRow(const real* matrix, u64 rows, u64 columns, u64 r) {
  std::string line;
  for (u64 c = 0; c < columns; ++c) {
    line += ' ';
    // Column c starts at c * rows: with 2 rows, row 1 of column 2 is element 5.
    line += RealField(matrix[c * rows + r], kMatrixWidth, kMatrixPrecision);
    line += c + 1 < columns ? '\t' : '\n';
  }
  return line;
}

template <class C>
void PrintMatrix(const C* title, u64 rows, u64 columns, const real* matrix, u32 destination,
                 u64 file) {
  ArrayOutput out(destination, file, ArrayOutput::NoFile::kZeroOrAllOnes);
  out.Put(title);
  // An empty matrix still prints its title.
  if (!matrix || rows == 0 || columns == 0) return;
  for (u64 r = 0; r < rows; ++r) out.PutAscii<C>(MatrixRow(matrix, rows, columns, r));
}

// The arrays become the columns of one matrix, printed as a table.
template <class C>
void PrintArrays(const C* title, u64 n, u32 destination, u64 file, va_list* args) {
  // The variable arguments must end with a null pointer of pointer type, since that alone stops
  // the reading. They are collected first because the matrix needs their number.
  std::vector<const real*> arrays;
  for (const real* a = va_arg(*args, const real*); a; a = va_arg(*args, const real*))
    arrays.push_back(a);
  // Returns before an ArrayOutput exists, so neither a title nor a file dialog appears.
  if (n == 0 || arrays.empty()) return;
  const u64 m = arrays.size();
  u32 status = ZQ_OK;
  real* matrix = RMatNew(&status, n, m);
  if (!matrix) return;
  // Array j fills the n elements from j * n, the layout MatrixRow reads. The first failed copy
  // ends the loop, and its status is printed in place of the table.
  for (u64 j = 0; j < m && status == ZQ_OK; ++j) status = RArrCopy(n, arrays[j], matrix + j * n);
  if (status != ZQ_OK)
    PrintError(status, static_cast<const C*>(nullptr), 0);
  else
    PrintMatrix(title, n, m, matrix, destination, file);
  MemKill(reinterpret_cast<void**>(&matrix));
}

}  // namespace
}  // namespace quor

using namespace quor;

// Printers report nothing: when memory runs out, what was printed stays (and a file opened for
// the call is closed as the stack unwinds).
extern "C" QUOR_API u32 CoutRArr(const wchar* title, u32 n, const real* array, u32 destination,
                                 u64 file) {
  return GuardMemory(0u, [&] { return PrintArray(title, n, array, destination, file); });
}

// The type of the title sets C, and with it the width of the text in the file; the numbers are the
// same in both forms.
extern "C" QUOR_API u32 CoutRArrA(const char* title, u32 n, const real* array, u32 destination,
                                  u64 file) {
  return GuardMemory(0u, [&] { return PrintArray(title, n, array, destination, file); });
}

extern "C" QUOR_API void CoutRMat(const wchar* title, u64 rows, u64 columns, const real* matrix,
                                  u32 destination, u64 file) {
  // PrintMatrix returns nothing, so the comma expression gives the lambda a 0 to match the
  // fallback value.
  GuardMemory(0, [&] { return PrintMatrix(title, rows, columns, matrix, destination, file), 0; });
}

extern "C" QUOR_API void CoutRMatA(const char* title, u64 rows, u64 columns, const real* matrix,
                                   u32 destination, u64 file) {
  GuardMemory(0, [&] { return PrintMatrix(title, rows, columns, matrix, destination, file), 0; });
}

extern "C" QUOR_API void CoutRArrs(const wchar* title, u64 n, u32 destination, u64 file, ...) {
  va_list args;
  va_start(args, file);
  // The list goes by pointer because PrintArrays advances it, while va_end has to stay in the
  // function that called va_start.
  GuardMemory(0, [&] { return PrintArrays(title, n, destination, file, &args), 0; });
  va_end(args);
}

extern "C" QUOR_API void CoutRArrsA(const char* title, u64 n, u32 destination, u64 file, ...) {
  va_list args;
  va_start(args, file);
  GuardMemory(0, [&] { return PrintArrays(title, n, destination, file, &args), 0; });
  va_end(args);
}
