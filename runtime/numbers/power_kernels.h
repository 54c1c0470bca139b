// Power kernels shared by the scalar helpers, the elementary functions and the array reductions.
#ifndef QUOR_RUNTIME_NUMBERS_POWER_KERNELS_H
#define QUOR_RUNTIME_NUMBERS_POWER_KERNELS_H

#include "quor/types.h"

namespace quor {

// |x| by a comparison with 0, so -0.0 and NaN come back unchanged.
inline real RealAbs(real x) { return x < 0 ? -x : x; }

// x^n by squaring from the lowest bit of n; the first needed power is taken as it is, the
// later ones multiplied in. n = 0 gives 1 for every x. No overflow check.
real rPowerBySquaring(const real* x, u64 n);
// x^n for a signed n: the reciprocal of the positive power for n < 0, the undefined real for
// 0 to a negative power.
real IntegerPower(real x, i64 n);
// |x|^y as exp(y ln|x|): 1 when 1 + y equals 1, ___MaxReal or ___MinReal when y ln|x| leaves
// the range of the exponential.
real AbsRealPower(real x, real y);

}  // namespace quor

#endif
