// The complex circular and hyperbolic functions and their inverses, the means and the small
// utilities as plain functions of values; quor/complex_functions.h exports them in the cc form.
#ifndef QUOR_MATH_COMPLEX_COMPLEX_FUNCTIONS_H
#define QUOR_MATH_COMPLEX_COMPLEX_FUNCTIONS_H

#include "math/complex/complex_ops.h"

namespace quor {

Complex cCos(Complex z);
Complex cSin(Complex z);
Complex cTan(Complex z);
Complex cCot(Complex z);
Complex cCosh(Complex z);
Complex cSinh(Complex z);
Complex cTanh(Complex z);
Complex cCoth(Complex z);

// Principal values, continuous off the cuts, which are those of mpmath and C99: acos and asin
// on the real axis beyond +-1, atan beyond +-i, acot between -i and i, acosh on the real axis
// below 1, asinh on the imaginary axis beyond +-i, atanh on the real axis beyond +-1, acoth
// between -1 and 1. On a cut the sign of the zero part chooses the side whose limit is taken.
// At the poles (atanh and acoth at +-1, atan and acot at +-i) both parts are NaN.
Complex cAcos(Complex z);
Complex cAsin(Complex z);
Complex cAtan(Complex z);
Complex cAcot(Complex z);
Complex cAcosh(Complex z);
Complex cAsinh(Complex z);
Complex cAtanh(Complex z);
Complex cAcoth(Complex z);

Complex cMeanA(Complex z, Complex w);
Complex cMeanG(Complex z, Complex w);
Complex cMeanAGM(Complex z, Complex w);

Complex cConjugate(Complex z);
Complex cMulByConjugate(Complex z, Complex w);

}  // namespace quor

#endif
