// The distributions without a DistributionId: Bernoulli and Poisson with their mass functions
// (pMf...) and distribution functions P(X <= k) (pCf...), the continuous extension of the Poisson
// distribution to real arguments, and the Kolmogorov distribution, the limit of the
// Kolmogorov-Smirnov statistic sqrt(n) D_n.
//
// Failures: a probability p outside [0, 1], a negative mean and a negative argument of a mass
// function of real argument give the undefined real ___NAN; the Poisson distribution functions
// give ___NAN where the incomplete gamma function does. Nothing sets a status or prints.
//
// Accuracy: within 1e-12 relative of the exact value for means and counts up to 100, within
// 1e-10 up to 1e4, wherever the value is a normal double (or four roundings times the condition
// number, where that is larger); the Kolmogorov distribution function within 1e-12 relative.
#ifndef QUOR_PROBABILITY_DISCRETE_H
#define QUOR_PROBABILITY_DISCRETE_H

#include "quor/types.h"

QUOR_BEGIN_C
// Bernoulli of success probability p: mass 1 - p at 0, p at 1, 0 above.
QUOR_API real pMfBernoulli(u64 k, real p);
QUOR_API real pCfBernoulli(u64 k, real p);

// Poisson of mean l >= 0 (l = 0 puts all the mass at 0); the 0 forms have l = 1.
QUOR_API real pMfPoisson(u64 k, real l);
QUOR_API real pMfPoisson0(u64 k);
QUOR_API real pCfPoisson(u64 k, real l);
QUOR_API real pCfPoisson0(u64 k);

// e^-l l^x / Gamma(x + 1) for real x >= 0, and the regularised upper incomplete gamma
// Q(x + 1, l) (0 for x < 0); both equal the Poisson functions at integer x. For l below
// ___MinReal the mass is 1 at x <= ___MinReal and 0 beyond.
QUOR_API real pMfContPoisson(real x, real l);
QUOR_API real pCfContPoisson(real x, real l);

// The Kolmogorov distribution function 1 - 2 sum_k>=1 (-1)^(k-1) e^(-2 k^2 z^2) for z >= 0
// (0 at z = 0).
QUOR_API real pCfKolmogorovSmirnov(real z);
QUOR_END_C

#endif
