// Pieces shared by the gamma family and its users (gamma.cpp, gamma_digamma.cpp, factorials.cpp,
// beta.cpp and the Bessel functions): the reflection's sine and tangent of pi x taken from the
// distance of x to the nearest integer, and the kernels of gamma_kernels.cpp, which keep gamma
// values within a few ulp up to the top of the range of doubles and beyond it as a factor and a
// power of two.
#ifndef QUOR_MATH_SPECIAL_GAMMA_KERNELS_H
#define QUOR_MATH_SPECIAL_GAMMA_KERNELS_H

#include <cmath>

#include "math/special/elementary/double_double.h"
#include "math/special/real_constants.h"
#include "quor/special.h"
#include "quor/types.h"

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

// ---- Numbers beyond the range of doubles

// factor * 2^exponent, the factor in [1/2, 1) or 0 (or not finite, which the value then is).
struct ScaledReal {
  real factor;
  i64 exponent;
};

ScaledReal ScaledOf(real x);
ScaledReal operator*(ScaledReal a, ScaledReal b);
ScaledReal operator/(ScaledReal a, ScaledReal b);
// The double nearest the value (rounded once more where it is subnormal): an infinity or a zero
// of the factor's sign beyond the range.
real ToReal(ScaledReal v);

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
// 1/2)) with m in [1/sqrt 2, sqrt 2), and m^y stays inside the doubles up to y = 2046.
inline constexpr real kLargestScaledGamma = 4000;

// Gamma(x + tail) for 0 < x <= kLargestScaledGamma, within a few ulp. tail is what a double does
// not hold of an argument formed by a sum (|tail| <= half an ulp of x); 0 for a double argument.
ScaledReal ScaledGamma(real x, real tail = 0);
// Gamma(a + b) for a sum that a double may not hold: its rounding goes into the tail.
ScaledReal ScaledGammaOfSum(real a, real b);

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
ScaledReal GammaRatioOfLargeBase(real b, real a);

}  // namespace quor

#endif
