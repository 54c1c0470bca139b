// Counts of the items of an array of any kind, shared by the real and the integer searches.
#ifndef QUOR_ARRAYS_ITEM_COUNTS_H
#define QUOR_ARRAYS_ITEM_COUNTS_H

#include "quor/types.h"

namespace quor {

// The items for which counted(item) holds.
template <class T, class Counted>
u64 CountItems(u64 n, const T* a, Counted counted) {
  u64 count = 0;
  for (u64 i = 0; i < n; ++i)
    if (counted(a[i])) ++count;
  return count;
}

// The items with low <= x <= high, which is every item that is neither above high nor below
// low (a NaN among reals too); the other two counts through the optional pointers, each set to
// 0 first. 0 for a missing array or n = 0.
template <class T>
u64 BandCountItems(u64 n, const T* a, T low, T high, u64* above, u64* below) {
  if (above) *above = 0;
  if (below) *below = 0;
  if (!a || n == 0) return 0;
  u64 over = 0, under = 0;
  for (u64 i = 0; i < n; ++i) {
    if (a[i] > high)
      ++over;
    else if (a[i] < low)
      ++under;
  }
  if (above) *above = over;
  if (below) *below = under;
  return n - over - under;
}

}  // namespace quor

#endif
