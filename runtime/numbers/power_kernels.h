// Power kernels shared by the scalar helpers, the elementary functions and the array reductions.
#ifndef QUOR_RUNTIME_NUMBERS_POWER_KERNELS_H
#define QUOR_RUNTIME_NUMBERS_POWER_KERNELS_H

#include "quor/types.h"

namespace quor {

// |x| by a comparison with 0, so -0.0 and NaN come back unchanged.
inline real RealAbs(real x) { return x < 0 ? -x : x; }

// x^n by squaring from the lowest bit of n: the base is squared at every bit, the first needed
// power is taken as it is (no multiplication by one) and the later ones are multiplied in.
// n = 0 gives one. Multiply(a, b) is the type's product; nothing checks for overflow (unsigned
// words wrap modulo 2^64). The real, unsigned-word and rational powers all run this one scan.
template <class T, class Multiply>
T PowerBySquaring(T x, u64 n, T one, Multiply multiply) {
  if (n == 0) return one;
  T power = x;
  T result = one;
  bool first = true;
  for (;;) {
    if (n & 1) {
      result = first ? power : multiply(result, power);
      first = false;
    }
    n >>= 1;
    if (n == 0) return result;
    power = multiply(power, power);
  }
}

// x^n of a real by the scan above. No overflow check.
real rPowerBySquaring(const real* x, u64 n);
// x^n of an unsigned word by the scan above, modulo 2^64.
u64 uPowerBySquaring(const u64* x, u64 n);
// x^n for a signed n: the reciprocal of the positive power for n < 0, the undefined real for
// 0 to a negative power.
real IntegerPower(real x, i64 n);
// |x|^y as exp(y ln|x|): 1 when 1 + y equals 1, ___MaxReal or ___MinReal when y ln|x| leaves
// the range of the exponential.
real AbsRealPower(real x, real y);

}  // namespace quor

#endif
