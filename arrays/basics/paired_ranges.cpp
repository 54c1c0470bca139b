// Paired arrays (an accumulator of keyed values) and range lists (sorted disjoint intervals).
#include <cstdlib>

#include "quor/arrays.h"
#include "quor/arrays_paired.h"
#include "runtime/core/array_storage.h"
#include "runtime/numbers/power_kernels.h"

using namespace quor;

namespace {

// Manages two separate structures. A PairedArrays record holds values and keys in parallel arrays,
// where index i in both forms one pair; it is created, filled, read, reset and deleted through a
// handle. A range list is a bare array of low, high pairs in ascending order with no stored
// length, closed by a pair whose high is not above its low. Range queries walk it through
// ForEachInterval, and adding a range builds a new list that replaces the old one.
constexpr u64 kPairedRoomStep = 10;

// Both arrays to capacity + step items; on failure neither the record nor its capacity changes
// (an array that did grow keeps its pairs and is only larger than it needs to be).
StatusCode GrowPairs(PairedArrays* record) {
  u64 capacity;
  if (!CheckedAdd(record->capacity, kPairedRoomStep, &capacity)) return ZQ_NO_MEMORY;
  u32 status;
  real* values = static_cast<real*>(ReallocItems(&status, record->values, capacity, sizeof(real)));
  if (status != ZQ_OK) return status;
  // Stored at once, because the old block may already be gone if growing the keys fails next.
  record->values = values;
  real* keys = static_cast<real*>(ReallocItems(&status, record->keys, capacity, sizeof(real)));
  if (status != ZQ_OK) return status;
  record->keys = keys;
  // Raised only after both arrays have grown, so capacity never exceeds the room in either.
  record->capacity = capacity;
  return ZQ_OK;
}

void FreePairs(PairedArrays* record) {
  RArrKill(reinterpret_cast<void**>(&record->values));
  RArrKill(reinterpret_cast<void**>(&record->keys));
  std::free(record);
}

// An interval of a range list, and the walk over the intervals up to the end pair.
struct Interval {
  real low, high;
};

// Visits intervals until the end pair or until visit returns false. The list 1, 3, 5, 8, 0, 0 is
// visited at positions 0 and 2 and ends at 4. Without an end pair the walk would run past the
// array.
template <class Visit>
void ForEachInterval(const real* list, Visit visit) {
  if (!list) return;
  for (u64 at = 0; list[at + 1] > list[at]; at += 2)
    if (!visit(Interval{list[at], list[at + 1]}, at)) return;
}

}  // namespace

extern "C" QUOR_API StatusCode NewRArrPairedArrays(PairedArrays** handle, real tolerance,
                                                   u64 capacity) {
  if (!handle) return ZQ_MISSING_OUTPUT_BUFFER;
  *handle = nullptr;
  auto* record = static_cast<PairedArrays*>(std::calloc(1, sizeof(PairedArrays)));
  if (!record) return ZQ_NO_MEMORY;
  record->capacity = capacity ? capacity : kPairedRoomStep;
  record->tolerance = tolerance;
  u32 status;
  record->values = RArrNew(&status, record->capacity);
  if (record->values) record->keys = RArrNew(&status, record->capacity);
  // calloc left keys null and they are allocated only after values, so this one test covers the
  // failure of either array.
  if (!record->keys) {
    FreePairs(record);
    return ZQ_NO_MEMORY;
  }
  *handle = record;
  return ZQ_OK;
}

// With a positive tolerance, value is added to the first pair whose key is closer than that, and
// the stored key stays. With tolerance 0.5 and a stored key 2.0, key 2.25 joins it but 2.5 starts
// a new pair. With tolerance 0 each call appends.
extern "C" QUOR_API StatusCode RArrPairedAddPair(real value, real key, PairedArrays** handle) {
  if (!handle || !*handle) return ZQ_MISSING_OUTPUT_BUFFER;
  PairedArrays* record = *handle;
  if (record->tolerance > 0)
    for (u64 i = 0; i < record->count; ++i)
      if (RealAbs(key - record->keys[i]) < record->tolerance) {
        record->values[i] += value;
        return ZQ_OK;
      }
  // Room for the pair after this one is made first, so a failure adds nothing and loses nothing.
  if (record->count + 1 >= record->capacity) {
    // With capacity 10 this happens on adding the tenth pair, when count is still 9.
    const StatusCode status = GrowPairs(record);
    if (status != ZQ_OK) return status;
  }
  record->values[record->count] = value;
  record->keys[record->count] = key;
  ++record->count;
  return ZQ_OK;
}

