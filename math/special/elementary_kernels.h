// Constants and kernels shared by the elementary functions (elementary_*.cpp).
#ifndef QUOR_MATH_SPECIAL_ELEMENTARY_KERNELS_H
#define QUOR_MATH_SPECIAL_ELEMENTARY_KERNELS_H

#include <cmath>
#include <cstddef>

#include "quor/types.h"

namespace quor {

inline constexpr real kPi = 3.141592653589793;
inline constexpr real kHalfPi = 1.5707963267948966;
inline constexpr real kLn2 = 0.6931471805599453;
inline constexpr real kLog10Of2 = 0.3010299956639812;
inline constexpr real kInverseLn10 = 0.4342944819032518;
inline constexpr real kLn10 = 2.302585092994046;
inline constexpr real kRadiansPerDegree = 0.017453292519943295;
inline constexpr real kDegreesPerRadian = 57.29577951308232;

// The near-zero series take over strictly below this magnitude (below 1e-6 for the roots'
// shorter series).
inline constexpr real kSeriesThreshold = 0.001;
inline constexpr real kShortRootSeriesThreshold = 1e-6;

// c[0] + x (c[1] + x (c[2] + ... + x c[n - 1])), from the highest coefficient down.
inline real Horner(const real* c, size_t n, real x) {
  real sum = c[n - 1];
  for (size_t i = n - 1; i-- > 0;) sum = c[i] + x * sum;
  return sum;
}

template <size_t N>
inline real Horner(const real (&c)[N], real x) {
  return Horner(c, N, x);
}

// sqrt(1 + a^2) for a >= 0: up to `split` as written, above it as a sqrt(1 + 1/a/a), which forms
// no square of a and so stays finite wherever the result is.
inline real SqrtOnePlusSquare(real a, real split) {
  if (a > split) return a * std::sqrt(1.0 + 1.0 / a / a);
  return std::sqrt(1.0 + a * a);
}

}  // namespace quor

#endif
