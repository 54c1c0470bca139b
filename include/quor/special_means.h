// Means of two reals, sums, products and means of variable argument lists, and the Givens and
// Jacobi plane rotations.
//
// Sign tests compare with zero strictly (x < 0): zero, negative zero and a NaN count as
// non-negative. The means are computed where their textbook formulas would overflow or
// underflow (arguments near the ends of the range of reals) in a rearranged form that does
// not, and the power mean of an order near 0 without the loss of digits of x^p near 1.
#ifndef QUOR_SPECIAL_MEANS_H
#define QUOR_SPECIAL_MEANS_H

#include "quor/types.h"

// A function applied to every value of rVaSumFunc and rVaProductFunc.
typedef real (*VaValueFunction)(real x);

QUOR_BEGIN_C
// (a + b) / 2.
QUOR_API real rMeanA(real a, real b);
// sqrt(a b); the undefined real when a and b are non-zero and of opposite signs.
QUOR_API real rMeanG(real a, real b);
// The harmonic mean 2 a b / (a + b): 0 when a or b is 0, or when a and b have one sign and
// their half-sum is below ___MinReal in magnitude; the undefined real when they have
// opposite signs and their half-sum is below ___MinReal in magnitude.
QUOR_API real rMeanH(real a, real b);
// The power mean of order -2, sqrt(2 a^2 b^2 / (a^2 + b^2)); 0 when a or b is 0.
QUOR_API real rMeanH2(real a, real b);
// The root mean square sqrt((a^2 + b^2) / 2).
QUOR_API real rMeanRms(real a, real b);
// The Heronian mean (a + sqrt(a b) + b) / 3.
QUOR_API real rMeanHero(real a, real b);
// The Heronian mean of order k, (sum over i = 0..k of |a|^(i/k) |b|^((k-i)/k)) / (k + 1) with
// the end terms a and b taken as they are; the undefined real for k = 0.
QUOR_API real rMeanHeroK(real a, real b, u64 k);
// The power (Hoelder) mean ((|a|^p + |b|^p) / 2)^(1/p); the geometric mean for p = 0.
QUOR_API real rMeanHoelder(real a, real b, real p);
// The power mean of an integer order with the signed integer powers; orders -2 to 2 are
// rMeanH2, rMeanH, rMeanG, rMeanA and rMeanRms.
QUOR_API real rMeanHoelderI(real a, real b, i64 p);
// The Lehmer mean (|a|^p + |b|^p) / (|a|^(p-1) + |b|^(p-1)); rMeanH for p = 0.
QUOR_API real rMeanLehmer(real a, real b, real p);
// The Lehmer mean with the signed integer powers; rMeanH for p = 0, rMeanA for p = 1.
QUOR_API real rMeanLehmerI(real a, real b, i64 p);
// The arithmetic-geometric mean; the undefined real for a negative argument, 0 when one
// argument is 0.
QUOR_API real rMeanAGM(real a, real b);
// The modified arithmetic-geometric mean (x, y, z) -> ((x + y) / 2, z + r, z - r) with
// r = sqrt((x - z)(y - z)) from (a, b, 0); the same guards as rMeanAGM.
QUOR_API real rMeanMAGM(real a, real b);

// The rotation [[c, s], [-s, c]] that takes (*a, *b) to (r, 0): *a becomes r >= 0, *b 0.
// (0, 0) gives c = 1, s = 0.
QUOR_API void rGivensRotation(real* a, real* b, real* c, real* s);
// One Jacobi rotation J = [[c, s], [-s, c]] of the symmetric block A = [[*app, *apq],
// [*apq, *aqq]]: J^T A J is diagonal, *app and *aqq become its diagonal (the eigenvalues of A)
// and *apq 0. An off-diagonal element negligible beside the diagonal difference is dropped,
// the larger diagonal element put first (a rotation by 90 degrees when it stood second).
QUOR_API void rJacobiRotation(real* app, real* aqq, real* apq, real* c, real* s);

// Sums and products of a count n followed by n doubles. A count of 0 reads nothing.
// x1 + ... + xn (0 for n = 0).
QUOR_API real rVaSum(u64 n, ...);
// x1 ... xn (1 for n = 0).
QUOR_API real rVaProduct(u64 n, ...);
// x1^2 + ... + xn^2.
QUOR_API real rVaSumSquares(u64 n, ...);
// 1 / (1/x1 + ... + 1/xn); 0 at the first value that is 0 (the rest are not read).
QUOR_API real rVaSumInv(u64 n, ...);
// ln|x1| + ... + ln|xn|; the undefined real at the first value that is 0.
QUOR_API real rVaSumLnAbs(u64 n, ...);
// f(x1) + ... + f(xn) and f(x1) ... f(xn); the undefined real for a null f.
QUOR_API real rVaSumFunc(u64 n, VaValueFunction f, ...);
QUOR_API real rVaProductFunc(u64 n, VaValueFunction f, ...);
// Arithmetic, harmonic and root-mean-square means of n values; the undefined real for n = 0;
// the harmonic mean is 0 when a value is 0.
QUOR_API real rVaMeanA(u32 n, ...);
QUOR_API real rVaMeanH(u32 n, ...);
QUOR_API real rVaMeanRms(u32 n, ...);
QUOR_END_C

#endif
