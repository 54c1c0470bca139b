// The gamma function, its reciprocal and its logarithm, with their forms near x = 0.
//
// Gamma and 1/Gamma come from the kernels of gamma_kernels.cpp, never as the exponential of ln
// Gamma (which would lose up to 700 eps near the top of the range): whole arguments up to 171
// from the table of factorials, the others below 13 in size from the series of ln Gamma about 2
// and a product of exact factors, from 13 up from Stirling's formula with its power taken apart,
// and below -13 through the reflection Gamma(x) Gamma(-x) = -pi / (x sin(pi x)), whose -x is
// exact where 1 - x would be rounded. The values pass smoothly into the subnormal numbers.
//
// ln Gamma of positive arguments is Stirling's series (as a continued fraction) at 8.5 and
// above; between 1/2 and 5/2, where ln Gamma has its zeros at 1 and 2, its Taylor series about
// 2; elsewhere below 8.5 in size the logarithm of the series and the product above, which do not
// cancel as the recurrence down from 8.5 did. Arguments within ___SqrtEpsReal of 0 go through
// Gamma(x) = 1/x + (Gamma(x) - 1/x) and its small polynomial.
#include <cmath>

#include "math/special/elementary/elementary_kernels.h"
#include "math/special/gamma/gamma_kernels.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "quor/special_gamma.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// ln Gamma(z) - ((z - 1/2) ln z - z + ln sqrt(2 pi)) = a0/(z + a1/(z + a2/(z + ... a6/z))):
// the Stieltjes continued fraction of Stirling's series, cut after a6.
constexpr real kStirlingFraction[7] = {0.08333333333333333, 0.03333333333333333, 0.2523809523809524,
                                       0.5256064690026954,  1.0115230681268417,  1.5174736491532874,
                                       2.2694889742049598};
// The fraction is taken at this argument and above; below it the recurrence shifts up first.
constexpr real kStirlingStart = 8.5;

// Taylor coefficients of (Gamma(1 + x) - 1)/x and of ln Gamma(1 + x)/x, taken strictly below
// ___Root4EpsReal in magnitude, where their sixth terms are below eps.
constexpr real kGammaT1Series[6] = {-0.5772156649015329, 0.9890559953279725,  -0.9074790760808863,
                                    0.9817280868344002,  -0.9819950689031453, 0.9931491146212762};
constexpr real kLnGammaT1Series[6] = {-0.5772156649015329,  0.8224670334241132,
                                      -0.40068563438653143, 0.27058080842778454,
                                      -0.20738555102867398, 0.1695571769974082};

// ln Gamma(1 + t) is summed from the series about 2 for t in this range.
constexpr real kSeriesOffsetLow = -0.5;
constexpr real kSeriesOffsetHigh = 1.5;

// Gamma(x) passes the largest double here.
constexpr real kLargestFiniteGamma = 171.62437695630272;
// The smallest normal double.
constexpr real kSmallestNormal = 0x1p-1022;

bool InSeriesRange(real t) { return t >= kSeriesOffsetLow && t <= kSeriesOffsetHigh; }

bool IsNegativeInteger(real x) { return x == std::round(x); }

bool IsWhole(real x) { return x == std::floor(x); }

// No value at a NaN and none at -infinity, where Gamma has no limit.
bool HasNoValue(real x) { return std::isnan(x) || x == ___MnsINF; }

real LnGammaStirling(real z) {
  real fraction = kStirlingFraction[6] / z;
  for (int k = 5; k >= 0; --k) fraction = kStirlingFraction[k] / (z + fraction);
  const real log_z = rLog(z);
  // (z - 1/2) ln z passes ___MaxReal a little before ln Gamma(z) does (near z = 2.55e305);
  // there the same terms are grouped as z (ln z - 1) - (ln z)/2.
  if (z > ___SqrtMaxReal) return z * (log_z - 1.0) - 0.5 * log_z + kLnSqrtTwoPi + fraction;
  return (z - 0.5) * log_z + kLnSqrtTwoPi - z + fraction;
}

// ln Gamma(x) for x > ___SqrtEpsReal. (LnGammaOnePlus takes t itself: 1 + t is never formed,
// so t keeps all its digits near 0, and the zeros at t = 0 and t = 1 come out exactly.)
real LnGammaPositive(real x) {
  const real offset = x - 1.0;  // exact for x up to 5/2
  if (InSeriesRange(offset)) return LnGammaOnePlus(offset);
  if (x < kStirlingStart) return LnGammaBelowStirling(x);
  return LnGammaStirling(x);
}

