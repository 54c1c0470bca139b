// Pseudo-random variates from the one process-wide generator: the minimal-standard congruential
// generator (16807 x mod 2^31 - 1) behind a 32-entry shuffle table, seeded from the monotonic
// clock on its first draw or by ZqSetRandomSeed. Threads share the one stream: each draw takes
// the next values of it whole, under a lock.
//
// Every sampler draws uniforms U in (0, 1) in the order its formula reads them; the inverse-
// transform samplers put one U into their distribution's quantile function. Undefined
// parameters give the undefined real (or all ones for the integer samplers) without drawing.
#ifndef QUOR_RANDOM_H
#define QUOR_RANDOM_H

#include "quor/types.h"

QUOR_BEGIN_C
// Reseeds the generator as its first draw does, from the low 32 bits of seed (every seed gives
// a state in 1 ... 2^31 - 2, so no seed makes the generator stick), and drops a waiting normal
// value: the same seed repeats the same stream of every sampler.
QUOR_API void ZqSetRandomSeed(u64 seed);

// A multiple of 1 / (2^31 - 1) strictly inside (0, 1).
QUOR_API real pRgUniform0(void);
// c + w (U - 0.5).
QUOR_API real pRgUniform(real centre, real width);
// Standard normal by the polar method: each accepted pair gives two values, the second one
// returned by the next call without drawing.
QUOR_API real pRgNormal0(void);
QUOR_API real pRgNormal(real mean, real sigma);
// tan(pi (U - 0.5)), and x0 + gamma times it.
QUOR_API real pRgCauchy0(void);
QUOR_API real pRgCauchy(real location, real scale);
// -ln U, and -ln(U) / rate (undefined for rate <= 0).
QUOR_API real pRgExponential0(void);
QUOR_API real pRgExponential(real rate);
QUOR_API real pRgFisherSnedecor(real d1, real d2);
QUOR_API real pRgChiSquare(u64 degrees);
QUOR_API real pRgStudent(real nu, real location, real scale);
QUOR_API real pRgStudent0(real nu);
QUOR_API real pRgBeta(real a, real b);
// Undefined for scale <= 0 (after drawing its U).
QUOR_API real pRgLogistic(real location, real scale);
// a times a chi variate of 3 degrees of freedom.
QUOR_API real pRgMaxwellBoltzmann(real a);
// scale (-ln U)^(1/shape).
QUOR_API real pRgWeibull(real shape, real scale);
// xm / (1 - U)^(1/alpha); undefined for xm < 0 or alpha < 0.
QUOR_API real pRgPareto(real xm, real alpha);
// 1 with probability p, else 0; all ones for p outside [0, 1].
QUOR_API u32 pRgBernoulli(real p);
// Poisson variate of mean lambda; all ones for a negative or undefined mean.
QUOR_API u32 pRgPoisson(real lambda);
// One variate of distribution id 1 ... 12 (Uniform, Normal, Cauchy, Exponential,
// FisherSnedecor, ChiSquare, Student, Beta, Logistic, MaxwellBoltzmann, Weibull, Pareto) with
// its parameters from cell 0 on, in the order of the samplers above (ChiSquare: an unsigned
// 64-bit count in cell 0). Any other id, or no cells, gives the undefined real.
QUOR_API real pRgX(u32 id, const void* parameters);
QUOR_END_C

#endif
