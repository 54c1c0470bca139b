// Element-wise operations on real arrays: one checked walk per kind of operation, each item
// computed from index 0 upward, so the output may be the input itself.
#include <cmath>

#include "quor/arrays_elementwise.h"
#include "quor/random.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/status.h"
#include "runtime/numbers/power_kernels.h"

using namespace quor;

namespace {

// dst[i] = f(src[i]); both blocks are tested whatever n is.
template <class F>
StatusCode MapItems(u64 n, const real* src, real* dst, F f) {
  if (!src) return ZQ_MISSING_INPUT;
  if (!dst) return ZQ_MISSING_OUTPUT_BUFFER;
  for (u64 i = 0; i < n; ++i) dst[i] = f(src[i]);
  return ZQ_OK;
}

// out[i] = f(a[i], b[i]); n = 0 answers before the blocks are tested.
template <class F>
StatusCode ZipItems(u64 n, const real* a, const real* b, real* out, F f) {
  if (n == 0) return ZQ_OK;
  if (!a || !b) return ZQ_MISSING_INPUT;
  if (!out) return ZQ_MISSING_OUTPUT_BUFFER;
  for (u64 i = 0; i < n; ++i) out[i] = f(a[i], b[i]);
  return ZQ_OK;
}

// y[i] = f(x[i], y[i]), the accumulating forms: y is their output.
template <class F>
StatusCode UpdateItems(u64 n, const real* x, real* y, F f) {
  if (n != 0 && x && !y) return ZQ_MISSING_OUTPUT_BUFFER;
  return ZipItems(n, x, y, y, f);
}

// A quotient whose exact zero divisor gives the undefined real instead of an infinity.
inline real Quotient(real a, real b) { return b == 0 ? ___NAN : a / b; }

// c frac(x / c) with the sign of x; a product that rounds up to c itself is read as 0.
inline real Remainder(real x, real c) {
  const real r = c * rModf(x / c, nullptr);
  return r == c ? 0.0 : r;
}

inline real SignedRemainder(real x, real c) {
  const real r = Remainder(x, c);
  return r >= c / 2 ? r - c : r;
}

// The item x moved by whole periods c so that x - prev lies in [-c/2, c/2), counting the periods
// at once instead of one by one. False when the periods cannot be counted (an infinite item, a
// difference that overflows, or more periods than a real can count). A NaN on either side
// leaves x as it is.
bool Unwrap(real prev, real x, real c, real* out) {
  if (std::isinf(x)) return false;
  const real d = x - prev;
  if (std::isnan(d)) {
    *out = x;
    return true;
  }
  const real periods = std::floor(d / c + 0.5);
  if (!std::isfinite(d) || !std::isfinite(periods)) return false;
  real y = x - periods * c;
  // The count may be one off where d / c rounds; a few single steps put it right (they stop
  // by themselves where c is below the spacing of the reals near y).
  for (int step = 0; step < 4 && y - prev >= c / 2; ++step) y -= c;
  for (int step = 0; step < 4 && -(c / 2) > y - prev; ++step) y += c;
  *out = y;
  return true;
}

real ClipItem(u32 mode, real x, real c) {
  switch (mode) {
    case 0:
      return x > c ? c : x;
    case 1:
      return x > c ? 0.0 : x - c;
    case 2:
      return c > x ? c : x;
    case 3:
      return c > x ? 0.0 : x - c;
    case 4:
      return -c > x ? -c : (x > c ? c : x);
    default:  // 5, the soft threshold; a NaN goes the way of the non-negative items (to 0)
      if (x < 0) return -c > x ? x + c : 0.0;
      return x > c ? x - c : 0.0;
  }
}

constexpr u32 kClipModes = 6;

// The modes past the last one write nothing: only the blocks are tested.
real ClipItemNone(real x) { return x; }

}  // namespace

extern "C" QUOR_API StatusCode RArrAbs(u64 n, const real* src, real* dst) {
  return MapItems(n, src, dst, RealAbs);
}

extern "C" QUOR_API StatusCode RArrIpAbs(u64 n, real* a) { return RArrAbs(n, a, a); }

extern "C" QUOR_API StatusCode RArrInvertSign(u64 n, const real* src, real* dst) {
  return MapItems(n, src, dst, [](real x) { return -x; });
}

extern "C" QUOR_API StatusCode RArrIpInvertSign(u64 n, real* a) { return RArrInvertSign(n, a, a); }

extern "C" QUOR_API StatusCode RArrAddConst(u64 n, const real* src, real* dst, real c) {
  return MapItems(n, src, dst, [c](real x) { return x + c; });
}

extern "C" QUOR_API StatusCode RArrIpAddConst(u64 n, real* a, real c) {
  return RArrAddConst(n, a, a, c);
}

