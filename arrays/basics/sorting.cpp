// Heap sorts of real arrays (in place, into a copy, with companions, by index) and the order
// tests of every array kind.
#include <utility>

#include "quor/arrays.h"
#include "quor/arrays_sort.h"
#include "runtime/core/array_storage.h"
#include "runtime/core/heap_sort.h"
#include "runtime/numbers/power_kernels.h"

using namespace quor;

namespace {

// Companions stores its pointers without a bound test, so this must cover the longest list passed
// to it, the six of RArrHeapSortR and its siblings.
constexpr int kMaxCompanions = 6;

// The companion arrays that move with the keys; null ones are skipped.
class Companions {
 public:
  // Each array is handled as 64-bit items whatever it holds, so a companion needs at least n items
  // of that width.
  Companions(std::initializer_list<void*> arrays) {
    for (void* p : arrays)
      if (p) items_[count_++] = static_cast<u64*>(p);
  }
  void Swap(u64 i, u64 j) const {
    for (int k = 0; k < count_; ++k) std::swap(items_[k][i], items_[k][j]);
  }

 private:
  u64* items_[kMaxCompanions] = {};
  int count_ = 0;
};

template <class K>
K* SortWithCompanions(K* keys, u64 n, const Companions& companions) {
  if (!keys || n < 2) return keys;
  // The heap sort reaches the keys only through these two functions: the first says that item i
  // belongs after item j, which gives ascending order, and the second moves a key and its
  // companions together. Equal keys may end in any order.
  HeapSortPositions(
      n, [keys](u64 i, u64 j) { return keys[i] > keys[j]; },
      [keys, &companions](u64 i, u64 j) {
        std::swap(keys[i], keys[j]);
        companions.Swap(i, j);
      });
  return keys;
}

// "a sorts after b" for a direction and an optional comparator; a negative direction inverts
// every comparison.
struct RealOrder {
  RArrCompare compare;
  bool descending;
  bool operator()(const real& a, const real& b) const {
    if (!compare) return descending ? a < b : a > b;
    // Only a negative result counts, so a comparator need not return exactly -1. Ascending order
    // asks with swapped arguments: 3 sorts after 1 because comparing 1 with 3 gives a negative
    // result.
    return descending ? compare(&a, &b) < 0 : compare(&b, &a) < 0;
  }
};

// A value with the place it came from, so that sorting by key carries the index along.
struct KeyedPosition {
  real key;
  u64 position;
};

template <class T>
bool IsMonotone(u64 n, const T* a, u8 strict, u64* index, bool increasing) {
  // Fewer than two items count as neither increasing nor decreasing, and index is then left
  // unwritten.
  if (!a || n < 2) return false;
  // All ones stays in index when the order holds.
  if (index) *index = ~0ull;
  for (u64 i = 0; i + 1 < n; ++i) {
    // A decreasing test is an increasing one with each pair swapped. index gets the lower place of
    // the first bad pair: {1, 3, 2} tested for increasing order gives 1. Equal neighbours fail
    // only under strict.
    const T& first = increasing ? a[i] : a[i + 1];
    const T& second = increasing ? a[i + 1] : a[i];
    if (second < first || (strict && second == first)) {
      if (index) *index = i;
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" QUOR_API i32 RArrAbsCompare(const real* a, const real* b) {
  // A NaN on either side fails both tests and so compares as equal.
  const real x = RealAbs(*a), y = RealAbs(*b);
  if (x < y) return -1;
  if (x > y) return 1;
  return 0;
}

extern "C" QUOR_API real* RArrHeapSortItems(u64 n, real* a, i32 direction, RArrCompare compare) {
  // Null tells the caller that there was nothing to sort; a direction of 0 or more sorts
  // ascending.
  if (!a || n == 0) return nullptr;
  HeapSortValues(a, n, RealOrder{compare, direction < 0});
  return a;
}

extern "C" QUOR_API real* RArrIpHeapSort(u64 n, real* a, i32 direction) {
  return RArrHeapSortItems(n, a, direction, nullptr);
}

extern "C" QUOR_API StatusCode RArrHeapSortCopy(u64 n, const real* src, real* dst, i32 direction) {
  if (!dst) return ZQ_MISSING_OUTPUT_BUFFER;
  if (!src || n == 0) return ZQ_MISSING_INPUT;
  if (src != dst) {
    const StatusCode status = RArrCopy(n, src, dst);
    if (status != ZQ_OK) return status;
  }
  RArrIpHeapSort(n, dst, direction);
  return ZQ_OK;
}

extern "C" QUOR_API real* RArrHeapSortR(real* keys, u64 n, void* c1, void* c2, void* c3, void* c4,
                                        void* c5, void* c6) {
  return SortWithCompanions(keys, n, Companions{c1, c2, c3, c4, c5, c6});
}

extern "C" QUOR_API i64* RArrHeapSortL(i64* keys, u64 n, void* c1, void* c2, void* c3, void* c4,
                                       void* c5, void* c6) {
  return SortWithCompanions(keys, n, Companions{c1, c2, c3, c4, c5, c6});
}

extern "C" QUOR_API u64* RArrHeapSortD(u64* keys, u64 n, void* c1, void* c2, void* c3, void* c4,
                                       void* c5, void* c6) {
  return SortWithCompanions(keys, n, Companions{c1, c2, c3, c4, c5, c6});
}

extern "C" QUOR_API real* RArrHeapSortDR(u64* keys1, real* keys2, u64 n, void* c1, void* c2,
                                         void* c3) {
  if (!keys1 || !keys2 || n < 2) return keys2;
  // keys1 rides along as the first companion, so one swap moves the key pair and the other arrays.
  // Equal keys1 are ordered by keys2: (2, 5), (1, 9), (1, 3) become (1, 3), (1, 9), (2, 5).
  const Companions companions{keys1, c1, c2, c3};
  HeapSortPositions(
      n,
      [keys1, keys2](u64 i, u64 j) {
        return keys1[i] > keys1[j] || (keys1[i] == keys1[j] && keys2[i] > keys2[j]);
      },
      [keys2, &companions](u64 i, u64 j) {
        std::swap(keys2[i], keys2[j]);
        companions.Swap(i, j);
      });
  return keys2;
}

extern "C" QUOR_API void RArrIndexHeapSort(u64 n, const real* values, u64* index, i32 direction,
                                           RArrCompare compare) {
  if (!values || !index || n == 0) return;
  // The values stay where they are; index[k] ends as the place of the k-th value in order, so {30,
  // 10, 20} ascending gives {1, 2, 0}.
  const RealOrder order{compare, direction < 0};
  // Sorting (value, position) pairs makes the same comparisons and moves as sorting the
  // positions alone, without reaching into the values at random; without room for the pairs
  // the positions are sorted directly.
  u32 status;
  KeyedPosition* pairs = ItemsNewFill<KeyedPosition>(&status, n, nullptr);
  if (pairs) {
    for (u64 i = 0; i < n; ++i) pairs[i] = {values[i], i};
    HeapSortValues(pairs, n, [order](const KeyedPosition& a, const KeyedPosition& b) {
      return order(a.key, b.key);
    });
    for (u64 i = 0; i < n; ++i) index[i] = pairs[i].position;
    MemKill(reinterpret_cast<void**>(&pairs));
    return;
  }
  // The comparison reads the values through index, so index must first hold every position once.
  for (u64 i = 0; i < n; ++i) index[i] = i;
  HeapSortPositions(
      n, [&](u64 i, u64 j) { return order(values[index[i]], values[index[j]]); },
      [index](u64 i, u64 j) { std::swap(index[i], index[j]); });
}

extern "C" QUOR_API void RArrAbsIndexHeapSort(u64 n, const real* values, u64* index,
                                              i32 direction) {
  RArrIndexHeapSort(n, values, index, direction, RArrAbsCompare);
}

extern "C" QUOR_API u64* RArrNewSortIndex(u64 n, const real* values, i32 direction,
                                          RArrCompare compare) {
  if (!values) return nullptr;
  u32 status;
  u64* index = UQArrNew(&status, n);
  // The new array passes to the caller, who must release it; a failed allocation returns null.
  if (index) RArrIndexHeapSort(n, values, index, direction, compare);
  return index;
}

extern "C" QUOR_API u64* RArrNewAbsSortIndex(u64 n, const real* values, i32 direction) {
  if (n < 2) return nullptr;
  return RArrNewSortIndex(n, values, direction, RArrAbsCompare);
}

#define QUOR_ORDER_TESTS(prefix, type)                                                         \
  extern "C" QUOR_API bool prefix##IsIncreasing(u64 n, const type* a, u8 strict, u64* index) { \
    return IsMonotone(n, a, strict, index, true);                                              \
  }                                                                                            \
  extern "C" QUOR_API bool prefix##IsDecreasing(u64 n, const type* a, u8 strict, u64* index) { \
    return IsMonotone(n, a, strict, index, false);                                             \
  }

QUOR_ORDER_TESTS(RArr, real)
QUOR_ORDER_TESTS(IArr, i32)
QUOR_ORDER_TESTS(UArr, u32)
QUOR_ORDER_TESTS(IQArr, i64)
QUOR_ORDER_TESTS(UQArr, u64)
