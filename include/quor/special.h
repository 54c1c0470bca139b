// Elementary real functions of the scalar library.
#ifndef QUOR_SPECIAL_H
#define QUOR_SPECIAL_H

#include "quor/types.h"

QUOR_BEGIN_C
// e^x; the undefined real above ___LnMaxReal (not an infinity), 0 below ___LnMinReal.
QUOR_API real rExp(real x);
// The platform's square root (a negative argument gives the platform's NaN).
QUOR_API real rSqrt(real x);
// sqrt(x^2 + y^2) without forming either square, so it overflows only when the result does.
QUOR_API real rHypot(real x, real y);
// log2 x; the undefined real for x at or below ___MinReal (zero and negatives included).
QUOR_API real rLog2(real x);
// ln x, computed as ln 2 * rLog2(x): the same domain.
QUOR_API real rLog(real x);
// |x|^n and sign(x) |x|^n by repeated squaring; 0 to a negative power is the undefined real.
QUOR_API real riAbsPower(real x, i64 n);
QUOR_API real riSignedPower(real x, i64 n);
// sign(x) |x|^y through the logarithm, saturating at ___MaxReal and ___MinReal.
QUOR_API real rSignedPower(real x, real y);
QUOR_END_C

#endif
