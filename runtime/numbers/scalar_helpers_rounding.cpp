// Reals to integers: rounding with the remaining fraction, and rounding into an interval.
// No real is ever converted to an integer type unless it is known to fit.
#include <cmath>
#include <limits>

#include "quor/chars.h"
#include "quor/reals.h"
#include "runtime/core/exports.h"
#include "runtime/numbers/scalar_helpers.h"

namespace {

using quor::FitsI64;
using quor::kI64Undefined;

void Store(real* fraction, real value) {
  if (fraction) *fraction = value;
}

// The marker for a value that has no i64; a NaN leaves an undefined fraction too.
i64 Unrepresentable(real x, real* fraction) {
  Store(fraction, std::isnan(x) ? ___NAN : 0.0);
  return kI64Undefined;
}

// The whole real n, which lies in the i64 range when x does, with the fraction x - n.
i64 WithFraction(real x, real n, real* fraction) {
  Store(fraction, x - n);
  return static_cast<i64>(n);
}

}  // namespace

extern "C" QUOR_API i64 iRoundFrac(real x, real* fraction) {
  if (!FitsI64(x)) return Unrepresentable(x, fraction);
  return WithFraction(x, c_Round(x), fraction);
}
extern "C" QUOR_API i64 iRound(real x) { return iRoundFrac(x, nullptr); }

// round() already rounds the magnitude and keeps the sign.
extern "C" QUOR_API i64 iSymRoundFrac(real x, real* fraction) QUOR_ALIAS_OF(iRoundFrac);
extern "C" QUOR_API i64 iSymRound(real x) QUOR_ALIAS_OF(iRound);

extern "C" QUOR_API i64 iSymFloorFrac(real x, real* fraction) {
  if (!FitsI64(x)) return Unrepresentable(x, fraction);
  return WithFraction(x, c_Trunc(x), fraction);
}
extern "C" QUOR_API i64 iSymFloor(real x) { return iSymFloorFrac(x, nullptr); }

extern "C" QUOR_API i64 iFloorFrac(real x, real* fraction) {
  if (!FitsI64(x)) return Unrepresentable(x, fraction);
  const real n = c_Floor(x);
  i64 result = static_cast<i64>(n);
  real f = x - n;
  if (f < 0.0) {
    f = 0.0;
  } else if (f >= 1.0) {
    f = 0.0;
    ++result;  // n < 2^63 - 1024 here, so no overflow
  }
  Store(fraction, f);
  return result;
}
extern "C" QUOR_API i64 iFloor(real x) { return iFloorFrac(x, nullptr); }

// ceil(x) = -floor(-x); the fraction (-1, 0] is minus the floor's [0, 1).
extern "C" QUOR_API i64 iCeilFrac(real x, real* fraction) {
  real f;
  const i64 n = iFloorFrac(-x, &f);
  Store(fraction, 0.0 - f);  // 0.0 - f keeps a zero fraction positive
  return n == kI64Undefined ? n : -n;
}
extern "C" QUOR_API i64 iCeil(real x) { return iCeilFrac(x, nullptr); }

namespace {

// round(x) into [min, max] of the integer type T; the bound on x's side when it does not fit.
template <class T>
bool RoundIntoInterval(real x, T* out, T min, T max) {
  T value = min;
  bool fits = false;
  if (std::isnan(x) || (!std::numeric_limits<T>::is_signed && x < 0.0)) {
    value = min;
  } else {
    const real r = c_Round(x);
    // Powers of two are exact as doubles, so these tests decide the range without rounding.
    const real top = std::ldexp(1.0, std::numeric_limits<T>::digits);
    const real bottom = std::numeric_limits<T>::is_signed ? -top : 0.0;
    if (r >= top) {
      value = max;
    } else if (r < bottom) {
      value = min;
    } else {
      const T n = static_cast<T>(r);
      if (n > max)
        value = max;
      else if (n < min)
        value = min;
      else
        value = n, fits = true;
    }
  }
  if (out) *out = value;
  return fits;
}

}  // namespace

extern "C" QUOR_API bool iRealToLongInterval(real x, i32* out, i32 min, i32 max) {
  return RoundIntoInterval(x, out, min, max);
}

extern "C" QUOR_API bool iRealToQlongInterval(real x, i64* out, i64 min, i64 max) {
  return RoundIntoInterval(x, out, min, max);
}

extern "C" QUOR_API bool uRealToDwordInterval(real x, u32* out, u32 min, u32 max) {
  return RoundIntoInterval(x, out, min, max);
}

extern "C" QUOR_API bool uRealToQwordInterval(real x, u64* out, u64 min, u64 max) {
  return RoundIntoInterval(x, out, min, max);
}
