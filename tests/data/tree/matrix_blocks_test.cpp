// The blocks of a node's matrix: each one allocation (the count of its holders and its capacity
// in front of its items), shared by copies until one of them writes; the row statistics, the
// row kinds and the point flags are made only when the first entry is stored.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "data/data_node_fixture.h"
#include "data/instrument_load_support.h"
#include "data/tree/data_matrix.h"
#include "data/tree/data_node.h"
#include "quor/status.h"

namespace quor_test {
namespace data_tree_matrix_blocks_test {

using namespace quor;

constexpr u64 kAllOnes = ~u64{0};

// Item i of a block filled with the given mark.
template <class T>
T Item(u64 i, u64 mark) {
  return static_cast<T>(1000 * mark + i);
}

template <class T>
void Fill(T* items, u64 n, u64 mark) {
  for (u64 i = 0; i < n; ++i) items[i] = Item<T>(i, mark);
}

template <class T>
void ExpectItems(const T* items, u64 n, u64 mark) {
  ASSERT_NE(items, nullptr);
  for (u64 i = 0; i < n; ++i) ASSERT_EQ(items[i], Item<T>(i, mark)) << i;
}

// The items stand where an array of T may stand.
template <class T>
void ExpectAligned(const T* items) {
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(items) % alignof(T), 0u);
}

template <class T>
void ExpectTheWriterGetsACopy() {
  constexpr u64 kCount = 5;
  u32 status = ZQ_OK;
  SharedItems<T> a, b;
  Fill(a.Allocate(kCount, &status), kCount, 1);
  ASSERT_EQ(status, ZQ_OK);
  ExpectAligned(a.Read());
  b.Share(a);
  EXPECT_TRUE(a.IsShared());
  EXPECT_TRUE(b.IsShared());
  EXPECT_EQ(a.Read(), b.Read());
  T* written = b.Write(kCount, &status);
  ASSERT_EQ(status, ZQ_OK);
  EXPECT_NE(written, a.Read());
  ExpectAligned(written);
  ExpectItems(static_cast<const T*>(written), kCount, 1);
  Fill(written, kCount, 2);
  ExpectItems(a.Read(), kCount, 1);
  ExpectItems(b.Read(), kCount, 2);
  // Each holds its block alone now and writes it in place.
  EXPECT_FALSE(a.IsShared());
  EXPECT_FALSE(b.IsShared());
  EXPECT_EQ(a.Write(kCount, &status), a.Read());
  EXPECT_EQ(b.Write(kCount, &status), b.Read());
  // The last holder frees a block, whichever goes first (the sanitizers see a block freed
  // early or never).
  SharedItems<T> c;
  c.Share(a);
  a.Release();
  EXPECT_EQ(a.Read(), nullptr);
  ExpectItems(c.Read(), kCount, 1);
  EXPECT_FALSE(c.IsShared());
}

TEST(MatrixBlocks, ASharedBlockIsCopiedForItsWriterAndTheOtherHolderKeepsItsValues) {
  ExpectTheWriterGetsACopy<real>();
  ExpectTheWriterGetsACopy<u32>();
}

template <class T>
void ExpectGrowthKeepsEveryItem() {
  constexpr u64 kGrown = 1000;
  u32 status = ZQ_OK;
  SharedItems<T> a;
  {
    // One item at a time, a block of one allocation growing geometrically: a few dozen
    // allocations, where a copy per item would take a thousand.
    AllocationBudget limit(25);
    for (u64 n = 1; n <= kGrown; ++n) {
      T* items = a.Reserve(n, n - 1, &status);
      ASSERT_EQ(status, ZQ_OK) << n;
      items[n - 1] = Item<T>(n - 1, 1);
    }
  }
  ExpectItems(a.Read(), kGrown, 1);
  ExpectAligned(a.Read());
  // A shared block grows into a copy; the other holder keeps the block it had.
  SharedItems<T> b;
  b.Share(a);
  const T* before = a.Read();
  T* grown = b.Reserve(2 * kGrown, kGrown, &status);
  ASSERT_EQ(status, ZQ_OK);
  Fill(grown, 2 * kGrown, 2);
  EXPECT_EQ(a.Read(), before);
  ExpectItems(a.Read(), kGrown, 1);
  ExpectItems(b.Read(), 2 * kGrown, 2);
  // Room that cannot be had (from the heap, or beyond any size) leaves the block as it was.
  for (const u64 needed : {u64{4} * kGrown, u64{1} << 62, kAllOnes - 1, kAllOnes}) {
    SCOPED_TRACE(needed);
    AllocationBudget none(0);
    EXPECT_EQ(a.Reserve(needed, kGrown, &status), nullptr);
    EXPECT_EQ(status, ZQ_NO_MEMORY);
    EXPECT_EQ(a.Read(), before);
    ExpectItems(a.Read(), kGrown, 1);
  }
  for (const u64 count : {u64{1} << 62, kAllOnes - 1, kAllOnes}) {
    SharedItems<T> c;
    EXPECT_EQ(c.Allocate(count, &status), nullptr);
    EXPECT_EQ(status, ZQ_NO_MEMORY);
    EXPECT_EQ(c.Read(), nullptr);
  }
}

TEST(MatrixBlocks, GrowthKeepsEveryItem) {
  ExpectGrowthKeepsEveryItem<real>();
  ExpectGrowthKeepsEveryItem<u32>();
}

// A zone of one block of 20 points: the real channel (i - 10)^3, the imaginary one 5 (-1)^i.
real Real(u64 i) { return std::pow(static_cast<real>(i) - 10.0, 3); }
real Imaginary(u64 i) { return i % 2 ? -5.0 : 5.0; }
constexpr u64 kZonePoints = 20;

std::string ZoneText() {
  std::string text = "STELAR Data File\r\nZONE=1\r\nNBLK=1\r\nBS=20\r\nDATA\r\n";
  for (u64 i = 0; i < kZonePoints; ++i)
    text += std::to_string(static_cast<long long>(Real(i))) + "\t" +
            std::to_string(static_cast<long long>(Imaginary(i))) + "\r\n";
  return text;
}

using LoadedStatistics = InstrumentLoadTest;

// Every node of a tree, its linked result nodes among them.
void ForEachNode(const cZqData& node, const std::function<void(const cZqData&)>& visit) {
  visit(node);
  for (const cZqData* c = node.FirstChild(); c; c = c->NextSibling()) ForEachNode(*c, visit);
  if (node.LinkedResult()) ForEachNode(*node.LinkedResult(), visit);
}

TEST_F(LoadedStatistics, NoStatisticsUntilOneIsAskedForThenTheRightValue) {
  ASSERT_EQ(LoadStelarText(ZoneText()), ZQ_OK);
  ASSERT_EQ(root_->GetChildCount(), 1u);
  cZqData* block = Zone(0)->GetChild(0);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->Points(), kZonePoints);
  ASSERT_EQ(block->Rows(), 3u);
  for (u64 i = 0; i < kZonePoints; ++i) {
    ASSERT_EQ(std::as_const(*block).GetRow(1)[i], Real(i)) << i;
    ASSERT_EQ(std::as_const(*block).GetRow(2)[i], Imaginary(i)) << i;
  }
  ForEachNode(*root_, [](const cZqData& node) {
    EXPECT_EQ(node.RowStatistics(), nullptr);
    EXPECT_TRUE(std::isnan(node.CachedRowStatistic(1, ROW_STAT_SCALE)));
  });

