// The complex exponential, logarithm, power and root functions as plain functions of values;
// the exported cc functions of quor/complex_elementary.h write these results into their first
// argument. Branch indices: k adds 2 pi k to the logarithm; only the parity of k counts for
// square roots (odd: the negative of the principal root); k mod 3 selects the cube root (0 the
// principal one, 1 turned by +2 pi / 3, 2 by -2 pi / 3, negative k taken periodically).
#ifndef QUOR_MATH_COMPLEX_COMPLEX_EXP_LOG_H
#define QUOR_MATH_COMPLEX_COMPLEX_EXP_LOG_H

#include "math/complex/complex_ops.h"

namespace quor {

// (cos theta, sin theta).
Complex cUnit(real theta);

Complex cExp(Complex z);
Complex cExpm1(Complex z);
// The truncated exponential 1 + z + z^2/2! + ... + z^n/n!.
Complex cExpt(Complex z, u64 n);
Complex cLog(Complex z, i64 k);
Complex cLog1p(Complex z, i64 k);
Complex cLogA(Complex z, i64 k);
Complex cLogD(Complex z);
Complex cLogAD(Complex z, i64 n, i64 k);
Complex cAS4_1_51(Complex z, u64 a, u64 b, i64 k);

Complex cPower(Complex z, Complex w);
Complex crPower(Complex z, real x);
Complex ciArgPower(Complex z, i64 n);
Complex crArgPower(Complex z, real x);

// The principal square root for even k: sqrt|z| (cos(arg z / 2), sin(arg z / 2)).
Complex cSqrtBranch(Complex z, i64 k);
Complex cSqrtA(Complex z, i64 k);
Complex cSqrtD(Complex z, i64 k);
Complex cCbrt(Complex z, i64 k);
Complex cCbrtA(Complex z, i64 k);
Complex cCbrtD(Complex z, i64 k);
Complex crSqrt(real x, i64 k);
Complex crRoot(real x, u64 n, u64 k);
Complex cRootOfUnity(u64 n, u64 k);
Complex cRootOfMinusOne(u64 n, u64 k);

}  // namespace quor

#endif
