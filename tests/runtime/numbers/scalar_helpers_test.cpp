/*
 * Checks the small integer and real helpers: bit counts, products, rounding, tolerant comparison,
 * powers, periods, index windows and score conversions. Most tests pair a table of edge cases with
 * expected values written out; several add random or exhaustive inputs judged by a naive
 * reference, 128-bit arithmetic or the standard library. The random inputs come from one generator
 * with a fixed seed, shared by the tests, so the values a test sees depend on which tests ran
 * before it in the same process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "quor/num_flags.h"
#include "quor/reals.h"
#include "quor/scalars.h"

namespace runtime_numbers_scalar_helpers_test {

// Plays two parts below: the value at which uBoundMul saturates, and the index that stands for
// "not given" in the window tests.
constexpr u64 kAllOnes = ~u64{0};
// The i64 that signals a failed rounding or signed product. It is also a genuine number, -2^63, so
// a result equal to it cannot be told from a failure by its value alone.
constexpr i64 kMarker = std::numeric_limits<i64>::min();
constexpr i64 kI64Max = std::numeric_limits<i64>::max();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// 2 pi from the arctangent, independent of the constant in the library.
const double kTwoPi = 8.0 * std::atan(1.0);

// Needed where == is too weak or too strict: it treats -0.0 and 0.0 as equal and a NaN as
// different from itself. Copying the bytes avoids the undefined behaviour of reading a double
// through an integer pointer.
u64 Bits(double x) {
  u64 b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// Naive references.
u64 NaiveWeight(u64 x) {
  u64 n = 0;
  for (; x; x >>= 1) n += x & 1;
  return n;
}
// Starts at 1 because zero still takes one bit to write. The test n < 64 must come before the
// shift, since shifting a 64-bit value by 64 is undefined. For x = 4 the shifts give 2, 1 and 0,
// so n ends at 3.
u64 NaiveBitLength(u64 x) {
  u64 n = 1;
  while (n < 64 && (x >> n) != 0) ++n;
  return n;
}

// The generator is built on the first call and then keeps its state between tests. Adding or
// removing a draw anywhere changes the values that later tests receive.
std::mt19937_64& Rng() {
  static std::mt19937_64 rng(12345);
  return rng;
}

// A random value with a random bit length, so that small and large magnitudes both occur.
u64 RandomBits() {
  const int width = static_cast<int>(Rng()() % 65);
  const u64 v = Rng()();
  // Width 64 is handled apart because a shift by 64 is undefined. Width 0 gives the mask 0, so
  // zero itself turns up regularly.
  return width == 64 ? v : (v & ((u64{1} << width) - 1));
}

TEST(ScalarBits, CountsAgreeWithNaiveLoops) {
  const struct {
    u64 x, bits;
  } cases[] = {
      {0, 1},        {1, 1}, {2, 2}, {3, 2}, {4, 3}, {7, 3}, {255, 8}, {256, 9}, {u64{1} << 63, 64},
      {kAllOnes, 64}};
  for (const auto& c : cases) {
    EXPECT_EQ(uBitsNeeded(c.x), c.bits) << c.x;
    // The signed count has one bit more for the sign: 255 takes 8 bits unsigned and 9 signed. The
    // argument is read as an unsigned magnitude, which is why -1, passed as all ones, needs 65
    // below.
    EXPECT_EQ(iBitsNeeded(c.x), static_cast<i64>(c.bits) + 1) << c.x;
  }
  EXPECT_EQ(iBitsNeeded(static_cast<u64>(i64{-1})), 65);
  for (int i = 0; i < 2000; ++i) {
    const u64 x = RandomBits();
    ASSERT_EQ(uBitsNeeded(x), NaiveBitLength(x)) << x;
    ASSERT_EQ(uHammingWeight(x), NaiveWeight(x)) << x;
    ASSERT_EQ(iHammingWeight(x), static_cast<i64>(NaiveWeight(x))) << x;
    ASSERT_EQ(uIsOddParity(x), NaiveWeight(x) % 2) << x;
    ASSERT_EQ(iIsOddParity(x), static_cast<i64>(NaiveWeight(x) % 2)) << x;
  }
}

TEST(ScalarProducts, BoundedAndCheckedProductsAgreeWith128Bits) {
  // 6148914691236517205 is (2^64 - 1) / 3, so three times it just fits, while three times the next
  // integer is 2^64 + 2 and wraps to 2. The first row gives exactly 2^64, whose low 64 bits are 0.
  const struct {
    u64 a, b;
  } unsigned_cases[] = {{u64{1} << 32, u64{1} << 32},
                        {3, 6148914691236517205ull},
                        {3, 6148914691236517206ull},
                        {5, 7},
                        {0, kAllOnes},
                        {kAllOnes, 1}};
  auto check_unsigned = [](u64 a, u64 b) {
    const unsigned __int128 exact = static_cast<unsigned __int128>(a) * b;
    const bool overflow = exact > kAllOnes;
    EXPECT_EQ(uBoundMul(a, b), overflow ? kAllOnes : static_cast<u64>(exact)) << a << " " << b;
    u32 flags = NUM_UNDEFINED;  // other bits are kept, the overflow bit only added
    EXPECT_EQ(uSafeMul(a, b, &flags), static_cast<u64>(exact)) << a << " " << b;
    EXPECT_EQ(flags, overflow ? (NUM_UNDEFINED | NUM_I64OVERFLOW) : NUM_UNDEFINED);
    EXPECT_EQ(uSafeMul(a, b, nullptr), static_cast<u64>(exact));
  };
  for (const auto& c : unsigned_cases) check_unsigned(c.a, c.b);
  // The exact product and the saturated one are the same number here, so uBoundMul alone cannot
  // tell whether it overflowed; the flag of uSafeMul can.
  EXPECT_EQ(uBoundMul(3, 6148914691236517205ull), kAllOnes);  // exactly 2^64 - 1

  const struct {
    i64 a, b;
  } signed_cases[] = {{-(i64{1} << 62), 2},
                      {-3, 4},
                      {3, -4},
                      {-3, -4},
                      {kI64Max, 1},
                      {kMarker, 1},
                      {kMarker, -1},
                      {kMarker, 0},
                      {i64{1} << 31, i64{1} << 31},
                      {-(i64{1} << 32), i64{1} << 31}};
  auto check_signed = [](i64 a, i64 b) {
    const __int128 exact = static_cast<__int128>(a) * b;
    const __int128 magnitude = exact < 0 ? -exact : exact;
    // A magnitude of 2^63 already counts as too big. The product -2^62 * 2 = -2^63 would fit in an
    // i64, but it equals the marker, so it is reported as an overflow, although iSafeMul still
    // returns the right number.
    const bool too_big = magnitude >= (static_cast<__int128>(1) << 63);
    EXPECT_EQ(iBoundMul(a, b), too_big ? kMarker : static_cast<i64>(exact)) << a << " " << b;
    u32 flags = 0;
    const u64 wrapped = static_cast<u64>(static_cast<unsigned __int128>(exact));
    EXPECT_EQ(iSafeMul(a, b, &flags), static_cast<i64>(wrapped)) << a << " " << b;
    EXPECT_EQ(flags, too_big ? NUM_I64OVERFLOW : 0u) << a << " " << b;
  };
  for (const auto& c : signed_cases) check_signed(c.a, c.b);
  EXPECT_EQ(iBoundMul(-3, 4), -12);
  for (int i = 0; i < 2000; ++i) {
    check_unsigned(RandomBits(), RandomBits());
    const u64 a = RandomBits(), b = RandomBits();
    // Subtracting from 0 in unsigned arithmetic negates without signed overflow. The shift then
    // halves the value, so operands stay within -2^62 and 2^62 and the marker never occurs here;
    // the table covers it.
    check_signed(static_cast<i64>(Rng()() & 1 ? a : 0 - a) >> 1,
                 static_cast<i64>(Rng()() & 1 ? b : 0 - b) >> 1);
  }
}

TEST(ScalarIntegers, SignsParitiesAndRanges) {
  EXPECT_EQ(iAbs(-5), 5);
  EXPECT_EQ(iAbs(5), 5);
  // +2^63 does not exist in i64, so the marker comes back unchanged, and a caller cannot rely on
  // the result being non-negative.
  EXPECT_EQ(iAbs(kMarker), kMarker);
  for (u64 i : {u64{0}, u64{1}, u64{2}, u64{7}, kAllOnes}) {
    const i64 sign = (i % 2) ? -1 : 1;
    EXPECT_EQ(iMin1toI(i), sign);
    EXPECT_EQ(iMin1toU(i), sign);
    EXPECT_EQ(rMin1toI(i), static_cast<double>(sign));
    EXPECT_EQ(rMin1toU(i), static_cast<double>(sign));
    EXPECT_EQ(iByMin1toI(9, i), 9 * sign);
    EXPECT_EQ(iByMin1toU(-9, i), -9 * sign);
    EXPECT_EQ(rByMin1toI(2.5, i), 2.5 * sign);
    EXPECT_EQ(rByMin1toU(-2.5, i), -2.5 * sign);
    EXPECT_EQ(iIsEven(i), i % 2 == 0 ? 1 : 0);
    EXPECT_EQ(uIsEven(i), i % 2 == 0 ? 1 : 0);
    EXPECT_EQ(iIsOdd(i), i % 2 == 1 ? 1 : 0);
    EXPECT_EQ(uIsOdd(i), i % 2 == 1 ? 1 : 0);
  }
  EXPECT_EQ(iByMin1toI(kMarker, 1), kMarker);
  EXPECT_EQ(iKronDelta(4, 4), 1);
  EXPECT_EQ(uKronDelta(4, 5), 0);

  // Zero goes with either sign; only a strictly negative and a strictly positive number differ.
  EXPECT_TRUE(iHaveSameSign(0, -3));
  EXPECT_TRUE(iHaveSameSign(0, 3));
  EXPECT_TRUE(iHaveSameSign(-1, -3));
  EXPECT_FALSE(iHaveSameSign(-1, 3));
  // The bounds may come in either order and both belong to the range: 5 lies in 10..0, and -5 lies
  // in -5..-5.
  EXPECT_EQ(iIsInRangeMtoN(5, 10, 0), 1);
  EXPECT_EQ(iIsInRangeMtoN(-5, 0, 10), 0);
  EXPECT_EQ(iIsInRangeMtoN(-5, -5, -5), 1);
  EXPECT_EQ(uIsInRangeMtoN(kAllOnes, 0, kAllOnes), 1u);
  EXPECT_EQ(uIsInRangeMtoN(11, 10, 0), 0u);

  EXPECT_LT(uCompare(3, 5), 0);
  EXPECT_EQ(uCompare(5, 5), 0);
  EXPECT_GT(uCompare(kAllOnes, kAllOnes - 9), 0);
  // The expected values are twice the longest side less the sum of all three: 10 - 12 = -2 for
  // sides 3, 4, 5. The sign alone decides, and zero means the sides lie flat on a line.
  EXPECT_EQ(iTriangularExcess(3, 4, 5), 2 * 5 - 12);  // a triangle: negative
  EXPECT_EQ(iTriangularExcess(1, 5, 1), 2 * 5 - 7);   // no triangle: positive
  EXPECT_EQ(iTriangularExcess(2, 2, 4), 0);           // degenerate
}

// Real -> integer rounding with the fractions; the expected values are written out.
TEST(ScalarRounding, IntegersAndFractions) {
  // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. The value 4503599627370497 is
  // 2^52 + 1, where adding 0.5 and cutting would give one too many, because the sum rounds to the
  // even neighbour. The last two rows are the doubles of largest magnitude below 2^63.
  const struct {
    double x;
    i64 round, floor, ceil, trunc;
  } cases[] = {
      {2.5, 3, 2, 3, 2},
      {-2.5, -3, -3, -2, -2},
      {0.49, 0, 0, 1, 0},
      {-0.5, -1, -1, 0, 0},
      {7.0, 7, 7, 7, 7},
      // -1e-300 - floor(-1e-300) rounds to 1: the floor takes the unit back.
      {-1e-300, 0, 0, 0, 0},
      {4503599627370497.0, 4503599627370497, 4503599627370497, 4503599627370497, 4503599627370497},
      {9223372036854774784.0, 9223372036854774784, 9223372036854774784, 9223372036854774784,
       9223372036854774784},
      {-9223372036854774784.0, -9223372036854774784, -9223372036854774784, -9223372036854774784,
       -9223372036854774784},
  };
  for (const auto& c : cases) {
    // Starting from NaN makes the first check of f fail if the function never writes it, since NaN
    // equals nothing.
    double f = kNaN;
    EXPECT_EQ(iRoundFrac(c.x, &f), c.round) << c.x;
    EXPECT_EQ(f, c.x - static_cast<double>(c.round)) << c.x;
    EXPECT_EQ(iSymRoundFrac(c.x, &f), c.round) << c.x;
    EXPECT_EQ(iFloorFrac(c.x, &f), c.floor) << c.x;
    // The floor fraction lies in [0, 1) and the ceiling fraction in (-1, 0]. The open end matters:
    // a result of exactly 1 or -1 would mean that the integer part is off by one.
    EXPECT_TRUE(f >= 0.0 && f < 1.0) << c.x;
    EXPECT_EQ(iCeilFrac(c.x, &f), c.ceil) << c.x;
    EXPECT_TRUE(f <= 0.0 && f > -1.0) << c.x;
    EXPECT_EQ(iSymFloorFrac(c.x, &f), c.trunc) << c.x;
    EXPECT_EQ(f, c.x - static_cast<double>(c.trunc)) << c.x;
    EXPECT_EQ(iRound(c.x), c.round);
    EXPECT_EQ(iSymRound(c.x), c.round);
    EXPECT_EQ(iFloor(c.x), c.floor);
    EXPECT_EQ(iCeil(c.x), c.ceil);
    EXPECT_EQ(iSymFloor(c.x), c.trunc);
  }
  double f;
  EXPECT_EQ(iFloorFrac(-2.5, &f), -3);
  EXPECT_EQ(f, 0.5);
  EXPECT_EQ(iCeilFrac(2.5, &f), 3);
  EXPECT_EQ(f, -0.5);
  EXPECT_EQ(iSymFloorFrac(-2.5, &f), -2);
  EXPECT_EQ(f, -0.5);
  EXPECT_EQ(iRoundFrac(2.5, &f), 3);
  EXPECT_EQ(f, -0.5);
  // x - floor(x) rounds up to 1 here; the integer takes the unit instead.
  EXPECT_EQ(iFloorFrac(-1e-20, &f), 0);
  EXPECT_EQ(f, 0.0);
  // The mirror case for the ceiling: 1e-20 - 1 rounds to -1, outside (-1, 0], so the integer
  // becomes 0 instead of 1 and the fraction 0.
  EXPECT_EQ(iCeilFrac(1e-20, &f), 0);
  EXPECT_EQ(f, 0.0);
}

TEST(ScalarRounding, NaNAndOutOfRangeGiveTheMarker) {
  using Frac = i64 (*)(double, double*);
  const Frac forms[] = {iRoundFrac, iSymRoundFrac, iFloorFrac, iCeilFrac, iSymFloorFrac};
  using Plain = i64 (*)(double);
  const Plain plain[] = {iRound, iSymRound, iFloor, iCeil, iSymFloor};
  // The range ends before 2^63 on both sides. -2^63 would fit in an i64 but is the marker itself,
  // so it is listed among the values out of range. The fraction tells the two failures apart: 0
  // for a number too large or infinite, NaN for NaN.
  for (double x : {1e19, -1e19, 0x1p63, -0x1p63, kInf, -kInf, ___MaxReal}) {
    for (Frac fn : forms) {
      double f = 1.0;
      EXPECT_EQ(fn(x, &f), kMarker) << x;
      EXPECT_EQ(f, 0.0) << x;
      EXPECT_EQ(fn(x, nullptr), kMarker) << x;
    }
    for (Plain fn : plain) EXPECT_EQ(fn(x), kMarker) << x;
  }
  for (Frac fn : forms) {
    double f = 1.0;
    EXPECT_EQ(fn(kNaN, &f), kMarker);
    EXPECT_TRUE(std::isnan(f));
  }
  for (Plain fn : plain) EXPECT_EQ(fn(kNaN), kMarker);
}

TEST(ScalarRounding, RandomValuesAgreeWithTheStandardLibrary) {
  // Within a million of zero, each rounded value fits easily in an i64, so casting the library's
  // results is well defined.
  std::uniform_real_distribution<double> d(-1e6, 1e6);
  for (int i = 0; i < 2000; ++i) {
    const double x = d(Rng());
    double f;
    ASSERT_EQ(iFloorFrac(x, &f), static_cast<i64>(std::floor(x))) << x;
    ASSERT_EQ(f, x - std::floor(x)) << x;
    ASSERT_EQ(iCeilFrac(x, &f), static_cast<i64>(std::ceil(x))) << x;
    ASSERT_EQ(f, x - std::ceil(x)) << x;
    ASSERT_EQ(iRound(x), static_cast<i64>(std::round(x))) << x;
    ASSERT_EQ(iSymFloor(x), static_cast<i64>(std::trunc(x))) << x;
  }
}

TEST(ScalarRounding, IntervalConversionsClampToTheBoundOnTheSideOfX) {
  // The value is rounded first and then tested against the bounds: 2147483647.4 rounds to the
  // maximum and fits, while 2147483647.5 rounds to 2^31 and is clamped. NaN lies on no side and
  // takes the lower bound.
  const struct {
    double x;
    i32 min, max, out;
    bool fits;
  } longs[] = {
      {7.6, 0, 5, 5, false},
      {-3.5, -10, 10, -4, true},
      {2.5, 0, 5, 3, true},
      {-11.0, -10, 10, -10, false},
      {1e30, -10, 10, 10, false},
      {-1e30, -10, 10, -10, false},
      {kNaN, -10, 10, -10, false},
      {kInf, 0, 9, 9, false},
      {2147483647.4, 0, 2147483647, 2147483647, true},
      {2147483647.5, 0, 2147483647, 2147483647, false},
      {-2147483648.0, -2147483647 - 1, 0, -2147483647 - 1, true},
  };
  for (const auto& c : longs) {
    i32 out = 12345;
    EXPECT_EQ(iRealToLongInterval(c.x, &out, c.min, c.max), c.fits) << c.x;
    EXPECT_EQ(out, c.out) << c.x;
  }

  i64 q = 0;
  EXPECT_FALSE(iRealToQlongInterval(9.3e18, &q, 0, kI64Max));
  EXPECT_EQ(q, kI64Max);
  EXPECT_FALSE(iRealToQlongInterval(-1e19, &q, kMarker, kI64Max));
  EXPECT_EQ(q, kMarker);
  // Here the Boolean reports success, so -2^63 is an ordinary value that fits, unlike in iRound,
  // where the same number signals failure. Only the return value separates this call from the
  // clamped one before it.
  EXPECT_TRUE(iRealToQlongInterval(-0x1p63, &q, kMarker, kI64Max));
  EXPECT_EQ(q, kMarker);
  EXPECT_TRUE(iRealToQlongInterval(-123456789012.5, &q, kMarker, 0));
  EXPECT_EQ(q, -123456789013);
  EXPECT_FALSE(iRealToQlongInterval(kNaN, &q, -5, 5));
  EXPECT_EQ(q, -5);

  u32 d = 0;
  EXPECT_FALSE(uRealToDwordInterval(-0.2, &d, 3, 9));  // any negative x
  EXPECT_EQ(d, 3u);
  EXPECT_TRUE(uRealToDwordInterval(4294967294.6, &d, 0, 4294967295u));
  EXPECT_EQ(d, 4294967295u);
  EXPECT_FALSE(uRealToDwordInterval(4294967296.0, &d, 0, 4294967295u));
  EXPECT_EQ(d, 4294967295u);
  EXPECT_FALSE(uRealToDwordInterval(kNaN, &d, 2, 9));
  EXPECT_EQ(d, 2u);
  EXPECT_TRUE(uRealToDwordInterval(-0.0, &d, 0, 9));
  EXPECT_EQ(d, 0u);

  u64 u = 0;
  // Above 2^63 doubles are 2048 apart, so this is the next one after 2^63. It fits in a u64 but
  // not in an i64, so a conversion by way of i64 would fail.
  EXPECT_TRUE(uRealToQwordInterval(0x1p63 + 2048.0, &u, 0, kAllOnes));
  EXPECT_EQ(u, (u64{1} << 63) + 2048);
  EXPECT_FALSE(uRealToQwordInterval(0x1p64, &u, 0, kAllOnes));
  EXPECT_EQ(u, kAllOnes);
  EXPECT_FALSE(uRealToQwordInterval(-kInf, &u, 7, 9));
  EXPECT_EQ(u, 7u);
}

TEST(ScalarReals, ClassesAndTolerances) {
  // The sign of a negative zero is kept, which only the bit patterns can show.
  EXPECT_EQ(Bits(rAbs(-0.0)), Bits(-0.0));
  EXPECT_TRUE(std::isnan(rAbs(kNaN)));
  EXPECT_EQ(rAbs(-3.5), 3.5);
  // Despite its name, the function is false for the infinities as well: it asks whether the number
  // is finite.
  EXPECT_FALSE(rIsNotNAN(kInf));
  EXPECT_FALSE(rIsNotNAN(-kInf));
  EXPECT_FALSE(rIsNotNAN(kNaN));
  EXPECT_TRUE(rIsNotNAN(___MaxReal));

  // Being an integer here includes lying strictly between -2^63 and 2^63, so both of those are
  // refused although they have no fraction.
  const struct {
    double x;
    bool integer;
  } integers[] = {{0x1p63, false}, {-0x1p63, false}, {0x1p62, true}, {9223372036854774784.0, true},
                  {-3.0, true},    {0.5, false},     {kInf, false},  {kNaN, false},
                  {1e-300, false}, {-0.0, true}};
  for (const auto& c : integers) EXPECT_EQ(rIsInteger(c.x), c.integer) << c.x;

  EXPECT_TRUE(rIsZeroAbs(-1e-10, 1e-10));
  EXPECT_FALSE(rIsZeroAbs(2e-10, 1e-10));
  EXPECT_TRUE(rIsDifferentAbs(1.0, 1.5, 0.4));
  // A difference equal to the tolerance still counts as equal; it must be exceeded.
  EXPECT_FALSE(rIsDifferentAbs(1.0, 1.5, 0.5));
  EXPECT_FALSE(rIsDifferentRel(1000.0, 1001.0, 1e-3));
  EXPECT_TRUE(rIsDifferentRel(1000.0, 1002.0, 1e-3));
  EXPECT_EQ(rKronDelta(1000.0, 1001.0, 1e-3), 1.0);
  EXPECT_EQ(rKronDelta(1000.0, 1002.0, 1e-3), 0.0);

  // The held value changes only when the new one differs by more than the tolerance: 1.05 leaves
  // 1.0 in place, and the next comparison is again made with 1.0.
  double held = 1.0;
  EXPECT_FALSE(rReplaceIfDifferentAbs(&held, 1.05, 0.1));
  EXPECT_EQ(held, 1.0);
  EXPECT_TRUE(rReplaceIfDifferentAbs(&held, 1.5, 0.1));
  EXPECT_EQ(held, 1.5);
  EXPECT_FALSE(rReplaceIfDifferentRel(&held, 1.5000001, 1e-6));
  EXPECT_TRUE(rReplaceIfDifferentRel(&held, 3.0, 1e-6));
  EXPECT_EQ(held, 3.0);

  EXPECT_EQ(rIsBetweenAtoB(0.5, 1.0, 0.0), 1u);
  EXPECT_EQ(rIsBetweenAtoB(1.0, 1.0, 0.0), 1u);
  EXPECT_EQ(rIsBetweenAtoB(1.5, 0.0, 1.0), 0u);
  EXPECT_EQ(rIsBetweenAtoB(kNaN, 0.0, 1.0), 0u);
  EXPECT_TRUE(rHaveSameSign(0.0, -1.0));
  EXPECT_FALSE(rHaveSameSign(-1.0, 1.0));
  EXPECT_FALSE(rHaveSameSign(kNaN, 1.0));
  EXPECT_EQ(rCompareTo0(1e-12, 1e-9), 0);
  EXPECT_EQ(rCompareTo0(-1.0, 1e-9), -1);
  EXPECT_EQ(rCompareTo0(2.0, 1e-9), 1);
}

TEST(ScalarReals, CompareOrdersBySignThenMagnitude) {
  // Among negative numbers the smaller magnitude comes first, so -1 sorts before -2, the reverse
  // of numerical order. Negatives still precede zero and the positives, and values within the
  // tolerance compare equal.
  const struct {
    double a, b, tol;
    i32 result;
  } cases[] = {{1.0, 1.0 + 1e-12, 1e-9, 0}, {1.0, 2.0, 0.0, -1}, {-1.0, -2.0, 0.0, -1},
               {-2.0, 1.0, 0.0, -1},        {2.0, 1.0, 0.0, 1},  {-2.0, -1.0, 0.0, 1},
               {1.0, -2.0, 0.0, 1},         {0.0, 0.0, 0.0, 0},  {-1.0, 0.0, 0.0, -1}};
  for (const auto& c : cases) EXPECT_EQ(rCompare(c.a, c.b, c.tol), c.result) << c.a << " " << c.b;
}

TEST(ScalarReals, SetSpecialValues) {
  double x = 1.0;
  EXPECT_EQ(rSetNAN(&x), &x);
  EXPECT_EQ(Bits(x), 0x7FF8000000000000ull);
  rSetPlsINF(&x);
  EXPECT_EQ(Bits(x), 0x7FF0000000000000ull);
  rSetMnsINF(&x);
  EXPECT_EQ(Bits(x), 0xFFF0000000000000ull);
  double ip = 0.0;
  EXPECT_EQ(rModf(-3.25, &ip), -0.25);
  EXPECT_EQ(ip, -3.0);
  EXPECT_EQ(rModf(3.75, nullptr), 0.75);
  EXPECT_EQ(rFmod(-7.0, 3.0), std::fmod(-7.0, 3.0));
  EXPECT_EQ(rRound(-2.5), -3.0);
  EXPECT_EQ(rFloor(-2.5), -3.0);
  EXPECT_EQ(rCeil(-2.5), -2.0);
  EXPECT_EQ(rTrunc(-2.5), -2.0);
}

TEST(ScalarReals, Powers) {
  EXPECT_EQ(ruPower(2.0, 10), 1024.0);
  EXPECT_EQ(ruPower(-2.0, 3), -8.0);
  EXPECT_EQ(ruPower(0.0, 0), 1.0);
  EXPECT_EQ(ruPower(kNaN, 0), 1.0);
  EXPECT_EQ(Bits(ruPower(-0.0, 1)), Bits(-0.0));
  EXPECT_EQ(ruPower(2.0, 1100), kInf);
  for (u64 n = 0; n < 40; ++n) {
    // 1.5^n is exact in doubles up to n = 33 (3^33 < 2^53); beyond, agree within rounding.
    const double expected = std::pow(1.5, static_cast<double>(n));
    EXPECT_NEAR(ruPower(1.5, n), expected, expected * 1e-15) << n;
  }
  EXPECT_EQ(riPower(2.0, -2), 0.25);
  EXPECT_EQ(riPower(-2.0, 3), -8.0);
  // A negative power of zero is NaN here, whereas rPow below gives ___MaxReal for the same
  // arguments.
  EXPECT_TRUE(std::isnan(riPower(0.0, -1)));
  EXPECT_EQ(riPower(2.0, std::numeric_limits<i64>::min()), 0.0);  // 1 / inf, no overflow UB
  EXPECT_EQ(rMultiplyByRadixToExponent(1.5, 3, 10), 1500.0);
  EXPECT_EQ(rMultiplyByRadixToExponent(3.0, -2, 2), 0.75);

  EXPECT_NEAR(rPow(2.0, 0.5), std::sqrt(2.0), 1e-15);
  // rPow stays within finite, positive bounds: a result of zero becomes ___MinReal, and one too
  // large becomes ___MaxReal instead of infinity.
  EXPECT_EQ(rPow(0.0, 2.0), ___MinReal);
  EXPECT_EQ(rPow(10.0, 400.0), ___MaxReal);
  EXPECT_EQ(rPow(0.0, -1.0), ___MaxReal);
  EXPECT_EQ(rPow(5.0, 1e-17), 1.0);
  EXPECT_NEAR(rPow(-2.0, 3.0), 8.0, 1e-14);  // the sign is not applied
  EXPECT_TRUE(std::isnan(rPow(kNaN, 2.0)));
}

TEST(ScalarReals, ModuloAndPeriods) {
  double ip = 0.0;
  // The integer part is the floor, not the truncation, so the remainder is never negative: -0.25 =
  // -1 + 0.75.
  EXPECT_EQ(rModuloOne(-0.25, &ip), 0.75);
  EXPECT_EQ(ip, -1.0);
  EXPECT_EQ(rModuloOne(2.75, &ip), 0.75);
  EXPECT_EQ(ip, 2.0);
  EXPECT_EQ(rModuloOne(-1e-20, &ip), 0.0);  // 1 - 1e-20 rounds to 1: forced into [0, 1)
  EXPECT_EQ(ip, 0.0);
  EXPECT_EQ(rModuloOne(1e300, &ip), 0.0);
  EXPECT_EQ(ip, 1e300);
  EXPECT_EQ(rModuloOne(kNaN, &ip), 0.0);
  EXPECT_TRUE(std::isnan(ip));
  EXPECT_EQ(rModuloOne(0.5, nullptr), 0.5);

  double base = 0.0;
  // The sign of the period is ignored, and base is the multiple of it at or below x: 7.5 = 6 + 1.5
  // and -7.5 = -8 + 0.5. A zero or infinite period leaves x as the base with remainder 0.
  EXPECT_EQ(rModuloPeriod(7.5, -2.0, &base), 1.5);
  EXPECT_EQ(base, 6.0);
  EXPECT_EQ(rModuloPeriod(-7.5, 2.0, &base), 0.5);
  EXPECT_EQ(base, -8.0);
  EXPECT_EQ(rModuloPeriod(3.0, 0.0, &base), 0.0);
  EXPECT_EQ(base, 3.0);
  EXPECT_EQ(rModuloPeriod(-3.0, kInf, &base), 0.0);
  EXPECT_EQ(base, -3.0);
  std::uniform_real_distribution<double> d(-1e3, 1e3);
  for (int i = 0; i < 500; ++i) {
    // Adding 0.1 keeps the period away from zero, which has its own rule above, and keeps base / p
    // small enough for the check that it is a whole number.
    const double x = d(Rng()), p = std::abs(d(Rng())) + 0.1;
    const double r = rModuloPeriod(x, p, &base);
    ASSERT_TRUE(r >= 0.0 && r < p) << x << " " << p;
    ASSERT_NEAR(base + r, x, 1e-12 * std::abs(x) + 1e-12);
    ASSERT_NEAR(base / p, std::round(base / p), 1e-9);
  }
  EXPECT_NEAR(rPhaseInPeriod(0.25, 1.0, nullptr), kTwoPi / 4, 1e-15);
  // The phase is the remainder as a share of a full turn: 2.75 = 2 + 0.75, and 0.75 / 2 = 0.375.
  EXPECT_NEAR(rPhaseInPeriod(2.75, 2.0, &base), kTwoPi * 0.375, 1e-15);
  EXPECT_EQ(base, 2.0);
}

TEST(ScalarReals, FrequencyConversions) {
  EXPECT_NEAR(rHzToRads(1.0), kTwoPi, 1e-15);
  EXPECT_NEAR(rRadsToHz(kTwoPi * 3), 3.0, 1e-15);
  EXPECT_EQ(rHzToPeriod(4.0), 0.25);
  EXPECT_EQ(rPeriodToHz(0.25), 4.0);
  EXPECT_NEAR(rPeriodToRads(kTwoPi), 1.0, 1e-15);
  EXPECT_NEAR(rRadsToPeriod(kTwoPi / 5), 5.0, 1e-14);
}

// The window over [lower, upper] as a naive intersection: the reference for the length.
u64 NaiveWindowLength(u64 first, u64 last, u64 upper, u64 lower) {
  // Order matters: the missing ends are filled in before the swap, or the marker would be taken
  // for a huge index. The test lo > hi comes before the subtraction, which would wrap in unsigned
  // arithmetic.
  if (upper == kAllOnes) return 0;  // n - 1 of an empty array
  if (first == kAllOnes) first = lower;
  if (last == kAllOnes) last = upper;
  if (first > last) std::swap(first, last);
  const u64 lo = std::max(first, lower), hi = std::min(last, upper);
  return lo > hi ? 0 : hi - lo + 1;
}

TEST(ScalarWindows, NormalizeIndexWindow) {
  // With length 0 the returned indices do not form a window: 20..30 in an array ending at 10 comes
  // back as first 20 and last 10. Callers must go by the length.
  const struct {
    u64 first, last, upper, lower, out_first, out_last, length;
  } cases[] = {
      {kAllOnes, 3, 10, 0, 0, 3, 4},
      {8, 2, 10, 0, 2, 8, 7},
      {4, 20, 10, 0, 4, 10, 7},
      {kAllOnes, kAllOnes, 10, 2, 2, 10, 9},
      {20, 30, 10, 0, 20, 10, 0},    // beyond the array: empty, never 2^64 - 9
      {0, 3, kAllOnes, 0, 0, 3, 0},  // upper = n - 1 for n = 0: empty
      {kAllOnes, kAllOnes, kAllOnes, 0, 0, kAllOnes - 1, 0},
      {kAllOnes, kAllOnes, 3, 5, 5, 3, 0},  // an inverted range
      {5, 5, 10, 0, 5, 5, 1},
  };
  for (const auto& c : cases) {
    u64 first = c.first, last = c.last;
    EXPECT_EQ(uNormalizeIndexWindow(&first, &last, c.upper, c.lower), c.length)
        << c.first << " " << c.last;
    EXPECT_EQ(first, c.out_first);
    EXPECT_EQ(last, c.out_last);
  }
  const u64 values[] = {0, 1, 2, 5, 9, 10, 11, kAllOnes};
  for (u64 f : values)
    for (u64 l : values)
      for (u64 up : values)
        for (u64 lo : {u64{0}, u64{2}, u64{10}}) {
          u64 first = f, last = l;
          const u64 length = uNormalizeIndexWindow(&first, &last, up, lo);
          ASSERT_EQ(length, NaiveWindowLength(f, l, up, lo)) << f << " " << l << " " << up;
          if (length) {
            ASSERT_EQ(last - first + 1, length);
          }
        }
}

TEST(ScalarWindows, DistributeMinN) {
  // Picks up to m evenly spaced points from n, starting at index 0: for n = 11 and m = 4 the step
  // is 3, the points are 0, 3, 6, 9 and the span is 9. When m is 0 or exceeds n, all points are
  // used.
  const struct {
    u64 n, m, step, used, span;
  } cases[] = {{5, 9, 1, 5, 4},     {11, 4, 3, 4, 9},   {11, 1, 10, 1, 0}, {2, 1, 1, 1, 0},
               {1, 1, 1, 1, 0},     {11, 0, 1, 11, 10}, {0, 0, 1, 0, 0},   {0, 3, 1, 0, 0},
               {11, 11, 1, 11, 10}, {10, 3, 4, 3, 8}};
  for (const auto& c : cases) {
    u64 used = 99, span = 99;
    EXPECT_EQ(uqDistributeMinN(c.n, c.m, &used, &span), c.step) << c.n << " " << c.m;
    EXPECT_EQ(used, c.used) << c.n << " " << c.m;
    EXPECT_EQ(span, c.span) << c.n << " " << c.m;
  }
  // Starts at 1 because n - 1 and used - 1 would wrap for an empty array, which the table covers.
  for (u64 n = 1; n < 40; ++n)
    for (u64 m = 0; m < 45; ++m) {
      u64 used, span;
      const u64 step = uqDistributeMinN(n, m, &used, &span);
      ASSERT_GE(step, 1u);
      ASSERT_LE(used, n);
      ASSERT_LE(span, n - 1);  // the last chosen point lies in the array
      ASSERT_EQ(span, step * (used - 1)) << n << " " << m;
    }
  EXPECT_EQ(uqDistributeMinN(7, 3, nullptr, nullptr), 3u);
}

TEST(ScalarScores, Conversions) {
  const double ln2 = std::log(2.0);
  // The score is 2p - 1 with p held to [0, 1], so 0.75 gives 0.5 and 2.0 gives 1.
  EXPECT_EQ(ssProbabilityToScore(0.75), 0.5);
  EXPECT_EQ(ssProbabilityToScore(2.0), 1.0);
  EXPECT_EQ(ssProbabilityToScore(-1.0), -1.0);
  EXPECT_EQ(ssScoreToProbability(0.0), 0.5);
  EXPECT_EQ(ssScoreToProbability(-3.0), 0.0);
  EXPECT_EQ(ssProbabilityToMlp(0.0, 50.0), 50.0);
  // Shows the lower limit on the probability: with the cap at 1000, zero is treated as 3.72e-44
  // and gives about 100 instead of infinity.
  EXPECT_NEAR(ssProbabilityToMlp(0.0, 1000.0), -std::log(3.72e-44), 1e-12);
  EXPECT_NEAR(ssProbabilityToMlp(0.5, 50.0), ln2, 1e-15);
  EXPECT_EQ(ssMlpToProbability(-1.0), 1.0);
  EXPECT_NEAR(ssMlpToProbability(std::log(4.0)), 0.25, 1e-15);
  EXPECT_NEAR(ssScoreToMlp(0.0, 2.0), 2 * ln2, 1e-15);
  EXPECT_EQ(ssScoreToMlp(-1.0, 1.0), 100.0);  // -ln 3.72e-44 is just above the cap
  EXPECT_NEAR(ssMlpToScore(3 * ln2, 3.0), 0.0, 1e-15);
  EXPECT_EQ(ssMlpToScore(0.0, 1.0), 1.0);
  // The values fit score * q^2 / (1 + q^2), with the score held to [-1, 1] and a negative q giving
  // 0: -2 becomes -1, and -1 * 4 / 5 = -0.8. For q = 1e200 the square overflows, and the result
  // must still be the score, not NaN.
  EXPECT_EQ(ssScoreQuality(1.0, 1.0), 0.5);
  EXPECT_NEAR(ssScoreQuality(-2.0, 2.0), -0.8, 1e-15);
  EXPECT_EQ(ssScoreQuality(0.7, -3.0), 0.0);
  EXPECT_EQ(ssScoreQuality(0.7, kInf), 0.7);
  EXPECT_EQ(ssScoreQuality(0.7, 1e200), 0.7);
}

}  // namespace runtime_numbers_scalar_helpers_test
