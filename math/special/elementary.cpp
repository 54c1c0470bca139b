// Logarithms and the signed and absolute power variants of the elementary functions.
#include <cmath>

#include "quor/reals.h"
#include "quor/special.h"
#include "runtime/numbers/power_kernels.h"

namespace {
constexpr real kLn2 = 0.6931471805599453;
}  // namespace

using quor::AbsRealPower;
using quor::IntegerPower;
using quor::RealAbs;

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
