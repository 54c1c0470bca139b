// Complex numbers as text: the form "(re, im)", read and written, and the console readers and
// printers of complex values, vectors and matrices. The plain names take wide (UTF-16) text,
// the A forms 8-bit text. Reals are written by RealToBuffer / RealToBufferA and read by
// StringToReal / StringToRealA, in the C locale.
#ifndef QUOR_COMPLEX_TEXT_H
#define QUOR_COMPLEX_TEXT_H

#include "quor/complex.h"
#include "quor/num_flags.h"
#include "quor/status.h"

QUOR_BEGIN_C
// Writes "(re, im)" and a terminator; returns the length without the terminator. The buffer
// needs room for two reals of RealToBuffer (80 characters each) and five more; the text is cut
// to that room. A negative digit count means automatic, as 0 does.
QUOR_API u64 ComplexToBuffer(Complex z, wchar* buffer, i32 digits);
QUOR_API u64 ComplexToBufferA(Complex z, char* buffer, i32 digits);

// Reads one "(re, im)", blanks allowed before each part and before the comma and the closing
// parenthesis. 0 for a complete value alone; NUM_ILLEGALCHAR when text follows it; NUM_NOSTRUCT
// (with NUM_ILLEGALCHAR when a parenthesis or the comma is missing) when no value could be read,
// out then keeping the parts read and ___NAN for the rest. used (optional) receives the number
// of characters consumed.
QUOR_API NumFlags StringToComplex(const wchar* text, ComplexRef out, u64* used, u32 radix);
QUOR_API NumFlags StringToComplexA(const char* text, ComplexRef out, u64* used, u32 radix);

// One console line read as a complex value; a failed read gives UndefinedComplex and
// NUM_UNDEFINED.
QUOR_API NumFlags CinComplex(ComplexRef z, const wchar* prompt);
QUOR_API NumFlags CinComplexA(ComplexRef z, const char* prompt);

// Up to *count values (or capacity when *count is 0, which then receives the number read) from
// one console line. ZQ_MISSING_ARGUMENTS for no array, no count and no capacity, or a capacity
// below the count; ZQ_ILLEGAL_INPUT when no line could be read; fewer values than *count give
// ZQ_MISSING_INPUT (wide) or ZQ_MISSING_ARGUMENTS (8-bit), the values read staying in the array.
QUOR_API StatusCode CinCArr(const wchar* prompt, u32* count, Complex* array, u32 capacity);
QUOR_API StatusCode CinCArrA(const char* prompt, u32* count, Complex* array, u32 capacity);

// A matrix of up to *rows rows, one console line per row, into the block in column-major order.
// The first row fixes the width (*cols when fixedCols is not 0); an incomplete later row ends
// the input. On return *rows and *cols hold the shape read. ZQ_MISSING_ARGUMENTS for no rows,
// no columns or no block; the first row's status when it fails; ZQ_MISSING_INPUT when exactRows
// is set and fewer rows came; ZQ_NO_MEMORY when the reordering found no working copy (the block
// then stays row after row).
QUOR_API StatusCode CinCMat(const wchar* prompt, u32* rows, u32* cols, Complex* matrix,
                            i32 exactRows, i32 fixedCols);
QUOR_API StatusCode CinCMatA(const char* prompt, u32* rows, u32* cols, Complex* matrix,
                             i32 exactRows, i32 fixedCols);

// before, z as "(re, im)" and after in one console write; null texts are skipped.
QUOR_API void CoutComplex(const wchar* before, Complex z, const wchar* after, i32 digits);
QUOR_API void CoutComplexA(const char* before, Complex z, const char* after, i32 digits);

// flags 1: console, 2: file. With flag 2 and the handle 0 or all ones a new file is asked for
// with the save dialog (and closed again); when none is chosen only the console is served.
// The title, then "\n <i>\t(<re>, <im>)" per value (%g layout).
QUOR_API void CoutCArr(const wchar* title, u32 n, const Complex* array, u32 flags, u64 file);
QUOR_API void CoutCArrA(const char* title, u32 n, const Complex* array, u32 flags, u64 file);
// The title and "\n", then per row " (<re>, <im>)\t" per element and "\n".
QUOR_API void CoutCMat(const wchar* title, u32 rows, u32 cols, const Complex* matrix, u32 flags,
                       u64 file);
QUOR_API void CoutCMatA(const char* title, u32 rows, u32 cols, const Complex* matrix, u32 flags,
                        u64 file);
QUOR_END_C

#endif
