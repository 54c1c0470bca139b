// The data matrix of a node: rows of equal length stored one after the other, with a kind
// word and ten cached statistics per row and a flags word per point (the statistics, the kinds
// and the flags each made when the first entry is stored).
#include "data/tree/data_matrix.h"

#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "data/tree/data_node.h"
#include "quor/arrays.h"
#include "quor/arrays_means.h"
#include "quor/arrays_savitzky_golay.h"
#include "quor/arrays_search.h"
#include "quor/reals.h"
#include "quor/signal_arrays.h"
#include "runtime/core/array_storage.h"
#include "runtime/core/memory.h"

namespace quor {

namespace {

// The noise level of a row: a cubic Savitzky-Golay fit over 17 points, its residue clipped at
// 3 standard deviations three times.
constexpr u64 kNoiseOrder = 3, kNoiseWindow = 17, kNoiseClippings = 3;
constexpr real kNoiseSigmas = 3.0;

u64 g_allocation_budget = ~0ull;

template <class T>
void Free(T** block) {
  MemKill(reinterpret_cast<void**>(block));
}

template <class T>
void FillWith(T* block, u64 n, T value) {
  FillItems(block, n, &value);
}

// What writable (one of the node's Writable... members) gives, or std::bad_alloc when the
// block could not be made the node's own: the accessors built on it have no status to answer,
// and a null row would be written through.
template <class T>
T* OrThrow(cZqData* node, T* (cZqData::*writable)(u32*)) {
  u32 status;
  T* items = (node->*writable)(&status);
  if (status != ZQ_OK) throw std::bad_alloc();
  return items;
}

// The items of a block for writing (see SharedItems::Write); a node with a matrix that has not
// made the block yet gets it first, every item fill.
template <class T>
T* WritableOrMade(SharedItems<T>* items, u64 count, T fill, bool has_matrix, u32* status) {
  return has_matrix ? items->WriteOrMake(count, fill, status) : items->Write(count, status);
}

// Word i of the block that writable gives becomes word.
StatusCode WriteWord(cZqData* node, u32* (cZqData::*writable)(u32*), u64 i, u32 word) {
  u32 status;
  u32* words = (node->*writable)(&status);
  if (!words) return status ? status : ZQ_NO_MEMORY;
  words[i] = word;
  return ZQ_OK;
}

}  // namespace

bool TakeMatrixAllocation(u32* status) {
  if (g_allocation_budget == ~0ull) return true;
  if (g_allocation_budget > 0) {
    --g_allocation_budget;
    return true;
  }
  SetStatus(status, ZQ_NO_MEMORY);
  return false;
}

void SetMatrixAllocationBudget(u64 successes) { g_allocation_budget = successes; }

void* MatrixBlockAlloc(u32* status, u64 count, u64 item_size) {
  SetStatus(status, ZQ_OK);
  if (count == 0) return nullptr;
  if (!TakeMatrixAllocation(status)) return nullptr;
  return AllocItems(status, count, item_size);
}

void* MatrixBlockGrow(u32* status, void* block, u64* capacity, u64 needed, u64 item_size) {
  SetStatus(status, ZQ_OK);
  if (needed <= *capacity) return block;
  if (!TakeMatrixAllocation(status)) return block;
  return GrowItems(status, block, capacity, needed, item_size);
}

// ---- Shared blocks ----

template <class T>
typename SharedItems<T>::Header* SharedItems<T>::NewBlock(u64 capacity, u32* status) {
  u64 items;
  if (!CheckedAdd(capacity, kHeaderItems, &items)) {
    SetStatus(status, ZQ_NO_MEMORY);
    return nullptr;
  }
  void* block = MatrixBlockAlloc(status, items, sizeof(T));
  return block ? new (block) Header{{}, capacity} : nullptr;
}

template <class T>
T* SharedItems<T>::Adopt(Header* block) {
  Release();
  block_ = block;
  return ItemsOf(block);
}

template <class T>
void SharedItems<T>::Release() {
  if (!block_) return;
  if (block_->holders.Drop()) {
    block_->~Header();
    Free(&block_);
  }
  block_ = nullptr;
}

template <class T>
void SharedItems<T>::Share(const SharedItems& other) {
  if (other.block_ == block_) return;
  if (other.block_) other.block_->holders.Add();
  Release();
  block_ = other.block_;
}

template <class T>
T* SharedItems<T>::Allocate(u64 count, u32* status) {
  Release();
  SetStatus(status, ZQ_OK);
  if (count == 0) return nullptr;
  Header* block = NewBlock(count, status);
  return block ? Adopt(block) : nullptr;
}

template <class T>
T* SharedItems<T>::CopyToOwnBlock(u64 needed, u64 count, u32* status) {
  Header* block = NewBlock(needed, status);
  if (!block) return nullptr;
  CopyItems(static_cast<const T*>(ItemsOf(block_)), count, ItemsOf(block));
  return Adopt(block);
}

template <class T>
T* SharedItems<T>::GrowOwnBlock(u64 needed, u32* status) {
  u64 room = block_->capacity + kHeaderItems, wanted;
  if (!CheckedAdd(needed, kHeaderItems, &wanted)) {
    SetStatus(status, ZQ_NO_MEMORY);
    return nullptr;
  }
  void* grown = MatrixBlockGrow(status, block_, &room, wanted, sizeof(T));
  if (*status != ZQ_OK) return nullptr;
  // The block may have moved: its header is made anew where it is now, still held by one.
  block_ = new (grown) Header{{}, room - kHeaderItems};
  return ItemsOf(block_);
}

template <class T>
T* SharedItems<T>::Write(u64 count, u32* status) {
  u32 ignored;
  if (!status) status = &ignored;
  *status = ZQ_OK;
  if (!block_) return nullptr;
  return IsShared() ? CopyToOwnBlock(count, count, status) : ItemsOf(block_);
}

template <class T>
T* SharedItems<T>::WriteOrMake(u64 count, T fill, u32* status) {
  if (block_) return Write(count, status);
  T* made = Allocate(count, status);
  if (made) FillWith(made, count, fill);
  return made;
}

template <class T>
T* SharedItems<T>::Reserve(u64 needed, u64 count, u32* status) {
  if (!block_) return Allocate(needed, status);
  if (IsShared()) return CopyToOwnBlock(needed, count, status);
  return GrowOwnBlock(needed, status);
}

template class SharedItems<real>;
template class SharedItems<u32>;

// ---- The matrix of a node ----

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
  u64 values = 0;
  u32 status = ZQ_NO_MEMORY;
  real* matrix = CheckedMul(rows_, points_, &values) ? values_.Allocate(values, &status) : nullptr;
  if (!matrix) {
    ClearMatrix();
    return status ? status : ZQ_NO_MEMORY;
  }
  if (zero_values) FillWith(matrix, values, 0.0);
  return ZQ_OK;
}

