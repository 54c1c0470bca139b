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
// x) for x up to 1000 and orders up to 100; below x = 14 at positive orders that are not
// integers, and below x = 6 at negative ones, within 16 eps of it. Y is defined for x > 0: x <= 0
// (a pole at 0), a NaN or infinite argument, and a value beyond the largest double (Y of large
// orders at small x) give ___NAN. Only rBesselYnuSmallTemme prints.
QUOR_BEGIN_C
// Y_n(x) = rBesselYnuDefinitive(x, n); Y_-n = (-1)^n Y_n.
QUOR_API real rBesselYn(real x, i64 n);
// Y_nu(x) for every real order.
QUOR_API real rBesselYnuDefinitive(real x, real nu);
// Y_nu(x) = rBesselYnuDefinitive(x, nu) at the orders that are not integers, which the
// reflection formula (J_nu(x) cos(pi nu) - J_-nu(x)) / sin(pi nu) stands for without its loss
// near an integer; ___NAN at the integer orders (where the formula is 0/0) and for x < 0.
QUOR_API real rBesselYnu(real x, real nu);
// Y_nu(x) = rBesselYnuDefinitive(x, nu) at every order, integers and orders near them
// included; ___NAN for x < 0.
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

// ---- Modified Bessel functions I and K of integer order n and of real order nu ----
//
// Accuracy of the drivers (rBesselIn, rBesselInuDefinitive, rBesselKnuDefinitive): within 1e-12
// relative for x up to 1000 and orders up to 100 wherever the value is a normal double; the other
// forms are the methods the drivers choose among, each accurate where it serves. x < 0 and a NaN
// argument give ___NAN from every function, an infinite order from the drivers. I is ___NAN where
// it overflows (as the exponential of the library is above ___LnMaxReal), +infinity included; K
// is +infinity where it overflows and 0 at x = +infinity. At x = 0, I_0 is 1, I_nu of a negative
// non-integer order has a pole (___NAN) and every other I is 0; K has a pole at x = 0 (___NAN)
// for every order. Values below the smallest double come out as 0. Nothing sets a status; only
// rBesselInuThroughMultiplication prints.
QUOR_BEGIN_C
// I_n(x) = rBesselInuDefinitive(x, n) for x >= 0 (I_-n = I_n); ___NAN for x < 0.
QUOR_API real rBesselIn(real x, i64 n);
// I_nu(x) for x >= 0: above x = 18 the asymptotic form for |nu| below T(x) = 0.175 (x - 10)^2 /
// (1 + 0.05 x + 0.00725 (x - 10)^2) + 3, otherwise the power series, and for negative non-integer
// orders below -1 (whose series terms alternate and cancel) I_-nu = I_nu + (2/pi) sin(pi nu) K_nu
// (the series again where K_nu overflows).
QUOR_API real rBesselInuDefinitive(real x, real nu);
// I_nu(x) by the power series (x/2)^nu / Gamma(nu + 1) sum_k (x^2/4)^k / (k! (nu + 1)_k), summed
// until a term is below 2 eps of the sum; the number of terms goes to *count (may be null). After
// 1000 terms without convergence (or with a term that is not finite) the result is ___NAN. A
// negative integer order -n gives I_n (and a count of 0).
QUOR_API real rBesselInuSeries(real x, real nu, i32* count);
// e^x / sqrt(2 pi x) times the first 26 terms of the asymptotic sum 1 - (4 nu^2 - 1)/(8x) + ...;
// the exponential is taken in halves where e^x alone overflows, so the result is finite as long as
// I is, and ___NAN beyond. No domain test: x < 0 reaches the square root (___NAN).
QUOR_API real rBesselInuAsymp(real x, real nu);
// I_nu(x) = sum_k x^k / k! J_(nu+k)(x), summed until a term changes the sum by less than 5 eps of
// it or 1000 terms have been taken; writes "\n cycles = \n" and the number of terms to the
// console on every call with x >= 0.
QUOR_API real rBesselInuThroughMultiplication(real x, real nu);
// I_0(x) by its power series (until a term is below eps, at most 1000 terms); +infinity where the
// sum overflows.
QUOR_API real rBessel_I0(real x);
// K_0(x): the logarithmic series below x = 1, rBesselK0Rat from x = 1 on.
QUOR_API real rBesselK0(real x);
// K_0(x) and K_1(x) for x >= 1 as rational functions of 1/x times e^-x / sqrt(x) (within about
// 1e-15 relative); ___NAN for x < 1, 0 where the value underflows.
QUOR_API real rBesselK0Rat(real x);
QUOR_API real rBesselK1Rat(real x);
// K_|n|(x) by the finite, logarithmic and digamma series of integer orders (sound for small x; its
// terms cancel as x grows); ___NAN for x <= 0 and for |n| >= 172, where (|n| - 1)! overflows.
QUOR_API real rBesselKnSeries(real x, i64 n);
// K_nu(x) by its asymptotic expansion sqrt(pi/(2x)) e^-x (1 + (4 nu^2 - 1)/(8x) + ...) with
// 2n + 1 terms. No domain test: x < 0 reaches the square root (___NAN).
QUOR_API real rBesselKnuAsympt(real x, real nu, u32 n);
// K_nu(x) for x > 0 (K_-nu = K_nu): from x = 17 on the asymptotic expansion for orders up to
// A(x) = (x + 10) 0.06 + 15.8 - 2950/x^2 and the upward recurrence from two orders below A(x)
// above it; below x = 17 integer orders from the series (below x = 2, and above N(x) = 0.6 |x -
// 5|^(1.34/(1 - 0.00075 x)) + 10 up to order 171) or from the rational K_0 and K_1 and the
// upward recurrence, real orders from K_mu and K_(mu+1), |mu| <= 1/2, by Temme's series (x <= 2)
// or Steed's continued fraction and the upward recurrence. Where more than 2^20 recurrence steps
// would be needed the result is +infinity when x <= nu/2 (K overflows there), else ___NAN.
QUOR_API real rBesselKnuDefinitive(real x, real nu);
// (pi/2) (I_-|nu|(x) - I_|nu|(x)) / sin(pi |nu|), both I from rBesselInuDefinitive: a difference
// that cancels as x grows. At an integer order, where the quotient has only its limit, the result
// is rBesselKnuDefinitive(x, nu).
QUOR_API real rBessel_Knu(real x, real nu);
QUOR_END_C

#endif
