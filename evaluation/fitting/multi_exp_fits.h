// Internals of the multi-exponential fits that their tests reach.
#ifndef QUOR_EVALUATION_FITTING_MULTI_EXP_FITS_H
#define QUOR_EVALUATION_FITTING_MULTI_EXP_FITS_H

#include "quor/types.h"

namespace quor {

// The call budget of MultiExpFit with N components: P (P (35 P + 30) + 25) with P = 2N + 1,
// saturating at the largest u64 where the product does not fit.
u64 MultiExpCallBudget(u64 components);

// The rates between which the target of MultiExpFit keeps its components on the n >= 3
// abscissae x: the rate that falls by only 5 % at the last abscissa, and the one that falls to
// 5 % at the third.
void MultiExpRateLimits(const real* x, u64 n, real* lowest, real* highest);

// Puts a component after the k >= 1 in amplitudes and rates (at index k), as the automatic
// search adds one: a third of the smallest amplitude at three times the largest rate.
void AddMultiExpComponent(u64 k, real* amplitudes, real* rates);

}  // namespace quor

#endif
