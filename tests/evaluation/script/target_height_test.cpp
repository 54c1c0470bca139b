// The runner's test of a node's level: a node's height (0 without children, else one more than
// its highest child) told by a search that stops early, on trees whose highest line of descent
// is not the first one.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "evaluation/evaluation_trees.h"
#include "evaluation/script/runner.h"

namespace quor_test {
namespace evaluation_script_target_height_test {

// A node with the given children.
std::unique_ptr<cZqData> NodeOf(std::vector<cZqData*> children) {
  auto node = std::make_unique<cZqData>(0);
  for (cZqData* child : children) EXPECT_EQ(node->AppendChild(child), ZQ_OK);
  return node;
}

cZqData* Leaf() { return new cZqData(0); }
cZqData* Zone(int blocks) {
  auto* zone = new cZqData(0);
  for (int k = 0; k < blocks; ++k) EXPECT_EQ(zone->AppendChild(Leaf()), ZQ_OK);
  return zone;
}

TEST(TargetHeight, OnlyTheNodesOwnHeightMatches) {
  struct Case {
    const char* what;
    std::unique_ptr<cZqData> node;
    u64 height;
  };
  Case cases[] = {
      {"a node without children", NodeOf({}), 0},
      {"a zone of three blocks", NodeOf({Leaf(), Leaf(), Leaf()}), 1},
      {"a data set whose first zones have no blocks", NodeOf({Zone(0), Zone(0), Zone(2)}), 2},
      {"a data set whose last zone goes one level deeper",
       NodeOf({Zone(2), Zone(1), NodeOf({Zone(0), Zone(1)}).release()}), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.node->Height(), c.height);
    for (u64 level : {0ull, 1ull, 2ull, 3ull, 4ull, ~0ull})
      EXPECT_EQ(quor::HasHeight(*c.node, level), level == c.height) << "level " << level;
  }
}

}  // namespace evaluation_script_target_height_test
}  // namespace quor_test
