// J_n and J_nu, the Bessel functions of the first kind, and their derivatives.
//
// Up to x = 10 both take the power series. Above it Hankel's asymptotic form serves the orders
// up to a bound that grows with x (BesselHankelReach). Orders above that bound:
//  - below x = 14, the downward recurrence from the series at a start order so high that the
//    series does not cancel (D(x) for real orders, N(x) for integer orders), scaled by 10^300
//    so that the start values stay in range; orders at or above the start take the series;
//  - from x = 14 on, orders up to x recur upward from two values of the asymptotic form (J
//    oscillates there and neither solution of the recurrence outgrows the other), and orders
//    beyond x, where J decays, run downward from the ratio J_(nu+1)/J_nu of the continued
//    fraction to two asymptotic orders, whose values fix the scale. This takes a few steps
//    where the series start would take 0.05 x^2 (and would underflow from x = 105 on even when
//    scaled); orders at which J lies below the smallest double give 0 at once.
// Negative non-integer orders take the series far enough below 0 (where its terms all have one
// sign) and otherwise the downward recurrence, which J keeps as the order falls, from two values
// of the series (up to x = 14) or of the asymptotic form near the least order it serves.
#include <cmath>

#include "math/special/bessel/bessel_kernels.h"
#include "math/special/work_counts.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/special_bessel.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// Up to here the series; from here the asymptotic form of integer orders (up to floor(L)).
constexpr real kSeriesUpTo = 10;
constexpr real kIntegerAsymptoticFrom = 17;
// Below here the recurrences start from the series, from here from the asymptotic form.
constexpr real kAnchoredFrom = 14;
// ln of the smallest subnormal double is -744.4; an estimate of ln J below this lies beneath it.
constexpr real kLnUnderflow = -750;
// Miller's values are brought down by this factor once they pass the next limit.
constexpr real kRescaleAbove = 1e150;
constexpr real kRescale = 1e-150;

// Orders at or above D(x) take the series (D is positive below x = 180.9975); from D + 1 the
// downward recurrence starts.
real BoundD(real x) { return 0.0475 * x * x / ((1 - 0.001 * x) - 2.5e-05 * x * x) + 4; }

// Negative orders below E(x) take the series.
real BoundE(real x) { return (4.5 - 1.36 * x) + 100 / ((x - 8) * (x - 8)); }

// Integer orders up to floor(L(x)) take the asymptotic form from x = 17 on.
real BoundL(real x) { return 0.15 * (x - 13) * (x - 13) / (0.01 * (x - 14) * (x - 14) + 1) + 2.2; }

// The start order of the downward recurrence of integer orders (before truncation).
real BoundN(real x) { return 0.19 * rPow(x - 8, 1.69 / (1 - 0.000652 * x)) + 9; }

// The order nu from the scaled series at nu + m and nu + m + 1, the scale taken off.
real DownFromScaledSeries(real x, real nu, u64 m) {
  const real start = nu + static_cast<real>(m);
  const real a = rBesselJnuSeriesScaled(x, start, nullptr);
  const real b = rBesselJnuSeriesScaled(x, start + 1, nullptr);
  return rBesselJnuRecurDown(x, nu, m, a, b) * kBesselSeriesUnscale;
}

// A step count from a non-negative real, or false when it passes the cap (or is not a number).
bool StepCount(real steps, u64* n) {
  if (!(steps <= static_cast<real>(kBesselMaxRecurrenceSteps))) return false;
  *n = steps > 0 ? static_cast<u64>(steps) : 0;
  return true;
}

// True when J_nu(x), nu > x, lies below the smallest double: Debye's leading term,
// ln J = -nu (alpha - tanh alpha) - ln(2 pi nu tanh alpha)/2 with cosh alpha = nu/x.
bool UnderflowsBeyondTurningPoint(real x, real nu) {
  const real t = x / nu;
  const real tanh_alpha = rSqrt((1 - t) * (1 + t));
  const real alpha = rLog((1 + tanh_alpha) / t);
  const real ln_j = -nu * (alpha - tanh_alpha) - 0.5 * rLog(2 * kPi * nu * tanh_alpha);
  return ln_j < kLnUnderflow;
}

