// Paired arrays: (key, value) pairs where keys closer than a tolerance are one pair whose values
// add up, an accumulator of a spectrum or histogram whose keys come one by one. Range lists: a
// sorted set of disjoint closed intervals [low, high] in one real array.
#ifndef QUOR_ARRAYS_PAIRED_H
#define QUOR_ARRAYS_PAIRED_H

#include "quor/types.h"

// The structure behind a PairedArrays handle (the address of a pointer to it). Both arrays
// have room for count + 1 items; keys closer than tolerance merge (never when it is 0 or less).
typedef struct PairedArrays {
  u64 count;
  real* values;
  real* keys;
  u64 capacity;
  real tolerance;
} PairedArrays;

QUOR_BEGIN_C
// Makes the structure with room for capacity pairs (0: ten) and stores it through the handle,
// which holds null until then. ZQ_MISSING_OUTPUT_BUFFER without a handle; ZQ_NO_MEMORY (the
// handle null) when the blocks cannot be had.
QUOR_API StatusCode NewRArrPairedArrays(PairedArrays** handle, real tolerance, u64 capacity);
// Adds value to the first pair whose key lies closer than the tolerance, or appends the pair;
// the room grows by ten pairs at a time. ZQ_MISSING_OUTPUT_BUFFER without a structure;
// ZQ_NO_MEMORY when the room cannot grow, the structure then unchanged and the pair not added.
QUOR_API StatusCode RArrPairedAddPair(real value, real key, PairedArrays** handle);
// The count and the two arrays of the structure (each output optional). ZQ_MISSING_INPUT
// without a structure: the array pointers are then set to null and the count is not written.
QUOR_API StatusCode RArrPairedGetPointers(u64* count, real** values, real** keys,
                                          PairedArrays** handle);
// Forgets every pair and keeps the room; ZQ_MISSING_OUTPUT_BUFFER without a structure.
QUOR_API StatusCode RArrPairedReset(PairedArrays** handle);
// Releases the structure and sets the pointer to null; nothing without one.
QUOR_API void RArrPairedDelete(PairedArrays** handle);

// A range list is pairs (low, high), low < high, sorted and disjoint, ended by a pair whose
// high is not above its low; a null list is empty. Release it with RArrKill.
// A new empty list {0, 0}; null and ZQ_NO_MEMORY when it cannot be had.
QUOR_API real* NewRArrRanges(u32* status);
QUOR_API u64 RArrRangesCount(const real* list);
// True when low <= x <= high for an interval of the list.
QUOR_API bool RArrRangesPointIsIn(real x, const real* list);
// True when [min(a, b), max(a, b)] lies inside one interval, whose low item's position (twice
// its number) goes to the optional index; all ones there when there is none.
QUOR_API bool RArrRangesIntervalIsNested(real a, real b, const real* list, u32* index);
// Adds [a, b] (nothing when b is not above a), merging the intervals it overlaps or touches;
// a list left empty is released and the pointer set to null. ZQ_MISSING_OUTPUT_BUFFER without
// the list's address; ZQ_NO_MEMORY with the list unchanged.
QUOR_API StatusCode RArrRangesAddRange(real** list, real a, real b);
QUOR_END_C

#endif
