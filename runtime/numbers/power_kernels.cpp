// The power kernels: x^n by squaring, signed integer powers and |x|^y through the logarithm.
#include "runtime/numbers/power_kernels.h"

#include <cmath>

#include "quor/reals.h"

namespace quor {

real rPowerBySquaring(const real* x, u64 n) {
  return PowerBySquaring(*x, n, 1.0, [](real a, real b) { return a * b; });
}

u64 uPowerBySquaring(const u64* x, u64 n) {
  return PowerBySquaring(*x, n, u64{1}, [](u64 a, u64 b) { return a * b; });
}

real IntegerPower(real x, i64 n) {
  if (n >= 0) return rPowerBySquaring(&x, static_cast<u64>(n));
  if (x == 0) return ___NAN;
  // -n computed unsigned, so the most negative exponent does not overflow.
  return 1.0 / rPowerBySquaring(&x, 0 - static_cast<u64>(n));
}

real AbsRealPower(real x, real y) {
  if (1.0 + y == 1.0) return 1.0;
  const real t = y * std::log(RealAbs(x));
  if (t > ___LnMaxReal) return ___MaxReal;
  if (t < ___LnMinReal) return ___MinReal;
  return std::exp(t);
}

}  // namespace quor
