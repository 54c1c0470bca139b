// Moment-generating and characteristic functions, and the moments and entropies of the
// distributions whose property records do not carry them.
//
// The characteristic functions form their Complex results from real functions: a real factor
// times e^(i theta) = (cos theta, sin theta), and for the exponential distribution the quotient
// l/(l - it) written out as (1, t/l)/(1 + (t/l)^2).
#include <cmath>

#include "math/probability/distribution_dispatch.h"
#include "math/probability/distribution_kernels.h"
#include "quor/probability_moments.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "quor/special_beta.h"
#include "quor/special_functions.h"
#include "quor/special_gamma.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// (___NAN, 0), the undefined complex value.
Complex UndefinedComplex() { return {___NAN, 0}; }

// factor e^(i theta).
Complex Phased(real factor, real theta) {
  return {factor * std::cos(theta), factor * std::sin(theta)};
}

// ---------------------------------------------------------------- Weibull
// E e^(tX) = int_0^inf e^(-u + s u^(1/k)) du with s = t l (u = (x/l)^k), by the trapezoidal rule
// after the substitution u = e^((pi/2) sinh(tau)): the integrand then falls double-exponentially
// at both ends, so the rule converges exponentially in the number of points, also where
// u^(1/k) has its branch point at 0 and where a large negative s makes the integrand a narrow
// spike there. The step is halved until two rules agree.
// tau from -kTauEnd to kTauEnd covers u from e^-690 to e^690.
constexpr real kTauEnd = 6.78;
constexpr int kQuadratureLevels = 9;
constexpr real kQuadratureSettled = 1e-14;
constexpr real kQuadratureAcceptable = 1e-10;

// The integrand in tau (the Jacobian du/dtau included); ___NAN where it overflows.
real WeibullIntegrand(real tau, real s, real inverse_shape) {
  const real half_pi_sinh = kHalfPi * std::sinh(tau);
  const real u = std::exp(half_pi_sinh);
  const real exponent = -u + s * std::pow(u, inverse_shape) + half_pi_sinh;
  if (exponent > ___LnMaxReal) return ___NAN;
  return std::exp(exponent) * kHalfPi * std::cosh(tau);
}

real WeibullMomentIntegral(real s, real k) {
  const real inverse_shape = 1.0 / k;
  real h = 0.5;
  real sum = WeibullIntegrand(0, s, inverse_shape);
  for (real tau = h; tau <= kTauEnd; tau += h) {
    sum += WeibullIntegrand(tau, s, inverse_shape) + WeibullIntegrand(-tau, s, inverse_shape);
  }
  real integral = h * sum;
  for (int level = 1; level < kQuadratureLevels; ++level) {
    // The new points lie halfway between the old ones.
    for (real tau = h / 2; tau <= kTauEnd; tau += h) {
      sum += WeibullIntegrand(tau, s, inverse_shape) + WeibullIntegrand(-tau, s, inverse_shape);
    }
    h /= 2;
    const real refined = h * sum;
    const real change = std::fabs(refined - integral);
    integral = refined;
    if (std::isnan(integral)) return ___NAN;
    if (change <= kQuadratureSettled * integral) return integral;
  }
  return std::fabs(integral) > 0 ? integral : ___NAN;
}

bool ArePositive(real a, real b) { return a > 0 && b > 0; }

// (4 - pi)/2, 2 sqrt(2/pi) and (3 pi - 8)/pi.
constexpr real kRayleighVarianceFactor = 0.42920367320510344;
constexpr real kMaxwellMeanFactor = 1.5957691216057308;
constexpr real kMaxwellVarianceFactor = 0.4535209105296745;

}  // namespace

// ---------------------------------------------------------------- moment-generating functions
// e^(t (c - w/2)) (e^(tw) - 1)/(tw), with expm1 so that small t w keeps its digits.
extern "C" QUOR_API real pMgfUniform(real t, real c, real w) {
  if (!(w > 0)) return ___NAN;
  const real u = t * w;
  const real ratio = u == 0 ? 1.0 : std::expm1(u) / u;
  return rExp(t * (c - w / 2)) * ratio;
}

