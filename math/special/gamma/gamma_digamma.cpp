// The digamma and trigamma functions and the first two derivatives of the gamma function.
//
// Both functions move the argument up by their recurrences until it is at least 9 and sum their
// asymptotic series there; at and below 0.1 they reflect to 1 - x first.
#include <cmath>

#include "math/special/elementary/elementary_kernels.h"
#include "math/special/gamma/gamma_kernels.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "quor/special_gamma.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// B_(2k+2)/(2k+2) for k = 0 ... 7, B the Bernoulli numbers: psi(x) ~ ln x - 1/(2x) - sum of
// these over x^(2k+2).
constexpr real kDigammaSeries[8] = {1.0 / 12,  -1.0 / 120,       1.0 / 252, -1.0 / 240,
                                    1.0 / 132, -691.0 / 32760.0, 1.0 / 12,  -3617.0 / 8160.0};
// B_(2k) for k = 0 ... 7: psi'(x) ~ 1/(2x^2) + sum of these over x^(2k+1).
constexpr real kTrigammaSeries[8] = {1.0,       1.0 / 6,  -1.0 / 30,       1.0 / 42,
                                     -1.0 / 30, 5.0 / 66, -691.0 / 2730.0, 7.0 / 6};

constexpr real kAsymptoticStart = 9.0;
constexpr real kReflectionLimit = 0.1;

}  // namespace

namespace {
// 0 and the negative integers, the poles of both functions, and a NaN have no value.
bool IsPoleOrNaN(real x) { return std::isnan(x) || (x <= 0 && x == std::round(x)); }
}  // namespace

extern "C" QUOR_API real rPsi0(real x) {
  if (IsPoleOrNaN(x)) return ___NAN;
  if (x <= kReflectionLimit) return rPsi0(1.0 - x) - PiCotPi(x);
  real sum = 0;
  for (; x < kAsymptoticStart; x += 1.0) sum -= 1.0 / x;
  sum += rLog(x);
  const real t = 1.0 / x;
  sum -= t / 2;
  const real u = t * t;
  return sum - u * Horner(kDigammaSeries, u);
}

extern "C" QUOR_API real rPsi1(real x) {
  if (IsPoleOrNaN(x)) return ___NAN;
  if (x <= kReflectionLimit) {
    const real cosecant = kPi / SinPi(x);
    return cosecant * cosecant - rPsi1(1.0 - x);
  }
  real sum = 0;
  for (; x < kAsymptoticStart; x += 1.0) sum += 1.0 / (x * x);
  const real t = 1.0 / x;
  const real u = t * t;
  return sum + u / 2 + t * Horner(kTrigammaSeries, u);
}

extern "C" QUOR_API real rGammaD(real x) {
  if (std::isnan(x)) return ___NAN;
  return rPsi0(x) * rGamma(x);
}

extern "C" QUOR_API real rGammaD2(real x) {
  if (std::isnan(x)) return ___NAN;
  const real psi = rPsi0(x);
  return (rPsi1(x) + psi * psi) * rGamma(x);
}
