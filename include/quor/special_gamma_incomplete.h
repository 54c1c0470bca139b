// The incomplete gamma functions of a shape a > 0 and a bound x >= 0: the lower and upper
// integrals gamma(a, x) = int_0^x t^(a-1) e^(-t) dt and Gamma(a, x) = Gamma(a) - gamma(a, x),
// their regularised forms P(a, x) = gamma(a, x)/Gamma(a) and Q(a, x) = 1 - P(a, x), and the
// inverse of P in x.
//
// A shape that is not positive and finite, a negative bound, and a NaN argument give the
// undefined real ___NAN. At x = 0, P and gamma are 0, Q is 1 and Gamma(a, 0) is Gamma(a); at
// x = +infinity, P is 1, Q and Gamma(a, x) are 0 and gamma(a, x) is Gamma(a). The
// unregularised forms are ___NAN where they overflow, as the library's exponential is above
// ___LnMaxReal; values below the range of doubles come out as 0. Each of P and Q is computed
// directly where it is the smaller one, so neither loses digits as 1 minus the other. A series
// or continued fraction that does not settle within its step limit (999 terms, 1000 steps) gives
// ___NAN. Nothing sets a status or prints.
#ifndef QUOR_SPECIAL_GAMMA_INCOMPLETE_H
#define QUOR_SPECIAL_GAMMA_INCOMPLETE_H

#include "quor/types.h"

QUOR_BEGIN_C
// gamma(a, x), the lower incomplete gamma function.
QUOR_API real rGammaIncLower(real a, real x);
// Gamma(a, x), the upper incomplete gamma function.
QUOR_API real rGammaIncUpper(real a, real x);
// P(a, x) = gamma(a, x)/Gamma(a), the distribution function of the gamma distribution.
QUOR_API real rGammaIncP(real a, real x);
// Q(a, x) = Gamma(a, x)/Gamma(a) = 1 - P(a, x).
QUOR_API real rGammaIncQ(real a, real x);
// The x >= 0 with P(a, x) = p for 0 <= p <= 1: 0 for p = 0, and for p = 1, where the root lies
// at infinity, the finite stand-in max(100, a + 100 sqrt(a)). ___NAN for p outside [0, 1]. The
// root is refined to the rounding of P (or, above p = 1/2, of Q against 1 - p) in at most 64
// steps; a bound that underflows is 0.
QUOR_API real rGammaIncPInv(real a, real p);
QUOR_END_C

#endif
