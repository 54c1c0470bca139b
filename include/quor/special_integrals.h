// Antiderivatives of rational and algebraic functions, named after the numbers of their formulas
// in Abramowitz and Stegun's Handbook of Mathematical Functions (3.3.14 to 3.3.33, 4.1.51), with
// the degenerate cases of each formula.
//
// Each function is the antiderivative at x with the constant of integration of its formula
// (noted beside it), except rAS4_1_51, the integral from 0 to x. Where the integrand has no value
// (a pole at x, a negative radicand, a vanishing denominator everywhere) or an argument is NaN,
// the result is the undefined real ___NAN. Nothing sets a status or prints.
#ifndef QUOR_SPECIAL_INTEGRALS_H
#define QUOR_SPECIAL_INTEGRALS_H

#include "quor/types.h"

QUOR_BEGIN_C
// The integral of (a + bx)^n: x for n = 0; x a^n for b = 0; ln|a + bx| / b for n = -1;
// (a + bx)^(n+1) / ((n + 1) b) otherwise.
QUOR_API real rAS_3_3_14(real x, real a, real b, i64 n);
// The integral of 1/(a + bx + cx^2). With D = b^2 - 4ac and u = 2cx + b: ln|(u - s)/(u + s)| / s
// with s = sqrt(D) for D > 0; (2/s) arctan(u/s) with s = sqrt(-D) for D < 0; -2/u for D = 0.
// For c = 0 it is the integral of 1/(a + bx), as rAS_3_3_14 with n = -1.
QUOR_API real rAS_3_3_16(real x, real a, real b, real c);
// The integral of x/(a + bx + cx^2): ln|a + bx + cx^2| / (2c) - (b / (2c)) rAS_3_3_16; for
// c = 0, x/b - (a/b^2) ln|a + bx| (x/b for a = 0, x^2/(2a) for b = 0).
QUOR_API real rAS_3_3_19(real x, real a, real b, real c);
// The integral of 1/((px + q)(rx + s)): ln|(rx + s)/(px + q)| / d with d = qr - ps; for d = 0,
// -1/(r (px + q)), or x/(qs) when p = r = 0.
QUOR_API real rAS_3_3_20(real x, real p, real q, real r, real s);
// The integral of 1/(a^2 + b^2 x^2): arctan(bx/a) / (ab); x/a^2 for b = 0; -1/(b^2 x) for a = 0.
QUOR_API real rAS_3_3_21(real x, real a, real b);
// The integral of x/(a^2 + b^2 x^2): ln(a^2 + b^2 x^2) / (2b^2); (x/a)^2 / 2 for b = 0.
QUOR_API real rAS_3_3_22(real x, real a, real b);
// The integral of 1/sqrt(a + bx + cx^2). With D = b^2 - 4ac, u = 2cx + b, for c > 0:
// arsinh(u / sqrt(-D)) / sqrt(c) for D < 0; sign(t) arcosh|t| / sqrt(c) with t = u / sqrt(D) for
// D > 0 (|t| >= 1 where the radicand is not negative); sign(v) ln|v| / sqrt(c) with v = 2x + b/c
// for D = 0. For c < 0: -arcsin(u / sqrt(D)) / sqrt(-c) for D > 0 and |u| <= sqrt(D). ___NAN
// elsewhere, and for c = 0.
QUOR_API real rAS_3_3_33(real x, real a, real b, real c);
// The integral of t^n (ln t)^m from 0 to x >= 0:
// x^(n+1) sum over k = 0 ... m of (-1)^k m!/(m - k)! (ln x)^(m-k) / (n + 1)^(k+1).
QUOR_API real rAS4_1_51(real x, u64 n, u64 m);
// The integral of 1/sqrt(b + ax): 2 sqrt(b + ax) / a; x / sqrt(b) for a = 0 and b > 0.
QUOR_API real rSqrt1DivBplusAxA(real x, real b, real a);
QUOR_END_C

#endif
