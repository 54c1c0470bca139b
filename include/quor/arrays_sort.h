// Sorting, order tests and rearranging of real arrays.
//
// A direction below zero sorts descending, zero or above ascending. The sorts are heap sorts:
// equal keys may change their order, the same way in the plain, companion and index forms.
#ifndef QUOR_ARRAYS_SORT_H
#define QUOR_ARRAYS_SORT_H

#include "quor/types.h"

// Negative when *a orders before *b (ascending), else zero or positive.
typedef i32 (*RArrCompare)(const real* a, const real* b);

QUOR_BEGIN_C
// -1, 0 or 1 as |*a| is below, equal to or above |*b|.
QUOR_API i32 RArrAbsCompare(const real* a, const real* b);

// In-place sort by value or by the comparator (null: by value); returns the array, null for a
// missing array or n = 0.
QUOR_API real* RArrHeapSortItems(u64 n, real* a, i32 direction, RArrCompare compare);
QUOR_API real* RArrIpHeapSort(u64 n, real* a, i32 direction);
// Copies src into dst when they differ and sorts dst: ZQ_MISSING_OUTPUT_BUFFER without dst,
// ZQ_MISSING_INPUT without src or for n = 0.
QUOR_API StatusCode RArrHeapSortCopy(u64 n, const real* src, real* dst, i32 direction);

// Ascending by the keys, moving up to six companions of 8-byte items (null ones skipped) with
// them; missing keys or n < 2 change nothing. Each returns its (last) key array.
QUOR_API real* RArrHeapSortR(real* keys, u64 n, void* c1, void* c2, void* c3, void* c4, void* c5,
                             void* c6);
QUOR_API i64* RArrHeapSortL(i64* keys, u64 n, void* c1, void* c2, void* c3, void* c4, void* c5,
                            void* c6);
QUOR_API u64* RArrHeapSortD(u64* keys, u64 n, void* c1, void* c2, void* c3, void* c4, void* c5,
                            void* c6);
// Ascending by keys1, equal keys1 by keys2.
QUOR_API real* RArrHeapSortDR(u64* keys1, real* keys2, u64 n, void* c1, void* c2, void* c3);

// Writes 0 ... n-1 into index and orders it so that values[index[k]] are in order; the values
// do not move. A missing array or n = 0 does nothing.
QUOR_API void RArrIndexHeapSort(u64 n, const real* values, u64* index, i32 direction,
                                RArrCompare compare);
QUOR_API void RArrAbsIndexHeapSort(u64 n, const real* values, u64* index, i32 direction);
// A new sorted index array (release with MemKill); null for missing values, n = 0 or a failed
// allocation. The absolute form also refuses n < 2.
QUOR_API u64* RArrNewSortIndex(u64 n, const real* values, i32 direction, RArrCompare compare);
QUOR_API u64* RArrNewAbsSortIndex(u64 n, const real* values, i32 direction);

// Order tests: false at the first failing pair i, i+1 (index i), true with index all ones when
// none fails; a missing array or n < 2 gives false and leaves the index alone. A pair with a
// NaN never fails.
QUOR_API bool RArrIsIncreasing(u64 n, const real* a, u8 strict, u64* index);
QUOR_API bool RArrIsDecreasing(u64 n, const real* a, u8 strict, u64* index);
QUOR_API bool IArrIsIncreasing(u64 n, const i32* a, u8 strict, u64* index);
QUOR_API bool IArrIsDecreasing(u64 n, const i32* a, u8 strict, u64* index);
QUOR_API bool UArrIsIncreasing(u64 n, const u32* a, u8 strict, u64* index);
QUOR_API bool UArrIsDecreasing(u64 n, const u32* a, u8 strict, u64* index);
QUOR_API bool IQArrIsIncreasing(u64 n, const i64* a, u8 strict, u64* index);
QUOR_API bool IQArrIsDecreasing(u64 n, const i64* a, u8 strict, u64* index);
QUOR_API bool UQArrIsIncreasing(u64 n, const u64* a, u8 strict, u64* index);
QUOR_API bool UQArrIsDecreasing(u64 n, const u64* a, u8 strict, u64* index);

// Rearranging into dst (which may be src; the Ip forms work in place). Without src
// ZQ_MISSING_INPUT; src is copied into dst first when they differ (ZQ_MISSING_OUTPUT_BUFFER
// without dst).
QUOR_API StatusCode RArrReverse(u64 n, const real* src, real* dst);
QUOR_API StatusCode RArrIpReverse(u64 n, real* a);
// Item i moves to (i + k) mod n; a negative k rotates towards lower indices.
QUOR_API StatusCode RArrRotate(u64 n, const real* src, real* dst, i64 k);
QUOR_API StatusCode RArrIpRotate(u64 n, real* a, i64 k);
// Shift by k places; the vacated places repeat the old end item (R) or get 0.0 (Z).
QUOR_API StatusCode RArrShiftR(u64 n, const real* src, real* dst, i64 k);
QUOR_API StatusCode RArrIpShiftR(u64 n, real* a, i64 k);
QUOR_API StatusCode RArrShiftZ(u64 n, const real* src, real* dst, i64 k);
QUOR_API StatusCode RArrIpShiftZ(u64 n, real* a, i64 k);
// Exchanges the contents of a and b; ZQ_MISSING_INPUT when either is missing.
QUOR_API StatusCode RArrSwap(u64 n, real* a, real* b);
// Exchanges item i with item i + ceil(n/2) for i < floor(n/2).
QUOR_API StatusCode RArrSwapHalfs(u64 n, const real* src, real* dst);
QUOR_API StatusCode RArrIpSwapHalfs(u64 n, real* a);
// Zeroes the first ceil(n/2) items / the items from floor(n/2) on, copying the rest.
QUOR_API StatusCode RArrZeroLowerHalf(u64 n, const real* src, real* dst);
QUOR_API StatusCode RArrZeroUpperHalf(u64 n, const real* src, real* dst);
// Sets a[start], a[start + step], ... below n; ZQ_MISSING_INPUT without the array or for n = 0,
// ZQ_ILLEGAL_ARGUMENT for step 0.
QUOR_API StatusCode RArrSkipFill(u64 n, real* a, u64 start, u64 step, real value);
// Reserved: changes nothing and returns ZQ_OK.
QUOR_API StatusCode RArrMonotoneFilter(u64 n, const real* src, real* dst, i32 direction);

// Running sums, products and integrals: ZQ_MISSING_INPUT without src, ZQ_MISSING_OUTPUT_BUFFER
// without dst, then n = 0 does nothing.
QUOR_API StatusCode RArrRunningSum(u64 n, const real* src, real* dst);
QUOR_API StatusCode RArrIpRunningSum(u64 n, real* a);
QUOR_API StatusCode RArrRunningProduct(u64 n, const real* src, real* dst);
QUOR_API StatusCode RArrIpRunningProduct(u64 n, real* a);
// Trapezoid rule with unit step from a half first item.
QUOR_API StatusCode RArrRunningTrapez2(u64 n, const real* src, real* dst);
QUOR_API StatusCode RArrIpRunningTrapez2(u64 n, real* a);
// Four-point rule (weights 13/24 and -1/24) with the values before and after the array.
QUOR_API StatusCode RArrRunningModTrapez(u64 n, const real* src, real* dst, real left, real right);
QUOR_API StatusCode RArrIpRunningModTrapez(u64 n, real* a, real left, real right);
QUOR_END_C

#endif
