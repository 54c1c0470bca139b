// Prime predicates and factorisations on large 64-bit words: against the words of
// tests/fixtures/special/primes_large.txt (gen_primes_large.py, sympy and Python integers),
// against plain trial division on pseudoprimes and Carmichael numbers, and in time.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../integer_references.h"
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

// The seconds that `calls` calls take, or the first time past limit at which they are not done.
double SecondsFor(int calls, double limit, const std::function<void()>& call) {
  const auto start = std::chrono::steady_clock::now();
  double seconds = 0;
  for (int i = 0; i < calls && seconds <= limit; ++i) {
    call();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  return seconds;
}

// Trial division took seconds for a prime near 2^64 and did not finish the twin test of
// 2^61 - 1 in a minute; now a call takes microseconds (a factorisation of a product of two
// primes near 2^32 up to about a millisecond). The limits leave a hundredfold margin for slow
// and sanitized builds.
TEST(LargeWordPrimes, PredicatesOnLargeWordsTakeMicroseconds) {
  const u64 largest = kOnes - 58, mersenne61 = (u64{1} << 61) - 1;
  volatile u64 sink = 0;
  const struct {
    const char* what;
    int calls;
    double limit;
    std::function<void()> call;
  } cases[] = {
      {"uIsPrime(2^64 - 59)", 1000, 1.0, [&] { sink = sink + uIsPrime(largest); }},
      {"uIsTwinPrime(2^64 - 59)", 1000, 1.0, [&] { sink = sink + uIsTwinPrime(largest); }},
      {"uIsUpperOfTwinPrimes(2^61 - 1)", 1000, 1.0,
       [&] { sink = sink + uIsUpperOfTwinPrimes(mersenne61); }},
      {"uIsBetweenTwinPrimes(2^64 - 60)", 1000, 1.0,
       [&] { sink = sink + uIsBetweenTwinPrimes(largest - 1); }},
      {"uPrevPrime(2^64 - 59)", 100, 1.0, [&] { sink = sink + uPrevPrime(largest); }},
      {"uSpf(4294967279 4294967291)", 20, 2.0,
       [&] { sink = sink + uSpf(u64{4294967279} * 4294967291); }},
  };
  for (const auto& c : cases) EXPECT_LT(SecondsFor(c.calls, c.limit, c.call), c.limit) << c.what;
}

}  // namespace math_special_numbers_primes_large_words_test
}  // namespace quor_test
