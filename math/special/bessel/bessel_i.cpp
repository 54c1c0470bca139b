// I_n and I_nu, the modified Bessel functions of the first kind, and the methods their driver
// chooses among: the power series, the asymptotic form above x = 18 for the orders below T(x),
// and for negative non-integer orders below -1 the reflection through K. Besides them I_0 by its
// series and I_nu through the multiplication theorem of J.
#include <cmath>

#include "math/special/bessel/bessel_kernels.h"
#include "math/special/gamma/gamma_kernels.h"
#include "quor/console.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "quor/special_bessel.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// Above this x the orders below T(x) take the asymptotic form.
constexpr real kAsymptoticAbove = 18;

// Below this order the terms of the series of a non-integer order alternate in sign until k
// passes -nu - 1 and cancel; from it up to 0 they all have one sign.
constexpr real kReflectedBelow = -1;

// I_-nu = I_nu + (2/pi) sin(pi nu) K_nu for nu > 1, not an integer. Where I_-nu nears a zero the
// two terms cancel, as much as the function's own condition there allows.
real Reflected(real x, real nu) {
  return rBesselInuDefinitive(x, nu) + kTwoOverPi * SinPi(nu) * rBesselKnuDefinitive(x, nu);
}

}  // namespace

extern "C" QUOR_API real rBesselInuSeries(real x, real nu, i32* count) {
  return BesselISeries(x, nu, count);
}

extern "C" QUOR_API real rBesselInuAsymp(real x, real nu) {
  const real sum = rBesselInuAsympSum(x, nu, kBesselIAsymptoticCount);
  if (x <= ___LnMaxReal) return rExp(x) * kInverseSqrtTwoPi * (1 / rSqrt(x)) * sum;
  // e^x overflows from here on, I_nu(x) not before x = 713.98; past the largest double I is
  // ___NAN, as the exponential of the library is.
  const real value = BesselTimesExp(kInverseSqrtTwoPi * (1 / rSqrt(x)) * sum, x);
  return std::isinf(value) ? ___NAN : value;
}

extern "C" QUOR_API real rBesselInuDefinitive(real x, real nu) {
  if (!(x >= 0) || !std::isfinite(nu)) return ___NAN;
  if (nu < 0 && nu == std::floor(nu)) nu = -nu;  // I_-n = I_n
  real value;
  if (x > kAsymptoticAbove && RealAbs(nu) < BesselIBoundT(x)) {
    value = rBesselInuAsymp(x, nu);  // the expansion depends on nu^2 alone
  } else if (nu < kReflectedBelow) {
    value = Reflected(x, -nu);
    // Where K overflows the reflection cannot be formed, though sin(pi nu) K may be finite; there
    // x is so small that the leading term of the series holds the sum, and nothing cancels.
    if (!std::isfinite(value)) value = BesselISeries(x, nu, nullptr);
  } else {
    value = BesselISeries(x, nu, nullptr);
  }
  // I is ___NAN where it overflows, as the exponential of the library is.
  return std::isinf(value) ? ___NAN : value;
}

extern "C" QUOR_API real rBesselIn(real x, i64 n) {
  if (x < 0) return ___NAN;
  return rBesselInuDefinitive(x, static_cast<real>(n));
}

extern "C" QUOR_API real rBesselInuThroughMultiplication(real x, real nu) {
  if (!(x >= 0)) return ___NAN;
  real c = 1;
  real sum = c * rBesselJnu(x, nu);
  real k = 0;
  while (k < kBesselSeriesMaxTerms && !rIsNAN(sum)) {
    const real previous = sum;
    c = c * (x / (k + 1));
    k = k + 1;
    sum = sum + rBesselJnu(x, nu + k) * c;
    // Relative to the sum: an absolute test would stop a sum far below 1 at its first term.
    if (RealAbs(previous - sum) <= ___5EpsReal * RealAbs(sum)) break;
  }
  CoutReal(u"\n cycles = \n", k, nullptr, 0, 10);
  return sum;
}

extern "C" QUOR_API real rBessel_I0(real x) {
  if (!(x >= 0)) return ___NAN;
  const real q = 0.25 * x * x;
  real sum = 1;
  real term = 1;
  real k = 0;
  while (k < kBesselSeriesMaxTerms && !std::isinf(sum)) {
    const real previous = sum;
    term = term * (q / ((k + 1) * (k + 1)));
    sum = sum + term;
    k = k + 1;
    if (RealAbs(sum - previous) < ___EpsReal) break;
  }
  return sum;
}
