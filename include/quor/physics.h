// Physical conversions, fields and thermal functions, in SI units (J, Hz, rad/s, m, m/s, kg, K,
// T, F/m, H/m). Each is a closed formula with the constants h = 6.62606957e-34 J s,
// hbar = 1.054571726e-34 J s, c = 299792458 m/s, eps0 = 8.8541878128e-12 F/m and
// mu0 = 1.25663706e-6 H/m. Names listed together are one function. A count n of quanta is a
// real (1 for one quantum). Unless a comment names the undefined real, no input is rejected:
// a zero divisor or the root of a negative number gives what the arithmetic gives.
#ifndef QUOR_PHYSICS_H
#define QUOR_PHYSICS_H

#include "quor/types.h"
#include "quor/vectors.h"

// A Lorentz four-vector x, y, z, t with the signature (+, +, +, -).
typedef struct VECTOR4L {
  real x, y, z, t;
} VECTOR4L;

QUOR_BEGIN_C
// ---- Quanta and waves ----
// Energies n f h, n omega hbar, n h v / lambda; the number of quanta of energy E, E / (f h),
// E / (omega hbar), E lambda / (h v); the frequency E / h of one quantum.
QUOR_API real rHz2QEnergy(real f, real n);
QUOR_API real rOmega2QEnergy(real omega, real n);
QUOR_API real rLambda2QEnergy(real lambda, real n, real v);
QUOR_API real rEnergy2SingleQuantumHz(real e, real f);
QUOR_API real rEnergy2SingleQuantumOmega(real e, real omega);
QUOR_API real rEnergy2SingleQuantumLambda(real e, real lambda, real v);
QUOR_API real rSingleQuantumEnergy2Hz(real e);
// Momentum of n massless quanta: (h / c) f n, (h / lambda) n, (E / c) n.
QUOR_API real rHz2M0Momentum(real f, real n);
QUOR_API real rLambda2M0Momentum(real lambda, real n);
QUOR_API real rEnergy2M0Momentum(real e, real n);
// v / f or v / lambda: wavelength from frequency and frequency from wavelength.
QUOR_API real rHz2Lambda(real f, real v);
QUOR_API real rLambda2Hz(real lambda, real v);
// Products of two reals: the phase speed f lambda, and the distance t v covered in time t at
// speed v.
QUOR_API real rHzLambda2Speed(real f, real lambda);
QUOR_API real rDistanceFromTs(real t, real v);

// ---- Media ----
QUOR_API real rElRel2AbsPermittivity(real relative);
QUOR_API real rElAbs2RelPermittivity(real absolute);
QUOR_API real rElAbsPermittivity2Susceptibility(real absolute);
QUOR_API real rElSusceptibility2AbsPermittivity(real chi);
// The relative value minus 1, and the susceptibility plus 1.
QUOR_API real rElRelPermittivity2Susceptibility(real relative);
QUOR_API real rMagRelPermeability2Susceptibility(real relative);
QUOR_API real rElSusceptibility2RelPermittivity(real chi);
QUOR_API real rMagSusceptibility2RelPermeability(real chi);
QUOR_API real rMagRel2AbsPermeability(real relative);
QUOR_API real rMagAbs2RelPermeability(real absolute);
QUOR_API real rMagAbsPermeability2Susceptibility(real absolute);
QUOR_API real rMagSusceptibility2AbsPermeability(real chi);
// 1 / sqrt(eps mu) and the wave impedance sqrt(mu / eps) in ohm.
QUOR_API real rSpeedOfLight(real permittivity, real permeability);
QUOR_API real rWaveImpedance(real permittivity, real permeability);

// ---- Relativity ----
// gamma = 1 / sqrt(1 - (v/c)^2) and its reciprocal: undefined for |v| >= c.
QUOR_API real rLorentzFactor(real v);
QUOR_API real rLorentzFactorReciprocal(real v);
// The speed c sqrt(1 - 1/gamma^2) of a Lorentz factor: undefined below 1, 0 at 1.
QUOR_API real rLorentzFactorInv(real gamma);
// atanh(v / c): undefined for |v| > c, +-infinity at v = +-c; and its inverse c tanh(phi).
QUOR_API real rRapidity(real v);
QUOR_API real rRapidityInv(real phi);
// Total energy c sqrt((m c)^2 + p^2) of momentum p and rest mass m.
QUOR_API real rMomentumMass2Energy(real p, real m);
// x^2 + y^2 + z^2 - t^2; its signed root (the sign of the square); the scalar product; the
// separation of two events (the signed norm of a - b); a := -a in place.
QUOR_API real rNormSquare4L(const VECTOR4L* a);
QUOR_API real rNorm4L(const VECTOR4L* a);
QUOR_API real rScalarProduct4L(const VECTOR4L* a, const VECTOR4L* b);
QUOR_API real rSeparation4L(const VECTOR4L* a, const VECTOR4L* b);
QUOR_API VECTOR4L* vChangeSign4L(VECTOR4L* a);

