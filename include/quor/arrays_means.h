// Means, norms, distances, spreads and one-pass statistics of real arrays.
//
// A missing array or n = 0 gives the undefined real unless noted. Sums run in index order (the
// arithmetic means from the end), as the sums of quor/arrays_sums.h do. The Euclidean norms and
// the root mean squares are scaled by the largest magnitude where the plain sum of squares
// would overflow or lose its digits to underflow, so 1e300 or 1e-300 items give their true norm.
#ifndef QUOR_ARRAYS_MEANS_H
#define QUOR_ARRAYS_MEANS_H

#include "quor/types.h"

// What RArrStatistics fills: 14 fields of 8 bytes. Ties keep the earlier index.
typedef struct ArrayStatistics {
  real largest;
  u64 largest_index;
  real smallest;
  u64 smallest_index;
  real largest_modulus;
  u64 largest_modulus_index;
  real smallest_modulus;
  u64 smallest_modulus_index;
  real range;          // largest - smallest
  real modulus_range;  // largest_modulus - smallest_modulus
  real mean;
  real rms;  // sqrt(sum x^2 / n)
  // The population standard deviation sqrt(mean of the squares - mean^2), never below 0.
  real spread;
  real total_variation;  // sum |x[i] - x[i-1]|
} ArrayStatistics;

static_assert(sizeof(ArrayStatistics) == 112, "ArrayStatistics is 14 fields of 8 bytes");

QUOR_BEGIN_C
// Arithmetic means: RArrSum / n and RArrAbsSum / n, both summed from the end.
QUOR_API real RArrMeanA(u64 n, const real* x);
QUOR_API real RArrAbsMeanA(u64 n, const real* x);
// Geometric mean exp(sum ln|x| / n): 0 when an item is 0; the undefined real when the number of
// negative items is odd (two items: sqrt(x0 x1), undefined for a negative product).
QUOR_API real RArrMeanG(u64 n, const real* x);
QUOR_API real RArrAbsMeanG(u64 n, const real* x);
// Harmonic means n / sum(1/x), n / sum(1/|x|) and sqrt(n / sum(1/x^2)); 0 when an item is 0.
QUOR_API real RArrMeanH(u64 n, const real* x);
QUOR_API real RArrAbsMeanH(u64 n, const real* x);
QUOR_API real RArrMeanH2(u64 n, const real* x);
// rMeanAGM of RArrMeanA and RArrMeanG; a geometric mean that is undefined or infinite is the
// result. 0 (not undefined) for a missing array or n = 0.
QUOR_API real RArrMeanAGM(u64 n, const real* x);
// Power means (sum |x|^p / n)^(1/p) from the scaled Hoelder sums; p = 0 gives RArrMeanG. The
// integer form keeps the signs of the items (RArrHoelderSumI).
QUOR_API real RArrMeanHoelder(u64 n, const real* x, real p);
QUOR_API real RArrMeanHoelderI(u64 n, const real* x, i64 k);
// Lehmer means sum |x|^p / sum |x|^(p-1) and sum x^k / sum x^(k-1); p = 0 gives RArrMeanH and
// p = 1 RArrMeanA; a zero denominator gives the undefined real.
QUOR_API real RArrMeanLehmer(u64 n, const real* x, real p);
QUOR_API real RArrMeanLehmerI(u64 n, const real* x, i64 k);
// The mean of the squares sum x^2 / n (no root), and the root mean square.
QUOR_API real RArrMeanRms(u64 n, const real* x);
QUOR_API real RArrRms(u64 n, const real* x);

// NormL1 and MetricL1 are the largest |x[i]| and the largest |a[i] - b[i]| (maxima, not sums);
// NormL2 and MetricL2 the Euclidean norm and distance. Zero and NaN items are skipped.
QUOR_API real RArrNormL1(u64 n, const real* x);
QUOR_API real RArrNormL2(u64 n, const real* x);
QUOR_API real RArrMetricL1(u64 n, const real* a, const real* b);
QUOR_API real RArrMetricL2(u64 n, const real* a, const real* b);
// Distance of a and b read as distributions: the root mean square difference of their
// cumulative shares. The local form weights index k by 1 inside [low, high] (ordered and
// clipped to the array) and by exp(-(distance / width)^2) outside it (width 0.1 when width <= 0),
// divided by the sum of the weights. A zero sum of an array gives NaN or infinity.
QUOR_API real RArrMetricVesks(u64 n, const real* a, const real* b);
QUOR_API real RArrMetricVesksLoc(u64 n, const real* a, const real* b, i64 low, i64 high,
                                 real width);

// Population variances sum (x - m)^2 / n with m = RArrMeanA (sum (|x| - m)^2 / n with
// m = RArrAbsMeanA); the mean goes through the optional pointer.
QUOR_API real RArrVariance(u64 n, const real* x, real* mean);
QUOR_API real RArrAbsVariance(u64 n, const real* x, real* mean);
// sqrt(RArrVariance); undefined for n < 2.
QUOR_API real RArrStd(u64 n, const real* x, real* mean);
// Total variation sum |x[i] - x[i-1]|, its rises and its falls (as magnitudes); 0 for a missing
// array or n = 0.
QUOR_API real RArrVariation(u64 n, const real* x);
QUOR_API real RArrVariationPls(u64 n, const real* x);
QUOR_API real RArrVariationMns(u64 n, const real* x);
// Fills the record in one pass: ZQ_MISSING_INPUT without data, ZQ_MISSING_OUTPUT_BUFFER without
// a record, else ZQ_OK.
QUOR_API StatusCode RArrStatistics(u64 n, const real* x, ArrayStatistics* record);
QUOR_END_C

#endif