  // sum of k^3 for k = -10 ... 9 is -1000: the mean is -50.
  EXPECT_EQ(block->GetRowStatistic(1, ROW_STAT_MEAN), -50.0);
  ASSERT_NE(std::as_const(*block).RowStatistics(), nullptr);
  EXPECT_EQ(block->CachedRowStatistic(1, ROW_STAT_MEAN), -50.0);
  // Only what was computed is in the cache.
  EXPECT_TRUE(std::isnan(block->CachedRowStatistic(1, ROW_STAT_MINIMUM)));
  EXPECT_TRUE(std::isnan(block->CachedRowStatistic(2, ROW_STAT_MEAN)));
  EXPECT_TRUE(std::isnan(block->CachedRowStatistic(0, ROW_STAT_MEAN)));

  struct Case {
    const char* what;
    u64 row, statistic;
    real expected, tolerance;
  };
  const Case cases[] = {
      {"minimum, (-10)^3", 1, ROW_STAT_MINIMUM, -1000.0, 0.0},
      {"maximum, 9^3", 1, ROW_STAT_MAXIMUM, 729.0, 0.0},
      {"mean of 5 (-1)^i", 2, ROW_STAT_MEAN, 0.0, 0.0},
      // A cubic fit passes through the cubic: nothing but rounding is left as noise.
      {"noise of a cubic", 1, ROW_STAT_NOISE, 0.0, 1e-9},
      // The squared modulus (i - 10)^6 + 25 is largest at i = 0.
      {"largest power", 1, ROW_STAT_MAX_POWER, 1000025.0, 0.0},
      {"largest modulus", 2, ROW_STAT_MAX_MODULUS, std::sqrt(1000025.0), 1e-9},
      {"an undefined scale reads 1", 2, ROW_STAT_SCALE, 1.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(block->GetRowStatistic(c.row, c.statistic), c.expected, c.tolerance);
    EXPECT_NEAR(block->CachedRowStatistic(c.row, c.statistic), c.expected, c.tolerance);
  }
  // The zone has no matrix and so no statistics; nothing else was given any.
  EXPECT_TRUE(std::isnan(Zone(0)->GetRowStatistic(0, ROW_STAT_MEAN)));
  EXPECT_EQ(std::as_const(*Zone(0)).RowStatistics(), nullptr);
}

// Row 1 of a block made by NewBlock holds 110 + 0.5 i: mean 111 over five points.
constexpr u64 kPoints = 5;

// A block of the fixture whose statistics were never stored.
std::unique_ptr<cZqData> BlockWithoutStatistics() {
  auto node = std::make_unique<cZqData>(0);
  for (u64 r = 0; r < 3; ++r) {
    std::vector<real> row(kPoints);
    for (u64 i = 0; i < kPoints; ++i) row[i] = Sample(0, 1, r, i);
    EXPECT_EQ(node->AppendRow(row.data(), kPoints, nullptr), ZQ_OK);
  }
  return node;
}

TEST(NodeStatistics, ACopyMadeBeforeTheCacheDoesNotSeeIt) {
  for (const bool source_computes : {true, false}) {
    SCOPED_TRACE(source_computes ? "the source computes" : "the copy computes");
    const std::unique_ptr<cZqData> source = BlockWithoutStatistics();
    cZqData copy(*source);
    cZqData* computing = source_computes ? source.get() : &copy;
    const cZqData& other = source_computes ? copy : *source;
    EXPECT_EQ(computing->GetRowStatistic(1, ROW_STAT_MEAN), 111.0);
    EXPECT_EQ(other.RowStatistics(), nullptr);
    EXPECT_TRUE(std::isnan(other.CachedRowStatistic(1, ROW_STAT_MEAN)));
    // The values stay shared: only the statistics are the computing node's own.
    EXPECT_EQ(std::as_const(*computing).Matrix(), other.Matrix());
  }
}

TEST(NodeStatistics, WithoutMemoryForTheFirstStatisticTheNodeStaysAsItWas) {
  const std::unique_ptr<cZqData> node = BlockWithoutStatistics();
  const std::unique_ptr<cZqData> before = OwnCopy(*node);
  {
    AllocationBudget none(0);
    EXPECT_EQ(node->ComputeRowStatistic(1, ROW_STAT_MEAN, 0, kWholeRow), ZQ_NO_MEMORY);
    EXPECT_TRUE(std::isnan(node->GetRowStatistic(1, ROW_STAT_MAXIMUM)));
    EXPECT_TRUE(std::isnan(node->GetValue(0, 1, true)));
    EXPECT_THROW(node->RowStatistics(), std::bad_alloc);
  }
  EXPECT_EQ(std::as_const(*node).RowStatistics(), nullptr);
  ExpectSameContent(*before, *node);
  // Once memory is back the statistic is stored.
  EXPECT_EQ(node->ComputeRowStatistic(1, ROW_STAT_MEAN, 0, kWholeRow), ZQ_OK);
  EXPECT_EQ(node->CachedRowStatistic(1, ROW_STAT_MEAN), 111.0);
}

// Writes into the matrix of a node without statistics: only a statistic stored makes them.
TEST(NodeStatistics, OnlyAStoredStatisticMakesTheCache) {
  const std::vector<real> row(kPoints, -3.0);
  struct Case {
    const char* what;
    std::function<void(cZqData*)> write;
    bool makes_cache;
    u64 rows_after;
  };
  const Case cases[] = {
      {"an appended row",
       [&](cZqData* n) { ASSERT_EQ(n->AppendRow(row.data(), kPoints, nullptr), ZQ_OK); }, false, 4},
      {"a fit row", [&](cZqData* n) { ASSERT_EQ(n->StoreFitRow(row.data()), ZQ_OK); }, false, 4},
      {"rows of a kind replaced",
       [&](cZqData* n) { ASSERT_EQ(n->ReplaceRowsOfKind(ROW_COMPONENT, row.data(), 1), ZQ_OK); },
       false, 4},
      {"a value and a kind",
       [](cZqData* n) {
         n->GetRow(1)[0] = 9.0;
         n->RowKinds()[2] = ROW_FIT;
       },
       false, 3},
      {"a statistic written", [](cZqData* n) { n->RowStatistics()[ROW_STAT_NOISE] = 0.5; }, true,
       3},
      {"a scaled value read", [](cZqData* n) { EXPECT_EQ(n->GetValue(1, 1, true), 110.5); }, true,
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<cZqData> node = BlockWithoutStatistics();
    c.write(node.get());
    ASSERT_EQ(node->Rows(), c.rows_after);
    EXPECT_EQ(std::as_const(*node).RowStatistics() != nullptr, c.makes_cache);
    // Entries nobody stored read undefined, in the new rows too.
    for (u64 r = 0; r < node->Rows(); ++r)
      EXPECT_TRUE(std::isnan(node->CachedRowStatistic(r, ROW_STAT_MEAN))) << r;
    // A later statistic of a new row is stored and read back.
    const u64 last = node->Rows() - 1;
    EXPECT_EQ(node->GetRowStatistic(last, ROW_STAT_MINIMUM), last == 3 ? -3.0 : Sample(0, 1, 2, 0));
  }
}

// ---- Row kinds and point flags ----

// The kinds of a node's rows and the flags of its points, read through the const readers.
std::vector<u32> Kinds(const cZqData& node) {
  std::vector<u32> kinds;
  for (u64 r = 0; r < node.Rows(); ++r) kinds.push_back(node.KindOfRow(r));
  return kinds;
}

std::vector<u32> Flags(const cZqData& node) {
  std::vector<u32> flags;
  for (u64 i = 0; i < node.Points(); ++i) flags.push_back(node.FlagsOfPoint(i));
  return flags;
}

bool HasKinds(const cZqData& node) { return node.RowKinds() != nullptr; }
bool HasFlags(const cZqData& node) { return node.PointFlags() != nullptr; }

TEST_F(LoadedStatistics, ALoadedFileHoldsNoKindsNorFlagsAndReadsDataRowsUnflagged) {
  ASSERT_EQ(LoadStelarText(ZoneText()), ZQ_OK);
  u64 with_matrix = 0;
  ForEachNode(*root_, [&](const cZqData& node) {
    EXPECT_FALSE(HasKinds(node));
    EXPECT_FALSE(HasFlags(node));
    if (!node.HasMatrix()) return;
    ++with_matrix;
    EXPECT_EQ(Kinds(node), std::vector<u32>(node.Rows(), ROW_DATA));
    EXPECT_EQ(Flags(node), std::vector<u32>(node.Points(), 0u));
    // Beyond the matrix too.
    EXPECT_EQ(node.KindOfRow(node.Rows()), u32{ROW_DATA});
    EXPECT_EQ(node.FlagsOfPoint(kAllOnes), 0u);
  });
  EXPECT_EQ(with_matrix, 1u);
}

// Writes into a node without kinds and flags: only a kind other than ROW_DATA makes the kinds,
// only a flag other than 0 the flags.
TEST(NodeKindsAndFlags, OnlyAStoredKindOrFlagMakesItsBlock) {
  const std::vector<real> row(kPoints, -3.0);
  const std::vector<real> two_rows(2 * kPoints, -4.0);
  constexpr u32 D = ROW_DATA, F = FitRow, C = ComponentRow;
  struct Case {
    const char* what;
    std::function<void(cZqData*)> write;
    std::vector<u32> kinds;  // every row
    std::vector<u32> flags;  // every point
    bool makes_kinds, makes_flags;
  };
  const std::vector<u32> unflagged(kPoints, 0);
  const Case cases[] = {
      {"an appended row",
       [&](cZqData* n) { ASSERT_EQ(n->AppendRow(row.data(), kPoints, nullptr), ZQ_OK); },
       {D, D, D, D},
       unflagged,
       false,
       false},
      {"a fit row",
       [&](cZqData* n) { ASSERT_EQ(n->StoreFitRow(row.data()), ZQ_OK); },
       {D, D, D, F},
       unflagged,
       true,
       false},
      {"two fit rows: the second replaces the first",
       [&](cZqData* n) {
         ASSERT_EQ(n->StoreFitRow(row.data()), ZQ_OK);
         ASSERT_EQ(n->StoreFitRow(row.data()), ZQ_OK);
       },
       {D, D, D, F},
       unflagged,
       true,
       false},
      {"component rows replaced",
       [&](cZqData* n) { ASSERT_EQ(n->ReplaceRowsOfKind(C, two_rows.data(), 2), ZQ_OK); },
       {D, D, D, C, C},
       unflagged,
       true,
       false},
      {"no component rows to replace them with",
       [&](cZqData* n) { ASSERT_EQ(n->ReplaceRowsOfKind(C, nullptr, 0), ZQ_OK); },
       {D, D, D},
       unflagged,
       false,
       false},
      {"a kind stored",
       [](cZqData* n) { ASSERT_EQ(n->SetKindOfRow(2, ROW_PROFILE), ZQ_OK); },
       {D, D, ROW_PROFILE},
       unflagged,
       true,
       false},
      {"a data kind stored",
       [](cZqData* n) { ASSERT_EQ(n->SetKindOfRow(2, D), ZQ_OK); },
       {D, D, D},
       unflagged,
       false,
       false},
      {"a point flagged",
       [](cZqData* n) { ASSERT_EQ(n->SetFlagsOfPoint(4, 0x11), ZQ_OK); },
       {D, D, D},
       {0, 0, 0, 0, 0x11},
       false,
       true},
      {"a flag of 0 stored",
       [](cZqData* n) { ASSERT_EQ(n->SetFlagsOfPoint(4, 0), ZQ_OK); },
       {D, D, D},
       unflagged,
       false,
       false},
      {"a statistic stored",
       [](cZqData* n) { ASSERT_EQ(n->ComputeRowStatistic(1, ROW_STAT_MEAN, 0, kWholeRow), ZQ_OK); },
       {D, D, D},
       unflagged,
       false,
       false},
      {"the writable blocks asked for",
       [](cZqData* n) {
         EXPECT_EQ(n->RowKinds()[2], u32{D});
         EXPECT_EQ(n->PointFlags()[4], 0u);
       },
       {D, D, D},
       unflagged,
       true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<cZqData> node = BlockWithoutStatistics();
    ASSERT_FALSE(HasKinds(*node));
    ASSERT_FALSE(HasFlags(*node));
    c.write(node.get());
    EXPECT_EQ(Kinds(*node), c.kinds);
    EXPECT_EQ(Flags(*node), c.flags);
    EXPECT_EQ(HasKinds(*node), c.makes_kinds);
    EXPECT_EQ(HasFlags(*node), c.makes_flags);
  }
}

TEST(NodeKindsAndFlags, RowsAndPointsOutsideTheMatrixAreRefused) {
  const std::unique_ptr<cZqData> node = BlockWithoutStatistics();
  EXPECT_EQ(node->SetKindOfRow(3, FitRow), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(node->SetKindOfRow(kAllOnes, FitRow), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(node->SetFlagsOfPoint(kPoints, 1), ZQ_ILLEGAL_ARGUMENT);
  cZqData empty(0);
  ASSERT_EQ(empty.SetData(0, 3, 0, 0.0, 1.0), ZQ_OK);  // rows of no points: no matrix
  EXPECT_EQ(empty.SetKindOfRow(0, FitRow), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(empty.KindOfRow(0), u32{ROW_DATA});
  EXPECT_FALSE(HasKinds(*node));
  EXPECT_FALSE(HasFlags(*node));
  EXPECT_FALSE(HasKinds(empty));
}

// The first kind or flag written by the copy or by its source.
TEST(NodeKindsAndFlags, ACopyMadeBeforeTheBlockDoesNotSeeIt) {
  const std::vector<real> row(kPoints, -3.0);
  for (const bool source_writes : {true, false}) {
    SCOPED_TRACE(source_writes ? "the source writes" : "the copy writes");
    const std::unique_ptr<cZqData> source = BlockWithoutStatistics();
    cZqData copy(*source);
    cZqData* writing = source_writes ? source.get() : &copy;
    const cZqData& other = source_writes ? copy : *source;
    ASSERT_EQ(writing->SetKindOfRow(1, ROW_PROFILE), ZQ_OK);
    ASSERT_EQ(writing->SetFlagsOfPoint(0, 1), ZQ_OK);
    EXPECT_EQ(Kinds(*writing), (std::vector<u32>{ROW_DATA, ROW_PROFILE, ROW_DATA}));
    EXPECT_EQ(writing->FlagsOfPoint(0), 1u);
    EXPECT_FALSE(HasKinds(other));
    EXPECT_FALSE(HasFlags(other));
    EXPECT_EQ(Kinds(other), std::vector<u32>(3, ROW_DATA));
    EXPECT_EQ(Flags(other), std::vector<u32>(kPoints, 0u));
    // A copy made now shares the blocks, until one of the two writes again.
    cZqData later(*writing);
    EXPECT_EQ(std::as_const(later).RowKinds(), std::as_const(*writing).RowKinds());
    EXPECT_EQ(std::as_const(later).PointFlags(), std::as_const(*writing).PointFlags());
    ASSERT_EQ(writing->StoreFitRow(row.data()), ZQ_OK);
    EXPECT_EQ(Kinds(*writing), (std::vector<u32>{ROW_DATA, ROW_PROFILE, ROW_DATA, FitRow}));
    EXPECT_EQ(Kinds(later), (std::vector<u32>{ROW_DATA, ROW_PROFILE, ROW_DATA}));
    EXPECT_EQ(std::as_const(later).PointFlags(), std::as_const(*writing).PointFlags());
    ASSERT_EQ(writing->SetFlagsOfPoint(0, 3), ZQ_OK);
    ASSERT_EQ(writing->SetKindOfRow(2, ROW_PROFILE), ZQ_OK);
    EXPECT_EQ(writing->FlagsOfPoint(0), 3u);
    EXPECT_EQ(later.FlagsOfPoint(0), 1u);
    EXPECT_EQ(later.KindOfRow(2), u32{ROW_DATA});
  }
}

// Every allocation of the first write in turn fails: the node stays as it was, without the
// block, until memory is back.
TEST(NodeKindsAndFlags, WithoutMemoryForTheFirstKindOrFlagTheNodeStaysAsItWas) {
  const std::vector<real> row(kPoints, -3.0);
  const std::vector<real> two_rows(2 * kPoints, -4.0);
  struct Case {
    const char* what;
    std::function<StatusCode(cZqData*)> write;
    std::vector<u32> kinds, flags;  // after the write
  };
  const std::vector<u32> unflagged(kPoints, 0);
  const Case cases[] = {
      {"a kind stored",
       [](cZqData* n) { return n->SetKindOfRow(2, ROW_PROFILE); },
       {ROW_DATA, ROW_DATA, ROW_PROFILE},
       unflagged},
      {"a point flagged",
       [](cZqData* n) { return n->SetFlagsOfPoint(3, 1); },
       {ROW_DATA, ROW_DATA, ROW_DATA},
       {0, 0, 0, 1, 0}},
      {"a fit row",
       [&](cZqData* n) { return n->StoreFitRow(row.data()); },
       {ROW_DATA, ROW_DATA, ROW_DATA, FitRow},
       unflagged},
      {"component rows replaced",
       [&](cZqData* n) { return n->ReplaceRowsOfKind(ComponentRow, two_rows.data(), 2); },
       {ROW_DATA, ROW_DATA, ROW_DATA, ComponentRow, ComponentRow},
       unflagged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool shared : {false, true}) {
      SCOPED_TRACE(shared ? "values shared with a copy" : "values of its own");
      const std::unique_ptr<cZqData> node = BlockWithoutStatistics();
      const std::unique_ptr<cZqData> copy = shared ? std::make_unique<cZqData>(*node) : nullptr;
      // At least the block itself was refused once.
      EXPECT_GE(FailEachAllocationInTurn(
                    *node, [&] { return c.write(node.get()); },
                    [&] {
                      EXPECT_FALSE(HasKinds(*node));
                      EXPECT_FALSE(HasFlags(*node));
                    }),
                1u);
      EXPECT_EQ(Kinds(*node), c.kinds);
      EXPECT_EQ(Flags(*node), c.flags);
    }
  }
  // The writable accessors have no status to answer: they throw, and make nothing.
  const std::unique_ptr<cZqData> node = BlockWithoutStatistics();
  {
    AllocationBudget none(0);
    EXPECT_THROW(node->RowKinds(), std::bad_alloc);
    EXPECT_THROW(node->PointFlags(), std::bad_alloc);
  }
  EXPECT_FALSE(HasKinds(*node));
  EXPECT_FALSE(HasFlags(*node));
}

}  // namespace data_tree_matrix_blocks_test
}  // namespace quor_test