// ---- Point-mass kinematics (time t, distance d, speeds u and v, acceleration a, mass m) ----
// t (u + a t / 2); d / t; d / v; (v - u) / t; 2 (d - u t) / t^2; m v^2 / 2; m a (or m v). The
// divisions saturate to an infinity of the quotient's sign instead of overflowing.
QUOR_API real rDistanceFromTav(real t, real a, real u);
QUOR_API real rSpeedFromTd(real t, real d);
QUOR_API real rTimeFromDs(real d, real v);
QUOR_API real rAccelerationFromTvv(real t, real u, real v);
QUOR_API real rAccelerationFromTdv(real t, real d, real u);
QUOR_API real rMpEnergy(real m, real v);
QUOR_API real rMpForce(real m, real a);
QUOR_API real rMpMoment(real m, real v);
// The exact period 4 sqrt(l / g) K(sin(theta0 / 2)) of a pendulum of amplitude theta0 (rad);
// the amplitude's sign does not matter.
QUOR_API real rPendulumPeriod(real theta0, real l, real g);

// ---- Thermal radiation, heat capacity and partition functions (x an energy ratio) ----
// Planck's function |x|^3 / (e^|x| - 1) (0 for |x| <= ___SqrtEpsReal) and its wavelength form
// y^5 / (e^y - 1), y = 1 / |x| (0 at x = 0); both tend to 0, not to an overflow.
QUOR_API real rPlanckF(real x);
QUOR_API real rPlanckL(real x);
// Wien's displacement law: the wavelength 0.002897771955 / T (m) and the frequency
// 58789238110 T (Hz) of the maximum, and the temperature of a frequency.
QUOR_API real rWienDisplacementLambda(real t);
QUOR_API real rWienDisplacementHz(real t);
QUOR_API real rWienTempFromHz(real f);
// sigma T^4 in W/m^2 and its inverse (undefined for a negative emittance).
QUOR_API real rTemp2RadiantEmittance(real t);
QUOR_API real rRadiantEmittance2Temp(real m);
// Einstein functions x^2 e^x / (e^x - 1)^2, x / (e^x - 1) (both 1 at 0), ln(1 - e^-x) and
// the second minus the third (both undefined at 0).
QUOR_API real rEinstein1(real x);
QUOR_API real rEinstein2(real x);
QUOR_API real rEinstein3(real x);
QUOR_API real rEinstein4(real x);
// The Debye function D_n(x) = n / x^n times the integral of t^n / (e^t - 1) from 0 to x, for
// every real x (negative ones by D_n(-x) = D_n(x) + n x / (n + 1)); *aocount (null allowed)
// receives the number of operations done.
QUOR_API real rDebyeU(real x, u64 n, u64* aocount);
// The integral of t^nu / (e^t - 1) from 0 to x; undefined unless nu > 0 and x >= 0.
QUOR_API real rDebyeR(real x, real nu);
// The oscillator of levels k + delta: e^(-delta x) / (1 - e^-x) and the mean level
// (delta + (1 - delta) e^-x) / (1 - e^-x); infinite at x = 0.
QUOR_API real rPartiHarmonicOsci(real x, real delta);
QUOR_API real rPartiHarmonicOsciMeanE(real x, real delta);
// For twice the spin n: Z = sum of e^(m x) over m = -S .. S (S = n / 2), <m> and <m^2>.
QUOR_API real rPartiSpin(real x, u32 n);
QUOR_API real rPartiSpinMeanSz(real x, u32 n);
QUOR_API real rPartiSpinMeanSz2(real x, u32 n);

// ---- Magnetic field of a current path and electromagnetic vectors ----
// The Biot-Savart field per unit current, without mu0 / 4 pi, of the current element
// d = b - a placed at a (into **b_ini) and at b (into **b_end): d x r / |r|^3 with r = p - a
// and r = p - b. ZQ_DIVISION_BY_ZERO when |r|^3 < ___5EpsReal at either end; then the
// outputs hold r_ini (or the final B_ini) and r_end.
QUOR_API StatusCode rBiotSavartKernel(const real* a, const real* b, const real* p, real** b_ini,
                                      real** b_end);
QUOR_API StatusCode pBiotSavartKernel(const VECTOR3D* a, const VECTOR3D* b, const VECTOR3D* p,
                                      VECTOR3D* b_ini, VECTOR3D* b_end);
// Adds mu0 / 4 pi times the field per unit current at p of the path of n points (3 n reals;
// closed: a last segment back to point 0) to the three values at *field. Even segments take
// their element at the initial point, odd ones at the final point. ZQ_MISSING_ARGUMENTS without
// path or p, ZQ_MISSING_OUTPUT_BUFFER without *field (nothing changed then);
// ZQ_DIVISION_BY_ZERO when p is a vertex: the segments summed before it are added.
QUOR_API StatusCode CoilMagneticField(const real* path, u64 n, const real* p, real** field,
                                      u8 closed);
// q (E + v x B); s j; pi r^2 I; the energy density (eps |E|^2 + |B|^2 / mu) / 2 in J/m^3.
QUOR_API VECTOR3D* vLorentzForceV3(VECTOR3D* out, real q, const VECTOR3D* v, const VECTOR3D* e,
                                   const VECTOR3D* b);
QUOR_API VECTOR3D* vv3MagDipMomOfSurfelJ(VECTOR3D* out, const VECTOR3D* j, real s);
QUOR_API real rMagDipMomOfCurrentLoop(real r, real current);
QUOR_API real rEB2EnergyDensity(const VECTOR3D* e, const VECTOR3D* b, real permittivity,
                                real permeability);
QUOR_END_C

#ifdef __cplusplus
inline VECTOR4L operator-(const VECTOR4L& a, const VECTOR4L& b) {
  return VECTOR4L{a.x - b.x, a.y - b.y, a.z - b.z, a.t - b.t};
}
#endif

#endif