// ln |Gamma(x)| = ln Gamma(1 + x) - ln |x| for 0 < |x| <= ___SqrtEpsReal; the C library's
// logarithm also takes the subnormal x, where sin(pi x) of the reflection would lose its digits.
real LnGammaNearZero(real x) {
  if (x == 0) return ___NAN;
  return x * Horner(kLnGammaT1Series, x) - std::log(RealAbs(x));
}

// Gamma(x) = 1/x + (Gamma(x) - 1/x) for 0 < |x| <= ___SqrtEpsReal; the undefined real where
// 1/x overflows.
real GammaNearZero(real x) {
  const real inverse = 1.0 / x;
  if (!std::isfinite(inverse)) return ___NAN;
  return inverse + Horner(kGammaT1Series, x);
}

// 1/Gamma(1 + x) = 1/(x Gamma(x)).
real ReciprocalGammaOnePlus(real x) {
  if (RealAbs(x) < ___Root4EpsReal) return 1.0 / (1.0 + x * Horner(kGammaT1Series, x));
  const real reciprocal = r1DivGamma(x);
  if (std::isfinite(reciprocal)) return reciprocal / x;
  // 1/Gamma(x) overflows for x below about -171, where 1/Gamma(1 + x), |x| times smaller, may
  // not; 1 + x is exact there.
  return r1DivGamma(1.0 + x);
}

// 1/(x Gamma(x - n)) for n >= 1 from value = 1/(x Gamma(x)), one factor x - k at a time. Every
// partial product is itself 1/(x Gamma(x - k)), so it reaches 0 only at an exact zero factor and
// overflows only when the result does: past that point each factor is negative and at least 1
// in size, so only the sign of the infinity is left to settle.
real DescendingProduct(real value, real x, u64 n) {
  for (u64 k = 1; k <= n; ++k) {
    value *= x - static_cast<real>(k);
    if (value == 0) return value;
    if (std::isinf(value)) return (n - k) % 2 == 0 ? value : -value;
  }
  return value;
}

// 1/(x Gamma(x - n)) for n >= 1 and x above about 170.6, where 1/Gamma(1 + x) underflows and
// the product cannot start. Below x - n = 0 it is the reflection
// (-1)^n sin(pi x) Gamma(n + 1 - x)/(pi x), whose sine takes x itself and not the rounded x - n.
real ReciprocalPastUnderflow(real x, i64 n) {
  const real shifted = x - static_cast<real>(n);
  if (shifted > 0) return r1DivGamma(shifted) / x;
  const real sine = SinPi(x);
  if (sine == 0) return 0.0;  // x - n is a pole of Gamma
  const bool negative = (sine < 0) != (n % 2 != 0);
  const real size =
      rExp(rLog(RealAbs(sine)) + rGammaLn(static_cast<real>(n) + 1.0 - x) - kLnPi - rLog(x));
  if (rIsNAN(size)) return negative ? ___MnsINF : ___PlsINF;
  return negative ? -size : size;
}

// 1/(x Gamma(x + m)) for m >= 1 from value = 1/Gamma(1 + x), dividing by x + k one at a time.
// The partial quotients are 1/(x Gamma(x + k + 1)), which can underflow only once x + k is well
// above 1; every later divisor is larger still, so the result is 0 as well.
real AscendingQuotient(real value, real x, u64 m) {
  value /= x;
  for (u64 k = 1; k < m; ++k) {
    value /= x + static_cast<real>(k);
    if (value == 0) return value;
  }
  return value;
}

}  // namespace

extern "C" QUOR_API real rGammaLn(real x) {
  if (HasNoValue(x)) return ___NAN;
  if (x > ___SqrtEpsReal) return x == ___PlsINF ? x : LnGammaPositive(x);
  if (RealAbs(x) <= ___SqrtEpsReal) return LnGammaNearZero(x);
  if (IsNegativeInteger(x)) return ___NAN;
  if (x > -kStirlingGammaFrom) return LnGammaBelowStirling(x);
  // ln |Gamma(x)| = ln pi - ln |x sin(pi x)| - ln Gamma(-x).
  return kLnPi - rLog(RealAbs(x * SinPi(x))) - LnGammaPositive(-x);
}

