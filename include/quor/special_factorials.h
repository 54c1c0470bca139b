// Factorials, double factorials, products and quotients by factorials, binomial coefficients,
// Catalan numbers and Pochhammer symbols as doubles, with their logarithms.
//
// Arguments within the exact tables of quor/special_combinatorics.h (0!! to 33!!, and binomial
// coefficients below 2^64) give the table value rounded to the nearest double, and so do n! up to
// 170! and the Pochhammer symbols (products in double-double); beyond them the values come
// within 4 ulp (Catalan numbers 8) from gamma values or products of their factors, up to the
// largest double. Only arguments beyond 4000 with more than 300 factors take the exponential of
// a logarithm L, which carries the rounding of L, a few eps |L| relative; the logarithms
// themselves come from log-gamma.
//
// A result past the largest double is the infinity of its sign; a value below the smallest
// normal double that goes through a logarithm comes out as a zero of its sign. The logarithms of
// a zero value (a zero factor, a coefficient that is 0) are -infinity. Domain errors give ___NAN:
// negative arguments of the logarithmic factorials, a logarithm of |x| = 0, a NaN real argument.
// Nothing sets a status or prints.
#ifndef QUOR_SPECIAL_FACTORIALS_H
#define QUOR_SPECIAL_FACTORIALS_H

#include "quor/types.h"

QUOR_BEGIN_C
// n!; 0 for n < 0, +infinity above 170.
QUOR_API real rFactorial(i64 n);
// ln n!; ___NAN for n < 0.
QUOR_API real rFactorialLn(i64 n);
// n!! = n (n - 2) (n - 4) ... down to 2 or 1, 0!! = 1; 0 for n < 0, +infinity above 300.
QUOR_API real rDoubleFactorial(i64 n);
// ln n!!; ___NAN for n < 0.
QUOR_API real rDoubleFactorialLn(i64 n);

// x n! and x / n!; x = 0 is returned as it is (a negative zero stays negative).
QUOR_API real rMulByFact(real x, u64 n);
QUOR_API real rDivByFact(real x, u64 n);
// ln(|x| n!) and ln(|x| / n!); ___NAN for x = 0.
QUOR_API real rMulByFactLn(real x, u64 n);
QUOR_API real rDivByFactLn(real x, u64 n);

// |C(n, k)| = |n (n - 1) ... (n - k + 1)| / k! for a real n: 1 for k = 0, 0 for k < 0 and for a
// whole n >= 0 below k; +infinity for an infinite n and k > 0.
QUOR_API real rBinomial(real n, i64 k);
// ln |C(n, k)|: -infinity where the coefficient is 0.
QUOR_API real rBinomialLn(real n, i64 k);
// C(n, k) with its sign for whole n and k, extended to negative n by
// C(n, k) = (-1)^k C(k - n - 1, k); 0 for k < 0 and for 0 <= n < k.
QUOR_API real riBinomial(i64 n, i64 k);
// C(2n, n) / (n + 1); ___NAN for n < 0.
QUOR_API real riCatalanNumber(i64 n);
// C(n, floor(n / 2)); ___NAN for n < 0.
QUOR_API real riCentralBinomial(i64 n);
// C(n + k - 1, k), the multisets of k elements from n kinds; 1 for k = 0, 0 for k < 0.
QUOR_API real riCountMultisets(i64 n, i64 k);

// The rising factorial x (x + 1) ... (x + n - 1) for n > 0 and the falling factorial
// x (x - 1) ... (x + n + 1) for n < 0; 1 for n = 0 (whatever x is), 0 for x = 0 and wherever a
// factor is 0.
QUOR_API real rPochhammer(real x, i64 n);
// ln |rPochhammer(x, n)|: 0 for n = 0, -infinity where the symbol is 0.
QUOR_API real rPochhammerLn(real x, i64 n);
QUOR_END_C

#endif
