// Pieces shared by the gamma family and its users (gamma.cpp, gamma_digamma.cpp, factorials.cpp,
// beta.cpp and the Bessel functions): the reflection's sine and tangent of pi x taken from the
// distance of x to the nearest integer, and the kernels of gamma_kernels.cpp, which keep gamma
// values within a few ulp up to the top of the range of doubles and beyond it as a factor and a
// power of two.
#ifndef QUOR_MATH_SPECIAL_GAMMA_KERNELS_H
#define QUOR_MATH_SPECIAL_GAMMA_KERNELS_H

#include <cmath>
#include <cstring>
#include <limits>

#include "math/special/elementary/double_double.h"
#include "quor/special.h"
#include "quor/types.h"
#include "runtime/numbers/real_constants.h"

namespace quor {

// x - n for the integer n nearest x, in [-1/2, 1/2]. The difference is exact, so pi times it
// carries one rounding however large x is, where pi x itself would lose |x| eps/2 of the angle;
// at an integer it is exactly 0.
inline real OffsetFromNearestInteger(real x) { return x - std::round(x); }

// sin(pi x) with its sign, from the offset above: sin(pi (n + r)) = (-1)^n sin(pi r).
inline real SinPi(real x) {
  const real n = std::round(x);
  const real s = rSin(kPi * (x - n));
  return std::fmod(n, 2.0) == 0 ? s : -s;
}

// pi / tan(pi x), from the offset above (the tangent has period pi): +infinity at the integers.
inline real PiCotPi(real x) { return kPi / rTan(kPi * OffsetFromNearestInteger(x)); }

// ---- Bits of doubles: the C library's frexp, ldexp and round are calls, and these few bit
// operations on the normal doubles the kernels meet are a good part of the time of a gamma value.

inline constexpr int kExponentBias = 1023;
inline constexpr int kMantissaBits = 52;
inline constexpr u64 kExponentMask = 0x7ff;

inline u64 BitsOf(real x) {
  u64 bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

inline real RealOfBits(u64 bits) {
  real x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// The biased exponent field: 0 for zeros and subnormals, kExponentMask beyond the finite.
inline int ExponentField(real x) {
  return static_cast<int>((BitsOf(x) >> kMantissaBits) & kExponentMask);
}

inline bool IsNormalNumber(real x) {
  const int field = ExponentField(x);
  return field != 0 && field != static_cast<int>(kExponentMask);
}

// x = m 2^e with m in [1/2, 1) of the sign of x, for a normal x.
inline real SplitNormal(real x, int* e) {
  *e = ExponentField(x) - (kExponentBias - 1);
  const u64 mask = kExponentMask << kMantissaBits;
  return RealOfBits((BitsOf(x) & ~mask) | (static_cast<u64>(kExponentBias - 1) << kMantissaBits));
}

// 2^n for -1022 <= n <= 1023.
inline real TwoToThe(int n) {
  return RealOfBits(static_cast<u64>(n + kExponentBias) << kMantissaBits);
}

// A whole number nearest x (a tie either way) for |x| < 2^51: adding 1.5 2^52 rounds away the
// fraction, and subtracting it again is exact.
inline real NearestWhole(real x) {
  constexpr real kShift = 0x1.8p52;
  return (x + kShift) - kShift;
}

// ---- Numbers beyond the range of doubles

// factor * 2^exponent, the factor in [1/2, 1) or 0 (or not finite, which the value then is).
struct ScaledReal {
  real factor;
  i64 exponent;
};

inline ScaledReal ScaledOf(real x) {
  int e = 0;
  if (IsNormalNumber(x)) {
    const real f = SplitNormal(x, &e);
    return {f, e};
  }
  if (x == 0 || !std::isfinite(x)) return {x, 0};
  const real f = std::frexp(x, &e);  // subnormal
  return {f, e};
}

inline ScaledReal operator*(ScaledReal a, ScaledReal b) {
  ScaledReal r{a.factor * b.factor, a.exponent + b.exponent};
  if (std::fabs(r.factor) < 0.5 && r.factor != 0) {
    r.factor *= 2.0;
    --r.exponent;
  }
  return r;
}

inline ScaledReal operator/(ScaledReal a, ScaledReal b) {
  ScaledReal r{a.factor / b.factor, a.exponent - b.exponent};
  if (std::fabs(r.factor) >= 1.0 && std::isfinite(r.factor)) {
    r.factor *= 0.5;
    ++r.exponent;
  }
  return r;
}

// The double nearest the value (rounded once more where it is subnormal): an infinity or a zero
// of the factor's sign beyond the range.
inline real ToReal(ScaledReal v) {
  // Beyond these exponents the value is an infinity or a zero whatever the factor is.
  constexpr i64 kLargestExponent = 1100, kSmallestExponent = -1200;
  if (v.factor == 0 || !std::isfinite(v.factor)) return v.factor;
  if (v.exponent > kLargestExponent) return v.factor * std::numeric_limits<real>::infinity();
  if (v.exponent < kSmallestExponent) return v.factor * 0.0;
  // factor 2^e is normal for e from -1021 on, and rounds once below (ldexp).
  if (v.exponent >= -1021 && v.exponent <= kExponentBias) {
    return v.factor * TwoToThe(static_cast<int>(v.exponent));
  }
  return std::ldexp(v.factor, static_cast<int>(v.exponent));
}

// ln |v|: the logarithm of the factor and the exponent times ln 2, whose product keeps its digits
// for every exponent (ln 2 in two parts, the first exact times a whole number below 2^20).
real LnOfScaled(ScaledReal v);
// The same as hi + lo, within about 3e-17 of ln |v| (the rounding of the factor's logarithm):
// for logarithms of hundreds, where a double keeps only 6e-14.
DoubleDouble LnOfScaledAsDoubleDouble(ScaledReal v);

// A product of many factors as a double-double times 2^exponent.
struct ScaledProduct {
  DoubleDouble value;
  i64 exponent;
};

// x (x + 1) ... (x + count - 1) (rising) or x (x - 1) ... (x - count + 1) (falling), each factor
// formed exactly and the product carried in double-double, for a finite x and count >= 1. The
// walk stops early, with `overflows` set, once the product is so large that no later factor can
// bring it back into the range of doubles (every later factor is at least 1 in size).
struct SteppedProduct {
  ScaledProduct product;
  bool overflows;
  u64 factors;  // the factors multiplied, count or fewer where the walk stopped early
};
SteppedProduct ProductOfSteps(real x, u64 count, bool rising);
real ToReal(const ScaledProduct& p);
ScaledReal ScaledOf(const ScaledProduct& p);

// ---- Gamma values

// n! rounded to the nearest double for n <= kLastTabledFactorial (171! overflows).
inline constexpr u64 kLastTabledFactorial = 170;
real TabledFactorial(u64 n);

// ln Gamma(1 + t) for -1/2 <= t <= 3/2 from t itself (1 + t is never formed), within a few ulp.
real LnGammaOnePlus(real t);

// The largest argument of ScaledGamma: its power x^(x - 1/2) is formed as m^(x - 1/2) 2^(e (x -
// 1/2)) with m in [1/sqrt 2, sqrt 2); m^y stays inside the doubles up to y = 2046 and is the square
// of m^(y/2) (a scaled value) beyond, one rounding more. Beyond 4000 every gamma value a finite
// binomial coefficient, beta value or product by a factorial needs has another form.
inline constexpr real kLargestScaledGamma = 4000;

// A logarithm of a few units at most as hi + lo: its larger terms enter through TwoSum, so that
// no rounding of their sum is lost, the small ones (below 0.01 or so) straight into lo.
struct LogSum {
  real hi = 0;
  real lo = 0;

  void Add(real term) {
    const DoubleDouble s = TwoSum(hi, term);
    hi = s.hi;
    lo += s.lo;
  }
  void AddSmall(real term) { lo += term; }
};

// A gamma value, or a product or quotient of gamma values, as power e^(log): the exponential is
// taken once, when the value is asked for, so a quotient of three gamma values costs three
// powers and one exponential and rounds once at the end.
struct GammaParts {
  ScaledReal power;
  LogSum log;
};

inline GammaParts PartsOf(ScaledReal v) { return {v, LogSum{}}; }
GammaParts operator*(const GammaParts& a, const GammaParts& b);
GammaParts operator/(const GammaParts& a, const GammaParts& b);
ScaledReal ValueOf(const GammaParts& parts);

// Gamma(x + tail) for 0 < x <= kLargestScaledGamma, within a few ulp. tail is what a double does
// not hold of an argument formed by a sum (|tail| <= half an ulp of x); 0 for a double argument.
GammaParts GammaPartsOf(real x, real tail = 0);
ScaledReal ScaledGamma(real x, real tail = 0);
// Gamma(a + b) for a sum that a double may not hold: its rounding goes into the tail.
GammaParts GammaPartsOfSum(real a, real b);

// Gamma(x) for ___SqrtEpsReal < x < kStirlingGammaFrom (a double, finite there), and for
// -kStirlingGammaFrom < x < -___SqrtEpsReal not a negative integer: the series of ln Gamma near 2
// and a double-double product of exact factors.
inline constexpr real kStirlingGammaFrom = 13;
real GammaBelowStirling(real x);
real ReciprocalGammaBelowStirling(real x);
// ln |Gamma(x)| on the same ranges, x outside [1/2, 5/2].
real LnGammaBelowStirling(real x);

// B_2k / (2k (2k - 1)) for k = 1 ... 8: Stirling's series ln Gamma(z) - ((z - 1/2) ln z - z +
// ln sqrt(2 pi)) ~ sum c_k / z^(2k - 1). At z = 10 the first term left out is below 2e-18.
inline constexpr real kStirlingSeries[8] = {1.0 / 12,    -1.0 / 360,        1.0 / 1260,
                                            -1.0 / 1680, 1.0 / 1188,        -691.0 / 360360.0,
                                            1.0 / 156,   -3617.0 / 122400.0};
inline constexpr int kStirlingTerms = 8;

// ln Gamma(z) - ((z - 1/2) ln z - z + ln sqrt(2 pi)) for z >= 10 (Stirling's series; the first
// term left out is below 2e-18 there).
real StirlingCorrection(real z);

// Gamma(b + a) / Gamma(b) for b >= kStirlingGammaFrom and 0 <= a with a^2 / b of order 1 at
// most (the error grows with it): b^a from the power of exact arguments, times the exponential
// of a remainder of the size of a^2 / (2 b).
GammaParts GammaRatioOfLargeBase(real b, real a);

// ---- Scaling by large powers and factorials

// q e^L through logarithms: the infinity of q's sign past the largest double, 0 below the
// smallest; q itself when it is 0 or NaN.
real TimesExpOf(real q, real L);

// q x^s / s!, the factor of an s-fold integral of a power series, for s >= 1; 0 for x = 0.
real TimesPowerOverFactorial(real q, real x, u64 s);

}  // namespace quor

#endif
