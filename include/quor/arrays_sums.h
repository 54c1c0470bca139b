// Sums, products and dot products of real arrays.
//
// A missing array or n = 0 gives the undefined real, except where noted (products give 1.0,
// dot products of n = 0 give 0.0).
#ifndef QUOR_ARRAYS_SUMS_H
#define QUOR_ARRAYS_SUMS_H

#include "quor/types.h"

QUOR_BEGIN_C
// Forward from index 0, or with backwards non-zero from index n - 1 down.
QUOR_API real RArrSum(u64 n, const real* x, u8 backwards);
QUOR_API real RArrAbsSum(u64 n, const real* x, u8 backwards);
// x[0] + x[step] + ... below n; a step of 0 gives the undefined real.
QUOR_API real RArrSkipSum(u64 n, const real* x, u64 step);
// Sums of integer powers: k = 0 gives n, k = 1 the plain sum, k = 2 the sum of squares.
QUOR_API real RArrSumOfPowersI(u64 n, const real* x, i64 k);
QUOR_API real RArrAbsSumOfPowersI(u64 n, const real* x, i64 k);
QUOR_API real RArrSumOfSignedPowersI(u64 n, const real* x, i64 k);
// Sums of real powers through the logarithm; a saturated term (___MaxReal) is returned at once.
QUOR_API real RArrAbsSumOfPowers(u64 n, const real* x, real p);
QUOR_API real RArrSumOfSignedPowers(u64 n, const real* x, real p);
// p-norms and their kin scaled by the largest magnitude, so they do not overflow; an exponent of
// 0 gives the undefined real.
QUOR_API real RArrAbsHoelderSum(u64 n, const real* x, real p);
QUOR_API real RArrAbsHoelderSumI(u64 n, const real* x, i64 k);
QUOR_API real RArrHoelderSumI(u64 n, const real* x, i64 k);
QUOR_API real RArrSignedHoelderSumI(u64 n, const real* x, i64 k);
QUOR_API real RArrAbsMinkowskiSum(u64 n, const real* a, const real* b, real p);
// Products: 1.0 for a missing array or n = 0.
QUOR_API real RArrProduct(u64 n, const real* x);
QUOR_API real RArrAbsProduct(u64 n, const real* x);
// Sum of ln|x[i]| with the sign of the product through the optional pointer (0 and minus
// infinity when an item is 0); 0.0 for a missing array or n = 0.
QUOR_API real RArrAbsProductLn(u64 n, const real* x, i64* sign);
QUOR_API real RArrDotProduct(u64 n, const real* a, const real* b);
QUOR_API real RArrAbsDotProduct(u64 n, const real* a, const real* b);
// Dot products of the two sequences each sorted ascending (by value / by absolute value); the
// arrays are not reordered. The undefined real when an index array cannot be allocated.
QUOR_API real RArrSortedDotProduct(u64 n, const real* a, const real* b);
QUOR_API real RArrAbsSortedDotProduct(u64 n, const real* a, const real* b);
// 2 max|x[i]| - sum |x[i]|.
QUOR_API real RArrAbsNecklaceExcess(u64 n, const real* x);
QUOR_END_C

#endif
