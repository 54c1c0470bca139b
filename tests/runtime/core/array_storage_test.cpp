// The geometric growth of blocks appended to one item at a time.
#include "runtime/core/array_storage.h"

#include <gtest/gtest.h>

#include "quor/memory.h"
#include "quor/status.h"

namespace runtime_core_array_storage_test {

using quor::GrowItems;

TEST(ArrayStorage, GrowthIsGeometric) {
  // Appending a million items one by one must take few reallocations (a fixed step would
  // take a hundred thousand and quadratic copying).
  u32 status;
  u64 capacity = 0;
  u64* block = nullptr;
  int grows = 0;
  for (u64 n = 1; n <= 1000000; ++n) {
    const u64 before = capacity;
    block = static_cast<u64*>(GrowItems(&status, block, &capacity, n, sizeof(u64)));
    ASSERT_EQ(status, ZQ_OK);
    if (capacity != before) ++grows;
    block[n - 1] = n;
  }
  EXPECT_LE(grows, 40);
  EXPECT_EQ(block[999999], 1000000u);
  // A request that cannot be met keeps the block and its capacity.
  const u64 kept = capacity;
  u64* same = static_cast<u64*>(GrowItems(&status, block, &capacity, 1ull << 62, sizeof(u64)));
  EXPECT_EQ(status, ZQ_NO_MEMORY);
  EXPECT_EQ(same, block);
  EXPECT_EQ(capacity, kept);
  EXPECT_EQ(block[0], 1u);
  MemKill(reinterpret_cast<void**>(&block));
}

}  // namespace runtime_core_array_storage_test
