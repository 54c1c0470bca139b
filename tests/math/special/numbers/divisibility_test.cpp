// Greatest common divisors, least common multiples and ratios against exact 128-bit arithmetic
// and against tests/fixtures/special/divisibility.txt (gen_divisibility.py, Python fractions).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>

#include "../integer_references.h"
#include "quor/scalars.h"
#include "quor/special_divisibility.h"

namespace quor_test {
namespace math_special_numbers_divisibility_test {

// The fixed seed draws the same pairs in every run, so a failure can be repeated. Each pair is
// checked twice, first as unsigned words and then as the same bits read as signed.
TEST(Gcd, RandomPairsAgreeWithEuclidOnWideWords) {
  std::mt19937_64 random(16);
  for (int round = 0; round < 20000; ++round) {
    // Operands with common factors: random words times a shared random factor.
    const u64 shared = random() >> (random() % 64);
    // The products wrap modulo 2^64, so the shared factor is sure to survive only where both of
    // them fit. The check does not depend on it, since the reference is given the wrapped words.
    // Setting the low bit keeps the factor odd, and multiplying by an odd number modulo 2^64 loses
    // nothing, so an operand is 0 only when its own shifted random word is 0.
    const u64 a = (random() >> (random() % 64)) * (shared | 1);
    const u64 b = (random() >> (random() % 64)) * (shared | 1);
    EXPECT_EQ(uGcd(a, b), static_cast<u64>(ReferenceGcd(a, b))) << a << " " << b;
    const i64 sa = static_cast<i64>(a), sb = static_cast<i64>(b);
    // The magnitude is taken in unsigned arithmetic because -2^63 has no positive signed
    // counterpart: 0 - 2^63 modulo 2^64 is 2^63, while negating the signed word would overflow.
    const u128 ma = sa < 0 ? u128(0 - static_cast<u64>(sa)) : u128(sa);
    const u128 mb = sb < 0 ? u128(0 - static_cast<u64>(sb)) : u128(sb);
    EXPECT_EQ(iGcd(sa, sb), static_cast<u64>(ReferenceGcd(ma, mb))) << sa << " " << sb;
  }
}

// Every integer divides 0, so gcd(0, n) is n, and gcd(0, 0) is 0 by convention. The signed form is
// compared with an unsigned word because gcd(-2^63, 0) = 2^63 is one past the largest i64.
TEST(Gcd, Edges) {
  EXPECT_EQ(uGcd(0, 0), 0u);
  EXPECT_EQ(uGcd(0, 12), 12u);
  EXPECT_EQ(uGcd(12, 0), 12u);
  EXPECT_EQ(iGcd(INT64_MIN, 0), u64{1} << 63);
  EXPECT_EQ(iGcd(INT64_MIN, INT64_MIN), u64{1} << 63);
  EXPECT_EQ(iGcd(-12, 18), 6u);
}

// In these cases the flag tells whether a common factor was divided out, not whether the words
// changed: 1/-1 becomes -1/1 with false, as its gcd is 1, while 0/7 becomes 0/1 with true, as its
// gcd is 7. A zero denominator stays 0 and the numerator shrinks to its sign, so -5/0 becomes
// -1/0.
TEST(Ratios, ReducedToLowestTermsWithAPositiveDenominator) {
  const struct {
    i64 num, den;
    bool changed;
    i64 want_num, want_den;
  } cases[] = {
      {6, 4, true, 3, 2},
      {-6, 4, true, -3, 2},
      {6, -4, true, -3, 2},
      {-6, -4, true, 3, 2},
      {3, 2, false, 3, 2},
      {5, 0, true, 1, 0},
      {-5, 0, true, -1, 0},
      {0, 7, true, 0, 1},
      {0, -7, true, 0, 1},
      {INT64_MIN, 2, true, INT64_MIN / 2, 1},
      {1, -1, false, -1, 1},
      // The sign of the quotient, not of a wrapped negation: -2^63/-2 is +2^62.
      {INT64_MIN, -2, true, INT64_MAX / 2 + 1, 1},
      // +2^63 has no signed word: it wraps.
      {INT64_MIN, -1, false, INT64_MIN, 1},
  };
  for (const auto& c : cases) {
    // The reduction writes through its pointers, so it works on copies and the messages can still
    // show the original ratio.
    i64 num = c.num, den = c.den;
    EXPECT_EQ(iReduceRatio(&num, &den), c.changed) << c.num << "/" << c.den;
    EXPECT_EQ(num, c.want_num) << c.num << "/" << c.den;
    EXPECT_EQ(den, c.want_den) << c.num << "/" << c.den;
  }
  u64 num = 12, den = 18;
  EXPECT_TRUE(uReduceRatio(&num, &den));
  EXPECT_EQ(num, 2u);
  EXPECT_EQ(den, 3u);
  // The pair is already 2/3 here, so a second reduction must report that nothing was left to
  // divide out.
  EXPECT_FALSE(uReduceRatio(&num, &den));
}

// The answer of uScm for a multiple past 64 bits. It is also the word 2^64 - 1, which can be a
// true multiple, so the result alone does not tell the two apart.
constexpr u64 kOnes = ~u64{0};
constexpr u64 kTwo63 = u64{1} << 63;

u128 Magnitude(i64 x) { return x < 0 ? u128{0 - static_cast<u64>(x)} : u128(x); }

// lcm in 128 bits: below 2^128 for any two words.
u128 WideLcm(u128 a, u128 b) { return a == 0 || b == 0 ? 0 : a / ReferenceGcd(a, b) * b; }

TEST(Lcm, RandomPairsAgreeWithWideArithmetic) {
  RandomWords words(108);
  for (int round = 0; round < 50000; ++round) {
    u64 a = words(), b = words();
    if (round % 2) {  // common factors, so that more multiples fit
      const u64 shared = words.NonZeroUpTo(1 << 20);
      // Rounds down to a multiple of the shared factor: 17 with a factor of 5 becomes 15. The
      // factor is a divisor and must not be 0. A word smaller than it becomes 0, which WideLcm
      // answers with 0 before it divides.
      a = a / shared * shared;
      b = b / shared * shared;
    }
    const u128 l = WideLcm(a, b);
    EXPECT_EQ(uScm(a, b), l > kOnes ? kOnes : static_cast<u64>(l)) << a << " " << b;

    const i64 sa = static_cast<i64>(a), sb = static_cast<i64>(b);
    const u128 sl = WideLcm(Magnitude(sa), Magnitude(sb));
    i64 want = QUOR_I64_UNDEFINED;
    // The bound is the same for both signs, so a multiple of magnitude 2^63 counts as undefined
    // even where -2^63 would fit the word. The result is negative when exactly one operand is; for
    // a multiple of 0 the sign makes no difference.
    if (sl < kTwo63) want = ((sa < 0) != (sb < 0)) ? -static_cast<i64>(sl) : static_cast<i64>(sl);
    EXPECT_EQ(iScm(sa, sb), want) << sa << " " << sb;
  }
}

TEST(Lcm, EdgeValues) {
  const struct {
    const char* what;
    // Signed and unsigned results share one signed column, so the all-ones answer of uScm appears
    // as -1.
    i64 got, want;
  } cases[] = {
      {"uScm(4, 6)", static_cast<i64>(uScm(4, 6)), 12},
      {"uScm(2^63, 3)", static_cast<i64>(uScm(kTwo63, 3)), -1},
      {"uScm(2^32, 2^32): the product overflows, the multiple fits",
       static_cast<i64>(uScm(u64{1} << 32, u64{1} << 32)), INT64_C(1) << 32},
      {"uScm(0, 5)", static_cast<i64>(uScm(0, 5)), 0},
      {"uScm(5, 0)", static_cast<i64>(uScm(5, 0)), 0},
      {"iScm(-4, 6)", iScm(-4, 6), -12},
      {"iScm(-4, -6)", iScm(-4, -6), 12},
      {"iScm(4, -6)", iScm(4, -6), -12},
      {"iScm(0, -6)", iScm(0, -6), 0},
      {"iScm(2^63 - 1, 1): fits", iScm(INT64_MAX, 1), INT64_MAX},
      {"iScm(-(2^63 - 1), 1)", iScm(-INT64_MAX, 1), -INT64_MAX},
      {"iScm(-2^63, 1)", iScm(INT64_MIN, 1), QUOR_I64_UNDEFINED},
      {"iScm(2^62, 3)", iScm(INT64_C(1) << 62, 3), QUOR_I64_UNDEFINED},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// The first argument counts the list words that follow. Those are given 64-bit types because a
// plain literal such as 12 is an int, which a C variable argument list would not widen. Coprime
// here means that the whole list has gcd 1, not each pair: 6, 10 and 15 pass although every two of
// them share a factor.
TEST(VariableArguments, GcdAndLcmOfListsAgreeWithFolds) {
  const struct {
    const char* what;
    u64 got, want;
  } cases[] = {
      {"uVaGcd(12, 18, 24)", uVaGcd(3, u64{12}, u64{18}, u64{24}), 6},
      {"uVaGcd(7)", uVaGcd(1, u64{7}), 7},
      {"uVaGcd(0, 0)", uVaGcd(2, u64{0}, u64{0}), 0},
      {"uVaGcd(0, 9, 6)", uVaGcd(3, u64{0}, u64{9}, u64{6}), 3},
      {"uVaGcd(2^63, 2^62)", uVaGcd(2, kTwo63, kTwo63 >> 1), kTwo63 >> 1},
      {"iVaGcd(-12, 18, -24)", iVaGcd(3, i64{-12}, i64{18}, i64{-24}), 6},
      {"iVaGcd(-6): a magnitude", iVaGcd(1, i64{-6}), 6},
      {"iVaGcd(-2^63, 0)", iVaGcd(2, INT64_MIN, i64{0}), kTwo63},
      {"uVaScm(4, 6, 10)", uVaScm(3, u64{4}, u64{6}, u64{10}), 60},
      {"uVaScm(9)", uVaScm(1, u64{9}), 9},
      {"uVaScm(2^63, 3, 1)", uVaScm(3, kTwo63, u64{3}, u64{1}), kOnes},
      {"iVaScm(-4, 6)", static_cast<u64>(iVaScm(2, i64{-4}, i64{6})), static_cast<u64>(-12)},
      {"iVaScm(-4, -6, 10)", static_cast<u64>(iVaScm(3, i64{-4}, i64{-6}, i64{10})), 60},
      {"iVaScm(-5)", static_cast<u64>(iVaScm(1, i64{-5})), static_cast<u64>(-5)},
      {"iVaScm(2^62, 3, 1): the mark stays",
       static_cast<u64>(iVaScm(3, INT64_C(1) << 62, i64{3}, i64{1})), kTwo63},
      {"uVaAreCoprime(6, 10, 15)", uVaAreCoprime(3, u64{6}, u64{10}, u64{15}), 1},
      {"uVaAreCoprime(6, 10, 14)", uVaAreCoprime(3, u64{6}, u64{10}, u64{14}), 0},
      {"uVaAreNotCoprime(6, 10, 14)", uVaAreNotCoprime(3, u64{6}, u64{10}, u64{14}), 1},
      {"iVaAreCoprime(-1)", iVaAreCoprime(1, i64{-1}), 1},
      {"iVaAreCoprime(-6, 10, -15)", iVaAreCoprime(3, i64{-6}, i64{10}, i64{-15}), 1},
      {"iVaAreNotCoprime(-6, 10, -14)", iVaAreNotCoprime(3, i64{-6}, i64{10}, i64{-14}), 1},
      {"uAreCoprime(8, 15)", uAreCoprime(8, 15), 1},
      {"uAreCoprime(0, 1)", uAreCoprime(0, 1), 1},
      {"uAreCoprime(0, 0)", uAreCoprime(0, 0), 0},
      {"uAreNotCoprime(0, 0)", uAreNotCoprime(0, 0), 1},
      {"iAreCoprime(-1, 0)", iAreCoprime(-1, 0), 1},
      {"iAreNotCoprime(-4, 6)", iAreNotCoprime(-4, 6), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

  RandomWords words(109);
  for (int round = 0; round < 20000; ++round) {
    const u64 shared = words.NonZeroUpTo(1000);
    const u64 v[4] = {words() / shared * shared, words() / shared * shared,
                      words() / shared * shared, words() / shared * shared};
    // The gcd does not depend on grouping, so folding by pairs must match whatever order the list
    // function uses.
    const u128 g = ReferenceGcd(ReferenceGcd(v[0], v[1]), ReferenceGcd(v[2], v[3]));
    EXPECT_EQ(uVaGcd(4, v[0], v[1], v[2], v[3]), static_cast<u64>(g));
    EXPECT_EQ(uVaAreCoprime(4, v[0], v[1], v[2], v[3]), g == 1);
    // The same bits read as signed can have another gcd, since a word with its top bit set now
    // stands for a different magnitude; the reference is therefore computed again.
    const i64 s[4] = {static_cast<i64>(v[0]), static_cast<i64>(v[1]), static_cast<i64>(v[2]),
                      static_cast<i64>(v[3])};
    const u128 sg = ReferenceGcd(ReferenceGcd(Magnitude(s[0]), Magnitude(s[1])),
                                 ReferenceGcd(Magnitude(s[2]), Magnitude(s[3])));
    EXPECT_EQ(iVaGcd(4, s[0], s[1], s[2], s[3]), static_cast<u64>(sg));
    // Remainders below 100000 keep the multiple of three under 10^15, so this compares exact
    // values; the overflowing list is in the table above.
    const u128 l = WideLcm(WideLcm(v[0] % 100000, v[1] % 100000), v[2] % 100000);
    EXPECT_EQ(uVaScm(3, v[0] % 100000, v[1] % 100000, v[2] % 100000),
              l > kOnes ? kOnes : static_cast<u64>(l));
  }
}

TEST(Ratios, OperationsAgreeWithPythonFractions) {
  using Operation = i64 (*)(i64*, i64*, i64, i64);
  const std::map<std::string, Operation> operations = {
      {"iAddRatios", iAddRatios},
      {"iSubRatios", iSubRatios},
      {"iMulRatios", iMulRatios},
      {"iDivRatios", iDivRatios},
  };
  int checked = 0;
  for (const IntegerRow& row : ReadIntegerTable("divisibility.txt")) {
    const auto operation = operations.find(row.function);
    // Rows for functions outside the map are passed over and not counted.
    if (operation == operations.end()) continue;
    // A row holds the first ratio, the second ratio and the expected result, two numbers each. The
    // length is asserted before any of them is indexed.
    ASSERT_EQ(row.numbers.size(), 6u) << "line " << row.line;
    i64 num = static_cast<i64>(row.numbers[0]), den = static_cast<i64>(row.numbers[1]);
    EXPECT_EQ(operation->second(&num, &den, static_cast<i64>(row.numbers[2]),
                                static_cast<i64>(row.numbers[3])),
              0);
    // Results are compared as bit patterns, so a negative numerator matches its unsigned form in
    // the row.
    EXPECT_EQ(static_cast<u64>(num), row.numbers[4]) << row.function << " at line " << row.line;
    EXPECT_EQ(static_cast<u64>(den), row.numbers[5]) << row.function << " at line " << row.line;
    ++checked;
  }
  // Without this count, a table with no matching rows would pass unnoticed.
  EXPECT_GT(checked, 0);
}

TEST(Ratios, EdgeValues) {
  const struct {
    const char* what;
    i64 (*operation)(i64*, i64*, i64, i64);
    // The first ratio num/den is replaced by the result and a/b is the second operand. For 1/2^40
    // + 1/2^40 the plain cross product is 2^41/2^80, whose denominator is past 64 bits although
    // the reduced 1/2^39 fits.
    i64 num, den, a, b, want_num, want_den;
  } cases[] = {
      {"1/2 + 1/3", iAddRatios, 1, 2, 1, 3, 5, 6},
      {"1/2 / 1/3", iDivRatios, 1, 2, 1, 3, 3, 2},
      {"1/2 - 1/2", iSubRatios, 1, 2, 1, 2, 0, 1},
      {"1/2 - 5/6", iSubRatios, 1, 2, 5, 6, -1, 3},
      {"2/3 * -3/4", iMulRatios, 2, 3, -3, 4, -1, 2},
      {"2/3 * 3/-4", iMulRatios, 2, 3, 3, -4, -1, 2},
      {"1/2 / 0/1", iDivRatios, 1, 2, 0, 1, 1, 0},
      {"-1/2 / 0/1", iDivRatios, -1, 2, 0, 1, -1, 0},
      {"1/2^40 + 1/2^40", iAddRatios, 1, INT64_C(1) << 40, 1, INT64_C(1) << 40, 1,
       INT64_C(1) << 39},
      {"-2^63/1 * 1/2", iMulRatios, INT64_MIN, 1, 1, 2, -(INT64_C(1) << 62), 1},
      // Both cross products are 2^126: their sum needs a bit more than a signed 128-bit word.
      {"-2^63/-2^63 + -2^63/-2^63", iAddRatios, INT64_MIN, INT64_MIN, INT64_MIN, INT64_MIN, 2, 1},
  };
  for (const auto& c : cases) {
    i64 num = c.num, den = c.den;
    EXPECT_EQ(c.operation(&num, &den, c.a, c.b), 0) << c.what;
    EXPECT_EQ(num, c.want_num) << c.what;
    EXPECT_EQ(den, c.want_den) << c.what;
  }
}

// The fraction is reduced first and its sign dropped: -4/6 becomes 2/3 and gives 1/3, while 0/7
// becomes 0/1 and gives 1.
TEST(Thomae, ReciprocalOfTheReducedDenominator) {
  const struct {
    const char* what;
    double got, want;
  } cases[] = {
      {"riThomae(2, 4)", riThomae(2, 4), 0.5},
      {"riThomae(0, 7)", riThomae(0, 7), 1.0},
      {"riThomae(3, -6)", riThomae(3, -6), 0.5},
      {"riThomae(-4, 6)", riThomae(-4, 6), 1.0 / 3},
      {"riThomae(1, -2^63)", riThomae(1, INT64_MIN), std::ldexp(1.0, -63)},
      {"riThomae(-2^63, -2^63)", riThomae(INT64_MIN, INT64_MIN), 1.0},
      {"ruThomae(6, 9)", ruThomae(6, 9), 1.0 / 3},
      {"ruThomae(1, 2^64 - 1)", ruThomae(1, kOnes), 1.0 / 18446744073709551615.0},
      {"ruThomae(0, 5)", ruThomae(0, 5), 1.0},
  };
  // The doubles must match exactly, with no tolerance. The literal for 2^64 - 1 itself rounds to
  // 2^64 as a double, so that row expects 2^-64.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  // A zero denominator gives NaN, which compares unequal even to itself and so cannot be a row of
  // the table.
  EXPECT_TRUE(std::isnan(riThomae(1, 0)));
  EXPECT_TRUE(std::isnan(ruThomae(5, 0)));
}

}  // namespace math_special_numbers_divisibility_test
}  // namespace quor_test