// nu > x >= 14: from J_nu = 1 and J_(nu+1) = the ratio down to two orders that the asymptotic
// form serves, rescaled as the values grow; the least-squares fit of the two values to the
// asymptotic ones gives the scale (one of two neighbouring orders is always away from a zero).
real MillerFromRatio(real x, real nu, const HankelReach& reach) {
  u64 m;
  if (!StepCount(std::ceil(nu - reach.bound) + 1, &m)) return ___NAN;
  const real ratio = BesselJRatio(x, nu);
  if (rIsNAN(ratio)) return ___NAN;
  real c = nu;
  real f1 = 1;      // order c
  real f0 = ratio;  // order c + 1
  u64 rescalings = 0;
  for (u64 i = 0; i < m; ++i) {
    const real f = (c / (0.5 * x)) * f1 - f0;
    c = c - 1;
    f0 = f1;
    f1 = f;
    if (RealAbs(f1) > kRescaleAbove) {
      f1 *= kRescale;
      f0 *= kRescale;
      ++rescalings;
    }
  }
  const real low = nu - static_cast<real>(m);
  const real g1 = rBesselJnuAsympt(x, low, reach.count);
  const real g0 = rBesselJnuAsympt(x, low + 1, reach.count);
  const real w = RealAbs(f1) > RealAbs(f0) ? RealAbs(f1) : RealAbs(f0);
  const real u1 = f1 / w;
  const real u0 = f0 / w;
  real value = (g1 * u1 + g0 * u0) / (u1 * u1 + u0 * u0) / w;
  for (u64 i = 0; i < rescalings && value != 0; ++i) value *= kRescale;
  return value;
}

// x >= 14, nu above the asymptotic reach.
real AboveAsymptoticReach(real x, real nu) {
  const HankelReach reach = BesselRecurrenceAnchors(x);
  if (nu > x) {
    if (UnderflowsBeyondTurningPoint(x, nu)) return 0.0;
    return MillerFromRatio(x, nu, reach);
  }
  u64 m;
  if (!StepCount(std::ceil(nu - reach.bound), &m)) return ___NAN;
  const real low = nu - static_cast<real>(m);
  const real a = rBesselJnuAsympt(x, low, reach.count);
  if (m == 0) return a;
  return BesselRecurUp(x, nu, m, a, rBesselJnuAsympt(x, low - 1, reach.count));
}

// nu >= 0, x > 10.
real PositiveOrder(real x, real nu) {
  const HankelReach reach = BesselHankelReach(x);
  if (nu <= reach.bound) return rBesselJnuAsympt(x, nu, reach.count);
  const real d = BoundD(x);
  if (d > 0 && nu >= d) return rBesselJnuSeries(x, nu, nullptr);
  if (x < kAnchoredFrom) return DownFromScaledSeries(x, nu, static_cast<u64>((d + 1) - nu));
  return AboveAsymptoticReach(x, nu);
}

// nu < 0, x > 10.
real NegativeOrder(real x, real nu) {
  if (BesselIsNegativeInteger(nu)) return BesselJNegativeInteger(x, nu);
  const HankelReach reach = BesselHankelReach(x);
  if (-nu <= reach.bound) return rBesselJnuAsympt(x, nu, reach.count);
  // E(x) alone would give the series every negative order for x up to 11.1 and the orders
  // above -x/2 up to x = 12.4, where its terms cancel to 1e-12 and worse.
  const real series_below = std::fmin(BoundE(x), -0.5 * x);
  if (nu < series_below) return rBesselJnuSeries(x, nu, nullptr);
  u64 m;
  if (x < kAnchoredFrom) {
    if (!StepCount(std::floor(RealAbs(nu - (BoundD(x) + 1))), &m)) return ___NAN;
    const real start = nu + static_cast<real>(m);
    return rBesselJnuRecurDown(x, nu, m, rBesselJnuSeries(x, start, nullptr),
                               rBesselJnuSeries(x, start + 1, nullptr));
  }
  const HankelReach anchors = BesselRecurrenceAnchors(x);
  if (!StepCount(std::floor(RealAbs((1 - anchors.bound) - nu)), &m)) return ___NAN;
  const real start = nu + static_cast<real>(m);
  return rBesselJnuRecurDown(x, nu, m, rBesselJnuAsympt(x, start, anchors.count),
                             rBesselJnuAsympt(x, start + 1, anchors.count));
}

