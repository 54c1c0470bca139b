// Complex circular and hyperbolic functions and their inverses, means, sums and products of
// variable argument lists, and small utilities. The cc functions write their result into their
// first argument and return it (quor/complex.h); nothing here has a status.
#ifndef QUOR_COMPLEX_FUNCTIONS_H
#define QUOR_COMPLEX_FUNCTIONS_H

#include "quor/complex.h"

// A function applied to every value of ccVaSumFunc and ccVaProductFunc.
typedef Complex (*ComplexVaFunction)(Complex z);

QUOR_BEGIN_C
// cos z = (cos x cosh y, -sin x sinh y), sin z = (sin x cosh y, cos x sinh y), tan = sin / cos
// and cot = cos / sin (no pole test: tan(pi/2) is about 1.6e16; beyond |y| = 20 tan and cot are
// formed as sin 2x / cosh 2y -+ i sign(y), where the quotient would overflow); cosh z = cos(z/i),
// sinh z = i sin(z/i), tanh z = -i tan(iz), coth z = i cot(iz). Like the real functions they
// stand on, cos, sin, cosh and sinh are NaN where cosh or sinh of a part exceeds the range.
QUOR_API ComplexRef ccCos(ComplexRef z);
QUOR_API ComplexRef ccSin(ComplexRef z);
QUOR_API ComplexRef ccTan(ComplexRef z);
QUOR_API ComplexRef ccCot(ComplexRef z);
QUOR_API ComplexRef ccCosh(ComplexRef z);
QUOR_API ComplexRef ccSinh(ComplexRef z);
QUOR_API ComplexRef ccTanh(ComplexRef z);
QUOR_API ComplexRef ccCoth(ComplexRef z);

// The inverse functions take their principal values, formed without cancellation (so that
// ccAcos(-1e8) and ccAsinh(1e8) keep their digits): Re acos in [0, pi], Re asin and Re atan in
// [-pi/2, pi/2], Re acosh >= 0. The cuts are acos and asin on the real axis beyond -1 and 1,
// atan on the imaginary axis beyond -i and i, acot between -i and i, acosh on the real axis
// below 1, asinh on the imaginary axis beyond -i and i, atanh on the real axis beyond -1 and 1,
// acoth between -1 and 1; on a cut the sign of the zero part says from which side the value is
// the limit (ccAcos(2 + 0i) = -1.3169579i, ccAcos(2 - 0i) = +1.3169579i). At the poles (atanh
// and acoth at -1 and 1, atan and acot at -i and i) both parts are NaN.
QUOR_API ComplexRef ccAcos(ComplexRef z);
QUOR_API ComplexRef ccAsin(ComplexRef z);
QUOR_API ComplexRef ccAtan(ComplexRef z);
QUOR_API ComplexRef ccAcot(ComplexRef z);
QUOR_API ComplexRef ccAcosh(ComplexRef z);
QUOR_API ComplexRef ccAsinh(ComplexRef z);
QUOR_API ComplexRef ccAtanh(ComplexRef z);
QUOR_API ComplexRef ccAcoth(ComplexRef z);

// (z + w) / 2; the square root of z w on the side of the arithmetic mean (its principal root,
// negated when that makes an obtuse angle with z + w); the arithmetic-geometric mean, iterated
// until the two values agree within ___5EpsReal relative (in the L1 norm) or a NaN appears.
QUOR_API ComplexRef ccMeanA(ComplexRef z, Complex w);
QUOR_API ComplexRef ccMeanG(ComplexRef z, Complex w);
QUOR_API ComplexRef ccMeanAGM(ComplexRef z, Complex w);

// Of n Complex values passed after the count (and the function): their sum, (0, 0) for n = 0;
// their product, (1, 0) for n = 0; the sum and product of f of each (UndefinedComplex for a
// null f); and 1 / (1/z1 + ... +
// 1/zn), which is (0, 0) as soon as a value of modulus 0 is met (the later values are not
// read) and has NaN parts for n = 0.
QUOR_API ComplexRef ccVaSum(ComplexRef result, u64 n, ...);
QUOR_API ComplexRef ccVaProduct(ComplexRef result, u64 n, ...);
QUOR_API ComplexRef ccVaSumFunc(ComplexRef result, u64 n, ComplexVaFunction f, ...);
QUOR_API ComplexRef ccVaProductFunc(ComplexRef result, u64 n, ComplexVaFunction f, ...);
QUOR_API ComplexRef ccVaSumInv(ComplexRef result, u64 n, ...);

// (x, -y).
QUOR_API ComplexRef ccConjugate(ComplexRef z);
// Each part of z with its magnitude and the sign of the part of w (a zero or NaN part of w
// counts as non-negative; a -0.0 in z with a non-negative w part stays -0.0).
QUOR_API ComplexRef ccCopySign(ComplexRef z, Complex w);
// rFloor of each part; rModf of each part, the integral parts written to *ip when ip is given;
// rRoundToEps of each part.
QUOR_API ComplexRef ccFloor(ComplexRef z);
QUOR_API ComplexRef ccModf(ComplexRef z, Complex* ip);
QUOR_API ComplexRef ccRoundToEps(ComplexRef z, real eps);
// z conj(w) = (x w.re + y w.im, y w.re - x w.im).
QUOR_API ComplexRef ccMulByConjugate(ComplexRef z, Complex w);
// The modulus of z with the argument of w: w |z| / |w|; (0, 0) when |w| is 0.
QUOR_API ComplexRef ccAbsC1ArgC2(ComplexRef z, Complex w);
// r (cos theta, sin theta) and (cos theta, sin theta), written to *out.
QUOR_API ComplexRef ccMagArg(ComplexRef out, real r, real theta);
QUOR_API ComplexRef ccUnity(ComplexRef out, real theta);
// The rising factorial z (z + 1) ... (z + n - 1) for n > 0, the falling factorial
// z (z - 1) ... (z + n + 1) for n < 0; (1, 0) for n = 0, (0, 0) for z = 0, z for n = +-1.
QUOR_API ComplexRef ccPochhammer(ComplexRef z, i64 n);
// z / n! and z n! as (z / |z|) (rDivByFact or rMulByFact of |z|): no overflow of n! on the way.
QUOR_API ComplexRef ccDivByFact(ComplexRef z, u64 n);
QUOR_API ComplexRef ccMulByFact(ComplexRef z, u64 n);
QUOR_END_C

#endif
