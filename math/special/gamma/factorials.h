// The Pochhammer symbol with the factors it multiplies, for callers that bound them: the
// exported rPochhammer (quor/special_factorials.h) is this function counting nothing.
#ifndef QUOR_MATH_SPECIAL_GAMMA_FACTORIALS_H
#define QUOR_MATH_SPECIAL_GAMMA_FACTORIALS_H

#include "quor/types.h"

namespace quor {

// rPochhammer(x, n); the factors its product multiplied go to *factors unless factors is null
// (0 where it formed no product).
real Pochhammer(real x, i64 n, u64* factors);

}  // namespace quor

#endif
