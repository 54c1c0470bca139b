// The beta function, its logarithm and the logarithms of the multivariate beta function.
//
// B(a, b) of positive arguments is the quotient of three gamma values kept as factors and powers
// of two (gamma_kernels.cpp), so that B(100, 100) = 2.2e-61, whose Gamma(200) overflows, rounds
// once and keeps its last digits, which the exponential of ln B = -139.7 would not; with a + b
// beyond their reach, Gamma(b) / Gamma(a + b) comes from the power b^-a and a small remainder.
// Negative arguments take the product of three gamma values wherever they are all finite, and
// logarithms elsewhere. ln B subtracts
// log-gammas only for shape parameters below 10; from there up it is Stirling's formula with the
// terms of order a ln a combined before they are added, because ln Gamma(1e5) = 1.05e6 would leave
// ln B(1e5, 1e5) with an absolute error of 2e-10.
#include <cmath>
#include <utility>

#include "math/special/elementary/elementary_kernels.h"
#include "math/special/gamma/beta_kernels.h"
#include "math/special/gamma/gamma_kernels.h"
#include "quor/chars.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "quor/special_beta.h"
#include "quor/special_gamma.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// StirlingCorrection(a + b) - StirlingCorrection(a) for a >= kStirlingShape and b >= 0: term by
// term, a^(1 - 2k) ((1 + b/a)^(1 - 2k) - 1), whose bracket is an expm1 and so keeps its digits
// when b is tiny beside a.
real StirlingCorrectionStep(real a, real b) {
  const real log_ratio = rLog1p(b / a);
  const real inverse_square = 1.0 / (a * a);
  real power = 1.0 / a;
  real sum = 0;
  for (int k = 0; k < kStirlingTerms; ++k) {
    sum += kStirlingSeries[k] * power * rExpM1(-(2 * k + 1) * log_ratio);
    power *= inverse_square;
  }
  return sum;
}

// ln(Gamma(a + b) / Gamma(a)) for a >= kStirlingShape: Stirling's formula for both, with
// (a + b - 1/2) ln(a + b) - (a - 1/2) ln a regrouped as (a - 1/2) ln(1 + b/a) + b ln(a + b).
real StirlingGammaRatio(real a, real b) {
  return (a - 0.5) * rLog1p(b / a) + b * (rLog(a + b) - 1.0) + StirlingCorrectionStep(a, b);
}

// ln B(a, b) for kStirlingShape <= a <= b: the terms a ln(a/(a + b)) and b ln(b/(a + b)), both
// negative, are formed from ln(1 + b/a) and ln(1 + a/b), so nothing of size a ln a cancels.
real StirlingLnBeta(real a, real b) {
  const real sum = a + b;
  return -a * rLog1p(b / a) - b * rLog1p(a / b) - 0.5 * rLog(a * (b / sum)) + kLnSqrtTwoPi +
         StirlingCorrection(a) + StirlingCorrection(b) - StirlingCorrection(sum);
}

// Beyond this smaller shape parameter (with a + b beyond kLargestScaledGamma) B underflows:
// B(1000, 3000) is about e^-2250.
constexpr real kLargestShapeOfRatio = 1000;

bool IsPoleOfGamma(real x) { return x <= 0 && x == std::round(x); }

// The sign of Gamma(x) away from its poles: that of sin(pi x) for x < 0 (by the reflection).
real GammaSign(real x) { return x > 0 || SinPi(x) > 0 ? 1.0 : -1.0; }

// B(a, b) for a <= b with a negative, where a gamma value over- or underflows. With b and
// a + b both large, Gamma(b) / Gamma(a + b) comes from Stirling's formula as one small
// logarithm; otherwise from the logarithms of the three gamma values and their signs.
real BetaOfNegativeArgument(real a, real b) {
  if (IsPoleOfGamma(a) || IsPoleOfGamma(b)) return ___NAN;
  const real sum = a + b;
  if (IsPoleOfGamma(sum)) return 0.0;
  const real gamma_a = rGamma(a);
  if (b >= kStirlingShape && sum >= kStirlingShape && std::isfinite(gamma_a) && gamma_a != 0)
    return gamma_a * rExp(-StirlingGammaRatio(b, a));
  const real size = rExp(rGammaLn(a) + rGammaLn(b) - rGammaLn(sum));
  return GammaSign(a) * GammaSign(b) * GammaSign(sum) * size;
}

