#include "data/tree/data_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "data/data_node_fixture.h"
#include "data/tree/data_node.h"
#include "quor/memory.h"
#include "quor/reals.h"
#include "quor/status.h"

namespace data_tree_data_matrix_test {

using namespace quor;
using quor_test::AllocationBudget;

constexpr u64 kAllOnes = ~0ull;

std::vector<real> Row(u64 n, real base) {
  std::vector<real> v(n);
  for (u64 i = 0; i < n; ++i) v[i] = base + i;
  return v;
}

// Row r holds base 100 * r + point, statistic 9 of row r the value r + 0.5, kind r.
void ExpectRowsIntact(const cZqData& node, u64 rows, u64 points) {
  ASSERT_EQ(node.Rows(), rows);
  ASSERT_EQ(node.Points(), points);
  for (u64 r = 0; r < rows; ++r) {
    for (u64 i = 0; i < points; ++i) EXPECT_EQ(node.GetRow(r)[i], 100.0 * r + i);
    EXPECT_EQ(node.RowStatistics()[r * kRowStatisticCount + ROW_STAT_SCALE], r + 0.5);
    EXPECT_EQ(node.RowKinds()[r], r);
  }
  EXPECT_EQ(node.PointFlags()[points - 1], 0xABu);
}

void AppendMarkedRows(cZqData* node, u64 rows, u64 points) {
  for (u64 r = node->Rows(); r < rows; ++r) {
    const std::vector<real> v = Row(points, 100.0 * r);
    u64 index;
    ASSERT_EQ(node->AppendRow(v.data(), points, &index), ZQ_OK);
    ASSERT_EQ(index, r);
    node->RowStatistics()[r * kRowStatisticCount + ROW_STAT_SCALE] = r + 0.5;
    node->RowKinds()[r] = static_cast<u32>(r);
  }
  node->PointFlags()[points - 1] = 0xAB;
}

TEST(DataMatrix, SetDataMakesAZeroMatrixWithUndefinedStatistics) {
  cZqData node(0);
  ASSERT_EQ(node.SetData(5, 3, 2, 0.01, 10.0), ZQ_OK);
  EXPECT_EQ(node.Points(), 5u);
  EXPECT_EQ(node.Rows(), 3u);
  EXPECT_EQ(node.GetValueCount(), 15u);
  EXPECT_EQ(node.x_grid_type, 2u);
  EXPECT_EQ(node.x_start, 0.01);
  EXPECT_EQ(node.x_end, 10.0);
  for (u64 i = 0; i < 15; ++i) EXPECT_EQ(node.Matrix()[i], 0.0);
  for (u64 i = 0; i < 30; ++i) EXPECT_TRUE(std::isnan(node.RowStatistics()[i]));
  // Kinds and flags read ROW_DATA and 0 without blocks of their own.
  EXPECT_EQ(std::as_const(node).RowKinds(), nullptr);
  EXPECT_EQ(std::as_const(node).PointFlags(), nullptr);
  for (u64 r = 0; r < 3; ++r) EXPECT_EQ(node.KindOfRow(r), u32{ROW_DATA});
  for (u64 i = 0; i < 5; ++i) EXPECT_EQ(node.FlagsOfPoint(i), 0u);
  // Rows are contiguous: point i of row r at r * points + i.
  EXPECT_EQ(node.GetRow(2), node.Matrix() + 10);

  // Allocating again replaces the blocks (the leak sanitizer sees the old ones go).
  node.GetRow(1)[1] = 3.0;
  ASSERT_EQ(node.AllocateMatrix(), ZQ_OK);
  EXPECT_EQ(node.GetRow(1)[1], 0.0);

  node.ClearMatrix();
  EXPECT_FALSE(node.HasMatrix());
  EXPECT_EQ(node.Rows(), 0u);
  EXPECT_EQ(node.Points(), 0u);
  EXPECT_EQ(node.x_grid_type, 2u);
  EXPECT_EQ(node.x_end, 10.0);
}

TEST(DataMatrix, EmptyShapeStoresItsNumbersAndAllocatesNothing) {
  cZqData node(0);
  ASSERT_EQ(node.SetData(0, 3, 1, 0.0, 1.0), ZQ_OK);
  EXPECT_EQ(node.Rows(), 3u);
  EXPECT_EQ(node.Points(), 0u);
  EXPECT_FALSE(node.HasMatrix());
  EXPECT_EQ(node.RowStatistics(), nullptr);
  EXPECT_EQ(node.GetValueCount(), 0u);
  const real v = 1.0;
  EXPECT_EQ(node.SetRow(&v, 0, 1), ZQ_OK);
  // Rows of no points may still be counted up; no block appears.
  u64 index;
  EXPECT_EQ(node.AppendRow(&v, 0, &index), ZQ_OK);
  EXPECT_EQ(index, 3u);
  EXPECT_EQ(node.Rows(), 4u);
  EXPECT_FALSE(node.HasMatrix());
  EXPECT_EQ(node.RowKinds(), nullptr);
}

TEST(DataMatrix, FailedAllocationLeavesNoMatrix) {
  // The one block made with the matrix (its values; statistics, kinds and flags come when one
  // is stored) fails; sizes whose product cannot be held never reach the heap.
  {
    AllocationBudget none(0);
    cZqData node(0);
    EXPECT_EQ(node.SetData(8, 3, 1, 0.0, 1.0), ZQ_NO_MEMORY);
    EXPECT_FALSE(node.HasMatrix());
    EXPECT_EQ(node.RowStatistics(), nullptr);
    EXPECT_EQ(node.RowKinds(), nullptr);
    EXPECT_EQ(node.PointFlags(), nullptr);
    EXPECT_EQ(node.Rows(), 0u);
    EXPECT_EQ(node.Points(), 0u);
  }
  struct Shape {
    u64 points, rows;
  };
  for (const Shape& s : {Shape{u64{1} << 62, 8}, Shape{u64{1} << 61, 1}, Shape{4, u64{1} << 61},
                         Shape{kAllOnes, kAllOnes}}) {
    cZqData node(0);
    EXPECT_EQ(node.SetData(s.points, s.rows, 1, 0.0, 1.0), ZQ_NO_MEMORY);
    EXPECT_FALSE(node.HasMatrix());
    EXPECT_EQ(node.Rows(), 0u);
  }
}

TEST(DataMatrix, AppendRowBuildsTheMatrixRowByRow) {
  cZqData node(0);
  u64 index = 5;
  const std::vector<real> a = Row(4, 0.0);
  EXPECT_EQ(node.AppendRow(nullptr, 4, &index), ZQ_OK);
  EXPECT_EQ(index, kAllOnes);
  EXPECT_EQ(node.AppendRow(a.data(), 0, &index), ZQ_OK);
  EXPECT_EQ(index, kAllOnes);
  EXPECT_FALSE(node.HasMatrix());
  EXPECT_EQ(node.Rows(), 0u);

  ASSERT_EQ(node.AppendRow(a.data(), 4, &index), ZQ_OK);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(node.Rows(), 1u);
  EXPECT_EQ(node.Points(), 4u);
  node.RowStatistics()[ROW_STAT_NOISE] = 0.125;
  node.RowKinds()[0] = ROW_FIT;
  node.PointFlags()[3] = 1;

  const std::vector<real> b = Row(4, 10.0);
  ASSERT_EQ(node.AppendRow(b.data(), 4, &index), ZQ_OK);
  EXPECT_EQ(index, 1u);
  for (u64 i = 0; i < 4; ++i) {
    EXPECT_EQ(node.GetRow(0)[i], a[i]);
    EXPECT_EQ(node.GetRow(1)[i], b[i]);
  }
  EXPECT_EQ(node.RowStatistics()[ROW_STAT_NOISE], 0.125);
  EXPECT_EQ(node.RowKinds()[0], static_cast<u32>(ROW_FIT));
  EXPECT_EQ(node.PointFlags()[3], 1u);
  // The new row starts with undefined statistics and kind 0.
  for (u64 k = 0; k < kRowStatisticCount; ++k)
    EXPECT_TRUE(std::isnan(node.RowStatistics()[kRowStatisticCount + k]));
  EXPECT_EQ(node.RowKinds()[1], 0u);

  const std::vector<real> c = Row(5, 0.0);
  EXPECT_EQ(node.AppendRow(c.data(), 5, &index), ZQ_ILLEGAL_DATA_SIZE);
  EXPECT_EQ(index, kAllOnes);
  EXPECT_EQ(node.Rows(), 2u);
  EXPECT_EQ(node.AppendRow(c.data(), 4, nullptr), ZQ_OK);
  EXPECT_EQ(node.Rows(), 3u);
}

TEST(DataMatrix, ManyAppendedRowsReadBackAndGrowGeometrically) {
  constexpr u64 kRows = 1000, kPoints = 7;
  cZqData node(0);
  // Four blocks for the first row, then a few dozen enlargements of the three row blocks in
  // all: a copy per appended row would need thousands.
  AllocationBudget limit(4 + 3 * 25);
  AppendMarkedRows(&node, kRows, kPoints);
  ExpectRowsIntact(node, kRows, kPoints);
}

TEST(DataMatrix, FailedGrowthKeepsEveryRow) {
  // The first, second or third row block fails to grow; the rows already there survive and
  // appending goes on once memory is back.
  for (u64 budget = 0; budget < 3; ++budget) {
    SCOPED_TRACE(budget);
    cZqData node(0);
    AppendMarkedRows(&node, 1, 6);
    {
      AllocationBudget limit(budget);
      const std::vector<real> v = Row(6, 100.0);
      u64 index = 0;
      EXPECT_EQ(node.AppendRow(v.data(), 6, &index), ZQ_NO_MEMORY);
      EXPECT_EQ(index, kAllOnes);
      ExpectRowsIntact(node, 1, 6);
    }
    AppendMarkedRows(&node, 40, 6);
    ExpectRowsIntact(node, 40, 6);
  }
}

TEST(DataMatrix, SetRowChecksSizeBeforeRow) {
  cZqData node(0);
  ASSERT_EQ(node.SetData(3, 2, 1, 0.0, 1.0), ZQ_OK);
  const std::vector<real> v = Row(3, 7.0);
  struct Case {
    const real* values;
    u64 n, row;
    StatusCode expected;
  };
  const Case cases[] = {
      {nullptr, 3, 0, ZQ_OK},
      {v.data(), 2, 0, ZQ_ILLEGAL_DATA_SIZE},
      {v.data(), 2, 9, ZQ_ILLEGAL_DATA_SIZE},  // the size is tested first
      {v.data(), 3, 2, ZQ_MISSING_INPUT},
      {v.data(), 3, kAllOnes, ZQ_MISSING_INPUT},
  };
  for (const Case& c : cases) EXPECT_EQ(node.SetRow(c.values, c.n, c.row), c.expected);
  for (u64 i = 0; i < 6; ++i) EXPECT_EQ(node.Matrix()[i], 0.0);
  ASSERT_EQ(node.SetRow(v.data(), 3, 1), ZQ_OK);
  for (u64 i = 0; i < 3; ++i) {
    EXPECT_EQ(node.GetRow(0)[i], 0.0);
    EXPECT_EQ(node.GetRow(1)[i], v[i]);
  }
  EXPECT_EQ(node.GetRow(2), nullptr);
  EXPECT_EQ(node.GetRow(kAllOnes), nullptr);
}

TEST(DataMatrix, ScaledValuesUndoANormalisation) {
  cZqData node(0);
  const std::vector<real> x = Row(4, 0.0), y = Row(4, 3.0);
  node.AppendRow(x.data(), 4, nullptr);
  node.AppendRow(y.data(), 4, nullptr);
  real* scale = &node.RowStatistics()[kRowStatisticCount + ROW_STAT_SCALE];
  EXPECT_TRUE(std::isnan(*scale));
  // On a new matrix the stored value comes back and 1.0 is left in the cache.
  EXPECT_EQ(node.GetValue(2, 1, true), 5.0);
  EXPECT_EQ(*scale, 1.0);
  // A normalisation by 4: the values are multiplied and the Scale divided.
  for (u64 i = 0; i < 4; ++i) node.GetRow(1)[i] *= 4.0;
  *scale /= 4.0;
  EXPECT_EQ(node.GetValue(2, 1, false), 20.0);
  EXPECT_EQ(node.GetValue(2, 1, true), 5.0);
  EXPECT_TRUE(std::isnan(node.GetValue(4, 1, false)));
  EXPECT_TRUE(std::isnan(node.GetValue(0, 2, true)));
  EXPECT_TRUE(std::isnan(node.RowScale(2)));
}

TEST(DataMatrix, RowAsRealArray) {
  cZqData node(0);
  const std::vector<real> x = Row(3, 1.0);
  node.AppendRow(x.data(), 3, nullptr);
  node.RowStatistics()[ROW_STAT_SCALE] = 10.0;  // unscaled values are taken
  real* array = reinterpret_cast<real*>(1);
  u64 count = 99;
  ASSERT_EQ(node.GetRowAsRArr(&array, &count, 0, -2.0), ZQ_OK);
  ASSERT_EQ(count, 3u);
  for (u64 i = 0; i < 3; ++i) EXPECT_EQ(array[i], -2.0 * x[i]);
  RArrKill(reinterpret_cast<void**>(&array));

  array = reinterpret_cast<real*>(1);
  EXPECT_EQ(node.GetRowAsRArr(&array, &count, 1, 1.0), ZQ_MISSING_INPUT);
  EXPECT_EQ(array, nullptr);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(node.GetRowAsRArr(nullptr, &count, 0, 1.0), ZQ_MISSING_OUTPUT_BUFFER);
  cZqData empty(0);
  EXPECT_EQ(empty.GetRowAsRArr(&array, &count, 0, 1.0), ZQ_MISSING_INPUT);
}

TEST(DataMatrix, TwoRowsAsSplitComplexArray) {
  cZqData node(0);
  const std::vector<real> x = Row(4, 0.0), re = Row(4, 10.0), im = Row(4, 20.0);
  node.AppendRow(x.data(), 4, nullptr);
  node.AppendRow(re.data(), 4, nullptr);
  node.AppendRow(im.data(), 4, nullptr);
  real* array = nullptr;
  u64 count = 0;
  ASSERT_EQ(node.GetRowsAsSArr(&array, &count, 1, 0.5), ZQ_OK);
  ASSERT_EQ(count, 4u);
  for (u64 i = 0; i < 4; ++i) {
    EXPECT_EQ(array[i], 0.5 * re[i]);
    EXPECT_EQ(array[4 + i], 0.5 * im[i]);
  }
  RArrKill(reinterpret_cast<void**>(&array));
  // The last row has no partner, nor has a row past the end (all ones must not wrap to 0).
  for (u64 r : {u64{2}, u64{3}, kAllOnes}) {
    EXPECT_EQ(node.GetRowsAsSArr(&array, &count, r, 1.0), ZQ_MISSING_INPUT) << r;
    EXPECT_EQ(array, nullptr);
    EXPECT_EQ(count, 0u);
  }
}

}  // namespace data_tree_data_matrix_test
