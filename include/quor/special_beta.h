// The beta function B(a, b) = Gamma(a) Gamma(b) / Gamma(a + b) and its logarithm, the logarithms
// of the multivariate beta function, the incomplete beta function
// B_x(a, b) = integral from 0 to x of t^(a - 1) (1 - t)^(b - 1) dt, its regularised form
// I_x(a, b) = B_x(a, b) / B(a, b), their differences between two bounds, and the inverse of I_x
// in x. The bound comes first in the incomplete functions, the probability first in the inverse.
//
// Shape parameters of the incomplete functions and of the logarithms must be finite and
// positive, bounds and probabilities lie in [0, 1]; anything else, and a NaN anywhere, gives the
// undefined real ___NAN. Where a value lies beyond ___MaxReal the result is ___NAN, as the
// library's exponential gives above ___LnMaxReal; below about 2.2e-308 (e^___LnMinReal) it is 0.
// Nothing sets a status or prints.
//
// Accuracy, relative to the exact value at the given (rounded) arguments: 1e-12 for shape
// parameters up to 100 and 1e-15 max(a, b) above, or four roundings times the condition number
// of the function where that is larger. The upper tail 1 - I_x(a, b) has the same accuracy as
// rBetaIncReg2(x, 1, a, b), or as I_(1-x)(b, a) where 1 - x is exact. The incomplete functions
// sum a continued fraction of at most 10000 steps; where both shape parameters exceed about 1e9
// (a b / (a + b) >= 1e9), and the fraction would need more, they use the uniform asymptotic
// expansion, whose error is of the order 1/(a + b)^2.
#ifndef QUOR_SPECIAL_BETA_H
#define QUOR_SPECIAL_BETA_H

#include "quor/types.h"

QUOR_BEGIN_C
// B(a, b), also for negative non-integer arguments: ___NAN where a or b is 0 or a negative
// integer (a pole of Gamma), 0 where only a + b is one (and where B underflows).
QUOR_API real rBeta(real a, real b);
// ln B(a, b) for a, b > 0 (below 2 ___MinReal: ___NAN).
QUOR_API real rBetaLn(real a, real b);
// ln(Gamma(a1) Gamma(a2) Gamma(a3) / Gamma(a1 + a2 + a3)) for positive arguments.
QUOR_API real rBeta3Ln(real a1, real a2, real a3);
// ln(prod Gamma(a_i) / Gamma(sum a_i)) over the n values at a: ___NAN for a null pointer or a
// value that is not positive, 0 for n < 2.
QUOR_API real rBetaMultiLn(u32 n, const real* a);
// B_x(a, b); B(a, b) at x = 1.
QUOR_API real rBetaInc(real x, real a, real b);
// I_x(a, b); 0 at x = 0 and 1 at x = 1 only: every bound between keeps the shape parameters.
QUOR_API real rBetaIncReg(real x, real a, real b);
// B_x2(a, b) - B_x1(a, b) and I_x2(a, b) - I_x1(a, b); negative when x1 > x2. Bounds near 1 are
// differenced on the upper tails 1 - I, so that the difference keeps its digits.
QUOR_API real rBetaInc2(real x1, real x2, real a, real b);
QUOR_API real rBetaIncReg2(real x1, real x2, real a, real b);
// The x in [0, 1] with I_x(a, b) = p: 0 for p = 0 and 1 for p = 1; for other p the root rounded
// to a double, which is 0 (or 1) only where the root lies closer to it than to any other double
// (for a = 0.001, p = 0.3 the root is 0.3^1000, below the smallest double).
QUOR_API real rBetaIncRegInv(real p, real a, real b);
QUOR_END_C

#endif
