// Pieces shared by the incomplete gamma functions (gamma_incomplete*.cpp): the power series, the
// continued fraction, the uniform expansion for large shapes, and the logarithm of the factor
// x^a e^-x / Gamma(a + 1) that all of them share.
#ifndef QUOR_MATH_SPECIAL_GAMMA_INCOMPLETE_KERNELS_H
#define QUOR_MATH_SPECIAL_GAMMA_INCOMPLETE_KERNELS_H

#include "quor/reals.h"
#include "quor/types.h"

namespace quor {

// The step limits of the series and of the continued fraction.
inline constexpr int kGammaIncSeriesTerms = 999;
inline constexpr int kGammaIncContFracSteps = 1000;

// A shape the functions accept: positive and finite (a NaN is neither).
inline bool IsGammaShape(real a) { return a > 0 && a < ___PlsINF; }

// The regularised pair; a kernel that failed leaves both undefined.
struct GammaIncPair {
  real p;
  real q;
};

// S = 1 + x/(a + 1) + x^2/((a + 1)(a + 2)) + ..., so that gamma(a, x) = x^a e^-x S / a. ZQ_OK,
// or ZQ_TOO_MANY_ITERATIONS when kGammaIncSeriesTerms terms do not settle.
StatusCode rGammaIncSeries(real* out, real a, real x);

// The continued fraction h with Gamma(a, x) = x^a e^-x h, by the modified Lentz method, for
// x >= a + 1. ZQ_OK, or ZQ_TOO_MANY_ITERATIONS when kGammaIncContFracSteps steps do not settle.
StatusCode rGammaIncContFrac(real* out, real a, real x);

// ln(x^a e^-x / Gamma(a + 1)) for x > 0, the factor that P and Q share. For large shapes it is
// formed about the peak x = a (PeakDeficit and Stirling's series), where a ln x, x and
// ln Gamma(a) would nearly cancel.
real GammaIncLogFactor(real a, real x);

// mu = lambda - 1 - ln(lambda) >= 0 for lambda = x/a: x^a e^-x falls by e^(-a mu) from its peak
// at x = a.
real PeakDeficit(real a, real x);

// Where the uniform expansion answers (large shapes, x near a), and its P and Q there.
bool InUniformRegion(real a, real x);
GammaIncPair GammaIncUniform(real a, real x);

// P and Q for a shape and a bound that the functions accept (x from 0 to +infinity).
GammaIncPair GammaIncRegularized(real a, real x);

}  // namespace quor

#endif
