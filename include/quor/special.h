// Elementary real functions of the scalar library and their variants: derivatives (D),
// antiderivatives (A), forms that stay accurate near 0 (T1, T2, T3, M1), one function computed
// from the value of another (From), angles from coordinates (XY, XR) and odd extensions (Sym).
//
// Outside its domain a function returns the undefined real ___NAN. The exponential returns
// ___NAN, not an infinity, above ___LnMaxReal and 0 below ___LnMinReal, and every function built
// on it (rExpM1, rExpT1, rExpT2, rExpSym, rExpSym10, rCosh, rSech, rCoshNRatio) inherits that.
// The logarithms return ___NAN at and below ___MinReal, zero included, not an infinity.
#ifndef QUOR_SPECIAL_H
#define QUOR_SPECIAL_H

#include "quor/types.h"

QUOR_BEGIN_C

// ---- The C library's functions under the library's names (their edge values are its own:
// rSqrt of a negative number is its NaN, rSinh overflows to an infinity). ----
QUOR_API real rSin(real x);
QUOR_API real rCos(real x);
QUOR_API real rTan(real x);
QUOR_API real rAsin(real x);
QUOR_API real rAtan(real x);
QUOR_API real rAsinh(real x);
QUOR_API real rAcosh(real x);
QUOR_API real rAtanh(real x);
QUOR_API real rSinh(real x);
QUOR_API real rTanh(real x);
QUOR_API real rCbrt(real x);
QUOR_API real rSqrt(real x);
QUOR_API real rLog1p(real x);
QUOR_API real rExp2(real x);
// x * 2^e.
QUOR_API real rLdexp(real x, i32 e);
// The mantissa in [0.5, 1) and, through e (may be null), the binary exponent.
QUOR_API real rFrexp(real x, i32* e);

// ---- Exponential and logarithm ----
// e^x; the undefined real above ___LnMaxReal (not an infinity), 0 below ___LnMinReal.
QUOR_API real rExp(real x);
// log2 x; the undefined real for x at or below ___MinReal (zero and negatives included).
QUOR_API real rLog2(real x);
// ln x, computed as ln 2 * rLog2(x): the same domain.
QUOR_API real rLog(real x);
// log10 x = log10 2 * rLog2(x).
QUOR_API real rLog10(real x);
// log_b x = rLog2(x) / rLog2(b); when rLog2(b) is not finite it is returned itself; b = 1
// divides by zero.
QUOR_API real rLogInBase(real x, real b);
// log_b x as rLogInBase, but the undefined real for b = 1.
QUOR_API real rLogRatio(real x, real b);
// sign(x) ln(1 + |x|) and sign(x) log10(1 + |x|).
QUOR_API real rLogSym(real x);
QUOR_API real rLogSym10(real x);
// sign(x) (e^|x| - 1) and sign(x) (10^|x| - 1), the inverses of rLogSym and rLogSym10.
QUOR_API real rExpSym(real x);
QUOR_API real rExpSym10(real x);
// e^x - 1, (e^x - 1)/x and (e^x - 1 - x)/x^2 (1 and 1/2 at x = 0).
QUOR_API real rExpM1(real x);
QUOR_API real rExpT1(real x);
QUOR_API real rExpT2(real x);
// The exponential series cut after its term x^n/n!: the sum of x^k/k! for k = 0 ... n. Terms
// past k = 2|x| + 64 change nothing and are not summed; where more than 2^20 terms would still be
// needed (|x| above half a million) the result is +infinity for x > 0, else the undefined real.
QUOR_API real rExpt(real x, u64 n);
// ln(1 + x)/x and (ln(1 + x) - x)/x^2 (1 and -1/2 at x = 0); x > -1.
QUOR_API real rLogT1(real x);
QUOR_API real rLogT2(real x);
// x ln x - x, the antiderivative of ln x that is 0 at x = 0; the undefined real for x < 0.
QUOR_API real rLogA(real x);

// ---- Powers and roots ----
// x^(1/n) of |x| (the sign of x is dropped: rRoot(-8, 3) is 2); x itself for n = 1, the
// undefined real for n = 0. Like rPow, it saturates at 0: rRoot(0, n) is ___MinReal.
QUOR_API real rRoot(real x, u64 n);
// |x|^n and sign(x) |x|^n by repeated squaring; 0 to a negative power is the undefined real.
QUOR_API real riAbsPower(real x, i64 n);
QUOR_API real riSignedPower(real x, i64 n);
// sign(x) |x|^y through the logarithm, saturating at ___MaxReal and ___MinReal.
QUOR_API real rSignedPower(real x, real y);
// (2/3) x^(3/2), 1/(2 sqrt x) and (sqrt(1 + x) - 1)/x (1/2 at x = 0).
QUOR_API real rSqrtA(real x);
QUOR_API real rSqrtD(real x);
QUOR_API real rSqrtT1(real x);
// (3/4) x^(4/3), 1/(3 x^(2/3)) and (cbrt(1 + x) - 1)/x (1/3 at x = 0).
QUOR_API real rCbrtA(real x);
QUOR_API real rCbrtD(real x);
QUOR_API real rCbrtT1(real x);
// sqrt(x^2 + y^2) without forming either square, so it overflows only when the result does;
// rNorm2D is the same function.
QUOR_API real rHypot(real x, real y);
QUOR_API real rNorm2D(real x, real y);
// sqrt(x^2 + y^2 + z^2) scaled by the largest magnitude, so it overflows only with the result.
QUOR_API real rNorm3D(real x, real y, real z);
// x^2 + y^2 and x^2 + y^2 + z^2, summed in that order.
QUOR_API real rSqrNorm2D(real x, real y);
QUOR_API real rSqrNorm3D(real x, real y, real z);

