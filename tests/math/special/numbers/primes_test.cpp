// Primes and arithmetic functions against a sieve, against factorisations the test builds or
// reads from tests/fixtures/special/primes.txt (gen_primes.py, sympy and Python integers), and
// against the exact values of their edges.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "../integer_references.h"
#include "quor/special_primes.h"

namespace quor_test {
namespace math_special_numbers_primes_test {

// The all-ones word 2^64 - 1. It stands for -1 as a Moebius value, for "no smaller prime" in the
// uPrevPrime cases, and as the limit of products that must fit a word; kOnes - 58 is 2^64 - 59.
constexpr u64 kOnes = ~u64{0};

// Smallest prime factors of 0 ... size - 1 by the sieve of Eratosthenes (0 and 1 map to
// themselves), and the primes among them.
class Sieve {
 public:
  // An entry of 0 means "no prime factor found yet". Since n rises, the first prime to reach a
  // number is its smallest factor: 12 is marked in the pass of 2 and left alone in the pass of 3.
  explicit Sieve(u64 size) : spf_(size, 0) {
    for (u64 n = 2; n < size; ++n) {
      // A filled entry means a smaller prime divides n, so n is composite and its multiples are
      // already marked.
      if (spf_[n] != 0) continue;
      primes_.push_back(n);
      // Starts at n itself, not at its square, because a prime must get its own entry for IsPrime
      // to recognise it.
      for (u64 m = n; m < size; m += n)
        if (spf_[m] == 0) spf_[m] = n;
    }
    // Entry 0 keeps the 0 from the constructor; only 1 has to be set, and only if the vector
    // reaches it.
    if (size > 1) spf_[1] = 1;
  }
  // There is no bounds check: n must be below the size given to the constructor.
  u64 Spf(u64 n) const { return spf_[n]; }
  // The lower bound is needed because 0 and 1 also map to themselves.
  bool IsPrime(u64 n) const { return n >= 2 && spf_[n] == n; }
  const std::vector<u64>& Primes() const { return primes_; }

