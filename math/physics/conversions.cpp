// Conversions between physical quantities: light quanta, media, relativity and kinematics.
#include <cmath>

#include "math/physics/physical_constants.h"
#include "quor/physics.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "quor/special_elliptic.h"
#include "quor/special_safe.h"
#include "runtime/core/exports.h"

using namespace quor;

namespace {

// sqrt(1 - b) sqrt(1 + b) = sqrt(1 - b^2) without cancellation near b = 1.
real RootOneMinusSquare(real b) { return rSqrt(1 - b) * rSqrt(1 + b); }

}  // namespace

extern "C" {

QUOR_API real rHz2QEnergy(real f, real n) { return n * f * kPlanck; }
QUOR_API real rOmega2QEnergy(real omega, real n) { return n * omega * kReducedPlanck; }
QUOR_API real rLambda2QEnergy(real lambda, real n, real v) { return n * kPlanck * v / lambda; }
// Solves rHz2QEnergy for n: the result is how many quanta of frequency f carry the energy e, and
// it need not be a whole number. The energy of 3 quanta gives back 3.
QUOR_API real rEnergy2SingleQuantumHz(real e, real f) { return e / (f * kPlanck); }
QUOR_API real rEnergy2SingleQuantumOmega(real e, real omega) {
  return e / (omega * kReducedPlanck);
}
QUOR_API real rEnergy2SingleQuantumLambda(real e, real lambda, real v) {
  return e * lambda / (kPlanck * v);
}
QUOR_API real rSingleQuantumEnergy2Hz(real e) { return e / kPlanck; }
// Uses h / c, so f must belong to light moving at c; rLambda2M0Momentum needs no speed because h /
// lambda holds for any wavelength.
QUOR_API real rHz2M0Momentum(real f, real n) { return kPlanckOverC * f * n; }
QUOR_API real rLambda2M0Momentum(real lambda, real n) { return (kPlanck / lambda) * n; }
QUOR_API real rEnergy2M0Momentum(real e, real n) { return (e / kSpeedOfLight) * n; }
QUOR_API real rHz2Lambda(real f, real v) { return v / f; }
// One body serves both directions, since v / f and v / lambda are the same division with the speed
// on top.
QUOR_API real rLambda2Hz(real lambda, real v) QUOR_ALIAS_OF(rHz2Lambda);

QUOR_API real rElRel2AbsPermittivity(real relative) { return relative * kVacuumPermittivity; }
QUOR_API real rElAbs2RelPermittivity(real absolute) { return absolute / kVacuumPermittivity; }
QUOR_API real rElAbsPermittivity2Susceptibility(real absolute) {
  // Near vacuum the quotient is close to 1, so the subtraction cancels leading digits and a tiny
  // susceptibility keeps few of them.
  return absolute / kVacuumPermittivity - 1;
}
QUOR_API real rElSusceptibility2AbsPermittivity(real chi) {
  return (chi + 1) * kVacuumPermittivity;
}
QUOR_API real rElRelPermittivity2Susceptibility(real relative) { return relative - 1; }
QUOR_API real rMagRelPermeability2Susceptibility(real relative)
    QUOR_ALIAS_OF(rElRelPermittivity2Susceptibility);
QUOR_API real rElSusceptibility2RelPermittivity(real chi) { return chi + 1; }
QUOR_API real rMagSusceptibility2RelPermeability(real chi)
    QUOR_ALIAS_OF(rElSusceptibility2RelPermittivity);
QUOR_API real rMagRel2AbsPermeability(real relative) { return relative * kVacuumPermeability; }
QUOR_API real rMagAbs2RelPermeability(real absolute) { return absolute / kVacuumPermeability; }
QUOR_API real rMagAbsPermeability2Susceptibility(real absolute) {
  return absolute / kVacuumPermeability - 1;
}
QUOR_API real rMagSusceptibility2AbsPermeability(real chi) {
  return (chi + 1) * kVacuumPermeability;
}
// Both arguments are absolute; relative values go through rElRel2AbsPermittivity and
// rMagRel2AbsPermeability first.
QUOR_API real rSpeedOfLight(real permittivity, real permeability) {
  return 1 / rSqrt(permittivity * permeability);
}
QUOR_API real rWaveImpedance(real permittivity, real permeability) {
  return rSqrt(permeability / permittivity);
}

// The sign of v is dropped. At 0.6 c the product is sqrt(0.4) * sqrt(1.6) = 0.8, so rLorentzFactor
// gives 1.25. Exactly c counts as out of range and yields NaN, which rLorentzFactor passes on
// instead of an infinity.
QUOR_API real rLorentzFactorReciprocal(real v) {
  const real b = std::fabs(v) / kSpeedOfLight;
  return b >= 1 ? ___NAN : RootOneMinusSquare(b);
}
QUOR_API real rLorentzFactor(real v) { return 1 / rLorentzFactorReciprocal(v); }
// Returns the speed without a direction: gamma = 1.25 gives 1 / gamma = 0.8, then sqrt(0.2) *
// sqrt(1.8) = 0.6, hence 0.6 c.
QUOR_API real rLorentzFactorInv(real gamma) {
  if (gamma < 1) return ___NAN;
  if (gamma == 1) return 0;
  return kSpeedOfLight * RootOneMinusSquare(1 / gamma);
}
QUOR_API real rRapidity(real v) {
  const real beta = v / kSpeedOfLight;
  if (beta > 1 || beta < -1) return ___NAN;
  // Unlike in rLorentzFactorReciprocal, v = c or -c is a valid limit here and maps to a signed
  // infinity.
  if (beta == 1) return ___PlsINF;
  if (beta == -1) return ___MnsINF;
  return rAtanh(beta);
}
QUOR_API real rRapidityInv(real phi) { return kSpeedOfLight * rTanh(phi); }
// Total energy, rest energy included: p = 0 leaves m c^2 and m = 0 leaves c times |p|.
QUOR_API real rMomentumMass2Energy(real p, real m) {
  const real mc = m * kSpeedOfLight;
  return kSpeedOfLight * rSqrt(mc * mc + p * p);
}

// The time component enters with a minus sign and no factor of c, so t must be in the same unit as
// x, y and z.
QUOR_API real rScalarProduct4L(const VECTOR4L* a, const VECTOR4L* b) {
  return a->x * b->x + a->y * b->y + a->z * b->z - a->t * b->t;
}
QUOR_API real rNormSquare4L(const VECTOR4L* a) { return rScalarProduct4L(a, a); }
QUOR_API real rNorm4L(const VECTOR4L* a) {
  const real q = rNormSquare4L(a);
  // The sign tells the kind of vector, as a negative square gives a negative norm: x = 3, t = 5
  // has the square 9 - 25 = -16 and returns -4.
  return q >= 0 ? std::sqrt(q) : -std::sqrt(-q);
}
QUOR_API real rSeparation4L(const VECTOR4L* a, const VECTOR4L* b) {
  const VECTOR4L d = *a - *b;
  return rNorm4L(&d);
}
// Works in place; the returned pointer is the argument itself.
QUOR_API VECTOR4L* vChangeSign4L(VECTOR4L* a) {
  a->x = -a->x;
  a->y = -a->y;
  a->z = -a->z;
  a->t = -a->t;
  return a;
}

QUOR_API real rDistanceFromTav(real t, real a, real u) { return t * (u + 0.5 * a * t); }
QUOR_API real rSpeedFromTd(real t, real d) { return rSafeDiv(d, t); }
QUOR_API real rTimeFromDs(real d, real v) { return rSafeDiv(d, v); }
QUOR_API real rAccelerationFromTvv(real t, real u, real v) { return rSafeDiv(v - u, t); }
// Solves rDistanceFromTav for a: t = 2, u = 4, d = 14 gives 2 * (14 - 8) / 4 = 3.
QUOR_API real rAccelerationFromTdv(real t, real d, real u) {
  return rSafeDiv(2 * (d - u * t), t * t);
}
QUOR_API real rMpEnergy(real m, real v) { return 0.5 * m * v * v; }
QUOR_API real rMpForce(real m, real a) { return m * a; }
QUOR_API real rMpMoment(real m, real v) QUOR_ALIAS_OF(rMpForce);
// Holds for large swings too, with theta0 in radians. As theta0 goes to 0, K tends to pi / 2 and
// the period to 2 pi sqrt(l / g); towards theta0 = pi it grows without bound.
QUOR_API real rPendulumPeriod(real theta0, real l, real g) {
  return 4 * std::sqrt(l / g) * rEllipticK(std::fabs(std::sin(0.5 * theta0)));
}

}  // extern "C"
