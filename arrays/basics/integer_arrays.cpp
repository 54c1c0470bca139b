// Counts, extremes, searches, skip fills, sorting and monotony of the integer array kinds: one
// template per operation, instantiated per kind. Names whose operation does not depend on
// signedness (equality, fills) share one body per width.
#include "arrays/basics/item_counts.h"
#include "quor/arrays_integer.h"
#include "runtime/core/array_storage.h"
#include "runtime/core/heap_sort.h"

using namespace quor;

namespace {

// Scans integer arrays in linear passes and reports positions rather than values, with kNoIndex
// where there is nothing to point at. Secondary results leave through optional pointers, which are
// written only when the caller gave them. The templates hold the logic, and the macros further
// down turn them into exported functions. Comparisons are instantiated for each signed and
// unsigned type, while the unsigned equality and fill functions reinterpret their array and call
// the signed ones. Sorting and filling change the caller's array in place.
inline void SetCount(u64* p, u64 value) {
  if (p) *p = value;
}

// Items that pass the test: all ones for a missing array.
template <class T, class Counted>
u64 CountIfPresent(u64 n, const T* a, Counted counted) {
  // A present array with n = 0 gives 0, so a caller can tell "nothing matched" from "no array".
  return a ? CountItems(n, a, counted) : kNoIndex;
}

// The index of the first item that `better` prefers over every earlier one.
template <class T, class Better>
u64 BestIndex(u64 n, const T* a, Better better) {
  if (!a || n == 0) return kNoIndex;
  // Item 0 is the first candidate, which is why an empty array has to be turned away before this
  // point.
  u64 best = 0;
  for (u64 i = 1; i < n; ++i)
    if (better(a[i], a[best])) best = i;
  return best;
}

// The strict comparison keeps the first of equal maxima: 4, 9, 9 gives index 1.
template <class T>
u64 MaxIndex(u64 n, const T* a) {
  return BestIndex(n, a, [](T x, T y) { return x > y; });
}

// As with the maximum, a tie goes to the lowest index, so 3, 1, 1 gives 1.
template <class T>
u64 MinIndex(u64 n, const T* a) {
  return BestIndex(n, a, [](T x, T y) { return x < y; });
}

// Finds both extremes in one pass. Both outputs are set to kNoIndex before the input is checked,
// so they hold a defined value on failure as well. For 5, 2, 7, 2 the result is minimum index 1
// and maximum index 2; if all items are equal, both are 0.
template <class T>
StatusCode MinMax(u64 n, const T* a, u64* min_index, u64* max_index) {
  SetCount(min_index, kNoIndex);
  SetCount(max_index, kNoIndex);
  if (!a || n == 0) return ZQ_MISSING_INPUT;
  u64 lo = 0, hi = 0;
  for (u64 i = 1; i < n; ++i) {
    // The else is sound because a[lo] <= a[hi] holds throughout: an item below the minimum cannot
    // also be above the maximum.
    if (a[i] < a[lo])
      lo = i;
    else if (a[i] > a[hi])
      hi = i;
  }
  SetCount(min_index, lo);
  SetCount(max_index, hi);
  return ZQ_OK;
}

// A linear search that needs no sorted input and stops at the first match. The index stays at
// kNoIndex when the value is absent or the array is missing.
template <class T>
bool IsValuePresent(u64 n, const T* a, T value, u64* index) {
  SetCount(index, kNoIndex);
  if (!a) return false;
  for (u64 i = 0; i < n; ++i)
    if (a[i] == value) {
      SetCount(index, i);
      return true;
    }
  return false;
}

// Finds the longest run of consecutive items equal to value and returns where it starts. For 7, 3,
// 7, 7, 7 and value 7, the run at 0 has length 1 and the run at 2 has length 3, so the result is 2
// with length 3. If the value does not occur, the result is kNoIndex with length 0.
template <class T>
u64 LongestBlock(u64 n, const T* a, T value, u64* length) {
  u64 best = kNoIndex, best_length = 0;
  if (a) {
    for (u64 i = 0; i < n;) {
      if (a[i] != value) {
        ++i;
        continue;
      }
      u64 end = i + 1;
      while (end < n && a[end] == value) ++end;
      // Strictly longer, so the earliest of several equally long runs is kept.
      if (end - i > best_length) {
        best = i;
        best_length = end - i;
      }
      // Continuing at the end of the run keeps the scan linear; restarting at i + 1 would measure
      // the tails of the same run again.
      i = end;
    }
  }
  SetCount(length, best_length);
  return best;
}

// Counts the steps between neighbours that cross level and returns both directions together. Fewer
// than two items have no steps and give 0 everywhere.
template <class T>
u64 SignInversions(u64 n, const T* a, T level, u64* downward, u64* upward) {
  u64 down = 0, up = 0;
  if (a && n >= 2) {
    for (u64 i = 1; i < n; ++i) {
      // An item equal to level counts as not below it. With level 0, the items -1, 0, -2, 3 go up,
      // down and up again: upward 2, downward 1, result 3.
      const bool was_below = a[i - 1] < level, below = a[i] < level;
      if (was_below && !below) ++up;
      if (!was_below && below) ++down;
    }
  }
  SetCount(downward, down);
  SetCount(upward, up);
  return down + up;
}

template <class T>
StatusCode SkipFill(u64 n, T* a, u64 start, u64 step, T value) {
  if (!a || n == 0) return ZQ_MISSING_INPUT;
  if (step == 0) return ZQ_ILLEGAL_ARGUMENT;  // the walk would never move on
  // The item is handed over by address, so value must stay alive for the length of the call, which
  // a parameter does.
  SkipFillItems(a, n, start, step, &value);
  return ZQ_OK;
}

// Sorts in place and returns the same pointer, or null when there is nothing to sort. A negative
// direction reverses the comparison; 0 is treated like a positive one. Equal integers cannot be
// told apart, so their relative order after sorting does not matter.
template <class T>
T* HeapSort(u64 n, T* a, i32 direction) {
  if (!a || n == 0) return nullptr;
  if (direction < 0)
    HeapSortValues(a, n, [](T x, T y) { return x < y; });
  else
    HeapSortValues(a, n, [](T x, T y) { return x > y; });
  return a;
}

// Compares an item with its two neighbours. In strict mode equality with a neighbour already
// counts, so the middle of 1, 2, 2 is a turning point; otherwise the item must lie strictly above
// or strictly below both, as in 1, 3, 2.
template <class T>
bool IsTurningPoint(T before, T item, T after, bool strict) {
  if (strict) return (item >= before && item >= after) || (item <= before && item <= after);
  return (item > before && item > after) || (item < before && item < after);
}

template <class T>
bool IsMonotonous(u64 n, const T* a, u8 strict, u64* index) {
  if (!a || n < 2) return false;
  // Only inner items have two neighbours, so the loop runs from 1 to n - 2 and stops at the first
  // turning point, whose position goes to index.
  for (u64 i = 1; i + 1 < n; ++i)
    if (IsTurningPoint(a[i - 1], a[i], a[i + 1], strict != 0)) {
      SetCount(index, i);
      return false;
    }
  // On success index receives the last position. With fewer than three items it is never written,
  // so the caller must not read it then.
  if (n > 2) SetCount(index, n - 1);
  return true;
}

}  // namespace