 private:
  std::vector<u64> spf_;
  std::vector<u64> primes_;
};

// Built on the first call and shared by the tests after that. It covers 0 to 999999, which limits
// what may be passed to Spf and IsPrime.
const Sieve& SmallSieve() {
  static const Sieve sieve(1000000);
  return sieve;
}

// The prime factorisation as (p, e) pairs, smallest p first.
using Factors = std::vector<std::pair<u64, u64>>;

// n must be below 1000000, the size of the sieve. 360 gives (2, 3), (3, 2), (5, 1); 0 and 1 give
// an empty list, so callers that use front() or back() must start at 2.
Factors FactorBySieve(u64 n) {
  Factors factors;
  while (n > 1) {
    // Once p is divided out completely, the next smallest factor is larger. So each prime appears
    // once and the list is in ascending order.
    const u64 p = SmallSieve().Spf(n);
    u64 e = 0;
    for (; n % p == 0; n /= p) ++e;
    factors.push_back({p, e});
  }
  return factors;
}

// Values of the arithmetic functions from a known factorisation, in 128-bit arithmetic
// (narrowed modulo 2^64 where the library wraps).
u128 Power(u128 x, u64 n) {
  // An exponent of 0 gives 1. The loop runs n times, so exponents must stay small, and a product
  // past 128 bits wraps.
  u128 r = 1;
  while (n--) r *= x;
  return r;
}

// For 12 = 2^2 3 this is 2 distinct primes, or 3 counted with multiplicity.
u64 Count(const Factors& f, bool with_multiplicity) {
  u64 c = 0;
  for (auto [p, e] : f) c += with_multiplicity ? e : 1;
  return c;
}

// A repeated prime gives 0; otherwise the parity of the number of primes decides. 30 has three
// primes and gives -1, stored as kOnes; the empty factorisation of 1 gives 1.
u64 MoebiusOf(const Factors& f) {
  for (auto [p, e] : f)
    if (e > 1) return 0;
  return f.size() % 2 ? kOnes : 1;
}

// Caps each exponent at k - 1. 72 = 2^3 3^2 becomes 2 3 = 6 for k = 2 and 2^2 3^2 = 36 for k = 3.
// k must be at least 1, since k - 1 wraps for 0.
u128 FreeOfPowers(const Factors& f, u64 k) {
  u128 r = 1;
  for (auto [p, e] : f) r *= Power(p, e < k - 1 ? e : k - 1);
  return r;
}

// Each exponent must be at least 1, or e - 1 wraps. 36 = 2^2 3^2 gives (2 1)(3 2) = 12.
u128 TotientOf(const Factors& f) {
  u128 r = 1;
  for (auto [p, e] : f) r *= Power(p, e - 1) * (p - 1);
  return r;
}

// sum over the divisors of d^k, as the sum over every exponent vector, modulo 2^64.
u64 DivisorPowerSum(const Factors& f, u64 k) {
  // Multiplying out one sum 1 + p^k + ... + p^(ek) per prime yields every divisor once. For 12 and
  // k = 1 that is (1 + 2 + 4)(1 + 3) = 28; for k = 0 each sum is e + 1, which counts divisors.
  u64 total = 1;
  for (auto [p, e] : f) {
    // Narrowing p^k to a word loses nothing here, because the whole sum is only wanted modulo
    // 2^64.
    u64 term = 0, pk = static_cast<u64>(Power(p, k)), power = 1;
    for (u64 i = 0; i <= e; ++i, power *= pk) term += power;
    total *= term;
  }
  return total;
}

TEST(PrimeTest, AgreesWithASieveBelowAMillion) {
  const Sieve& sieve = SmallSieve();
  // The bound equals the sieve's size, so each look-up is in range. ASSERT ends the test at the
  // first mismatch instead of printing up to a million of them.
  for (u64 n = 0; n < 1000000; ++n) {
    const bool prime = sieve.IsPrime(n);
    ASSERT_EQ(uIsPrime(n), prime) << n;
    ASSERT_EQ(uSpf(n), n < 2 ? n : sieve.Spf(n)) << n;
    // 0 and 1 are neither prime nor composite, so the lower bound has to be stated apart from
    // !prime.
    ASSERT_EQ(uIsComposite(n), n >= 4 && !prime) << n;
    ASSERT_EQ(uIsOddPrime(n), n > 2 && prime) << n;
    ASSERT_EQ(uIsOddComposite(n), n % 2 == 1 && n >= 4 && !prime) << n;
  }
}

TEST(PrimeTest, NeighboursAndCountsAgreeWithASieve) {
  const Sieve& sieve = SmallSieve();
  // Arguments past the sieve answer false instead of reading beyond the vector.
  auto prime = [&sieve](u64 n) { return n < 1000000 && sieve.IsPrime(n); };
  u64 count = 0;
  for (u64 n = 0; n < 100000; ++n) {
    // Counted before the comparison, so the expected count includes n itself: it is 1 at n = 2.
    if (prime(n)) ++count;
    // The running count is kept for every n but compared only below 200 and at multiples of 9973.
    if (n % 9973 == 0 || n < 200) {
      EXPECT_EQ(uPrimesPi(n), count) << n;
    }
    // The walk ends inside the sieve: n stays below 100000 and there are primes between that and
    // 1000000.
    u64 next = n + 1;
    while (!prime(next)) ++next;
    EXPECT_EQ(uNextPrime(n), next) << n;
    // 3 is the first n with a prime below it. From a smaller n the walk down would pass 0 and
    // wrap; those cases are in EdgeValues.
    if (n >= 3) {
      u64 previous = n - 1;
      while (!prime(previous)) --previous;
      EXPECT_EQ(uPrevPrime(n), previous) << n;
    }
    const bool below = n >= 1 && prime(n - 1), above = prime(n + 1);
    // A prime can be both: 5 is the upper twin of 3 and the lower twin of 7. The bound n >= 2
    // keeps n - 2 from wrapping.
    const bool twin_low = prime(n) && prime(n + 2), twin_high = prime(n) && n >= 2 && prime(n - 2);
    EXPECT_EQ(uNextIsPrime(n), above) << n;
    EXPECT_EQ(uPreviousIsPrime(n), n > 2 && below) << n;
    EXPECT_EQ(uIsLowerOfTwinPrimes(n), twin_low) << n;
    EXPECT_EQ(uIsUpperOfTwinPrimes(n), twin_high) << n;
    EXPECT_EQ(uIsTwinPrime(n), twin_low || twin_high) << n;
    // True at 4, which lies between 3 and 5; false at 3, whose neighbour 4 is composite.
    EXPECT_EQ(uIsBetweenTwinPrimes(n), below && above) << n;
    EXPECT_EQ(uIsNeighbourOfPrime(n), n != 0 && (below || above)) << n;
  }
  // 999999 is the last number in the sieve, so the count must be the length of the whole prime
  // list.
  EXPECT_EQ(uPrimesPi(1000000 - 1), sieve.Primes().size());
}

TEST(PrimeTest, RandomNumbersUpToTenToTheTwelveAgreeWithTrialByPrimes) {
  const std::vector<u64>& primes = SmallSieve().Primes();
  RandomWords words(1012);
  for (int round = 0; round < 3000; ++round) {
    // n lies between 2 and 10^12 + 1. Its square root is hardly above 10^6, so the sieve's primes
    // are enough to decide primality.
    const u64 n = words.Engine()() % 1000000000000u + 2;
    // Stays n if no prime up to the root divides it, which is exactly the case where n is prime.
    u64 spf = n;
    for (const u64 p : primes) {
      // p is below 10^6, so the square stays below 10^12 and cannot wrap.
      if (p * p > n) break;
      if (n % p == 0) {
        spf = p;
        break;
      }
    }
    EXPECT_EQ(uIsPrime(n), spf == n) << n;
    if (round % 4 == 0) {
      EXPECT_EQ(uSpf(n), spf) << n;
    }
  }
}

TEST(PrimeTest, LargestWordPrime) {
  // 2^64 - 59: a full trial division to 2^32, a few seconds.
  EXPECT_TRUE(uIsPrime(kOnes - 58));
}

TEST(ArithmeticFunctions, AgreeWithSieveFactorisationsBelowTwoHundredThousand) {
  // Starts at 2 because f.back() needs at least one factor.
  for (u64 n = 2; n < 200000; ++n) {
    const Factors f = FactorBySieve(n);
    ASSERT_EQ(uGpf(n), f.back().first) << n;
    ASSERT_EQ(uOmega(n), Count(f, false)) << n;
    ASSERT_EQ(uBigOmega(n), Count(f, true)) << n;
    ASSERT_EQ(uIsBiPrime(n), Count(f, true) == 2) << n;
    ASSERT_EQ(uIsTriPrime(n), Count(f, true) == 3) << n;
    ASSERT_EQ(uMoebius(n), MoebiusOf(f)) << n;
    // The Moebius value is 0 exactly when some prime is repeated, so it also decides
    // squarefreeness.
    ASSERT_EQ(uIsSquarefree(n), MoebiusOf(f) != 0) << n;
    ASSERT_EQ(uTotient(n), static_cast<u64>(TotientOf(f))) << n;
    ASSERT_EQ(uSigma(n, 0), DivisorPowerSum(f, 0)) << n;
    ASSERT_EQ(uSigma(n, 1), DivisorPowerSum(f, 1)) << n;
    // These checks run on multiples of 7 only, so 7 is a factor in each of them.
    if (n % 7 == 0) {
      u64 sopf = 0, sopfr = 0;
      // For 28 = 2^2 7 the sums are 2 + 7 = 9 without and 2 + 2 + 7 = 11 with multiplicity.
      for (auto [p, e] : f) sopf += p, sopfr += p * e;
      ASSERT_EQ(uSopf(n), sopf) << n;
      ASSERT_EQ(uSopfr(n), sopfr) << n;
      for (u64 k = 2; k <= 4; ++k) {
        ASSERT_EQ(uRadical(n, k), static_cast<u64>(FreeOfPowers(f, k))) << n << " " << k;
        ASSERT_EQ(uSigma(n, k), DivisorPowerSum(f, k)) << n << " " << k;
      }
      // J_2(n) = n^2 prod (1 - p^-2), as the count of pairs (a, b) mod n with gcd(a, b, n) = 1
      // would give; from the factorisation: prod p^(2e - 2) (p^2 - 1).
      u128 jordan = 1;
      // p is widened before squaring. 28 = 2^2 7 gives 2^2 (4 - 1) for 2 and 49 - 1 for 7, so 12
      // 48 = 576.
      for (auto [p, e] : f) jordan *= Power(p, 2 * e - 2) * (u128{p} * p - 1);
      ASSERT_EQ(uJordanTotient(n, 2), static_cast<u64>(jordan)) << n;
    }
  }
}

// Integers up to 2^64 from random prime powers, with the values their factorisation gives.
TEST(ArithmeticFunctions, AgreeWithBuiltFactorisationsUpToTwoToThe64) {
  const std::vector<u64>& primes = SmallSieve().Primes();
  std::mt19937_64 random(2104);
  for (int round = 0; round < 4000; ++round) {
    // The map merges repeated draws of a prime and keeps the primes ascending, as front() and
    // back() below require.
    std::map<u64, u64> exponents;
    u128 n = 1;
    for (;;) {
      // Small primes to high powers, or primes up to 27449, so that trial division stays short.
      const u64 p = primes[random() % (round % 2 ? 30 : 3000)];
      const u64 e = 1 + random() % 6;
      // The first factor that would push the product past 2^64 - 1 ends the drawing and is left
      // out.
      if (n * Power(p, e) > kOnes) break;
      n *= Power(p, e);
      exponents[p] += e;
    }
    // The very first prime power can already be too large. Nothing was collected then, and the
    // empty list has no front or back.
    if (n == 1) continue;
    const Factors f(exponents.begin(), exponents.end());
    const u64 w = static_cast<u64>(n);
    EXPECT_EQ(uSpf(w), f.front().first) << w;
    EXPECT_EQ(uGpf(w), f.back().first) << w;
    EXPECT_EQ(uBigOmega(w), Count(f, true)) << w;
    EXPECT_EQ(uMoebius(w), MoebiusOf(f)) << w;
    EXPECT_EQ(uTotient(w), static_cast<u64>(TotientOf(f))) << w;
    EXPECT_EQ(uRadical(w, 2), static_cast<u64>(FreeOfPowers(f, 2))) << w;
    EXPECT_EQ(uSigma(w, 1), DivisorPowerSum(f, 1)) << w;
    EXPECT_EQ(uSigma(w, 3), DivisorPowerSum(f, 3)) << w;
    // sigma_1 exactly, for the comparisons with 2 n.
    u128 sigma = 1;
    // The closed form (p^(e+1) - 1) / (p - 1) of each geometric sum, kept in 128 bits.
    // DivisorPowerSum wraps modulo 2^64, which would spoil the comparisons: 12 gives 7 4 = 28 >
    // 24, abundant.
    for (auto [p, e] : f) sigma *= (Power(p, e + 1) - 1) / (p - 1);
    EXPECT_EQ(uIsAbundant(w), sigma > 2 * n) << w;
    EXPECT_EQ(uIsDeficient(w), sigma < 2 * n) << w;
    EXPECT_EQ(uIsPerfect(w), sigma == 2 * n) << w;
  }
}

// Each name of the reference table with the call that gives its value.
using TableCall = std::function<u64(const std::vector<u64>&)>;

// A call receives the row's numbers without the expected value, so it reads a[0], and a[1] where
// the function takes two arguments. A function newly added to the table file needs an entry here,
// or the look-up in AgreeWithPythonIntegers fails.
const std::map<std::string, TableCall>& TableCalls() {
  static const std::map<std::string, TableCall> calls = {
      {"uIsPrime", [](const std::vector<u64>& a) { return u64{uIsPrime(a[0])}; }},
      {"uSpf", [](const std::vector<u64>& a) { return uSpf(a[0]); }},
      {"uGpf", [](const std::vector<u64>& a) { return uGpf(a[0]); }},
      {"uOmega", [](const std::vector<u64>& a) { return uOmega(a[0]); }},
      {"uBigOmega", [](const std::vector<u64>& a) { return uBigOmega(a[0]); }},
      {"uMoebius", [](const std::vector<u64>& a) { return uMoebius(a[0]); }},
      {"uRadical", [](const std::vector<u64>& a) { return uRadical(a[0], a[1]); }},
      {"uSopf", [](const std::vector<u64>& a) { return uSopf(a[0]); }},
      {"uSopfr", [](const std::vector<u64>& a) { return uSopfr(a[0]); }},
      {"uTotient", [](const std::vector<u64>& a) { return uTotient(a[0]); }},
      {"uJordanTotient", [](const std::vector<u64>& a) { return uJordanTotient(a[0], a[1]); }},
      {"uSigma", [](const std::vector<u64>& a) { return uSigma(a[0], a[1]); }},
      {"uIsAbundant", [](const std::vector<u64>& a) { return u64{uIsAbundant(a[0])}; }},
      {"uIsDeficient", [](const std::vector<u64>& a) { return u64{uIsDeficient(a[0])}; }},
      {"uNextPrime", [](const std::vector<u64>& a) { return uNextPrime(a[0]); }},
      {"uPrevPrime", [](const std::vector<u64>& a) { return uPrevPrime(a[0]); }},
  };
  return calls;
}

TEST(ArithmeticFunctions, AgreeWithPythonIntegers) {
  for (const IntegerRow& row : ReadIntegerTable("primes.txt")) {
    const auto call = TableCalls().find(row.function);
    // Must be an ASSERT, since the iterator is dereferenced below.
    ASSERT_NE(call, TableCalls().end()) << row.function << " at line " << row.line;
    // The last number of a row is the expected value; those before it are the arguments.
    const std::vector<u64> arguments(row.numbers.begin(), row.numbers.end() - 1);
    EXPECT_EQ(call->second(arguments), row.numbers.back())
        << row.function << " at line " << row.line;
  }
}

// 341 = 11 31 and 1093^2 are composites that pass the Fermat test to base 2. 30 and 140 are
// friendly because 72/30 and 336/140 are both 12/5. The exponent of 5 in 100! is 20 + 4 = 24, and
// the same sum for 10 is 10 + 1 = 11.
TEST(PrimesAndArithmeticFunctions, EdgeValues) {
  const u64 kTwo62 = u64{1} << 62;
  const struct {
    const char* what;
    // Flags and numbers are both widened to u64 so that they fit one table.
    u64 got, want;
  } cases[] = {
      {"uIsPrime(0)", uIsPrime(0), 0},
      {"uIsPrime(1)", uIsPrime(1), 0},
      {"uIsPrime(2)", uIsPrime(2), 1},
      {"uIsPrime(4)", uIsPrime(4), 0},
      {"uIsPrime(9)", uIsPrime(9), 0},
      {"uIsPrime(1061)", uIsPrime(1061), 1},
      {"uIsPrime(1063)", uIsPrime(1063), 1},
      {"uIsPrime(341)", uIsPrime(341), 0},
      {"uIsPrime(1093^2)", uIsPrime(1194649), 0},
      {"uSpf(1093^2)", uSpf(1194649), 1093},
      {"uSpf(1063 1069)", uSpf(1063 * 1069), 1063},
      {"uSpf(0)", uSpf(0), 0},
      {"uSpf(1)", uSpf(1), 1},
      {"uSpf(2)", uSpf(2), 2},
      {"uSpf(2^64 - 1)", uSpf(kOnes), 3},
      {"uGpf(12)", uGpf(12), 3},
      {"uGpf(1024)", uGpf(1024), 2},
      {"uGpf(97)", uGpf(97), 97},
      {"uGpf(1)", uGpf(1), 1},
      {"uGpf(0)", uGpf(0), 0},
      {"uNextPrime(0)", uNextPrime(0), 2},
      {"uNextPrime(1)", uNextPrime(1), 2},
      {"uNextPrime(2)", uNextPrime(2), 3},
      {"uNextPrime(13)", uNextPrime(13), 17},
      {"uPrevPrime(3)", uPrevPrime(3), 2},
      {"uPrevPrime(2)", uPrevPrime(2), kOnes},
      {"uPrevPrime(0)", uPrevPrime(0), kOnes},
      {"uPrevPrime(4)", uPrevPrime(4), 3},
      {"uPrimesPi(100)", uPrimesPi(100), 25},
      {"uPrimesPi(1)", uPrimesPi(1), 0},
      {"uPrimesPi(2)", uPrimesPi(2), 1},
      {"uIsTwinPrime(2)", uIsTwinPrime(2), 0},
      {"uIsTwinPrime(3)", uIsTwinPrime(3), 1},
      {"uIsNeighbourOfPrime(0)", uIsNeighbourOfPrime(0), 0},
      {"uIsBetweenTwinPrimes(0)", uIsBetweenTwinPrimes(0), 0},
      {"uMoebius(30)", uMoebius(30), kOnes},
      {"uMoebius(12)", uMoebius(12), 0},
      {"uMoebius(1)", uMoebius(1), 1},
      {"uMoebius(0)", uMoebius(0), 1},
      {"uIsSquarefree(0)", uIsSquarefree(0), 1},
      {"uOmega(1)", uOmega(1), 0},
      {"uBigOmega(0)", uBigOmega(0), 0},
      {"uRadical(72, 2)", uRadical(72, 2), 6},
      {"uRadical(72, 3)", uRadical(72, 3), 36},
      {"uRadical(72, 1)", uRadical(72, 1), 1},
      {"uRadical(72, 2^64 - 1)", uRadical(72, kOnes), 72},
      {"uRadical(1, 2)", uRadical(1, 2), 1},
      {"uSopf(0)", uSopf(0), 0},
      {"uSopfr(12)", uSopfr(12), 7},
      {"uTotient(36)", uTotient(36), 12},
      {"uTotient(0)", uTotient(0), 0},
      {"uTotient(1)", uTotient(1), 1},
      {"uJordanTotient(6, 2)", uJordanTotient(6, 2), 24},
      {"uJordanTotient(0, 2)", uJordanTotient(0, 2), 0},
      {"uJordanTotient(6, 0)", uJordanTotient(6, 0), 0},
      {"uJordanTotient(1, 3)", uJordanTotient(1, 3), 1},
      {"uJordanTotient(36, 1)", uJordanTotient(36, 1), 12},
      // 2^64 (1 - 1/4): n^2 = 2^64 does not fit, the result does.
      {"uJordanTotient(2^32, 2)", uJordanTotient(u64{1} << 32, 2), 3 * kTwo62},
      {"uSigma(12, 0)", uSigma(12, 0), 6},
      {"uSigma(12, 1)", uSigma(12, 1), 28},
      {"uSigma(0, 3)", uSigma(0, 3), 1},
      {"uSigma(1, 3)", uSigma(1, 3), 1},
      // sigma_1(3 2^62) = 4 (2^63 - 1) wraps; the comparison with 2 n is exact.
      {"uSigma(3 2^62, 1)", uSigma(3 * kTwo62, 1), 0 - u64{4}},
      {"uIsAbundant(3 2^62)", uIsAbundant(3 * kTwo62), 1},
      {"uIsDeficient(3 2^62)", uIsDeficient(3 * kTwo62), 0},
      {"uIsPerfect(28)", uIsPerfect(28), 1},
      {"uIsPerfect(2^30 (2^31 - 1))", uIsPerfect((u64{1} << 30) * ((u64{1} << 31) - 1)), 1},
      {"uIsPerfect(27)", uIsPerfect(27), 0},
      {"uIsAbundant(12)", uIsAbundant(12), 1},
      {"uIsAbundant(0)", uIsAbundant(0), 1},  // sigma_1(0) = 1 counts
      {"uIsDeficient(8)", uIsDeficient(8), 1},
      {"uIsDeficient(1)", uIsDeficient(1), 1},
      {"uAreFriendly(6, 28)", uAreFriendly(6, 28), 1},
      {"uAreFriendly(30, 140)", uAreFriendly(30, 140), 1},
      {"uAreFriendly(6, 12)", uAreFriendly(6, 12), 0},
      {"uAreFriendly(0, 0)", uAreFriendly(0, 0), 1},
      {"uAreFriendly(0, 6)", uAreFriendly(0, 6), 0},
      // Abundancy is multiplicative: 5^20 is coprime to 6 and 28.
      {"uAreFriendly(6 5^20, 28 5^20)", uAreFriendly(6 * 95367431640625u, 28 * 95367431640625u), 1},
      {"uAreFriendly(6 5^20, 28 5^20 + 2)",
       uAreFriendly(6 * 95367431640625u, 28 * 95367431640625u + 2), 0},
      {"uPrimeInFactorial(100, 5)", uPrimeInFactorial(100, 5), 24},
      {"uPrimeInFactorial(100, 1)", uPrimeInFactorial(100, 1), 0},
      {"uPrimeInFactorial(100, 10)", uPrimeInFactorial(100, 10), 11},  // Legendre's sum for any p
      {"uPrimeInBinomial(10, 5, 2)", uPrimeInBinomial(10, 5, 2), 2},
      {"uPrimeInDoubleFactorial(10, 2)", uPrimeInDoubleFactorial(10, 2), 8},
      {"uPrimeInDoubleFactorial(9, 2)", uPrimeInDoubleFactorial(9, 2), 0},
      {"uPrimeInDoubleFactorial(9, 3)", uPrimeInDoubleFactorial(9, 3), 3},  // 945 = 3^3 5 7
      {"uPrimeInDoubleFactorial(9, 11)", uPrimeInDoubleFactorial(9, 11), 0},
      {"uPrimeInDoubleFactorial(9, 1)", uPrimeInDoubleFactorial(9, 1), 0},
      {"uPrimeInMultisets(3, 2, 2)", uPrimeInMultisets(3, 2, 2), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// The exponent of p in m, by division.
u64 Valuation(u64 m, u64 p) {
  // The test for 0 is needed because 0 is divisible by p without end; it gives exponent 0. p must
  // be at least 2.
  u64 e = 0;
  for (; m != 0 && m % p == 0; m /= p) ++e;
  return e;
}

// The number of carries when a and b are added in base p (Kummer: the exponent of p in
// C(a + b, a)).
u64 Carries(u64 a, u64 b, u64 p) {
  // For 5 + 5 in base 2, 101 + 101 carries at the lowest and the highest digit. That is 2 carries,
  // and C(10, 5) = 252 = 2^2 63.
  u64 carries = 0, carry = 0;
  while (a != 0 || b != 0 || carry != 0) {
    // With p close to 2^64 two digits can add up past a word, hence the 128-bit sum.
    const u128 digit_sum = u128{a % p} + b % p + carry;
    carry = digit_sum >= p ? 1 : 0;
    carries += carry;
    a /= p;
    b /= p;
  }
  return carries;
}

TEST(PrimeExponents, SmallArgumentsAgreeWithTheProductsThemselves) {
  for (const u64 p : {2, 3, 5, 7, 31}) {
    // The exponent in n! is the sum of the exponents in 1 to n. n!! takes only the factors with
    // n's parity, so it needs two running totals, picked by n % 2.
    u64 in_factorial = 0, in_double[2] = {0, 0};
    for (u64 n = 1; n <= 600; ++n) {
      in_factorial += Valuation(n, p);
      in_double[n % 2] += Valuation(n, p);
      EXPECT_EQ(uPrimeInFactorial(n, p), in_factorial) << n << " " << p;
      EXPECT_EQ(uPrimeInDoubleFactorial(n, p), in_double[n % 2]) << n << " " << p;
      // Tries every k while n is below 20, then about twenty values spread over the range.
      for (u64 k = 0; k <= n; k += 1 + n / 20) {
        EXPECT_EQ(uPrimeInBinomial(n, k, p), Carries(k, n - k, p)) << n << " " << k;
        if (k >= 1) {
          // The number of multisets is C(n + k - 1, k), so k and n - 1 are the numbers added. For
          // n = 3 and k = 2 it is C(4, 2) = 6, with a single factor 2.
          EXPECT_EQ(uPrimeInMultisets(n, k, p), Carries(k, n - 1, p)) << n << " " << k;
        }
      }
    }
  }
}

// p^i multiples below n: the odd ones give the exponent in an odd n!!, the even ones (the
// multiples of 2 p^i) in an even one; for p = 2 the exponent in an even n!! is that of n!.
u64 DoubleFactorialExponent(u64 n, u64 p) {
  u64 e = 0;
  // q is 128 bits wide so that the last multiplication can pass n without wrapping, even with n at
  // 2^64 - 1.
  for (u128 q = p; q <= n; q *= p) {
    const u128 multiples = n / q;
    // An odd n!! has no factor 2. 10!! has 5 + 2 + 1 = 8 of them; 9!! has (3 + 1) / 2 = 2 threes
    // from q = 3 and one more from q = 9, so 3.
    if (p == 2)
      e += n % 2 ? 0 : static_cast<u64>(multiples);
    else
      e += static_cast<u64>(n % 2 ? (multiples + 1) / 2 : multiples / 2);
  }
  return e;
}

TEST(PrimeExponents, LargeArgumentsAgreeWithKummerAndCountsOfMultiples) {
  RandomWords words(1083);
  const u64 primes[] = {2, 3, 5, 7, 97, 65537, 4294967291u, kOnes - 58};
  for (int round = 0; round < 20000; ++round) {
    const u64 p = primes[round % 8];
    // The first sixteen rounds use the two largest words, 2^64 - 1 and 2^64 - 2; the later ones
    // are random.
    const u64 n = round < 16 ? kOnes - round % 2 : words();
    // k stays below n, so n - k cannot wrap; n = 0 is handled apart because of the modulo.
    const u64 k = n == 0 ? 0 : words() % n;
    EXPECT_EQ(uPrimeInBinomial(n, k, p), Carries(k, n - k, p)) << n << " " << k << " " << p;
    EXPECT_EQ(uPrimeInDoubleFactorial(n, p), p > n ? 0 : DoubleFactorialExponent(n, p))
        << n << " " << p;
  }
}

}  // namespace math_special_numbers_primes_test
}  // namespace quor_test
