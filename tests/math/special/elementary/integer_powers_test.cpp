// Integer roots and powers, power tests and digits: roots and powers against exact 128-bit
// arithmetic at every exponent and at the powers' neighbours, digits against
// tests/fixtures/special/divisibility.txt (gen_divisibility.py, Python integers).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "../integer_references.h"
#include "quor/special_divisibility.h"

namespace quor_test {
namespace math_special_elementary_integer_powers_test {

constexpr u64 kOnes = ~u64{0};
constexpr u64 kTwo63 = u64{1} << 63;
// One past the largest word, so it needs 128 bits. As the value CappedPower returns for a power
// that does not fit, it compares greater than every u64.
constexpr u128 kTwo64 = u128{1} << 64;

// b^r, or 2^64 when it does not fit a word (the exact power is not needed beyond that).
u128 CappedPower(u64 b, u64 r) {
  // With r = 0 the loop is skipped and the result is 1, for b = 0 too. For b of 0 or 1 the cap is
  // never reached and all r rounds run, so r has to stay small.
  u128 p = 1;
  for (u64 i = 0; i < r; ++i) {
    // Both factors are below 2^64 here, so the product fits 128 bits. Testing the cap only after
    // the loop would let p wrap.
    p *= b;
    if (p >= kTwo64) return kTwo64;
  }
  return p;
}

// The largest k with k^r < 2^64.
u64 LargestBase(u64 r) {
  // Bisection that keeps low^r < 2^64 <= high^r. The upper start needs r >= 2, as (2^32)^2 is
  // exactly 2^64. Results are 2^32 - 1 for r = 2, 2642245 for r = 3 and 2 for r = 63.
  u64 low = 1, high = u64{1} << 32;
  while (high - low > 1) {
    const u64 mid = low + (high - low) / 2;
    (CappedPower(mid, r) < kTwo64 ? low : high) = mid;
  }
  return low;
}

void ExpectRoot(u64 n, u64 r, u64 want) {
  // A preset that is no expected power, so a call that leaves the output unwritten fails the next
  // check but one.
  u64 power = 12345;
  EXPECT_EQ(uLeRthRoot(n, r, &power), want) << n << " root " << r;
  EXPECT_TRUE(power == CappedPower(want, r)) << n << " root " << r;
  EXPECT_EQ(uLeRthRoot(n, r, nullptr), want) << n << " root " << r;
}

TEST(IntegerRoots, ExactOnBothSidesOfEveryPowerForEveryExponent) {
  RandomWords words(31);
  // 63 is the last exponent for which a base above 1 has its power in a word, since 2^64 no longer
  // fits.
  for (u64 r = 2; r <= 63; ++r) {
    const u64 top = LargestBase(r);
    std::vector<u64> bases = {2, 3, top - 1, top};
    for (u64 k = 4; k < 300 && k < top; ++k) bases.push_back(k);
    // The remainder is at most top - 2, so the draws cover 2 to top inclusive.
    for (int i = 0; i < 2000 && top > 2; ++i) bases.push_back(2 + words() % (top - 1));
    for (const u64 k : bases) {
      // For large r the fixed candidates fall outside the range: top is 2 from r = 41 on, which
      // makes top - 1 equal 1 and puts 3 beyond top.
      if (k < 2 || k > top) continue;
      const u64 n = static_cast<u64>(CappedPower(k, r));
      // The root must change exactly at k^r. For k = 10 and r = 3, 999 has root 9, while 1000 and
      // 1001 have root 10.
      ExpectRoot(n - 1, r, k - 1);
      ExpectRoot(n, r, k);
      // At the largest word n + 1 would wrap to 0, whose root is 0 and not k.
      if (n != kOnes) ExpectRoot(n + 1, r, k);
    }
    ExpectRoot(kOnes, r, top);
  }
}

TEST(IntegerRoots, RandomWordsLieBetweenTheRootsPowers) {
  RandomWords words(32);
  for (int round = 0; round < 200000; ++round) {
    // Exponents run from 2 to 71, so some lie beyond 63, where the root of any nonzero word is 1.
    const u64 n = words(), r = 2 + words.Engine()() % 70;
    u64 power;
    const u64 b = uLeRthRoot(n, r, &power);
    // b^r <= n < (b + 1)^r holds for exactly one b, so no second root algorithm is needed. When (b
    // + 1)^r does not fit a word, the cap 2^64 still exceeds n.
    EXPECT_TRUE(CappedPower(b, r) <= n && CappedPower(b + 1, r) > n) << n << " root " << r;
    EXPECT_TRUE(power == CappedPower(b, r)) << n << " root " << r;
  }
}

TEST(IntegerRoots, EdgeValues) {
  // For r = 0 every k has k^0 = 1, so there is no largest root; the rows fix the root 0 with the
  // power 0^0 = 1, even for n = 0. The powers are written out because CappedPower would loop 2^64
  // - 1 times for the last exponent.
  const struct {
    u64 n, r, want, want_power;
  } cases[] = {
      {1000, 3, 10, 1000},
      {999, 3, 9, 729},
      {2, 2, 1, 1},
      {0, 2, 0, 0},
      {0, 70, 0, 0},
      {5, 0, 0, 1},
      {0, 0, 0, 1},
      {5, 1, 5, 5},
      {3, 2, 1, 1},
      {4, 2, 2, 4},
      {kOnes, 2, 4294967295u, 18446744065119617025u},
      {kOnes, 63, 2, kTwo63},
      {kOnes, 64, 1, 1},
      {kOnes, kOnes, 1, 1},
      // Just below a power, where an estimate from logarithms rounds up.
      {(u64{2147483659} * 2147483659) - 1, 2, 2147483658, u64{2147483658} * 2147483658},
      {u64{2642245} * 2642245 * 2642245 - 1, 3, 2642244, u64{2642244} * 2642244 * 2642244},
  };
  for (const auto& c : cases) {
    u64 power = 0;
    EXPECT_EQ(uLeRthRoot(c.n, c.r, &power), c.want) << c.n << " root " << c.r;
    EXPECT_EQ(power, c.want_power) << c.n << " root " << c.r;
  }
}

// Perfect powers up to limit (m^j, j >= 2), marked by a sieve over the bases.
std::vector<bool> PerfectPowersBelow(u64 limit) {
  // Entry n covers n < limit, so limit itself is excluded and a caller that needs it passes one
  // more. Entries 0 and 1 stay false.
  std::vector<bool> power(limit, false);
  for (u64 m = 2; m * m < limit; ++m)
    for (u64 p = m * m; p < limit; p *= m) power[p] = true;
  return power;
}

// True when n >= 2 is m^j for some j >= 2, by a search for exact roots in 128-bit arithmetic.
bool IsPerfectPowerBySearch(u64 n) {
  // Needs n >= 2: for n = 1 the search would find 1^2 and return true. Exponents stop at 63
  // because 2^64 is above every word.
  for (u64 j = 2; j < 64; ++j) {
    // 2^(floor(64/j) + 1) lies above the j-th root of every word, for example 2^33 for j = 2 and
    // 2^22 for j = 3. Powers that do not fit come back as 2^64 and move the search down.
    u64 low = 1, high = (u64{1} << (64 / j + 1));
    while (low <= high) {
      const u64 mid = low + (high - low) / 2;
      const u128 p = CappedPower(mid, j);
      if (p == n) return true;
      if (p < n)
        low = mid + 1;
      else
        high = mid - 1;
    }
  }
  return false;
}

// The expected base is the smallest one and the exponent the largest: 64 is (2, 6), not (8, 2) or
// (4, 3). A number n >= 2 that is no proper power comes back as (n, 1).
void ExpectProperPower(u64 n, u64 want_base, u64 want_exponent) {
  u64 exponent = 12345;
  EXPECT_EQ(uIsProperPower(n, &exponent), want_base) << n;
  EXPECT_EQ(exponent, want_exponent) << n;
}

// Every proper power is b^e for exactly one b that is no perfect power itself, with e >= 2.
// Its neighbours are never proper powers, except 8 and 9 (Mihailescu).
void ExpectPowerAndNeighbours(u64 b, u64 e) {
  // b must not be a perfect power, or the expected pair would be wrong: 4^3 is reported as 2^6.
  // b^e must fit a word, because the cap 2^64 would become 0 in this cast.
  const u64 n = static_cast<u64>(CappedPower(b, e));
  ExpectProperPower(n, b, e);
  for (const u64 m : {n - 1, n + 1}) {
    if (m == 8)
      ExpectProperPower(8, 2, 3);
    else if (m == 9)
      ExpectProperPower(9, 3, 2);
    else if (m >= 2 && m != 0)
      ExpectProperPower(m, m, 1);
  }
}

TEST(ProperPowers, EveryPowerOfSmallBasesAndItsNeighbours) {
  // From 2^16 on, a fourth power no longer fits a word, so larger bases have only squares and
  // cubes; the next test takes those.
  constexpr u64 kLimit = 1 << 16;
  const std::vector<bool> perfect = PerfectPowersBelow(kLimit);
  for (u64 b = 2; b < kLimit; ++b) {
    if (perfect[b]) continue;
    for (u64 e = 2; CappedPower(b, e) < kTwo64; ++e) ExpectPowerAndNeighbours(b, e);
  }
}

TEST(ProperPowers, CubesAndSquaresOfLargeBasesAndTheirNeighbours) {
  // Cubes: every 29th base up to the largest, and that, its kind known from a sieve.
  const u64 top_cube = LargestBase(3);
  // The extra entry makes top_cube itself a valid index.
  const std::vector<bool> perfect = PerfectPowersBelow(top_cube + 1);
  // The step is clamped so that the last base tested is top_cube itself. From there b + 1 ends the
  // loop; the clamp alone would hold b at top_cube forever.
  for (u64 b = (1 << 16) + 1; b <= top_cube; b = b == top_cube ? b + 1 : std::min(b + 29, top_cube))
    if (!perfect[b]) ExpectPowerAndNeighbours(b, 3);
  // Squares: random bases up to the largest, each searched for roots.
  RandomWords words(33);
  const u64 top_square = LargestBase(2);
  for (int round = 0; round < 20000; ++round) {
    // The first round takes the largest base, 2^32 - 1; the others draw from 2^16 up to it, both
    // ends included.
    const u64 b = round == 0 ? top_square : (1 << 16) + words() % (top_square - (1 << 16) + 1);
    if (!IsPerfectPowerBySearch(b)) ExpectPowerAndNeighbours(b, 2);
  }
}

TEST(ProperPowers, RandomWordsAgreeWithASearchForRoots) {
  RandomWords words(34);
  for (int round = 0; round < 3000; ++round) {
    const u64 n = words();
    u64 exponent;
    const u64 base = uIsProperPower(n, &exponent);
    if (n < 2) {
      EXPECT_EQ(base, 1u);
      EXPECT_EQ(exponent, 0u);
    } else if (exponent == 1) {
      EXPECT_EQ(base, n);
      EXPECT_FALSE(IsPerfectPowerBySearch(n)) << n;
    } else {
      EXPECT_TRUE(CappedPower(base, exponent) == n) << n;
      // The product check alone would accept 64 = 8^2. Requiring a base that is no power itself
      // forces the largest exponent.
      EXPECT_FALSE(IsPerfectPowerBySearch(base)) << n;
    }
  }
}

TEST(ProperPowers, EdgeValues) {
  // The exponent is the gcd of the prime exponents. 2^3 3^3 5^6 has gcd(3, 3, 6) = 3 and base 2 *
  // 3 * 5^2 = 150, while 72 = 2^3 3^2 has gcd 1 and comes back unchanged.
  const struct {
    u64 n, base, exponent;
  } cases[] = {
      {36, 6, 2},
      {12, 12, 1},
      {324, 18, 2},  // 2^2 3^4: the exponents' gcd
      {64, 2, 6},
      {0, 1, 0},
      {1, 1, 0},
      {2, 2, 1},
      {4, 2, 2},
      {kOnes, kOnes, 1},
      {kTwo63, 2, 63},
      {12157665459056928801u, 3, 40},  // 3^40
      {72, 72, 1},
      {2 * 2 * 2 * 3 * 3 * 3 * 5 * 5 * 5 * 5 * 5 * 5, 2 * 3 * 5 * 5, 3},
      {18446744065119617025u, 4294967295u, 2},  // (2^32 - 1)^2
  };
  for (const auto& c : cases) ExpectProperPower(c.n, c.base, c.exponent);
  EXPECT_EQ(uIsProperPower(324, nullptr), 18u);
}

TEST(PowersOfABase, EdgeValues) {
  const struct {
    const char* what;
    // Takes the out-pointer as its argument, so that each row can run both with a variable and
    // with nullptr.
    std::function<u64(u64*)> call;
    // What is stored differs by function: the power itself for uMaxLePower, the cofactor for
    // uMaxPowerDivisor (48 = 2^4 * 3 gives 4 and 3), the exponent for the two tests.
    // uIsProperPowerOf(10, 10) is false and still stores the exponent 1.
    u64 want, want_out;
  } cases[] = {
      {"uMaxLePower(1000, 10)", [](u64* o) { return uMaxLePower(1000, 10, o); }, 3, 1000},
      {"uMaxLePower(999, 10)", [](u64* o) { return uMaxLePower(999, 10, o); }, 2, 100},
      {"uMaxLePower(5, 1)", [](u64* o) { return uMaxLePower(5, 1, o); }, 0, 1},
      {"uMaxLePower(0, 2)", [](u64* o) { return uMaxLePower(0, 2, o); }, 0, 1},
      {"uMaxLePower(2^64 - 1, 2)", [](u64* o) { return uMaxLePower(kOnes, 2, o); }, 63, kTwo63},
      {"uMaxPowerDivisor(48, 2)", [](u64* o) { return uMaxPowerDivisor(48, 2, o); }, 4, 3},
      {"uMaxPowerDivisor(0, 2)", [](u64* o) { return uMaxPowerDivisor(0, 2, o); }, 0, 0},
      {"uMaxPowerDivisor(48, 1)", [](u64* o) { return uMaxPowerDivisor(48, 1, o); }, 0, 48},
      {"uMaxPowerDivisor(2^63, 2)", [](u64* o) { return uMaxPowerDivisor(kTwo63, 2, o); }, 63, 1},
      {"uIsPowerOf(1000, 10)", [](u64* o) { return u64{uIsPowerOf(1000, 10, o)}; }, 1, 3},
      {"uIsPowerOf(1001, 10)", [](u64* o) { return u64{uIsPowerOf(1001, 10, o)}; }, 0, 0},
      {"uIsPowerOf(1, 0)", [](u64* o) { return u64{uIsPowerOf(1, 0, o)}; }, 1, 0},
      {"uIsPowerOf(0, 0)", [](u64* o) { return u64{uIsPowerOf(0, 0, o)}; }, 0, 0},
      {"uIsPowerOf(2^63, 2)", [](u64* o) { return u64{uIsPowerOf(kTwo63, 2, o)}; }, 1, 63},
      {"uIsPowerOf(3^40, 3)", [](u64* o) { return u64{uIsPowerOf(12157665459056928801u, 3, o)}; },
       1, 40},
      {"uIsProperPowerOf(10, 10)", [](u64* o) { return u64{uIsProperPowerOf(10, 10, o)}; }, 0, 1},
      {"uIsProperPowerOf(100, 10)", [](u64* o) { return u64{uIsProperPowerOf(100, 10, o)}; }, 1, 2},
      {"uIsProperPowerOf(7, 10)", [](u64* o) { return u64{uIsProperPowerOf(7, 10, o)}; }, 0, 0},
      {"uIsProperPowerOf(1, 10)", [](u64* o) { return u64{uIsProperPowerOf(1, 10, o)}; }, 0, 0},
  };
  for (const auto& c : cases) {
    u64 out = 12345;
    EXPECT_EQ(c.call(&out), c.want) << c.what;
    EXPECT_EQ(out, c.want_out) << c.what;
    EXPECT_EQ(c.call(nullptr), c.want) << c.what << " without the out-parameter";
  }
  // 1 is b^0 for every base, so the answer is true and the stored 0 must replace the preset.
  for (u64 b = 2; b < 1000; ++b) {
    u64 e = 12345;
    EXPECT_TRUE(uIsPowerOf(1, b, &e)) << b;
    EXPECT_EQ(e, 0u) << b;
  }
}

TEST(PowersOfABase, RandomWordsAgreeWithWideArithmetic) {
  RandomWords words(35);
  for (int round = 0; round < 100000; ++round) {
    // Odd rounds ask for small bases, which have many powers within a word; even rounds allow
    // nearly the whole range, with a limit that leaves room for the + 1.
    const u64 n = words(), b = words.NonZeroUpTo(round % 2 ? 40 : kOnes - 1) + 1;
    u64 power;
    const u64 e = uMaxLePower(n, b, &power);
    EXPECT_TRUE(power == CappedPower(b, e)) << n << " " << b;
    // No power of b is <= 0, so n = 0 is fixed by convention as exponent 0 with power 1. Otherwise
    // e is pinned by b^e <= n < b^(e + 1).
    EXPECT_TRUE(n == 0 ? e == 0 : CappedPower(b, e) <= n && CappedPower(b, e + 1) > n)
        << n << " " << b;
    u64 exponent;
    // n is a power of b exactly when the largest power not above n is n itself, so the result of
    // uMaxLePower predicts both the answer and the exponent.
    EXPECT_EQ(uIsPowerOf(n, b, &exponent), power == n) << n << " " << b;
    EXPECT_EQ(exponent, power == n ? e : 0) << n << " " << b;

    // Divisors made to divide n several times.
    const u64 p = 2 + words.Engine()() % 12;
    const u128 multiplier = CappedPower(p, words.Engine()() % 20);
    // A multiplier such as 13^19 does not fit a word, and n is then used as it is. The product may
    // also wrap modulo 2^64, so the checks below do not rely on the exponent drawn.
    const u64 m = multiplier == kTwo64 ? n : n * static_cast<u64>(multiplier);
    u64 rest;
    const u64 times = uMaxPowerDivisor(m, p, &rest);
    // Wrapping can reach zero: 8^19 = 2^57 times a multiple of 128 does. Zero is divisible by p
    // without end, so its count and rest are both fixed as 0.
    if (m == 0) {
      EXPECT_EQ(times, 0u);
      EXPECT_EQ(rest, 0u);
    } else {
      EXPECT_TRUE(CappedPower(p, times) * rest == m) << m << " " << p;
      // Makes the count maximal: 48 = 2^3 * 6 passes the product check, but 6 is still even.
      EXPECT_NE(rest % p, 0u) << m << " " << p;
    }
  }
}

TEST(PowersOfTwo, TestsAndDistances) {
  // The distance from -2^63 to 0 is 2^63, which no i64 holds, yet it must count as a power of two.
  // For uDiffersByPowerOf, a distance of 0 counts only as a power of 0, and a distance of 1 is
  // b^0.
  const struct {
    const char* what;
    bool got, want;
  } cases[] = {
      {"uIsTwo2N(0)", uIsTwo2N(0), false},
      {"uIsTwo2N(1)", uIsTwo2N(1), true},
      {"uIsTwo2N(2^63)", uIsTwo2N(kTwo63), true},
      {"uIsTwo2N(6)", uIsTwo2N(6), false},
      {"uIsTwo2N(2^64 - 1)", uIsTwo2N(kOnes), false},
      {"uIsNotTwo2N(0)", uIsNotTwo2N(0), true},
      {"uIsNotTwo2N(64)", uIsNotTwo2N(64), false},
      {"uDiffersByTwo2n(5, 7)", uDiffersByTwo2n(5, 7), true},
      {"uDiffersByTwo2n(7, 5)", uDiffersByTwo2n(7, 5), true},
      {"uDiffersByTwo2n(5, 5)", uDiffersByTwo2n(5, 5), false},
      {"uDiffersByTwo2n(0, 2^63)", uDiffersByTwo2n(0, kTwo63), true},
      {"uDiffersByTwo2n(0, 2^64 - 1)", uDiffersByTwo2n(0, kOnes), false},
      {"iDiffersByTwo2n(-1, 1)", iDiffersByTwo2n(-1, 1), true},
      {"iDiffersByTwo2n(-2^63, 0)", iDiffersByTwo2n(INT64_MIN, 0), true},
      {"iDiffersByTwo2n(0, -2^63)", iDiffersByTwo2n(0, INT64_MIN), true},
      {"iDiffersByTwo2n(-2^63, 2^63 - 1)", iDiffersByTwo2n(INT64_MIN, INT64_MAX), false},
      {"iDiffersByTwo2n(-3, -3)", iDiffersByTwo2n(-3, -3), false},
      {"uDiffersByPowerOf(3, 3, 0)", uDiffersByPowerOf(3, 3, 0), true},
      {"uDiffersByPowerOf(3, 3, 2)", uDiffersByPowerOf(3, 3, 2), false},
      {"uDiffersByPowerOf(1, 10, 3)", uDiffersByPowerOf(1, 10, 3), true},
      {"uDiffersByPowerOf(1, 9, 3)", uDiffersByPowerOf(1, 9, 3), false},
      {"uDiffersByPowerOf(6, 5, 7): 7^0", uDiffersByPowerOf(6, 5, 7), true},
      {"uDiffersByPowerOf(0, 2^63, 2)", uDiffersByPowerOf(0, kTwo63, 2), true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(Digits, AgreeWithPythonDigitLists) {
  using DigitFunction = std::function<u64(u64, u64)>;
  const std::map<std::string, DigitFunction> functions = {
      {"uNumberOfDigits", uNumberOfDigits},
      {"uSumOfDigits", uSumOfDigits},
      {"uProductOfDigits", uProductOfDigits},
      {"uReverseDigits", uReverseDigits},
      {"uComplementDigits", uComplementDigits},
      {"uDigitalRoot", uDigitalRoot},
      {"uIsPalindrome", [](u64 n, u64 radix) { return u64{uIsPalindrome(n, radix)}; }},
  };
  int checked = 0;
  for (const IntegerRow& row : ReadIntegerTable("divisibility.txt")) {
    const auto function = functions.find(row.function);
    // The table also holds rows for functions not listed here; they are passed over.
    if (function == functions.end()) continue;
    // A row is n, radix and expected value. The assertion ends the test before a shorter row could
    // be indexed out of range.
    ASSERT_EQ(row.numbers.size(), 3u) << "line " << row.line;
    EXPECT_EQ(function->second(row.numbers[0], row.numbers[1]), row.numbers[2])
        << row.function << "(" << row.numbers[0] << ", " << row.numbers[1] << ") at line "
        << row.line;
    ++checked;
  }
  // Without this, a table with no matching function name would pass with nothing compared.
  EXPECT_GT(checked, 0);
}

TEST(Digits, EdgeValues) {
  // A radix below 2 has no digits: the count, sum, product and digital root are 0, reversal and
  // complement return n, and n counts as a palindrome. Zero has no digits in any radix, so its
  // product is the empty product 1.
  const struct {
    const char* what;
    // Leading zeros vanish: 1200 reversed is 0021 = 21, and 5 = 101 in binary has the complement
    // 010 = 2. The digital root repeats the digit sum: 9875 gives 29, then 11, then 2.
    u64 got, want;
  } cases[] = {
      {"uDigitalRoot(9875, 10)", uDigitalRoot(9875, 10), 2},
      {"uDigitalRoot(0, 10)", uDigitalRoot(0, 10), 0},
      {"uDigitalRoot(5, 1)", uDigitalRoot(5, 1), 0},
      {"uReverseDigits(1200, 10)", uReverseDigits(1200, 10), 21},
      {"uReverseDigits(1200, 1)", uReverseDigits(1200, 1), 1200},
      {"uComplementDigits(5, 2)", uComplementDigits(5, 2), 2},
      {"uComplementDigits(0, 10)", uComplementDigits(0, 10), 0},
      {"uComplementDigits(7, 0)", uComplementDigits(7, 0), 7},
      {"uProductOfDigits(0, 10)", uProductOfDigits(0, 10), 1},
      {"uProductOfDigits(1203, 10)", uProductOfDigits(1203, 10), 0},
      {"uProductOfDigits(5, 1)", uProductOfDigits(5, 1), 0},
      {"uSumOfDigits(5, 0)", uSumOfDigits(5, 0), 0},
      {"uNumberOfDigits(0, 10)", uNumberOfDigits(0, 10), 0},
      {"uNumberOfDigits(5, 1)", uNumberOfDigits(5, 1), 0},
      {"uNumberOfDigits(2^64 - 1, 2)", uNumberOfDigits(kOnes, 2), 64},
      {"uIsPalindrome(5, 0)", uIsPalindrome(5, 0), 1},
      {"uIsPalindrome(12321, 10)", uIsPalindrome(12321, 10), 1},
      {"uIsPalindrome(0, 10)", uIsPalindrome(0, 10), 1},
      // Two digits 1 and 3 in radix 2^63 + 1: their reversal 3 (2^63 + 1) + 1 equals n modulo
      // 2^64 only.
      {"uIsPalindrome(2^63 + 4, 2^63 + 1)", uIsPalindrome(kTwo63 + 4, kTwo63 + 1), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

}  // namespace math_special_elementary_integer_powers_test
}  // namespace quor_test