// J_n(x) for x >= 0 and an order n >= 0 given by its magnitude.
real IntegerOrderNonNegative(real x, u64 n) {
  const real order = static_cast<real>(n);
  if (x <= kSeriesUpTo) return rBesselJnuSeries(x, order, nullptr);
  if (x < kAnchoredFrom) {
    const u64 start = static_cast<u64>(BoundN(x));
    if (n >= start) return rBesselJnuSeries(x, order, nullptr);
    return DownFromScaledSeries(x, order, start - n);
  }
  // Count 6 misses by up to 3e-8 (x = 40, n = 16) at the orders up to L; count 12 serves them.
  if (x >= kIntegerAsymptoticFrom && order <= std::floor(BoundL(x))) {
    return rBesselJnAsympt(x, static_cast<i64>(n), kHankelCountLong);
  }
  return PositiveOrder(x, order);
}

// J is finite wherever it is defined: a recurrence that overflowed gives the undefined real, as
// the series does.
real Finite(real value) { return std::isfinite(value) ? value : ___NAN; }

// An integer order as a sign and a magnitude, so that every i64 order and its neighbours have
// one.
struct Order {
  bool negative;
  u64 magnitude;
};

Order OrderOf(i64 n) {
  if (n < 0) return {true, u64{0} - static_cast<u64>(n)};
  return {false, static_cast<u64>(n)};
}

// The order plus 1 (up = true) or minus 1.
Order Neighbour(Order o, bool up) {
  if (o.magnitude == 0) return {!up, 1};
  // Away from 0 the magnitude grows, towards 0 it shrinks.
  if (up != o.negative) return {o.negative, o.magnitude + 1};
  return {o.negative && o.magnitude > 1, o.magnitude - 1};
}

real IntegerOrder(real x, Order o) {
  if (!std::isfinite(x)) return ___NAN;
  const bool odd = (o.magnitude & 1) != 0;
  bool flip = o.negative && odd;
  if (x < 0) {
    x = -x;
    flip = flip != odd;
  }
  const real value = Finite(IntegerOrderNonNegative(x, o.magnitude));
  return flip ? -value : value;
}

real IntegerOrderD(real x, Order o) {
  if (o.magnitude == 0) return -IntegerOrder(x, {false, 1});
  return (IntegerOrder(x, Neighbour(o, false)) - IntegerOrder(x, Neighbour(o, true))) * 0.5;
}

}  // namespace

#ifdef QUOR_COUNT_WORK
thread_local u64 quor::g_bessel_jnu_calls = 0;
#endif

extern "C" QUOR_API real rBesselJn(real x, i64 n) { return IntegerOrder(x, OrderOf(n)); }

extern "C" QUOR_API real rBesselJnu(real x, real nu) {
  QUOR_ADD_WORK(g_bessel_jnu_calls, 1);
  if (!(x >= 0) || !std::isfinite(x) || !std::isfinite(nu)) return ___NAN;
  // (x/2)^nu grows without bound as x -> 0 for a negative non-integer order: a pole.
  if (x == 0 && nu < 0 && nu != std::floor(nu)) return ___NAN;
  if (x <= kSeriesUpTo) return Finite(rBesselJnuSeries(x, nu, nullptr));
  return Finite(nu >= 0 ? PositiveOrder(x, nu) : NegativeOrder(x, nu));
}

extern "C" QUOR_API real rBesselJnD(real x, i64 n) { return IntegerOrderD(x, OrderOf(n)); }

extern "C" QUOR_API real rBesselJnD2(real x, i64 n) {
  const Order o = OrderOf(n);
  if (o.magnitude == 0) return -IntegerOrderD(x, {false, 1});
  return (IntegerOrderD(x, Neighbour(o, false)) - IntegerOrderD(x, Neighbour(o, true))) * 0.5;
}

extern "C" QUOR_API real rBesselJnuD(real x, real nu) {
  if (x < 0) return ___NAN;
  if (nu == 0) return -rBesselJn(x, 1);
  return (rBesselJnu(x, nu - 1) - rBesselJnu(x, nu + 1)) * 0.5;
}

extern "C" QUOR_API real rBesselJnuD2(real x, real nu) {
  if (x < 0) return ___NAN;
  if (nu == 0) return -rBesselJnuD(x, 1);
  return (rBesselJnuD(x, nu - 1) - rBesselJnuD(x, nu + 1)) * 0.5;
}
