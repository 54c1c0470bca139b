/*
 * Checks allocation, copying, filling, conversion and transposition of typed arrays, along with
 * the status each call reports. Allocating calls return a pointer and write the status through
 * their first argument, while calls on existing blocks return it directly. A null pointer alone
 * does not mean failure: empty requests and copies of a missing source give null with ZQ_OK. Block
 * releases the successful allocations at the end of a test. Oversized requests use wrapping sizes
 * and tiny buffers, so the refusal has to come before memory is read or written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "quor/arrays.h"
#include "quor/status.h"
#include "runtime/core/array_storage.h"

namespace arrays_basics_storage_test {

using namespace quor;

// Owns one allocation and frees it on scope exit, including when a failed ASSERT leaves the test
// early. Give each allocation its own Block and do not copy it, since both copies would free the
// same pointer.
template <class T>
struct Block {
  T* p = nullptr;
  ~Block() { MemKill(reinterpret_cast<void**>(&p)); }
};

TEST(ArrayStorage, AllocationLimitsAreRefusedBeforeTheHeap) {
  // Each byte size would exceed the address space, so no heap call can be made for it; the
  // 8-byte kinds refuse from 2^61 on, the 4-byte kinds from 2^62 on (and below, where the
  // byte count cannot be met either).
  struct Case {
    // Common signature for allocators of different item types; the lambdas capture nothing, so
    // they convert to this plain function pointer.
    void* (*alloc)(u32*, u64);
    u64 n;
  };
  // 2^61 items of 8 bytes and 2^62 items of 4 bytes are both exactly 2^64 bytes, which wraps to 0
  // in 64 bits.
  const Case cases[] = {
      {[](u32* s, u64 n) -> void* { return RArrNew(s, n); }, 1ull << 61},
      {[](u32* s, u64 n) -> void* { return RArrNew0(s, n); }, 1ull << 61},
      {[](u32* s, u64 n) -> void* { return IQArrNew(s, n); }, ~0ull},
      {[](u32* s, u64 n) -> void* { return RPArrNew0(s, n); }, 1ull << 62},
      {[](u32* s, u64 n) -> void* { return IArrNew(s, n); }, 1ull << 62},
      {[](u32* s, u64 n) -> void* { return UArrNew0(s, n); }, ~0ull},
      {[](u32* s, u64 n) -> void* { return FArrNewFill(s, n, nullptr); }, 1ull << 62},
  };
  for (const Case& c : cases) {
    u32 status = 0;
    EXPECT_EQ(c.alloc(&status, c.n), nullptr);
    EXPECT_EQ(status, ZQ_NO_MEMORY);
    // A value other than ZQ_OK beforehand proves that the empty request writes the status. It
    // returns null too, so only the status separates it from a failure.
    status = 5;
    EXPECT_EQ(c.alloc(&status, 0), nullptr);
    EXPECT_EQ(status, ZQ_OK);
  }
}

TEST(ArrayStorage, MatrixSizeProductsAreCheckedBeforeAllocating) {
  // 2^32 x 2^32 items wraps to 0 in 64 bits; it must not become an empty success.
  const u64 big = 1ull << 32;
  u32 status = 0;
  EXPECT_EQ(RMatNew(&status, big, big), nullptr);
  EXPECT_EQ(status, ZQ_NO_MEMORY);
  status = 0;
  EXPECT_EQ(IMatNew0(&status, big, big), nullptr);
  EXPECT_EQ(status, ZQ_NO_MEMORY);
  status = 0;
  // The source is a single item, so the copies below must be refused before anything is read from
  // it.
  const i64 one = 1;
  EXPECT_EQ(IQMatNewCopy(&status, &one, big, big), nullptr);
  EXPECT_EQ(status, ZQ_NO_MEMORY);
  status = 0;
  // 2^32 * (2^32 + 1) wraps to 2^32, a plausible count that a check for zero would let through.
  EXPECT_EQ(RMatNewCopy(&status, big, big + 1, reinterpret_cast<const real*>(&one)), nullptr);
  EXPECT_EQ(status, ZQ_NO_MEMORY);
  // rows * cols * 8 overflows even where rows * cols does not.
  status = 0;
  // 2^62 items fit in 64 bits, but times 8 they make 2^65 bytes.
  EXPECT_EQ(UQMatNew(&status, 1ull << 31, 1ull << 31), nullptr);
  EXPECT_EQ(status, ZQ_NO_MEMORY);
  // The target is only the four bytes of `status`, so the size must be rejected before the first
  // write.
  EXPECT_EQ(IQMatFill(big, big, reinterpret_cast<i64*>(&status), 1), ZQ_NO_MEMORY);
}

TEST(ArrayStorage, NewFormsFillAndCopy) {
  u32 status = 9;
  Block<real> zero;
  zero.p = RArrNew0(&status, 5);
  ASSERT_NE(zero.p, nullptr);
  EXPECT_EQ(status, ZQ_OK);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(zero.p[i], 0.0);

  const real src[] = {1.5, -2, 3};
  Block<real> copy;
  copy.p = RArrNewCopy(&status, 3, src);
  ASSERT_NE(copy.p, nullptr);
  EXPECT_EQ(std::memcmp(copy.p, src, sizeof src), 0);

  // A missing source is not an error for the copy allocations.
  status = 9;
  EXPECT_EQ(RArrNewCopy(&status, 3, nullptr), nullptr);
  EXPECT_EQ(status, ZQ_OK);
  status = 9;
  EXPECT_EQ(IArrNewCopy(&status, nullptr, 3), nullptr);
  EXPECT_EQ(status, ZQ_OK);

  // The integer copy takes the source before the count.
  const i32 isrc[] = {-1, 7};
  Block<i32> icopy;
  icopy.p = IArrNewCopy(&status, isrc, 2);
  ASSERT_NE(icopy.p, nullptr);
  EXPECT_EQ(icopy.p[0], -1);
  EXPECT_EQ(icopy.p[1], 7);

  Block<u64> extra;
  const u64 qsrc[] = {4, 5};
  extra.p = IQArrNewCopyEx(&status, qsrc, 2, 3);
  ASSERT_NE(extra.p, nullptr);
  EXPECT_EQ(extra.p[1], 5u);
  // Adding the last two arguments gives 1 in 64 bits, so the sum cannot be used unchecked as the
  // size.
  EXPECT_EQ(IQArrNewCopyEx(&status, qsrc, ~0ull, 2), nullptr);
  EXPECT_EQ(status, ZQ_NO_MEMORY);

  Block<u32> filled;
  // The fill value is passed by address; its four bytes all differ, so a fill from a single
  // repeated byte would not match.
  const u32 pattern = 0xDEADBEEF;
  filled.p = IArrNewFill(&status, 4, &pattern);
  ASSERT_NE(filled.p, nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(filled.p[i], pattern);
}

TEST(ArrayStorage, CopyFillAndConversionStatuses) {
  real a[3] = {1, 2, 3}, b[3] = {};
  // A zero count succeeds before any pointer is looked at. Otherwise RArrCopy reports the output
  // first, while RArrFillFromFArr further down reports the input first.
  EXPECT_EQ(RArrCopy(0, nullptr, nullptr), ZQ_OK);
  EXPECT_EQ(RArrCopy(3, nullptr, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RArrCopy(3, nullptr, b), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrCopy(3, a, b), ZQ_OK);
  EXPECT_EQ(b[2], 3.0);
  i64 q[2] = {};
  EXPECT_EQ(IQArrCopy(nullptr, 2, q), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrFill(0, nullptr, 1.0), ZQ_OK);
  EXPECT_EQ(RArrFill(2, nullptr, 1.0), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RArrZero(3, a), ZQ_OK);
  EXPECT_EQ(a[0] + a[1] + a[2], 0.0);
  EXPECT_EQ(UQArrFill(2, reinterpret_cast<u64*>(q), ~0ull), ZQ_OK);
  // All 64 bits set read as -1 through the signed type.
  EXPECT_EQ(q[1], -1);
  EXPECT_EQ(RArrFillFromFArr(3, nullptr, nullptr), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrFillFromFArr(0, nullptr, nullptr), ZQ_OK);
  const float f[] = {1.5f};
  EXPECT_EQ(RArrFillFromFArr(1, f, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
}

TEST(ArrayStorage, ConversionsRoundToTheNearestValue) {
  // 2^64 - 1 needs more than the 53 bits of a double and rounds up to 2^64. 2^63 is exact, but
  // would come out negative if converted as a signed value.
  const u64 big[] = {~0ull, 1ull << 63, 3};
  real out[3];
  EXPECT_EQ(RArrFillFromUQArr(3, big, out), ZQ_OK);
  EXPECT_EQ(out[0], 18446744073709551616.0);
  EXPECT_EQ(out[1], 9223372036854775808.0);
  EXPECT_EQ(out[2], 3.0);

  const i64 signed_values[] = {-5, INT64_MIN};
  u32 status = 9;
  Block<real> from_iq;
  from_iq.p = RArrNewFromIQArr(&status, 2, signed_values);
  ASSERT_NE(from_iq.p, nullptr);
  EXPECT_EQ(status, ZQ_OK);
  EXPECT_EQ(from_iq.p[0], -5.0);
  EXPECT_EQ(from_iq.p[1], -9223372036854775808.0);

  // Halfway between the largest float and 2^128: ties go to the even neighbour, 2^128 (inf).
  const real halfway = 0x1.ffffffp127;
  // 1e300 lies far beyond the float range and becomes infinity with its sign kept; the nextafter
  // value sits just below the halfway point and must round down.
  const real doubles[] = {0.1, 1e300, -1e300, std::nextafter(halfway, 0.0), std::nan(""), halfway};
  Block<float> floats;
  floats.p = FArrNewFromRArr(&status, 6, doubles);
  ASSERT_NE(floats.p, nullptr);
  EXPECT_EQ(floats.p[0], 0.1f);
  EXPECT_EQ(floats.p[1], std::numeric_limits<float>::infinity());
  EXPECT_EQ(floats.p[2], -std::numeric_limits<float>::infinity());
  // Just above the largest float, but nearer to it than to 2^128.
  EXPECT_EQ(floats.p[3], std::numeric_limits<float>::max());
  EXPECT_TRUE(std::isnan(floats.p[4]));
  EXPECT_EQ(floats.p[5], std::numeric_limits<float>::infinity());

  status = 9;
  EXPECT_EQ(RArrNewFromFArr(&status, 0, nullptr), nullptr);
  EXPECT_EQ(status, ZQ_OK);
}

TEST(ArrayStorage, PointerArrayFromArguments) {
  int x, y, z;
  u32 status = 9;
  u64 count = 0;
  Block<void*> two;
  // With a count of 0 the arguments are read up to the first null, and the number found is written
  // back to `count`. Without that closing null the call would have no end to its list.
  two.p = RPArrNewVa(&status, &count, &x, &y, nullptr);
  ASSERT_NE(two.p, nullptr);
  EXPECT_EQ(status, ZQ_OK);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(two.p[0], &x);
  EXPECT_EQ(two.p[1], &y);

  // A given count is used as it is, nulls included.
  count = 3;
  Block<void*> three;
  three.p = RPArrNewVa(&status, &count, &z, nullptr, &x);
  ASSERT_NE(three.p, nullptr);
  EXPECT_EQ(three.p[0], &z);
  EXPECT_EQ(three.p[1], nullptr);
  EXPECT_EQ(three.p[2], &x);

  EXPECT_EQ(RPArrNewVa(&status, nullptr, &x, nullptr), nullptr);
  EXPECT_EQ(status, ZQ_MISSING_INPUT);
  count = 0;
  // The list ends at once: an empty result with ZQ_OK, whereas a missing count pointer is an
  // error.
  EXPECT_EQ(RPArrNewVa(&status, &count, nullptr), nullptr);
  EXPECT_EQ(status, ZQ_OK);
  EXPECT_EQ(count, 0u);
}

TEST(ArrayStorage, TranspositionIntoAnotherBlockAndInPlace) {
  const i32 m[] = {1, 2, 3, 4, 5, 6};  // 2 x 3, columns (1,2) (3,4) (5,6)
  const i32 want[] = {1, 3, 5, 2, 4, 6};
  i32 out[6];
  EXPECT_EQ(IMatTranspose(m, 2, 3, out), ZQ_OK);
  EXPECT_EQ(std::memcmp(out, want, sizeof want), 0);
  i32 inplace[6];
  std::memcpy(inplace, m, sizeof m);
  // In place, items of a non-square matrix move in cycles instead of trading places in pairs. Here
  // index 1 goes to 3, 3 to 4, 4 to 2 and 2 back to 1, so each value must be saved before it is
  // overwritten.
  EXPECT_EQ(IMatTranspose(inplace, 2, 3, inplace), ZQ_OK);
  EXPECT_EQ(std::memcmp(inplace, want, sizeof want), 0);

  real r[] = {1, 2, 3, 4, 5, 6};
  const real rwant[] = {1, 3, 5, 2, 4, 6};
  EXPECT_EQ(RMatTranspose(r, 2, 3, r), ZQ_OK);
  EXPECT_EQ(std::memcmp(r, rwant, sizeof rwant), 0);

  // Against the definition on a larger non-square matrix.
  const u64 rows = 7, cols = 5;
  std::vector<i64> src(rows * cols), dst(rows * cols);
  // All values differ, so any misplaced item is detected.
  for (u64 k = 0; k < src.size(); ++k) src[k] = static_cast<i64>(k * 31 + 2);
  EXPECT_EQ(IQMatTranspose(src.data(), rows, cols, dst.data()), ZQ_OK);
  // Matrices are stored column by column, and the result has `cols` rows. Item (1, 2) moves from
  // src[2 * 7 + 1] = src[15] to dst[1 * 5 + 2] = dst[7].
  for (u64 i = 0; i < rows; ++i)
    for (u64 j = 0; j < cols; ++j) EXPECT_EQ(dst[i * cols + j], src[j * rows + i]);

  // Missing matrices give a status instead of a crash.
  EXPECT_EQ(RMatTranspose(nullptr, 2, 2, r), ZQ_MISSING_INPUT);
  EXPECT_EQ(RMatTranspose(r, 2, 2, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
}

}  // namespace arrays_basics_storage_test
