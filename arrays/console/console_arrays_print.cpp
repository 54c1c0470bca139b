/*
 * Prints real and integer arrays and matrices, with wide or narrow titles, to the console or a
 * file through ArrayOutput. Exported functions hand their arguments to a few templates inside a
 * memory guard; the templates build each item or matrix row as a narrow string and write it in the
 * title's character type. Several separate arrays are first copied into the columns of a temporary
 * column-major matrix, so they share the matrix path. Overloads on the element type select the
 * text format, the allocator and the copy routine.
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

// The width is a minimum, as in printf: -1.2345678901234e-10 has 14 digits but takes 20
// characters, so it overruns 17 and pushes the line out.
constexpr int kArrayWidth = 17, kArrayPrecision = 14;
// Thirteen digits with sign, point and a three-digit exponent, as in -1.234567890123e-100, take
// exactly 20 characters, so the columns stay aligned.
constexpr int kMatrixWidth = 20, kMatrixPrecision = 13;

// The texts of one item: reals in their printf fields, integers in plain decimal.
std::string ArrayItemText(real x) { return RealField(x, kArrayWidth, kArrayPrecision); }
// Takes the integer types only: for a real the plain overload above is an equally good match and
// wins over a template.
template <class T>
std::string ArrayItemText(T x) {
  return std::to_string(x);
}

// The title, then "\n <index> <item>" for each item.
template <class C, class T>
u32 PrintArray(const C* title, u32 n, const T* array, u32 destination, u64 file) {
  // Scoped to the call, so the early return for a null array also ends the output.
  ArrayOutput out(destination, file, ArrayOutput::NoFile::kZeroOrAllOnes);
  out.Put(title);
  // The title is already out by now, so a null array still prints its heading; only the count of 0
  // tells the caller.
  if (!array) return 0;
  // The line feed leads each item, which puts the first one below the title and leaves the last
  // line open.
  for (u32 i = 0; i < n; ++i) out.PutAscii<C>("\n " + IndexText(i) + " " + ArrayItemText(array[i]));
  return n;
}

// One row of a column-major matrix: reals as " %20.13g" with tabs between, integers each
// followed by a tab; a line feed after the row.
std::string MatrixRow(const real* matrix, u64 rows, u64 columns, u64 r) {
  std::string line;
  for (u64 c = 0; c < columns; ++c) {
    line += ' ';
    // Element (r, c) lies at c * rows + r: with 2 rows and 3 columns, row 1 reads items 1, 3 and
    // 5.
    line += RealField(matrix[c * rows + r], kMatrixWidth, kMatrixPrecision);
    line += c + 1 < columns ? '\t' : '\n';
  }
  return line;
}
// Chosen for integer elements, since the real overload above wins for real. There is no padding,
// so columns line up only as far as the tabs allow.
template <class T>
std::string MatrixRow(const T* matrix, u64 rows, u64 columns, u64 r) {
  std::string line;
  for (u64 c = 0; c < columns; ++c) line += std::to_string(matrix[c * rows + r]) + '\t';
  return line + '\n';
}

template <class C, class T>
void PrintMatrix(const C* title, u64 rows, u64 columns, const T* matrix, u32 destination,
                 u64 file) {
  ArrayOutput out(destination, file, ArrayOutput::NoFile::kZeroOrAllOnes);
  out.Put(title);
  // Null or empty matrices print the title alone.
  if (!matrix || rows == 0 || columns == 0) return;
  // Each row is written as soon as it is built, so running out of memory later leaves whole rows
  // behind.
  for (u64 r = 0; r < rows; ++r) out.PutAscii<C>(MatrixRow(matrix, rows, columns, r));
}

// The matrix that holds the arrays as its columns.
real* NewColumns(u32* status, u64 rows, u64 columns, const real*) {
  return RMatNew(status, rows, columns);
}
i64* NewColumns(u32* status, u64 rows, u64 columns, const i64*) {
  return IQMatNew(status, rows, columns);
}
u64* NewColumns(u32* status, u64 rows, u64 columns, const u64*) {
  return UQMatNew(status, rows, columns);
}
// These overloads hide a difference in argument order: the real copy takes the count first, the
// integer copies take the source first.
StatusCode CopyColumn(u64 n, const real* src, real* dst) { return RArrCopy(n, src, dst); }
StatusCode CopyColumn(u64 n, const i64* src, i64* dst) { return IQArrCopy(src, n, dst); }
StatusCode CopyColumn(u64 n, const u64* src, u64* dst) { return UQArrCopy(src, n, dst); }

// The arrays become the columns of one matrix, printed as a table.
template <class C, class T>
void PrintArrays(const C* title, u64 n, u32 destination, u64 file, va_list* args) {
  // The va_list comes by pointer, so the reads advance the caller's own list, and the caller ends
  // it.
  std::vector<const T*> arrays;
  // The list has no count: the caller must close it with a null pointer, and a null array in the
  // middle cuts off those after it.
  for (const T* a = va_arg(*args, const T*); a; a = va_arg(*args, const T*)) arrays.push_back(a);
  // Unlike PrintMatrix, nothing is printed here, not even the title.
  if (n == 0 || arrays.empty()) return;
  const u64 m = arrays.size();
  u32 status = ZQ_OK;
  // arrays[0] is passed only for its type, which selects the overload; its contents are not read.
  T* matrix = NewColumns(&status, n, m, arrays[0]);
  if (!matrix) return;
  // Array j fills column j, starting at j * n: with n = 3, the third array starts at item 6. The
  // first failing copy ends the loop and its status is kept, so a partly filled matrix is never
  // printed.
  for (u64 j = 0; j < m && status == ZQ_OK; ++j) status = CopyColumn(n, arrays[j], matrix + j * n);
  if (status != ZQ_OK)
    PrintError(status, static_cast<const C*>(nullptr), 0);
  else
    PrintMatrix(title, n, m, static_cast<const T*>(matrix), destination, file);
  // Reached after both the error and the table, as this function owns the temporary matrix.
  MemKill(reinterpret_cast<void**>(&matrix));
}

// The printers that answer nothing, guarded as the others.
template <class Print>
void Guarded(Print print) {
  // The comma drops whatever print returns, void or a count, and gives the guard a 0 matching its
  // fallback type.
  GuardMemory(0, [&] { return print(), 0; });
}

}  // namespace
}  // namespace quor

using namespace quor;

// Printers report nothing: when memory runs out, what was printed stays (and a file opened for
// the call is closed as the stack unwinds).
extern "C" QUOR_API u32 CoutRArr(const wchar* title, u32 n, const real* array, u32 destination,
                                 u64 file) {
  // The fallback is 0u so that both results are u32. A 0 can therefore mean an empty or null array
  // as well as exhausted memory, even if some items were printed.
  return GuardMemory(0u, [&] { return PrintArray(title, n, array, destination, file); });
}

extern "C" QUOR_API u32 CoutRArrA(const char* title, u32 n, const real* array, u32 destination,
                                  u64 file) {
  return GuardMemory(0u, [&] { return PrintArray(title, n, array, destination, file); });
}

extern "C" QUOR_API void CoutRMat(const wchar* title, u64 rows, u64 columns, const real* matrix,
                                  u32 destination, u64 file) {
  Guarded([&] { PrintMatrix(title, rows, columns, matrix, destination, file); });
}

extern "C" QUOR_API void CoutRMatA(const char* title, u64 rows, u64 columns, const real* matrix,
                                   u32 destination, u64 file) {
  Guarded([&] { PrintMatrix(title, rows, columns, matrix, destination, file); });
}

extern "C" QUOR_API void CoutRArrs(const wchar* title, u64 n, u32 destination, u64 file, ...) {
  va_list args;
  va_start(args, file);
  // T is spelled out because variable arguments carry no type to deduce: every one must really be
  // a const real*.
  Guarded([&] { PrintArrays<wchar, real>(title, n, destination, file, &args); });
  // Guarded takes in a memory failure, so va_end still runs after one.
  va_end(args);
}

extern "C" QUOR_API void CoutRArrsA(const char* title, u64 n, u32 destination, u64 file, ...) {
  va_list args;
  va_start(args, file);
  Guarded([&] { PrintArrays<char, real>(title, n, destination, file, &args); });
  va_end(args);
}

// Integer arrays and matrices.
#define QUOR_INTEGER_ARRAY_PRINTERS(prefix, T)                                       \
  extern "C" QUOR_API void Cout##prefix(const wchar* title, u32 n, const T* array,   \
                                        u32 destination, u64 file) {                 \
    Guarded([&] { PrintArray(title, n, array, destination, file); });                \
  }                                                                                  \
  extern "C" QUOR_API void Cout##prefix##A(const char* title, u32 n, const T* array, \
                                           u32 destination, u64 file) {              \
    Guarded([&] { PrintArray(title, n, array, destination, file); });                \
  }

// Each line defines a wide and a narrow printer, here CoutIArr and CoutIArrA. They return void, so
// the count from PrintArray is dropped, unlike in CoutRArr.
QUOR_INTEGER_ARRAY_PRINTERS(IArr, i32)
QUOR_INTEGER_ARRAY_PRINTERS(UArr, u32)
QUOR_INTEGER_ARRAY_PRINTERS(IQArr, i64)
QUOR_INTEGER_ARRAY_PRINTERS(UQArr, u64)

#define QUOR_INTEGER_MATRIX_PRINTERS(prefix, T)                                              \
  extern "C" QUOR_API void Cout##prefix##Mat(const wchar* title, u64 rows, u64 columns,      \
                                             const T* matrix, u32 destination, u64 file) {   \
    Guarded([&] { PrintMatrix(title, rows, columns, matrix, destination, file); });          \
  }                                                                                          \
  extern "C" QUOR_API void Cout##prefix##MatA(const char* title, u64 rows, u64 columns,      \
                                              const T* matrix, u32 destination, u64 file) {  \
    Guarded([&] { PrintMatrix(title, rows, columns, matrix, destination, file); });          \
  }                                                                                          \
  extern "C" QUOR_API void Cout##prefix##ArrMany(const wchar* title, u32 n, u32 destination, \
                                                 u64 file, ...) {                            \
    va_list args;                                                                            \
    va_start(args, file);                                                                    \
    Guarded([&] { PrintArrays<wchar, T>(title, n, destination, file, &args); });             \
    va_end(args);                                                                            \
  }                                                                                          \
  extern "C" QUOR_API void Cout##prefix##ArrManyA(const char* title, u32 n, u32 destination, \
                                                  u64 file, ...) {                           \
    va_list args;                                                                            \
    va_start(args, file);                                                                    \
    Guarded([&] { PrintArrays<char, T>(title, n, destination, file, &args); });              \
    va_end(args);                                                                            \
  }

QUOR_INTEGER_MATRIX_PRINTERS(IQ, i64)
QUOR_INTEGER_MATRIX_PRINTERS(UQ, u64)
