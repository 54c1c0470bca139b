// The incomplete elliptic integrals: F and E from Carlson's integrals, with the step count of the
// descending Landen transformation; Pi from Carlson's integrals, and F in algebraic form through
// the inverse of sn.
//
// The Landen transformation (the arithmetic-geometric mean of (1, sqrt(1 - k^2)) with the
// amplitude turned at every step) adds the rounding of a tangent and an arctangent to the
// amplitude at each of its steps, about 30 next to k = 1, and E = S F + T cancels at small
// amplitudes: F was 35 ulp off near k = 1 and phi = pi/2, E 20 ulp at phi = 1e-9. Carlson's
// forms, with s = sin phi, c = cos phi, k'^2 = 1 - k^2 and q = c^2 + k'^2 s^2 = 1 - k^2 s^2,
//   F = s R_F(c^2, q, 1),
//   E = k'^2 s R_F(c^2, q, 1) + (k^2 k'^2 / 3) s^3 R_D(c^2, 1, q) + k^2 s |c| / sqrt(q)
// (R_D(x, y, z) = R_J(x, y, z, z)), add terms of one sign and keep both within a few ulp. The
// count of the Landen steps depends on k alone (the mean, not the amplitude, decides when the
// transformation stops), so it is counted on the mean. At k = 1 the integrals have the closed
// forms F = atanh(sin phi) = asinh(tan phi) and E = sin phi, and the transformation takes no
// step.
#include <cmath>

#include "math/special/integrals/elliptic_kernels.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "quor/special_elliptic.h"
#include "quor/status.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// c falls quadratically once the mean has started; from k near 1 it first halves about 30
// times.
constexpr u64 kMostLandenSteps = 100;

struct Integrals {
  real F, E;
};

// 1 - k^2 sin^2 phi = cos^2 phi + (1 - k)(1 + k) sin^2 phi, a sum of two positive terms: 1 - k s
// would cancel near k = 1 and phi = pi/2, where it decides the size of the integrals (the
// rounding of k s alone cost 1e-4 of it at k = 1 - 1e-12).
real OneMinusKSquaredSinSquared(real k, real s2, real c2) {
  return c2 + (1.0 - k) * (1.0 + k) * s2;
}

// The number of steps the descending Landen transformation takes for the modulus 0 <= k < 1:
// c = (a - g)/2 of the mean of (1, sqrt(1 - k^2)) falls below ___5EpsReal (c starts at k).
u64 LandenSteps(real k) {
  real a = 1.0, g = std::sqrt((1.0 - k) * (1.0 + k)), c = k;
  u64 steps = 0;
  while (RealAbs(c) > ___5EpsReal && steps < kMostLandenSteps) {
    const real mean = (a + g) / 2.0;
    c = (a - g) / 2.0;
    g = std::sqrt(a * g);
    a = mean;
    ++steps;
  }
  return steps;
}

// F and E for 0 <= k < 1 and |phi| <= pi/2 from Carlson's forms above; both are phi at k = 0.
Integrals ByCarlson(real k, real phi) {
  if (k == 0) return {phi, phi};
  const real s = std::sin(phi), c = std::cos(phi), s2 = s * s, c2 = std::pow(c, 2);
  const real k2 = k * k, m1 = (1.0 - k) * (1.0 + k);
  const real q = OneMinusKSquaredSinSquared(k, s2, c2);
  const real rf = rCarlsonIntegralRf(c2, q, 1.0);
  const real rd = rCarlsonIntegralRj(c2, 1.0, q, q);
  return {s * rf, m1 * s * rf + (k2 * m1 / 3.0) * s * s2 * rd + k2 * s * RealAbs(c) / std::sqrt(q)};
}

// F and E for 0 <= k <= 1 and |phi| <= pi/2, with the step count.
Integrals InCentralRange(real k, real phi, u64* steps) {
  if (k == 1) return {std::asinh(std::tan(phi)), std::sin(phi)};
  *steps = LandenSteps(k);
  return ByCarlson(k, phi);
}

}  // namespace

extern "C" QUOR_API StatusCode rIncompleteElliptics(real k, real phi, real* F, real* E) {
  if (!F || !E) return ZQ_MISSING_INPUT;
  if (!(k >= 0 && k <= 1) || !(phi <= kHalfPi) || std::isinf(phi)) return ZQ_ILLEGAL_ARGUMENT;
  u64 steps = 0;
  Integrals result;
  if (phi >= -kHalfPi) {
    result = InCentralRange(k, phi, &steps);
  } else {
    // phi = j pi + r with |r| <= pi/2: each half period adds the complete integral twice.
    real j = std::floor(phi / kPi + 0.5);
    real r = phi - j * kPi;
    if (r > kHalfPi) {
      r -= kPi;
      j += 1.0;
    } else if (r < -kHalfPi) {
      r += kPi;
      j -= 1.0;
    }
    const Integrals part = InCentralRange(k, r, &steps);
    result = {2.0 * j * rEllipticK(k) + part.F, 2.0 * j * rEllipticE(k) + part.E};
  }
  ReportSteps(kIterativeStepsLabel, steps);
  *F = result.F;
  *E = result.E;
  return ZQ_OK;
}

extern "C" QUOR_API real rIncompleteEllipticF(real k, real phi) {
  real F, E;
  return rIncompleteElliptics(k, phi, &F, &E) == ZQ_OK ? F : ___NAN;
}

extern "C" QUOR_API real rIncompleteEllipticE(real k, real phi) {
  real F, E;
  return rIncompleteElliptics(k, phi, &F, &E) == ZQ_OK ? E : ___NAN;
}

extern "C" QUOR_API real rIncompleteEllipticFm(real x, real m) { return rSnInv(m, x); }

extern "C" QUOR_API real rIncompleteEllipticP(real n, real phi, real k) {
  if (std::isnan(n) || !(k >= 0 && k <= 1) || !(phi >= 0 && phi <= kHalfPi)) return ___NAN;
  const real s = std::sin(phi), s2 = s * s, c2 = std::pow(std::cos(phi), 2);
  const real q = OneMinusKSquaredSinSquared(k, s2, c2);
  const real p = 1.0 - n * s2;
  if (p == 0) return ___PlsINF;  // the integrand has a pole at the upper end
  if (n < 0 || p < 0) {
    // R_F + (n s^2/3) R_J(c^2, q, 1, p) cancels when |n| s^2 is large (for p < 0 it is a
    // principal value of the same size as the small result). With the characteristic moved to
    // k^2/n, the same value is
    // R_C(c^2 q, p p') - (k^2 s^2 / (3 n)) R_J(c^2, q, 1, p'), p' = 1 - k^2 s^2 / n > 0,
    // a sum of positive terms for n < 0, and without the cancellation for n s^2 > 1.
    const real p2 = 1.0 - k * k * s2 / n;
    return s * (rCarlsonIntegralRc(c2 * q, p * p2) -
                k * k * s2 / (3.0 * n) * rCarlsonIntegralRj(c2, q, 1.0, p2));
  }
  return s * (rCarlsonIntegralRf(c2, q, 1.0) + n * s2 / 3.0 * rCarlsonIntegralRj(c2, q, 1.0, p));
}
