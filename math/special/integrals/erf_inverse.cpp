// The inverse error function, to single precision by a closed form and to double precision by
// refining that form.
//
// The closed form is a polynomial p in w = -ln(1 - x^2), y = p x, in two pieces split at w = 5
// (|x| near 0.9966). It is fitted to single precision for the x of single precision; closer to
// +-1 its error grows.
//
// The double-precision inverse starts from it and takes Newton's steps on the logarithm of the
// ratio of erf(y) to x, or, above 1/2, of erfc(y) to 1 - x (exact there): the ratio is formed to a
// few units in the last place even where erfc is 1e-16, so the doubles next to +-1 get their full
// precision, and the logarithm keeps the steps good from the poorer starts near +-1. Near 0,
// erf(y) = (2/sqrt(pi)) y (1 - y^2/3 + ...) is inverted by its first term.
#include <cmath>

#include "math/special/elementary/elementary_kernels.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "quor/special_erf.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// p(u) = c[0] + u (c[1] + ... + u c[8]) for w < kFastSplit, u = w - 2.5 ...
constexpr real kFastSplit = 5.0;
constexpr real kFastCentre = 2.5;
constexpr real kFastCentral[9] = {1.50140941,     0.246640727,   -0.00417768164,
                                  -0.00125372503, 0.00021858087, -4.39150654e-6,
                                  -3.5233877e-6,  3.43273939e-7, 2.81022636e-8};
// ... and for w >= kFastSplit, u = sqrt(w) - 3.
constexpr real kFastRootCentre = 3.0;
constexpr real kFastTail[9] = {2.83297682,    1.00167406,     0.00943887047,
                               -0.0076224613, 0.00573950773,  -0.00367342844,
                               0.00134934322, 0.000100950558, -0.000200214257};

// The fast form for 0 <= x, ___NAN from 1 on.
real FastNonNegative(real x) {
  if (x >= 1.0) return ___NAN;
  const real w = -rLog((1.0 + x) * (1.0 - x));
  const real p = w < kFastSplit ? Horner(kFastCentral, w - kFastCentre)
                                : Horner(kFastTail, rSqrt(w) - kFastRootCentre);
  return p * x;
}

// Above this, 1 - x is formed exactly and the steps solve erfc(y) = 1 - x.
constexpr real kComplementAbove = 0.5;
// The start is within about 1e-7 relative up to |x| = 0.9966 and within 10 % up to the largest
// x below 1, from which the steps converge quadratically: one to four of them are taken. Once a
// step is below 2^-30 of y, the error left after it is of the order of its square.
constexpr int kStepLimit = 8;
constexpr real kSettledStep = 9.313225746154785e-10;  // 2^-30

// y with erf(y) = x for ___SqrtEpsReal <= x < 1.
real RefinedInverse(real x) {
  const bool complement = x > kComplementAbove;
  const real target = complement ? 1.0 - x : x;
  real y = FastNonNegative(x);
  for (int step = 0; step < kStepLimit; ++step) {
    const real value = complement ? rErfc(y) : rErf(y);
    // ln(value/target) has the slope +-(2/sqrt(pi)) e^(-y^2)/value (minus for erfc).
    const real delta = rLog1p(value / target - 1.0) * value / (kTwoInverseSqrtPi * rExp(-y * y));
    y = complement ? y + delta : y - delta;
    if (RealAbs(delta) <= kSettledStep * y) break;
  }
  return y;
}

// y for 0 < x < 1: below ___SqrtEpsReal the next term of the series, pi x^2/12 relative, is
// below 2^-53.
real InverseNonNegative(real x) {
  if (x < ___SqrtEpsReal) return kHalfSqrtPi * x;
  return RefinedInverse(x);
}

}  // namespace

extern "C" QUOR_API real rErfInvFast(real x) {
  if (x < 0) return -FastNonNegative(-x);
  return FastNonNegative(x);
}

extern "C" QUOR_API real rErfInv(real x) {
  const real a = RealAbs(x);
  if (!(a < 1.0)) return ___NAN;  // NaN included
  if (a == 0) return x;           // keeps the sign of a zero
  const real y = InverseNonNegative(a);
  return x < 0 ? -y : y;
}
