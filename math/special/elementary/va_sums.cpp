// Sums, products and means of variable argument lists: a count, then that many doubles.
#include <cmath>
#include <cstdarg>

#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/special_means.h"
#include "runtime/numbers/power_kernels.h"

namespace {

constexpr real kSmallestNormal = 0x1p-1022;

// Folds the n values of a list into total, in order; a step that answers false stops the walk
// and the later values are not read.
template <class Step>
real Fold(u64 n, va_list values, real total, Step step) {
  for (u64 i = 0; i < n; ++i)
    if (!step(total, va_arg(values, real))) break;
  return total;
}

template <class Map>
real MappedSum(u64 n, va_list values, Map map) {
  return Fold(n, values, 0.0, [&map](real& total, real x) {
    total += map(x);
    return true;
  });
}

template <class Map>
real MappedProduct(u64 n, va_list values, Map map) {
  return Fold(n, values, 1.0, [&map](real& total, real x) {
    total *= map(x);
    return true;
  });
}

real Sum(u64 n, va_list values) {
  if (n == 0) return 0.0;
  const real first = va_arg(values, real);
  return Fold(n - 1, values, first, [](real& total, real x) {
    total += x;
    return true;
  });
}

real SumOfSquares(u64 n, va_list values, real scale) {
  return MappedSum(n, values, [scale](real x) {
    const real scaled = x / scale;
    return scaled * scaled;
  });
}

real LargestMagnitude(u64 n, va_list values) {
  return Fold(n, values, 0.0, [](real& largest, real x) {
    if (quor::RealAbs(x) > largest) largest = quor::RealAbs(x);
    return true;
  });
}

// 1 / (1/x1 + ... + 1/xn), or 0 once a value is 0.
real ReciprocalOfInverses(u64 n, va_list values) {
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

// The body of a variable-argument export: expression evaluated with `values`, the list of the
// arguments that follow `last`.
#define QUOR_OVER_VALUES(last, expression) \
  va_list values;                          \
  va_start(values, last);                  \
  const real result = (expression);        \
  va_end(values);                          \
  return result

extern "C" QUOR_API real rVaSum(u64 n, ...) { QUOR_OVER_VALUES(n, Sum(n, values)); }

extern "C" QUOR_API real rVaProduct(u64 n, ...) {
  QUOR_OVER_VALUES(n, MappedProduct(n, values, [](real x) { return x; }));
}

extern "C" QUOR_API real rVaSumSquares(u64 n, ...) {
  QUOR_OVER_VALUES(n, SumOfSquares(n, values, 1.0));
}

extern "C" QUOR_API real rVaSumInv(u64 n, ...) {
  QUOR_OVER_VALUES(n, ReciprocalOfInverses(n, values));
}

extern "C" QUOR_API real rVaSumLnAbs(u64 n, ...) {
  QUOR_OVER_VALUES(n, SumOfLogarithms(n, values));
}

extern "C" QUOR_API real rVaSumFunc(u64 n, VaValueFunction f, ...) {
  if (!f) return ___NAN;
  QUOR_OVER_VALUES(f, MappedSum(n, values, f));
}

extern "C" QUOR_API real rVaProductFunc(u64 n, VaValueFunction f, ...) {
  if (!f) return ___NAN;
  QUOR_OVER_VALUES(f, MappedProduct(n, values, f));
}

extern "C" QUOR_API real rVaMeanA(u32 n, ...) {
  if (n == 0) return ___NAN;
  va_list values, again;
  va_start(values, n);
  va_copy(again, values);
  real mean = Sum(n, values) / n;
  // A sum of finite values that overflows: each value divided by n first.
  if (std::isinf(mean)) {
    mean = MappedSum(n, again, [n](real x) { return x / n; });
  }
  va_end(again);
  va_end(values);
  return mean;
}

extern "C" QUOR_API real rVaMeanH(u32 n, ...) {
  if (n == 0) return ___NAN;
  QUOR_OVER_VALUES(n, n * ReciprocalOfInverses(n, values));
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
    va_copy(third, again);
    const real largest = LargestMagnitude(n, again);
    if (largest > 0 && std::isfinite(largest))
      rms = largest * rSqrt(SumOfSquares(n, third, largest) / n);
    va_end(third);
  }
  va_end(again);
  va_end(values);
  return rms;
}
