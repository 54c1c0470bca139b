// Copies of data nodes (the undo versions among them) share their matrix blocks until one of
// them writes: the writer first gets a block of its own, the other keeps its values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "data/data_node_fixture.h"
#include "data/tree/data_matrix.h"
#include "data/tree/data_node.h"
#include "quor/status.h"

namespace quor_test {
namespace data_tree_undo_sharing_test {

using namespace quor;

constexpr u64 kPoints = 5;

// The blocks of a node, as bits.
constexpr unsigned kValues = 1, kFlags = 2, kStatistics = 4, kKinds = 8;
constexpr unsigned kAllBlocks = kValues | kFlags | kStatistics | kKinds;

// The addresses of a node's four blocks, read through the const accessors (which never copy).
struct Addresses {
  explicit Addresses(const cZqData& n)
      : values(n.Matrix()), flags(n.PointFlags()), stats(n.RowStatistics()), kinds(n.RowKinds()) {}
  // The blocks (as bits) at the same address in both.
  unsigned SameAs(const Addresses& o) const {
    return (values == o.values ? kValues : 0) | (flags == o.flags ? kFlags : 0) |
           (stats == o.stats ? kStatistics : 0) | (kinds == o.kinds ? kKinds : 0);
  }
  const void *values, *flags, *stats, *kinds;
};

// Every node of a and the node in the same place in b (children, linked result nodes).
void ForEachPair(const cZqData& a, const cZqData& b,
                 const std::function<void(const cZqData&, const cZqData&)>& visit) {
  visit(a, b);
  ASSERT_EQ(a.GetChildCount(), b.GetChildCount());
  for (const cZqData *ca = a.FirstChild(), *cb = b.FirstChild(); ca && cb;
       ca = ca->NextSibling(), cb = cb->NextSibling())
    ForEachPair(*ca, *cb, visit);
  ASSERT_EQ(a.LinkedResult() == nullptr, b.LinkedResult() == nullptr);
  if (a.LinkedResult()) ForEachPair(*a.LinkedResult(), *b.LinkedResult(), visit);
}

void ExpectAllBlocksShared(const cZqData& a, const cZqData& b) {
  u64 nodes_with_matrix = 0;
  ForEachPair(a, b, [&](const cZqData& x, const cZqData& y) {
    if (!x.HasMatrix()) return;
    ++nodes_with_matrix;
    EXPECT_EQ(Addresses(x).SameAs(Addresses(y)), kAllBlocks);
  });
  EXPECT_GT(nodes_with_matrix, 0u);
}

TEST(SharedBlocks, CopiesAndUndoVersionsShareEveryBlockOfEveryNode) {
  std::unique_ptr<cZqData> root(NewDataSet(2, 3, kPoints));
  const cZqData copy(*root);
  ExpectAllBlocksShared(*root, copy);
  cZqData* versions = root.release();
  ASSERT_NE(PushUndo(&versions), nullptr);
  const std::unique_ptr<cZqData> chain(versions);
  ExpectAllBlocksShared(*chain, *chain->PreviousVersion());
}

// Where a write leaves the blocks of a node that holds them alone.
enum class Placement {
  kInPlace,  // every block where it was
  kGrows,    // the row blocks may move as they grow; the point flags stay
  kRebuilt,  // a new matrix built aside and swapped in
};

// One way of writing into a node, and the blocks it changes.
struct Write {
  const char* what;
  std::function<void(cZqData*)> write;
  unsigned blocks;
  Placement placement;
};

const std::vector<real> kRow = {-1, -2, -3, -4, -5};

std::vector<Write> Writes() {
  using P = Placement;
  return {
      {"a row", [](cZqData* n) { n->GetRow(1)[2] = -7.0; }, kValues, P::kInPlace},
      {"the matrix", [](cZqData* n) { n->Matrix()[0] = -7.0; }, kValues, P::kInPlace},
      {"SetRow", [](cZqData* n) { ASSERT_EQ(n->SetRow(kRow.data(), kPoints, 2), ZQ_OK); }, kValues,
       P::kInPlace},
      {"a point flag", [](cZqData* n) { n->PointFlags()[1] = 7; }, kFlags, P::kInPlace},
      {"a statistic", [](cZqData* n) { n->RowStatistics()[3] = 7.0; }, kStatistics, P::kInPlace},
      {"a row kind", [](cZqData* n) { n->RowKinds()[1] = ROW_PROFILE; }, kKinds, P::kInPlace},
      {"a computed statistic",
       [](cZqData* n) { ASSERT_EQ(n->ComputeRowStatistic(1, ROW_STAT_MEAN, 0, kWholeRow), ZQ_OK); },
       kStatistics, P::kInPlace},
      // Row 2 of the block is its fit row: replaced in place, its kind already written.
      {"the fit row", [](cZqData* n) { ASSERT_EQ(n->StoreFitRow(kRow.data()), ZQ_OK); },
       kValues | kStatistics, P::kInPlace},
      {"an appended row",
       [](cZqData* n) { ASSERT_EQ(n->AppendRow(kRow.data(), kPoints, nullptr), ZQ_OK); },
       kValues | kStatistics | kKinds, P::kGrows},
      // The points stay: their flags stay shared.
      {"rows of a kind replaced",
       [](cZqData* n) { ASSERT_EQ(n->ReplaceRowsOfKind(ROW_COMPONENT, kRow.data(), 1), ZQ_OK); },
       kAllBlocks & ~kFlags, P::kRebuilt},
  };
}

// The written node changed exactly its blocks, in blocks of its own, and holds what a node
// with blocks of its own holds after the same write; the other node still holds every value it
// had.
void ExpectWriteStaysWithTheWriter(const Write& w, cZqData* writer, const cZqData& other) {
  const std::unique_ptr<cZqData> before = OwnCopy(other);
  const std::unique_ptr<cZqData> expected = OwnCopy(*writer);
  w.write(expected.get());
  const Addresses shared(other);
  w.write(writer);
  EXPECT_EQ(Addresses(*writer).SameAs(shared), kAllBlocks & ~w.blocks);
  ExpectSameContent(*expected, *writer);
  EXPECT_EQ(Addresses(other).SameAs(shared), kAllBlocks);
  ExpectSameContent(*before, other);
}

TEST(SharedBlocks, AWriterGetsABlockOfItsOwnAndTheOtherKeepsItsValues) {
  for (const Write& w : Writes()) {
    SCOPED_TRACE(w.what);
    {
      SCOPED_TRACE("the copy writes");
      const std::unique_ptr<cZqData> source(NewBlock(0, 1, kPoints));
      cZqData copy(*source);
      ExpectWriteStaysWithTheWriter(w, &copy, *source);
    }
    {
      SCOPED_TRACE("the source writes");
      const std::unique_ptr<cZqData> source(NewBlock(0, 1, kPoints));
      const cZqData copy(*source);
      ExpectWriteStaysWithTheWriter(w, source.get(), copy);
    }
  }
}

TEST(SharedBlocks, AWriterThatOwnsItsBlocksWritesInPlace) {
  for (const Write& w : Writes()) {
    SCOPED_TRACE(w.what);
    const std::unique_ptr<cZqData> node(NewBlock(0, 1, kPoints));
    const Addresses own(*node);
    w.write(node.get());
    const unsigned kept = Addresses(*node).SameAs(own);
    if (w.placement == Placement::kInPlace) {
      EXPECT_EQ(kept, kAllBlocks);
    } else if (w.placement == Placement::kGrows) {
      EXPECT_EQ(kept & kFlags, kFlags);
    }
  }
}

TEST(SharedBlocks, StatisticsAreComputedAndCachedForTheNodeAlone) {
  const std::unique_ptr<cZqData> source(NewBlock(0, 1, kPoints));
  // Row 1 holds 110, 110.5, ..., 112: mean 111.
  ASSERT_EQ(source->GetRowStatistic(1, ROW_STAT_MEAN), 111.0);
  cZqData copy(*source);
  // The cached mean is found again: nothing is stored, the statistics stay shared.
  EXPECT_EQ(copy.GetRowStatistic(1, ROW_STAT_MEAN), 111.0);
  EXPECT_EQ(Addresses(copy).SameAs(Addresses(*source)), kAllBlocks);
  // New values in the copy: its mean is theirs, the source's stays.
  ASSERT_EQ(copy.SetRow(kRow.data(), kPoints, 1), ZQ_OK);
  EXPECT_EQ(copy.GetRowStatistic(1, ROW_STAT_MEAN), -3.0);
  EXPECT_EQ(source->GetRowStatistic(1, ROW_STAT_MEAN), 111.0);
  EXPECT_NE(std::as_const(copy).RowStatistics(), std::as_const(*source).RowStatistics());
  // The undefined Scale of row 1 becomes 1.0 in the cache of the node that reads it scaled.
  cZqData other(*source);
  EXPECT_EQ(other.GetValue(0, 1, true), 110.0);
  EXPECT_EQ(std::as_const(other).RowStatistics()[kRowStatisticCount + ROW_STAT_SCALE], 1.0);
  EXPECT_TRUE(
      std::isnan(std::as_const(*source).RowStatistics()[kRowStatisticCount + ROW_STAT_SCALE]));
}

TEST(SharedBlocks, WithoutMemoryForABlockOfItsOwnNothingChanges) {
  const std::unique_ptr<cZqData> source(NewBlock(0, 1, kPoints));
  cZqData copy(*source);
  const std::unique_ptr<cZqData> before = OwnCopy(*source);
  {
    AllocationBudget none(0);
    EXPECT_EQ(copy.SetRow(kRow.data(), kPoints, 1), ZQ_NO_MEMORY);
    u64 index = 0;
    EXPECT_EQ(copy.AppendRow(kRow.data(), kPoints, &index), ZQ_NO_MEMORY);
    EXPECT_EQ(copy.StoreFitRow(kRow.data()), ZQ_NO_MEMORY);
    EXPECT_EQ(copy.ComputeRowStatistic(1, ROW_STAT_MEAN, 0, kWholeRow), ZQ_NO_MEMORY);
    // The accessors that hand out writable memory have no status to answer.
    EXPECT_THROW(copy.GetRow(1), std::bad_alloc);
    EXPECT_THROW(copy.Matrix(), std::bad_alloc);
    EXPECT_THROW(copy.PointFlags(), std::bad_alloc);
    EXPECT_THROW(copy.RowStatistics(), std::bad_alloc);
    EXPECT_THROW(copy.RowKinds(), std::bad_alloc);
  }
  EXPECT_EQ(Addresses(copy).SameAs(Addresses(*source)), kAllBlocks);
  ExpectSameContent(*before, copy);
  ExpectSameContent(*before, *source);
}

TEST(SharedBlocks, CopiesMayBeReleasedInAnyOrder) {
  std::vector<int> order = {0, 1, 2};
  do {
    std::vector<std::unique_ptr<cZqData>> holders;
    holders.emplace_back(NewBlock(2, 3, kPoints));
    holders.emplace_back(std::make_unique<cZqData>(*holders[0]));
    holders.emplace_back(std::make_unique<cZqData>(*holders[1]));
    const std::unique_ptr<cZqData> expected = OwnCopy(*holders[0]);
    for (int released : order) {
      holders[released].reset();
      for (const auto& holder : holders)
        if (holder) ExpectSameContent(*expected, *holder);
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(SharedBlocks, SwappedMatricesChangeHandsWithoutACopy) {
  const std::unique_ptr<cZqData> source(NewBlock(0, 1, kPoints));
  cZqData copy(*source);
  cZqData other(0);
  other.SwapMatrix(copy);
  EXPECT_FALSE(copy.HasMatrix());
  EXPECT_EQ(Addresses(other).SameAs(Addresses(*source)), kAllBlocks);
  ExpectWriteStaysWithTheWriter(Writes()[0], &other, *source);
}

TEST(SharedBlocks, ARestoredZoneSharesTheBlocksOfTheVersionItCameFrom) {
  cZqData* root = NewDataSet(2, 2, kPoints);
  ASSERT_NE(PushUndo(&root), nullptr);
  const std::unique_ptr<cZqData> chain(root);
  cZqData* block = root->GetChild(1)->GetChild(0);
  block->GetRow(1)[0] = -7.0;
  ASSERT_EQ(RestoreZone(root, 1, false), ZQ_OK);
  const cZqData& older = *root->PreviousVersion()->GetChild(1);
  ExpectAllBlocksShared(*root->GetChild(1), older);
  EXPECT_EQ(root->GetChild(1)->GetChild(0)->GetValue(0, 1, false), Sample(1, 0, 1, 0));
}

}  // namespace data_tree_undo_sharing_test
}  // namespace quor_test
