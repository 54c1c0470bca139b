// The physical constants shared by the physics functions, in SI units.
#ifndef QUOR_MATH_PHYSICS_PHYSICAL_CONSTANTS_H
#define QUOR_MATH_PHYSICS_PHYSICAL_CONSTANTS_H

#include "quor/types.h"

namespace quor {

inline constexpr real kPlanck = 6.62606957e-34;  // h, J s (CODATA 2010)
inline constexpr real kHzPerMHz = 1e6;
inline constexpr real kReducedPlanck = 1.054571726e-34;        // h / 2 pi, J s
inline constexpr real kSpeedOfLight = 299792458;               // c, m/s
inline constexpr real kPlanckOverC = 2.2102189008370582e-42;   // h / c, J s^2/m
inline constexpr real kVacuumPermittivity = 8.8541878128e-12;  // eps0, F/m
inline constexpr real kVacuumPermeability = 1.25663706e-6;     // mu0, H/m
inline constexpr real kMu0Over4Pi = 9.999999988573333e-8;      // mu0 / 4 pi, H/m
inline constexpr real kStefanBoltzmann = 5.670373e-8;          // sigma, W/(m^2 K^4)
inline constexpr real kMolarGasConstant = 8.31446261815324;    // R, J/(mol K)

// The nuclides' magnetic moments and g-factors, from their gyromagnetic ratios: CODATA 2018,
// whose Planck constant is exact by the definition of the SI (2019).
inline constexpr real kPlanckExact = 6.62607015e-34;        // h, J s
inline constexpr real kNuclearMagneton = 5.0507837461e-27;  // muN, J/T
inline constexpr real kBohrMagneton = 9.2740100783e-24;     // muB, J/T

}  // namespace quor

#endif
