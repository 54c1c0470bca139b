// Arrays and matrices at the console: a function tabulated over a grid typed at the
// console, a matrix typed row by row, and arrays and matrices printed as text to the console,
// to a file, or to both. Numbers are written with the C runtime's printf conversions in the C
// locale; NaN and the infinities as "NaN", "+INF" and "-INF".
//
// The printers take a destination word (OUTPUT_TO_CONSOLE, OUTPUT_TO_FILE or both, from
// quor/console.h) and a file handle of the file layer. With the file bit and no file given, they
// ask for a new file with the save dialog and close it before they return; when none is chosen only
// the console is served. A file the caller gives stays open. The plain printers write their texts
// to a file as UTF-16 units, the A forms as bytes.
#ifndef QUOR_CONSOLE_ARRAYS_H
#define QUOR_CONSOLE_ARRAYS_H

#include "quor/console.h"  // the array readers CinIArr ... CinUQArrA, OUTPUT_TO_*
#include "quor/real_functions.h"
#include "quor/types.h"

QUOR_BEGIN_C

// Clears the screen, shows the title, asks for a sample grid (CinRArrGrid) and a destination
// (CinOutputDestination) and prints one line " x\tf(x)\r\n" for each grid point (%.15g) to the
// console and/or a new file chosen with the save dialog. ZQ_OK; ZQ_MISSING_FUNCTION for a null
// f; the grid reader's status; ZQ_UNDEFINED_FILE when the file was asked for and none was
// chosen; the file layer's status when writing or closing the file fails (the console lines are
// printed all the same).
QUOR_API StatusCode ConTabulateRFunctionR(RFunctionR f, const wchar* title);
QUOR_API StatusCode ConTabulateRFunctionRD(RFunctionRD f, const wchar* title, u32 d);
QUOR_API StatusCode ConTabulateRFunctionRQ(RFunctionRQ f, const wchar* title, u64 q);
QUOR_API StatusCode ConTabulateRFunctionRR(RFunctionRR f, const wchar* title, real r);

// Reads a matrix of at most *rows rows of *columns reals, one row a line, into matrix (room
// for *rows x *columns reals), stored column-major. fixedColumns != 0: every row needs
// exactly *columns numbers; else the first row sets the row length (up to *columns) and the
// others must match it. Reading stops at the first row that fails; requireRows != 0 then
// refuses a short matrix. On success *rows and *columns receive the size read. ZQ_OK, or
// ZQ_MISSING_ARGUMENTS (no size or matrix, a first row without numbers, a short matrix with
// requireRows), or the first row's failure status.
QUOR_API StatusCode CinRMat(const wchar* prompt, u32* rows, u32* columns, real* matrix,
                            i32 requireRows, i32 fixedColumns);
QUOR_API StatusCode CinRMatA(const char* prompt, u32* rows, u32* columns, real* matrix,
                             i32 requireRows, i32 fixedColumns);

// The title (when not null), then "\n <index> <value>" for each element (%17.14g). A handle
// of 0 or all ones with the file bit asks for a file. Answers n (0 for a null array).
QUOR_API u32 CoutRArr(const wchar* title, u32 n, const real* array, u32 destination, u64 file);
QUOR_API u32 CoutRArrA(const char* title, u32 n, const real* array, u32 destination, u64 file);

// The arrays of n reals given after file, ended by a null pointer, printed side by side as
// the columns of a table (as CoutRMat). Nothing happens when n is 0 or no array is given.
QUOR_API void CoutRArrs(const wchar* title, u64 n, u32 destination, u64 file, ...);
QUOR_API void CoutRArrsA(const char* title, u64 n, u32 destination, u64 file, ...);

// The title (when not null), then the column-major matrix one row a line, each element as
// " %20.13g", separated by tabs. A handle of 0 or all ones with the file bit asks for a file.
QUOR_API void CoutRMat(const wchar* title, u64 rows, u64 columns, const real* matrix,
                       u32 destination, u64 file);
QUOR_API void CoutRMatA(const char* title, u64 rows, u64 columns, const real* matrix,
                        u32 destination, u64 file);

// The title (when not null), then "\n <index> <value>" for each item in plain decimal. A handle
// of 0 or all ones with the file bit asks for a file.
QUOR_API void CoutIArr(const wchar* title, u32 n, const i32* array, u32 destination, u64 file);
QUOR_API void CoutIArrA(const char* title, u32 n, const i32* array, u32 destination, u64 file);
QUOR_API void CoutUArr(const wchar* title, u32 n, const u32* array, u32 destination, u64 file);
QUOR_API void CoutUArrA(const char* title, u32 n, const u32* array, u32 destination, u64 file);
QUOR_API void CoutIQArr(const wchar* title, u32 n, const i64* array, u32 destination, u64 file);
QUOR_API void CoutIQArrA(const char* title, u32 n, const i64* array, u32 destination, u64 file);
QUOR_API void CoutUQArr(const wchar* title, u32 n, const u64* array, u32 destination, u64 file);
QUOR_API void CoutUQArrA(const char* title, u32 n, const u64* array, u32 destination, u64 file);
// The title (when not null), then the column-major matrix one row a line, each item in plain
// decimal followed by a tab.
QUOR_API void CoutIQMat(const wchar* title, u64 rows, u64 columns, const i64* matrix,
                        u32 destination, u64 file);
QUOR_API void CoutIQMatA(const char* title, u64 rows, u64 columns, const i64* matrix,
                         u32 destination, u64 file);
QUOR_API void CoutUQMat(const wchar* title, u64 rows, u64 columns, const u64* matrix,
                        u32 destination, u64 file);
QUOR_API void CoutUQMatA(const char* title, u64 rows, u64 columns, const u64* matrix,
                         u32 destination, u64 file);
// The arrays of n items given after file, ended by a null pointer, side by side as the columns
// of a matrix printed by CoutIQMat / CoutUQMat. Nothing happens when n is 0 or no array is given.
QUOR_API void CoutIQArrMany(const wchar* title, u32 n, u32 destination, u64 file, ...);
QUOR_API void CoutIQArrManyA(const char* title, u32 n, u32 destination, u64 file, ...);
QUOR_API void CoutUQArrMany(const wchar* title, u32 n, u32 destination, u64 file, ...);
QUOR_API void CoutUQArrManyA(const char* title, u32 n, u32 destination, u64 file, ...);

QUOR_END_C

#endif