void cZqData::FreeBlocks() {
  values_.Release();
  row_stats_.Release();
  row_kinds_.Release();
  point_flags_.Release();
}

void cZqData::ClearMatrix() {
  FreeBlocks();
  rows_ = points_ = 0;
}

void cZqData::ShareMatrixOf(const cZqData& source) {
  rows_ = source.rows_;
  points_ = source.points_;
  values_.Share(source.values_);
  row_stats_.Share(source.row_stats_);
  row_kinds_.Share(source.row_kinds_);
  point_flags_.Share(source.point_flags_);
}

void cZqData::SwapMatrix(cZqData& other) {
  std::swap(rows_, other.rows_);
  std::swap(points_, other.points_);
  values_.Swap(other.values_);
  point_flags_.Swap(other.point_flags_);
  row_stats_.Swap(other.row_stats_);
  row_kinds_.Swap(other.row_kinds_);
}

real* cZqData::WritableValues(u32* status) { return values_.Write(rows_ * points_, status); }
real* cZqData::WritableStatistics(u32* status) {
  return WritableOrMade(&row_stats_, rows_ * kRowStatisticCount, real{___NAN}, HasMatrix(), status);
}
u32* cZqData::WritableKinds(u32* status) {
  return WritableOrMade(&row_kinds_, rows_, u32{ROW_DATA}, HasMatrix(), status);
}
u32* cZqData::WritableFlags(u32* status) {
  return WritableOrMade(&point_flags_, points_, u32{0}, HasMatrix(), status);
}

