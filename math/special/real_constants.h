// Mathematical constants of the scalar functions, as the doubles nearest to them.
#ifndef QUOR_MATH_SPECIAL_REAL_CONSTANTS_H
#define QUOR_MATH_SPECIAL_REAL_CONSTANTS_H

#include "quor/types.h"

namespace quor::special {

constexpr real kLn2 = 0.6931471805599453;
constexpr real kHalfPi = 1.5707963267948966;

}  // namespace quor::special

#endif
