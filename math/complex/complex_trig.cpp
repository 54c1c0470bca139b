// Complex circular and hyperbolic functions and their inverses.
#include <cmath>

#include "math/complex/complex_exp_log.h"
#include "math/complex/complex_functions.h"
#include "quor/complex_functions.h"
#include "quor/special.h"
#include "runtime/numbers/real_constants.h"

using quor::RealAbs;

namespace quor {

namespace {

// Beyond |Im z| = 20, cos 2x / cosh 2y is below 2^-56: tan z is sin 2x / cosh 2y + i sign(y)
// to the last bit (where the quotient sin z / cos z would overflow to inf / inf from |y| = 355).
constexpr real kFlatTangent = 20;

// i z and -i z exactly, signed zeros included.
Complex TimesI(Complex z) { return {-z.im, z.re}; }
Complex TimesMinusI(Complex z) { return {z.im, -z.re}; }

// The angle of (x, y) in [-pi, pi], the sign of a zero y kept: the limit from that side.
real SignedAzimuth(real x, real y) { return std::copysign(rAzimuth(x, RealAbs(y)), y); }

// 1 / z scaled by the larger part, so that it neither overflows nor underflows before the
// result does; a zero part of z gives an exact zero of the opposite sign.
Complex Reciprocal(Complex z) {
  if (RealAbs(z.re) >= RealAbs(z.im)) {
    const real ratio = z.im / z.re, d = z.re + z.im * ratio;
    return {1.0 / d, -ratio / d};
  }
  const real ratio = z.re / z.im, d = z.re * ratio + z.im;
  return {ratio / d, -1.0 / d};
}

// acos and asin of z from A = (|z + 1| + |z - 1|) / 2 and B = x / A, with cos(Re acos z) = B
// and cosh(Im acos z) = A (the decomposition of Hull, Fairgrieve and Tang): where B is near 1
// the real parts come from sqrt(A^2 - x^2) formed without cancellation, and where A is near 1
// the imaginary part from A - 1 formed the same way. The parts are those of |x| + i|y|; the
// callers put the signs back.
struct ArcParts {
  real acos_re;  // in [0, pi/2]
  real asin_re;  // in [0, pi/2]
  real im;       // acosh A >= 0
};

ArcParts ArcCosineParts(real x_signed, real y_signed) {
  const real x = RealAbs(x_signed), y = RealAbs(y_signed);
  const real r = rHypot(x + 1, y), t = rHypot(x - 1, y);
  const real a = 0.5 * (r + t);
  const real b = x / a;
  const real y2 = y * y;
  ArcParts out;
  if (b <= 0.6417) {
    out.acos_re = rAcos(b);
    out.asin_re = rAsin(b);
  } else {
    // sqrt(A^2 - x^2) = sqrt((A + x)(A - x)), A - x from r - (x + 1) = y^2 / (r + x + 1).
    const real root = x <= 1 ? rSqrt(0.5 * (a + x) * (y2 / (r + x + 1) + (t + (1 - x))))
                             : y * rSqrt(0.5 * (a + x) * (1 / (r + x + 1) + 1 / (t + (x - 1))));
    out.acos_re = rAtan(root / x);
    out.asin_re = rAtan(x / root);
  }
  if (a <= 1.5) {
    if (x < 1 && y < 1e-100) {
      out.im = y / rSqrt((1 - x) * (1 + x));  // y^2 would underflow below
    } else {
      const real am1 = x < 1 ? 0.5 * (y2 / (r + x + 1) + y2 / (t + (1 - x)))
                             : 0.5 * (y2 / (r + x + 1) + (t + (x - 1)));
      out.im = rLog1p(am1 + rSqrt(am1 * (a + 1)));
    }
  } else if (a < 1e8) {
    out.im = rLog(a + rSqrt((a - 1) * (a + 1)));
  } else {
    out.im = rLog(a) + kLn2;  // a + sqrt(a^2 - 1) = 2a to rounding
  }
  return out;
}

// atanh z = (log1p(4x / |1 - z|^2) / 4, arg(1 - |z|^2 + 2iy) / 2); where that argument of
// log1p is not small, the difference of ln|1 + z| and ln|1 - z|, which then differ by at least
// ln sqrt 2. NaN parts at the poles +-1.
Complex AtanhPrincipal(Complex z) {
  const real x = z.re, y = z.im;
  if (y == 0 && (x == 1 || x == -1)) return UndefinedComplex;
  const real below = (1 - x) * (1 - x) + y * y;
  const real q = 4 * x / below;
  const real re =
      RealAbs(q) < 0.5 ? 0.25 * rLog1p(q) : 0.5 * (rLog(rHypot(1 + x, y)) - rLog(rHypot(1 - x, y)));
  return {re, 0.5 * SignedAzimuth((1 - x) * (1 + x) - y * y, 2 * y)};
}

}  // namespace

Complex cCos(Complex z) { return {rCos(z.re) * rCosh(z.im), (-rSin(z.re)) * rSinh(z.im)}; }

Complex cSin(Complex z) { return {rSin(z.re) * rCosh(z.im), rCos(z.re) * rSinh(z.im)}; }

Complex cTan(Complex z) {
  if (RealAbs(z.im) > kFlatTangent)
    return {2 * rSin(2 * z.re) * rExp(-2 * RealAbs(z.im)), z.im > 0 ? 1.0 : -1.0};
  return cSin(z) / cCos(z);
}

Complex cCot(Complex z) {
  if (RealAbs(z.im) > kFlatTangent)
    return {2 * rSin(2 * z.re) * rExp(-2 * RealAbs(z.im)), z.im > 0 ? -1.0 : 1.0};
  return cCos(z) / cSin(z);
}

Complex cCosh(Complex z) { return cCos(z / ComplexI); }

Complex cSinh(Complex z) { return ComplexI * cSin(z / ComplexI); }

Complex cTanh(Complex z) { return ComplexMinusI * cTan(ComplexI * z); }

Complex cCoth(Complex z) { return ComplexI * cCot(ComplexI * z); }

Complex cAcos(Complex z) {
  if (cIsNaN(z)) return UndefinedComplex;
  const ArcParts p = ArcCosineParts(z.re, z.im);
  return {z.re < 0 ? kPi - p.acos_re : p.acos_re, -std::copysign(p.im, z.im)};
}

Complex cAsin(Complex z) {
  if (cIsNaN(z)) return UndefinedComplex;
  const ArcParts p = ArcCosineParts(z.re, z.im);
  return {std::copysign(p.asin_re, z.re), std::copysign(p.im, z.im)};
}

Complex cAtan(Complex z) {
  if (cIsNaN(z)) return UndefinedComplex;
  return TimesMinusI(AtanhPrincipal(TimesI(z)));
}

Complex cAcot(Complex z) {
  if (cIsNaN(z)) return UndefinedComplex;
  if (z == Complex(0.0, 0.0)) return {kHalfPi, -z.re};
  return TimesMinusI(AtanhPrincipal(TimesI(Reciprocal(z))));
}

Complex cAcosh(Complex z) {
  const Complex a = cAcos(z);
  return std::signbit(z.im) ? TimesMinusI(a) : TimesI(a);
}

Complex cAsinh(Complex z) { return TimesMinusI(cAsin(TimesI(z))); }

Complex cAtanh(Complex z) {
  if (cIsNaN(z)) return UndefinedComplex;
  return AtanhPrincipal(z);
}

Complex cAcoth(Complex z) {
  if (cIsNaN(z)) return UndefinedComplex;
  if (z == Complex(0.0, 0.0)) return {z.re, std::copysign(kHalfPi, z.im)};
  return AtanhPrincipal(Reciprocal(z));
}

}  // namespace quor

