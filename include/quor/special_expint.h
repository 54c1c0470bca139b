// The exponential integrals E1 and En, the entire exponential integral Ein, and the sine and
// cosine integrals Si and Ci of real arguments.
//
// Outside a function's domain the result is the undefined real ___NAN, and a NaN argument gives
// ___NAN. Results that fall below the smallest double come out as 0 (e^-x is 0 below
// ___LnMinReal). Nothing reports a status; rEn writes one diagnostic line to the console when
// it uses its continued fraction.
#ifndef QUOR_SPECIAL_EXPINT_H
#define QUOR_SPECIAL_EXPINT_H

#include "quor/types.h"

QUOR_BEGIN_C
// E1(x) = integral from x to infinity of e^-t / t dt for x > 0 (0 at +infinity); ___NAN for
// x <= 0.
QUOR_API real rE_1(real x);
// En(x) = integral from 1 to infinity of e^(-x t) / t^n dt for x >= 0: 1/(n - 1) at x = 0 for
// n > 1 and ___PlsINF there for n = 0 and 1; e^-x / x for n = 0; ___NAN for x < 0. Each call
// that takes the continued fraction (x >= 1, or an order above 1000) writes
// "\n Iterative steps   = " and its step count plus one (1000 when the step limit ended it)
// to the console.
QUOR_API real rEn(real x, u64 n);
// Ein(x) = integral from 0 to x of (1 - e^-t) / t dt = sum over k >= 1 of
// (-1)^(k+1) x^k / (k k!), for every finite x; ___NAN for a NaN or an infinite argument;
// ___MnsINF once the value passes -___MaxReal (x below -716.3). steps (may be null) receives the
// number of series steps taken (0 where the value comes from E1 or Ei instead of the series:
// x >= 4 and x < -700).
QUOR_API real rEinSeries(real x, u64* steps);
// Si(x) = integral from 0 to x of sin t / t dt, odd in x; +-pi/2 at +-infinity.
QUOR_API real rSineIntegral(real x);
// Ci(x) = Euler's constant + ln x + integral from 0 to x of (cos t - 1) / t dt for x > 0 (0 at
// +infinity); ___NAN for x <= 0, where the value is complex or infinite.
QUOR_API real rCosineIntegral(real x);
QUOR_END_C

#endif