// The operations that compare, once per kind.
#define QUOR_INTEGER_ORDER_OPERATIONS(prefix, T)                                            \
  extern "C" QUOR_API u64 prefix##AboveCount(u64 n, const T* a, T threshold) {              \
    return CountIfPresent(n, a, [threshold](T x) { return x > threshold; });                \
  }                                                                                         \
  extern "C" QUOR_API u64 prefix##BelowCount(u64 n, const T* a, T threshold) {              \
    return CountIfPresent(n, a, [threshold](T x) { return x < threshold; });                \
  }                                                                                         \
  extern "C" QUOR_API u64 prefix##BandCount(u64 n, const T* a, T low, T high, u64* above,   \
                                            u64* below) {                                   \
    return BandCountItems(n, a, low, high, above, below);                                   \
  }                                                                                         \
  extern "C" QUOR_API u64 prefix##Max(u64 n, const T* a) { return MaxIndex(n, a); }         \
  extern "C" QUOR_API u64 prefix##Min(u64 n, const T* a) { return MinIndex(n, a); }         \
  extern "C" QUOR_API StatusCode prefix##MinMax(u64 n, const T* a, u64* min_index,          \
                                                u64* max_index) {                           \
    return MinMax(n, a, min_index, max_index);                                              \
  }                                                                                         \
  extern "C" QUOR_API T* prefix##HeapSort(u64 n, T* a, i32 direction) {                     \
    return HeapSort(n, a, direction);                                                       \
  }                                                                                         \
  extern "C" QUOR_API bool prefix##IsMonotonous(u64 n, const T* a, u8 strict, u64* index) { \
    return IsMonotonous(n, a, strict, index);                                               \
  }

