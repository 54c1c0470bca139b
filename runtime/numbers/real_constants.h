// Mathematical constants, as the doubles nearest to them: the one definition of pi, 2 pi, pi/2, ln
// 2 and their kin. It stands in the lowest layer, so that every layer takes them from here.
#ifndef QUOR_RUNTIME_NUMBERS_REAL_CONSTANTS_H
#define QUOR_RUNTIME_NUMBERS_REAL_CONSTANTS_H

#include "quor/types.h"

namespace quor {

inline constexpr real kPi = 3.141592653589793;
inline constexpr real kHalfPi = 1.5707963267948966;
inline constexpr real kQuarterPi = 0.7853981633974483;
inline constexpr real kTwoOverPi = 0.6366197723675814;
inline constexpr real kInversePi = 0.3183098861837907;
inline constexpr real kTwoPi = 6.283185307179586;
inline constexpr real kPiSquaredOverThree = 3.289868133696453;
inline constexpr real kPiSquaredOverEight = 1.2337005501361697;
inline constexpr real kLn2 = 0.6931471805599453;
inline constexpr real kFourLn2 = 2.772588722239781;
inline constexpr real kSqrtLnFour = 1.1774100225154747;
inline constexpr real kLn3 = 1.0986122886681098;
inline constexpr real kLog10Of2 = 0.3010299956639812;
inline constexpr real kInverseLn10 = 0.4342944819032518;
inline constexpr real kLn10 = 2.302585092994046;
inline constexpr real kRadiansPerDegree = 0.017453292519943295;
inline constexpr real kDegreesPerRadian = 57.29577951308232;
inline constexpr real kLnPi = 1.1447298858494002;
inline constexpr real kLnTwoPi = 1.8378770664093456;
inline constexpr real kLnSqrtTwoPi = 0.9189385332046728;
inline constexpr real kInverseSqrtTwoPi = 0.3989422804014327;
inline constexpr real kSqrtTwoPi = 2.5066282746310007;
inline constexpr real kSqrtTwoOverPi = 0.7978845608028654;
// Euler's constant, gamma = lim (1 + 1/2 + ... + 1/n - ln n).
inline constexpr real kEulerGamma = 0.5772156649015329;
inline constexpr real kInverseE = 0.36787944117144233;
inline constexpr real kInverseSqrtPi = 0.5641895835477563;
// 2/sqrt(pi) and 4/sqrt(pi), exact multiples of 1/sqrt(pi).
inline constexpr real kTwoInverseSqrtPi = 2 * kInverseSqrtPi;
inline constexpr real kFourInverseSqrtPi = 4 * kInverseSqrtPi;
inline constexpr real kHalfSqrtPi = 0.886226925452758;
inline constexpr real kTwoSqrtPi = 3.544907701811032;
inline constexpr real kSqrt3 = 1.7320508075688772;
inline constexpr real kHalfSqrt3 = 0.8660254037844386;
inline constexpr real kSqrtTwo = 1.4142135623730951;
inline constexpr real kSqrtHalf = 0.7071067811865476;
inline constexpr real kSqrtHalfPi = 1.2533141373155003;
inline constexpr real kInverseSqrtTwelve = 0.28867513459481287;

}  // namespace quor

#endif
