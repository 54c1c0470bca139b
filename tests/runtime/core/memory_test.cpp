/*
 * Exercises the allocation, copy, fill, sort and release functions, checking them against
 * hand-written values or the standard library. Allocators report through a status pointer as well
 * as the returned block, so the tests read both: null with ZQ_OK means there was nothing to
 * allocate, null with ZQ_NO_MEMORY means a refusal. Release functions take the address of the
 * holder and null it. The tests share no state, and the random generators have fixed seeds, so a
 * failure repeats.
 */
#include "quor/memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "runtime/core/memory.h"

namespace runtime_core_memory_test {

using namespace quor;

TEST(Memory, ReleaseResetsTheHolderUnderEveryName) {
  void (*kills[])(void**) = {MemKill,   CArrKill,  CFArrKill,  CMatKill,    IArrKill, IMatKill,
                             IQArrKill, IQMatKill, KillString, KillStringA, RArrKill, RMatKill,
                             RPArrKill, UArrKill,  UMatKill,   UQArrKill,   UQMatKill};
  for (auto kill : kills) {
    // Starts at a value other than ZQ_OK, so the check below shows that success is written and not
    // just left over.
    u32 status = 7;
    void* block = MemNewFill(&status, 10, nullptr);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(status, ZQ_OK);
    kill(&block);
    EXPECT_EQ(block, nullptr);
    kill(&block);   // twice is harmless
    kill(nullptr);  // so is no holder
  }
}

TEST(Memory, AllocationLimitsAreRefusedWithoutTheHeap) {
  // Each refused count sits where the byte size stops fitting 64 bits: 2^61 items of 8 bytes make
  // 2^64, which wraps to 0.
  const struct {
    void* (*alloc)(u32*, u64);
    u64 refused;
  } cases[] = {
      {[](u32* s, u64 n) { return QArrNewFill(s, n, nullptr); }, 1ull << 61},
      {[](u32* s, u64 n) { return static_cast<void*>(MemNewFill(s, n, nullptr)); }, ~0ull},
      {[](u32* s, u64 n) { return static_cast<void*>(WArrNewFill(s, n, nullptr)); }, 1ull << 63},
  };
  for (const auto& c : cases) {
    u32 status = 5;
    EXPECT_EQ(c.alloc(&status, 0), nullptr);
    EXPECT_EQ(status, ZQ_OK);
    EXPECT_EQ(c.alloc(&status, c.refused), nullptr);
    EXPECT_EQ(status, ZQ_NO_MEMORY);
    // Sizes that fit the element count but not the address space fail as well.
    EXPECT_EQ(c.alloc(&status, c.refused - 1), nullptr);
    EXPECT_EQ(status, ZQ_NO_MEMORY);
  }
}

TEST(Memory, FillsAndCopies) {
  u32 status;
  // All eight bytes differ, so a fill that repeats only part of the item shows.
  const u64 pattern = 0x0123456789ABCDEFull;
  auto* q = static_cast<u64*>(QArrNewFill(&status, 4, &pattern));
  ASSERT_NE(q, nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(q[i], pattern);
  const u16 unit = 0xFFE9;
  wchar* w = WArrNewFill(&status, 3, &unit);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w[2], 0xFFE9);

  const double src[3] = {1.5, -2.0, 3.25};
  // Room for 3 + 2 = 5 items, of which the first three are copied; index 4 is the last valid one.
  auto* copy = static_cast<double*>(QArrNewCopyEx(&status, src, 3, 2));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(status, ZQ_OK);
  EXPECT_EQ(std::memcmp(copy, src, sizeof src), 0);
  copy[4] = 9.0;  // the extra items are there to be written

  EXPECT_EQ(QArrNewCopyEx(&status, src, 0, 0), nullptr);
  EXPECT_EQ(status, ZQ_OK);
  // A null source yields no block even with a nonzero count, and this does not count as an error.
  EXPECT_EQ(QArrNewCopyEx(&status, nullptr, 3, 2), nullptr);
  EXPECT_EQ(status, ZQ_OK);
  // n + extra wrapping around to a small number is refused, not allocated short.
  EXPECT_EQ(QArrNewCopyEx(&status, src, 3, ~0ull - 1), nullptr);
  // 3 plus 2^64 - 2 wraps to 1, which an unchecked sum would take for a one-item request.
  EXPECT_EQ(status, ZQ_NO_MEMORY);
  void* blocks[] = {q, w, copy};
  for (void*& b : blocks) MemKill(&b);
}

TEST(Memory, ReallocKeepsTheOldBlockOnFailure) {
  u32 status;
  auto* p = static_cast<double*>(AllocItems(&status, 4, 8));
  ASSERT_NE(p, nullptr);
  p[3] = 42.0;
  // 2^62 items of 8 bytes overflow. The old pointer comes back, so only the status tells failure
  // from success.
  void* same = ReallocItems(&status, p, 1ull << 62, 8);
  EXPECT_EQ(status, ZQ_NO_MEMORY);
  EXPECT_EQ(same, p);
  EXPECT_EQ(p[3], 42.0);
  p = static_cast<double*>(ReallocItems(&status, p, 100, 8));
  ASSERT_EQ(status, ZQ_OK);
  EXPECT_EQ(p[3], 42.0);
  // Released with the C library, so AllocItems and ReallocItems must hand out blocks that
  // std::free accepts.
  std::free(p);
}

TEST(Memory, CopyHandlesOverlapAndOddAlignment) {
  std::mt19937 rng(7);
  for (int shift : {-3, -1, 1, 3, 9}) {
    for (u64 n : {0u, 1u, 7u, 8u, 20u, 33u}) {
      std::vector<u8> buf(64), expect;
      for (auto& b : buf) b = static_cast<u8>(rng());
      expect = buf;
      // The target starts between 17 and 29; the longest copy ends at 29 + 33 = 62, inside the 64
      // bytes.
      const size_t src = 20, dst = static_cast<size_t>(20 + shift);
      // The expected bytes go through a separate vector, so overlap cannot disturb the model
      // itself.
      std::vector<u8> tmp(expect.begin() + src, expect.begin() + src + n);
      std::copy(tmp.begin(), tmp.end(), expect.begin() + dst);
      EXPECT_EQ(MemCopy(buf.data() + dst, buf.data() + src, n), buf.data() + dst);
      // Comparing the whole buffer also catches writes outside the target range.
      EXPECT_EQ(buf, expect) << "shift " << shift << " n " << n;
    }
  }
  EXPECT_EQ(MemCopy(nullptr, "x", 1), nullptr);
  char z[5] = "abcd";
  EXPECT_EQ(MemZero(z + 1, 2), z + 1);
  EXPECT_EQ(std::memcmp(z, "a\0\0d", 4), 0);
  EXPECT_EQ(MemZero(nullptr, 3), nullptr);
}

TEST(Memory, TestLeavesGoodMemoryUnchanged) {
  u8 block[37];
  for (int i = 0; i < 37; ++i) block[i] = static_cast<u8>(i * 7);
  u8 before[37];
  std::memcpy(before, block, sizeof block);
  // Set to a non-null address first, so the null check shows that MemTest resets it.
  u8* first_bad = block;
  EXPECT_EQ(MemTest(block, sizeof block, &first_bad), 0u);
  EXPECT_EQ(first_bad, nullptr);
  EXPECT_EQ(std::memcmp(before, block, sizeof block), 0);
  EXPECT_EQ(MemTest(nullptr, 5, &first_bad), 0u);
}

TEST(Memory, HostHeapHooks) {
  void* p = nullptr;
  ASSERT_EQ(MemDefaultAllocOrFree(100, &p), ZQ_OK);
  ASSERT_NE(p, nullptr);
  std::memset(p, 1, 100);
  // Size 0 turns the same call into a release, which nulls the holder.
  EXPECT_EQ(MemDefaultAllocOrFree(0, &p), ZQ_OK);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(MemGlobalAllocOrFree(~0ull, &p), ZQ_NO_MEMORY);
  EXPECT_EQ(p, nullptr);
}

TEST(Memory, LargestBlockIsCappedByPhysicalMemory) {
  const u64 physical = static_cast<u64>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
  const u64 largest = MemDefaultMaxAllocatableBlock();
  EXPECT_GT(largest, 1ull << 20);
  EXPECT_LE(largest, physical);
}

TEST(Memory, ByteHelpers) {
  u8 bytes[] = {1, 2, 3, 4, 5};
  InvertBytesOrder(bytes, 5);
  EXPECT_EQ(std::vector<u8>(bytes, bytes + 5), (std::vector<u8>{5, 4, 3, 2, 1}));
  InvertBytesOrder(bytes, 1);
  EXPECT_EQ(bytes[0], 5);

  double a = 1, b = 2;
  EXPECT_EQ(rSwap(&a, &b), &b);
  EXPECT_EQ(a, 2.0);
  EXPECT_EQ(b, 1.0);
  EXPECT_EQ(CrcFromMem(1, 2, 3, 4), ZQ_NOT_IMPLEMENTED);
}

TEST(Memory, HeapSortAgreesWithStdSort) {
  u64 three[] = {3, 1, 2};
  HeapSortByPointers(3, three, nullptr, 1);
  EXPECT_EQ(std::vector<u64>(three, three + 3), (std::vector<u64>{1, 2, 3}));
  HeapSortByPointers(3, three, nullptr, 0xFFFFFFFFu);
  EXPECT_EQ(std::vector<u64>(three, three + 3), (std::vector<u64>{3, 2, 1}));

  std::mt19937_64 rng(11);
  // The values sorted below stay under 50, so the low byte is the whole value and this order
  // matches the numeric one.
  auto by_low_byte = [](u64 a, u64 b) -> i32 {
    return static_cast<i32>(a & 0xFF) - static_cast<i32>(b & 0xFF);
  };
  for (u64 n : {0u, 1u, 2u, 5u, 64u, 1001u}) {
    std::vector<u64> v(n);
    // Heap sort may reorder ties, but equal integers look alike, so the result still has to match
    // std::sort.
    for (auto& x : v) x = rng() % 50;  // many ties
    auto expect = v;
    std::sort(expect.begin(), expect.end());
    HeapSortByPointers(n, v.data(), nullptr, 0);
    EXPECT_EQ(v, expect);
    // Minus one as the last argument reverses the order, while 0 and 1 sort ascending.
    HeapSortByPointers(n, v.data(), by_low_byte, static_cast<u32>(-1));
    std::reverse(expect.begin(), expect.end());
    EXPECT_EQ(v, expect);
  }
}

TEST(Memory, KillObjectDeletesAndResets) {
  struct Probe {
    bool* deleted = nullptr;
    virtual ~Probe() { *deleted = true; }
  };
  bool deleted = false;
  Probe* p = new Probe;
  // Must be set before KillObject, because the destructor writes through this pointer.
  p->deleted = &deleted;
  KillObject(&p);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(p, nullptr);
  KillObject(&p);
}

}  // namespace runtime_core_memory_test
