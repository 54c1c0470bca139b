// The gamma function, its reciprocal and its logarithm, the forms with the pole or the zero at
// x = 0 taken out (T1), the first two derivatives, and the digamma and trigamma functions.
//
// Poles: Gamma and ln|Gamma| are the undefined real ___NAN at 0 and at every negative integer, and
// 1/Gamma is 0 there. Gamma is ___NAN where it overflows (above x = 171.6243769563027, and for
// |x| below 1/___MaxReal), as the exponential of the library is above ___LnMaxReal; 1/Gamma is an
// infinity of the sign of the sine of pi x where the reciprocal overflows for negative x. Above
// x = 171.62 1/Gamma, and below x = -171.6 Gamma, pass through the subnormal numbers to zeros of
// their sign. A NaN argument gives ___NAN. Nothing sets a status or prints.
//
// Accuracy (against mpmath): Gamma and 1/Gamma within 4 ulp over the whole range, whole
// arguments up to 171 exactly rounded; ln|Gamma| within 8 ulp away from its zeros.
#ifndef QUOR_SPECIAL_GAMMA_H
#define QUOR_SPECIAL_GAMMA_H

#include "quor/types.h"

QUOR_BEGIN_C
// ln |Gamma(x)|; +infinity for x = +infinity.
QUOR_API real rGammaLn(real x);
// Gamma(x).
QUOR_API real rGamma(real x);
// 1 / Gamma(x).
QUOR_API real r1DivGamma(real x);
// Gamma(x) - 1/x = (Gamma(1 + x) - 1)/x, -0.5772156649015329 (minus Euler's constant) at x = 0;
// ___NAN at the negative integers.
QUOR_API real rGammaT1(real x);
// ln Gamma(1 + x) / x, -0.5772156649015329 at x = 0; ___NAN at x = -1, -2, ...
QUOR_API real rGammaLnT1(real x);
// 1 / (x Gamma(x - n)) for any signed n, finite at x = 0 for n >= 0, where it is (-1)^n n!
// (an infinity of that sign once n! overflows); for n < 0 x = 0 is a pole and gives ___NAN.
// 0 where x - n is 0 or a negative integer (and x is not 0).
QUOR_API real r1DivGammaT1(real x, i64 n);
// Gamma'(x) = Gamma(x) psi(x) and Gamma''(x) = Gamma(x) (psi'(x) + psi(x)^2); ___NAN where Gamma
// is (poles, overflow).
QUOR_API real rGammaD(real x);
QUOR_API real rGammaD2(real x);
// The digamma function psi(x) = Gamma'(x)/Gamma(x); ___NAN at 0 and at the negative integers.
QUOR_API real rPsi0(real x);
// The trigamma function psi'(x); ___NAN at 0 and at the negative integers.
QUOR_API real rPsi1(real x);
QUOR_END_C

#endif
