// The named complex constants and the real-valued measures and tests of a complex value.
#include "math/complex/complex_ops.h"
#include "quor/complex.h"
#include "quor/scalars.h"
#include "quor/special.h"

using quor::RealAbs;

// Constant-initialised: they hold their values in the library's image before anything runs.
#define QUOR_COMPLEX_CONSTANT(name, re, im) \
  extern "C" QUOR_API constexpr Complex name = Complex(re, im)

// Besides the constants, these functions reduce a complex value to its two parts and combine them,
// largely through the library's real functions. The distances are the modulus, L1 and squared
// measures applied to w - z. Only cNormalize writes to its argument.
QUOR_COMPLEX_CONSTANT(ComplexZero, 0.0, 0.0);
QUOR_COMPLEX_CONSTANT(ComplexOne, 1.0, 0.0);
QUOR_COMPLEX_CONSTANT(ComplexTwo, 2.0, 0.0);
QUOR_COMPLEX_CONSTANT(ComplexI, 0.0, 1.0);
QUOR_COMPLEX_CONSTANT(UndefinedComplex, __builtin_nan(""), __builtin_nan(""));  // as ___NAN
QUOR_COMPLEX_CONSTANT(ComplexMinusOne, -1.0, 0.0);
QUOR_COMPLEX_CONSTANT(ComplexMinusI, 0.0, -1.0);

extern "C" QUOR_API real cReal(Complex z) { return z.re; }

extern "C" QUOR_API real cImag(Complex z) { return z.im; }

extern "C" QUOR_API real cAbs(Complex z) { return rHypot(z.re, z.im); }

extern "C" QUOR_API real cAbs2(Complex z) { return rSqrNorm2D(z.re, z.im); }

extern "C" QUOR_API real cArg(Complex z) { return rAzimuth(z.re, z.im); }

extern "C" QUOR_API real cNormL1(Complex z) { return RealAbs(z.re) + RealAbs(z.im); }

extern "C" QUOR_API real cNormalize(Complex& z) {
  const real r = cAbs(z);
  // (3, 4) becomes (0.6, 0.8) and 5 is returned. A zero or NaN modulus fails the test, so z stays
  // as it was.
  if (r > 0) z = z / r;
  return r;
}

// Bit 0 marks a negative real part, bit 1 a negative imaginary one: (-1, -1) gives 3, (1, -1)
// gives 2. A part of -0 counts as not negative.
extern "C" QUOR_API u32 cQuadrant(Complex z) { return (z.re < 0 ? 1u : 0u) | (z.im < 0 ? 2u : 0u); }

extern "C" QUOR_API bool cAreInSameQuadrant(Complex z, Complex w) {
  return rHaveSameSign(z.re, w.re) && rHaveSameSign(z.im, w.im);
}

extern "C" QUOR_API bool cIsAngleAcute(Complex z, Complex w) {
  // The dot product has the sign of the cosine; a right angle gives 0 and counts as acute.
  return z.re * w.re + z.im * w.im >= 0;
}

extern "C" QUOR_API real cDistance(Complex z, Complex w) { return cAbs(w - z); }

extern "C" QUOR_API real cDistanceL1(Complex z, Complex w) { return cNormL1(w - z); }

extern "C" QUOR_API real cDistanceSquare(Complex z, Complex w) { return cAbs2(w - z); }
