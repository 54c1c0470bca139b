// Prime predicates and factorisations on large 64-bit words: against the words of
// tests/fixtures/special/primes_large.txt (gen_primes_large.py, sympy and Python integers),
// against plain trial division on pseudoprimes and Carmichael numbers, and in the work they take.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../integer_references.h"
#include "math/special/numbers/primes.h"
#include "quor/special_primes.h"

namespace quor_test {
namespace math_special_numbers_primes_large_words_test {

constexpr u64 kOnes = ~u64{0};

using Call = std::function<u64(const std::vector<u64>&)>;

u64 Bit(bool b) { return b ? 1 : 0; }

const std::map<std::string, Call>& Calls() {
  static const std::map<std::string, Call> calls = {
      {"uIsPrime", [](const std::vector<u64>& a) { return Bit(uIsPrime(a[0])); }},
      {"uIsComposite", [](const std::vector<u64>& a) { return Bit(uIsComposite(a[0])); }},
      {"uSpf", [](const std::vector<u64>& a) { return uSpf(a[0]); }},
      {"uGpf", [](const std::vector<u64>& a) { return uGpf(a[0]); }},
      {"uOmega", [](const std::vector<u64>& a) { return uOmega(a[0]); }},
      {"uBigOmega", [](const std::vector<u64>& a) { return uBigOmega(a[0]); }},
      {"uIsBiPrime", [](const std::vector<u64>& a) { return Bit(uIsBiPrime(a[0])); }},
      {"uMoebius", [](const std::vector<u64>& a) { return uMoebius(a[0]); }},
      {"uIsSquarefree", [](const std::vector<u64>& a) { return Bit(uIsSquarefree(a[0])); }},
      {"uSopfr", [](const std::vector<u64>& a) { return uSopfr(a[0]); }},
      {"uTotient", [](const std::vector<u64>& a) { return uTotient(a[0]); }},
      {"uSigma", [](const std::vector<u64>& a) { return uSigma(a[0], a[1]); }},
      {"uIsAbundant", [](const std::vector<u64>& a) { return Bit(uIsAbundant(a[0])); }},
      {"uNextPrime", [](const std::vector<u64>& a) { return uNextPrime(a[0]); }},
      {"uPrevPrime", [](const std::vector<u64>& a) { return uPrevPrime(a[0]); }},
      {"uIsTwinPrime", [](const std::vector<u64>& a) { return Bit(uIsTwinPrime(a[0])); }},
      {"uIsLowerOfTwinPrimes",
       [](const std::vector<u64>& a) { return Bit(uIsLowerOfTwinPrimes(a[0])); }},
      {"uIsUpperOfTwinPrimes",
       [](const std::vector<u64>& a) { return Bit(uIsUpperOfTwinPrimes(a[0])); }},
      {"uIsBetweenTwinPrimes",
       [](const std::vector<u64>& a) { return Bit(uIsBetweenTwinPrimes(a[0])); }},
      {"uIsNeighbourOfPrime",
       [](const std::vector<u64>& a) { return Bit(uIsNeighbourOfPrime(a[0])); }},
  };
  return calls;
}

TEST(LargeWordPrimes, AgreeWithPythonIntegers) {
  for (const IntegerRow& row : ReadIntegerTable("primes_large.txt")) {
    const auto call = Calls().find(row.function);
    ASSERT_NE(call, Calls().end()) << row.function << " at line " << row.line;
    const std::vector<u64> arguments(row.numbers.begin(), row.numbers.end() - 1);
    EXPECT_EQ(call->second(arguments), row.numbers.back())
        << row.function << "(" << arguments[0] << ") at line " << row.line;
  }
}

// The smallest prime factor by trial division over 2 and the odd numbers, the way the prime
// test worked before it turned to Miller-Rabin: slow, but beyond doubt.
u64 TrialSmallestFactor(u64 n) {
  if (n % 2 == 0) return 2;
  for (u64 d = 3; d <= n / d; d += 2)
    if (n % d == 0) return d;
  return n;
}

// Words whose smallest factor trial division reaches at once, or primes below 2^40 that it
// proves in a few hundred thousand divisions, but that a weak probable-prime test takes for
// primes: Carmichael numbers (the least with 3 to 12 prime factors, Pinch's tables), strong
// pseudoprimes to the first several prime bases (Jaeschke, Math. Comp. 61 (1993) 915) and
// Fermat pseudoprimes to base 2.
const u64 kHardWords[] = {
    561,
    41041,
    825265,
    321197185,
    5394826801,
    232250619601,
    9746347772161,
    1436697831295441,
    60977817398996785,
    7156857700403137441u,  // Carmichael
    2047,
    1373653,
    25326001,
    3215031751,
    2152302898747,
    3474749660383,
    341550071728321,
    3825123056546413051u,  // strong pseudoprimes
    341,
    1194649,
    12327121,
    1063 * 1069,  // base-2 Fermat pseudoprimes, products past 1000
    4294967291,
    1099511627689,
    999999999989,
    1000000007,  // primes
};

TEST(LargeWordPrimes, AgreeWithTrialDivisionOnPseudoprimes) {
  for (const u64 n : kHardWords) {
    const u64 spf = TrialSmallestFactor(n);
    EXPECT_EQ(uIsPrime(n), spf == n) << n;
    EXPECT_EQ(uSpf(n), spf) << n;
  }
  // Every odd word of a stretch below 2^36, where the prime test runs Miller-Rabin.
  for (u64 n = (u64{1} << 36) - 4001; n < u64{1} << 36; n += 2) {
    const u64 spf = TrialSmallestFactor(n);
    ASSERT_EQ(uIsPrime(n), spf == n) << n;
    ASSERT_EQ(uSpf(n), spf) << n;
  }
}

// Trial division took seconds for a prime near 2^64 (some 10^9 divisors below 2^32) and did not
// finish the twin test of 2^61 - 1 in a minute. A prime test now tries the divisors 3, 5, 7 and
// one turn of the mod-210 wheel (48 divisors from 11 to 209) and then runs Miller-Rabin to seven
// bases; a factorisation tries five turns (to 1061) and splits a product of two primes near 2^32
// by Pollard's rho in some sqrt(pi p / 2) ~ 82,000 steps, not the 2^32 of trial division.
TEST(LargeWordPrimes, PredicatesOnLargeWordsTakeAFewPrimeTests) {
  using quor::PrimeWork;
  constexpr u64 kDivisionsPerTest = 3 + 48, kBasesPerTest = 7;
  constexpr u64 kDivisionsPerFactorisation = 3 + 5 * 48;
  constexpr u64 kLargest = kOnes - 58, kMersenne61 = (u64{1} << 61) - 1;
  constexpr u64 kSemiprime = u64{4294967279} * 4294967291;
  // Each exported function by the internal one that counts its work.
  const struct {
    const char* function;
    u64 n;
    u64 prime_tests;  // the most prime tests it makes
    bool factors;     // whether it factorises
    u64 rho_steps;
    u64 (*counted)(u64 n, PrimeWork* work);
  } cases[] = {
      {"uIsPrime", kLargest, 1, false, 0,
       [](u64 n, PrimeWork* work) { return Bit(quor::IsPrime(n, work)); }},
      {"uIsTwinPrime", kLargest, 3, false, 0,
       [](u64 n, PrimeWork* work) { return Bit(quor::IsTwinPrime(n, work)); }},
      {"uIsUpperOfTwinPrimes", kMersenne61, 2, false, 0,
       [](u64 n, PrimeWork* work) { return Bit(quor::IsUpperOfTwinPrimes(n, work)); }},
      {"uIsBetweenTwinPrimes", kLargest - 1, 2, false, 0,
       [](u64 n, PrimeWork* work) { return Bit(quor::IsBetweenTwinPrimes(n, work)); }},
      // 2^64 - 83 is the prime before: 12 odd candidates.
      {"uPrevPrime", kLargest, 12, false, 0, quor::PrevPrime},
      // The rho split and a prime test of each part after a failed one of the product.
      {"uSpf", kSemiprime, 3, true, u64{1} << 18, quor::SmallestPrimeFactor},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.function) + "(" + std::to_string(c.n) + ")");
    PrimeWork work;
    EXPECT_EQ(c.counted(c.n, &work), Calls().at(c.function)({c.n}));
    const u64 divisions =
        c.factors ? kDivisionsPerFactorisation : c.prime_tests * kDivisionsPerTest;
    EXPECT_LE(work.trial_divisions, divisions);
    EXPECT_LE(work.strong_tests, c.prime_tests * kBasesPerTest);
    EXPECT_LE(work.rho_steps, c.rho_steps);
  }
  // The counts see the work: a prime passes all seven bases after its trial division, and a
  // product of two large primes takes rho steps.
  PrimeWork prime;
  EXPECT_TRUE(quor::IsPrime(kLargest, &prime));
  EXPECT_GT(prime.trial_divisions, 0u);
  EXPECT_EQ(prime.strong_tests, kBasesPerTest);
  PrimeWork product;
  EXPECT_EQ(quor::SmallestPrimeFactor(kSemiprime, &product), 4294967279u);
  EXPECT_GT(product.rho_steps, 0u);
}

}  // namespace math_special_numbers_primes_large_words_test
}  // namespace quor_test