real* cZqData::Matrix() { return OrThrow(this, &cZqData::WritableValues); }
u32* cZqData::PointFlags() { return OrThrow(this, &cZqData::WritableFlags); }
real* cZqData::RowStatistics() { return OrThrow(this, &cZqData::WritableStatistics); }
u32* cZqData::RowKinds() { return OrThrow(this, &cZqData::WritableKinds); }

u32 cZqData::KindOfRow(u64 r) const {
  const u32* kinds = row_kinds_.Read();
  return kinds && r < rows_ ? kinds[r] : u32{ROW_DATA};
}

u32 cZqData::FlagsOfPoint(u64 i) const {
  const u32* flags = point_flags_.Read();
  return flags && i < points_ ? flags[i] : 0;
}

StatusCode cZqData::SetKindOfRow(u64 r, u32 kind) {
  if (r >= rows_ || !HasMatrix()) return ZQ_ILLEGAL_ARGUMENT;
  return KindOfRow(r) == kind ? ZQ_OK : WriteWord(this, &cZqData::WritableKinds, r, kind);
}

StatusCode cZqData::SetFlagsOfPoint(u64 i, u32 flags) {
  if (i >= points_ || !HasMatrix()) return ZQ_ILLEGAL_ARGUMENT;
  return FlagsOfPoint(i) == flags ? ZQ_OK : WriteWord(this, &cZqData::WritableFlags, i, flags);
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
  // Each block grows (or, when shared, is copied into a new block) and keeps the old one when
  // it cannot, so a failure anywhere leaves every row as it was (some blocks merely roomier or
  // no longer shared). Statistics and kinds grow only where some were stored.
  const u64 old_values = rows_ * points_, old_stats = rows_ * kRowStatisticCount;
  u32 status;
  real* matrix = values_.Reserve(values, old_values, &status);
  if (!matrix) return status;
  real* row_stats = nullptr;
  if (row_stats_.Read()) {
    row_stats = row_stats_.Reserve(stats, old_stats, &status);
    if (!row_stats) return status;
  }
  u32* row_kinds = nullptr;
  if (row_kinds_.Read()) {
    row_kinds = row_kinds_.Reserve(new_rows, rows_, &status);
    if (!row_kinds) return status;
  }
  FillWith(matrix + old_values, values - old_values, 0.0);
  if (row_stats) FillWith(row_stats + old_stats, stats - old_stats, ___NAN);
  if (row_kinds) FillWith(row_kinds + rows_, new_rows - rows_, u32{ROW_DATA});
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
  // The blocks were just made or grown: this node's own.
  if (n > 0) CopyItems(values, n, WritableValues(nullptr) + row * points_);
  if (index) *index = row;
  return ZQ_OK;
}

StatusCode cZqData::SetRow(const real* values, u64 n, u64 r) {
  if (!values) return ZQ_OK;
  if (n != points_) return ZQ_ILLEGAL_DATA_SIZE;
  if (points_ == 0) return ZQ_OK;
  if (r >= rows_ || !HasMatrix()) return ZQ_MISSING_INPUT;
  u32 status;
  real* matrix = WritableValues(&status);
  if (!matrix) return status;
  CopyItems(values, n, matrix + r * points_);
  return ZQ_OK;
}

const real* cZqData::GetRow(u64 r) const {
  if (r >= rows_ || !HasMatrix()) return nullptr;
  return values_.Read() + r * points_;
}

real* cZqData::GetRow(u64 r) {
  if (r >= rows_ || !HasMatrix()) return nullptr;
  return Matrix() + r * points_;
}

real cZqData::RowScale(u64 r) { return GetRowStatistic(r, ROW_STAT_SCALE); }

real cZqData::CachedRowStatistic(u64 r, u64 k) const {
  const real* stats = row_stats_.Read();
  if (!stats || r >= rows_ || k >= kRowStatisticCount) return ___NAN;
  return stats[r * kRowStatisticCount + k];
}

