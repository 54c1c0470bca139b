// Counts, extremes, searches, sorting and monotony of integer arrays: IArr (i32), UArr (u32),
// IQArr (i64) and UQArr (u64). Items compare with the width and signedness of their kind.
// Counts and indices are u64; a missing index is all ones. Index and count pointers are
// optional: a null one is not written. The direction tests (IArrIsIncreasing ...) are in
// quor/arrays_sort.h; the console readers and printers in quor/console_arrays.h.
#ifndef QUOR_ARRAYS_INTEGER_H
#define QUOR_ARRAYS_INTEGER_H

#include "quor/types.h"

QUOR_BEGIN_C
// Items strictly above / below the threshold: 0 for n = 0, all ones for a missing array.
QUOR_API u64 IArrAboveCount(u64 n, const i32* a, i32 threshold);
QUOR_API u64 UArrAboveCount(u64 n, const u32* a, u32 threshold);
QUOR_API u64 IQArrAboveCount(u64 n, const i64* a, i64 threshold);
QUOR_API u64 UQArrAboveCount(u64 n, const u64* a, u64 threshold);
QUOR_API u64 IArrBelowCount(u64 n, const i32* a, i32 threshold);
QUOR_API u64 UArrBelowCount(u64 n, const u32* a, u32 threshold);
QUOR_API u64 IQArrBelowCount(u64 n, const i64* a, i64 threshold);
QUOR_API u64 UQArrBelowCount(u64 n, const u64* a, u64 threshold);
// Items with low <= x <= high; those above high and below low go through above and below
// (set to 0 first). 0 for a missing array or n = 0.
QUOR_API u64 IArrBandCount(u64 n, const i32* a, i32 low, i32 high, u64* above, u64* below);
QUOR_API u64 UArrBandCount(u64 n, const u32* a, u32 low, u32 high, u64* above, u64* below);
QUOR_API u64 IQArrBandCount(u64 n, const i64* a, i64 low, i64 high, u64* above, u64* below);
QUOR_API u64 UQArrBandCount(u64 n, const u64* a, u64 low, u64 high, u64* above, u64* below);

// The index of the first largest / smallest item; all ones for a missing array or n = 0.
QUOR_API u64 IArrMax(u64 n, const i32* a);
QUOR_API u64 UArrMax(u64 n, const u32* a);
QUOR_API u64 IQArrMax(u64 n, const i64* a);
QUOR_API u64 UQArrMax(u64 n, const u64* a);
QUOR_API u64 IArrMin(u64 n, const i32* a);
QUOR_API u64 UArrMin(u64 n, const u32* a);
QUOR_API u64 IQArrMin(u64 n, const i64* a);
QUOR_API u64 UQArrMin(u64 n, const u64* a);
// Both indices in one pass (an item below the minimum is not compared with the maximum).
// ZQ_MISSING_INPUT for a missing array or n = 0, both indices then all ones.
QUOR_API StatusCode IArrMinMax(u64 n, const i32* a, u64* min_index, u64* max_index);
QUOR_API StatusCode UArrMinMax(u64 n, const u32* a, u64* min_index, u64* max_index);
QUOR_API StatusCode IQArrMinMax(u64 n, const i64* a, u64* min_index, u64* max_index);
QUOR_API StatusCode UQArrMinMax(u64 n, const u64* a, u64* min_index, u64* max_index);

// True when an item equals the value; the first such index, or all ones.
QUOR_API bool IArrIsValuePresent(u64 n, const i32* a, i32 value, u64* index);
QUOR_API bool UArrIsValuePresent(u64 n, const u32* a, u32 value, u64* index);
QUOR_API bool IQArrIsValuePresent(u64 n, const i64* a, i64 value, u64* index);
QUOR_API bool UQArrIsValuePresent(u64 n, const u64* a, u64 value, u64* index);
// The start of the longest run of items equal to the value (the first of equal lengths; a
// single item is a run of 1), its length through length; all ones and 0 when there is none.
QUOR_API u64 IArrLongestBlock(u64 n, const i32* a, i32 value, u64* length);
QUOR_API u64 UArrLongestBlock(u64 n, const u32* a, u32 value, u64* length);
QUOR_API u64 IQArrLongestBlock(u64 n, const i64* a, i64 value, u64* length);
QUOR_API u64 UQArrLongestBlock(u64 n, const u64* a, u64 value, u64* length);
// Crossings of the level (x[i] >= level after x[i-1] < level is upward, the reverse downward);
// their sum, each count through its pointer.
QUOR_API u64 IArrSignInversionsCount(u64 n, const i32* a, i32 level, u64* downward, u64* upward);
QUOR_API u64 IQArrSignInversionsCount(u64 n, const i64* a, i64 level, u64* downward, u64* upward);

// a[start], a[start + step], ... below n set to the value. ZQ_MISSING_INPUT for a missing array
// or n = 0, ZQ_ILLEGAL_ARGUMENT for step 0.
QUOR_API StatusCode IArrSkipFill(u64 n, i32* a, u64 start, u64 step, i32 value);
QUOR_API StatusCode UArrSkipFill(u64 n, u32* a, u64 start, u64 step, u32 value);
QUOR_API StatusCode IQArrSkipFill(u64 n, i64* a, u64 start, u64 step, i64 value);
QUOR_API StatusCode UQArrSkipFill(u64 n, u64* a, u64 start, u64 step, u64 value);

// Heap sort in place, ascending, or descending for a negative direction; returns the array,
// null for a missing array or n = 0.
QUOR_API i32* IArrHeapSort(u64 n, i32* a, i32 direction);
QUOR_API u32* UArrHeapSort(u64 n, u32* a, i32 direction);
QUOR_API i64* IQArrHeapSort(u64 n, i64* a, i32 direction);
QUOR_API u64* UQArrHeapSort(u64 n, u64* a, i32 direction);

// True when no interior item is a turning point. With strict clear an item is one when it lies
// above both neighbours or below both; with strict set when it is at least both or at most
// both (so a flat step counts). The first turning point answers false with its index; none answers
// true with index n - 1. n = 2 is true and a missing array or n < 2 false, the index untouched.
QUOR_API bool IArrIsMonotonous(u64 n, const i32* a, u8 strict, u64* index);
QUOR_API bool UArrIsMonotonous(u64 n, const u32* a, u8 strict, u64* index);
QUOR_API bool IQArrIsMonotonous(u64 n, const i64* a, u8 strict, u64* index);
QUOR_API bool UQArrIsMonotonous(u64 n, const u64* a, u8 strict, u64* index);
QUOR_END_C

#endif
