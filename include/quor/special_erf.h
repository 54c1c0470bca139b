// The error function family for real arguments: erf and erfc with their derivatives and
// antiderivatives, fast low-precision forms, the inverse error function, the imaginary error
// function erfi, Dawson's integral D(x) = e^(-x^2) int_0^x e^(t^2) dt with three derivatives and
// a rational approximation, the scaled complementary error function w(ix) = e^(x^2) erfc(x) with
// its derivative, and the Hilbert transform of a Gaussian.
//
// Failures: only the inverse error functions have a domain, (-1, 1); outside it, at +-1 included,
// they return the undefined real ___NAN. The functions that multiply by e^(x^2) (rErfi, rErfiD,
// rErfiD2, and rFaddeevaIw and rFaddeevaIwD for negative x) return ___NAN, as the library's
// exponential does, once x^2 exceeds ___LnMaxReal; a factor e^(-x^2) below e^___LnMinReal is 0.
// A NaN argument gives ___NAN. Nothing sets a status or prints.
//
// Accuracy: wherever the exact value is a normal double, the full-precision functions are within
// 1e-12 of it relative, or within 4 eps times the condition of the function where that is more
// (near its zeros); rErfInv is within 1e-13 relative over its whole domain. The Fast forms and
// rDawsonRa5 are closed-form approximations with the accuracy their comments state.
#ifndef QUOR_SPECIAL_ERF_H
#define QUOR_SPECIAL_ERF_H

#include "quor/types.h"

QUOR_BEGIN_C
// erf(x) and erfc(x) = 1 - erf(x): the C library's functions.
QUOR_API real rErf(real x);
QUOR_API real rErfc(real x);
// erf'(x) = (2/sqrt(pi)) e^(-x^2) and erf''(x) = -(4/sqrt(pi)) x e^(-x^2).
QUOR_API real rErfD(real x);
QUOR_API real rErfD2(real x);
// erfc'(x) = -(2/sqrt(pi)) e^(-x^2) and erfc''(x) = (4/sqrt(pi)) x e^(-x^2).
QUOR_API real rErfcD(real x);
QUOR_API real rErfcD2(real x);
// The antiderivative of erf, x erf(x) + e^(-x^2)/sqrt(pi), 1/sqrt(pi) at 0 (an even function).
QUOR_API real rErfA(real x);
// The antiderivative of erfc, x erfc(x) - e^(-x^2)/sqrt(pi), -1/sqrt(pi) at 0: minus the
// integral of erfc from x to infinity, so it tends to 0 from below for large x and to 2x for
// large negative x.
QUOR_API real rErfcA(real x);

// erf and erfc by the five-coefficient rational approximation of erfc on x >= 0, absolute error
// about 1.5e-7 (rErfFast(0) is 1e-9, not 0); rErfFast is odd and rErfcFast(-x) = 2 -
// rErfcFast(x).
QUOR_API real rErfFast(real x);
QUOR_API real rErfcFast(real x);

// The inverse error function: y with erf(y) = x, for -1 < x < 1; odd, 0 at 0, ___NAN at +-1 and
// beyond. Double precision over the whole domain, the doubles next to +-1 and the subnormals
// included.
QUOR_API real rErfInv(real x);
// The same to single precision, a polynomial in ln(1 - x^2) without refinement: within 1.3e-7
// relative for |x| up to 0.9966, and worse closer to +-1 (7e-3 at 1 - 1e-12).
QUOR_API real rErfInvFast(real x);

// The imaginary error function erfi(x) = -i erf(ix) = (2/sqrt(pi)) D(x) e^(x^2), and its first
// two derivatives (2/sqrt(pi)) e^(x^2) and (4/sqrt(pi)) x e^(x^2).
QUOR_API real rErfi(real x);
QUOR_API real rErfiD(real x);
QUOR_API real rErfiD2(real x);

// Dawson's integral D(x) (odd, 0.5380795069127684 at 1, near 1/(2x) for large |x|) and its
// first three derivatives D' = 1 - 2x D, D'' = 2((2x^2 - 1) D - x) and
// D''' = 4((x^2 - 1) + (3 - 2x^2) x D), which tend to 0 as -1/(2x^2), 1/x^3 and -3/x^4.
QUOR_API real rDawson(real x);
QUOR_API real rDawsonD(real x);
QUOR_API real rDawsonD2(real x);
QUOR_API real rDawsonD3(real x);
// x P(x^2)/Q(x^2) with a fifth- and a sixth-degree polynomial: a rational approximation of D(x)
// within 1.1e-5 relative, with its odd symmetry and its limits x at 0 and 1/(2x) for large |x|.
QUOR_API real rDawsonRa5(real x);

// The Faddeeva function on the imaginary axis, w(ix) = e^(x^2) erfc(x), the scaled complementary
// error function: 1 at 0, near 1/(sqrt(pi) x) for large x (finite for every positive x), 2
// e^(x^2) for large negative x, ___NAN once x^2 exceeds ___LnMaxReal there. The exponential is
// taken of x^2 split exactly into two doubles, which keeps w(ix) within 4 ulp from -26 to 27.
QUOR_API real rFaddeevaIw(real x);
// Its derivative 2x e^(x^2) erfc(x) - 2/sqrt(pi): -2/sqrt(pi) at 0, near -1/(sqrt(pi) x^2) for
// large x; ___NAN for large negative x as rFaddeevaIw.
QUOR_API real rFaddeevaIwD(real x);
// The Hilbert transform of e^(-x^2), (1/pi) PV int e^(-t^2)/(x - t) dt = (2/sqrt(pi)) D(x).
QUOR_API real rHilbertTransformOfGaussian(real x);
QUOR_END_C

#endif
