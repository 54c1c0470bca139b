// The error function and its relatives for real arguments: erf and erfc (the C library's), their
// derivatives and antiderivatives, the fast forms, erfi, the scaled complementary error function
// w(ix) = e^(x^2) erfc(x) with its derivative, and the Hilbert transform of a Gaussian.
//
// For large x the scaled function, its derivative 2x e^(x^2) erfc(x) - 2/sqrt(pi) and the
// antiderivative x erfc(x) - e^(-x^2)/sqrt(pi) are differences of nearly equal terms, or
// overflow. There they come from the ratios of the repeated integrals of erfc,
//   r_n = i^n erfc(x) / i^(n-1) erfc(x),  i^n erfc(x) = int_x^inf i^(n-1) erfc(t) dt,
// with i^0 erfc = erfc and i^(-1) erfc(x) = (2/sqrt(pi)) e^(-x^2). The recurrence
// 2n i^n erfc = i^(n-2) erfc - 2x i^(n-1) erfc gives r_n = 1/(2x + 2(n + 1) r_(n+1)), so
//   r_1 = 1/(2x + 4/(2x + 6/(2x + ...))),  r_0 = 1/(2x + 2 r_1),
// and then e^(x^2) erfc(x) = (2/sqrt(pi)) r_0, its derivative is -(4/sqrt(pi)) r_0 r_1 and
// int_x^inf erfc = (2/sqrt(pi)) e^(-x^2) r_0 r_1: products of positive numbers, which neither
// cancel nor overflow.
#include <cmath>

#include "math/special/elementary/double_double.h"
#include "math/special/elementary/elementary_kernels.h"
#include "quor/chars.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "quor/special_erf.h"
#include "quor/special_series.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// e^(sign x^2) through the library's exponential (0 below ___LnMinReal, the undefined real above
// ___LnMaxReal) of the rounded square s, times e^(sign r) = 1 + sign r for its rounding
// r = x^2 - s, which TwoProduct gives exactly: s = 729 is off by up to 5.7e-14, which the
// exponential alone would carry into its value as 256 ulp.
real ExpOfSquare(real x, real sign) {
  const DoubleDouble square = TwoProduct(x, x);
  const real power = rExp(sign * square.hi);
  // (An infinite or huge x leaves r undefined; the power is then 0 or undefined itself.)
  if (power == 0 || !std::isfinite(power)) return power;
  return power + power * (sign * square.lo);
}

real Gaussian(real x) { return ExpOfSquare(x, -1.0); }
real InverseGaussian(real x) { return ExpOfSquare(x, 1.0); }
// x e^(-x^2), a zero of the sign of x once the exponential has underflowed (so +-infinity give
// +-0, not infinity times 0).
real XTimesGaussian(real x) {
  const real gaussian = Gaussian(x);
  return gaussian == 0 ? std::copysign(0.0, x) : x * gaussian;
}

// ---- The fast forms: erfc(y) for y >= 0 as t (c1 + t (c2 + ... + t c5)) e^(-y^2),
// t = 1/(1 + p y). ----
constexpr real kFastScale = 0.3275911;
constexpr real kFastCoefficients[5] = {0.254829592, -0.284496736, 1.421413741, -1.453152027,
                                       1.061405429};

real FastTail(real y) {
  const real t = 1.0 / (1.0 + kFastScale * y);
  return t * Horner(kFastCoefficients, t) * Gaussian(y);
}

// ---- The ratios r_0 and r_1 for large x. ----

// The written forms of the derivative and of the antiderivative of erfc lose about 2x^2 units in
// the last place to cancellation; from here on the ratios take over. The scaled function itself
// is the product e^(x^2) erfc(x) up to kProductUntil, where erfc(x) (5.7e-296 there) is still a
// normal double and e^(x^2) finite; beyond it erfc underflows and e^(x^2) overflows.
constexpr real kRatiosFrom = 2.0;
constexpr real kProductUntil = 26.0;
// Beyond 2^28, 1/x^2 is below 2^-56 and both ratios are 1/(2x) to the last place; the fraction
// would also form 2x, which overflows for the largest x.
constexpr real kLeadingTermFrom = 268435456.0;
// The fraction settles (three values within ___5EpsReal) after about 60 levels at x = 2 and
// fewer for larger x.
constexpr u64 kFractionLevels = 500;