// Hands out the record's own arrays, not copies. A later addition that grows them may move them,
// so fetch the pointers again after adding.
extern "C" QUOR_API StatusCode RArrPairedGetPointers(u64* count, real** values, real** keys,
                                                     PairedArrays** handle) {
  const PairedArrays* record = handle ? *handle : nullptr;
  if (values) *values = record ? record->values : nullptr;
  if (keys) *keys = record ? record->keys : nullptr;
  if (!record) return ZQ_MISSING_INPUT;
  if (count) *count = record->count;
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RArrPairedReset(PairedArrays** handle) {
  if (!handle || !*handle) return ZQ_MISSING_OUTPUT_BUFFER;
  (*handle)->count = 0;
  return ZQ_OK;
}

extern "C" QUOR_API void RArrPairedDelete(PairedArrays** handle) {
  if (!handle || !*handle) return;
  FreePairs(*handle);
  *handle = nullptr;
}

// Two zeros are just the end pair, which makes an empty list.
extern "C" QUOR_API real* NewRArrRanges(u32* status) { return RArrNewZeroed(status, 2); }

extern "C" QUOR_API u64 RArrRangesCount(const real* list) {
  u64 count = 0;
  ForEachInterval(list, [&count](Interval, u64) { return ++count, true; });
  return count;
}

extern "C" QUOR_API bool RArrRangesPointIsIn(real x, const real* list) {
  bool inside = false;
  ForEachInterval(list, [&inside, x](Interval r, u64) {
    // Both ends belong to the interval.
    inside = r.low <= x && x <= r.high;
    return !inside;
  });
  return inside;
}

extern "C" QUOR_API bool RArrRangesIntervalIsNested(real a, real b, const real* list, u32* index) {
  if (index) *index = ~0u;
  const real low = a < b ? a : b, high = a < b ? b : a;
  bool nested = false;
  ForEachInterval(list, [&](Interval r, u64 at) {
    nested = r.low <= low && high <= r.high;
    // The index is the position of the low end in the array, not the interval's number: 6 to 7
    // within 1, 3, 5, 8 gives 2.
    if (nested && index) *index = static_cast<u32>(at);
    return !nested;
  });
  return nested;
}

extern "C" QUOR_API StatusCode RArrRangesAddRange(real** list, real a, real b) {
  if (!list) return ZQ_MISSING_OUTPUT_BUFFER;
  const bool pending_given = b > a;
  const u64 count = RArrRangesCount(*list) + (pending_given ? 1 : 0);
  if (count == 0) {
    RArrKill(reinterpret_cast<void**>(list));
    return ZQ_OK;
  }
  u32 status;
  // Joining intervals only lowers their number, so this bound always suffices; the 2 extra items
  // hold the end pair.
  real* merged = RArrNew(&status, 2 * count + 2);
  if (!merged) return status;
  u64 out = 0;
  const auto write = [merged, &out](real low, real high) {
    merged[out++] = low;
    merged[out++] = high;
  };
  bool pending = pending_given;
  // Adding 2 to 6 to the list 1, 3, 5, 8: the first interval lowers a to 1, the second raises b to
  // 8, and 1, 8 is written after the walk.
  ForEachInterval(*list, [&](Interval r, u64) {
    if (pending && r.low > b) {
      write(a, b);
      pending = false;
      write(r.low, r.high);
    } else if (pending && r.low <= b && a <= r.high) {
      // Overlapping or touching: one interval, written once nothing more joins it.
      if (r.low < a) a = r.low;
      if (r.high > b) b = r.high;
    } else {
      write(r.low, r.high);
    }
    return true;
  });
  if (pending) write(a, b);
  merged[out] = 0.0;
  merged[out + 1] = 0.0;
  // The old list is released only now, since the walk reads it; a failed allocation above leaves
  // it untouched.
  RArrKill(reinterpret_cast<void**>(list));
  *list = merged;
  return ZQ_OK;
}
