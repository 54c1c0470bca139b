// Terms shared by the densities and mass functions of large parameters.
//
// A density such as x^(k-1) e^-x / Gamma(k) is the exponential of a sum of terms of the order of
// k ln k that cancel down to a value of order 1: at k = 1e4 the sum is formed with an absolute
// error of about 1e-11, which becomes its relative error. Written with Stirling's formula instead,
// the large terms cancel analytically and what is left is a small correction (the Stirling
// error) and a deviance term x ln(x/m) + m - x that is small near the mode and is summed by a
// series where it would cancel, so the densities keep their digits for any parameter.
#ifndef QUOR_MATH_PROBABILITY_DISTRIBUTION_KERNELS_H
#define QUOR_MATH_PROBABILITY_DISTRIBUTION_KERNELS_H

#include "quor/types.h"
#include "runtime/numbers/real_constants.h"

namespace quor {

// 0 <= p <= 1 (false for a NaN).
inline bool IsProbability(real p) { return p >= 0 && p <= 1; }

// delta(x) = ln Gamma(x + 1) - (x + 1/2) ln x + x - ln sqrt(2 pi), the error of Stirling's
// formula, for x > 0 (small and positive, 1/(12 x) for large x; +infinity as x -> 0).
real StirlingError(real x);

// x ln(x/m) + m - x >= 0 for x >= 0, m > 0 (m at x = 0), without cancellation where x is near m.
real DevianceTerm(real x, real m);

// e^-m m^x / Gamma(x + 1), the Poisson mass extended to real x >= 0, for m > 0.
real PoissonTerm(real x, real m);

// Gamma(a + b + 1)/(Gamma(a + 1) Gamma(b + 1)) y^a z^b for a, b > 0, where y and z = 1 - y are
// both given (each to its own relative precision).
real BinomialTerm(real a, real b, real y, real z);

// The density y^(k-1) e^-y / Gamma(k) of the gamma distribution of shape k > 0 at y > 0.
real GammaDensity(real y, real k);

// Gamma(a + 1/2) / (Gamma(a) sqrt(a)) for a > 0 (1 as a grows).
real GammaHalfRatio(real a);

// e^-kappa I_n(kappa), the scaled modified Bessel function of order n = 0 or 1, for kappa >= 0.
real ScaledBesselI(real kappa, int n);

}  // namespace quor

#endif
