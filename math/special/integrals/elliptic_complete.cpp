// The complete elliptic integrals K, E and Pi from the arithmetic-geometric mean, and the nome.
//
// K = (pi/2) / AGM(1, k') and E = K MAGM(1, k'^2) (the modified mean), k' = sqrt(m1) the
// complementary modulus, m1 = 1 - m = (1 - k)(1 + k). Each integral is taken from m1, formed
// once without cancellation (1 - m is exact for m >= 1/2; (1 - k)(1 + k) carries two roundings),
// and never from a modulus k = sqrt(m) rounded first: near m = 1, where K grows like
// ln(16/m1)/2, the rounding of that square root would cost (1 - k) of its digits again, 3.7e-6
// of K at m = 1 - 1e-12.
// Pi(n, k) for n < 1/2 runs the mean of (1, sqrt(1 - k^2)) together with a third sequence p that
// converges to it, summing the series S of the products Q of the ratios
// eps = (p^2 - a g)/(p^2 + a g); the iteration goes on until both the mean and the series have
// converged (the series needs more steps than the mean where p starts far from it: small k or
// large |n|). From n = 1/2 on, Carlson's form K + (n/3) R_J(0, m1, 1, 1 - n) takes over: near
// n = 1 the series cancels down to about sqrt(1 - n) (losing 1e-10 of Pi at 1 - n = 1e-12),
// while 1 - n is exact there and R_J keeps its digits. Above 1 the principal value is
// K - Pi(m/n) = -(m/3n) R_J(0, m1, 1, 1 - m/n), one product, with 1 - m/n formed as
// ((n - 1) + m1)/n: next to n = 1 and m = 1 the mean's form loses a factor 1e6 there.
#include <cmath>

#include "math/special/elementary/elementary_kernels.h"
#include "math/special/integrals/elliptic_kernels.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "quor/special_elliptic.h"
#include "quor/special_means.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// The sequence p approaches the mean by halving while it is far above it: about 1030 steps
// from the largest double, and a few dozen more to converge.
constexpr u64 kMostMeanSteps = 1200;

// Jacobi's series of the nome in eps = (1 - r) / (2 (1 + r)), r = (1 - m)^(1/4):
// q = eps + 2 eps^5 + 15 eps^9 + 150 eps^13 + 1707 eps^17 + 20910 eps^21 + ...
constexpr real kNomeSeries[6] = {1, 2, 15, 150, 1707, 20910};

// q(m) / m for m below 2 ___SqrtEpsReal: the series 1/16 + m (1/32 + m 21/1024), exact to double
// precision there.
bool BelowNomeSeries(real m) { return m < 2.0 * ___SqrtEpsReal; }
real TinyNomeOverM(real m) { return 1.0 / 16.0 + m * (1.0 / 32.0 + m * (21.0 / 1024.0)); }

// q(m) for 0 <= m <= 1/2 by the series above: eps <= 0.0433 there, and the terms left out are
// below 1e-23 of q. The exponential of -pi K(1 - m) / K(m), which reaches -16.6 at m = 1e-6,
// would carry the rounding of that exponent into q (8 ulp there). 1 - r is taken as
// -expm1(ln(1 - m) / 4), which keeps its digits for small m.
real SmallNome(real m) {
  if (BelowNomeSeries(m)) return m * TinyNomeOverM(m);
  const real one_minus_r = -rExpM1(0.25 * rLog1p(-m));
  const real eps = one_minus_r / (2.0 * (2.0 - one_minus_r));
  const real eps4 = (eps * eps) * (eps * eps);
  return eps * Horner(kNomeSeries, eps4);
}

// ln q(m) for 0 <= m <= 1/2 (-infinity at 0). Below the series' bound it is ln m + ln(q/m):
// for m under 16 times the smallest double, q itself underflows to 0 (and below the normal
// range it has lost digits), while its logarithm, some -747, is still well within range.
real LogSmallNome(real m) {
  if (BelowNomeSeries(m)) return std::log(m) + std::log(TinyNomeOverM(m));
  return std::log(SmallNome(m));
}

// q(1 - m1) for 0 <= m1 <= 1/2 from the complementary nome q' = q(m1): ln q ln q' = pi^2, and
// the relative error of q' becomes an error of the exponent pi^2 / ln q' of at most its own
// size (|ln q'| >= pi >= |ln q|). 1 at m1 = 0, where ln q' is -infinity.
real LargeNome(real m1) { return rExp(kPi * kPi / LogSmallNome(m1)); }

// The complementary parameter 1 - k^2 of a modulus 0 <= |k| <= 1, without the cancellation of
// 1 - k^2 near |k| = 1.
real ComplementOfModulus(real k) {
  const real a = RealAbs(k);
  return (1.0 - a) * (1.0 + a);
}

