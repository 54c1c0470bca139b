// Extremes, counts and searches of real arrays.
//
// An index pointer is optional and set to all ones before anything else, so it reads all ones
// whenever there is no data. Real results on missing data are the undefined real.
#ifndef QUOR_ARRAYS_SEARCH_H
#define QUOR_ARRAYS_SEARCH_H

#include "quor/types.h"

QUOR_BEGIN_C
// The first of equal extremes wins; a NaN item never becomes the extreme (unless it is item 0).
QUOR_API real RArrMax(u64 n, const real* a, u64* index);
QUOR_API real RArrMin(u64 n, const real* a, u64* index);
QUOR_API real RArrAbsMax(u64 n, const real* a, u64* index);
QUOR_API real RArrAbsMin(u64 n, const real* a, u64* index);
// max - min (of the items or of their absolute values) with both indices.
QUOR_API real RArrRangeMinMax(u64 n, const real* a, u64* min_index, u64* max_index);
QUOR_API real RArrRangeAbsMinMax(u64 n, const real* a, u64* min_index, u64* max_index);
// The item of largest magnitude with its sign (the maximum on equal magnitudes), and its
// absolute value.
QUOR_API real RArrExtreme(u64 n, const real* a, u64* index);
QUOR_API real RArrAbsExtreme(u64 n, const real* a, u64* index);

// Items strictly above / below the threshold: 0 for n = 0, all ones for a missing array.
QUOR_API u64 RArrAboveCount(u64 n, const real* a, real threshold);
QUOR_API u64 RArrBelowCount(u64 n, const real* a, real threshold);
// Items with low <= x <= high (NaN items included); the items above high and below low go
// through the optional pointers.
QUOR_API u64 RArrBandCount(u64 n, const real* a, real low, real high, u64* above, u64* below);
// Items with |x - value| <= tolerance; a NaN item is never the value.
QUOR_API u64 RArrValueCount(u64 n, const real* a, real value, real tolerance);
QUOR_API bool RArrIsValuePresent(u64 n, const real* a, real value, real tolerance, u64* index);
// Crossings of the level (an item equal to the level counts as above it).
QUOR_API u64 RArrSignInversionsCount(u64 n, const real* a, real level, u64* downward, u64* upward);
// Items lying at |d| or more from every earlier item.
QUOR_API u64 RArrChainedGroupsCount(u64 n, const real* a, real d);
// m bins of the given width, bin m/2 holding [0, width), the end bins everything beyond; trim
// items left out at each end. NaN items are not counted. ZQ_MISSING_INPUT without data,
// ZQ_MISSING_OUTPUT_BUFFER without bins, ZQ_ILLEGAL_ARGUMENT for width <= 0.
QUOR_API StatusCode RArrHistogram(u64 n, const real* a, real* bins, u64 m, real width, u64 trim);
QUOR_END_C

#endif
