// The incomplete beta function, regularised and not, and its differences between two bounds.
//
// Below the switch point x (a + b + 2) < a + 1 the lower tail I_x(a, b) is the front factor
// x^a (1 - x)^b / (a B(a, b)) times a continued fraction (modified Lentz, at most 10000 steps);
// above it the same is done for the upper tail I_(1-x)(b, a) = 1 - I_x(a, b). The tail that the
// fraction gives is accurate; the other one is 1 minus it, which keeps its digits because the
// fraction's tail is below about 0.87 at the switch point, except where the shape parameter of
// the fraction's variable is below 1: there the other tail can be as small as the shape itself,
// and below 0.1 it comes from a power series of its own. Where both shape parameters are huge the
// fraction would need more than its steps, and the uniform asymptotic expansion takes over.
#include <algorithm>
#include <cmath>
#include <limits>

#include "math/special/gamma/beta_kernels.h"
#include "quor/chars.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "quor/special_beta.h"
#include "quor/special_gamma.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

constexpr int kFractionSteps = 10000;
// The power series of the small complement converges at least like (2/3)^n where it is used.
constexpr int kSeriesTerms = 1000;
// Above this value of the fraction's tail its complement comes from the series: below it,
// 1 minus the tail loses at most a factor of ten in relative accuracy, less than the series.
constexpr real kSeriesComplement = 0.9;
// From this value of a b / (a + b) up the fraction would need more than about 7000 steps
// (0.23 sqrt(a b / (a + b)) near the switch point), and the asymptotic expansion, whose error is
// of the order 1/(a + b)^2, is used instead.
constexpr real kAsymptoticShape = 1e9;
// Below this distance from the mean, in units of sqrt(x0 y0), the expansion's correction term
// is taken at the mean itself, where its closed form is 0/0.
constexpr real kCorrectionAtMean = 1e-8;

BetaTails Failed() { return {___NAN, ___NAN, ___NAN, ___NAN, ___NAN, false}; }

BetaBound Swapped(const BetaBound& p) { return {p.y, p.x, p.ln_y, p.ln_x}; }

BetaTails Swapped(const BetaTails& t) {
  return {t.upper, t.lower, t.ln_upper, t.ln_lower, t.ln_front, t.converged};
}

// a ln(x (a + b)/a), where x (a + b)/a = 1 + d/a: near the mean from d itself, elsewhere from the
// product, or from ln x where that product is subnormal.
real ScaledLogTerm(real a, real d, real x, real ln_x, real sum) {
  if (RealAbs(d) < 0.5 * a) return a * rLog1p(d / a);
  const real ratio = sum / a;
  const real scaled = x * ratio;
  if (scaled >= std::numeric_limits<real>::min()) return a * rLog(scaled);
  return a * (ln_x + rLog(ratio));
}

// ln(x^a y^b / B(a, b)). With both shape parameters from kStirlingShape up it is
// a ln(x (a + b)/a) + b ln(y (a + b)/b) + ln sqrt(a b/(2 pi (a + b))) plus Stirling corrections:
// each of the first two terms is small near the mean, where x^a y^b and B(a, b) alone would be
// e^(-1.4e5) for a = b = 1e5.
real LnFront(const BetaBound& p, real a, real b) {
  if (a < kStirlingShape || b < kStirlingShape)
    return a * p.ln_x + b * p.ln_y - LnBetaPositive(a, b);
  const real sum = a + b;
  const real d = p.x * b - p.y * a;  // x (a + b) - a
  return ScaledLogTerm(a, d, p.x, p.ln_x, sum) + ScaledLogTerm(b, -d, p.y, p.ln_y, sum) +
         0.5 * rLog(a * (b / sum)) - kLnSqrtTwoPi - StirlingCorrection(a) - StirlingCorrection(b) +
         StirlingCorrection(sum);
}

struct Fraction {
  real value;
  bool converged;
};

real GuardedTiny(real v) { return RealAbs(v) < ___MinRegularReal ? ___MinRegularReal : v; }

// One step of the modified Lentz method with partial numerator alpha: updates c and d and returns
// the factor by which the value changes.
real LentzStep(real alpha, real& c, real& d) {
  d = 1.0 / GuardedTiny(1.0 + alpha * d);
  c = GuardedTiny(1.0 + alpha / c);
  return d * c;
}

