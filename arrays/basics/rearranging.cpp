// Reversing, rotating, shifting and halving real arrays, and the running sums, products and
// integrals.
#include <algorithm>
#include <utility>

#include "quor/arrays.h"
#include "quor/arrays_sort.h"
#include "runtime/core/array_storage.h"

using namespace quor;

namespace {

// No source: ZQ_MISSING_INPUT; else src copied into dst when they differ (the copy's status when
// it fails).
StatusCode CopyFirst(u64 n, const real* src, real* dst) {
  if (!src) return ZQ_MISSING_INPUT;
  if (src == dst) return ZQ_OK;
  return RArrCopy(n, src, dst);
}

StatusCode CheckRunning(const real* src, const real* dst) {
  if (!src) return ZQ_MISSING_INPUT;
  if (!dst) return ZQ_MISSING_OUTPUT_BUFFER;
  return ZQ_OK;
}

// Shifts a by k places (k > 0 towards higher indices); the vacated places get fill(old end).
template <class Fill>
void ShiftItems(u64 n, real* a, i64 k, Fill fill) {
  // An empty array must leave here, since both branches read an end item before they move
  // anything.
  if (n == 0 || k == 0) return;
  // Negating after the cast to u64 also gives the magnitude of the lowest i64, where -k would
  // overflow. The cap at n keeps the indices in range: n = 4 and k = 9 give by = 4, so nothing
  // moves and every place is filled.
  const u64 by = std::min<u64>(k > 0 ? static_cast<u64>(k) : 0 - static_cast<u64>(k), n);
  if (k > 0) {
    const real vacated = fill(a[0]);
    // Going down from the top reads each a[i - by] before it is overwritten. With Repeat, {1, 2,
    // 3, 4} shifted by 1 becomes {1, 1, 2, 3}; with Zero it becomes {0, 1, 2, 3}.
    for (u64 i = n; i-- > by;) a[i] = a[i - by];
    for (u64 i = 0; i < by; ++i) a[i] = vacated;
  } else {
    const real vacated = fill(a[n - 1]);
    // A downward shift must run upwards for the same reason: {1, 2, 3, 4} with k = -1 and Repeat
    // becomes {2, 3, 4, 4}.
    for (u64 i = 0; i + by < n; ++i) a[i] = a[i + by];
    for (u64 i = n - by; i < n; ++i) a[i] = vacated;
  }
}

real Repeat(real x) { return x; }
real Zero(real) { return 0.0; }

// The shift works on dst alone and only once the copy has succeeded, so a separate src keeps its
// items.
template <real (*Fill)(real)>
StatusCode ShiftInto(u64 n, const real* src, real* dst, i64 k) {
  const StatusCode status = CopyFirst(n, src, dst);
  if (status == ZQ_OK) ShiftItems(n, dst, k, Fill);
  return status;
}

}  // namespace

