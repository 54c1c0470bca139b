// The standard library's mathematical functions under their exported names.
#include <cmath>
#include <cstdint>

#include "quor/chars.h"

#define QUOR_WRAP1(name, fn) \
  extern "C" QUOR_API real name(real x) { return std::fn(x); }
#define QUOR_WRAP2(name, fn) \
  extern "C" QUOR_API real name(real x, real y) { return std::fn(x, y); }

QUOR_WRAP1(c_Acos, acos)
QUOR_WRAP1(c_Asin, asin)
QUOR_WRAP1(c_Atan, atan)
QUOR_WRAP2(c_Atan2, atan2)
QUOR_WRAP1(c_Acosh, acosh)
QUOR_WRAP1(c_Asinh, asinh)
QUOR_WRAP1(c_Atanh, atanh)
QUOR_WRAP1(c_Cos, cos)
QUOR_WRAP1(c_Sin, sin)
QUOR_WRAP1(c_Tan, tan)
QUOR_WRAP1(c_Cosh, cosh)
QUOR_WRAP1(c_Sinh, sinh)
QUOR_WRAP1(c_Tanh, tanh)
QUOR_WRAP1(c_Exp, exp)
QUOR_WRAP1(c_Exp2, exp2)
QUOR_WRAP1(c_Expm1, expm1)
QUOR_WRAP1(c_Log, log)
QUOR_WRAP1(c_Log10, log10)
QUOR_WRAP1(c_Log2, log2)
QUOR_WRAP1(c_Log1p, log1p)
QUOR_WRAP2(c_Pow, pow)
QUOR_WRAP1(c_Sqrt, sqrt)
QUOR_WRAP1(c_Cbrt, cbrt)
QUOR_WRAP2(c_Hypot, hypot)
QUOR_WRAP1(c_Erf, erf)
QUOR_WRAP1(c_Erfc, erfc)
QUOR_WRAP1(c_Tgamma, tgamma)
QUOR_WRAP1(c_Ceil, ceil)
QUOR_WRAP1(c_Floor, floor)
QUOR_WRAP1(c_Round, round)
QUOR_WRAP1(c_Trunc, trunc)
QUOR_WRAP1(c_Fabs, fabs)
QUOR_WRAP2(c_Copysign, copysign)
QUOR_WRAP2(c_Fdim, fdim)
QUOR_WRAP2(c_Fmax, fmax)
QUOR_WRAP2(c_Fmin, fmin)
QUOR_WRAP2(c_Fmod, fmod)
QUOR_WRAP2(c_Remainder, remainder)
QUOR_WRAP2(c_Nextafter, nextafter)

// lgamma_r: the plain lgamma writes the global signgam.
extern "C" QUOR_API real c_Lgamma(real x) {
  int sign;
  return lgamma_r(x, &sign);
}

// lround of a NaN or of a value outside the i32 range is undefined; answer INT32_MIN, the
// value the conversion gives on the usual platforms, without undefined behaviour.
extern "C" QUOR_API i32 c_Lround(real x) {
  const real r = std::round(x);
  if (!(r >= INT32_MIN && r <= INT32_MAX)) return INT32_MIN;
  return static_cast<i32>(r);
}

extern "C" QUOR_API real c_Fma(real x, real y, real z) { return std::fma(x, y, z); }

extern "C" QUOR_API real c_Remquo(real x, real y, int* q) {
  int dummy;
  return std::remquo(x, y, q ? q : &dummy);
}

extern "C" QUOR_API real c_Frexp(real x, int* e) {
  int dummy;
  return std::frexp(x, e ? e : &dummy);
}

extern "C" QUOR_API real c_Ldexp(real x, int e) { return std::ldexp(x, e); }

extern "C" QUOR_API real c_Modf(real x, real* ip) {
  real dummy;
  return std::modf(x, ip ? ip : &dummy);
}

extern "C" QUOR_API real c_Nan(const char* tag) { return std::nan(tag ? tag : ""); }

extern "C" QUOR_API u32 c_Isnan(real x) { return std::isnan(x) ? 1 : 0; }
