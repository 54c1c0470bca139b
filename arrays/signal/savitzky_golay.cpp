// Savitzky-Golay coefficients by the normal equations of the window's least-squares fit, the
// two ways of applying them, and the two noise estimates.
//
// The window is mapped onto [-1, 1] before the Gram matrix is formed, and the fit's derivative
// is evaluated at the offset position from the solved polynomial: the powers of raw sample
// distances from the evaluation position make the normal equations of wide windows, high
// orders and offsets near the window's ends needlessly ill-conditioned.
#include <cmath>

#include "arrays/linear_algebra/linear_algebra_kernels.h"
#include "quor/arrays.h"
#include "quor/arrays_elementwise.h"
#include "quor/arrays_inversion.h"
#include "quor/arrays_matrix.h"
#include "quor/arrays_savitzky_golay.h"
#include "quor/arrays_smoothing.h"
#include "quor/arrays_sort.h"
#include "quor/memory.h"
#include "quor/probability_array_statistics.h"
#include "quor/reals.h"
#include "quor/special_factorials.h"
#include "quor/status.h"
#include "runtime/core/array_storage.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// x^j by repeated squaring; x^0 = 1.
real Power(real x, u64 j) {
  real r = 1.0;
  while (j) {
    if (j & 1) r *= x;
    x *= x;
    j >>= 1;
  }
  return r;
}

inline bool Fittable(u64 d, u64 w, u64 p) { return w > 0 && p < w && d <= p; }

// Releases a block handed out by a library call when it goes out of scope.
struct HeldBlock {
  real* p = nullptr;
  ~HeldBlock() { MemKill(reinterpret_cast<void**>(&p)); }
};

inline void Release(real** block) { MemKill(reinterpret_cast<void**>(block)); }

void Scale(u64 n, real* a, real f) {
  for (u64 i = 0; i < n; ++i) a[i] /= f;
}

// out[i] = sum of c[k] * in[first + k] over the w coefficients.
inline real Apply(u64 w, const real* c, const real* in) {
  real s = 0.0;
  for (u64 k = 0; k < w; ++k) s += c[k] * in[k];
  return s;
}

// The window and order used by the fitted-ends filter for n points.
void FittedEndsWindow(u64 n, u64 w, u64 p, u64* wn, u64* pn) {
  u64 window = (w < 3 ? 3 : w) | 1;
  if (window > n) window = (n - 1) | 1;
  *wn = window;
  *pn = p < window - 1 ? p : window - 1;
}

}  // namespace

extern "C" QUOR_API real* RArrNewSGcoeff(u64 d, u64 w, u64 p, real offset, real* gain) {
  if (!Fittable(d, w, p) || !std::isfinite(offset)) return nullptr;
  const u64 terms = p + 1;
  u32 status = ZQ_OK;
  OwnedReals design;
  if (!design.Allocate(&status, w, terms)) return nullptr;
  // Powers of t = (i - middle) / half, the window mapped onto [-1, 1].
  const real middle = 0.5 * static_cast<real>(w - 1);
  const real half = w > 1 ? middle : 1.0;
  real* a = design.get();
  for (u64 i = 0; i < w; ++i) {
    const real t = (static_cast<real>(i) - middle) / half;
    for (u64 j = 0; j < terms; ++j) a[j * w + i] = Power(t, j);
  }
  HeldBlock gram;
  gram.p = RMatNewGram(&status, terms, w, a);
  if (!gram.p) return nullptr;
  // The d-th derivative of t^j at the evaluation position t0: j! / (j - d)! t0^(j - d).
  OwnedReals derivative;
  if (!derivative.Allocate(&status, terms, 1, true)) return nullptr;
  const real t0 = offset / half;
  for (u64 j = d; j < terms; ++j) {
    real falling = 1.0;
    for (u64 m = j - d + 1; m <= j; ++m) falling *= static_cast<real>(m);
    derivative.get()[j] = falling * Power(t0, j - d);
  }
  if (RMatInvert(gram.p, terms, derivative.get(), 1) != ZQ_OK) return nullptr;
  real* c = RArrNew(&status, w);
  if (!c) return nullptr;
  if (RMatByRArr(a, static_cast<u32>(w), static_cast<u32>(terms), derivative.get(), c) != ZQ_OK) {
    Release(&c);
    return nullptr;
  }
  const real per_sample = 1.0 / Power(half, d);  // d/dx = (1 / half) d/dt
  real squares = 0.0;
  for (u64 i = 0; i < w; ++i) {
    c[i] *= per_sample;
    squares += c[i] * c[i];
  }
  if (gain) *gain = std::sqrt(squares);
  return c;
}

