// The complex scalar: its named constants and its real-valued measures and tests.
//
// Functions whose names begin with cc write their result into their first argument, a
// ComplexRef (a reference in C++, a pointer in C), and return it; functions beginning with c,
// ci or cr take their complex arguments by value and return a real, a flag or a status.
#ifndef QUOR_COMPLEX_H
#define QUOR_COMPLEX_H

#include "quor/types.h"
#include "quor/value_types.h"

#ifdef __cplusplus
typedef Complex& ComplexRef;
#else
typedef Complex* ComplexRef;
#endif

QUOR_BEGIN_C
// (0, 0), (1, 0), (2, 0), (0, 1), (-1, 0), (0, -1); UndefinedComplex holds the undefined real
// ___NAN (0x7FF8000000000000) in both parts, so it equals nothing, itself included. They are
// constants of the library's image: no start-up code sets them.
QUOR_API extern const Complex ComplexZero;
QUOR_API extern const Complex ComplexOne;
QUOR_API extern const Complex ComplexTwo;
QUOR_API extern const Complex ComplexI;
QUOR_API extern const Complex UndefinedComplex;
QUOR_API extern const Complex ComplexMinusOne;
QUOR_API extern const Complex ComplexMinusI;

QUOR_API real cReal(Complex z);
QUOR_API real cImag(Complex z);
// The modulus by rHypot: it overflows only when the modulus does; 0 for (0, 0).
QUOR_API real cAbs(Complex z);
// re^2 + im^2 (rSqrNorm2D), which overflows beyond about 1.3e154.
QUOR_API real cAbs2(Complex z);
// The argument in (-pi, pi] (rAzimuth).
QUOR_API real cArg(Complex z);
// |re| + |im|.
QUOR_API real cNormL1(Complex z);
// Returns r = cAbs(*z) and divides the value by r in place when r > 0; a zero or NaN modulus
// leaves it unchanged.
QUOR_API real cNormalize(ComplexRef z);
// Bit 0 set when re < 0, bit 1 when im < 0 (-0.0 is not below zero).
QUOR_API u32 cQuadrant(Complex z);
// Both real parts and both imaginary parts have one sign (rHaveSameSign: a zero matches either).
QUOR_API bool cAreInSameQuadrant(Complex z, Complex w);
// z.re w.re + z.im w.im >= 0: a right angle and a zero operand count as acute.
QUOR_API bool cIsAngleAcute(Complex z, Complex w);
// cAbs, cNormL1 and cAbs2 of w - z.
QUOR_API real cDistance(Complex z, Complex w);
QUOR_API real cDistanceL1(Complex z, Complex w);
QUOR_API real cDistanceSquare(Complex z, Complex w);
QUOR_END_C

#endif
