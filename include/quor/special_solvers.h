// Scalar root finding: bisection and false position on a bracket [a, b] of a real function
// given as a callback, each in a plain form and in a form (Rp) that hands the callback an
// extra caller value unchanged, and the quadratic equation with real or complex roots.
//
// The bracketing solvers evaluate f(a) and f(b), then shrink the bracket until its width is at
// most tol (an absolute width; 0 or NaN selects ___5EpsReal), the bracket stops shrinking (its
// ends are neighbouring doubles) or an iteration cap is reached, and return the end that lies
// on the side of f(a) (negative, or zero and above). They answer:
//  - a point where f is exactly 0 (an end of the bracket included): that point;
//  - no sign change between f(a) and f(b): the undefined real ___NAN;
//  - f giving NaN anywhere: a NaN carrying ZQ_TOO_MANY_ITERATIONS (rGetERR reads it back).
// fRoot is optional: it receives f at the returned point, or ___NAN when the solver fails.
#ifndef QUOR_SPECIAL_SOLVERS_H
#define QUOR_SPECIAL_SOLVERS_H

#include "quor/real_functions.h"
#include "quor/types.h"

QUOR_BEGIN_C

// Bisection: the midpoint of the bracket at every step.
QUOR_API real rSolveBinDiv(real a, real b, RFunctionR f, real* fRoot, real tol);
// As rSolveBinDiv; p (a pointer-sized value, such as the address of the caller's parameters)
// is handed to every call of f.
QUOR_API real rSolveBinDivRp(real a, real b, RFunctionRQ f, u64 p, real* fRoot, real tol);
// False position: the zero of the chord through the ends at every step, and a bisection step
// whenever three steps in a row have not halved the bracket (on a convex or concave function
// one end would stay fixed).
QUOR_API real rSolveNewton(real a, real b, RFunctionR f, real* fRoot, real tol);
// As rSolveNewton; the real p is handed to every call of f.
QUOR_API real rSolveNewtonRp(real a, real b, RFunctionRR f, real p, real* fRoot, real tol);

// a x^2 + b x + c = 0. Real roots: the smaller is returned and the larger written to root1,
// imag = 0; the root of larger magnitude is formed without cancellation and the other as the
// quotient of the product of the roots by it, with the coefficients rescaled where their ratios
// would overflow or underflow. Complex roots re +- i im: re is returned and written to root1,
// imag = im > 0. a = 0: the linear root -c/b in both; a = b = 0: 0 when c = 0 (every x solves
// it), else ___NAN in both. root1 and imag are required.
QUOR_API real rSolveQuadratic(real a, real b, real c, real* root1, real* imag);

QUOR_END_C

#endif