// The continued fraction of I_x(a, b) / (x^a (1 - x)^b / (a B(a, b))), which converges fast below
// the switch point. A NaN ends it at once as not converged.
Fraction IncompleteBetaFraction(real x, real a, real b) {
  const real qab = a + b;
  const real qap = a + 1.0;
  const real qam = a - 1.0;
  real c = 1.0;
  real d = 1.0 / GuardedTiny(1.0 - qab * x / qap);
  real h = d;
  for (int step = 1; step <= kFractionSteps; ++step) {
    const real m = step;
    const real m2 = 2 * m;
    h *= LentzStep(m * (b - m) * x / ((qam + m2) * (a + m2)), c, d);
    const real delta = LentzStep(-(a + m) * (qab + m) * x / ((a + m2) * (qap + m2)), c, d);
    h *= delta;
    if (std::isnan(delta)) break;
    if (RealAbs(delta - 1.0) <= ___5EpsReal) return {h, true};
  }
  return {___NAN, false};
}

// 1 - I_t(s, o) for s < 1, where I_t(s, o) > kSeriesComplement and t < 2/3. From the expansion of
// the integral of u^(s-1) (1 - u)^(o-1) from 0 to t:
//   1 - I_t(s, o) = -expm1(E) - s S e^E,  E = s ln t - ln Gamma(1 + s) + ln(Gamma(o + s)/Gamma(o)),
//   S = sum over n >= 1 of (1 - o)_n t^n / (n! (n + s)),
// where E is of the order of s and every part of it keeps its digits for tiny s.
real SmallShapeComplement(real t, real ln_t, real s, real o) {
  const real exponent = s * ln_t - s * rGammaLnT1(s) + LnGammaRatio(o, s);
  real term = 1.0;
  real series = 0;
  for (int n = 1; n <= kSeriesTerms && term != 0; ++n) {
    term *= (n - o) * t / n;
    const real increment = term / (n + s);
    series += increment;
    if (RealAbs(increment) <= 0.5 * ___EpsReal * RealAbs(series)) break;
  }
  return -rExpM1(exponent) - s * series * rExp(exponent);
}

real Clamped(real v) { return v < 0 ? 0.0 : (v > 1 ? 1.0 : v); }

// ln(x^a y^b / (a B(a, b))), the factor of the fraction. For a below kStirlingShape it is not
// ln_front - ln a: for tiny a both of those are near -ln a, and their difference would keep
// only the absolute accuracy of ln a.
real LnFractionFactor(const BetaBound& p, real a, real b, real ln_front) {
  if (a >= kStirlingShape) return ln_front - rLog(a);
  return a * p.ln_x + b * p.ln_y - LnShapeTimesBeta(a, b);
}

// The tails for x below the switch point: the lower one from the fraction, the upper one as its
// complement or, for a < 1, from the series.
BetaTails FractionTails(const BetaBound& p, real a, real b, real ln_front) {
  const Fraction fraction = IncompleteBetaFraction(p.x, a, b);
  if (!fraction.converged || !(fraction.value > 0)) return Failed();
  BetaTails t;
  t.ln_front = ln_front;
  t.converged = true;
  t.ln_lower = std::min(LnFractionFactor(p, a, b, ln_front) + rLog(fraction.value), 0.0);
  t.lower = rExp(t.ln_lower);
  if (a < 1 && t.lower > kSeriesComplement) {
    t.upper = Clamped(SmallShapeComplement(p.x, p.ln_x, a, b));
    t.ln_upper = LnOfPositive(t.upper);
  } else {
    t.upper = 1.0 - t.lower;
    t.ln_upper = rLog1p(-t.lower);
  }
  return t;
}