extern "C" QUOR_API u64 RArrSGpoints(u64 d, real width, u64* p) {
  if (p) *p = d + 3;
  return (d + 3 + static_cast<u64>(std::floor(1.0 + std::fabs(width)))) | 1;
}

extern "C" QUOR_API StatusCode RArrSavitskyGolay(u64 n, const real* in, real* out, real width,
                                                 u64 d, u64* p, u64* w, real* gain, u32 flags,
                                                 real offset) {
  u64 order, window;
  if (flags & 1) {
    if (!p || !w) return ZQ_MISSING_ARGUMENTS;
    order = *p;
    window = *w;
  } else {
    window = RArrSGpoints(d, std::fmax(width, 0.5), &order);
    if (p) *p = order;
    if (w) *w = window;
  }
  if (!Fittable(d, window, order)) return ZQ_ILLEGAL_ARGUMENT;
  real g = 0.0;
  real* c = RArrNewSGcoeff(d, window, order, offset, &g);
  if (!c) return ZQ_NO_MEMORY;
  const StatusCode status = RArrConvolute(n, in, out, window, c);
  Release(&c);
  if (status != ZQ_OK) return status;
  if (!(flags & 2) && d > 0) {
    const real f = rFactorial(static_cast<i64>(d));
    Scale(n, out, f);
    g /= f;
  }
  if (gain) *gain = g;
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RArrSavitskyGolayEx(u64 n, const real* in, real* out, real* gain,
                                                   real offset, u64 d, u64 p, u64 w, u32 flags,
                                                   real* centre) {
  if (!in || n == 0) return ZQ_MISSING_INPUT;
  if (!out) return ZQ_MISSING_OUTPUT_BUFFER;
  if (centre) *centre = 0.0;
  u64 window, order;
  FittedEndsWindow(n, w, p, &window, &order);
  if (!Fittable(d, window, order)) return ZQ_ILLEGAL_ARGUMENT;
  u32 status = ZQ_OK;
  OwnedReals copy;
  const real* x = in;
  if (in == out) {
    if (!copy.Allocate(&status, n, 1)) return ZQ_NO_MEMORY;
    RArrCopyItems(in, n, copy.get());
    x = copy.get();
  }
  const u64 h = (window - 1) / 2;
  real g = 0.0;
  HeldBlock inner;
  inner.p = RArrNewSGcoeff(d, window, order, offset, &g);
  if (!inner.p) return ZQ_NO_MEMORY;
  for (u64 i = 0; i < h; ++i) {
    HeldBlock c;
    c.p = RArrNewSGcoeff(d, window, order, offset - static_cast<real>(h - i), nullptr);
    if (!c.p) return ZQ_NO_MEMORY;
    out[i] = Apply(window, c.p, x);
  }
  for (u64 i = h; i + h < n; ++i) out[i] = Apply(window, inner.p, x + (i - h));
  for (u64 i = n - h; i < n; ++i) {
    HeldBlock c;
    c.p = RArrNewSGcoeff(d, window, order, offset + static_cast<real>(i + 1 - (n - h)), nullptr);
    if (!c.p) return ZQ_NO_MEMORY;
    out[i] = Apply(window, c.p, x + (n - window));
  }
  if (centre) *centre = inner.p[h];
  if (!(flags & 2) && d >= 2) {
    const real f = rFactorial(static_cast<i64>(d));
    Scale(n, out, f);
    g /= f;
  }
  if (gain) *gain = g;
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RArrNoiseEstimateBySavitskyGolay(u64 n, const real* y, real* noise,
                                                                real* smooth, u64 p, u64 w,
                                                                u64 iterations, real k) {
  if (!y || n == 0) return ZQ_MISSING_INPUT;
  if (!noise) return ZQ_MISSING_OUTPUT_BUFFER;
  // A window no wider than the polynomial's terms fits every point: the residue holds no noise.
  u64 window, order;
  FittedEndsWindow(n, w, p, &window, &order);
  if (window <= order + 1) return ZQ_ILLEGAL_DATA_SIZE;
  u32 status = ZQ_OK;
  OwnedReals fit, residue;
  if (!fit.Allocate(&status, n, 1, true) || !residue.Allocate(&status, n, 1, true))
    return ZQ_NO_MEMORY;
  real gain = 0.0, centre = 0.0;
  const StatusCode fitted = RArrSavitskyGolayEx(n, y, fit.get(), &gain, 0.0, 0, p, w, 0, &centre);
  if (fitted != ZQ_OK) return fitted;
  for (u64 i = 0; i < n; ++i) residue.get()[i] = y[i] - fit.get()[i];
  const real s = pRArrStdThreshold(n, residue.get(), k, iterations);
  *noise = s / std::sqrt(1.0 + gain * gain - 2.0 * centre);
  if (smooth) RArrCopyItems(fit.get(), n, smooth);
  return ZQ_OK;
}

namespace {

// The spread about zero of sorted differences: (n - 1) (v_upper - v_lower) / count.
real SortedSpread(u64 n, const real* v, u64 upper, u64 lower, u64 count) {
  return static_cast<real>(n - 1) * (v[upper] - v[lower]) / static_cast<real>(count);
}

}  // namespace

extern "C" QUOR_API StatusCode RArrNoiseEstimateBySorting(u64 n, const real* y, real* noise,
                                                          u32 correction) {
  if (!y || n < 16) return ZQ_MISSING_INPUT;
  if (!noise) return ZQ_MISSING_OUTPUT_BUFFER;
  u32 status = ZQ_OK;
  OwnedReals work;
  if (!work.Allocate(&status, n, 1, true)) return ZQ_NO_MEMORY;
  real* v = work.get();
  const u64 margin = n / 20 > 8 ? n / 20 : 8;
  RArrSelfDiff(n, y, v, 1);
  RArrIpHeapSort(n, v, 1);
  u64 hi = n - 1;
  while (hi > 0 && v[hi - 1] > 0) --hi;
  u64 lo = 0;
  while (lo < n - 1 && v[lo + 1] < 0) ++lo;
  const u64 upper = hi + margin < n - 1 ? hi + margin : n - 1;
  const u64 lower = lo >= margin ? lo - margin : 0;
  // The values between the last negative and the first positive one (the zeros) do not count.
  const u64 count = static_cast<u64>(static_cast<i64>(upper - lower) -
                                     (static_cast<i64>(hi) - static_cast<i64>(lo)) + 1);
  const real s1 = SortedSpread(n, v, upper, lower, count);
  // The lag-8 differences overwrite all but the last eight sorted neighbour differences.
  RArrSelfDiff(n, y, v, 8);
  RArrIpHeapSort(n, v, 1);
  const real s8 = SortedSpread(n, v, upper, lower, count);
  // White noise of deviation s has differences whose density at 0 is 1/(2 sqrt(pi) s).
  const real ratio = 10 * s1 > s8 ? s8 / s1 : 10.0;
  real level = (correction != 0 && ratio > 1) ? (s8 + 0.25 * ratio * (s8 - s1)) / kTwoSqrtPi
                                              : s8 / kTwoSqrtPi;
  const real floor_level = 1e-10 * (v[n - 1] - v[0]);
  if (level < floor_level) level = floor_level;
  *noise = level;
  return ZQ_OK;
}
