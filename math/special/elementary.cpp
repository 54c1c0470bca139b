// Logarithms and the signed and absolute power variants.
#include "math/special/elementary.h"

#include <cmath>

#include "quor/reals.h"
#include "quor/special.h"

namespace quor {

namespace {
constexpr real kLn2 = 0.6931471805599453;
}

real rPowerBySquaring(const real* x, u64 n) {
  if (n == 0) return 1.0;
  real power = *x;
  real result = 0.0;
  bool first = true;
  for (;;) {
    if (n & 1) {
      result = first ? power : result * power;
      first = false;
    }
    n >>= 1;
    if (n == 0) return result;
    power *= power;
  }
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

using namespace quor;

extern "C" QUOR_API real rLog2(real x) {
  if (x <= ___MinReal) return ___NAN;
  return std::log2(x);
}

extern "C" QUOR_API real rLog(real x) { return kLn2 * rLog2(x); }

extern "C" QUOR_API real riAbsPower(real x, i64 n) { return IntegerPower(RealAbs(x), n); }

extern "C" QUOR_API real riSignedPower(real x, i64 n) {
  return x < 0 ? -IntegerPower(-x, n) : IntegerPower(x, n);
}

extern "C" QUOR_API real rSignedPower(real x, real y) {
  return x < 0 ? -AbsRealPower(-x, y) : AbsRealPower(x, y);
}