// ---- Circular functions and angles ----
// arccos x in [0, pi]; the undefined real for |x| > 1.
QUOR_API real rAcos(real x);
// arccos(x/r) and arcsin(x/r); a ratio beyond 1 in magnitude is taken as +-1, r = 0 (with
// |x| not above it) is the undefined real.
QUOR_API real rAcosXR(real x, real r);
QUOR_API real rAsinXR(real x, real r);
// The angle whose cosine is x/sqrt(x^2 + y^2), and the one whose sine is y/sqrt(x^2 + y^2).
QUOR_API real rAcosXY(real x, real y);
QUOR_API real rAsinXY(real x, real y);
// arctan(y/x) in [-pi/2, pi/2], the slope angle of the line through (0, 0) and (x, y); (0, 0)
// and NaN arguments give 0, x = 0 gives +-pi/2.
QUOR_API real rAtanXY(real x, real y);
// arctan(x/y) = rAtanXY(y, x).
QUOR_API real rAcotanXY(real x, real y);
// The polar angle of the point (x, y) in (-pi, pi].
QUOR_API real rAzimuth(real x, real y);
// 1/(1 + x^2), the derivative of arctan x.
QUOR_API real rAtanD(real x);
// 1 + tan^2 x, the derivative of tan x.
QUOR_API real rTanD(real x);
// -ln|cos x|, an antiderivative of tan x; the undefined real where cos x is 0.
QUOR_API real rTanA(real x);
// tan x / x and (tan x - x)/x^3 (1 and 1/3 at x = 0); the undefined real for |x| >= pi/2.
QUOR_API real rTanT1(real x);
QUOR_API real rTanT3(real x);
// (1 - cos x)/x^2 (1/2 at x = 0), (1 - cos x)/x and (cos x - 1)/x.
QUOR_API real rCosT2(real x);
QUOR_API real rCosT1(real x);
QUOR_API real rHsinc(real x);
// 1/cos x.
QUOR_API real rSec(real x);
// sqrt(1 - s^2): the cosine from the sine and the sine from the cosine (one function); the
// undefined real for |s| > 1.
QUOR_API real rCosFromSin(real s);
QUOR_API real rSinFromCos(real s);
// 1/sqrt(1 + t^2), the cosine from the tangent; sin_out (may be null) receives t times it.
QUOR_API real rCosSinFromTan(real t, real* sin_out);
// t/sqrt(1 + t^2), the sine from the tangent; cos_out (may be null) receives the cosine.
QUOR_API real rSinCosFromTan(real t, real* cos_out);
// tan 2x from tan x; the undefined real for |t| >= 1.
QUOR_API real rTan2XFromTanX(real t);
// The principal tan x from tan 2x: T/(1 + sqrt(1 + T^2)).
QUOR_API real rTanXFromTan2X(real T);
// Degrees to radians and back.
QUOR_API real rDegToRad(real x);
QUOR_API real rRadToDeg(real x);

// ---- Hyperbolic functions ----
// cosh x and 1/cosh x through rExp: the undefined real for |x| > ___LnMaxReal.
QUOR_API real rCosh(real x);
QUOR_API real rSech(real x);
// sqrt(1 + s^2), the cosh from the sinh.
QUOR_API real rCoshFromSinh(real s);
// sqrt(u^2 - 1) >= 0, the sinh from the cosh; the undefined real for u < 1.
QUOR_API real rSinhFromCosh(real u);
// sqrt(1 - 1/u^2) >= 0, the tanh from the cosh; the undefined real for |u| < 1.
QUOR_API real rTanhFromCosh(real u);
// s/sqrt(1 + s^2), the tanh from the sinh.
QUOR_API real rTanhFromSinh(real s);
// 1/sqrt(1 - t^2), the cosh from the tanh; sinh_out (may be null) receives t times it. For
// |t| > 1 the undefined real, and sinh_out is left as it was.
QUOR_API real rCoshSinhFromTanh(real t, real* sinh_out);
// t/sqrt(1 - t^2), the sinh from the tanh; cosh_out (may be null) receives the cosh. For
// |t| > 1 the undefined real, and cosh_out is left as it was.
QUOR_API real rSinhCoshFromTanh(real t, real* cosh_out);
// cosh x / cosh(n x) through rCosh (undefined when |n x| > ___LnMaxReal), and
// sinh x / sinh(n x) through rSinh (0/0, undefined, at x = 0).
QUOR_API real rCoshNRatio(real x, i64 n);
QUOR_API real rSinhNRatio(real x, i64 n);

QUOR_END_C

#endif
