// The physical constants shared by the physics functions, in SI units.
#ifndef QUOR_MATH_PHYSICS_PHYSICAL_CONSTANTS_H
#define QUOR_MATH_PHYSICS_PHYSICAL_CONSTANTS_H

#include "quor/types.h"

namespace quor {

// One set for every physics function (h, hbar, muN, muB and sigma as CODATA 2010 gives them),
// the nuclide table's moments and g-factors included, so that the results of different functions
// combine without a mismatch of constants.
inline constexpr real kPlanck = 6.62606957e-34;           // h, J s
inline constexpr real kNuclearMagneton = 5.05078353e-27;  // muN, J/T
inline constexpr real kBohrMagneton = 9.27400968e-24;     // muB, J/T
inline constexpr real kHzPerMHz = 1e6;
// gamma / 2 pi of the proton in Hz/T, as the NMR calculators and the DOSY step take it (the
// proton in water).
inline constexpr real kProtonGammaHzPerTesla = 42576388.1;
inline constexpr real kReducedPlanck = 1.054571726e-34;        // h / 2 pi, J s
inline constexpr real kSpeedOfLight = 299792458;               // c, m/s
inline constexpr real kPlanckOverC = 2.2102189008370582e-42;   // h / c, J s^2/m
inline constexpr real kVacuumPermittivity = 8.8541878128e-12;  // eps0, F/m
inline constexpr real kVacuumPermeability = 1.25663706e-6;     // mu0, H/m
inline constexpr real kMu0Over4Pi = 9.999999988573333e-8;      // mu0 / 4 pi, H/m
inline constexpr real kStefanBoltzmann = 5.670373e-8;          // sigma, W/(m^2 K^4)
inline constexpr real kMolarGasConstant = 8.31446261815324;    // R, J/(mol K)

}  // namespace quor

#endif
