// Array and matrix storage: allocation, copy, fill, conversion and transposition.
//
// Arrays are bare heap blocks without a header: every operation takes the count beside the
// pointer. A matrix of rows x cols items is column-major, item (i, j) at j * rows + i. Every
// block handed out is released with MemKill or one of its ...Kill names (quor/memory.h).
// Allocating operations write the status through their first argument: ZQ_OK, or ZQ_NO_MEMORY
// when the heap refuses or the count is too large for the element size. Other operations return
// ZQ_OK, ZQ_MISSING_INPUT for a missing input or ZQ_MISSING_OUTPUT_BUFFER for a missing output;
// a zero count touches nothing.
#ifndef QUOR_ARRAYS_H
#define QUOR_ARRAYS_H

#include "quor/memory.h"
#include "quor/types.h"

QUOR_BEGIN_C
// Allocation: New leaves the items undefined, New0 zeroes them, NewCopy copies a source (null
// with status ZQ_OK when the count is 0 or the source is missing). RArrNew, RArrNew0 and their
// 64-bit integer and pointer names are the runtime's (quor/memory.h, included above).
QUOR_API real* RArrNewCopy(u32* status, u64 n, const real* src);
QUOR_API i32* IArrNew(u32* status, u64 n);
QUOR_API u32* UArrNew(u32* status, u64 n);
QUOR_API i32* IArrNew0(u32* status, u64 n);
QUOR_API u32* UArrNew0(u32* status, u64 n);
QUOR_API i32* IArrNewCopy(u32* status, const i32* src, u64 n);
QUOR_API u32* UArrNewCopy(u32* status, const u32* src, u64 n);
QUOR_API i64* IQArrNewCopy(u32* status, const i64* src, u64 n);
QUOR_API u64* UQArrNewCopy(u32* status, const u64* src, u64 n);
QUOR_API void** RPArrNewCopy(u32* status, u64 n, void* const* src);
// The pointers after *count, in order. With *count = 0 they are counted up to the first null
// one and the number is written back; a non-zero *count is used as it is. No count:
// ZQ_MISSING_INPUT.
QUOR_API void** RPArrNewVa(u32* status, u64* count, ...);

QUOR_API i32* IMatNew(u32* status, u64 rows, u64 cols);
QUOR_API u32* UMatNew(u32* status, u64 rows, u64 cols);
QUOR_API i64* IQMatNew(u32* status, u64 rows, u64 cols);
QUOR_API u64* UQMatNew(u32* status, u64 rows, u64 cols);
QUOR_API i32* IMatNew0(u32* status, u64 rows, u64 cols);
QUOR_API u32* UMatNew0(u32* status, u64 rows, u64 cols);
QUOR_API i64* IQMatNew0(u32* status, u64 rows, u64 cols);
QUOR_API u64* UQMatNew0(u32* status, u64 rows, u64 cols);
QUOR_API i32* IMatNewCopy(u32* status, const i32* src, u64 rows, u64 cols);
QUOR_API u32* UMatNewCopy(u32* status, const u32* src, u64 rows, u64 cols);
QUOR_API i64* IQMatNewCopy(u32* status, const i64* src, u64 rows, u64 cols);
QUOR_API u64* UQMatNewCopy(u32* status, const u64* src, u64 rows, u64 cols);

// Copy: n = 0 gives ZQ_OK; else ZQ_MISSING_OUTPUT_BUFFER without dst, then ZQ_MISSING_INPUT
// without src. Note the argument orders.
QUOR_API StatusCode RArrCopy(u64 n, const real* src, real* dst);
QUOR_API StatusCode RPArrCopy(u64 n, void* const* src, void** dst);
QUOR_API StatusCode IArrCopy(const i32* src, u64 n, i32* dst);
QUOR_API StatusCode UArrCopy(const u32* src, u64 n, u32* dst);
QUOR_API StatusCode IQArrCopy(const i64* src, u64 n, i64* dst);
QUOR_API StatusCode UQArrCopy(const u64* src, u64 n, u64* dst);
QUOR_API StatusCode IMatCopy(u64 rows, u64 cols, const i32* src, i32* dst);
QUOR_API StatusCode UMatCopy(u64 rows, u64 cols, const u32* src, u32* dst);
QUOR_API StatusCode IQMatCopy(u64 rows, u64 cols, const i64* src, i64* dst);
QUOR_API StatusCode UQMatCopy(u64 rows, u64 cols, const u64* src, u64* dst);