extern "C" QUOR_API StatusCode RArrMulConst(u64 n, const real* src, real* dst, real c) {
  return MapItems(n, src, dst, [c](real x) { return x * c; });
}

extern "C" QUOR_API StatusCode RArrIpMulConst(u64 n, real* a, real c) {
  return RArrMulConst(n, a, a, c);
}

// One normal draw per item, in index order, from the process-wide stream.
extern "C" QUOR_API StatusCode RArrAddNoise(u64 n, const real* src, real* dst, real sigma) {
  return MapItems(n, src, dst, [sigma](real x) { return x + pRgNormal(0.0, sigma); });
}

extern "C" QUOR_API StatusCode RArrIpAddNoise(u64 n, real* a, real sigma) {
  return RArrAddNoise(n, a, a, sigma);
}

extern "C" QUOR_API StatusCode RArrPowerI(u64 n, const real* src, real* dst, i32 k) {
  return MapItems(n, src, dst, [k](real x) { return riPower(x, k); });
}

extern "C" QUOR_API StatusCode RArrIpPowerI(u64 n, real* a, i32 k) {
  return RArrPowerI(n, a, a, k);
}

extern "C" QUOR_API StatusCode RArrSquare(u64 n, const real* src, real* dst) {
  return RArrPowerI(n, src, dst, 2);
}

extern "C" QUOR_API StatusCode RArrIpSquare(u64 n, real* a) { return RArrSquare(n, a, a); }

extern "C" QUOR_API StatusCode RArrAbsPowerI(u64 n, const real* src, real* dst, i32 k) {
  return MapItems(n, src, dst, [k](real x) { return riAbsPower(x, k); });
}

extern "C" QUOR_API StatusCode RArrIpAbsPowerI(u64 n, real* a, i32 k) {
  return RArrAbsPowerI(n, a, a, k);
}

extern "C" QUOR_API StatusCode RArrSignedPowerI(u64 n, const real* src, real* dst, i32 k) {
  return MapItems(n, src, dst, [k](real x) { return riSignedPower(x, k); });
}

extern "C" QUOR_API StatusCode RArrIpSignedPowerI(u64 n, real* a, i32 k) {
  return RArrSignedPowerI(n, a, a, k);
}

extern "C" QUOR_API StatusCode RArrSignedSquare(u64 n, const real* src, real* dst) {
  return RArrSignedPowerI(n, src, dst, 2);
}

extern "C" QUOR_API StatusCode RArrIpSignedSquare(u64 n, real* a) {
  return RArrSignedSquare(n, a, a);
}

extern "C" QUOR_API StatusCode RArrAbsPower(u64 n, const real* src, real* dst, real p) {
  return MapItems(n, src, dst, [p](real x) { return rPow(x, p); });
}

extern "C" QUOR_API StatusCode RArrIpAbsPower(u64 n, real* a, real p) {
  return RArrAbsPower(n, a, a, p);
}

extern "C" QUOR_API StatusCode RArrSignedPower(u64 n, const real* src, real* dst, real p) {
  return MapItems(n, src, dst, [p](real x) { return rSignedPower(x, p); });
}

extern "C" QUOR_API StatusCode RArrIpSignedPower(u64 n, real* a, real p) {
  return RArrSignedPower(n, a, a, p);
}

extern "C" QUOR_API StatusCode RArrModf(u64 n, const real* src, real* dst, real c) {
  return MapItems(n, src, dst, [c](real x) { return Remainder(x, c); });
}

extern "C" QUOR_API StatusCode RArrIpModf(u64 n, real* a, real c) { return RArrModf(n, a, a, c); }

extern "C" QUOR_API StatusCode RArrSignedModf(u64 n, const real* src, real* dst, real c) {
  return MapItems(n, src, dst, [c](real x) { return SignedRemainder(x, c); });
}

extern "C" QUOR_API StatusCode RArrIpSignedModf(u64 n, real* a, real c) {
  return RArrSignedModf(n, a, a, c);
}

