// Primes of unsigned 64-bit integers and the arithmetic functions built on their factors.
//
// Small divisors are found by trial division over a wheel of the residues coprime to 2 3 5 7;
// beyond a small bound the prime test is Miller-Rabin to a set of seven bases that no composite
// below 2^64 passes, so it is exact, and factors are split off by Pollard's rho. A prime test
// takes microseconds for any 64-bit word; a factorisation at most about a millisecond (a
// product of two primes near 2^32).
#ifndef QUOR_SPECIAL_PRIMES_H
#define QUOR_SPECIAL_PRIMES_H

#include "quor/types.h"

QUOR_BEGIN_C
// Primality; 0 and 1 are not prime.
QUOR_API bool uIsPrime(u64 n);
// The smallest prime factor; n itself for n <= 2 and for a prime.
QUOR_API u64 uSpf(u64 n);
// The greatest prime factor; n itself for n < 2.
QUOR_API u64 uGpf(u64 n);
// The smallest prime above n (2 for n < 2). From the largest 64-bit prime, 2^64 - 59, on the
// search wraps around 2^64 and gives 2.
QUOR_API u64 uNextPrime(u64 n);
// The largest prime below n; all ones when there is none (n < 3).
QUOR_API u64 uPrevPrime(u64 n);
// uIsPrime(n + 1) (n + 1 modulo 2^64), and n > 2 with n - 1 prime.
QUOR_API bool uNextIsPrime(u64 n);
QUOR_API bool uPreviousIsPrime(u64 n);
// The number of primes <= n, each odd candidate tested in turn.
QUOR_API u64 uPrimesPi(u64 n);
// n >= 4 and not prime; odd and composite; above 2 and prime.
QUOR_API bool uIsComposite(u64 n);
QUOR_API bool uIsOddComposite(u64 n);
QUOR_API bool uIsOddPrime(u64 n);
// n prime with n - 2 or n + 2 prime; n and n + 2 prime; n and n - 2 prime; n - 1 and n + 1
// prime; n != 0 with n - 1 or n + 1 prime. Neighbours are taken modulo 2^64.
QUOR_API bool uIsTwinPrime(u64 n);
QUOR_API bool uIsLowerOfTwinPrimes(u64 n);
QUOR_API bool uIsUpperOfTwinPrimes(u64 n);
QUOR_API bool uIsBetweenTwinPrimes(u64 n);
QUOR_API bool uIsNeighbourOfPrime(u64 n);

// The number of distinct prime factors, and with multiplicity (0 for n < 2).
QUOR_API u64 uOmega(u64 n);
QUOR_API u64 uBigOmega(u64 n);
// Exactly two, exactly three prime factors counted with multiplicity.
QUOR_API bool uIsBiPrime(u64 n);
QUOR_API bool uIsTriPrime(u64 n);
// The Moebius function: 0 when a square divides n, else 1 or all ones (-1) for an even or odd
// number of prime factors; 1 for n = 0 and n = 1.
QUOR_API u64 uMoebius(u64 n);
// uMoebius(n) != 0 (so 0 and 1 count as square-free).
QUOR_API bool uIsSquarefree(u64 n);
// The largest divisor of n free of k-th powers, the product of p^min(e, k - 1); k = 2 gives the
// radical. 1 for k < 2 or n < 2.
QUOR_API u64 uRadical(u64 n, u64 k);
// The sum of the distinct prime factors, and with multiplicity (0 for n < 2).
QUOR_API u64 uSopf(u64 n);
QUOR_API u64 uSopfr(u64 n);
// Euler's totient; 0 for n = 0.
QUOR_API u64 uTotient(u64 n);
// Jordan's totient J_k(n) = n^k prod (1 - p^-k), as prod p^((e - 1) k) (p^k - 1) modulo 2^64,
// so it is exact whenever it fits; 0 for n = 0 or k = 0, 1 for n = 1.
QUOR_API u64 uJordanTotient(u64 n, u64 k);
// The sum of d^k over the divisors d of n, modulo 2^64; 1 for n = 0 and n = 1.
QUOR_API u64 uSigma(u64 n, u64 k);
// sigma_1(n) - n above, below or equal to n, decided exactly (sigma_1(0) counts as 1).
QUOR_API bool uIsAbundant(u64 n);
QUOR_API bool uIsDeficient(u64 n);
QUOR_API bool uIsPerfect(u64 n);
// b sigma_1(a) = a sigma_1(b), decided exactly: equal abundancies sigma_1(n) / n.
QUOR_API bool uAreFriendly(u64 a, u64 b);

// The exponent of p in n! by Legendre's sum of n / p^i (0 for p < 2). p is not tested for
// primality.
QUOR_API u64 uPrimeInFactorial(u64 n, u64 p);
// The exponent of p in C(n, k): e(n!) - e(k!) - e((n - k)!), modulo 2^64 (k > n wraps).
QUOR_API u64 uPrimeInBinomial(u64 n, u64 k, u64 p);
// The exponent of p in n!! (0 for p < 2 or p > n).
QUOR_API u64 uPrimeInDoubleFactorial(u64 n, u64 p);
// The exponent of p in the number of multisets C(n + k - 1, k).
QUOR_API u64 uPrimeInMultisets(u64 n, u64 k, u64 p);
QUOR_END_C

#endif
