// Internal side of the NMRD profile terms: the parameter count of each term kind, the
// paramagnetic-ion model and the translational-diffusion integral, shared with the profile fits.
#ifndef QUOR_ARRAYS_PROFILES_PROFILE_TERMS_H
#define QUOR_ARRAYS_PROFILES_PROFILE_TERMS_H

#include "quor/profiles.h"
#include "quor/types.h"

namespace quor {

// Selector bits of the terms.
enum ProfileSelectorBits : u32 {
  kProfileR1 = 0x1,
  kProfileR2 = 0x2,
  kParamagneticDipolar = 0x10,
  kParamagneticScalar = 0x20,
  kParamagneticOuterSphere = 0x80,
};

// Parameters of the paramagnetic-ion model beside its offset.
constexpr u64 kParamagneticParamCount = 9;

// Parameters one term of `kind` reads from its array against frequency: 2, 3 or 9; 0 for a
// kind outside 1 to 7.
u64 ProfileTermParamCount(u32 kind);

// The paramagnetic relaxation rate at `frequency` (MHz) plus offset: inner sphere (dipolar 0x10
// and scalar 0x20, exchanged into the bulk with the residence time tauM) and outer sphere
// (0x80), for an electron spin 5/2 relaxed by zero-field splitting. R1 with selector bit 0, R2
// with bit 1 (R1 wins); neither bit, or no contribution bit, leaves the offset alone. q bound
// water molecules, r the nucleus-electron distance (m), A the hyperfine coupling A/hbar, delta
// the zero-field splitting, tauM, tauV and tauR the residence, splitting and rotational
// correlation times (s), d the closest approach (m) and D the diffusion coefficient (m^2/s).
real ParamagneticIonRate(real frequency, u64 selector, real offset, real q, real r, real A,
                         real delta, real tauM, real tauV, real tauR, real d, real D);

// The force-free translational integral of t J_3/2(t)^2 / (t^4 + u^2) over t >= 0, as the
// 3/8-rule sum of 100 samples at t = tan(pi g / 2), g = 0, 0.01, ... 0.99, divided by 99.
real TranslationIntegral(real u);

}  // namespace quor

#endif
