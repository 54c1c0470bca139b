// Fourteen continuous distributions: densities (pDf...), distribution functions (pCf...), upper
// tails (pCfU...) and quantiles (pQf...), the standard forms (suffix 0) and the dispatchers by
// DistributionId (pCfX, pDfX, pQfX). Every function takes the argument first (x, or the
// probability p of a quantile), then the parameters in the order of the table below.
//
//   id  distribution      parameters                  id  distribution      parameters
//    1  Uniform           centre c, width w            8  Beta              shapes a, b
//    2  Normal            mean mu, std. deviation s    9  Logistic          location mu, scale s
//    3  Cauchy            location x0, scale g        10  MaxwellBoltzmann  scale a
//    4  Exponential       rate l                      11  Weibull           shape k, scale l
//    5  FisherSnedecor    degrees of freedom d1, d2   12  Pareto            scale xm, shape alpha
//    6  ChiSquare         degrees of freedom n (u64)  13  Rayleigh          scale s
//    7  Student           nu, location mu, scale s    14  VonMises          kappa, mean direction
//    mu
//
// Failures: a scale, width, rate, shape or number of degrees of freedom that is not positive
// gives the undefined real ___NAN, as does a probability outside [0, 1]. Densities and
// distribution functions are 0 (distribution functions 1 above) outside the support; the density
// of the von Mises distribution takes angles in [0, 2 pi) only. Quantiles of distributions that
// are unbounded below give ___MnsINF at p = 0, those unbounded above ___PlsINF at p = 1.
// Nothing sets a status or prints.
//
// Accuracy: within 1e-12 relative of the exact value at the given arguments in the body of each
// distribution, and within 1e-10 in the far tails and for parameters up to 1e4, wherever the
// value is a normal double (or four roundings times the condition number of the function, where
// that is larger). Densities of large parameters are formed through logarithms and saddle-point
// terms, so they neither overflow nor lose their digits; tails that underflow are 0.
#ifndef QUOR_PROBABILITY_DISTRIBUTIONS_H
#define QUOR_PROBABILITY_DISTRIBUTIONS_H

#include "quor/types.h"

// The identifiers of the distributions, for the dispatchers and the random generators.
typedef u32 DistributionId;
enum QUOR_U32_BASE {
  DISTRIBUTION_UNIFORM = 1,
  DISTRIBUTION_NORMAL = 2,
  DISTRIBUTION_CAUCHY = 3,
  DISTRIBUTION_EXPONENTIAL = 4,
  DISTRIBUTION_FISHER_SNEDECOR = 5,
  DISTRIBUTION_CHI_SQUARE = 6,
  DISTRIBUTION_STUDENT = 7,
  DISTRIBUTION_BETA = 8,
  DISTRIBUTION_LOGISTIC = 9,
  DISTRIBUTION_MAXWELL_BOLTZMANN = 10,
  DISTRIBUTION_WEIBULL = 11,
  DISTRIBUTION_PARETO = 12,
  DISTRIBUTION_RAYLEIGH = 13,
  DISTRIBUTION_VON_MISES = 14
};

QUOR_BEGIN_C
// Uniform on [c - w/2, c + w/2]. The standard forms take u = (x - c)/w + 1/2 on [0, 1]; the
// density is 1/2 (1/(2w)) exactly at the two ends.
QUOR_API real pDfUniform(real x, real c, real w);
QUOR_API real pCfUniform(real x, real c, real w);
QUOR_API real pQfUniform(real p, real c, real w);
QUOR_API real pDfUniform0(real u);
QUOR_API real pCfUniform0(real u);
QUOR_API real pQfUniform0(real p);

// Normal; the standard forms take z = (x - mu)/s.
QUOR_API real pDfNormal(real x, real mu, real s);
QUOR_API real pCfNormal(real x, real mu, real s);
QUOR_API real pQfNormal(real p, real mu, real s);
QUOR_API real pDfNormal0(real z);
QUOR_API real pCfNormal0(real z);
QUOR_API real pQfNormal0(real p);

// Cauchy of half width at half maximum g; the standard forms take z = (x - x0)/g.
QUOR_API real pDfCauchy(real x, real x0, real g);
QUOR_API real pCfCauchy(real x, real x0, real g);
QUOR_API real pQfCauchy(real p, real x0, real g);
QUOR_API real pDfCauchy0(real z);
QUOR_API real pCfCauchy0(real z);
QUOR_API real pQfCauchy0(real p);

// Exponential of rate l on [0, infinity); the standard forms take u = l x (rate 1). Quantile 0
// at p = 0.
QUOR_API real pDfExponential(real x, real l);
QUOR_API real pCfExponential(real x, real l);
QUOR_API real pQfExponential(real p, real l);
QUOR_API real pDfExponential0(real u);
QUOR_API real pCfExponential0(real u);
QUOR_API real pQfExponential0(real p);

