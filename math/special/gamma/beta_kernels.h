// Pieces shared by the beta family (beta.cpp, beta_incomplete.cpp, beta_inverse.cpp): logarithms
// of beta values and gamma ratios that keep their digits for large and for tiny shape
// parameters, and the two tails of the regularised incomplete beta function.
#ifndef QUOR_MATH_SPECIAL_BETA_KERNELS_H
#define QUOR_MATH_SPECIAL_BETA_KERNELS_H

#include "math/special/gamma/gamma_kernels.h"
#include "quor/types.h"

namespace quor {

// ln v for v > 0, subnormal v included (where rLog is undefined).
real LnOfPositive(real v);

// From this shape parameter up, gamma values enter through Stirling's formula.
inline constexpr real kStirlingShape = 10.0;

// ln B(a, b) for finite a, b > 0. From shape parameters of 10 up, Stirling's formula with the
// large logarithms combined before they are summed, so that ln B(1e5, 1e5) keeps its digits.
real LnBetaPositive(real a, real b);

// ln(a B(a, b)) = ln(Gamma(1 + a) Gamma(b) / Gamma(a + b)) for finite a, b > 0; below
// kStirlingShape it keeps its digits where a is tiny and ln B(a, b) alone is about -ln a.
real LnShapeTimesBeta(real a, real b);

// ln(Gamma(a + b) / Gamma(a)) for a > 0 and b >= 0, accurate relative to its own size also where
// b is tiny beside a or beside 1.
real LnGammaRatio(real a, real b);

// A bound x of the incomplete integral with y = 1 - x and both logarithms: the smaller of x and
// y is the given number, the other one is 1 minus it.
struct BetaBound {
  real x;
  real y;
  real ln_x;
  real ln_y;
};
BetaBound BoundFromX(real x);  // 0 < x < 1
BetaBound BoundFromY(real y);  // 0 < y < 1, x = 1 - y

// lower = I_x(a, b) and upper = 1 - I_x(a, b), each computed so that it keeps its relative
// accuracy where it is the smaller one (and mostly also where it is not), with their logarithms,
// which stay finite where a tail underflows; ln_front = ln(x^a y^b / B(a, b)). converged is
// false when the continued fraction ran out of steps (then every value is ___NAN).
struct BetaTails {
  real lower;
  real upper;
  real ln_lower;
  real ln_upper;
  real ln_front;
  bool converged;
};
BetaTails RegularisedBetaTails(const BetaBound& bound, real a, real b);

// The root x of I_x(a, b) = p, with y = 1 - x: the smaller of the two is found to its last digits
// (in its logarithm, on the tail that p is closer to) and the other is 1 minus it, so that a root
// next to 1 keeps its distance from 1, which x alone rounds away. 0 and 1 at p = 0 and p = 1;
// ___NAN in both for arguments outside the domain of rBetaIncRegInv or a tail that fails.
struct BetaRoot {
  real x;
  real y;
};
BetaRoot RegularisedBetaRoot(real p, real a, real b);

}  // namespace quor

#endif
