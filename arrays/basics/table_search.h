// The bracketing search of tabulated abscissae that the interpolation and spline files share.
#ifndef QUOR_ARRAYS_TABLE_SEARCH_H
#define QUOR_ARRAYS_TABLE_SEARCH_H

#include "quor/types.h"

namespace quor {

// The index lo of ascending abscissae (at(i) is abscissa i, n >= 2) with at(lo) <= t < at(lo + 1),
// found by bisection; t before the first abscissa gives 0 and t at or after the last n - 2, so
// that every t has an interval.
template <class At>
u64 BracketLow(u64 n, real t, At at) {
  u64 lo = 0, hi = n - 1;
  while (hi - lo > 1) {
    const u64 mid = lo + (hi - lo) / 2;
    if (at(mid) > t)
      hi = mid;
    else
      lo = mid;
  }
  return lo;
}

}  // namespace quor

#endif
