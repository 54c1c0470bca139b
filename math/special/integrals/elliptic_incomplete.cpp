// The incomplete elliptic integrals: F and E by the descending Landen transformation, Pi from
// Carlson's integrals, and F in algebraic form through the inverse of sn.
//
// The Landen transformation runs the arithmetic-geometric mean of (1, sqrt(1 - k^2)) and turns
// the amplitude at each step so that the integrand of the new modulus c/a gives the same F:
// psi -> psi + arctan((g/a) tan psi), written as 2 psi - arctan((a - g) tan psi /
// (a + g tan^2 psi)), which does not jump at the branches of the arctangent. At k = 1 the mean
// is 0 and the amplitude never turns; there the integrals have the closed forms
// F = atanh(sin phi) = asinh(tan phi) and E = sin phi.
#include <cmath>

#include "math/special/integrals/elliptic_kernels.h"
#include "math/special/real_constants.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "quor/special_elliptic.h"
#include "quor/status.h"
#include "runtime/numbers/power_kernels.h"

using namespace quor;

namespace {

// c falls quadratically once the mean has started; from k near 1 it first halves about 30
// times.
constexpr u64 kMostLandenSteps = 100;

struct Integrals {
  real F, E;
};

// F and E for 0 <= k < 1 and |phi| <= pi/2.
Integrals Landen(real k, real phi, u64* steps) {
  real a = 1.0, g = std::sqrt((1.0 - k) * (1.0 + k)), c = k, psi = phi;
  real S = 1.0 - k * k / 2.0, T = 0.0, w = 1.0;
  int n = 0;
  while (RealAbs(c) > ___5EpsReal && *steps < kMostLandenSteps) {
    const real t = std::tan(psi);
    psi = 2.0 * psi - std::atan((a - g) * t / (a + g * t * t));
    const real mean = (a + g) / 2.0;
    c = (a - g) / 2.0;
    g = std::sqrt(a * g);
    a = mean;
    S -= w * c * c;
    T += c * std::sin(psi);
    w *= 2.0;
    ++n;
    ++*steps;
  }
  const real F = psi / (std::ldexp(1.0, n) * a);
  return {F, S * F + T};
}

// F and E for 0 <= k <= 1 and |phi| <= pi/2.
Integrals InCentralRange(real k, real phi, u64* steps) {
  if (k == 1) return {std::asinh(std::tan(phi)), std::sin(phi)};
  return Landen(k, phi, steps);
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
  // q = 1 - k^2 s^2 = c^2 + (1 - k^2) s^2, a sum of two positive terms: 1 - s k would cancel
  // near k = 1 and phi = pi/2, where q decides the size of the integral (the rounding of s k alone
  // cost 1e-4 of q at k = 1 - 1e-12).
  const real q = c2 + (1.0 - k) * (1.0 + k) * s2;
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