extern "C" QUOR_API real pMgfNormal(real t, real mu, real s) {
  if (!(s > 0)) return ___NAN;
  const real st = s * t;
  return rExp(mu * t + st * st / 2);
}

extern "C" QUOR_API real pMgfCauchy(real, real, real) { return ___NAN; }

extern "C" QUOR_API real pMgfExponential(real t, real l) {
  if (!(l > 0) || !(t < l)) return ___NAN;
  return l / (l - t);
}

extern "C" QUOR_API real pMGFLogistic(real t, real mu, real s) {
  if (!(s > 0)) return ___NAN;
  const real st = s * t;
  if (!(st > -1 && st < 1)) return ___NAN;
  return rExp(mu * t) * rBeta(1 - st, 1 + st);
}

// Shapes above 1 have a moment-generating function for every t, shape 1 (the exponential
// distribution) below t = 1/l, smaller shapes for t <= 0 only.
extern "C" QUOR_API real pMGfWeibull(real t, real k, real l) {
  if (!ArePositive(k, l) || std::isnan(t)) return ___NAN;
  if (t == 0) return 1;
  const real s = t * l;
  if (k == 1) return s < 1 ? 1.0 / (1.0 - s) : ___NAN;
  if (k < 1 && s > 0) return ___NAN;
  return WeibullMomentIntegral(s, k);
}

extern "C" QUOR_API real pMgfBernoulli(real t, real p) { return 1 - p + p * rExp(t); }

extern "C" QUOR_API real pMgfPoisson(real t, real l) {
  if (!(l >= 0)) return ___NAN;
  if (l == 0) return 1;
  return rExp(l * std::expm1(t));
}

extern "C" QUOR_API real pMgfX(u32 id, const real* params) {
  const DistributionEntry* entry = FindDistribution(id);
  return entry && entry->mgf ? entry->mgf(params) : ___NAN;
}

// ---------------------------------------------------------------- characteristic functions
extern "C" QUOR_API Complex pcChfUniform(real t, real c, real w) {
  if (!(w > 0)) return UndefinedComplex();
  return Phased(rSinc(t * w / 2), c * t);
}

extern "C" QUOR_API Complex pcChfNormal(real t, real mu, real s) {
  if (!(s > 0)) return UndefinedComplex();
  const real st = s * t;
  return Phased(std::exp(-st * st / 2), mu * t);
}

// g is the half width at half maximum, so the damping is e^(-g |t|).
extern "C" QUOR_API Complex pcChfCauchy(real t, real x0, real g) {
  if (!(g > 0)) return UndefinedComplex();
  return Phased(std::exp(-g * std::fabs(t)), x0 * t);
}

// l/(l - it) = (1 + i r)/(1 + r^2) with r = t/l.
extern "C" QUOR_API Complex pcChfExponential(real t, real l) {
  if (!(l > 0)) return UndefinedComplex();
  const real r = t / l;
  if (std::fabs(r) > 1e150) return {1 / r / r, 1 / r};
  const real denominator = 1 + r * r;
  return {1 / denominator, r / denominator};
}

extern "C" QUOR_API Complex pcChfBernoulli(real t, real p) {
  return {1 - p + p * std::cos(t), p * std::sin(t)};
}

// e^(l (cos t - 1)) e^(i l sin t), with cos t - 1 = -2 sin^2(t/2).
extern "C" QUOR_API Complex pcChfPoisson(real t, real l) {
  if (!(l >= 0)) return UndefinedComplex();
  if (l == 0) return {1, 0};
  const real half_sine = std::sin(t / 2);
  return Phased(std::exp(-2 * l * half_sine * half_sine), l * std::sin(t));
}

// ---------------------------------------------------------------- moments and entropies
extern "C" QUOR_API real pVarianceLogistic(real s) {
  return s > 0 ? s * s * kPiSquaredOverThree : ___NAN;
}

extern "C" QUOR_API real pEntropyLogistic(real s) { return s > 0 ? std::log(s) + 2 : ___NAN; }

extern "C" QUOR_API real pMeanWeibull(real k, real l) {
  return ArePositive(k, l) ? l * rGamma(1 + 1 / k) : ___NAN;
}

