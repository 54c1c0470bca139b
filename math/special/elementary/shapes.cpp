// Peaks, soft steps, soft-edged rectangles, tapers and soft thresholds.
#include <cmath>
#include <utility>

#include "quor/chars.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "quor/special_shapes.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"

using quor::kHalfPi;
using quor::kLn2;
using quor::RealAbs;

namespace {

// The cut-off of the Gaussian-edge transform where the caller gives none.
constexpr real kDefaultCut = 0.01;
// Beyond this |u| the square u^2 would overflow.
constexpr real kSquareLimit = 1e150;
// The soft threshold is 1/2 within a thousandth of its window of t and 0 or 1 beyond a thousand
// window widths.
constexpr real kThresholdReach = 1000;

template <class... Reals>
bool AnyNaN(Reals... values) {
  return (std::isnan(values) || ...);
}

// 1/(1 + u^2). Where u^2 would overflow, (1/u)/u keeps the (subnormal) value instead of 0.
real Lorentzian(real u) {
  const real m = RealAbs(u);
  if (m > kSquareLimit) return 1 / m / m;
  return 1 / (1 + u * u);
}

// 0 below the cut-off; else exp(ln 2 (y - 1)/y), which is 2^(-u^2) for y = 1/(1 + u^2).
real GaussianEdge(real y, real cut) {
  if (y < cut) return 0;
  return rExp(kLn2 * (y - 1) / y);
}

// The halves of a soft step at u: the lower 0.5 (1 - f) and the upper 0.5 (1 + f) with
// f = u^2/(1 + u^2). Beyond |u| = 1 the lower half is 0.5/(1 + u^2), the same value without the
// cancellation of 1 - f; f is 1 where u^2 overflows.
real LowerHalf(real u) {
  const real u2 = u * u;
  if (u2 > 1) return 0.5 * Lorentzian(u);
  return 0.5 * (1 - u2 / (1 + u2));
}

real UpperHalf(real u) {
  const real u2 = u * u;
  const real f = std::isinf(u2) ? 1.0 : u2 / (1 + u2);
  return 0.5 * (1 + f);
}

// The step up, or its complement 1 - step formed without subtracting from 1.
real SoftStep(real x, real w, bool down) {
  if (AnyNaN(x, w)) return ___NAN;
  const real width = RealAbs(w);
  const bool below = x < 0;
  if (!(x + width > x)) {  // a width negligible beside x: the hard step
    const real up = below ? 0.0 : 1.0;
    return down ? 1 - up : up;
  }
  const real u = x / width;
  return below != down ? LowerHalf(u) : UpperHalf(u);
}

// The tapers act on magnitudes and keep the sign of x.
template <class Taper>
real OddExtension(real x, Taper taper) {
  return x < 0 ? -taper(-x) : taper(x);
}

real LoBoundTaper(real m, real lo, real k) {
  const real t = k * lo;
  if (m > t) return m;
  const real r = (t - m) / t;
  return m + lo * (r * r);
}

real HiBoundTaper(real m, real hi, real k) {
  const real t = hi / k;
  if (m < t) return m;
  // Far above t, m - (m - t)^2/m cancels (and the square overflows); t (2 - t/m) is the same
  // value without either.
  if (m > 2 * t) return t * (2 - t / m);
  const real d = m - t;
  return m - d * d / m;
}

real SoftEdgedRect(real x, real lo, real hi, real wlo, real whi) {
  if (AnyNaN(x, lo, hi)) return ___NAN;
  real u = 0;  // inside, and on a side without an edge
  if (x >= hi) {
    if (whi != 0) u = (x - hi) / whi;
  } else if (x <= lo) {
    if (wlo != 0) u = (lo - x) / wlo;
  }
  return Lorentzian(u);
}

real Threshold(real x, real lo, real t, real hi, real s) {
  if (AnyNaN(x, lo, t, hi, s)) return ___NAN;
  lo = RealAbs(lo);
  t = RealAbs(t);
  hi = RealAbs(hi);
  if (lo > hi) std::swap(lo, hi);
  if (lo > t) t = lo;
  if (t > hi) t = hi;
  if (!(kThresholdReach * RealAbs(t - x) > hi - lo)) return 0.5;
  if (x < t) {
    // Below t on the reciprocal scale: every x <= 0 lies beyond reach when lo > 0.
    if (t * lo > x * (kThresholdReach * (t - lo) + lo)) return 0;
    return LowerHalf(s * (1 / x - 1 / t) / (1 / lo - 1 / t));
  }
  if (x > t + kThresholdReach * (hi - t)) return 1;
  return UpperHalf(s * (x - t) / (hi - t));
}

real ThresholdRel(real x, real t, real e) { return Threshold(x, t / (1 + e), t, (1 + e) * t, 3.0); }

real BiLorentzian(real x, real l, real c, real r) {
  if (x == c) return 1;  // the centre, also where a side has no width
  return Lorentzian(x < c ? (x - c) / (c - l) : (x - c) / (r - c));
}

// The bi-Lorentzian with half-height points at c/k and k c, k = 1 + e. Its widths c - c/k and
// k c - c are formed as c e/k and c e: for small e the differences would cancel.
real BumpReledge(real x, real c, real e) {
  if (e < 0) e = 0;
  if (e > 1) e = 1;
  if (x == c) return 1;
  const real k = 1 + e;
  const real width = c * e;
  return Lorentzian(x < c ? (x - c) * k / width : (x - c) / width);
}

real Bump(real x, real w, real e) { return SoftEdgedRect(x, -w / 2, w / 2, e, e); }

}  // namespace

