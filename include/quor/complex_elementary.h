// Complex exponentials, logarithms, powers and roots, with the antiderivatives (names ending
// in A) and derivatives (D) of some of them.
//
// Each cc function computes its result from a copy of *z (or, where its inputs are all real,
// from those alone), writes it to *z and returns z. Nothing here has a status: a zero, infinite
// or NaN input runs through the formula, a zero divisor gives NaN parts, and the logarithm of a
// modulus at or below ___MinReal has the undefined real as its real part.
//
// Branch indices: k adds 2 pi k to the imaginary part of a logarithm (0 is the principal
// branch); of a square root only the parity counts (odd k, negative ones included, gives the
// negative of the principal root); a cube root is turned by 2 pi / 3 times k mod 3 (k = 0, 3,
// -3 ... the principal root, k = 1 turned by +2 pi / 3, k = 2 and k = -1 by -2 pi / 3); the
// roots of reals and of unity take k modulo the order n.
#ifndef QUOR_COMPLEX_ELEMENTARY_H
#define QUOR_COMPLEX_ELEMENTARY_H

#include "quor/complex.h"

QUOR_BEGIN_C
// e^z = e^re (cos im, sin im).
QUOR_API ComplexRef ccExp(ComplexRef z);
// e^z - 1 without the loss of digits near z = 0.
QUOR_API ComplexRef ccExpm1(ComplexRef z);
// The truncated exponential series 1 + z + z^2/2! + ... + z^n/n!; the terms past k = 2|z| + 64
// change nothing and are not summed; where more than 2^20 terms would still be needed (|z| above
// half a million) the result is UndefinedComplex.
QUOR_API ComplexRef ccExpt(ComplexRef z, u64 n);
// (ln|z|, arg z + 2 pi k).
QUOR_API ComplexRef ccLog(ComplexRef z, i64 k);
// The logarithm of 1 + z on branch k, without the loss of digits near z = 0.
QUOR_API ComplexRef ccLog1p(ComplexRef z, i64 k);
// z (log z - 1), the antiderivative of the logarithm, and its derivative 1 / z.
QUOR_API ComplexRef ccLogA(ComplexRef z, i64 k);
QUOR_API ComplexRef ccLogD(ComplexRef z);
// For n > 0 the n-th derivative of the logarithm, (-1)^(n-1) (n-1)! / z^n; for n <= 0 its
// (-n)-th antiderivative z^m (log z - H_m) / m! (m = -n, H_m the harmonic number), whose
// constants of integration are all 0; n = 0 is log z itself.
QUOR_API ComplexRef ccLogAD(ComplexRef z, i64 n, i64 k);
// The antiderivative of z^a (log z)^b vanishing at 0 (Abramowitz and Stegun 4.1.51):
// z^(a+1) sum_(j=0..b) (-1)^j b! / (b-j)! (log z)^(b-j) / (a+1)^(j+1); (0, 0) at z = 0.
QUOR_API ComplexRef ccAS4_1_51(ComplexRef z, u64 a, u64 b, i64 k);

// z^w = exp(w log z) and z^x = exp(x log z) on the principal branch: NaN parts for z = 0.
QUOR_API ComplexRef ccPower(ComplexRef z, Complex w);
QUOR_API ComplexRef ccrPower(ComplexRef z, real x);
// z^n by squaring; a negative n raises 1 / z.
QUOR_API ComplexRef cciPower(ComplexRef z, i64 n);
// |z|^n and |z|^x with the argument of z kept: |z|^(n-1) z.
QUOR_API ComplexRef cciArgPower(ComplexRef z, i64 n);
QUOR_API ComplexRef ccrArgPower(ComplexRef z, real x);
// |z|^n and |z|^x (rPow); 1 for an exponent 0 and |z| for 1, also at z = 0.
QUOR_API real ciAbsPower(Complex z, i64 n);
QUOR_API real crAbsPower(Complex z, real x);

// sqrt|z| (cos(arg z / 2), sin(arg z / 2)) in polar form, negated for odd k; its antiderivative
// (2/3) z sqrt z and its derivative 1 / (2 sqrt z) on the same branch.
QUOR_API ComplexRef ccSqrt(ComplexRef z, i64 k);
QUOR_API ComplexRef ccSqrtA(ComplexRef z, i64 k);
QUOR_API ComplexRef ccSqrtD(ComplexRef z, i64 k);
// cbrt|z| (cos t, sin t), t = arg z / 3 turned by the branch; its antiderivative (3/4) z cbrt z
// and its derivative 1 / (3 (cbrt z)^2).
QUOR_API ComplexRef ccCbrt(ComplexRef z, i64 k);
QUOR_API ComplexRef ccCbrtA(ComplexRef z, i64 k);
QUOR_API ComplexRef ccCbrtD(ComplexRef z, i64 k);
// Roots of reals, written to *out (its content is not read): (sqrt x, 0) or (0, sqrt -x),
// negated for odd k; the n-th root |x|^(1/n) at the angle 2 pi k / n (plus pi / n for x < 0):
// UndefinedComplex for n = 0, (0, 0) for x = 0, (x, 0) for n = 1; the cube root.
QUOR_API ComplexRef ccrSqrt(ComplexRef out, real x, i64 k);
QUOR_API ComplexRef ccrRoot(ComplexRef out, real x, u64 n, u64 k);
QUOR_API ComplexRef ccrCbrt(ComplexRef out, real x, u64 k);
// The k-th n-th root of 1, at the angle 2 pi (k mod n) / n ((1, 0) for n <= 1), and of -1, at
// pi (2 (k mod n) + 1) / n ((1, 0) for n = 0, (-1, 0) for n = 1).
QUOR_API ComplexRef ccRootOfUnity(ComplexRef out, u64 n, u64 k);
QUOR_API ComplexRef ccRootOfMinusOne(ComplexRef out, u64 n, u64 k);
QUOR_END_C

#endif
