// Internals of the multi-exponential fits that their tests reach.
#ifndef QUOR_EVALUATION_FITTING_MULTI_EXP_FITS_H
#define QUOR_EVALUATION_FITTING_MULTI_EXP_FITS_H

#include "quor/types.h"

namespace quor {

// The simplex of MultiExpFit: its first step and its tolerance. It stops once its steps have
// stayed below their product, kMultiExpResolution, in units of its parameters (the log-rates,
// and the offset and amplitudes in units of the values' scale): nearer than that, its last
// steps decide where a parameter ends.
constexpr real kMultiExpStep = 0.2;
constexpr real kMultiExpTolerance = 0.001;
constexpr real kMultiExpResolution = kMultiExpStep * kMultiExpTolerance;
// MultiExpAutoFit keeps a component it adds only when that takes the RMS below this part of
// the RMS of the fit without it.
constexpr real kMultiExpFewerRms = 0.85;

// The call budget of MultiExpFit with N components: P (P (35 P + 30) + 25) with P = 2N + 1,
// saturating at the largest u64 where the product does not fit.
u64 MultiExpCallBudget(u64 components);

// The rates between which the target of MultiExpFit keeps its components on the n >= 3
// abscissae x: the rate that falls by only 5 % at the last abscissa, and the one that falls to
// 5 % at the third.
void MultiExpRateLimits(const real* x, u64 n, real* lowest, real* highest);

}  // namespace quor

#endif
