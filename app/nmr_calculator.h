// What the NMR calculators share: a nuclide's ratio in Hz/T and the nine table facts that both the
// calculator command's text and the console's nuclide information list.
#ifndef QUOR_APP_NMR_CALCULATOR_H
#define QUOR_APP_NMR_CALCULATOR_H

#include <array>

#include "math/physics/physical_constants.h"
#include "quor/nuclides.h"

namespace quor {

// gamma / 2 pi of the nuclide in Hz/T (the table holds MHz/T).
inline real GammaHzPerTesla(const NuclideRecord& nuclide) { return nuclide.gamma * kHzPerMHz; }

// One labelled fact of a nuclide: an unsigned integer or a real.
struct NuclideFact {
  const char* label;
  bool integer;
  u32 count;   // integer facts
  real value;  // real facts
};

constexpr u32 kNuclideFactCount = 9;
// Atomic and mass number, twice the spin, mass, gamma / 2 pi, g-factor, magnetic moment,
// quadrupole moment and abundance in per cent, in that order.
std::array<NuclideFact, kNuclideFactCount> NuclideFacts(const NuclideRecord& nuclide);

}  // namespace quor

#endif