struct ErfcRatios {
  real r0, r1;
};

// b_k = 2x and a_k = 2(k + 1) of 1/r_1 = 2x + 4/(2x + 6/(2x + ...)).
real RatioCoefficient(u64 k, real x, real* a) {
  *a = 2.0 * static_cast<real>(k + 1);
  return 2.0 * x;
}

// r_0 and r_1 for x >= kRatiosFrom.
ErfcRatios RatiosOf(real x) {
  if (x > kLeadingTermFrom) {
    const real r = 0.5 / x;
    return {r, r};
  }
  real inverse_r1 = 0.0;
  // At the level limit the value reached is kept; it is then already settled to a few units.
  rContFracCoefFunc(x, &inverse_r1, RatioCoefficient, nullptr, kFractionLevels, 1);
  const real r1 = 1.0 / inverse_r1;
  return {1.0 / (2.0 * x + 2.0 * r1), r1};
}

}  // namespace

extern "C" QUOR_API real rErf(real x) { return c_Erf(x); }
extern "C" QUOR_API real rErfc(real x) { return c_Erfc(x); }

extern "C" QUOR_API real rErfD(real x) { return kTwoInverseSqrtPi * Gaussian(x); }
extern "C" QUOR_API real rErfD2(real x) { return -kFourInverseSqrtPi * XTimesGaussian(x); }
extern "C" QUOR_API real rErfcD(real x) { return -kTwoInverseSqrtPi * Gaussian(x); }
extern "C" QUOR_API real rErfcD2(real x) { return kFourInverseSqrtPi * XTimesGaussian(x); }

extern "C" QUOR_API real rErfA(real x) {
  return kInverseSqrtPi * Gaussian(x) + x * (1.0 - rErfc(x));
}

extern "C" QUOR_API real rErfcA(real x) {
  // "Not at or above" lets a NaN through the written form, which keeps it.
  if (!(x >= kRatiosFrom)) return -kInverseSqrtPi * Gaussian(x) + x * rErfc(x);
  const ErfcRatios r = RatiosOf(x);
  return -(kTwoInverseSqrtPi * r.r0 * r.r1) * Gaussian(x);
}

extern "C" QUOR_API real rErfFast(real x) {
  const real value = 1.0 - FastTail(RealAbs(x));
  return x < 0 ? -value : value;
}

extern "C" QUOR_API real rErfcFast(real x) {
  const real tail = FastTail(RealAbs(x));
  return x < 0 ? 2.0 - tail : tail;
}

extern "C" QUOR_API real rErfi(real x) {
  return kTwoInverseSqrtPi * rDawson(x) * InverseGaussian(x);
}
extern "C" QUOR_API real rErfiD(real x) { return kTwoInverseSqrtPi * InverseGaussian(x); }
extern "C" QUOR_API real rErfiD2(real x) { return kFourInverseSqrtPi * x * InverseGaussian(x); }

extern "C" QUOR_API real rFaddeevaIw(real x) {
  if (!(x >= kProductUntil)) return InverseGaussian(x) * rErfc(x);
  return kTwoInverseSqrtPi * RatiosOf(x).r0;
}

extern "C" QUOR_API real rFaddeevaIwD(real x) {
  if (!(x >= kRatiosFrom)) return 2.0 * x * InverseGaussian(x) * rErfc(x) - kTwoInverseSqrtPi;
  const ErfcRatios r = RatiosOf(x);
  return -kFourInverseSqrtPi * r.r0 * r.r1;
}

extern "C" QUOR_API real rHilbertTransformOfGaussian(real x) {
  return kTwoInverseSqrtPi * rDawson(x);
}
