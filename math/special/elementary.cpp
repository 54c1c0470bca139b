// Logarithms and the signed and absolute power variants of the elementary functions.
#include <cmath>
#include <utility>

#include "quor/chars.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "runtime/numbers/power_kernels.h"

namespace {
constexpr real kLn2 = 0.6931471805599453;
}  // namespace

using quor::AbsRealPower;
using quor::IntegerPower;
using quor::RealAbs;

extern "C" QUOR_API real rExp(real x) {
  // Above the range the undefined real, not an infinity; below it 0.
  if (x > ___LnMaxReal) return ___NAN;
  if (x < ___LnMinReal) return 0.0;
  return std::exp(x);
}

extern "C" QUOR_API real rSqrt(real x) { return c_Sqrt(x); }

extern "C" QUOR_API real rHypot(real x, real y) {
  // a >= b, and no square of x or y is formed, so nothing overflows before the result does.
  real a = RealAbs(x), b = RealAbs(y);
  if (b > a) std::swap(a, b);
  if (a == 0) return 0.0;
  const real r = b / a;
  if (r < 0.001) return a * (1.0 + r * r * (0.5 + r * r * (-0.125 + r * r / 16.0)));
  return a * std::sqrt(1.0 + r * r);
}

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