// Order depends on the type: the bits 0xFFFFFFFF are -1 as i32 but the largest u32, so the
// unsigned kinds need bodies of their own here.
QUOR_INTEGER_ORDER_OPERATIONS(IArr, i32)
QUOR_INTEGER_ORDER_OPERATIONS(UArr, u32)
QUOR_INTEGER_ORDER_OPERATIONS(IQArr, i64)
QUOR_INTEGER_ORDER_OPERATIONS(UQArr, u64)

// Equality and fills: one body per width. The value argument differs in type, so the unsigned
// names forward to the signed ones instead of being aliases.
#define QUOR_INTEGER_WIDTH_OPERATIONS(signed_prefix, unsigned_prefix, T, U)                        \
  extern "C" QUOR_API bool signed_prefix##IsValuePresent(u64 n, const T* a, T value, u64* index) { \
    return IsValuePresent(n, a, value, index);                                                     \
  }                                                                                                \
  extern "C" QUOR_API bool unsigned_prefix##IsValuePresent(u64 n, const U* a, U value,             \
                                                           u64* index) {                           \
    return signed_prefix##IsValuePresent(n, reinterpret_cast<const T*>(a), static_cast<T>(value),  \
                                         index);                                                   \
  }                                                                                                \
  extern "C" QUOR_API u64 signed_prefix##LongestBlock(u64 n, const T* a, T value, u64* length) {   \
    return LongestBlock(n, a, value, length);                                                      \
  }                                                                                                \
  extern "C" QUOR_API u64 unsigned_prefix##LongestBlock(u64 n, const U* a, U value, u64* length) { \
    return signed_prefix##LongestBlock(n, reinterpret_cast<const T*>(a), static_cast<T>(value),    \
                                       length);                                                    \
  }                                                                                                \
  extern "C" QUOR_API StatusCode signed_prefix##SkipFill(u64 n, T* a, u64 start, u64 step,         \
                                                         T value) {                                \
    return SkipFill(n, a, start, step, value);                                                     \
  }                                                                                                \
  extern "C" QUOR_API StatusCode unsigned_prefix##SkipFill(u64 n, U* a, u64 start, u64 step,       \
                                                           U value) {                              \
    return signed_prefix##SkipFill(n, reinterpret_cast<T*>(a), start, step,                        \
                                   static_cast<T>(value));                                         \
  }

QUOR_INTEGER_WIDTH_OPERATIONS(IArr, UArr, i32, u32)
QUOR_INTEGER_WIDTH_OPERATIONS(IQArr, UQArr, i64, u64)

extern "C" QUOR_API u64 IArrSignInversionsCount(u64 n, const i32* a, i32 level, u64* downward,
                                                u64* upward) {
  // T is deduced as i32 from both the array and level, so the test against level is a signed one.
  return SignInversions(n, a, level, downward, upward);
}

extern "C" QUOR_API u64 IQArrSignInversionsCount(u64 n, const i64* a, i64 level, u64* downward,
                                                 u64* upward) {
  return SignInversions(n, a, level, downward, upward);
}