real cZqData::GetRowStatistic(u64 r, u64 k) {
  if (r >= rows_ || k >= kRowStatisticCount || !HasMatrix()) return ___NAN;
  // A noise level that a step has stored stands until it is computed anew on purpose.
  const real noise = CachedRowStatistic(r, ROW_STAT_NOISE);
  if (k == ROW_STAT_NOISE && !rIsNAN(noise)) return noise;
  ComputeRowStatistic(r, k, 0, kWholeRow);
  return CachedRowStatistic(r, k);
}

StatusCode cZqData::ComputeRowStatistic(u64 r, u64 k, u64 first, u64 last) {
  if (r >= rows_ || k >= kRowStatisticCount) return ZQ_ILLEGAL_ARGUMENT;
  if (first == kWholeRow) first = 0;
  if (last == kWholeRow || last >= points_) last = points_ - 1;
  const u64 count = last - first + 1;
  if (count == 0) return ZQ_OK;
  if (count > points_) return ZQ_ILLEGAL_PARAMETERS;
  const real* matrix = values_.Read();
  if (!matrix) return ZQ_MISSING_INPUT;
  // The row's entries are computed aside and stored only when they changed, so that a
  // statistic that cannot be had, or one the cache already holds, leaves the cache (and its
  // sharing with other versions) as it was; a node without cache holds undefined entries.
  real cached[kRowStatisticCount], entries[kRowStatisticCount];
  for (u64 i = 0; i < kRowStatisticCount; ++i) entries[i] = cached[i] = CachedRowStatistic(r, i);
  const real* values = matrix + r * points_ + first;
  switch (k) {
    case ROW_STAT_NOISE: {
      const StatusCode status =
          RArrNoiseEstimateBySavitskyGolay(count, values, &entries[k], nullptr, kNoiseOrder,
                                           kNoiseWindow, kNoiseClippings, kNoiseSigmas);
      if (status != ZQ_OK) return status;
      break;
    }
    case ROW_STAT_MEAN:
      entries[k] = RArrMeanA(count, values);
      break;
    case ROW_STAT_MINIMUM:
    case ROW_STAT_MAXIMUM: {
      u64 low, high;
      if (!std::isfinite(RArrRangeMinMax(count, values, &low, &high))) return ZQ_MISSING_INPUT;
      entries[ROW_STAT_MINIMUM] = values[low];
      entries[ROW_STAT_MAXIMUM] = values[high];
      break;
    }
    case ROW_STAT_MAX_MODULUS:
    case ROW_STAT_MAX_POWER: {
      // The complex signal of rows 1 and 2, whichever row is asked.
      if (rows_ < 3) return ZQ_MISSING_INPUT;
      u32 status;
      real* signal = SArrNewFromTwoRArrs(&status, count, matrix + points_ + first,
                                         matrix + 2 * points_ + first);
      if (!signal) return status ? status : ZQ_NO_MEMORY;
      entries[k] = k == ROW_STAT_MAX_MODULUS ? SArrMaxMagnitude(count, signal, nullptr)
                                             : SArrMaxPower(count, signal, nullptr);
      SArrKill(reinterpret_cast<void**>(&signal));
      break;
    }
    case ROW_STAT_SCALE:
      if (rIsNAN(entries[k])) entries[k] = 1.0;
      break;
    default:
      return ZQ_OK;  // 0 to 2 are never computed
  }
  if (std::memcmp(entries, cached, sizeof entries) == 0) return ZQ_OK;
  u32 status;
  real* stats = WritableStatistics(&status);
  if (!stats) return status;
  CopyItems(static_cast<const real*>(entries), kRowStatisticCount, stats + r * kRowStatisticCount);
  return ZQ_OK;
}

real cZqData::GetValue(u64 i, u64 r, bool scaled) {
  const real* row = std::as_const(*this).GetRow(r);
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
  if (!HasMatrix() || points_ == 0 || rows_ < 2 || r >= rows_ - 1) return ZQ_MISSING_INPUT;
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