#define QUOR_COMPLEX_UNARY(name, plain) \
  extern "C" QUOR_API Complex& name(Complex& z) { return z = quor::plain(z); }

QUOR_COMPLEX_UNARY(ccCos, cCos)
QUOR_COMPLEX_UNARY(ccSin, cSin)
QUOR_COMPLEX_UNARY(ccTan, cTan)
QUOR_COMPLEX_UNARY(ccCot, cCot)
QUOR_COMPLEX_UNARY(ccCosh, cCosh)
QUOR_COMPLEX_UNARY(ccSinh, cSinh)
QUOR_COMPLEX_UNARY(ccTanh, cTanh)
QUOR_COMPLEX_UNARY(ccCoth, cCoth)
QUOR_COMPLEX_UNARY(ccAcos, cAcos)
QUOR_COMPLEX_UNARY(ccAsin, cAsin)
QUOR_COMPLEX_UNARY(ccAtan, cAtan)
QUOR_COMPLEX_UNARY(ccAcot, cAcot)
QUOR_COMPLEX_UNARY(ccAcosh, cAcosh)
QUOR_COMPLEX_UNARY(ccAsinh, cAsinh)
QUOR_COMPLEX_UNARY(ccAtanh, cAtanh)
QUOR_COMPLEX_UNARY(ccAcoth, cAcoth)
