// Hyperbolic functions, their inverses, and each of cosh, sinh and tanh from another.
#include <cmath>

#include "math/special/elementary/elementary_kernels.h"
#include "quor/chars.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "runtime/numbers/power_kernels.h"

using namespace quor;

namespace {

// Magnitudes up to 2^511 have a finite square; beyond it the "From" functions scale instead of
// squaring, so that a finite result is never lost to an infinite intermediate.
constexpr real kLargestSafeToSquare = 0x1p511;

// sqrt(1 + s^2), as written while s^2 is finite.
real SqrtOnePlusSquareOf(real s) { return SqrtOnePlusSquare(RealAbs(s), kLargestSafeToSquare); }

// 1/sqrt(1 - t^2) for |t| <= 1, with 1 - t^2 formed as (1 - t)(1 + t), exact near |t| = 1.
real CoshFromTanh(real t) { return 1.0 / std::sqrt((1.0 - t) * (1.0 + t)); }

}  // namespace

extern "C" QUOR_API real rSinh(real x) { return c_Sinh(x); }
extern "C" QUOR_API real rTanh(real x) { return c_Tanh(x); }
extern "C" QUOR_API real rAsinh(real x) { return c_Asinh(x); }
extern "C" QUOR_API real rAcosh(real x) { return c_Acosh(x); }
extern "C" QUOR_API real rAtanh(real x) { return c_Atanh(x); }

extern "C" QUOR_API real rCosh(real x) { return 0.5 * (rExp(x) + rExp(-x)); }
extern "C" QUOR_API real rSech(real x) { return 2.0 / (rExp(x) + rExp(-x)); }

extern "C" QUOR_API real rCoshFromSinh(real s) { return SqrtOnePlusSquareOf(s); }
extern "C" QUOR_API real rTanhFromSinh(real s) { return s / SqrtOnePlusSquareOf(s); }

extern "C" QUOR_API real rSinhFromCosh(real u) {
  if (u < 1.0) return ___NAN;
  return std::sqrt(u + 1.0) * std::sqrt(u - 1.0);
}

extern "C" QUOR_API real rTanhFromCosh(real u) {
  const real a = RealAbs(u);
  if (a > kLargestSafeToSquare) {
    const real w = 1.0 / a;
    return std::sqrt(1.0 - w * w);
  }
  const real square = u * u;
  if (square - 1.0 < 0) return ___NAN;
  return std::sqrt((square - 1.0) / square);
}

extern "C" QUOR_API real rCoshSinhFromTanh(real t, real* sinh_out) {
  if (RealAbs(t) > 1.0) return ___NAN;
  const real c = CoshFromTanh(t);
  if (sinh_out) *sinh_out = t * c;
  return c;
}

extern "C" QUOR_API real rSinhCoshFromTanh(real t, real* cosh_out) {
  if (RealAbs(t) > 1.0) return ___NAN;
  const real c = CoshFromTanh(t);
  if (cosh_out) *cosh_out = c;
  return t * c;
}

extern "C" QUOR_API real rCoshNRatio(real x, i64 n) {
  return rCosh(x) / rCosh(static_cast<real>(n) * x);
}

extern "C" QUOR_API real rSinhNRatio(real x, i64 n) {
  return rSinh(x) / rSinh(static_cast<real>(n) * x);
}
