// NMRD profiles: one relaxation term against the proton Larmor frequency or the temperature. The
// fits of an offset plus terms to measured rates are in quor/profile_fits.h.
//
// Term kinds (ProfileTermKind): 1 BPP, 2 translational diffusion, 3 Lorentz, 4 stretched
// Lorentz, 5 Solomon, 6 Cole-Cole, 7 paramagnetic ions. The selector's bit 0 asks for the
// longitudinal rate R1, bit 1 for the transverse rate R2 (R1 wins when both are set); kind 7 also
// reads its contribution bits 0x10 (inner-sphere dipolar), 0x20 (inner-sphere scalar) and 0x80
// (outer sphere). Units: frequencies in MHz, correlation times in s, temperatures in K,
// activation energies in J/mol, the attempt frequency nu in the reciprocal unit of tau0.
#ifndef QUOR_PROFILES_H
#define QUOR_PROFILES_H

#include "quor/types.h"

enum QUOR_U32_BASE {
  PROFILE_TERM_BPP = 1,
  PROFILE_TERM_TRANSLATION = 2,
  PROFILE_TERM_LORENTZ = 3,
  PROFILE_TERM_STRETCHED_LORENTZ = 4,
  PROFILE_TERM_SOLOMON = 5,
  PROFILE_TERM_COLE_COLE = 6,
  PROFILE_TERM_PARAMAGNETIC_IONS = 7,
};

QUOR_BEGIN_C
// The rate of one term at `frequency` (MHz), with u = tau * frequency * 1e6. The term's
// parameters are read from params at *index, which then advances past them: kinds 1 to 3 read
// tau, A (2); kinds 4 to 6 tau, A and beta, delta or alpha (3); kind 7 the nine parameters q, r,
// A/hbar, Delta, tauM, tauV, tauR, d, D of the paramagnetic-ion model (9), so one array walks
// through several terms. Kinds 1 (R1 A (1/(1+u^2) + 4/(1+4u^2)), R2 A (3 + 5/(1+u^2) +
// 2/(1+4u^2))), 2 (R1 only: A times the force-free translational integral sampled at 100
// points), 5 (Solomon, R1 and R2) and 7 (R1 only) give 0 for a selector without their rate
// bits; kinds 3 (A/(1+u^2)), 4 (A/(1+|u|^beta)) and 6 (the real part of A/(1+(iu)^(alpha/2)))
// ignore it. Another kind gives 0 and leaves *index where it was; so do missing pointers, which
// give the undefined real.
QUOR_API real VFProfileTerm(u32 selector, real frequency, u32 kind, const real* params, u64* index);
// The same term at `temperature` (K): tau = tau0 exp(Ea / (R T)) (R the molar gas constant),
// u = nu tau and the amplitude C = A tau. Kinds 1 to 3 read tau0, Ea, nu, A (4), kinds 4 to 6
// those and their third parameter (5); BPP and Lorentz give 0 where u overflows. Kind 7 and
// other kinds give 0 and leave *index where it was.
QUOR_API real VTProfileTerm(u32 selector, real temperature, u32 kind, const real* params,
                            u64* index);
QUOR_END_C

#endif
