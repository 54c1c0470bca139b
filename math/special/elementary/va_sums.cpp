// Sums, products and means of variable argument lists: a count, then that many doubles.
#include <cmath>

#include "math/special/elementary/va_fold.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/special_means.h"
#include "runtime/numbers/power_kernels.h"

namespace {

using quor::Fold;
using quor::MappedProduct;
using quor::MappedSum;

// A mean square below this is subnormal or zero and has lost digits, so rVaMeanRms scales the
// values.
constexpr real kSmallestNormal = 0x1p-1022;

real Sum(u64 n, va_list values) {
  // An empty list has no value to read, and n - 1 would wrap.
  if (n == 0) return 0.0;
  // Starting from the first value instead of 0.0 keeps negative zero: 0.0 + -0.0 would give 0.0.
  const real first = va_arg(values, real);
  return Fold(n - 1, values, first, [](real& total, real x) {
    total += x;
    return true;
  });
}

real SumOfSquares(u64 n, va_list values, real scale) {
  return MappedSum(n, values, 0.0, [scale](real x) {
    const real scaled = x / scale;
    return scaled * scaled;
  });
}

real LargestMagnitude(u64 n, va_list values) {
  return Fold(n, values, 0.0, [](real& largest, real x) {
    // A NaN compares false and is passed over.
    if (quor::RealAbs(x) > largest) largest = quor::RealAbs(x);
    return true;
  });
}

// 1 / (1/x1 + ... + 1/xn), or 0 once a value is 0.
real ReciprocalOfInverses(u64 n, va_list values) {
  // A flag rather than an infinite total marks a zero: 1/0.0 and 1/-0.0 would add up to NaN, not
  // infinity.
  bool zero = false;
  const real inverses = Fold(n, values, 0.0, [&zero](real& total, real x) {
    if (x == 0) {
      zero = true;
      return false;
    }
    total += 1.0 / x;
    return true;
  });
  return zero ? 0.0 : 1.0 / inverses;
}

// ln|x1| + ... + ln|xn|, or the undefined real once a value is 0.
real SumOfLogarithms(u64 n, va_list values) {
  return Fold(n, values, 0.0, [](real& total, real x) {
    if (x == 0) {
      total = ___NAN;
      return false;
    }
    total += rLog(rAbs(x));
    return true;
  });
}

}  // namespace

extern "C" QUOR_API real rVaSum(u64 n, ...) { QUOR_OVER_VALUES(real, n, Sum(n, values)); }

extern "C" QUOR_API real rVaProduct(u64 n, ...) {
  QUOR_OVER_VALUES(real, n, MappedProduct(n, values, 1.0, [](real x) { return x; }));
}

extern "C" QUOR_API real rVaSumSquares(u64 n, ...) {
  QUOR_OVER_VALUES(real, n, SumOfSquares(n, values, 1.0));
}

extern "C" QUOR_API real rVaSumInv(u64 n, ...) {
  QUOR_OVER_VALUES(real, n, ReciprocalOfInverses(n, values));
}

extern "C" QUOR_API real rVaSumLnAbs(u64 n, ...) {
  QUOR_OVER_VALUES(real, n, SumOfLogarithms(n, values));
}

extern "C" QUOR_API real rVaSumFunc(u64 n, VaValueFunction f, ...) {
  if (!f) return ___NAN;
  QUOR_OVER_VALUES(real, f, MappedSum(n, values, 0.0, f));
}

extern "C" QUOR_API real rVaProductFunc(u64 n, VaValueFunction f, ...) {
  if (!f) return ___NAN;
  QUOR_OVER_VALUES(real, f, MappedProduct(n, values, 1.0, f));
}

extern "C" QUOR_API real rVaMeanA(u32 n, ...) {
  if (n == 0) return ___NAN;
  va_list values, again;
  va_start(values, n);
  // The copy is taken before Sum reads the list, because values cannot be walked again afterwards.
  va_copy(again, values);
  real mean = Sum(n, values) / n;
  // A sum of finite values that overflows: each value divided by n first.
  if (std::isinf(mean)) {
    // 1e308 and 1e308 add to infinity, while their halves add to 1e308; an infinite argument still
    // gives a non-finite mean.
    mean = MappedSum(n, again, 0.0, [n](real x) { return x / n; });
  }
  va_end(again);
  va_end(values);
  return mean;
}

extern "C" QUOR_API real rVaMeanH(u32 n, ...) {
  if (n == 0) return ___NAN;
  // For 2 and 6 the inverses add to 2/3, whose reciprocal 1.5 times n = 2 gives 3.
  QUOR_OVER_VALUES(real, n, n * ReciprocalOfInverses(n, values));
}

extern "C" QUOR_API real rVaMeanRms(u32 n, ...) {
  if (n == 0) return ___NAN;
  va_list values, again;
  va_start(values, n);
  va_copy(again, values);
  const real mean_square = SumOfSquares(n, values, 1.0) / n;
  real rms = rSqrt(mean_square);
  // Squares that overflow or underflow: the values scaled by the largest magnitude first.
  if (std::isinf(mean_square) || (mean_square < kSmallestNormal)) {
    va_list third;
    // LargestMagnitude uses up again, so the scaled walk needs its own copy first.
    va_copy(third, again);
    const real largest = LargestMagnitude(n, again);
    // All zeros or an infinite value would make the scaled squares 0/0 or inf/inf, so the first
    // result stands. For 3e200 and 4e200 the scaled squares add to 1.5625, and 4e200 *
    // sqrt(0.78125) is about 3.54e200.
    if (largest > 0 && std::isfinite(largest))
      rms = largest * rSqrt(SumOfSquares(n, third, largest) / n);
    va_end(third);
  }
  va_end(again);
  va_end(values);
  return rms;
}