// Fill and zero: n = 0 gives ZQ_OK; else ZQ_MISSING_OUTPUT_BUFFER without the array.
QUOR_API StatusCode RArrFill(u64 n, real* a, real value);
QUOR_API StatusCode IArrFill(u64 n, i32* a, i32 value);
QUOR_API StatusCode UArrFill(u64 n, u32* a, u32 value);
QUOR_API StatusCode IQArrFill(u64 n, i64* a, i64 value);
QUOR_API StatusCode UQArrFill(u64 n, u64* a, u64 value);
QUOR_API StatusCode RPArrFill(u64 n, void** a, void* value);
QUOR_API StatusCode IMatFill(u64 rows, u64 cols, i32* a, i32 value);
QUOR_API StatusCode UMatFill(u64 rows, u64 cols, u32* a, u32 value);
QUOR_API StatusCode IQMatFill(u64 rows, u64 cols, i64* a, i64 value);
QUOR_API StatusCode UQMatFill(u64 rows, u64 cols, u64* a, u64 value);
QUOR_API StatusCode RArrZero(u64 n, real* a);
QUOR_API StatusCode IArrZero(u64 n, i32* a);
QUOR_API StatusCode UArrZero(u64 n, u32* a);
QUOR_API StatusCode IQArrZero(u64 n, i64* a);
QUOR_API StatusCode UQArrZero(u64 n, u64* a);
QUOR_API StatusCode RPArrNull(u64 n, void** a);
QUOR_API StatusCode IMatZero(u64 rows, u64 cols, i32* a);
QUOR_API StatusCode UMatZero(u64 rows, u64 cols, u32* a);
QUOR_API StatusCode IQMatZero(u64 rows, u64 cols, i64* a);
QUOR_API StatusCode UQMatZero(u64 rows, u64 cols, u64* a);

// dst (cols x rows) = transpose of src (rows x cols). src = dst transposes through a copy
// (ZQ_NO_MEMORY when it cannot be made, the block untouched); ZQ_MISSING_INPUT without src,
// ZQ_MISSING_OUTPUT_BUFFER without dst.
QUOR_API StatusCode IMatTranspose(const i32* src, u64 rows, u64 cols, i32* dst);
QUOR_API StatusCode UMatTranspose(const u32* src, u64 rows, u64 cols, u32* dst);
QUOR_API StatusCode IQMatTranspose(const i64* src, u64 rows, u64 cols, i64* dst);
QUOR_API StatusCode UQMatTranspose(const u64* src, u64 rows, u64 cols, u64* dst);

// Conversions between kinds: n = 0 gives ZQ_OK; else ZQ_MISSING_INPUT without src, then
// ZQ_MISSING_OUTPUT_BUFFER without dst. The New forms return null with status ZQ_OK for n = 0 or
// a missing source.
QUOR_API StatusCode RArrFillFromFArr(u64 n, const float* src, real* dst);
QUOR_API StatusCode FArrFillFromRArr(u64 n, const real* src, float* dst);
QUOR_API StatusCode RArrFillFromIQArr(u64 n, const i64* src, real* dst);
QUOR_API StatusCode RArrFillFromUQArr(u64 n, const u64* src, real* dst);
QUOR_API real* RArrNewFromFArr(u32* status, u64 n, const float* src);
QUOR_API float* FArrNewFromRArr(u32* status, u64 n, const real* src);
QUOR_API real* RArrNewFromIQArr(u32* status, u64 n, const i64* src);
QUOR_API real* RArrNewFromUQArr(u32* status, u64 n, const u64* src);

// Real matrices (column-major doubles) with the status rules above applied to rows * cols.
QUOR_API real* RMatNew(u32* status, u64 rows, u64 cols);
QUOR_API real* RMatNewCopy(u32* status, u64 rows, u64 cols, const real* src);
// dst (cols x rows) = transpose of src (rows x cols); src = dst goes through a copy.
QUOR_API StatusCode RMatTranspose(const real* src, u32 rows, u32 cols, real* dst);
QUOR_END_C

#endif
