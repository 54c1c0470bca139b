// Copies of a data node share its matrix blocks, its description and its texts; copies let go on
// two threads at once still free each block, the description and each text exactly once, after
// its last holder. The test command also runs this program under ThreadSanitizer, which reports
// a count of holders that is not kept atomically.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "data/data_node_fixture.h"
#include "data/tree/data_node.h"

namespace quor_test {
namespace threads_shared_blocks_test {

constexpr int kRounds = 20;
constexpr int kCopiesEachThread = 32;
constexpr u64 kPoints = 64;

using Nodes = std::vector<std::unique_ptr<cZqData>>;

Nodes CopiesOf(const cZqData& source) {
  Nodes copies;
  for (int i = 0; i < kCopiesEachThread; ++i) copies.push_back(std::make_unique<cZqData>(source));
  return copies;
}

TEST(SharedBlocks, CopiesReleasedOnTwoThreadsAtOnceFreeEachBlockOnce) {
  for (int round = 0; round < kRounds; ++round) {
    std::unique_ptr<cZqData> source(NewBlock(1, 2, kPoints));
    quor::NodeInfo* info = source->EditInfo();
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->source_path.Set(u"/data/run.sdf"), ZQ_OK);
    ASSERT_EQ(source->x_unit.Set("s"), ZQ_OK);
    const std::unique_ptr<cZqData> expected = OwnCopy(*source);
    const cZqData survivor(*source);
    Nodes left = CopiesOf(*source), right = CopiesOf(*source);
    std::thread one([&left] { left.clear(); });
    std::thread two([&right, &source] {
      right.clear();
      source.reset();
    });
    one.join();
    two.join();
    ExpectSameContent(*expected, survivor);
  }
}

}  // namespace threads_shared_blocks_test
}  // namespace quor_test
