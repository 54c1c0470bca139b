// The Riemann zeta function zeta(s), zeta(s) - 1 (full precision for large s), the Dirichlet
// eta function eta(s) = (1 - 2^(1 - s)) zeta(s), for real and for integer arguments, and the
// entire kernel A(s) = (s - 1)(zeta(s) - 1) with its derivatives.
//
// Accuracy: about 1e-14 relative for -22.5 <= s <= 68.5, except where the function itself is
// ill-conditioned (beside the pole at 1 and the zeros), where the error stays within a few
// roundings of the argument's effect. Below -22.5 zeta comes from the reflection formula through
// the logarithm of its factor, whose rounding grows with that logarithm.
//
// Edges: zeta has its pole at 1, where rRiemannZeta is ___NAN, and riRiemannZeta and the minus-one
// forms are +infinity. A value past the largest double is the infinity of its sign. A NaN
// argument gives ___NAN. Nothing sets a status or prints, except rPolyEvalDerivInt's status.
#ifndef QUOR_SPECIAL_ZETA_H
#define QUOR_SPECIAL_ZETA_H

#include "quor/types.h"

QUOR_BEGIN_C
// zeta(s); 1 from s = 47 on (zeta(47) - 1 = 7.1e-15, which rRiemannZetaM1 keeps).
QUOR_API real rRiemannZeta(real s);
// zeta(s) - 1; +infinity at s = 1, exactly -1 at the trivial zeros, 0 from s = 1035 on.
QUOR_API real rRiemannZetaM1(real s);
// zeta(n) - 1: -1.5 for n = 0, ___PlsINF for n = 1, 0 from n = 1025 on.
QUOR_API real ruRiemannZetaM1(u64 n);
// zeta(n): 0 at the negative even integers, -B_(1-n)/(1 - n) at the negative odd ones,
// 1 + ___PlsINF (+infinity) at n = 1, 1 from n = 47 on.
QUOR_API real riRiemannZeta(i64 n);
// A(s) = (s - 1)(zeta(s) - 1), 1 at s = 1; 0 from s = 1035 on.
QUOR_API real rRiemannAz(real s);
// The m-th derivative of A for 0 <= m <= 30 and s >= -22.5 (___NAN for another order or for s
// below -22.5); m = 0 is rRiemannAz. Between -22.5 and 68.5 it is the derivative of the stored
// Taylor expansion of A (40 terms) about the centre of the interval that holds s: -19 on
// [-22.5, -16.5), -13 on [-16.5, -9.5), -5 on [-9.5, 0), 7 on [0, 13), 22 on [13, 29), 40 on
// [29, 48), 60 on [48, 68.5). That keeps 40 - m terms, so it follows A^(m) less closely for high
// orders far from the centres, and its sum alternates in sign above the centres, where it keeps
// fewer digits. From 68.5 on it is the exact derivative of (s - 1)(2^-s + 3^-s + 4^-s), and 0
// from 1035 on.
QUOR_API real rRiemannAzD(real s, i64 m);
// eta(s); ln 2 at s = 1, 1 from s = 51 on.
QUOR_API real rDirichletEta(real s);
QUOR_API real riDirichletEta(i64 n);
// The power series c[0] + c[1] x + ... + c[n-1] x^(n-1) (m = 0), its m-th derivative (m > 0)
// or its |m|-fold antiderivative with every constant of integration 0 (m < 0), into *result
// (set to 0 first). ZQ_MISSING_INPUT for a null c or n = 0, ZQ_MISSING_OUTPUT_BUFFER for a null
// result, else ZQ_OK.
QUOR_API StatusCode rPolyEvalDerivInt(real x, real* result, const real* c, u64 n, i64 m);
QUOR_END_C

#endif
