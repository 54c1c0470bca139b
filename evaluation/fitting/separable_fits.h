// The searches behind the single-component separable fits: one rate found by a multiplicative
// search, the amplitude (and offset) solved exactly by least squares at every trial rate.
#ifndef QUOR_EVALUATION_FITTING_SEPARABLE_FITS_H
#define QUOR_EVALUATION_FITTING_SEPARABLE_FITS_H

#include "quor/types.h"

namespace quor {

// The basis g(x; p) of a one-component model, p pointing to the rate.
typedef real (*SeparableBasis)(real x, const real* p);

// The model A g(x_i / scale; p) over n points, the abscissae divided by `scale` as they are read
// (the caller's array is never written). From p = 5 the rate moves by factors 1 +- h while the
// residual sum falls, h = 0.1 divided by 4 after each pass while above 1e-5. rateError is p
// times 0.1 sqrt(s^2 / c), s^2 = chi / (n - 1), c the second difference of the residual sum at
// 0.9 p, p and 1.1 p (10 when c < 1e-4 s^2). runsProbability is 1 - Phi(r) for the r sign
// changes of the residuals, Phi normal of mean n / 2 and deviation sqrt(n) / 2. Fewer than 2
// points: rate and rateError 1e-6, amplitude 0, the probability unwritten, ZQ_ILLEGAL_ARGUMENT.
StatusCode SeparableRateSearch(const real* x, real scale, const real* y, u64 n, SeparableBasis g,
                               real* rate, real* rateError, real* amplitude, real* runsProbability);
// The same for A g(x_i / scale; p) + B; fewer than 3 points give ZQ_ILLEGAL_ARGUMENT (offset 0).
StatusCode SeparableRateOffsetSearch(const real* x, real scale, const real* y, u64 n,
                                     SeparableBasis g, real* rate, real* rateError, real* amplitude,
                                     real* offset, real* runsProbability);

}  // namespace quor

#endif