// Fisher-Snedecor F of real degrees of freedom. The density at x = 0 is its limit: 1 for
// d1 = 2, 0 for d1 > 2, ___PlsINF for d1 < 2. Quantile 0 at p = 0.
QUOR_API real pDfFisherSnedecor(real x, real d1, real d2);
QUOR_API real pCfFisherSnedecor(real x, real d1, real d2);
QUOR_API real pQfFisherSnedecor(real p, real d1, real d2);

// Chi-square of n >= 1 degrees of freedom. The density at x = 0 is 1/2 for n = 2, 0 for n > 2
// and ___NAN for n = 1 (where it has a pole). Quantile 0 at p = 0.
QUOR_API real pDfChiSquare(real x, u64 n);
QUOR_API real pCfChiSquare(real x, u64 n);
QUOR_API real pQfChiSquare(real p, u64 n);

// Student's t of nu (real) degrees of freedom, location mu and scale s; the 0 forms have mu = 0
// and s = 1. The quantile at p = 1/2 is mu exactly. From 1,000 degrees of freedom up to the
// largest double the density, the distribution function on both sides and the quantile are
// within 1e-12 relative wherever the value is a normal double (they tend to the normal ones, with
// their 1/nu terms); a tail in the subnormals is within a few units of the smallest subnormal, and
// 0 where it lies below half of that (|x - mu|/s beyond about 38.5 for large nu).
QUOR_API real pDfStudent(real x, real nu, real mu, real s);
QUOR_API real pCfStudent(real x, real nu, real mu, real s);
QUOR_API real pQfStudent(real p, real nu, real mu, real s);
QUOR_API real pDfStudent0(real x, real nu);
QUOR_API real pCfStudent0(real x, real nu);
QUOR_API real pQfStudent0(real p, real nu);

// Beta on [0, 1]. At the ends the density is ___PlsINF where a shape below 1 gives a pole, b at
// x = 0 for a = 1 and a at x = 1 for b = 1, and 0 otherwise. The quantile is 0 at p = 0 and 1 at
// p = 1.
QUOR_API real pDfBeta(real x, real a, real b);
QUOR_API real pCfBeta(real x, real a, real b);
QUOR_API real pQfBeta(real p, real a, real b);

// Logistic; pCfULogistic is the upper tail 1 - pCfLogistic, formed without the subtraction.
QUOR_API real pDfLogistic(real x, real mu, real s);
QUOR_API real pCfLogistic(real x, real mu, real s);
QUOR_API real pCfULogistic(real x, real mu, real s);
QUOR_API real pQfLogistic(real p, real mu, real s);

// Maxwell-Boltzmann (speeds) of scale a on [0, infinity); no quantile.
QUOR_API real pDfMaxwellBoltzmann(real x, real a);
QUOR_API real pCfMaxwellBoltzmann(real x, real a);

// Weibull of shape k and scale l on [0, infinity); pCfUWeibull is the upper tail
// e^(-(x/l)^k). The quantile is ___MnsINF at p = 0.
QUOR_API real pDfWeibull(real x, real k, real l);
QUOR_API real pCfWeibull(real x, real k, real l);
QUOR_API real pCfUWeibull(real x, real k, real l);
QUOR_API real pQfWeibull(real p, real k, real l);

// Pareto of scale xm and shape alpha on [xm, infinity). The quantile is ___MnsINF at p = 0.
QUOR_API real pDfPareto(real x, real xm, real alpha);
QUOR_API real pCfPareto(real x, real xm, real alpha);
QUOR_API real pQfPareto(real p, real xm, real alpha);

// Rayleigh of scale s on [0, infinity); no quantile.
QUOR_API real pDfRayleigh(real x, real s);
QUOR_API real pCfRayleigh(real x, real s);

// Von Mises density of an angle x in [0, 2 pi) (___NAN outside), concentration kappa > 0 and
// mean direction mu (not reduced); finite for every kappa.
QUOR_API real pDfVonMises(real x, real kappa, real mu);

// The dispatchers: params[0] is the argument (x, or p for the quantile), params[1..3] the
// parameters in the order above; for the chi-square, params[1] holds the u64 n, its bits taken as
// they are. Only the cells of the distribution are read. pCfX serves ids 1 to 13, pDfX 1 to 14,
// pQfX 1 to 12 except 10; another id gives ___NAN without reading params.
QUOR_API real pCfX(DistributionId id, const real* params);
QUOR_API real pDfX(DistributionId id, const real* params);
QUOR_API real pQfX(DistributionId id, const real* params);
QUOR_END_C

#endif