// Temme's uniform expansion for large a + b = s with x0 = a/s:
//   I_x(a, b) = erfc(-eta sqrt(s/2))/2 - x^a y^b / (Lambda B(a, b)) g(eta) / s + O(1/s^2),
// where -eta^2/2 = x0 ln(x/x0) + y0 ln(y/y0) with the sign of x - x0,
// g = 1/(x - x0) - 1/(eta sqrt(x0 y0)), and Lambda = exp(Stirling corrections of s - a - b) is
// the factor by which the leading term of the integral misses 1 (so that the two tails sum to 1).
BetaTails AsymptoticTails(const BetaBound& p, real a, real b, real ln_front) {
  const real sum = a + b;
  const real x0 = a / sum;
  const real y0 = b / sum;
  const real delta = p.x <= 0.5 ? p.x - x0 : y0 - p.y;
  // x0 ln(x/x0) + y0 ln(y/y0): near the mean as x0 ln(1 + delta/x0) + y0 ln(1 - delta/y0) with
  // the first-order terms, which cancel, taken out; far from it (where 1 + delta/x0 may not even
  // be representable) from the logarithms of the bound.
  const real exponent = RealAbs(delta) < 0.5 * std::fmin(x0, y0)
                            ? delta * delta * (rLogT2(delta / x0) / x0 + rLogT2(-delta / y0) / y0)
                            : x0 * (p.ln_x - rLog(x0)) + y0 * (p.ln_y - rLog(y0));
  const real eta = std::copysign(rSqrt(std::max(-2.0 * exponent, 0.0)), delta);
  const real z = eta * rSqrt(0.5 * sum);
  const real sigma = rSqrt(x0 * y0);
  const real g = RealAbs(delta) > kCorrectionAtMean * sigma ? 1.0 / delta - 1.0 / (eta * sigma)
                                                            : (x0 - y0) / (3.0 * x0 * y0);
  const real ln_lambda = StirlingCorrection(sum) - StirlingCorrection(a) - StirlingCorrection(b);
  const real correction = rExp(ln_front - ln_lambda) * g / sum;
  BetaTails t;
  t.ln_front = ln_front;
  t.converged = true;
  t.lower = Clamped(0.5 * c_Erfc(-z) - correction);
  t.upper = Clamped(0.5 * c_Erfc(z) + correction);
  t.ln_lower = LnOfPositive(t.lower);
  t.ln_upper = LnOfPositive(t.upper);
  return t;
}

// The two tails at x in [0, 1] with the validation that every incomplete function shares; false
// for a domain error.
bool TailsAt(real x, real a, real b, BetaTails* tails) {
  if (!(a > 0 && a < ___PlsINF && b > 0 && b < ___PlsINF && x >= 0 && x <= 1)) return false;
  if (x == 0 || x == 1) {
    const real lower = x;
    *tails = {lower, 1.0 - lower, LnOfPositive(lower), LnOfPositive(1.0 - lower), ___NAN, true};
    return true;
  }
  *tails = RegularisedBetaTails(BoundFromX(x), a, b);
  return tails->converged;
}

// B_x(a, b) (regularised false) or I_x(a, b).
real IncompleteBeta(real x, real a, real b, bool regularised) {
  BetaTails tails;
  if (!TailsAt(x, a, b, &tails)) return ___NAN;
  if (regularised) return tails.lower;
  if (x == 1) return rBeta(a, b);
  return rExp(tails.ln_lower + LnBetaPositive(a, b));
}

}  // namespace

namespace quor {

// The logarithm of the smaller one is taken directly and the other one's as log1p of minus it, so
// that the bounds x and 1 - x give the same pair of logarithms, swapped.
BetaBound BoundFromX(real x) {
  const real y = 1.0 - x;
  if (x < 0.5) return {x, y, LnOfPositive(x), rLog1p(-x)};
  if (x > 0.5) return {x, y, rLog1p(-y), LnOfPositive(y)};
  return {x, y, -kLn2, -kLn2};
}

BetaBound BoundFromY(real y) { return Swapped(BoundFromX(y)); }

BetaTails RegularisedBetaTails(const BetaBound& bound, real a, real b) {
  const real ln_front = LnFront(bound, a, b);
  if (a * (b / (a + b)) >= kAsymptoticShape) return AsymptoticTails(bound, a, b, ln_front);
  if (bound.x * (a + b + 2.0) >= a + 1.0)
    return Swapped(FractionTails(Swapped(bound), b, a, ln_front));
  return FractionTails(bound, a, b, ln_front);
}

}  // namespace quor

extern "C" QUOR_API real rBetaInc(real x, real a, real b) { return IncompleteBeta(x, a, b, false); }

extern "C" QUOR_API real rBetaIncReg(real x, real a, real b) {
  return IncompleteBeta(x, a, b, true);
}

extern "C" QUOR_API real rBetaIncReg2(real x1, real x2, real a, real b) {
  BetaTails first;
  BetaTails second;
  if (!TailsAt(x1, a, b, &first) || !TailsAt(x2, a, b, &second)) return ___NAN;
  // Two bounds on the upper side of the distribution differ in their small upper tails.
  if (first.lower + second.lower <= 1.0) return second.lower - first.lower;
  return first.upper - second.upper;
}

extern "C" QUOR_API real rBetaInc2(real x1, real x2, real a, real b) {
  return rBetaIncReg2(x1, x2, a, b) * rBeta(a, b);
}
