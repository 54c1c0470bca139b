// The nuclide table (nuclides and three particles with the constants NMR work needs) and the
// Larmor conversions built on it. Reals are in SI units; gyromagnetic ratios in the table are
// gamma / 2 pi in MHz/T, those passed to the rNmr functions in Hz/T.
//
// The ratios of 1H and 3He are the shielded ones of CODATA 2006, gamma'p / 2 pi = 42.5763881
// (the proton in a spherical sample of water at 25 degrees C) and gamma'h / 2 pi = -32.4341 (the
// helion in gas), not those of the bare nuclei; the other nuclides' ratios lie within 1e-4 of the
// IUPAC table of nuclear spin properties (Harris et al., Pure Appl. Chem. 73, 1795 (2001)), the
// spread of the samples' shielding between tables. The particles' ratios and masses are those of
// CODATA 2010. Magnetic moments and g-factors are derived from the ratios with the constants that
// every physics function of the library shares, those of CODATA 2010: h = 6.62606957e-34 J s,
// muN = 5.05078353e-27 J/T and muB = 9.27400968e-24 J/T (CODATA 2018, with the exact
// h = 6.62607015e-34 J s of the 2019 SI, moves them by about 1e-7 relative).
#ifndef QUOR_NUCLIDES_H
#define QUOR_NUCLIDES_H

#include "quor/types.h"

// One row of the constant table; callers get pointers into it and never own or change them.
typedef struct NuclideRecord {
  u32 id;              // never 0 in a real row
  const char* symbol;  // mass number and element ("1H", "235U"), or "e", "u", "1n"
  u32 z;               // atomic number, 0 for the particles
  u32 a;               // mass number
  u32 spin;            // twice the spin quantum number
  real mass;           // atomic mass in u
  real gamma;          // gamma / 2 pi in MHz/T, signed
  real quadrupole;     // Q in fm^2
  real abundance;      // natural abundance, 0 ... 1
} NuclideRecord;

static_assert(sizeof(NuclideRecord) == 64, "NuclideRecord is 64 bytes");

QUOR_BEGIN_C
// The first row whose symbol equals the query exactly and case-sensitively; a query that does
// not start with a digit is compared with the row symbols without their mass numbers ("C"
// finds 13C, "n" finds 1n). Null for no match, a null or an empty symbol.
QUOR_API const NuclideRecord* FindNuclide(const char* symbol);
// The number of rows of the table (123).
QUOR_API u32 uListedNuclidesCount(void);
// Larmor frequency B gamma in Hz and resonance field f / gamma in T of the nuclide; the
// undefined real for an unknown symbol. Negative ratios give negative results.
QUOR_API real rNucTeslaToHz(const char* symbol, real tesla);
QUOR_API real rNucHzToTesla(const char* symbol, real hz);
// The g-factor h gamma / muN (for the electron h gamma / muB, for the muon its measured
// value), and the magnetic moment I h gamma in J/T.
QUOR_API real rNucGfactor(const char* symbol);
QUOR_API real rNucMagneticMoment(const char* symbol);
// The Larmor frequency B gamma in Hz of a field in T, gamma in Hz/T, and the field f / gamma of a
// frequency.
QUOR_API real rNmrTeslaToHz(real tesla, real gamma);
QUOR_API real rNmrHzToTesla(real hz, real gamma);
// The 90-degree pulse length 0.25 / (gamma B1) in s, and, the relation being symmetric, the
// B1 field 0.25 / (gamma length) in T.
QUOR_API real rNmrB1teslaToPw90(real b1, real gamma);
QUOR_API real rNmrPw90ToB1tesla(real length, real gamma);
// S(S + 1) = n (n + 2) / 4 and its square root, for twice the spin n.
QUOR_API real rSpinSquareMagnitude(u32 twice_spin);
QUOR_API real rSpinMagnitude(u32 twice_spin);
QUOR_END_C

#endif
