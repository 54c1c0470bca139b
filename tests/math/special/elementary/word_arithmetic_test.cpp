// Word arithmetic against exact 128-bit arithmetic: carry steps alone and chained into
// multi-word sums, products and quotients, shifts, residues, Gray code and index permutations.
#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <vector>

#include "../integer_references.h"
#include "quor/special_words.h"

namespace quor_test {
namespace math_special_elementary_word_arithmetic_test {

// This is 2^64 - 1, so kOnes - 58 in the residue tests is the modulus 2^64 - 59. It is also the
// answer the permutation tests expect when the range or the multiplier is 0.
constexpr u64 kOnes = ~u64{0};
constexpr u64 kTwo63 = u64{1} << 63;

// One step of a multi-word operation: the word it rewrites and the word it returns.
struct StepCase {
  const char* what;
  // One signature fits addition, subtraction, multiplication and division. In the division rows a
  // is the divisor and c is the word above x, so x = 0, a = 3, c = 2 stands for 2^65 / 3.
  u64 (*step)(u64* x, u64 a, u64 c);
  u64 x, a, c;
  // The word left in x, then the returned carry, borrow, high product word or remainder.
  u64 want_x, want_return;
};

// The complement step has no second operand, so the middle argument is ignored. It leaves ~x + c:
// 5 with c = 1 becomes -5 modulo 2^64, and only 0 with c = 1 carries out.
u64 Complement(u64* x, u64, u64 c) { return uComplc(x, c); }
u64 SignedAdd(u64* x, u64 a, u64 c) {
  // The signed forms work on the same 64 bits, so the casts let the table state their operands and
  // results as unsigned words.
  return static_cast<u64>(iAddc(reinterpret_cast<i64*>(x), static_cast<i64>(a), c));
}
u64 SignedSubtract(u64* x, u64 a, u64 b) {
  return static_cast<u64>(iSubb(reinterpret_cast<i64*>(x), static_cast<i64>(a), b));
}

TEST(WordSteps, EdgeValues) {
  // The all-ones rows catch carries that a plain comparison misses: 5 + (2^64 - 1) + 1 leaves x at
  // 5 again, yet carries 1. With a full-word carry in, three all-ones words add up to 2 * 2^64 +
  // (2^64 - 3), so a carry can be 2.
  const StepCase cases[] = {
      {"addc wraps", uAddc, kOnes, 1, 0, 0, 1},
      {"addc, all-ones addend and a carry in", uAddc, 5, kOnes, 1, 5, 1},
      {"addc, no carry", uAddc, 5, 7, 1, 13, 0},
      {"addc, full-word carry in", uAddc, kOnes, kOnes, kOnes, kOnes - 2, 2},
      {"signed addc", SignedAdd, static_cast<u64>(-1), 1, 0, 0, 1},
      {"subb wraps", uSubb, 0, 1, 0, kOnes, 1},
      {"subb, all-ones subtrahend and a borrow in", uSubb, 5, kOnes, 1, 5, 1},
      {"subb, no borrow", uSubb, 5, 3, 1, 1, 0},
      {"subb to zero", uSubb, 5, 4, 1, 0, 0},
      {"subb, full-word borrow in", uSubb, 0, kOnes, kOnes, 2, 2},
      {"signed subb", SignedSubtract, 0, 1, 1, kOnes - 1, 1},
      {"complc of 0 with 1", Complement, 0, 0, 1, 0, 1},
      {"complc of 5 with 1", Complement, 5, 0, 1, 0 - u64{5}, 0},
      {"complc of 0 without carry", Complement, 0, 0, 0, kOnes, 0},
      {"mulc, largest result", uMulc, kOnes, kOnes, kOnes, 0, kOnes},
      {"mulc, small", uMulc, 0xFFFFFFFF, 3, 0, 0x2FFFFFFFD, 0},
      {"mulc, carry only", uMulc, 0, 12345, 77, 77, 0},
      {"divr 2^65 / 3", uDivr, 0, 3, 2, 12297829382473034410u, 2},
      {"divr by 0", uDivr, 123, 0, 4, 0, 0},
      {"divr by 1", uDivr, 7, 1, 0, 7, 0},
      {"divr by 2 with a high word", uDivr, kOnes, 2, 1, kOnes, 1},
      {"divr, quotient past 2^64 keeps its low word", uDivr, 0, 2, 2, 0, 0},
      {"divr by all ones", uDivr, kOnes - 1, kOnes, kOnes - 1, kOnes, kOnes - 2},
  };
  for (const StepCase& c : cases) {
    // The step overwrites its first operand, so it gets a copy and the table row stays constant.
    u64 x = c.x;
    EXPECT_EQ(c.step(&x, c.a, c.c), c.want_return) << c.what;
    EXPECT_EQ(x, c.want_x) << c.what;
  }
}

TEST(WordSteps, SingleStepsAgreeWithWideArithmetic) {
  RandomWords words(103);
  for (int round = 0; round < 200000; ++round) {
    // Every third round feeds a full random word as the carry, the others 0 or 1, so both chained
    // carries and arbitrary third operands are covered.
    const u64 x = words(), a = words(), c = round % 3 == 0 ? words() : round % 2;
    u64 w = x;
    const u128 sum = u128{x} + a + c;
    EXPECT_EQ(uAddc(&w, a, c), static_cast<u64>(sum >> 64));
    EXPECT_EQ(w, static_cast<u64>(sum));

    // x - a - c = low word - borrowed 2^64s.
    w = x;
    const u64 borrow = uSubb(&w, a, c);
    EXPECT_EQ(static_cast<i128>(w) - (static_cast<i128>(borrow) << 64),
              static_cast<i128>(x) - a - c)
        << x << " " << a << " " << c;
    // x - a - c is at least -2 (2^64 - 1), which is above -2 * 2^64, so at most two units are
    // borrowed from the next word.
    EXPECT_LE(borrow, 2u);

    w = x;
    // The largest value, (2^64 - 1)^2 + (2^64 - 1) = (2^64 - 1) 2^64, still fits in 128 bits, so
    // the reference cannot wrap.
    const u128 product = u128{x} * a + c;
    EXPECT_EQ(uMulc(&w, a, c), static_cast<u64>(product >> 64));
    EXPECT_EQ(w, static_cast<u64>(product));

    // Long-division steps keep the remainder of the word above below the divisor.
    const u64 d = a == 0 ? 1 : a;
    // With r < d the quotient of r 2^64 + x by d is below 2^64, so narrowing it to one word loses
    // nothing. The table covers the zero divisor and the quotient that does not fit.
    const u64 r = c % d;
    w = x;
    const u128 dividend = (u128{r} << 64) | x;
    EXPECT_EQ(uDivr(&w, d, r), static_cast<u64>(dividend % d)) << x << " " << d << " " << r;
    EXPECT_EQ(w, static_cast<u64>(dividend / d)) << x << " " << d << " " << r;
  }
}

// Numbers of several words, least significant word first.
using Words = std::vector<u64>;

Words RandomNumber(RandomWords& words, size_t size) {
  Words n(size);
  for (u64& w : n) w = words();
  return n;
}

// The carry out of each word goes into the next one up, and the last is returned. y must have at
// least as many words as x, since its index is not checked.
u64 AddInPlace(Words& x, const Words& y) {
  u64 carry = 0;
  for (size_t i = 0; i < x.size(); ++i) carry = uAddc(&x[i], y[i], carry);
  return carry;
}

// Borrows run upward like the carries: {0, 1} - {1, 0} gives all ones in the low word with a
// borrow of 1, then 1 - 0 - 1 = 0 in the high word.
u64 SubtractInPlace(Words& x, const Words& y) {
  u64 borrow = 0;
  for (size_t i = 0; i < x.size(); ++i) borrow = uSubb(&x[i], y[i], borrow);
  return borrow;
}

// Two's complement negation inverts each word and adds 1 at the bottom. That 1 passes a word only
// if the word is 0, so the returned carry is 1 just when the whole number is zero.
u64 NegateInPlace(Words& x) {
  u64 carry = 1;
  for (u64& w : x) carry = uComplc(&w, carry);
  return carry;
}

// x <- x * a + c; returns the word that does not fit.
u64 MultiplyInPlace(Words& x, u64 a, u64 c) {
  // c is both the carry in and, after each step, the high word of the product, which the next word
  // up must absorb.
  for (u64& w : x) c = uMulc(&w, a, c);
  return c;
}

// x <- x / d from the top word down; returns the remainder.
u64 DivideInPlace(Words& x, u64 d) {
  u64 r = 0;
  // The test i-- > 0 visits size - 1 down to 0 without wrapping the unsigned index. Each remainder
  // is below d, which keeps the next quotient digit within one word.
  for (size_t i = x.size(); i-- > 0;) r = uDivr(&x[i], d, r);
  return r;
}

// Reads words 0 and 1, so x must hold at least two words.
u128 Wide(const Words& x) { return (u128{x[1]} << 64) | x[0]; }

TEST(MultiWord, TwoWordChainsAgreeWithWideArithmetic) {
  RandomWords words(1031);
  for (int round = 0; round < 50000; ++round) {
    const Words x = RandomNumber(words, 2), y = RandomNumber(words, 2);
    const u128 wx = Wide(x), wy = Wide(y);

    Words s = x;
    const u64 carry = AddInPlace(s, y);
    EXPECT_TRUE(Wide(s) == wx + wy);
    // The unsigned sum wraps modulo 2^128, and it is smaller than an operand exactly when it
    // wrapped.
    EXPECT_EQ(carry, wx + wy < wx ? 1u : 0u);

    Words t = x;
    const u64 borrow = SubtractInPlace(t, y);
    EXPECT_TRUE(Wide(t) == wx - wy);
    EXPECT_EQ(borrow, wx < wy ? 1u : 0u);

    Words n = x;
    const u64 negated_carry = NegateInPlace(n);
    EXPECT_TRUE(Wide(n) == 0 - wx);
    EXPECT_EQ(negated_carry, wx == 0 ? 1u : 0u);

    const u64 a = words(), c = words();
    Words p = x;
    // The returned top word is dropped, because the 128-bit product it is compared with also wraps
    // modulo 2^128.
    MultiplyInPlace(p, a, c);
    EXPECT_TRUE(Wide(p) == wx * a + c);

    const u64 d = words.NonZeroUpTo(kOnes);
    Words q = x;
    const u64 r = DivideInPlace(q, d);
    EXPECT_TRUE(Wide(q) == wx / d);
    EXPECT_EQ(r, static_cast<u64>(wx % d));
  }
}

TEST(MultiWord, LongChainsUndoEachOther) {
  RandomWords words(2113);
  for (int round = 0; round < 5000; ++round) {
    // Sizes run from 3 to 8 words, too wide for u128, so these checks rely on one operation
    // undoing another.
    const size_t size = 3 + round % 6;
    const Words x = RandomNumber(words, size), y = RandomNumber(words, size);

    Words s = x;
    const u64 carry = AddInPlace(s, y);
    // If the addition wrapped, the stored sum is below y, so subtracting y must borrow exactly
    // what was carried.
    EXPECT_EQ(SubtractInPlace(s, y), carry);
    EXPECT_EQ(s, x);

    Words n = x;
    NegateInPlace(n);
    AddInPlace(n, x);
    EXPECT_EQ(n, Words(size, 0));

    // (x a + c) / a gives x back with remainder c, for c < a.
    const u64 a = words.NonZeroUpTo(kOnes), c = words() % a;
    Words p = x;
    // The multiplication finishes before push_back grows p, so the overflow word lands on top and
    // p holds the full product. After the division that word must be 0, as the quotient x needs
    // only the original size.
    p.push_back(MultiplyInPlace(p, a, c));
    EXPECT_EQ(DivideInPlace(p, a), c);
    EXPECT_EQ(p.back(), 0u);
    p.pop_back();
    EXPECT_EQ(p, x);
  }
}

TEST(Shifts, EdgeValues) {
  // Positive e shifts left and negative e right. Counts of 64 or more, which the built-in
  // operators leave undefined, must give 0, and so must INT64_MIN, whose negation does not fit in
  // an i64.
  const struct {
    u64 x;
    i64 e;
    u64 want;
  } unsigned_cases[] = {
      {1, 63, kTwo63},
      {1, 64, 0},
      {5, 0, 5},
      {kOnes, -1, kTwo63 - 1},
      {kOnes, -63, 1},
      {kOnes, -64, 0},
      {3, 1000, 0},
      {3, INT64_MIN, 0},
      {3, 62, kTwo63 | (u64{1} << 62)},
      {kOnes, 4, kOnes - 15},
  };
  for (const auto& c : unsigned_cases) {
    EXPECT_EQ(uShift(c.x, c.e), c.want) << c.x << " << " << c.e;
    EXPECT_EQ(uMulBy2ToE(c.x, c.e), c.want) << c.x << " << " << c.e;
  }
  const struct {
    i64 x, e, want;
  } signed_cases[] = {
      {-8, -2, -2},
      {-8, -63, -1},  // the sign fills every bit
      {-8, -64, -1},
      {-8, INT64_MIN, -1},
      {8, -63, 0},
      {INT64_MAX, -62, 1},
      {-1, -1, -1},
      {-7, -1, -4},  // rounds toward minus infinity
      {1, 62, INT64_C(1) << 62},
      {3, 62, -(INT64_C(1) << 62)},  // wraps modulo 2^64
      {1, 63, 0},
      {-1, 63, 0},
      {-5, 0, -5},
      {-5, 2, -20},
  };
  for (const auto& c : signed_cases) {
    EXPECT_EQ(iShift(c.x, c.e), c.want) << c.x << " << " << c.e;
    EXPECT_EQ(iMulBy2ToE(c.x, c.e), c.want) << c.x << " << " << c.e;
  }
}

TEST(Shifts, RandomShiftsAgreeWithMultiplicationAndFloorDivision) {
  RandomWords words(6);
  for (int round = 0; round < 100000; ++round) {
    const u64 x = words();
    // Counts from -70 to 70 go past the word width in both directions.
    const i64 e = static_cast<i64>(words.Engine()() % 141) - 70;
    const u64 k = e < 0 ? static_cast<u64>(-e) : static_cast<u64>(e);
    const u64 want = k >= 64  ? 0
                     : e >= 0 ? static_cast<u64>(u128{x} * (u128{1} << k))
                              : x / (u128{1} << k);
    EXPECT_EQ(uShift(x, e), want) << x << " " << e;

    const i64 s = static_cast<i64>(x);
    i64 want_signed;
    // The signed shift is expected to give 0 already at 63, whereas the unsigned one still gives
    // 2^63 for 1 shifted by 63.
    if (e >= 63) {
      want_signed = 0;
    } else if (e >= 0) {
      want_signed = static_cast<i64>(static_cast<u64>(i128{s} * (i128{1} << e)));
    } else {
      // floor(s / 2^k); beyond 63 bits the quotient is 0 or -1.
      const i128 divisor = i128{1} << (k > 100 ? 100 : k);
      i128 q = i128{s} / divisor;
      // Division truncates toward zero, so an inexact negative quotient is one too high: -7 / 2
      // gives -3 and must become -4.
      if (q * divisor != s && s < 0) --q;
      want_signed = static_cast<i64>(q);
    }
    EXPECT_EQ(iShift(s, e), want_signed) << s << " " << e;
  }
}

TEST(Residues, EdgeValues) {
  // The 3364 rows follow from 2^64 - 1 being 58 modulo 2^64 - 59, and 58^2 = 3364. Modulo 1 even a
  // zeroth power is 0, and a zero modulus is expected to give 0.
  const struct {
    const char* what;
    u64 got, want;
  } cases[] = {
      {"uModMul(2^32, 2^32, 2^33 + 1)", uModMul(u64{1} << 32, u64{1} << 32, (u64{1} << 33) + 1),
       6442450945u},
      {"uModMul(4, 3, 6)", uModMul(4, 3, 6), 0},
      {"uModMul(2^64 - 1, 2^64 - 1, 2^64 - 59)", uModMul(kOnes, kOnes, kOnes - 58), 3364},
      {"uModMul(x, y, 1)", uModMul(123, 456, 1), 0},
      {"uModSub(0, 5, 5)", uModSub(0, 5, 5), 0},
      {"uModSub(1, 5, 5)", uModSub(1, 5, 5), 1},
      {"uModSub(7, 2, 5)", uModSub(7, 2, 5), 0},
      {"uModSub(0, 2^64 - 1, 2^64 - 1)", uModSub(0, kOnes, kOnes), 0},
      {"uModAdd(2^64 - 1, 2^64 - 1, 10)", uModAdd(kOnes, kOnes, 10), 0},           // 2^65 - 2
      {"uModAdd3(2^64 - 1 three times, 7)", uModAdd3(kOnes, kOnes, kOnes, 7), 3},  // 3 2^64 - 3
      {"uModPwr(2, 10, 1000)", uModPwr(2, 10, 1000), 24},
      {"uModPwr(x, 0, 1)", uModPwr(7, 0, 1), 0},
      {"uModPwr(x, 5, 0)", uModPwr(7, 5, 0), 0},
      {"uModPwr(x, 0, m)", uModPwr(7, 0, 10), 1},
      {"uModPwr(0, 0, m)", uModPwr(0, 0, 10), 1},
      {"uModPwr(0, 3, m)", uModPwr(0, 3, 10), 0},
      {"uModPwr(m + 1, e, m)", uModPwr(11, 1000, 10), 1},
      {"uModPwr(2^64 - 1, 2, 2^64 - 59)", uModPwr(kOnes, 2, kOnes - 58), 3364},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// b^e mod m from the highest bit of e down, an order the library does not use.
u64 ReferencePower(u64 b, u64 e, u64 m) {
  if (m == 1) return 0;
  u128 r = 1;
  for (int bit = 63; bit >= 0; --bit) {
    // r stays below m, so its square fits in 128 bits. For 2^10 mod 1000 the bits 1010 take r
    // through 2, 4, 32 and 1024 mod 1000 = 24. m must not be 0.
    r = r * r % m;
    if ((e >> bit) & 1) r = r * (b % m) % m;
  }
  return static_cast<u64>(r);
}

TEST(Residues, RandomOperandsAgreeWithWideArithmetic) {
  RandomWords words(104);
  for (int round = 0; round < 100000; ++round) {
    const u64 a = words(), b = words(), c = words(), m = words.NonZeroUpTo(kOnes);
    EXPECT_EQ(uModAdd(a, b, m), static_cast<u64>((u128{a} + b) % m)) << a << " " << b << " " << m;
    EXPECT_EQ(uModAdd3(a, b, c, m), static_cast<u64>((u128{a} + b + c) % m));
    i128 difference = (static_cast<i128>(a) - b) % m;
    // The remainder takes the sign of the dividend: (1 - 5) % 5 is -4, and adding m gives the
    // residue 1.
    if (difference < 0) difference += m;
    EXPECT_EQ(uModSub(a, b, m), static_cast<u64>(difference)) << a << " " << b << " " << m;
    EXPECT_EQ(uModMul(a, b, m), static_cast<u64>(u128{a} * b % m)) << a << " " << b << " " << m;
    if (round % 10 == 0) {
      const u64 e = words();
      EXPECT_EQ(uModPwr(a, e, m), ReferencePower(a, e, m)) << a << " " << e << " " << m;
    }
  }
}

TEST(Residues, FermatHoldsForPrimeModuli) {
  // Primes: 2^64 - 59, 2^63 - 25, 2^61 - 1, 2^32 - 5, 1000003.
  const u64 primes[] = {kOnes - 58, kTwo63 - 25, (u64{1} << 61) - 1, 4294967291u, 1000003};
  RandomWords words(61);
  for (const u64 p : primes) {
    for (int round = 0; round < 200; ++round) {
      const u64 a = words() % p;
      // Zero is no unit modulo p, so a^(p - 1) = 1 does not hold for it.
      if (a == 0) continue;
      EXPECT_EQ(uModPwr(a, p - 1, p), 1u) << a << " mod " << p;
      EXPECT_EQ(uModPwr(a, p, p), a) << a << " mod " << p;
    }
  }
}

TEST(GrayCode, DecodesBackAndChangesOneBitPerStep) {
  RandomWords words(8);
  for (int round = 0; round < 100000; ++round) {
    // The first 65536 rounds go through the small values in order, the rest are random words.
    const u64 x = round < 65536 ? static_cast<u64>(round) : words();
    EXPECT_EQ(uGrayDecode(uGrayCode(x)), x);
    EXPECT_EQ(uGrayCode(uGrayDecode(x)), x);
    // The step from all ones wraps to 0 and must still change a single bit: the code of all ones
    // is 2^63 and that of 0 is 0.
    EXPECT_EQ(std::bitset<64>(uGrayCode(x) ^ uGrayCode(x + 1)).count(), 1u) << x;
  }
  EXPECT_EQ(uGrayCode(kOnes), kTwo63);
  EXPECT_EQ(uGrayCode(6), 5u);
  EXPECT_EQ(uGrayDecode(kTwo63), kOnes);
}

TEST(Permutations, TenByThreeListsEveryResidueOnce) {
  std::vector<bool> seen(10, false);
  for (u64 i = 0; i < 10; ++i) {
    // The index maps to i * 3 mod 10, so 4 goes to 2 and the inverse must bring 2 back to 4. Ten
    // results below 10 without a repeat make a permutation.
    const u64 j = uPermuteNc0(i, 10, 3);
    ASSERT_LT(j, 10u);
    EXPECT_FALSE(seen[j]) << j;
    seen[j] = true;
    EXPECT_EQ(uPermuteNc0Inv(j, 10, 3), i);
  }
  EXPECT_EQ(uPermuteNc0(4, 0, 3), kOnes);
  EXPECT_EQ(uPermuteNc0Inv(4, 0, 3), kOnes);
  EXPECT_EQ(uPermuteNc0Inv(4, 10, 0), kOnes);
  EXPECT_EQ(uPermuteNcInv(4, 10, 0), kOnes);
}

u64 Gcd(u64 a, u64 b) { return static_cast<u64>(ReferenceGcd(a, b)); }

TEST(Permutations, SmallRangesArePermutedAndInverted) {
  for (u64 n = 1; n <= 40; ++n) {
    for (u64 c = 1; c <= 45; ++c) {
      std::vector<bool> seen0(n, false), seen1(n, false);
      for (u64 i = 0; i < n; ++i) {
        // A common factor of c and n would make i * c mod n repeat, so only coprime pairs are
        // tried. c runs past n, so multipliers larger than the range are covered too.
        if (Gcd(c, n) == 1) {
          const u64 j = uPermuteNc0(i, n, c);
          ASSERT_LT(j, n);
          EXPECT_FALSE(seen0[j]);
          seen0[j] = true;
          EXPECT_EQ(uPermuteNc0Inv(j, n, c), i) << n << " " << c;
        }
        // This variant depends on n + 1 instead: with n = 4 and c = 2 the check above skips the
        // pair, but gcd(2, 5) = 1 lets it run here.
        if (Gcd(c, n + 1) == 1) {
          const u64 j = uPermuteNc(i, n, c);
          // The assertion also protects the index into seen1 on the next line.
          ASSERT_LT(j, n) << i << " " << n << " " << c;
          EXPECT_FALSE(seen1[j]);
          seen1[j] = true;
          EXPECT_EQ(uPermuteNcInv(j, n, c), i) << n << " " << c;
        }
      }
    }
  }
}

TEST(Permutations, LargeRangesRoundTrip) {
  RandomWords words(105);
  for (int round = 0; round < 20000; ++round) {
    const u64 n = words.NonZeroUpTo(kOnes);
    // The loop below redraws until c is coprime to n. Zero needs its own test there, since gcd(0,
    // 1) is 1.
    u64 c = words();
    while (c == 0 || Gcd(c, n) != 1) c = words();
    const u64 i = words() % n;
    const u64 j = uPermuteNc0(i, n, c);
    EXPECT_EQ(j, static_cast<u64>(u128{i} * c % n));
    EXPECT_EQ(uPermuteNc0Inv(j, n, c), i) << i << " " << n << " " << c;
  }
}

// The inverse by its definition: search k upward until c divides j + k n (k = c when none
// below c does), in exact arithmetic.
u64 InverseBySearch(u64 j, u64 n, u64 c) {
  // From i c = j + k n, the first k that makes the right side divisible by c yields i. For j = 2,
  // n = 10, c = 3, k = 1 gives 12 / 3 = 4. The search may take c steps, so it suits small
  // multipliers only.
  u64 k = 0;
  while (k < c && (u128{j} + u128{k} * n) % c != 0) ++k;
  // If no k below c fits, k = c adds exactly n to floor(j / c), which the final remainder removes
  // again.
  return static_cast<u64>((u128{j} + u128{k} * n) / c % n);
}

TEST(Permutations, InverseFollowsItsDefinitionForEveryMultiplier) {
  RandomWords words(106);
  for (int round = 0; round < 20000; ++round) {
    // Nothing here filters out a c that shares a factor with n, so the case where the search fails
    // is reached as well.
    const u64 c = words.NonZeroUpTo(round % 2 ? 60 : 3000);
    const u64 n = round % 3 ? words.NonZeroUpTo(200) : words.NonZeroUpTo(kOnes);
    // Every fourth round j is an unreduced word, so the inverse is also checked for j at or above
    // n.
    const u64 j = round % 4 ? words() % n : words();
    EXPECT_EQ(uPermuteNc0Inv(j, n, c), InverseBySearch(j, n, c)) << j << " " << n << " " << c;
  }
}

}  // namespace math_special_elementary_word_arithmetic_test
}  // namespace quor_test
