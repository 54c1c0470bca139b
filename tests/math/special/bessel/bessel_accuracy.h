// The accuracy the Bessel family holds, shared by its tests.
#ifndef QUOR_TESTS_MATH_SPECIAL_BESSEL_ACCURACY_H
#define QUOR_TESTS_MATH_SPECIAL_BESSEL_ACCURACY_H

#include <algorithm>
#include <limits>

namespace quor_test {

// For x up to 1000 and orders up to 100 wherever the value is a normal double: 1e-12 of the
// value (of the local amplitude where the function oscillates); a condition kappa so large that
// 4 eps kappa exceeds it widens it, as the rounding of the arguments alone does.
constexpr double kBesselAccuracy = 1e-12;

inline double BesselTolerance(double condition) {
  return std::max(kBesselAccuracy, 4 * std::numeric_limits<double>::epsilon() * condition);
}

}  // namespace quor_test

#endif
