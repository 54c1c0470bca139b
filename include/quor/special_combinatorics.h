// Exact combinatorial numbers as 64-bit integers: factorials, double factorials, Catalan,
// Euler, Bell, Fibonacci and Lucas numbers from tables of every term below 2^64; binomial
// coefficients, multiset counts and the Pochhammer symbol; Stirling numbers of both kinds.
//
// Every function takes, last, an optional status word (null allowed) that it clears on entry and
// into which it stores the NumFlags bits of quor/num_flags.h:
//   NUM_OVERFLOW                      the result does not fit: the unsigned functions return
//                                     all ones (2^64 - 1), the signed ones -2^63;
//   NUM_U64OVERFLOW | NUM_OVERFLOW    Fibonacci and Lucas numbers past 2^64: the result is the
//                                     number modulo 2^64;
//   NUM_I64OVERFLOW | NUM_OVERFLOW    added by the signed Fibonacci and Lucas numbers past the
//                                     signed range: the result is the number modulo 2^64;
//   NUM_UNDEFINED                     no integer value (the factorial or the double factorial of a
//                                     negative even number), -2^63 or as stated;
//   NUM_FRACTIONAL | NUM_UNDEFINED    the value is a fraction (double factorials of negative odd
//                                     numbers below -3), -2^63;
//   QUOR_NUM_NO_WORK_MEMORY           the Stirling numbers' work array could not be allocated,
//                                     all ones (or -2^63).
// Overflow is detected whether a status word is given or not; a result that fits is exact.
#ifndef QUOR_SPECIAL_COMBINATORICS_H
#define QUOR_SPECIAL_COMBINATORICS_H

#include "quor/types.h"

// The status-word bit of a work array that could not be allocated.
#define QUOR_NUM_NO_WORK_MEMORY 0x80000000u

QUOR_BEGIN_C
// n! for n <= 20.
QUOR_API u64 uFactorial(u64 n, u32* status);
// n!! = n (n - 2) (n - 4) ... down to 1 or 2, 0!! = 1, for n <= 33.
QUOR_API u64 uDoubleFactorial(u64 n, u32* status);
// C_n = (2n)! / (n! (n + 1)!) for n <= 36. Unlike the others it leaves the word as it was when
// it answers from its table, so flags of earlier calls accumulate.
QUOR_API u64 uCatalanNumber(u64 n, u32* status);
// |E_n|, the even-index Euler (secant) numbers 1, 1, 5, 61, ... for n <= 24; 0 for odd n.
QUOR_API u64 uEulerNumber(u64 n, u32* status);
// B_n, the number of partitions of an n-set, for n <= 25.
QUOR_API u64 uBellNumber(u64 n, u32* status);
// F_n (F_0 = 0, F_1 = 1), exact for n <= 93; modulo 2^64 beyond, with NUM_U64OVERFLOW.
QUOR_API u64 uFibonacci(u64 n, u32* status);
// L_n (L_0 = 2, L_1 = 1), exact for n <= 92; modulo 2^64 beyond, with NUM_U64OVERFLOW.
QUOR_API u64 uLucas(u64 n, u32* status);

// n! for 0 <= n <= 20; a negative n gives 0 with NUM_UNDEFINED.
QUOR_API i64 iFactorial(i64 n, u32* status);
// n!! for n >= 0 as uDoubleFactorial; (-1)!! = 1, (-3)!! = -1; smaller odd n (a fraction) and
// even n < 0 (no value) give -2^63.
QUOR_API i64 iDoubleFactorial(i64 n, u32* status);
// The signed E_n = (-1)^(n/2) |E_n| (E_2 = -1, E_4 = 5), 0 for odd n; E_24 and beyond (and a
// negative even n, read as an unsigned index) overflow.
QUOR_API i64 iEulerNumber(i64 n, u32* status);
// F_n, with F_(-n) = (-1)^(n+1) F_n; from |n| = 93 on the value passes the signed range and
// NUM_I64OVERFLOW | NUM_OVERFLOW is added to uFibonacci's flags (the result modulo 2^64).
QUOR_API i64 iFibonacci(i64 n, u32* status);
// L_n, with L_(-n) = (-1)^n L_n; NUM_I64OVERFLOW | NUM_OVERFLOW from |n| = 91 on.
QUOR_API i64 iLucas(i64 n, u32* status);

// C(n, k), 0 for k > n.
QUOR_API u64 uBinomial(u64 n, u64 k, u32* status);
// C(n, k) extended to negative n by C(n, k) = (-1)^k C(k - n - 1, k); 0 for k < 0.
QUOR_API i64 iBinomial(i64 n, i64 k, u32* status);
// C(n, floor(n / 2)).
QUOR_API u64 uCentralBinomial(u64 n, u32* status);
// The number of multisets of size k from n kinds, C(n + k - 1, k).
QUOR_API u64 uCountMultisets(u64 n, u64 k, u32* status);
// iBinomial(n + k - 1, k).
QUOR_API i64 iCountMultisets(i64 n, i64 k, u32* status);
// The rising factorial x (x + 1) ... (x + n - 1) for n > 0, the falling factorial
// x (x - 1) ... (x - |n| + 1) for n < 0, 1 for n = 0.
QUOR_API i64 iPochhammer(i64 x, i64 n, u32* status);

// |s(n, k)|, the permutations of n elements with k cycles.
QUOR_API u64 uStirling1(u64 n, u64 k, u32* status);
// S(n, k), the partitions of an n-set into k blocks.
QUOR_API u64 uStirling2(u64 n, u64 k, u32* status);
// s(n, k) = (-1)^(n - k) |s(n, k)|.
QUOR_API i64 iStirling1(u64 n, u64 k, u32* status);
QUOR_END_C

#endif
