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

#endif
