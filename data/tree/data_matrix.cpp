// The data matrix of a node: rows of equal length stored one after the other, with a kind
// word and ten cached statistics per row and a flags word per point.
#include "data/tree/data_matrix.h"

#include <cmath>
#include <utility>

#include "arrays/basics/array_storage.h"
#include "data/tree/data_node.h"
#include "quor/arrays.h"
#include "quor/arrays_means.h"
#include "quor/arrays_savitzky_golay.h"
#include "quor/arrays_search.h"
#include "quor/reals.h"
#include "quor/signal_arrays.h"
#include "runtime/core/memory.h"

namespace quor {

namespace {

// The noise level of a row: a cubic Savitzky-Golay fit over 17 points, its residue clipped at
// 3 standard deviations three times.
constexpr u64 kNoiseOrder = 3, kNoiseWindow = 17, kNoiseClippings = 3;
constexpr real kNoiseSigmas = 3.0;

u64 g_allocation_budget = ~0ull;

// False once the test budget is spent.
bool TakeFromBudget(u32* status) {
  if (g_allocation_budget == ~0ull) return true;
  if (g_allocation_budget > 0) {
    --g_allocation_budget;
    return true;
  }
  SetStatus(status, ZQ_NO_MEMORY);
  return false;
}

template <class T>
void Free(T** block) {
  MemKill(reinterpret_cast<void**>(block));
}

template <class T>
void FillWith(T* block, u64 n, T value) {
  FillItems(block, n, &value);
}

}  // namespace

void SetMatrixAllocationBudget(u64 successes) { g_allocation_budget = successes; }

void* MatrixBlockAlloc(u32* status, u64 count, u64 item_size) {
  SetStatus(status, ZQ_OK);
  if (count == 0) return nullptr;
  if (!TakeFromBudget(status)) return nullptr;
  return AllocItems(status, count, item_size);
}

void* MatrixBlockGrow(u32* status, void* block, u64* capacity, u64 needed, u64 item_size) {
  SetStatus(status, ZQ_OK);
  if (needed <= *capacity) return block;
  if (!TakeFromBudget(status)) return block;
  return GrowItems(status, block, capacity, needed, item_size);
}

StatusCode cZqData::SetData(u64 points, u64 rows, u64 grid_type, real start, real end,
                            bool zero_values) {
  ClearMatrix();
  points_ = points;
  rows_ = rows;
  x_grid_type = grid_type;
  x_start = start;
  x_end = end;
  return AllocateMatrix(zero_values);
}

StatusCode cZqData::AllocateMatrix(bool zero_values) {
  FreeBlocks();
  if (rows_ == 0 || points_ == 0) return ZQ_OK;
  u64 values = 0, stats = 0;
  u32 status = ZQ_NO_MEMORY;
  if (CheckedMul(rows_, points_, &values) && CheckedMul(rows_, kRowStatisticCount, &stats)) {
    matrix_ = static_cast<real*>(MatrixBlockAlloc(&status, values, sizeof(real)));
    if (matrix_) row_stats_ = static_cast<real*>(MatrixBlockAlloc(&status, stats, sizeof(real)));
    if (row_stats_) row_kinds_ = static_cast<u32*>(MatrixBlockAlloc(&status, rows_, sizeof(u32)));
    if (row_kinds_)
      point_flags_ = static_cast<u32*>(MatrixBlockAlloc(&status, points_, sizeof(u32)));
  }
  if (!point_flags_) {
    ClearMatrix();
    return status ? status : ZQ_NO_MEMORY;
  }
  if (zero_values) FillWith(matrix_, values, 0.0);
  FillWith(row_stats_, stats, ___NAN);
  FillWith(row_kinds_, rows_, u32{0});
  FillWith(point_flags_, points_, u32{0});
  matrix_capacity_ = values;
  stats_capacity_ = stats;
  kinds_capacity_ = rows_;
  return ZQ_OK;
}

void cZqData::FreeBlocks() {
  Free(&matrix_);
  Free(&row_stats_);
  Free(&row_kinds_);
  Free(&point_flags_);
  matrix_capacity_ = stats_capacity_ = kinds_capacity_ = 0;
}

void cZqData::ClearMatrix() {
  FreeBlocks();
  rows_ = points_ = 0;
}

void cZqData::SwapMatrix(cZqData& other) {
  std::swap(rows_, other.rows_);
  std::swap(points_, other.points_);
  std::swap(matrix_, other.matrix_);
  std::swap(point_flags_, other.point_flags_);
  std::swap(row_stats_, other.row_stats_);
  std::swap(row_kinds_, other.row_kinds_);
  std::swap(matrix_capacity_, other.matrix_capacity_);
  std::swap(stats_capacity_, other.stats_capacity_);
  std::swap(kinds_capacity_, other.kinds_capacity_);
}

StatusCode cZqData::ResizeRows(u64 new_rows) {
  if (new_rows < rows_) return ZQ_ILLEGAL_ARGUMENT;
  if (new_rows == rows_) return ZQ_OK;
  if (points_ == 0) {
    // An empty shape has no blocks, as after AllocateMatrix.
    rows_ = new_rows;
    return ZQ_OK;
  }
  u64 values, stats;
  if (!CheckedMul(new_rows, points_, &values) || !CheckedMul(new_rows, kRowStatisticCount, &stats))
    return ZQ_NO_MEMORY;
  // Each block grows in place of the old one and keeps it when it cannot grow, so a failure
  // anywhere leaves every row as it was (some blocks merely roomier).
  u32 status;
  matrix_ = static_cast<real*>(
      MatrixBlockGrow(&status, matrix_, &matrix_capacity_, values, sizeof(real)));
  if (status) return status;
  row_stats_ = static_cast<real*>(
      MatrixBlockGrow(&status, row_stats_, &stats_capacity_, stats, sizeof(real)));
  if (status) return status;
  row_kinds_ = static_cast<u32*>(
      MatrixBlockGrow(&status, row_kinds_, &kinds_capacity_, new_rows, sizeof(u32)));
  if (status) return status;
  const u64 old_values = rows_ * points_;
  FillWith(matrix_ + old_values, values - old_values, 0.0);
  FillWith(row_stats_ + rows_ * kRowStatisticCount, stats - rows_ * kRowStatisticCount, ___NAN);
  FillWith(row_kinds_ + rows_, new_rows - rows_, u32{0});
  rows_ = new_rows;
  return ZQ_OK;
}

StatusCode cZqData::AppendRow(const real* values, u64 n, u64* index) {
  if (index) *index = ~0ull;
  if (!values) return ZQ_OK;
  u64 row;
  if (rows_ == 0) {
    if (n == 0) return ZQ_OK;
    ClearMatrix();
    points_ = n;
    rows_ = 1;
    if (StatusCode status = AllocateMatrix()) return status;
    row = 0;
  } else {
    if (n != points_) return ZQ_ILLEGAL_DATA_SIZE;
    row = rows_;
    if (StatusCode status = ResizeRows(rows_ + 1)) return status;
  }
  if (n > 0) CopyItems(values, n, matrix_ + row * points_);
  if (index) *index = row;
  return ZQ_OK;
}

StatusCode cZqData::SetRow(const real* values, u64 n, u64 r) {
  if (!values) return ZQ_OK;
  if (n != points_) return ZQ_ILLEGAL_DATA_SIZE;
  if (points_ == 0) return ZQ_OK;
  if (r >= rows_ || !matrix_) return ZQ_MISSING_INPUT;
  CopyItems(values, n, matrix_ + r * points_);
  return ZQ_OK;
}

real* cZqData::GetRow(u64 r) const {
  if (r >= rows_ || !matrix_) return nullptr;
  return matrix_ + r * points_;
}

real cZqData::RowScale(u64 r) { return GetRowStatistic(r, ROW_STAT_SCALE); }

real cZqData::GetRowStatistic(u64 r, u64 k) {
  if (r >= rows_ || k >= kRowStatisticCount || !row_stats_) return ___NAN;
  const real& entry = row_stats_[r * kRowStatisticCount + k];
  // A noise level that a step has stored stands until it is computed anew on purpose.
  if (k == ROW_STAT_NOISE && !rIsNAN(entry)) return entry;
  ComputeRowStatistic(r, k, 0, kWholeRow);
  return entry;
}

StatusCode cZqData::ComputeRowStatistic(u64 r, u64 k, u64 first, u64 last) {
  if (r >= rows_ || k >= kRowStatisticCount) return ZQ_ILLEGAL_ARGUMENT;
  if (first == kWholeRow) first = 0;
  if (last == kWholeRow || last >= points_) last = points_ - 1;
  const u64 count = last - first + 1;
  if (count == 0) return ZQ_OK;
  if (count > points_) return ZQ_ILLEGAL_PARAMETERS;
  if (!matrix_ || !row_stats_) return ZQ_MISSING_INPUT;
  real* entries = row_stats_ + r * kRowStatisticCount;
  const real* values = matrix_ + r * points_ + first;
  switch (k) {
    case ROW_STAT_NOISE: {
      real noise;
      const StatusCode status = RArrNoiseEstimateBySavitskyGolay(
          count, values, &noise, nullptr, kNoiseOrder, kNoiseWindow, kNoiseClippings, kNoiseSigmas);
      if (status != ZQ_OK) return status;
      entries[ROW_STAT_NOISE] = noise;
      return ZQ_OK;
    }
    case ROW_STAT_MEAN:
      entries[ROW_STAT_MEAN] = RArrMeanA(count, values);
      return ZQ_OK;
    case ROW_STAT_MINIMUM:
    case ROW_STAT_MAXIMUM: {
      u64 low, high;
      if (!std::isfinite(RArrRangeMinMax(count, values, &low, &high))) return ZQ_MISSING_INPUT;
      entries[ROW_STAT_MINIMUM] = values[low];
      entries[ROW_STAT_MAXIMUM] = values[high];
      return ZQ_OK;
    }
    case ROW_STAT_MAX_MODULUS:
    case ROW_STAT_MAX_POWER: {
      // The complex signal of rows 1 and 2, whichever row is asked.
      if (rows_ < 3) return ZQ_MISSING_INPUT;
      u32 status;
      real* signal = SArrNewFromTwoRArrs(&status, count, matrix_ + points_ + first,
                                         matrix_ + 2 * points_ + first);
      if (!signal) return status ? status : ZQ_NO_MEMORY;
      entries[k] = k == ROW_STAT_MAX_MODULUS ? SArrMaxMagnitude(count, signal, nullptr)
                                             : SArrMaxPower(count, signal, nullptr);
      SArrKill(reinterpret_cast<void**>(&signal));
      return ZQ_OK;
    }
    case ROW_STAT_SCALE:
      if (rIsNAN(entries[k])) entries[k] = 1.0;
      return ZQ_OK;
    default:
      return ZQ_OK;  // 0 to 2 are never computed
  }
}

real cZqData::GetValue(u64 i, u64 r, bool scaled) {
  const real* row = GetRow(r);
  if (!row || i >= points_) return ___NAN;
  return scaled ? row[i] * RowScale(r) : row[i];
}

StatusCode cZqData::GetRowAsRArr(real** array, u64* count, u64 r, real factor) const {
  if (count) *count = 0;
  if (!array) return ZQ_MISSING_OUTPUT_BUFFER;
  *array = nullptr;
  const real* row = GetRow(r);
  if (!row || points_ == 0) return ZQ_MISSING_INPUT;
  u32 status;
  real* out = RArrNew(&status, points_);
  if (!out) return status;
  for (u64 i = 0; i < points_; ++i) out[i] = factor * row[i];
  *array = out;
  if (count) *count = points_;
  return ZQ_OK;
}

StatusCode cZqData::GetRowsAsSArr(real** array, u64* count, u64 r, real factor) const {
  if (count) *count = 0;
  if (!array) return ZQ_MISSING_OUTPUT_BUFFER;
  *array = nullptr;
  // r < rows - 1 rather than r + 1 < rows, which wraps for r = all ones.
  if (!matrix_ || points_ == 0 || rows_ < 2 || r >= rows_ - 1) return ZQ_MISSING_INPUT;
  u32 status;
  real* out = SArrNew(&status, points_);
  if (!out) return status;
  const real* re = GetRow(r);
  const real* im = GetRow(r + 1);
  for (u64 i = 0; i < points_; ++i) {
    out[i] = factor * re[i];
    out[points_ + i] = factor * im[i];
  }
  *array = out;
  if (count) *count = points_;
  return ZQ_OK;
}

}  // namespace quor