// K(m) and E(m) from the complement m1 = 1 - m, 0 < m1 <= 1.
real FirstKind(real m1) { return QuarterPeriodFromComplement(m1); }
real SecondKind(real m1) { return kHalfPi * rMeanMAGM(1.0, m1) / rMeanAGM(1.0, std::sqrt(m1)); }

// From this characteristic up, 1 - n is exact and Carlson's form keeps Pi near n = 1.
constexpr real kCarlsonFrom = 0.5;

// Pi(n | m) for n < kCarlsonFrom and 0 <= m < 1 given with its complement m1 = 1 - m, by the
// mean; the number of its steps into *steps.
real ThirdKindByMean(real n, real m1, u64* steps) {
  real a = 1.0, g = std::sqrt(m1);
  real p = std::sqrt(1.0 - n);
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
  const real half_k = 0.5 * FirstKind(m1);
  // For n < 0, 2 + n S/(1 - n) = (2 - n H)/(1 - n) adds two positive terms where the first form
  // cancels (|n| large).
  if (n < 0) return half_k * (2.0 - n * H) / (1.0 - n);
  return half_k * (2.0 + n / (1.0 - n) * S);
}

// Pi(n | m) for 0 <= m <= 1 given with its complement m1 = 1 - m, and a number n; the steps of
// the mean into *steps (0 where it did not run).
real CompleteThirdKind(real n, real m, real m1, u64* steps) {
  *steps = 0;
  if (std::isinf(n)) return 0.0;  // the integrand vanishes as |n| grows
  if (n == 1) return ___PlsINF;   // the integral diverges at the end point
  // At m = 1 the integrand has the pole of 1/cos t at pi/2: +infinity, and for n > 1 the
  // principal value K - Pi(1/n) tends to -infinity.
  if (m1 == 0) return n < 1 ? ___PlsINF : ___MnsINF;
  if (n < kCarlsonFrom) return ThirdKindByMean(n, m1, steps);
  if (n < 1) return FirstKind(m1) + n / 3.0 * rCarlsonIntegralRj(0.0, m1, 1.0, 1.0 - n);
  return -(m / 3.0 / n) * rCarlsonIntegralRj(0.0, m1, 1.0, ((n - 1.0) + m1) / n);
}

// Pi(n | m) with its diagnostic line.
real ReportedThirdKind(real n, real m, real m1) {
  u64 steps = 0;
  const real value = CompleteThirdKind(n, m, m1, &steps);
  ReportSteps(u"\n terms =  ", steps);
  return value;
}

}  // namespace

extern "C" QUOR_API real rEllipticK(real k) {
  if (rIsNAN(k)) return k;
  if (k < 0 || k > 1) return ___NAN;
  if (k == 1) return ___PlsINF;
  return FirstKind(ComplementOfModulus(k));
}

extern "C" QUOR_API real rEllipticE(real k) {
  if (rIsNAN(k)) return k;
  if (k < 0 || k > 1) return ___NAN;
  if (k == 1) return 1.0;
  return SecondKind(ComplementOfModulus(k));
}

extern "C" QUOR_API real rEllipticKm(real m) {
  if (rIsNAN(m)) return m;
  if (m < 0 || m > 1) return ___NAN;
  if (m == 1) return ___PlsINF;
  return FirstKind(1.0 - m);
}

extern "C" QUOR_API real rEllipticEm(real m) {
  if (rIsNAN(m)) return m;
  if (m < 0 || m > 1) return ___NAN;
  if (m == 1) return 1.0;
  return SecondKind(1.0 - m);
}

extern "C" QUOR_API real rEllipticP(real n, real k) {
  if (rIsNAN(k)) return k;
  if (RealAbs(k) > 1 || std::isnan(n)) return ___NAN;
  return ReportedThirdKind(n, k * k, ComplementOfModulus(k));
}

extern "C" QUOR_API real rEllipticPm(real n, real m) {
  if (rIsNAN(m)) return m;
  if (m < 0 || m > 1 || std::isnan(n)) return ___NAN;
  return ReportedThirdKind(n, m, 1.0 - m);
}

// (1 - m is exact for m >= 1/2, so each side takes its parameter without rounding.)
extern "C" QUOR_API real rEllipticNomeQ(real m) {
  if (rIsNAN(m)) return m;
  if (m < 0 || m > 1) return ___NAN;
  return m > 0.5 ? LargeNome(1.0 - m) : SmallNome(m);
}

extern "C" QUOR_API real rEllipticNomeQ1(real m) {
  if (rIsNAN(m)) return m;
  if (m < 0 || m > 1) return ___NAN;
  return m < 0.5 ? LargeNome(m) : SmallNome(1.0 - m);
}
