// The distributions on [0, infinity) of a scale and a shape: exponential, Weibull, Pareto,
// Rayleigh and Maxwell-Boltzmann; and the von Mises distribution of an angle.
//
// Distribution functions of the form 1 - e^-u are -expm1(-u), so that they keep their digits
// where u is small; powers (x/l)^k are taken through the logarithm only where they are combined
// with other exponents, so that a large shape cannot overflow an intermediate power.
#include <cmath>

#include "math/probability/distribution_kernels.h"
#include "quor/probability_distributions.h"
#include "quor/reals.h"
#include "quor/special_gamma_incomplete.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

bool ArePositive(real a, real b) { return a > 0 && b > 0; }

// -ln(1 - p) for 0 <= p < 1.
real ExponentialQuantile(real p) { return -std::log1p(-p); }

}  // namespace

// ---------------------------------------------------------------- exponential
extern "C" QUOR_API real pDfExponential0(real u) {
  if (std::isnan(u)) return ___NAN;
  return u < 0 ? 0.0 : std::exp(-u);
}

extern "C" QUOR_API real pCfExponential0(real u) {
  if (std::isnan(u)) return ___NAN;
  return u <= 0 ? 0.0 : -std::expm1(-u);
}

extern "C" QUOR_API real pQfExponential0(real p) {
  if (!IsProbability(p)) return ___NAN;
  return p == 1 ? ___PlsINF : ExponentialQuantile(p);
}

extern "C" QUOR_API real pDfExponential(real x, real l) {
  if (!(l > 0)) return ___NAN;
  return l * pDfExponential0(l * x);
}

extern "C" QUOR_API real pCfExponential(real x, real l) {
  if (!(l > 0)) return ___NAN;
  return pCfExponential0(l * x);
}

extern "C" QUOR_API real pQfExponential(real p, real l) {
  if (!(l > 0) || !IsProbability(p)) return ___NAN;
  return pQfExponential0(p) / l;
}

// ---------------------------------------------------------------- Weibull
extern "C" QUOR_API real pCfWeibull(real x, real k, real l) {
  if (!ArePositive(k, l) || std::isnan(x)) return ___NAN;
  if (x <= 0) return 0;
  return -std::expm1(-std::pow(x / l, k));
}

extern "C" QUOR_API real pCfUWeibull(real x, real k, real l) {
  if (!ArePositive(k, l) || std::isnan(x)) return ___NAN;
  if (x <= 0) return 1;
  return std::exp(-std::pow(x / l, k));
}

// (k/l) t^(k - 1) e^(-t^k) with t = x/l; at x = 0 its limit (a pole for k < 1).
extern "C" QUOR_API real pDfWeibull(real x, real k, real l) {
  if (!ArePositive(k, l) || std::isnan(x)) return ___NAN;
  if (x < 0) return 0;
  if (x == 0) {
    if (k < 1) return ___PlsINF;
    return k == 1 ? 1.0 / l : 0.0;
  }
  const real log_t = std::log(x / l);
  return (k / l) * std::exp((k - 1.0) * log_t - std::exp(k * log_t));
}

extern "C" QUOR_API real pQfWeibull(real p, real k, real l) {
  if (!ArePositive(k, l) || !IsProbability(p)) return ___NAN;
  if (p == 0) return ___MnsINF;
  if (p == 1) return ___PlsINF;
  return l * std::pow(ExponentialQuantile(p), 1.0 / k);
}

// ---------------------------------------------------------------- Pareto
extern "C" QUOR_API real pDfPareto(real x, real xm, real alpha) {
  if (!ArePositive(xm, alpha) || std::isnan(x)) return ___NAN;
  if (x < xm) return 0;
  return (alpha / x) * std::exp(alpha * std::log(xm / x));
}

extern "C" QUOR_API real pCfPareto(real x, real xm, real alpha) {
  if (!ArePositive(xm, alpha) || std::isnan(x)) return ___NAN;
  if (x <= xm) return 0;
  return -std::expm1(alpha * std::log(xm / x));
}

// xm (1 - p)^(-1/alpha) = xm e^(-ln(1 - p)/alpha).
extern "C" QUOR_API real pQfPareto(real p, real xm, real alpha) {
  if (!ArePositive(xm, alpha) || !IsProbability(p)) return ___NAN;
  if (p == 0) return ___MnsINF;
  if (p == 1) return ___PlsINF;
  return xm * std::exp(ExponentialQuantile(p) / alpha);
}

// ---------------------------------------------------------------- Rayleigh
extern "C" QUOR_API real pDfRayleigh(real x, real s) {
  if (!(s > 0) || std::isnan(x)) return ___NAN;
  if (x <= 0) return 0;
  const real t = x / s;
  return (t / s) * std::exp(-0.5 * t * t);
}

extern "C" QUOR_API real pCfRayleigh(real x, real s) {
  if (!(s > 0) || std::isnan(x)) return ___NAN;
  if (x <= 0) return 0;
  const real t = x / s;
  return -std::expm1(-0.5 * t * t);
}

// ---------------------------------------------------------------- Maxwell-Boltzmann
extern "C" QUOR_API real pDfMaxwellBoltzmann(real x, real a) {
  if (!(a > 0) || std::isnan(x)) return ___NAN;
  if (x <= 0) return 0;
  const real t = x / a;
  return kSqrtTwoOverPi * t * t * std::exp(-0.5 * t * t) / a;
}

// erf(t/sqrt 2) - sqrt(2/pi) t e^(-t^2/2) is the regularised incomplete gamma P(3/2, t^2/2),
// which does not cancel for small t.
extern "C" QUOR_API real pCfMaxwellBoltzmann(real x, real a) {
  if (!(a > 0) || std::isnan(x)) return ___NAN;
  if (x <= 0) return 0;
  const real t = x / a;
  return rGammaIncP(1.5, 0.5 * t * t);
}

// ---------------------------------------------------------------- von Mises
// e^(kappa cos(x - mu)) / (2 pi I_0(kappa)) = e^(-2 kappa sin^2((x - mu)/2)) / (2 pi e^-kappa
// I_0(kappa)): neither factor overflows for a large concentration.
extern "C" QUOR_API real pDfVonMises(real x, real kappa, real mu) {
  if (!(x >= 0) || x >= kTwoPi || !(kappa > 0)) return ___NAN;
  const real half_sine = std::sin(0.5 * (x - mu));
  return std::exp(-2.0 * kappa * half_sine * half_sine) / (kTwoPi * ScaledBesselI(kappa, 0));
}