// 1/(1 + u^2): 1/2 at u = +-1, so w of rLorentzianPeak is the half width at half height.
// u counts full widths at half height: the peak is 1/2 at u = +-1/2, so that w of
// rLorentzianPeak is its full width at half height and rLorentzianPeakArea its area.
extern "C" QUOR_API real rLorentzianPeak0(real u) { return Lorentzian(2 * u); }

extern "C" QUOR_API real rLorentzianPeak(real x, real x0, real w, real a) {
  return a * rLorentzianPeak0((x - x0) / w);
}

extern "C" QUOR_API real rLorentzianPeakArea(real a, real w) { return kHalfPi * a * w; }

extern "C" QUOR_API real rBiLorentzianPeak(real x, real l, real c, real r) {
  return BiLorentzian(x, l, c, r);
}

extern "C" QUOR_API real rBumpReledgeL(real x, real c, real e) { return BumpReledge(x, c, e); }

extern "C" QUOR_API real rBumpReledgeG(real x, real c, real e, real cut) {
  return GaussianEdge(BumpReledge(x, c, e), cut);
}

extern "C" QUOR_API real rSoftEdgedRectL(real x, real lo, real hi, real wlo, real whi) {
  return SoftEdgedRect(x, lo, hi, wlo, whi);
}

extern "C" QUOR_API real rSoftEdgedRectG(real x, real lo, real hi, real wlo, real whi, real cut) {
  return GaussianEdge(SoftEdgedRect(x, lo, hi, wlo, whi), cut);
}

extern "C" QUOR_API real rBumpL(real x, real w, real e) { return Bump(x, w, e); }

// One Gaussian-edge transform of the Lorentzian bump, so the edges are 2^(-u^2) like those of
// every other G shape.
extern "C" QUOR_API real rBumpG(real x, real w, real e, real cut) {
  return GaussianEdge(Bump(x, w, e), cut);
}

extern "C" QUOR_API real rSoftStepUpL(real x, real w) { return SoftStep(x, w, false); }

extern "C" QUOR_API real rSoftStepUpG(real x, real w, real cut) {
  return GaussianEdge(SoftStep(x, w, false), cut);
}

extern "C" QUOR_API real rSoftStepDownL(real x, real w) { return SoftStep(x, w, true); }

extern "C" QUOR_API real rSoftStepDownG(real x, real w) {
  const real up = SoftStep(x, w, false);
  if (!(up > 0.5)) return 1 - GaussianEdge(up, kDefaultCut);
  // Where the step is near 1, 1 - exp(-ln 2 d/up) cancels; -expm1 of the same argument does
  // not, with d = 1 - up taken from the step's own complement.
  const real d = SoftStep(x, w, true);
  return -c_Expm1(-kLn2 * d / up);
}

extern "C" QUOR_API real rSmoothLoBoundTaper(real x, real lo, real k) {
  return OddExtension(x, [&](real m) { return LoBoundTaper(m, lo, k); });
}

extern "C" QUOR_API real rSmoothHiBoundTaper(real x, real hi, real k) {
  return OddExtension(x, [&](real m) { return HiBoundTaper(m, hi, k); });
}

extern "C" QUOR_API real rSmoothHiAndLoBoundsTaper(real x, real lo, real hi, real k) {
  return rSmoothHiBoundTaper(rSmoothLoBoundTaper(x, lo, k), hi, k);
}

extern "C" QUOR_API real rSmoothIntervalTaper(real x, real lo, real hi, real k) {
  const real y = rSmoothLoBoundTaper(x, lo, 1 + k * (hi / lo - 1));
  return rSmoothHiBoundTaper(y, hi, 1 / (1 - k * (1 - lo / hi)));
}

extern "C" QUOR_API real rThresholdL(real x, real lo, real t, real hi, real s) {
  return Threshold(x, lo, t, hi, s);
}

extern "C" QUOR_API real rThresholdG(real x, real lo, real t, real hi, real s, real cut) {
  return GaussianEdge(Threshold(x, lo, t, hi, s), cut);
}

extern "C" QUOR_API real rThresholdRelL(real x, real t, real e) { return ThresholdRel(x, t, e); }

extern "C" QUOR_API real rThresholdRelG(real x, real t, real e, real cut) {
  return GaussianEdge(ThresholdRel(x, t, e), cut);
}
