// The complete elliptic integrals K, E and Pi from the arithmetic-geometric mean, and the nome.
//
// K(k) = (pi/2) / AGM(1 - k, 1 + k) and E(k) = K(k) MAGM(1, 1 - k^2) (the modified mean).
// Pi(n, k) runs the mean of (1, sqrt(1 - k^2)) together with a third sequence p that converges
// to it, summing the series S of the products Q of the ratios eps = (p^2 - a g)/(p^2 + a g);
// the iteration goes on until both the mean and the series have converged (the series needs
// more steps than the mean where p starts far from it: small k, n near 1 or large |n|).
#include <cmath>

#include "math/special/integrals/elliptic_kernels.h"
#include "math/special/real_constants.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "quor/special_elliptic.h"
#include "quor/special_means.h"
#include "runtime/numbers/power_kernels.h"

using namespace quor;

namespace {

// The sequence p approaches the mean by halving while it is far above it: about 1030 steps
// from the largest double, and a few dozen more to converge.
constexpr u64 kMostMeanSteps = 1200;

// q = exp(-pi K(1 - m) / K(m)), given m and its complement m1 = 1 - m without rounding; each
// quarter period comes from the complement of its own parameter.
real Nome(real m, real m1) {
  return rExp(-kPi * QuarterPeriodFromComplement(m) / QuarterPeriodFromComplement(m1));
}

// Pi(n, k) for |k| <= 1 and a number n.
real CompleteThirdKind(real n, real k, u64* steps) {
  if (std::isinf(n)) return 0.0;  // the integrand vanishes as |n| grows
  if (n == 1) return ___PlsINF;   // the integral diverges at the end point
  // At k = 1 the integrand has the pole of 1/cos t at pi/2: +infinity, and for n > 1 the
  // principal value K - Pi(1/n) tends to -infinity.
  if (RealAbs(k) == 1) return n < 1 ? ___PlsINF : ___MnsINF;
  const real k2 = k * k;
  real a = 1.0, g = std::sqrt((1.0 - k) * (1.0 + k));
  real p = n < 1 ? std::sqrt(1.0 - n) : std::sqrt(1.0 - k2 / n);
  // S = sum of Q; H = sum of Q (1 - eps) = 2 - S, summed from its positive terms.
  // H decides the result only for n < 0, and it converges later than S there.
  real Q = 1.0, S = 1.0, H = 0.0;
  const bool needs_h = n < 0;
  for (*steps = 0; *steps < kMostMeanSteps; ++*steps) {
    const real pp = p * p, ag = a * g;
    const real term = Q * (2.0 * ag / (pp + ag));
    const bool converged = a - g <= a * ___5EpsReal && RealAbs(Q) <= ___5EpsReal * RealAbs(S) &&
                           (!needs_h || RealAbs(term) <= ___5EpsReal * RealAbs(H));
    if (converged) break;
    H += term;
    Q *= (pp - ag) / (pp + ag) / 2.0;
    S += Q;
    p = (pp + ag) / (2.0 * p);
    const real mean = (a + g) / 2.0;
    g = std::sqrt(a * g);
    a = mean;
  }
  const real half_k = kQuarterPi / rMeanAGM(1.0 - k, 1.0 + k);
  // For n < 0, 2 + n S/(1 - n) = (2 - n H)/(1 - n) adds two positive terms where the first form
  // cancels (|n| large).
  if (n < 0) return half_k * (2.0 - n * H) / (1.0 - n);
  if (n < 1) return half_k * (2.0 + n / (1.0 - n) * S);
  return half_k * (k2 / (k2 - n)) * S;
}

}  // namespace

extern "C" QUOR_API real rEllipticK(real k) {
  if (rIsNAN(k)) return k;
  if (k < 0 || k > 1) return ___NAN;
  if (k == 1) return ___PlsINF;
  return kHalfPi / rMeanAGM(1.0 - k, 1.0 + k);
}

extern "C" QUOR_API real rEllipticE(real k) {
  if (rIsNAN(k)) return k;
  if (k < 0 || k > 1) return ___NAN;
  if (k == 1) return 1.0;
  return kHalfPi * rMeanMAGM(1.0, (1.0 - k) * (1.0 + k)) / rMeanAGM(1.0 - k, 1.0 + k);
}

extern "C" QUOR_API real rEllipticKm(real m) {
  if (rIsNAN(m)) return m;
  return rEllipticK(rSqrt(m));
}

extern "C" QUOR_API real rEllipticEm(real m) {
  if (rIsNAN(m)) return m;
  if (m > 1) return ___NAN;
  if (m == 1) return 1.0;
  return rEllipticE(rSqrt(m));
}

extern "C" QUOR_API real rEllipticP(real n, real k) {
  if (rIsNAN(k)) return k;
  if (RealAbs(k) > 1 || std::isnan(n)) return ___NAN;
  u64 steps = 0;
  const real value = CompleteThirdKind(n, k, &steps);
  ReportSteps(u"\n terms =  ", steps);
  return value;
}

extern "C" QUOR_API real rEllipticPm(real n, real m) {
  if (rIsNAN(m)) return m;
  if (m > 1) return ___NAN;
  return rEllipticP(n, rSqrt(m));
}

extern "C" QUOR_API real rEllipticNomeQ(real m) {
  if (rIsNAN(m)) return m;
  if (m < 0 || m > 1) return ___NAN;
  if (m > 0.5) return rEllipticNomeQ1(1.0 - m);
  // Below it the series m (1/16 + m (1/32 + m 21/1024)) is exact to double precision.
  if (m < 2.0 * ___SqrtEpsReal) return m * (1.0 / 16.0 + m * (1.0 / 32.0 + m * (21.0 / 1024.0)));
  return Nome(m, 1.0 - m);
}

extern "C" QUOR_API real rEllipticNomeQ1(real m) {
  if (rIsNAN(m)) return m;
  if (m < 0 || m > 1) return ___NAN;
  if (m > 0.5) return rEllipticNomeQ(1.0 - m);
  return Nome(1.0 - m, m);
}
