// Real-valued combinatorial numbers: Bernoulli numbers and polynomials, Euler and zigzag numbers,
// Stirling numbers of both kinds and harmonic numbers. Orders and indices are unsigned 64-bit.
//
// Small arguments come from exact tables or from the exact integer functions of
// quor/special_combinatorics.h, larger ones from the relation to zeta, closed forms or
// recurrences in doubles: about 1e-14 relative where a value comes from a short formula, and a
// rounding or two per step where it comes from n steps of a recurrence or from the exponential of
// a large logarithm.
//
// Overflow: the Bernoulli numbers and polynomials are ___NAN past the largest double (they follow
// the exponential, which is ___NAN above ___LnMaxReal); the Euler and zigzag numbers and the
// Stirling numbers of the second kind are +infinity (the signed forms the infinity of their sign);
// the unsigned Stirling numbers of the first kind are ___NAN and the signed ones the infinity of
// their sign. Values below the smallest double are 0.
#ifndef QUOR_SPECIAL_NUMBERS_H
#define QUOR_SPECIAL_NUMBERS_H

#include "quor/types.h"

QUOR_BEGIN_C
// B_n with B_1 = -1/2, and with B_1 = +1/2.
QUOR_API real rBernoulliNum(u64 n);
QUOR_API real rBernoulliPlusNum(u64 n);
// B_n/n!; 0 from n = 388 on, where it is below the smallest double.
QUOR_API real rBernoulliNumDivFact(u64 n);
// x/(e^x - 1), the generating function of B_n/n!: 1 at x = 0, -x for large negative x.
QUOR_API real rBernoulliNumEgf(real x);
// The Bernoulli polynomial B_n(x) = sum_k C(n, k) B_k x^(n-k); B_n(0) = B_n.
QUOR_API real rBernoulliPolynomial(real x, u64 n);
// The n + 1 coefficients of B_n(x) into c (c[i] that of x^i): ZQ_OK, or ZQ_MISSING_OUTPUT_BUFFER
// for a null c.
QUOR_API StatusCode rBernoulliFillPoly(u64 n, real* c);
// The coefficients in a new array of n + 1 doubles that the caller releases (RArrKill), or null
// with ZQ_NO_MEMORY in *status when it cannot be allocated.
QUOR_API real* rBernoulliNewPoly(u32* status, u64 n);
// |E_n|, the Euler (secant) numbers 1, 1, 5, 61, ... at even n, 0 at odd n; exact up to n = 24,
// within about 1e-13 beyond; +infinity from n = 188 on.
QUOR_API real ruEulerNum(u64 n);
// E_n = (-1)^(n/2) |E_n| (E_2 = -1, E_4 = 5).
QUOR_API real rEulerNum(u64 n);
// E_n/n!.
QUOR_API real rEulerNumDivFact(u64 n);
// The zigzag numbers A_n: the secant numbers |E_n| at even n, the tangent numbers at odd n.
QUOR_API real rEulerZigZagNum(u64 n);
// |s(n, k)|, the permutations of n elements with k cycles; ___NAN past the largest double, but
// |s(n, 1)| = (n - 1)! is rFactorial's, +infinity from n = 172 on.
QUOR_API real ruStirling1(u64 n, u64 k);
// s(n, k) = (-1)^(n - k) |s(n, k)|.
QUOR_API real rStirling1(u64 n, u64 k);
// S(n, k), the partitions of an n-set into k blocks.
QUOR_API real rStirling2(u64 n, u64 k);
// H_n = 1 + 1/2 + ... + 1/n, H_0 = 0.
QUOR_API real rHarmonicNumber(u64 n);
QUOR_END_C

#endif
