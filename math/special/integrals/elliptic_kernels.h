// Pieces shared by the elliptic integrals and the Jacobi functions (elliptic_*.cpp).
#ifndef QUOR_MATH_SPECIAL_ELLIPTIC_KERNELS_H
#define QUOR_MATH_SPECIAL_ELLIPTIC_KERNELS_H

#include <cmath>

#include "quor/console.h"
#include "quor/special_means.h"
#include "quor/types.h"
#include "runtime/numbers/real_constants.h"

namespace quor {

// The quarter period K(m) from the complementary parameter m1 = 1 - m (0 <= m1 <= 1):
// (pi/2) / AGM(1, sqrt(m1)), +infinity at m1 = 0. Given m1 itself, no digit of it is lost in
// forming 1 - m, which decides K where m is near 1.
inline real QuarterPeriodFromComplement(real m1) { return kHalfPi / rMeanAGM(1.0, std::sqrt(m1)); }

// The diagnostic line of an iteration: the label, then the number of steps in decimal.
inline void ReportSteps(const wchar* label, u64 steps) { CoutQword(label, steps, nullptr, 10); }

inline const wchar* const kIterativeStepsLabel = u"\n Iterative steps= ";

}  // namespace quor

#endif