extern "C" QUOR_API real rGamma(real x) {
  if (HasNoValue(x)) return ___NAN;
  if (x > ___SqrtEpsReal) {
    if (x > kLargestFiniteGamma) return ___NAN;
    if (IsWhole(x)) return TabledFactorial(static_cast<u64>(x) - 1);
    if (x < kStirlingGammaFrom) return GammaBelowStirling(x);
    const real value = ToReal(ScaledGamma(x));
    return std::isinf(value) ? ___NAN : value;
  }
  if (RealAbs(x) <= ___SqrtEpsReal) return x == 0 ? ___NAN : GammaNearZero(x);
  if (IsNegativeInteger(x)) return ___NAN;
  if (x > -kStirlingGammaFrom) return GammaBelowStirling(x);
  // -pi / (x sin(pi x) Gamma(-x)), a zero of its sign once Gamma(-x) is out of reach.
  const real denominator = x * SinPi(x);
  if (-x > kLargestScaledGamma) return denominator < 0 ? 0.0 : -0.0;
  return ToReal(ScaledOf(-kPi / denominator) / ScaledGamma(-x));
}

extern "C" QUOR_API real r1DivGamma(real x) {
  if (HasNoValue(x)) return ___NAN;
  if (x > ___SqrtEpsReal) {
    if (x > kLargestScaledGamma) return 0.0;
    if (IsWhole(x) && x <= kLastTabledFactorial + 1) {
      return 1.0 / TabledFactorial(static_cast<u64>(x) - 1);
    }
    if (x < kStirlingGammaFrom) return ReciprocalGammaBelowStirling(x);
    return ToReal(ScaledOf(1.0) / ScaledGamma(x));
  }
  // x / Gamma(1 + x): no logarithm of |x|, whose rounding would grow with |ln x|.
  if (RealAbs(x) <= ___SqrtEpsReal) return x / (1.0 + x * Horner(kGammaT1Series, x));
  if (IsNegativeInteger(x)) return 0.0;
  if (x > -kStirlingGammaFrom) return ReciprocalGammaBelowStirling(x);
  // -x sin(pi x) Gamma(-x) / pi, an infinity of its sign once Gamma(-x) is out of reach.
  const real factor = -x * SinPi(x) / kPi;
  if (-x > kLargestScaledGamma) return factor < 0 ? ___MnsINF : ___PlsINF;
  return ToReal(ScaledOf(factor) * ScaledGamma(-x));
}

extern "C" QUOR_API real rGammaT1(real x) {
  if (std::isnan(x)) return ___NAN;
  if (RealAbs(x) < ___Root4EpsReal) return Horner(kGammaT1Series, x);
  // Gamma(x) and 1/x cancel near 0; (Gamma(1 + x) - 1)/x keeps the digits.
  if (InSeriesRange(x)) return rExpM1(LnGammaOnePlus(x)) / x;
  return rGamma(x) - 1.0 / x;
}

extern "C" QUOR_API real rGammaLnT1(real x) {
  if (std::isnan(x)) return ___NAN;
  if (RealAbs(x) < ___Root4EpsReal) return Horner(kLnGammaT1Series, x);
  // The rounding of 1 + x would cost eps/|x| of the result near 0.
  if (InSeriesRange(x)) return LnGammaOnePlus(x) / x;
  return rGammaLn(1.0 + x) / x;
}

extern "C" QUOR_API real r1DivGammaT1(real x, i64 n) {
  if (HasNoValue(x)) return ___NAN;
  if (n < 0 && x == 0) return ___NAN;  // a pole of 1/x
  const real start = ReciprocalGammaOnePlus(x);
  if (n == 0) return start;
  if (n > 0) {
    // (A subnormal start would carry its lost digits into every product.)
    if (RealAbs(start) < kSmallestNormal && x > 0) return ReciprocalPastUnderflow(x, n);
    return DescendingProduct(start, x, static_cast<u64>(n));
  }
  // Beyond the range of 1/Gamma(1 + x) (a pole of Gamma(1 + x), or x below about -171) the
  // definition itself: |x| is not small there, so x - n keeps the digits that matter.
  if (start == 0 || !std::isfinite(start)) return r1DivGamma(x - static_cast<real>(n)) / x;
  return AscendingQuotient(start, x, 0 - static_cast<u64>(n));
}
