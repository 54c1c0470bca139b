// Moment-generating functions (pMgf..., with the dispatcher pMgfX by DistributionId),
// characteristic functions with Complex results (pcChf...), means, medians, modes, variances
// and entropies of six distributions, and the Fisher information of a Bernoulli trial. The
// parameters have the meaning and order of quor/probability_distributions.h and
// quor/probability_discrete.h.
//
// Failures: where the function does not exist (a moment-generating function beyond its
// domain: t >= l for the exponential distribution, |t| >= 1/s for the logistic one, t > 0 for a
// Weibull shape below 1, t >= 1/l for shape 1, every t for Cauchy), and for a scale, width, rate
// or shape that is not positive, the result is ___NAN, or (___NAN, 0) for a characteristic
// function. A value beyond ___MaxReal is ___NAN, as the library's exponential gives. Infinite
// moments are ___PlsINF. Nothing sets a status or prints.
//
// Accuracy: within 1e-12 relative of the exact value (each part of a characteristic function
// within 1e-12 of its modulus), or four roundings times the condition number where that is
// larger; the von Mises variance and entropy within 1e-10 for concentrations up to 1e4.
#ifndef QUOR_PROBABILITY_MOMENTS_H
#define QUOR_PROBABILITY_MOMENTS_H

#include "quor/types.h"
#include "quor/value_types.h"

QUOR_BEGIN_C
// E e^(tX).
QUOR_API real pMgfUniform(real t, real c, real w);
QUOR_API real pMgfNormal(real t, real mu, real s);
QUOR_API real pMgfCauchy(real t, real x0, real g);  // always ___NAN: it does not exist
QUOR_API real pMgfExponential(real t, real l);
QUOR_API real pMGFLogistic(real t, real mu, real s);
// sum_n (t l)^n Gamma(1 + n/k)/n!, by quadrature of its integral over the distribution.
QUOR_API real pMGfWeibull(real t, real k, real l);
QUOR_API real pMgfBernoulli(real t, real p);
QUOR_API real pMgfPoisson(real t, real l);
// params[0] is t, params[1..] the parameters: ids 1, 2, 3, 4, 9 and 11; every other id gives
// ___NAN without reading params.
QUOR_API real pMgfX(u32 id, const real* params);

// E e^(itX).
QUOR_API Complex pcChfUniform(real t, real c, real w);
QUOR_API Complex pcChfNormal(real t, real mu, real s);
QUOR_API Complex pcChfCauchy(real t, real x0, real g);  // e^(-g |t|) e^(i x0 t)
QUOR_API Complex pcChfExponential(real t, real l);
QUOR_API Complex pcChfBernoulli(real t, real p);
QUOR_API Complex pcChfPoisson(real t, real l);

QUOR_API real pVarianceLogistic(real s);
QUOR_API real pEntropyLogistic(real s);
QUOR_API real pMeanWeibull(real k, real l);
QUOR_API real pMedianWeibull(real k, real l);
QUOR_API real pModeWeibull(real k, real l);  // 0 for k <= 1
QUOR_API real pMeanMaxwellBoltzmann(real a);
QUOR_API real pModeMaxwellBoltzmann(real a);
QUOR_API real pVarianceMaxwellBoltzmann(real a);
QUOR_API real pEntropyMaxwellBoltzmann(real a);
QUOR_API real pMeanPareto(real xm, real alpha);  // ___PlsINF for alpha <= 1
QUOR_API real pMedianPareto(real xm, real alpha);
QUOR_API real pVariancePareto(real xm, real alpha);  // ___PlsINF for alpha <= 2
QUOR_API real pEntropyPareto(real xm, real alpha);
QUOR_API real pMeanRayleigh(real s);
QUOR_API real pMedianRayleigh(real s);
QUOR_API real pModeRayleigh(real s);
QUOR_API real pVarianceRayleigh(real s);
// 1 + ln(s/sqrt 2) + g/2: with g Euler's constant 0.5772156649015329, the Rayleigh entropy.
QUOR_API real pEntropyRayleigh(real s, real g);
// The von Mises mean, median and mode are the mean direction mu itself; the variance is the
// circular variance 1 - I_1(kappa)/I_0(kappa).
QUOR_API real pMeanVonMises(real mu);
QUOR_API real pMedianVonMises(real mu);
QUOR_API real pModeVonMises(real mu);
QUOR_API real pVarianceVonMises(real kappa);
QUOR_API real pEntropyVonMises(real kappa);
// 1/(p (1 - p)) for 0 < p < 1.
QUOR_API real pFisherInfoBernoulli(real p);
QUOR_END_C

#endif
