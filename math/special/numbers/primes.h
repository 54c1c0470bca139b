// The prime test and the smallest prime factor with the work they take, for callers that bound
// it: the exported uIsPrime, uSpf, uPrevPrime, uIsTwinPrime, uIsUpperOfTwinPrimes and
// uIsBetweenTwinPrimes (quor/special_primes.h) are these functions counting nothing.
#ifndef QUOR_MATH_SPECIAL_NUMBERS_PRIMES_H
#define QUOR_MATH_SPECIAL_NUMBERS_PRIMES_H

#include "quor/types.h"

namespace quor {

// The work of prime tests and factorisations.
struct PrimeWork {
  u64 trial_divisions = 0;  // trial divisors tried
  u64 strong_tests = 0;     // strong probable-prime tests to one base (Miller-Rabin rounds)
  u64 rho_steps = 0;        // steps x -> x^2 + c of Pollard's rho, retraced ones included
};

// Each as its exported function; the work it takes is added to *work unless work is null.
bool IsPrime(u64 n, PrimeWork* work);
u64 SmallestPrimeFactor(u64 n, PrimeWork* work);
u64 PrevPrime(u64 n, PrimeWork* work);
bool IsTwinPrime(u64 n, PrimeWork* work);
bool IsUpperOfTwinPrimes(u64 n, PrimeWork* work);
bool IsBetweenTwinPrimes(u64 n, PrimeWork* work);

}  // namespace quor

#endif
