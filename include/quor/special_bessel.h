// Bessel functions of the first kind J of integer order n and of real order nu, with their first
// and second derivatives.
//
// Accuracy: within 1e-12 relative for x up to 1000 and orders up to 100; near a zero of J (or of
// its derivative) relative to the local amplitude sqrt(J^2 + Y^2) (sqrt(J'^2 + Y'^2)).
// Values below the smallest double come out as 0; a value that overflows (J of a large negative
// non-integer order at a small x) is ___NAN, as are a NaN or infinite argument. At x = 0, J_0 is
// 1, the negative non-integer orders have a pole (___NAN) and every other order gives 0. Where more
// than 2^20 steps of a recurrence would lie between the order and the orders that the asymptotic
// form serves (from about x = 7e5 on, at orders of the size of x), the result is ___NAN. Nothing
// sets a status or prints.
#ifndef QUOR_SPECIAL_BESSEL_H
#define QUOR_SPECIAL_BESSEL_H

#include "quor/types.h"

QUOR_BEGIN_C
// J_n(x) for every real x and every n: J_n(-x) = (-1)^n J_n(x), J_-n(x) = (-1)^n J_n(x).
QUOR_API real rBesselJn(real x, i64 n);
// J_nu(x) for x >= 0; ___NAN for x < 0.
QUOR_API real rBesselJnu(real x, real nu);
// J'_n(x) = (J_(n-1)(x) - J_(n+1)(x))/2 (-J_1(x) for n = 0) and J''_n(x) from J' the same way.
QUOR_API real rBesselJnD(real x, i64 n);
QUOR_API real rBesselJnD2(real x, i64 n);
// J'_nu(x) and J''_nu(x) for x >= 0 likewise; ___NAN for x < 0.
QUOR_API real rBesselJnuD(real x, real nu);
QUOR_API real rBesselJnuD2(real x, real nu);
QUOR_END_C

// ---- Bessel functions of the second kind ----
//
// Y_nu(x) within 1e-12 of the local amplitude sqrt(J^2 + Y^2) (of |Y| where the order exceeds
// x) for x up to 1000 and orders up to 100. Y is defined for x > 0: x <= 0 (a pole at 0), a NaN
// or infinite argument, and a value beyond the largest double (Y of large orders at small x)
// give ___NAN. Only rBesselYnuSmallTemme prints.
QUOR_BEGIN_C
// Y_n(x) = rBesselYnuDefinitive(x, n); Y_-n = (-1)^n Y_n.
QUOR_API real rBesselYn(real x, i64 n);
// Y_nu(x) for every real order.
QUOR_API real rBesselYnuDefinitive(real x, real nu);
// The reflection formula (J_nu(x) cos(pi nu) - J_-nu(x)) / sin(pi nu) from rBesselJnu, as
// accurate as J relative to its two terms divided by |sin(pi nu)|; ___NAN at the integer
// orders (0/0) and for x < 0.
QUOR_API real rBesselYnu(real x, real nu);
// (rBesselYnu(x, nu - 1e-6) + rBesselYnu(x, nu + 1e-6))/2, the reflection formula away from
// an integer order; ___NAN for x < 0 and where nu -+ 1e-6 rounds to an integer.
QUOR_API real rBesselYnuCloseIntegers(real x, real nu);
// Y'_nu(x) = (Y_(nu-1)(x) - Y_(nu+1)(x))/2 from rBesselYnuDefinitive; ___NAN for x < 0.
QUOR_API real rBesselYnuD(real x, real nu);
// Y_nu(x) by Temme's series for 0 < x <= 2 and |nu| <= 0.5; each such call writes the line
// " \n Iterative steps = " and the number of the step at which the series stopped to the
// console. Other arguments give ___NAN and print nothing. As nu nears -1/2 at small x its terms
// cancel (Y_-1/2 = J_1/2 is small there), and the value is only as close as the rounding of nu
// allows.
QUOR_API real rBesselYnuSmallTemme(real x, real nu);
QUOR_END_C

#endif
