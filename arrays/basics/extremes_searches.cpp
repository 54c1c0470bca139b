// Extremes, counts and searches of real arrays: one scan each.
#include <cmath>

#include "arrays/basics/item_counts.h"
#include "quor/arrays.h"
#include "quor/arrays_search.h"
#include "quor/reals.h"
#include "quor/status.h"
#include "runtime/core/array_storage.h"
#include "runtime/numbers/power_kernels.h"

using namespace quor;

namespace {

// Index outputs are optional throughout: a null pointer means the caller does not want that one.
inline void SetIndex(u64* index, u64 value) {
  if (index) *index = value;
}

inline real Identity(real x) { return x; }

// The first item that `Better` prefers strictly over every earlier one, seen through `View`.
template <real (*View)(real), class Better>
real ScanBest(u64 n, const real* a, u64* index, Better better) {
  // The index is set before the input is tested, so an empty or missing array still leaves it
  // defined.
  SetIndex(index, kNoIndex);
  if (!a || n == 0) return ___NAN;
  real best = View(a[0]);
  u64 at = 0;
  for (u64 i = 1; i < n; ++i) {
    const real v = View(a[i]);
    // The strict comparison keeps the earliest of equal items: the maximum of {2, 7, 7} is at
    // index 1. A NaN compares false, so a later one is passed over, but a NaN in first place stays
    // the answer.
    if (better(v, best)) {
      best = v;
      at = i;
    }
  }
  SetIndex(index, at);
  return best;
}

bool Greater(real a, real b) { return a > b; }
bool Less(real a, real b) { return a < b; }

// Minimum and maximum in one pass; a new minimum is not compared with the maximum.
template <real (*View)(real)>
real ScanRange(u64 n, const real* a, u64* min_index, u64* max_index) {
  SetIndex(min_index, kNoIndex);
  SetIndex(max_index, kNoIndex);
  if (!a || n == 0) return ___NAN;
  real lo = View(a[0]), hi = lo;
  u64 at_lo = 0, at_hi = 0;
  for (u64 i = 1; i < n; ++i) {
    const real v = View(a[i]);
    if (v < lo) {
      lo = v;
      at_lo = i;
    } else if (v > hi) {
      hi = v;
      at_hi = i;
    }
  }
  SetIndex(min_index, at_lo);
  SetIndex(max_index, at_hi);
  // {3, -1, 4} gives 5 with indices 1 and 2; a single item gives 0 with both indices 0.
  return hi - lo;
}

// The bound is inclusive. A NaN is near nothing, and an infinity is not near itself, because the
// difference is a NaN.
bool IsNear(real x, real value, real tolerance) { return std::fabs(x - value) <= tolerance; }

}  // namespace

extern "C" QUOR_API real RArrMax(u64 n, const real* a, u64* index) {
  return ScanBest<Identity>(n, a, index, Greater);
}
extern "C" QUOR_API real RArrMin(u64 n, const real* a, u64* index) {
  return ScanBest<Identity>(n, a, index, Less);
}
// The result is the magnitude; the sign has to be read from the array through the index.
extern "C" QUOR_API real RArrAbsMax(u64 n, const real* a, u64* index) {
  return ScanBest<RealAbs>(n, a, index, Greater);
}
extern "C" QUOR_API real RArrAbsMin(u64 n, const real* a, u64* index) {
  return ScanBest<RealAbs>(n, a, index, Less);
}

extern "C" QUOR_API real RArrRangeMinMax(u64 n, const real* a, u64* min_index, u64* max_index) {
  return ScanRange<Identity>(n, a, min_index, max_index);
}
extern "C" QUOR_API real RArrRangeAbsMinMax(u64 n, const real* a, u64* min_index, u64* max_index) {
  return ScanRange<RealAbs>(n, a, min_index, max_index);
}

extern "C" QUOR_API real RArrExtreme(u64 n, const real* a, u64* index) {
  SetIndex(index, kNoIndex);
  if (!a || n == 0) return ___NAN;
  u64 at_lo, at_hi;
  // The scan is run for its indices only. They are valid subscripts because the empty and missing
  // cases have already returned.
  RArrRangeMinMax(n, a, &at_lo, &at_hi);
  const real lo = a[at_lo], hi = a[at_hi];
  // A tie goes to the maximum: {-5, 5} gives 5, while {-5, 3} gives -5.
  const bool take_min = -lo > hi;
  SetIndex(index, take_min ? at_lo : at_hi);
  return take_min ? lo : hi;
}

