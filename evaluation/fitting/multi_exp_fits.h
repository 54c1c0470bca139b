// Internals of the multi-exponential fits that their tests reach.
#ifndef QUOR_EVALUATION_FITTING_MULTI_EXP_FITS_H
#define QUOR_EVALUATION_FITTING_MULTI_EXP_FITS_H

#include "quor/types.h"

namespace quor {

// The call budget of MultiExpFit with N components: P (P (35 P + 30) + 25) with P = 2N + 1,
// saturating at the largest u64 where the product does not fit.
u64 MultiExpCallBudget(u64 components);

}  // namespace quor

#endif
