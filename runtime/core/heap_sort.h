// The heap sort behind every sort of the array library. Keys are reached by position only,
// through two callables: greater(i, j), true when the item at i must sort after the item at j
// (strictly), and swap(i, j), which exchanges everything that moves with the items. So plain,
// companion-carrying and index sorts run the same comparisons and exchanges, and equal keys
// end in the same order in all of them.
#ifndef QUOR_RUNTIME_CORE_HEAP_SORT_H
#define QUOR_RUNTIME_CORE_HEAP_SORT_H

#include "quor/types.h"

namespace quor {

// Sifts the item at root down a heap of `end` items: it moves while the larger child (the left
// one of two equal children) is strictly greater.
template <class Greater, class Swap>
void HeapSiftDown(u64 root, u64 end, Greater& greater, Swap& swap) {
  for (;;) {
    u64 child = 2 * root + 1;
    if (child >= end) return;
    if (child + 1 < end && greater(child + 1, child)) ++child;
    if (!greater(child, root)) return;
    swap(root, child);
    root = child;
  }
}

// Builds a heap with the greatest item on top from position n/2 - 1 down to 0, then moves the
// top into the last place of the shrinking heap and sifts the new top down.
template <class Greater, class Swap>
void HeapSortPositions(u64 n, Greater greater, Swap swap) {
  if (n < 2) return;
  for (u64 start = n / 2; start-- > 0;) HeapSiftDown(start, n, greater, swap);
  for (u64 end = n - 1; end > 0; --end) {
    swap(0, end);
    HeapSiftDown(0, end, greater, swap);
  }
}

// The same algorithm on a plain array of values, moving a hole instead of exchanging: the
// positions visited and the final order are those of HeapSortPositions.
template <class T, class Greater>
void HeapSiftValue(T* a, u64 root, u64 end, T value, Greater& greater) {
  for (;;) {
    u64 child = 2 * root + 1;
    if (child >= end) break;
    if (child + 1 < end && greater(a[child + 1], a[child])) ++child;
    if (!greater(a[child], value)) break;
    a[root] = a[child];
    root = child;
  }
  a[root] = value;
}

template <class T, class Greater>
void HeapSortValues(T* a, u64 n, Greater greater) {
  if (n < 2) return;
  for (u64 start = n / 2; start-- > 0;) HeapSiftValue(a, start, n, a[start], greater);
  for (u64 end = n - 1; end > 0; --end) {
    const T top = a[0];
    const T moved = a[end];
    a[end] = top;
    HeapSiftValue(a, 0, end, moved, greater);
  }
}

}  // namespace quor

#endif
