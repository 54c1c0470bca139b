// The spherical Bessel functions j and y and the Airy functions Ai and Bi.
//
// j0, j1, j2, y0, y1, y2 and the derivatives are closed forms that take any x; j is even or odd
// with its order. At x = 0 the y functions are -infinity (their quotients saturate through
// rSafeDiv), and j1'(0) = 1/3. The real orders (x > 0) are sqrt(pi/(2x)) times the cylinder
// functions of order nu + 1/2; the integer-order functions (x > 0)
// take their power series where it is sound and otherwise j from J and y from its upward
// recurrence; for n < 0 they follow j_-m = (-1)^m y_(m-1) and y_-m = (-1)^(m+1) j_(m-1). Where
// y overflows it is -infinity. For x <= 0 or a NaN the functions of x > 0 are ___NAN.
//
// Accuracy: within 1e-12 relative for x up to 1000 and orders up to 100 wherever the value is a
// normal double; where a function oscillates (x beyond its order) relative to the local
// amplitude sqrt(j^2 + y^2). A value of y_n beyond 2^20 steps of its recurrence that has not
// overflowed by then (x above about 1e6 at orders above 2^20) is ___NAN, as is j_n at orders
// from 2^52 on wherever it is not 0.
//
// Airy functions: within 1e-12 relative for x in [-1000, 1000] wherever the value is a normal
// double; on the negative axis, where both oscillate, relative to their modulus sqrt(Ai^2 +
// Bi^2). Ai(x) comes out as 0 (through the subnormals) from about x = 104 on, and is 0 at
// +infinity. Bi(x) past the largest double (x above about 104.8) is the undefined real ___NAN,
// as the exponential of the library is above ___LnMaxReal. Both are ___NAN for a NaN, for
// -infinity and where 2/3 |x|^(3/2) passes the largest double (x below about -3e205), Bi also
// for +infinity. Nothing sets a status.
//
// Console: each call that sums the Airy Maclaurin series (rAi for |x| <= 2, rBi for -2 <= x <
// 10) writes the number of terms summed: rAi "\nk term1  = " and "\nk term2  = ", each followed
// by the count of its first and of its second series, rBi the first of these lines. The other
// methods and the spherical functions write nothing.
#ifndef QUOR_SPECIAL_SPHERICAL_H
#define QUOR_SPECIAL_SPHERICAL_H

#include "quor/types.h"

QUOR_BEGIN_C
// j0(x) = sin x / x, j1(x) = sin x / x^2 - cos x / x, j2(x) = (3/x^2 - 1) sin x / x - 3 cos x /
// x^2.
QUOR_API real rBessel_j0(real x);
QUOR_API real rBessel_j1(real x);
QUOR_API real rBessel_j2(real x);
// j0' = -j1, j1' = j0 - 2 j1 / x.
QUOR_API real rBessel_j0D(real x);
QUOR_API real rBessel_j1D(real x);
// y0(x) = -cos x / x, y1(x) = -cos x / x^2 - sin x / x, y2(x) = (1/x - 3/x^3) cos x - 3 sin x /
// x^2, and y0' = j0 - y0 / x, y1' = y0 - 2 y1 / x, y2' = y1 - 3 y2 / x.
QUOR_API real rBessel_y0(real x);
QUOR_API real rBessel_y0D(real x);
QUOR_API real rBessel_y1(real x);
QUOR_API real rBessel_y1D(real x);
QUOR_API real rBessel_y2(real x);
QUOR_API real rBessel_y2D(real x);
// j_nu(x) and y_nu(x) for x > 0 (j0 and y0 for nu = 0); y_nu is ___NAN where Y_(nu+1/2)
// overflows.
QUOR_API real rBessel_jnu(real x, real nu);
QUOR_API real rBessel_ynu(real x, real nu);
// j_n(x) and y_n(x) of integer order for x > 0.
QUOR_API real rBessel_jnu_series(real x, i64 n);
QUOR_API real rBessel_ynu_series(real x, i64 n);
// Ai(x) and Bi(x).
QUOR_API real rAi(real x);
QUOR_API real rBi(real x);
QUOR_END_C

#endif