// The value matches RArrAbsMax but the index may not: for {-5, 5} this reports 1, and RArrAbsMax
// reports 0.
extern "C" QUOR_API real RArrAbsExtreme(u64 n, const real* a, u64* index) {
  return RealAbs(RArrExtreme(n, a, index));
}

extern "C" QUOR_API u64 RArrAboveCount(u64 n, const real* a, real threshold) {
  // A missing array gives kNoIndex, which keeps it apart from a true count of 0; RArrValueCount
  // answers 0 instead.
  if (!a) return kNoIndex;
  return CountItems(n, a, [threshold](real x) { return x > threshold; });
}

extern "C" QUOR_API u64 RArrBelowCount(u64 n, const real* a, real threshold) {
  if (!a) return kNoIndex;
  return CountItems(n, a, [threshold](real x) { return x < threshold; });
}

extern "C" QUOR_API u64 RArrBandCount(u64 n, const real* a, real low, real high, u64* above,
                                      u64* below) {
  return BandCountItems(n, a, low, high, above, below);
}

extern "C" QUOR_API u64 RArrValueCount(u64 n, const real* a, real value, real tolerance) {
  if (!a) return 0;
  return CountItems(n, a, [=](real x) { return IsNear(x, value, tolerance); });
}

extern "C" QUOR_API bool RArrIsValuePresent(u64 n, const real* a, real value, real tolerance,
                                            u64* index) {
  SetIndex(index, kNoIndex);
  if (!a) return false;
  for (u64 i = 0; i < n; ++i)
    if (IsNear(a[i], value, tolerance)) {
      SetIndex(index, i);
      return true;
    }
  return false;
}

extern "C" QUOR_API u64 RArrSignInversionsCount(u64 n, const real* a, real level, u64* downward,
                                                u64* upward) {
  u64 down = 0, up = 0;
  if (a && n >= 2) {
    // An item equal to the level counts as not below it. With level 0, {1, -1, 0, 2} has one
    // downward and one upward crossing, so the result is 2.
    bool was_below = level > a[0];
    for (u64 i = 1; i < n; ++i) {
      const bool below = level > a[i];
      if (below && !was_below) ++down;
      if (!below && was_below) ++up;
      was_below = below;
    }
  }
  SetIndex(downward, down);
  SetIndex(upward, up);
  return down + up;
}

extern "C" QUOR_API u64 RArrChainedGroupsCount(u64 n, const real* a, real d) {
  if (!a || n == 0) return 0;
  d = std::fabs(d);
  u64 count = 1;
  for (u64 j = 1; j < n; ++j) {
    bool alone = true;
    // Each item is compared with earlier ones only, so order matters: with d = 1.5, {0, 1, 2}
    // gives 1 but {0, 2, 1} gives 2. A distance of exactly d still counts as apart. The time grows
    // with the square of n.
    for (u64 i = 0; i < j && alone; ++i) alone = !(std::fabs(a[j] - a[i]) < d);
    if (alone) ++count;
  }
  return count;
}

extern "C" QUOR_API StatusCode RArrHistogram(u64 n, const real* a, real* bins, u64 m, real width,
                                             u64 trim) {
  if (!a || n == 0) return ZQ_MISSING_INPUT;
  if (!bins) return ZQ_MISSING_OUTPUT_BUFFER;
  // Written this way, the test refuses a NaN width too.
  if (!(width > 0)) return ZQ_ILLEGAL_ARGUMENT;
  RArrZero(m, bins);
  // A trim that leaves no item (or more than the array) counts nothing.
  if (m == 0 || trim >= n || n - trim <= trim) return ZQ_OK;
  const real middle = static_cast<real>(m / 2);
  const real last = static_cast<real>(m - 1);
  // The trim drops items by position at both ends, so it removes the extremes only when the array
  // is sorted.
  for (u64 i = trim; i < n - trim; ++i) {
    // Bin m / 2 starts at 0. With m = 5 and width 0.5, -0.7 gives 2 + floor(-1.4) = 0, and 9 gives
    // 20, which is clamped to 4.
    real k = middle + std::floor(a[i] / width);
    if (std::isnan(k)) continue;  // a NaN item has no bin
    // The clamping is done on the real, before the cast, because casting a negative or infinite
    // value to u64 is undefined. Outliers thus collect in the end bins.
    if (k < 0) k = 0;
    if (k > last) k = last;
    bins[static_cast<u64>(k)] += 1.0;
  }
  return ZQ_OK;
}
