// Data sets built in memory for the data node tests, and a member-by-member comparison.
#ifndef QUOR_TESTS_DATA_DATA_NODE_FIXTURE_H
#define QUOR_TESTS_DATA_DATA_NODE_FIXTURE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/tree/data_matrix.h"
#include "data/tree/data_node.h"

namespace quor_test {

using quor::cZqData;

// Lifts the matrix allocation limit of a test when it ends, however it ends.
struct AllocationBudget {
  explicit AllocationBudget(u64 successes) { quor::SetMatrixAllocationBudget(successes); }
  ~AllocationBudget() { quor::SetMatrixAllocationBudget(~0ull); }
};

// A value that tells zone, block, row and point apart.
inline real Sample(u64 zone, u64 block, u64 row, u64 point) {
  return 1000.0 * zone + 100.0 * block + 10.0 * row + 0.5 * point;
}

// A block of three rows (x, real, imaginary) of the given points.
inline cZqData* NewBlock(u64 zone, u64 block, u64 points) {
  auto* node = new cZqData(0);
  for (u64 r = 0; r < 3; ++r) {
    std::vector<real> row(points);
    for (u64 i = 0; i < points; ++i) row[i] = Sample(zone, block, r, i);
    node->AppendRow(row.data(), points, nullptr);
  }
  node->RowKinds()[2] = quor::ROW_FIT;
  node->PointFlags()[0] = 1;
  node->RowStatistics()[quor::ROW_STAT_SCALE] = 0.25 * (block + 1);
  node->WritableResults()[block % quor::kResultCount] = zone + 0.5;
  return node;
}

// A data set of zones holding blocks, each zone with parameters, names and a linked result
// node, the root with names, a script and a source type.
inline cZqData* NewDataSet(u64 zones, u64 blocks, u64 points) {
  static const char kStelar[] = "STELAR";
  auto* root = new cZqData(0);
  root->source_type = 5;
  root->source_type_name = kStelar;
  root->EditInfo()->evaluation_script.Set("// script\n#FOURIER,1");
  root->EditInfo()->file_name.Set(u"run.sdf");
  root->EditInfo()->source_folder.Set(u"/data/");
  root->EditInfo()->source_path.Set(u"/data/run.sdf");
  for (u64 z = 0; z < zones; ++z) {
    auto* zone = new cZqData(quor::DATA_SELECTED);
    zone->zone_number = z + 1;
    zone->EditInfo()->experiment_name.Set("PP/S");
    zone->EditInfo()->experiment_type = 0;
    zone->EditInfo()->host_value = 100 + z;
    zone->x_grid_type = 2;
    zone->x_start = 0.001;
    zone->x_end = 1.0 + z;
    zone->x_unit.Set("s");
    zone->parameters.Append("BRLX", std::to_string(z + 1).c_str(), "MHz");
    zone->parameters.Append("NBLK", std::to_string(blocks).c_str(), nullptr);
    for (u64 b = 0; b < blocks; ++b) zone->AppendChild(NewBlock(z, b, points));
    auto* fit = new cZqData(0);
    const real curve[] = {1.0 * z, 2.0, 3.0};
    fit->AppendRow(curve, 3, nullptr);
    zone->SetLinkedResult(fit);
    root->AppendChild(zone);
  }
  return root;
}

template <class C>
std::basic_string<C> Text(const C* s) {
  return s ? std::basic_string<C>(s) : std::basic_string<C>();
}

// Bit equality, so that undefined reals compare equal to themselves.
inline bool SameReal(real a, real b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The result values of node, copied.
inline std::vector<real> ResultValues(const cZqData& node) {
  return std::vector<real>(node.Results(), node.Results() + quor::kResultCount);
}

// node holds the expected result values, bit for bit.
inline void ExpectResults(const cZqData& node, const std::vector<real>& expected) {
  ASSERT_EQ(expected.size(), quor::kResultCount);
  for (u32 k = 0; k < quor::kResultCount; ++k)
    EXPECT_TRUE(SameReal(node.Results()[k], expected[k])) << "result " << k;
}

// a and b hold the same content: every member, every matrix block, the children in order and
// the linked result nodes. Against a plain copy that shares its blocks with the data compared
// (see OwnCopy) a write into a shared block goes unseen.
inline void ExpectSameContent(const cZqData& a, const cZqData& b) {
  ASSERT_NE(&a, &b);
  EXPECT_EQ(a.NodeFlagsWord(), b.NodeFlagsWord());
  EXPECT_EQ(a.zone_number, b.zone_number);
  EXPECT_EQ(a.source_type, b.source_type);
  EXPECT_EQ(a.source_type_name, b.source_type_name);
  EXPECT_EQ(Text(a.Info().experiment_name.Get()), Text(b.Info().experiment_name.Get()));
  EXPECT_EQ(a.Info().experiment_type, b.Info().experiment_type);
  EXPECT_EQ(a.Info().host_value, b.Info().host_value);
  EXPECT_EQ(Text(a.Info().file_name.Get()), Text(b.Info().file_name.Get()));
  EXPECT_EQ(Text(a.Info().source_folder.Get()), Text(b.Info().source_folder.Get()));
  EXPECT_EQ(Text(a.Info().source_path.Get()), Text(b.Info().source_path.Get()));
  EXPECT_EQ(Text(a.Info().export_path.Get()), Text(b.Info().export_path.Get()));
  EXPECT_EQ(Text(a.Info().evaluation_script.Get()), Text(b.Info().evaluation_script.Get()));
  EXPECT_EQ(Text(a.x_unit.Get()), Text(b.x_unit.Get()));
  EXPECT_EQ(Text(a.parameters.Text()), Text(b.parameters.Text()));
  EXPECT_EQ(a.x_grid_type, b.x_grid_type);
  EXPECT_EQ(a.x_start, b.x_start);
  EXPECT_EQ(a.x_end, b.x_end);
  EXPECT_EQ(a.x_display_factor, b.x_display_factor);
  EXPECT_EQ(a.x_display_offset, b.x_display_offset);
  ASSERT_EQ(a.Rows(), b.Rows());
  ASSERT_EQ(a.Points(), b.Points());
  ASSERT_EQ(a.HasMatrix(), b.HasMatrix());
  if (a.HasMatrix()) {
    // Equal values; copies share their blocks until one of them writes.
    for (u64 i = 0; i < a.GetValueCount(); ++i)
      EXPECT_TRUE(SameReal(a.Matrix()[i], b.Matrix()[i])) << "value " << i;
    // A node that never stored a statistic holds undefined ones.
    for (u64 r = 0; r < a.Rows(); ++r)
      for (u64 k = 0; k < quor::kRowStatisticCount; ++k)
        EXPECT_TRUE(SameReal(a.CachedRowStatistic(r, k), b.CachedRowStatistic(r, k)))
            << "statistic " << k << " of row " << r;
    // Nor a kind (ROW_DATA) or a flag (0).
    for (u64 r = 0; r < a.Rows(); ++r) EXPECT_EQ(a.KindOfRow(r), b.KindOfRow(r)) << "row " << r;
    for (u64 i = 0; i < a.Points(); ++i)
      EXPECT_EQ(a.FlagsOfPoint(i), b.FlagsOfPoint(i)) << "point " << i;
  }
  for (u32 k = 0; k < quor::kResultCount; ++k)
    EXPECT_TRUE(SameReal(a.Results()[k], b.Results()[k])) << "result " << k;
  ASSERT_EQ(a.GetChildCount(), b.GetChildCount());
  for (const cZqData *ca = a.FirstChild(), *cb = b.FirstChild(); ca && cb;
       ca = ca->NextSibling(), cb = cb->NextSibling())
    ExpectSameContent(*ca, *cb);
  ASSERT_EQ(a.LinkedResult() == nullptr, b.LinkedResult() == nullptr);
  if (a.LinkedResult()) ExpectSameContent(*a.LinkedResult(), *b.LinkedResult());
}

// Gives node and its descendants and linked result nodes matrix and result blocks of their
// own: the writable accessors copy a block that is shared.
inline void MakeBlocksOwn(cZqData* node) {
  node->Matrix();
  node->PointFlags();
  node->RowStatistics();
  node->RowKinds();
  node->WritableResults();
  for (cZqData* child = node->FirstChild(); child; child = child->NextSibling())
    MakeBlocksOwn(child);
  if (node->LinkedResult()) MakeBlocksOwn(node->LinkedResult());
}

// A copy of source in storage of its own, so that ExpectSameContent against it sees every
// change, a write into a block that source shares with other copies included.
inline std::unique_ptr<cZqData> OwnCopy(const cZqData& source) {
  auto copy = std::make_unique<cZqData>(source);
  MakeBlocksOwn(copy.get());
  return copy;
}

// Runs write with a budget of 0, 1, 2, ... matrix allocations until it answers ZQ_OK, so that
// each allocation it makes fails once: every failure must answer ZQ_NO_MEMORY and leave node
// as it was (each_failure, when given, checks more). Answers the allocations the write took.
inline u64 FailEachAllocationInTurn(const cZqData& node, const std::function<StatusCode()>& write,
                                    const std::function<void()>& each_failure = {}) {
  constexpr u64 kMostAllocations = 64;
  const std::unique_ptr<cZqData> before = OwnCopy(node);
  for (u64 budget = 0; budget < kMostAllocations; ++budget) {
    StatusCode status;
    {
      AllocationBudget limit(budget);
      status = write();
    }
    if (status == ZQ_OK) return budget;
    EXPECT_EQ(status, ZQ_NO_MEMORY) << budget;
    ExpectSameContent(*before, node);
    if (each_failure) each_failure();
  }
  ADD_FAILURE() << "still failing with " << kMostAllocations << " allocations";
  return kMostAllocations;
}

// Whether node has a description of its own: without one, Info answers the shared default.
inline bool HasOwnInfo(const cZqData& node) {
  static const cZqData bare(0);
  return &node.Info() != &bare.Info();
}

// Number of versions behind root.
inline u64 ChainLength(const cZqData* root) {
  u64 n = 0;
  for (const cZqData* v = root->PreviousVersion(); v; v = v->PreviousVersion()) ++n;
  return n;
}

}  // namespace quor_test

#endif
