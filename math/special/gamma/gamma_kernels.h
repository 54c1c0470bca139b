// Pieces shared by the gamma family (gamma.cpp, gamma_digamma.cpp): the reflection's sine and
// tangent of pi x taken from the distance of x to the nearest integer.
#ifndef QUOR_MATH_SPECIAL_GAMMA_KERNELS_H
#define QUOR_MATH_SPECIAL_GAMMA_KERNELS_H

#include <cmath>

#include "math/special/real_constants.h"
#include "quor/special.h"
#include "quor/types.h"

namespace quor {

// x - n for the integer n nearest x, in [-1/2, 1/2]. The difference is exact, so pi times it
// carries one rounding however large x is, where pi x itself would lose |x| eps/2 of the angle;
// at an integer it is exactly 0.
inline real OffsetFromNearestInteger(real x) { return x - std::round(x); }

// sin(pi x) with its sign, from the offset above: sin(pi (n + r)) = (-1)^n sin(pi r).
inline real SinPi(real x) {
  const real n = std::round(x);
  const real s = rSin(kPi * (x - n));
  return std::fmod(n, 2.0) == 0 ? s : -s;
}

// pi / tan(pi x), from the offset above (the tangent has period pi): +infinity at the integers.
inline real PiCotPi(real x) { return kPi / rTan(kPi * OffsetFromNearestInteger(x)); }

}  // namespace quor

#endif
