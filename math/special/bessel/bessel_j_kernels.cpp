// Kernels shared by the Bessel functions: Hankel's sums and form, the power series of J, the
// three-term recurrence and the continued fraction of J_(nu+1)/J_nu.
#include <cmath>

#include "math/special/bessel/bessel_kernels.h"
#include "quor/chars.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/special_bessel.h"
#include "quor/special_gamma.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"

namespace quor {

namespace {

// Below this x the angle x - phase is formed as a rounded difference and its rounding error,
// which is then below 2^-27 and enters through the first term of the Taylor expansion; above
// it the cosine and sine of x and of the phase are combined.
constexpr real kSplitAngleBelow = 67108864.0;  // 2^26

// Integer orders from here on do not fit an i64 (and are all even).
constexpr real kTwoPow63 = 9223372036854775808.0;

// (nu/2 + 1/4) pi with nu reduced modulo 4 (exactly), so in (-2 pi, 2.25 pi).
real HankelPhase(real nu) { return c_Fmod(nu, 4.0) * kHalfPi + kQuarterPi; }

void HankelAngle(real x, real nu, real* cos_chi, real* sin_chi) {
  const real phase = HankelPhase(nu);
  if (RealAbs(x) < kSplitAngleBelow) {
    // x - phase = h + e exactly (Knuth's two-sum).
    const real h = x - phase;
    const real back = h - x;
    const real e = (x - (h - back)) + (-phase - back);
    const real ch = rCos(h);
    const real sh = rSin(h);
    *cos_chi = ch - e * sh;
    *sin_chi = sh + e * ch;
    return;
  }
  const real cx = rCos(x);
  const real sx = rSin(x);
  const real cp = rCos(phase);
  const real sp = rSin(phase);
  *cos_chi = cx * cp + sx * sp;
  *sin_chi = sx * cp - cx * sp;
}

// The sum of the power series of J without its prefactor (see BesselPowerSeriesSum).
real SeriesSum(real x, real nu, i32* count) {
  const real z = RealAbs(x) / 2;
  return BesselPowerSeriesSum(-z * z, nu, count);
}

real SeriesWithScale(real x, real nu, i32* count, real log_scale, real scale) {
  const real sum = SeriesSum(x, nu, count);
  if (rIsNAN(sum)) return ___NAN;
  if (x == 0) return nu == 0 ? scale : 0.0;
  return BesselSeriesPrefactor(x, nu, log_scale) * sum;
}

// The value n orders from a (order c) and b (the order beyond it, away from the result),
// stepping the order by dc = -1 (down) or +1 (up): C_(c+dc) = (2c/x) C_c - C_(c-dc).
real Recur(real x, real c, real dc, u64 n, real a, real b) {
  real f1 = a;
  real f0 = b;
  real f = a;
  for (u64 i = 0; i < n; ++i) {
    f = (c / (0.5 * x)) * f1 - f0;
    c = c + dc;
    f0 = f1;
    f1 = f;
  }
  return f;
}

}  // namespace

real BesselPowerSeriesSum(real q, real nu, i32* count) {
  real term = 1;
  real sum = 1;
  i32 k = 0;
  bool converged = false;
  while (k < kBesselSeriesMaxTerms) {
    ++k;
    term = term * ((q / (k + nu)) / k);
    sum += term;
    if (!std::isfinite(term)) break;
    if (___2EpsReal * RealAbs(sum) > RealAbs(term)) {
      converged = true;
      break;
    }
  }
  if (count) *count = k;
  return converged ? sum : ___NAN;
}

real BesselLnHalf(real x) {
  const real z = x / 2;
  if (z > ___MinReal) return rLog(z);
  return c_Log(x) - kLn2;
}

real BesselSeriesPrefactor(real x, real nu, real log_scale) {
  const real prefactor = rExp(nu * BesselLnHalf(x) - rGammaLn(nu + 1) + log_scale);
  const bool odd_integer_part = nu < 0 && c_Fmod(std::trunc(nu), 2.0) != 0;
  return odd_integer_part ? -prefactor : prefactor;
}

real rBesselHankelPQ(real x, real nu, bool isP, u32 n) {
  const real mu = 4 * nu * nu;
  real k;
  real term;
  if (isP) {
    k = 0;
    term = 1;
  } else {
    k = 1;
    term = (mu - 1) / (8 * x);
  }
  real sum = term;
  const real last = 2.0 * n;
  while (k <= last) {
    k += 2;
    const real t = 2 * k - 1;
    term = term * (-(mu - t * t) / (64 * (k - 1) * k * (x * x))) * (mu - (t - 2) * (t - 2));
    sum += term;
  }
  return sum;
}

HankelForm BesselHankelForm(real x, real nu, u32 n) {
  HankelForm form;
  form.p = rBesselHankelPQ(x, nu, true, n);
  form.q = rBesselHankelPQ(x, nu, false, n);
  HankelAngle(x, nu, &form.cos_chi, &form.sin_chi);
  form.scale = rSqrt(kTwoOverPi / x);
  return form;
}

real rBesselJnuAsympt(real x, real nu, u32 n) {
  const HankelForm f = BesselHankelForm(x, nu, n);
  return f.scale * (f.cos_chi * f.p - f.sin_chi * f.q);
}

real rBesselJnAsympt(real x, i64 n, u32 count) {
  return rBesselJnuAsympt(x, static_cast<real>(n), count);
}

bool BesselIsNegativeInteger(real nu) { return nu < 0 && nu == rRound(nu); }

real BesselJNegativeInteger(real x, real nu) {
  const real n = -nu;
  if (n >= kTwoPow63) return rBesselJnu(x, n);
  return riPower(-1.0, static_cast<i64>(n)) * rBesselJn(x, static_cast<i64>(n));
}

real rBesselJnuSeries(real x, real nu, i32* count) {
  if (BesselIsNegativeInteger(nu)) {
    if (count) *count = 0;
    return BesselJNegativeInteger(x, nu);
  }
  return SeriesWithScale(x, nu, count, 0.0, 1.0);
}

real rBesselJnuSeriesScaled(real x, real nu, i32* count) {
  return SeriesWithScale(x, nu, count, kLnBesselSeriesScale, kBesselSeriesScale);
}

real rBesselJnuRecurDown(real x, real nu, u64 n, real a, real b) {
  return Recur(x, nu + static_cast<real>(n), -1.0, n, a, b);
}

real BesselRecurUp(real x, real nu, u64 n, real a, real b) {
  return Recur(x, nu - static_cast<real>(n), 1.0, n, a, b);
}

real BesselJRatio(real x, real nu) {
  const real tiny = ___MinRegularReal;
  real f = tiny;
  real c = tiny;
  real d = 0;
  for (u64 k = 1; k <= kBesselMaxRecurrenceSteps; ++k) {
    const real b = (nu + static_cast<real>(k)) / (0.5 * x);
    const real a = k == 1 ? 1.0 : -1.0;
    d = b + a * d;
    if (d == 0) d = tiny;
    c = b + a / c;
    if (c == 0) c = tiny;
    d = 1 / d;
    const real delta = c * d;
    f = f * delta;
    if (rIsNAN(delta)) return ___NAN;
    if (RealAbs(delta - 1) < ___EpsReal) return f;
  }
  return ___NAN;
}

}  // namespace quor
