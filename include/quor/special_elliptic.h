// Elliptic integrals and the Jacobi elliptic functions.
//
// Legendre's complete and incomplete integrals of the first, second and third kind, the nome,
// Carlson's symmetric integrals R_C, R_F and R_J, the Jacobi functions sn, cn and dn with their
// nine quotients and reciprocals, and the inverses of sn, cn and dn.
//
// Parametrisation: a function whose name has no `m` mark takes the modulus k (0 <= k <= 1); one
// with the mark takes the parameter m = k^2. Every Jacobi function takes m first. The
// characteristic n of the third kind follows Pi(n; phi, k) = integral over [0, phi] of
// dt / ((1 - n sin^2 t) sqrt(1 - k^2 sin^2 t)); where n sin^2 phi > 1 the integral is the Cauchy
// principal value.
//
// Failures: an argument outside a function's domain gives the undefined real ___NAN (the status
// functions answer ZQ_ILLEGAL_ARGUMENT and leave their outputs as they were; a null output
// pointer answers ZQ_MISSING_INPUT). The complete integrals and the nome hand an undefined
// argument (a NaN or an infinity, as rIsNAN tells) back unchanged.
//
// Console diagnostics: on every call that gives a value other than the undefined real,
// rEllipticP and rEllipticPm write "\n terms =  " and the number of steps of their mean
// iteration; rIncompleteElliptics (and so rIncompleteEllipticF and rIncompleteEllipticE),
// rSnCnDn, every Jacobi function built on it, the inverses and rIncompleteEllipticFm write
// "\n Iterative steps= " and the number of steps of their iteration. The count is 0 where a
// closed form or a series gave the value, and for Pi where Carlson's integrals did (n >= 1/2).
// Failures write nothing.
#ifndef QUOR_SPECIAL_ELLIPTIC_H
#define QUOR_SPECIAL_ELLIPTIC_H

#include "quor/types.h"

QUOR_BEGIN_C
// ---- Complete integrals ----
// Each is taken from the complementary parameter m1 = 1 - m (for the modulus (1 - k)(1 + k)),
// which keeps the logarithmic growth of K and Pi near m = 1 exact: K and E within 4 ulp, Pi
// within 8, up to the largest double below 1.
// K(k) = (pi/2) / AGM(1, sqrt(m1)); +infinity at k = 1, ___NAN for k < 0 and k > 1.
QUOR_API real rEllipticK(real k);
// E(k) = (pi/2) MAGM(1, m1) / AGM(1, sqrt(m1)); 1 at k = 1, ___NAN for k < 0 and k > 1.
QUOR_API real rEllipticE(real k);
// K and E of the parameter m = k^2; ___NAN for m < 0 and m > 1.
QUOR_API real rEllipticKm(real m);
QUOR_API real rEllipticEm(real m);
// Pi(n, k), the complete integral of the third kind, for |k| <= 1 (even in k); the principal
// value for n > 1. +infinity at n = 1 and, for n < 1, at k = +-1; -infinity for n > 1 at
// k = +-1. ___NAN for |k| > 1 and for a NaN n. From n = 1/2 on it comes from Carlson's
// integrals with 1 - n exact, within 6 ulp next to n = 1 on either side.
QUOR_API real rEllipticP(real n, real k);
// Pi(n, k) of the parameter m = k^2; ___NAN for m < 0 and m > 1.
QUOR_API real rEllipticPm(real n, real m);

// ---- Nome ----
// q(m) = exp(-pi K(1 - m) / K(m)) for 0 <= m <= 1 (0 at m = 0, 1 at m = 1), else ___NAN; within
// 4 ulp up to q = e^-pi (Jacobi's series) and 8 above it.
QUOR_API real rEllipticNomeQ(real m);
// The complementary nome q(1 - m) = exp(-pi K(m) / K(1 - m)), the same domain.
QUOR_API real rEllipticNomeQ1(real m);