extern "C" QUOR_API StatusCode RArrInversSignedModf(u64 n, const real* src, real* dst, real c) {
  if (!src) return ZQ_MISSING_ARGUMENTS;
  if (!dst) return ZQ_MISSING_OUTPUT_BUFFER;
  if (n == 0) return ZQ_OK;
  if (!(c > 0) || std::isinf(c)) return ZQ_ILLEGAL_ARGUMENT;
  // A dry run first, so that a sequence that cannot be unwrapped leaves dst untouched.
  real prev = src[0], next;
  if (std::isinf(prev)) return ZQ_ILLEGAL_ARGUMENT;
  for (u64 i = 1; i < n; ++i) {
    if (!Unwrap(prev, src[i], c, &next)) return ZQ_ILLEGAL_ARGUMENT;
    prev = next;
  }
  dst[0] = src[0];
  for (u64 i = 1; i < n; ++i) Unwrap(dst[i - 1], src[i], c, &dst[i]);
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RArrIpInversSignedModf(u64 n, real* a, real c) {
  return RArrInversSignedModf(n, a, a, c);
}

extern "C" QUOR_API StatusCode RArrClip(u32 mode, u64 n, const real* src, real* dst, real c) {
  if (n == 0) return ZQ_OK;
  if (mode >= kClipModes) return MapItems(0, src, dst, ClipItemNone);
  return MapItems(n, src, dst, [mode, c](real x) { return ClipItem(mode, x, c); });
}

extern "C" QUOR_API StatusCode RArrIpClip(u32 mode, u64 n, real* a, real c) {
  return RArrClip(mode, n, a, a, c);
}

extern "C" QUOR_API StatusCode RArrAdd(u64 n, const real* a, const real* b, real* out) {
  return ZipItems(n, a, b, out, [](real u, real v) { return u + v; });
}

extern "C" QUOR_API StatusCode RArrSub(u64 n, const real* a, const real* b, real* out) {
  return ZipItems(n, a, b, out, [](real u, real v) { return u - v; });
}

extern "C" QUOR_API StatusCode RArrMul(u64 n, const real* a, const real* b, real* out) {
  return ZipItems(n, a, b, out, [](real u, real v) { return u * v; });
}

extern "C" QUOR_API StatusCode RArrDiv(u64 n, const real* a, const real* b, real* out) {
  return ZipItems(n, a, b, out, Quotient);
}

extern "C" QUOR_API StatusCode RArrLinCombi(u64 n, const real* a, real alpha, const real* b,
                                            real beta, real* out) {
  return ZipItems(n, a, b, out, [alpha, beta](real u, real v) { return alpha * u + beta * v; });
}

extern "C" QUOR_API StatusCode RArrAdd2(u64 n, const real* x, real* y, real c) {
  if (c == 1) return UpdateItems(n, x, y, [](real u, real v) { return v + u; });
  return UpdateItems(n, x, y, [c](real u, real v) { return v + c * u; });
}

extern "C" QUOR_API StatusCode RArrSub2(u64 n, const real* x, real* y, real c) {
  if (c == 1) return UpdateItems(n, x, y, [](real u, real v) { return v - u; });
  return UpdateItems(n, x, y, [c](real u, real v) { return v - c * u; });
}

extern "C" QUOR_API StatusCode RArrMul2(u64 n, const real* x, real* y) {
  return UpdateItems(n, x, y, [](real u, real v) { return v * u; });
}

extern "C" QUOR_API StatusCode RArrDiv2(u64 n, const real* x, real* y) {
  return UpdateItems(n, x, y, [](real u, real v) { return Quotient(v, u); });
}

extern "C" QUOR_API StatusCode RArrByRMat(const real* matrix, u32 rows, u32 cols,
                                          const real* vector, real* out) {
  if (!matrix || !vector || rows == 0 || cols == 0) return ZQ_MISSING_INPUT;
  if (!out) return ZQ_MISSING_OUTPUT_BUFFER;
  for (u64 j = 0; j < cols; ++j) {
    const real* column = matrix + j * rows;
    real s = 0.0;
    for (u64 i = 0; i < rows; ++i) s += vector[i] * column[i];
    out[j] = s;
  }
  return ZQ_OK;
}

extern "C" QUOR_API void RArrPlaneRotation(u64 n, real* x, real* y, real c, real s) {
  if (!x || !y) return;
  for (u64 i = 0; i < n; ++i) {
    const real u = x[i], v = y[i];
    x[i] = c * u + s * v;
    y[i] = c * v - s * u;
  }
}

extern "C" QUOR_API StatusCode RArrSelfDiff(u64 n, const real* in, real* out, i64 k) {
  if (!in) return ZQ_MISSING_INPUT;
  if (!out) return ZQ_MISSING_OUTPUT_BUFFER;
  if (k == 0) {
    for (u64 i = 0; i < n; ++i) out[i] = 0.0;
    return ZQ_OK;
  }
  const u64 by = k > 0 ? static_cast<u64>(k) : 0 - static_cast<u64>(k);
  if (by >= n) return ZQ_OK;
  // Each loop reads ahead of what it writes, so in may be out.
  if (k > 0)
    for (u64 i = 0; i < n - by; ++i) out[i] = in[i] - in[i + by];
  else
    for (u64 i = n; i-- > by;) out[i] = in[i] - in[i - by];
  return ZQ_OK;
}