extern "C" QUOR_API StatusCode RArrReverse(u64 n, const real* src, real* dst) {
  if (!src) return ZQ_MISSING_INPUT;
  if (!dst) return ZQ_MISSING_OUTPUT_BUFFER;
  const StatusCode status = CopyFirst(n, src, dst);
  if (status != ZQ_OK) return status;
  std::reverse(dst, dst + n);
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RArrIpReverse(u64 n, real* a) { return RArrReverse(n, a, a); }

extern "C" QUOR_API StatusCode RArrRotate(u64 n, const real* src, real* dst, i64 k) {
  const StatusCode status = CopyFirst(n, src, dst);
  // The empty array leaves before the modulo, which would divide by zero.
  if (status != ZQ_OK || n == 0) return status;
  const u64 magnitude = k < 0 ? 0 - static_cast<u64>(k) : static_cast<u64>(k);
  // r becomes the equivalent upward rotation below n: for n = 5, k = 7 gives 2 and k = -7 gives 5
  // - 2 = 3. A remainder of 0 needs no move.
  u64 r = magnitude % n;
  if (k < 0 && r) r = n - r;
  // The item at n - r becomes the first: n = 5 and r = 2 turn {0, 1, 2, 3, 4} into {3, 4, 0, 1,
  // 2}.
  if (r) std::rotate(dst, dst + (n - r), dst + n);
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RArrIpRotate(u64 n, real* a, i64 k) {
  return RArrRotate(n, a, a, k);
}

extern "C" QUOR_API StatusCode RArrShiftR(u64 n, const real* src, real* dst, i64 k) {
  return ShiftInto<Repeat>(n, src, dst, k);
}

extern "C" QUOR_API StatusCode RArrIpShiftR(u64 n, real* a, i64 k) {
  return RArrShiftR(n, a, a, k);
}

extern "C" QUOR_API StatusCode RArrShiftZ(u64 n, const real* src, real* dst, i64 k) {
  return ShiftInto<Zero>(n, src, dst, k);
}

extern "C" QUOR_API StatusCode RArrIpShiftZ(u64 n, real* a, i64 k) {
  return RArrShiftZ(n, a, a, k);
}

extern "C" QUOR_API StatusCode RArrSwap(u64 n, real* a, real* b) {
  if (!a || !b) return ZQ_MISSING_INPUT;
  // std::swap_ranges requires ranges that do not overlap, so one array passed twice is left alone.
  if (a != b) std::swap_ranges(a, a + n, b);
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RArrSwapHalfs(u64 n, const real* src, real* dst) {
  const StatusCode status = CopyFirst(n, src, dst);
  if (status != ZQ_OK || n < 2) return status;
  // For odd n the middle item keeps its place: {1, 2, 3, 4, 5} becomes {4, 5, 3, 1, 2}.
  std::swap_ranges(dst, dst + n / 2, dst + (n + 1) / 2);
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RArrIpSwapHalfs(u64 n, real* a) { return RArrSwapHalfs(n, a, a); }

extern "C" QUOR_API StatusCode RArrZeroLowerHalf(u64 n, const real* src, real* dst) {
  if (!src) return ZQ_MISSING_INPUT;
  if (!dst) return ZQ_MISSING_OUTPUT_BUFFER;
  // Rounding up counts the middle item of an odd n to the zeroed half: n = 5 zeroes places 0 to 2
  // and keeps 3 and 4.
  const u64 half = (n + 1) / 2;
  RArrZero(half, dst);
  if (src != dst) RArrCopy(n - half, src + half, dst + half);
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RArrZeroUpperHalf(u64 n, const real* src, real* dst) {
  if (!src) return ZQ_MISSING_INPUT;
  if (!dst) return ZQ_MISSING_OUTPUT_BUFFER;
  // Rounding down zeroes the middle item here as well: n = 5 keeps only places 0 and 1.
  const u64 half = n / 2;
  if (src != dst) RArrCopy(half, src, dst);
  RArrZero(n - half, dst + half);
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RArrSkipFill(u64 n, real* a, u64 start, u64 step, real value) {
  if (!a || n == 0) return ZQ_MISSING_INPUT;
  // A step of 0 would never leave its place.
  if (step == 0) return ZQ_ILLEGAL_ARGUMENT;
  RArrSkipFillItems(a, n, start, step, &value);
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RArrMonotoneFilter(u64, const real*, real*, i32) { return ZQ_OK; }

extern "C" QUOR_API StatusCode RArrRunningSum(u64 n, const real* src, real* dst) {
  const StatusCode status = CheckRunning(src, dst);
  if (status != ZQ_OK || n == 0) return status;
  dst[0] = src[0];
  for (u64 i = 1; i < n; ++i) dst[i] = dst[i - 1] + src[i];
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RArrIpRunningSum(u64 n, real* a) { return RArrRunningSum(n, a, a); }

extern "C" QUOR_API StatusCode RArrRunningProduct(u64 n, const real* src, real* dst) {
  const StatusCode status = CheckRunning(src, dst);
  if (status != ZQ_OK || n == 0) return status;
  dst[0] = src[0];
  for (u64 i = 1; i < n; ++i) dst[i] = dst[i - 1] * src[i];
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RArrIpRunningProduct(u64 n, real* a) {
  return RArrRunningProduct(n, a, a);
}

extern "C" QUOR_API StatusCode RArrRunningTrapez2(u64 n, const real* src, real* dst) {
  const StatusCode status = CheckRunning(src, dst);
  if (status != ZQ_OK || n == 0) return status;
  // The last item is saved first, because an in-place run overwrites it before its half is
  // subtracted. {2, 4, 6} gives 1, 5, 11 and then 11 - 3 = 8; for n = 1 the two halves cancel to
  // 0.
  const real last = src[n - 1];
  dst[0] = src[0] / 2;
  for (u64 i = 1; i < n; ++i) dst[i] = dst[i - 1] + src[i];
  dst[n - 1] -= last / 2;
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RArrIpRunningTrapez2(u64 n, real* a) {
  return RArrRunningTrapez2(n, a, a);
}

extern "C" QUOR_API StatusCode RArrRunningModTrapez(u64 n, const real* y, real* dst, real left,
                                                    real right) {
  const StatusCode status = CheckRunning(y, dst);
  if (status != ZQ_OK || n == 0) return status;
  constexpr real kNear = 13.0 / 24.0, kFar = 1.0 / 24.0;
  // The window below reads y[1], so a single item, which spans no interval, ends here.
  if (n == 1) {
    dst[0] = 0.0;
    return ZQ_OK;
  }
  // Every source item is read before its place is written, so dst may be y: the window
  // y[i-2], y[i-1], y[i], y[i+1] is kept in locals.
  real before = left, prev = y[0], cur = y[1];
  real next = n > 2 ? y[2] : right;
  dst[0] = 0.0;
  // Each interval weighs its two end items by 13/24 and the neighbours outside it by -1/24; left
  // and right serve as the items before y[0] and after y[n - 1]. With all values 1, an interval
  // adds 26/24 - 2/24 = 1.
  real sum = kNear * (prev + cur) - kFar * (before + next);
  dst[1] = sum;
  for (u64 i = 2; i < n; ++i) {
    before = prev;
    prev = cur;
    cur = next;
    next = i + 1 < n ? y[i + 1] : right;
    sum += kNear * (prev + cur) - kFar * (before + next);
    dst[i] = sum;
  }
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RArrIpRunningModTrapez(u64 n, real* a, real left, real right) {
  return RArrRunningModTrapez(n, a, a, left, right);
}
