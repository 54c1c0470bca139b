// The real value type of the series iterations (series_kernels.h) and the starting history of
// their convergence test, shared by the generating functions from callbacks and from arrays.
#ifndef QUOR_MATH_SPECIAL_ELEMENTARY_SERIES_REAL_H
#define QUOR_MATH_SPECIAL_ELEMENTARY_SERIES_REAL_H

#include <cmath>

#include "math/special/elementary/series_kernels.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special_safe.h"
#include "quor/special_series.h"
#include "runtime/numbers/power_kernels.h"

namespace quor {

template <>
struct SeriesValue<real> {
  static bool Undefined(real x) { return std::isnan(x); }
  static real UndefinedValue() { return ___NAN; }
  static bool Settled(real x, real history[3]) {
    return rConvergenceTest3(x, &history[0], &history[1], &history[2], ___5EpsReal);
  }
  static real Magnitude(real x) { return RealAbs(x); }
  // B becomes 1, the other three follow it.
  static void Rescale(real& a_before, real& a, real& b_before, real& b) {
    const real s = rSafeInv(b);
    a *= s;
    a_before *= s;
    b_before *= s;
    b = 1.0;
  }
  static real Power(real x, u64 n) { return ruPower(x, n); }
  static bool IsZero(real x) { return x == 0; }
  static real Quotient(real a, real b) { return a / b; }
};

// No value passes the test before three values have been seen.
inline SeriesHistory<real> RealSeriesHistory() { return {___SqrtMaxReal, -___Root3MaxReal}; }

}  // namespace quor

#endif
