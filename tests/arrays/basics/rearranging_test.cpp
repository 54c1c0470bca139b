/*
 * Checks the array operations that move, clear or accumulate doubles against small hand-worked
 * results, and rotation also against its index formula. ExpectBothWays carries many of the cases:
 * it runs an operation into a separate block, then on a copy with source and destination the same,
 * and hands both results to ExpectNear. Operations with extra arguments are wrapped in lambdas to
 * fit its (count, source, destination) call. Direct calls cover the returned statuses, where the
 * handling of a zero count and of missing pointers differs between operations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "quor/arrays_sort.h"
#include "quor/status.h"

namespace arrays_basics_rearranging_test {

using Vec = std::vector<double>;

// A tolerance of 0 asks for exact equality of the whole vectors. The size assertion returns from
// this helper on a mismatch, which keeps the loop below from indexing past the end of `want`.
void ExpectNear(const Vec& got, const Vec& want, double tol) {
  ASSERT_EQ(got.size(), want.size());
  if (tol == 0) {
    EXPECT_EQ(got, want);
    return;
  }
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << i;
}

// Runs an operation both into another block and in place; both must give `want`.
template <class Op>
void ExpectBothWays(const Vec& src, const Vec& want, Op op, double tol = 0) {
  // No expected result contains -99, so an item the operation fails to write shows up as a
  // difference.
  Vec dst(src.size(), -99);
  EXPECT_EQ(op(src.size(), src.data(), dst.data()), ZQ_OK);
  ExpectNear(dst, want, tol);
  // The copy is needed because the in-place call overwrites its input, while `src` is const and
  // stays the reference.
  Vec same = src;
  EXPECT_EQ(op(same.size(), same.data(), same.data()), ZQ_OK);
  ExpectNear(same, want, tol);
}

TEST(Rearranging, RotateAndShift) {
  const Vec a = {1, 2, 3, 4, 5};
  // A positive k moves items to higher indices, so k = 2 puts item 0 at index 2. Negative and
  // large k reduce modulo the length: -7 acts like 3. INT64_MIN acts like -3, which is 2, and it
  // has no positive counterpart in 64 bits, so k cannot simply be negated.
  const struct {
    i64 k;
    Vec want;
  } rotations[] = {{2, {4, 5, 1, 2, 3}},  {-1, {2, 3, 4, 5, 1}},       {5, a}, {0, a},
                   {-7, {3, 4, 5, 1, 2}}, {INT64_MIN, {4, 5, 1, 2, 3}}};  // 2^63 mod 5 = 3
  for (const auto& r : rotations)
    ExpectBothWays(a, r.want,
                   [&](u64 n, const double* s, double* d) { return RArrRotate(n, s, d, r.k); });
  // A zero count succeeds even without an output buffer. With a count given, the input pointer is
  // reported before the output pointer.
  EXPECT_EQ(RArrRotate(0, a.data(), nullptr, 3), ZQ_OK);
  EXPECT_EQ(RArrRotate(3, nullptr, nullptr, 3), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrRotate(3, a.data(), nullptr, 3), ZQ_MISSING_OUTPUT_BUFFER);

  // Against the definition: item i moves to (i + k) mod n.
  std::mt19937_64 rng(8);
  for (int round = 0; round < 100; ++round) {
    const u64 n = 1 + rng() % 20;
    // k runs from -30 to 30 while n is at most 20, so some rotations go round more than once in
    // either direction.
    const i64 k = static_cast<i64>(rng() % 61) - 30;
    Vec src(n), got(n), want(n);
    for (u64 i = 0; i < n; ++i) src[i] = static_cast<double>(i);
    // The % operator keeps the sign of its left side, hence the added n and the second %. For i =
    // 0, k = -7, n = 5: -7 % 5 is -2, plus 5 is 3, and 3 % 5 stays 3.
    for (u64 i = 0; i < n; ++i)
      want[((static_cast<i64>(i) + k) % static_cast<i64>(n) + n) % n] = src[i];
    ASSERT_EQ(RArrRotate(n, src.data(), got.data(), k), ZQ_OK);
    ASSERT_EQ(got, want) << n << " " << k;
  }

  const Vec b = {1, 2, 3};
  // `zero` chooses how vacated places are filled: RArrShiftZ writes zeros, RArrShiftR repeats the
  // edge item. Shifting {1, 2, 3} by 1 gives {0, 1, 2} or {1, 1, 2}, and a shift beyond the length
  // leaves nothing but the filler.
  const struct {
    i64 k;
    bool zero;
    Vec want;
  } shifts[] = {{1, false, {1, 1, 2}}, {-1, false, {2, 3, 3}}, {1, true, {0, 1, 2}},
                {-2, true, {3, 0, 0}}, {5, false, {1, 1, 1}},  {-5, true, {0, 0, 0}},
                {0, true, {1, 2, 3}}};
  for (const auto& s : shifts)
    ExpectBothWays(b, s.want, [&](u64 n, const double* src, double* dst) {
      return s.zero ? RArrShiftZ(n, src, dst, s.k) : RArrShiftR(n, src, dst, s.k);
    });
}

TEST(Rearranging, ReverseSwapAndHalves) {
  ExpectBothWays({1, 2, 3, 4}, {4, 3, 2, 1}, RArrReverse);
  // With an odd length the middle item stays in place and only the two outer halves trade places.
  ExpectBothWays({1, 2, 3, 4, 5}, {4, 5, 3, 1, 2}, RArrSwapHalfs);
  ExpectBothWays({1, 2, 3, 4}, {3, 4, 1, 2}, RArrSwapHalfs);
  ExpectBothWays({1}, {1}, RArrSwapHalfs);
  // For an odd length both halves include the middle item, so either call clears the 2.
  ExpectBothWays({1, 2, 3}, {0, 0, 3}, RArrZeroLowerHalf);
  ExpectBothWays({1, 2, 3}, {1, 0, 0}, RArrZeroUpperHalf);
  ExpectBothWays({1, 2, 3, 4}, {0, 0, 3, 4}, RArrZeroLowerHalf);
  ExpectBothWays({1, 2, 3, 4}, {1, 2, 0, 0}, RArrZeroUpperHalf);
  EXPECT_EQ(RArrReverse(2, nullptr, nullptr), ZQ_MISSING_INPUT);
  const double one[] = {1};
  EXPECT_EQ(RArrReverse(1, one, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RArrZeroLowerHalf(1, one, nullptr), ZQ_MISSING_OUTPUT_BUFFER);

  double a[] = {1, 2}, b[] = {3, 4};
  EXPECT_EQ(RArrSwap(2, a, b), ZQ_OK);
  EXPECT_EQ(a[0], 3.0);
  EXPECT_EQ(b[1], 2.0);
  // Swapping a block with itself must leave it alone: `a` is {3, 4} from the swap above, before
  // and after.
  EXPECT_EQ(RArrSwap(2, a, a), ZQ_OK);
  EXPECT_EQ(a[1], 4.0);
  EXPECT_EQ(RArrSwap(2, a, nullptr), ZQ_MISSING_INPUT);
  double ip[] = {1, 2, 3};
  // These calls build on each other: the reversal gives {3, 2, 1}, the rotation by 1 then gives
  // {1, 3, 2}, and the filter reads and writes that same block.
  EXPECT_EQ(RArrIpReverse(3, ip), ZQ_OK);
  EXPECT_EQ(ip[0], 3.0);
  EXPECT_EQ(RArrIpRotate(3, ip, 1), ZQ_OK);
  EXPECT_EQ(ip[0], 1.0);
  EXPECT_EQ(RArrMonotoneFilter(3, ip, ip, 1), ZQ_OK);
  EXPECT_EQ(ip[0], 1.0);
}

TEST(Rearranging, SkipFill) {
  Vec a(7, 0);
  // Start 1 and step 3 write indices 1 and 4; the next one, 7, is already past the end.
  EXPECT_EQ(RArrSkipFill(7, a.data(), 1, 3, 9), ZQ_OK);
  EXPECT_EQ(a, (Vec{0, 9, 0, 0, 9, 0, 0}));
  // 6 + (2^64 - 1) wraps to 5, an index inside the array, so comparing the sum with the length
  // would not end the loop.
  EXPECT_EQ(RArrSkipFill(7, a.data(), 6, ~0ull, 5), ZQ_OK);  // a step that would wrap around
  EXPECT_EQ(a[6], 5.0);
  EXPECT_EQ(RArrSkipFill(7, a.data(), 0, 0, 1), ZQ_ILLEGAL_ARGUMENT);
  // Here a zero count is an error, unlike in RArrRotate.
  EXPECT_EQ(RArrSkipFill(0, a.data(), 0, 1, 1), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrSkipFill(7, nullptr, 0, 1, 1), ZQ_MISSING_INPUT);
}

TEST(Running, SumsProductsAndIntegrals) {
  ExpectBothWays({1, 2, 3, 4}, {1, 3, 6, 10}, RArrRunningSum);
  ExpectBothWays({1, 2, 3, 4}, {1, 2, 6, 24}, RArrRunningProduct);
  // The first and last items count half and the inner ones whole: {1, 1, 1} gives 0.5, then 0.5 +
  // 1, then 1.5 + 0.5. A single item spans no interval, so its result is 0.
  ExpectBothWays({1, 1, 1}, {0.5, 1.5, 2}, RArrRunningTrapez2);
  ExpectBothWays({5}, {0}, RArrRunningTrapez2);
  // Trapezoids of y = x on 0..3: the integrals 0, 0.5, 2, 4.5 up to the half first item.
  ExpectBothWays({0, 1, 2, 3}, {0, 1, 3, 4.5}, RArrRunningTrapez2);
  EXPECT_EQ(RArrRunningSum(2, nullptr, nullptr), ZQ_MISSING_INPUT);
  const double one[] = {1};
  EXPECT_EQ(RArrRunningSum(1, one, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  // The missing buffer is reported even for a zero count.
  EXPECT_EQ(RArrRunningSum(0, one, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  double a[] = {2, 3};
  EXPECT_EQ(RArrIpRunningProduct(2, a), ZQ_OK);
  EXPECT_EQ(a[1], 6.0);
}

TEST(Running, ModifiedTrapezoidIsExactForConstantsAndLines) {
  for (u64 n : {1u, 2u, 3u, 4u, 9u}) {
    Vec ones(n, 1.0), want(n);
    for (u64 i = 0; i < n; ++i) want[i] = static_cast<double>(i);
    // The last two arguments stand for the items just before and just after the block; 1.0 on both
    // sides continues the constant. The small tolerance absorbs rounding in the weights.
    ExpectBothWays(
        ones, want,
        [](u64 m, const double* s, double* d) { return RArrRunningModTrapez(m, s, d, 1.0, 1.0); },
        1e-14);
  }
  // y = x with the neighbours -1 and n: the integral of x from 0 to i is i^2 / 2.
  const u64 n = 6;
  Vec line(n), want(n);
  for (u64 i = 0; i < n; ++i) {
    line[i] = static_cast<double>(i);
    // i * i is computed in integers and halved as a double, so the expected values are exact.
    want[i] = i * i / 2.0;
  }
  Vec got(n);
  ASSERT_EQ(RArrRunningModTrapez(n, line.data(), got.data(), -1.0, static_cast<double>(n)), ZQ_OK);
  for (u64 i = 0; i < n; ++i) EXPECT_NEAR(got[i], want[i], 1e-14);
  // Two items use both neighbours: 13/24 (1 + 2) - 1/24 (10 + 20).
  const double two[] = {1, 2};
  double out[2];
  ASSERT_EQ(RArrRunningModTrapez(2, two, out, 10, 20), ZQ_OK);
  // This is 39/24 - 30/24 = 0.375; neighbours as large as 10 and 20 make their weight clearly
  // visible in the result.
  EXPECT_DOUBLE_EQ(out[1], 13.0 / 24 * 3 - 30.0 / 24);
  EXPECT_EQ(RArrRunningModTrapez(0, two, nullptr, 0, 0), ZQ_MISSING_OUTPUT_BUFFER);
}

}  // namespace arrays_basics_rearranging_test