extern "C" QUOR_API real pMedianWeibull(real k, real l) {
  return ArePositive(k, l) ? l * std::pow(kLn2, 1 / k) : ___NAN;
}

extern "C" QUOR_API real pModeWeibull(real k, real l) {
  if (!ArePositive(k, l)) return ___NAN;
  return k > 1 ? l * std::pow((k - 1) / k, 1 / k) : 0.0;
}

extern "C" QUOR_API real pMeanMaxwellBoltzmann(real a) {
  return a > 0 ? kMaxwellMeanFactor * a : ___NAN;
}

extern "C" QUOR_API real pModeMaxwellBoltzmann(real a) { return a > 0 ? kSqrtTwo * a : ___NAN; }

extern "C" QUOR_API real pVarianceMaxwellBoltzmann(real a) {
  return a > 0 ? a * a * kMaxwellVarianceFactor : ___NAN;
}

// ln(a sqrt(2 pi)) + gamma - 1/2.
extern "C" QUOR_API real pEntropyMaxwellBoltzmann(real a) {
  return a > 0 ? std::log(kSqrtTwoPi * a) + kEulerGamma - 0.5 : ___NAN;
}

extern "C" QUOR_API real pMeanPareto(real xm, real alpha) {
  if (!ArePositive(xm, alpha)) return ___NAN;
  return alpha > 1 ? alpha * xm / (alpha - 1) : ___PlsINF;
}

extern "C" QUOR_API real pMedianPareto(real xm, real alpha) {
  return ArePositive(xm, alpha) ? xm * std::exp2(1 / alpha) : ___NAN;
}

extern "C" QUOR_API real pVariancePareto(real xm, real alpha) {
  if (!ArePositive(xm, alpha)) return ___NAN;
  if (!(alpha > 2)) return ___PlsINF;
  const real below = alpha - 1;
  return alpha * xm * xm / (below * below * (alpha - 2));
}

// ln((xm/alpha) e^(1 + 1/alpha)), the exponential taken out of the logarithm.
extern "C" QUOR_API real pEntropyPareto(real xm, real alpha) {
  return ArePositive(xm, alpha) ? std::log(xm / alpha) + 1 + 1 / alpha : ___NAN;
}

extern "C" QUOR_API real pMeanRayleigh(real s) { return s > 0 ? kSqrtHalfPi * s : ___NAN; }
extern "C" QUOR_API real pMedianRayleigh(real s) { return s > 0 ? kSqrtLnFour * s : ___NAN; }
extern "C" QUOR_API real pModeRayleigh(real s) { return s > 0 ? s : ___NAN; }

extern "C" QUOR_API real pVarianceRayleigh(real s) {
  return s > 0 ? kRayleighVarianceFactor * s * s : ___NAN;
}

extern "C" QUOR_API real pEntropyRayleigh(real s, real g) {
  return s > 0 ? 1 + std::log(s / kSqrtTwo) + g / 2 : ___NAN;
}

extern "C" QUOR_API real pMeanVonMises(real mu) { return mu; }
extern "C" QUOR_API real pMedianVonMises(real mu) { return mu; }
extern "C" QUOR_API real pModeVonMises(real mu) { return mu; }

// 1 - I_1/I_0 = (e^-k I_0 - e^-k I_1)/(e^-k I_0): scaled, so that no Bessel value overflows.
extern "C" QUOR_API real pVarianceVonMises(real kappa) {
  if (!(kappa > 0)) return ___NAN;
  const real i0 = ScaledBesselI(kappa, 0);
  return (i0 - ScaledBesselI(kappa, 1)) / i0;
}

// -k I_1/I_0 + ln(2 pi I_0) = k (1 - I_1/I_0) + ln(2 pi e^-k I_0).
extern "C" QUOR_API real pEntropyVonMises(real kappa) {
  if (!(kappa > 0)) return ___NAN;
  return kappa * pVarianceVonMises(kappa) + std::log(kTwoPi * ScaledBesselI(kappa, 0));
}

extern "C" QUOR_API real pFisherInfoBernoulli(real p) {
  return p > 0 && p < 1 ? 1 / (p * (1 - p)) : ___NAN;
}
