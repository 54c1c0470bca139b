// Constants and kernels shared by the elementary functions (elementary_*.cpp).
#ifndef QUOR_MATH_SPECIAL_ELEMENTARY_KERNELS_H
#define QUOR_MATH_SPECIAL_ELEMENTARY_KERNELS_H

#include <cmath>
#include <cstddef>

#include "quor/types.h"
#include "runtime/numbers/real_constants.h"

namespace quor {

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

// rExpt(x, n), the sum of the exponential series to the term x^n / n!; the number of terms it
// summed goes to *terms unless terms is null (0 where it summed none).
real ExptSeries(real x, u64 n, u64* terms);

// sqrt(1 + a^2) for a >= 0: up to `split` as written, above it as a sqrt(1 + 1/a/a), which forms
// no square of a and so stays finite wherever the result is.
inline real SqrtOnePlusSquare(real a, real split) {
  if (a > split) return a * std::sqrt(1.0 + 1.0 / a / a);
  return std::sqrt(1.0 + a * a);
}

}  // namespace quor

#endif