// ---- Incomplete integrals ----
// F(phi, k) and E(phi, k) together into *F and *E, for 0 <= k <= 1 and phi <= pi/2 (the double
// nearest to pi/2). Amplitudes below -pi/2 are reduced by multiples of pi with
// F(phi + j pi) = F(phi) + 2 j K and E(phi + j pi) = E(phi) + 2 j E. At k = 1, F is
// atanh(sin phi) and E is sin phi (with the reduction, F is -infinity below -pi/2). Both come
// from Carlson's integrals, within 4 ulp up to k = 1 and phi = pi/2; the steps written to the
// console are those of the descending Landen transformation of k.
// ZQ_ILLEGAL_ARGUMENT for k or phi outside these ranges or NaN, ZQ_MISSING_INPUT for a null
// pointer; nothing is written then.
QUOR_API StatusCode rIncompleteElliptics(real k, real phi, real* F, real* E);
// F(phi, k) and E(phi, k) alone; ___NAN where rIncompleteElliptics answers a status.
QUOR_API real rIncompleteEllipticF(real k, real phi);
QUOR_API real rIncompleteEllipticE(real k, real phi);
// The first kind in algebraic form: the integral over [0, x] of dt / sqrt((1 - t^2)(1 - m t^2))
// for 0 <= x <= 1 and 0 <= m <= 1, which is rSnInv(m, x) (note the order of the arguments).
QUOR_API real rIncompleteEllipticFm(real x, real m);
// Pi(n; phi, k) for 0 <= k <= 1 and 0 <= phi <= pi/2, from Carlson's integrals; +infinity where
// n sin^2 phi = 1, ___NAN outside the ranges.
QUOR_API real rIncompleteEllipticP(real n, real phi, real k);

// ---- Carlson's symmetric integrals ----
// R_C(x, y) = (1/2) integral over [0, inf) of (t + x)^(-1/2) (t + y)^(-1) dt for x >= 0, y != 0;
// the principal value for y < 0. ___NAN for x < 0, y = 0, or x + |y| outside
// [___MinReal, ___MaxReal].
QUOR_API real rCarlsonIntegralRc(real x, real y);
// R_F(x, y, z) = (1/2) integral of ((t + x)(t + y)(t + z))^(-1/2) dt for x, y, z >= 0 with at
// most one of them 0; ___NAN otherwise and above ___MaxReal.
QUOR_API real rCarlsonIntegralRf(real x, real y, real z);
// R_J(x, y, z, p) = (3/2) integral of ((t + x)(t + y)(t + z))^(-1/2) (t + p)^(-1) dt for
// x, y, z >= 0 with at most one of them 0 and p != 0; the principal value for p < 0. ___NAN
// otherwise and above ___MaxReal.
QUOR_API real rCarlsonIntegralRj(real x, real y, real z, real p);

// ---- Jacobi elliptic functions ----
// sn, cn and dn of (u | m) for -1 <= m <= 1 and every finite u: sn is odd in u, cn and dn even,
// all of period 4K(m); at m = 1 they are tanh u, sech u and sech u. ZQ_ILLEGAL_ARGUMENT (the
// outputs untouched) for m outside [-1, 1], a NaN m or u, or an infinite u; ZQ_MISSING_INPUT
// for a null pointer.
QUOR_API StatusCode rSnCnDn(real m, real u, real* sn, real* cn, real* dn);
// One output of rSnCnDn; ___NAN where it answers a status.
QUOR_API real rSn(real m, real u);
QUOR_API real rCn(real m, real u);
QUOR_API real rDn(real m, real u);
// Quotients of sn, cn and dn (cd = cn/dn, ns = 1/sn, ...); ___NAN where rSnCnDn answers a status
// or the denominator comes out exactly 0 (a pole), except at m = 1, where cn = dn = sech u
// rounds to 0 for |u| beyond about 745: there cd and dc are 1 and the other quotients with cn or
// dn below are the signed infinity of their limit.
QUOR_API real rCd(real m, real u);
QUOR_API real rCs(real m, real u);
QUOR_API real rDc(real m, real u);
QUOR_API real rDs(real m, real u);
QUOR_API real rSc(real m, real u);
QUOR_API real rSd(real m, real u);
QUOR_API real rNc(real m, real u);
QUOR_API real rNd(real m, real u);
QUOR_API real rNs(real m, real u);
// The u in [0, K(m)] with sn(u | m) = s for 0 <= s <= 1, with cn(u | m) = c for 0 <= c <= 1, and
// with dn(u | m) = d for sqrt(1 - m) <= d <= 1, for 0 <= m <= 1 (at m = 1: atanh s, asech c,
// asech d, +infinity at s = 1, c = 0, d = 0). Where the value is the function's value at 0 the
// result is 0 (rDnInv(m, 1), also at m = 0, where dn is 1 for every u).
// ___NAN outside these ranges.
QUOR_API real rSnInv(real m, real s);
QUOR_API real rCnInv(real m, real c);
QUOR_API real rDnInv(real m, real d);
QUOR_END_C

#endif