// The shape parameters that the logarithms accept: finite and at least 2 ___MinReal.
bool IsShapeForLog(real a) { return a >= 2 * ___MinReal && a < ___PlsINF; }

}  // namespace

namespace quor {

real LnOfPositive(real v) { return v > ___MinReal ? rLog(v) : c_Log(v); }

real LnGammaRatio(real a, real b) {
  if (a >= kStirlingShape) return StirlingGammaRatio(a, b);
  // Gamma(a + b)/Gamma(a) = Gamma(a + n + b)/Gamma(a + n) times the n factors
  // (a + k)/(a + k + b): each logarithm is a log1p of b/(a + k), exact to its last digits however
  // small b is, and all of them have one sign.
  const real steps = std::ceil(kStirlingShape - a);
  real sum = 0;
  for (real k = 0; k < steps; k += 1.0) sum += rLog1p(b / (a + k));
  return StirlingGammaRatio(a + steps, b) - sum;
}

real LnBetaPositive(real a, real b) {
  if (a > b) std::swap(a, b);
  if (a >= kStirlingShape) return StirlingLnBeta(a, b);
  if (b >= kStirlingShape) return rGammaLn(a) - StirlingGammaRatio(b, a);
  return rGammaLn(a) + rGammaLn(b) - rGammaLn(a + b);
}

real LnShapeTimesBeta(real a, real b) {
  if (a < kStirlingShape) return a * rGammaLnT1(a) - LnGammaRatio(b, a);
  return LnBetaPositive(a, b) + rLog(a);
}

}  // namespace quor

extern "C" QUOR_API real rBeta(real a, real b) {
  if (std::isnan(a) || std::isnan(b)) return ___NAN;
  if (a > b) std::swap(a, b);
  if (a > 0) {
    if (b == ___PlsINF) return ___NAN;
    GammaParts value;
    if (a + b <= kLargestScaledGamma) {
      value = GammaPartsOf(a) * GammaPartsOf(b) / GammaPartsOfSum(a, b);
    } else if (a <= kLargestShapeOfRatio) {
      value = GammaPartsOf(a) / GammaRatioOfLargeBase(b, a);
    } else {
      return rExp(LnBetaPositive(a, b));
    }
    // Like Gamma, B is undefined where it passes the largest double.
    const real result = ToReal(ValueOf(value));
    return std::isinf(result) ? ___NAN : result;
  }
  const real product = (rGamma(b) * r1DivGamma(a + b)) * rGamma(a);
  if (std::isfinite(product) && product != 0) return product;
  // A gamma value overflowed, or the product left the range of doubles.
  if (a <= 0) return BetaOfNegativeArgument(a, b);
  return rExp(LnBetaPositive(a, b));
}

extern "C" QUOR_API real rBetaLn(real a, real b) {
  if (!IsShapeForLog(a) || !IsShapeForLog(b)) return ___NAN;
  return LnBetaPositive(a, b);
}

// Gamma(a1) Gamma(a2) Gamma(a3) / Gamma(a1 + a2 + a3) = B(a1, a2) B(a1 + a2, a3), so the same
// care serves three arguments and n.
extern "C" QUOR_API real rBeta3Ln(real a1, real a2, real a3) {
  if (!IsShapeForLog(a1) || !IsShapeForLog(a2) || !IsShapeForLog(a3)) return ___NAN;
  return LnBetaPositive(a1, a2) + LnBetaPositive(a1 + a2, a3);
}

extern "C" QUOR_API real rBetaMultiLn(u32 n, const real* a) {
  if (a == nullptr) return ___NAN;
  if (n < 2) return 0.0;
  if (!IsShapeForLog(a[0])) return ___NAN;
  real sum = a[0];
  real result = 0;
  for (u32 i = 1; i < n; ++i) {
    if (!IsShapeForLog(a[i])) return ___NAN;
    result += LnBetaPositive(sum, a[i]);
    sum += a[i];
  }
  return result;
}
