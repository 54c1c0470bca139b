// The physical constants shared by the physics functions, in SI units.
#ifndef QUOR_MATH_PHYSICS_PHYSICAL_CONSTANTS_H
#define QUOR_MATH_PHYSICS_PHYSICAL_CONSTANTS_H

#include "quor/types.h"

namespace quor {

inline constexpr real kPlanck = 6.62606957e-34;           // h, J s
inline constexpr real kNuclearMagneton = 5.05078353e-27;  // muN, J/T
inline constexpr real kBohrMagneton = 9.27400968e-24;     // muB, J/T
inline constexpr real kHzPerMHz = 1e6;

}  // namespace quor

#endif
