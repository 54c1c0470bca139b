// Where the fits keep their results in the data tree: fitted curves as rows of the fitted
// node's matrix (marked by their row kind), and the discrete rate components and rate
// distributions as points of the node's linked result node (row 0 the rates, row 1 their
// amplitudes; the components first, their count in the owner's count slot). A node's result
// values are a block of their own, made on the first write and shared by copies until one
// writes; the item after the values holds the layout of the fit that stored them, so that it
// goes wherever they go.
#include <cmath>
#include <memory>
#include <new>

#include "data/tree/data_node.h"
#include "quor/arrays_search.h"
#include "quor/reals.h"
#include "runtime/core/array_storage.h"
#include "runtime/core/memory.h"

namespace quor {

namespace {

// A part of the new content of a result node: n points of the rows xs and ys.
struct PointRun {
  const real* xs;
  const real* ys;
  u64 n;
};

// The result values and, after them, the layout of the fit that stored them (a whole number;
// undefined when none did).
constexpr u64 kResultItems = kResultCount + 1;
constexpr u64 kLayoutItem = kResultCount;

// No two rows of kZqResultSlots have one layout: ZqResultSlotsOf finds the first row of a
// number, so a second one would be read as the first fit's by every reader.
constexpr bool EveryLayoutOnce() {
  for (const ZqResultSlots& row : kZqResultSlots)
    for (const ZqResultSlots& other : kZqResultSlots)
      if (&other != &row && other.layout == row.layout) return false;
  return true;
}
static_assert(EveryLayoutOnce(),
              "two rows of kZqResultSlots (quor/result_slots.h) have one layout: give the new one "
              "a number of its own (a FIT mode's is the mode's)");

// What a node whose results were never written reads.
const real* UndefinedResults() {
  static const struct Block {
    Block() { FillItems(values, kResultItems, &___NAN); }
    real values[kResultItems];
  } block;
  return block.values;
}

// The whole part of a count held as a real when it is finite and at least 1, at most limit; 0
// for anything else.
u64 CountOf(real k, u64 limit) {
  if (!std::isfinite(k) || k < 1.0) return 0;
  return k >= static_cast<real>(limit) ? limit : static_cast<u64>(k);
}

// The node's results for writing; null when they cannot be had.
real* TryWritableResults(cZqData* node) {
  try {
    return node->WritableResults();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The result node of owner holds the runs one after the other, made when missing; with
// count_components its Results()[0] becomes the points of the first run. Everything that can
// fail comes before the owner or its result node is touched.
StatusCode WriteResultNode(cZqData* owner, const PointRun& a, const PointRun& b,
                           bool count_components) {
  u64 total;
  if (!CheckedAdd(a.n, b.n, &total)) return ZQ_NO_MEMORY;
  cZqData fresh(0);
  if (StatusCode status = fresh.SetData(total, 2, 0, 0.0, 0.0)) return status;
  real* row0 = fresh.GetRow(0);
  real* row1 = fresh.GetRow(1);
  CopyItems(a.xs, a.n, row0);
  CopyItems(a.ys, a.n, row1);
  CopyItems(b.xs, b.n, row0 + a.n);
  CopyItems(b.ys, b.n, row1 + a.n);
  cZqData* result = owner->LinkedResult();
  std::unique_ptr<cZqData> made;
  if (!result) {
    made.reset(new (std::nothrow) cZqData(0));
    if (!made) return ZQ_NO_MEMORY;
    result = made.get();
  }
  if (count_components) {
    real* results = TryWritableResults(result);
    if (!results) return ZQ_NO_MEMORY;
    results[0] = static_cast<real>(a.n);
  }
  if (made) owner->SetLinkedResult(made.release());
  result->ClearMatrix();
  result->SwapMatrix(fresh);
  result->x_grid_type = 0;
  result->x_start = RArrMin(total, row0, nullptr);
  result->x_end = RArrMax(total, row0, nullptr);
  return ZQ_OK;
}

// The points from..to-1 of the result node (none without one).
PointRun ResultPoints(const cZqData* result, u64 from, u64 to) {
  if (!result || !result->HasMatrix() || result->Rows() < 2 || from >= to)
    return PointRun{nullptr, nullptr, 0};
  return PointRun{result->GetRow(0) + from, result->GetRow(1) + from, to - from};
}

u64 ResultPointCount(const cZqData* result) {
  return result && result->HasMatrix() && result->Rows() >= 2 ? result->Points() : 0;
}

}  // namespace

u64 cZqData::SiblingIndex() const {
  u64 index = 0;
  for (const cZqListItem* item = Prev(); item; item = item->Prev()) ++index;
  return index;
}

const real* cZqData::Results() const {
  const real* results = results_.Read();
  return results ? results : UndefinedResults();
}

real* cZqData::WritableResults() {
  u32 status;
  real* results = results_.WriteOrMake(kResultItems, real{___NAN}, &status);
  if (!results) throw std::bad_alloc();
  return results;
}

u64 cZqData::StoredComponentCount(u64 limit) const { return CountOf(Results()[0], limit); }

void cZqData::StoreResults(u32 layout, const real* values, u32 written) {
  real* results = WritableResults();
  for (u64 k = 0; k < kResultCount; ++k) results[k] = written >> k & 1 ? values[k] : ___NAN;
  results[kLayoutItem] = static_cast<real>(layout);
}

u32 cZqData::ResultLayout() const {
  const real layout = Results()[kLayoutItem];
  // Only StoreResults writes the item, with a layout's number.
  return std::isfinite(layout) ? static_cast<u32>(layout) : ZQ_RESULTS_UNRECORDED;
}

const ZqResultSlots& cZqData::ResultSlots() const {
  const ZqResultSlots* slots = ZqResultSlotsOf(ResultLayout());
  return slots ? *slots : *ZqResultSlotsOf(ZQ_RESULTS_UNRECORDED);
}

ResultRun cZqData::FindResultRun(u32 role, u64 nth) const {
  const real* values = Results();
  const ZqResultSlots& slots = ResultSlots();
  ResultRun places[ZQ_MOST_SLOT_RUNS];
  const u64 runs = LayOutResultRuns(
      slots, [values](u64 at) { return CountOf(values[at], kResultCount); }, places);
  for (u64 i = 0; i < runs; ++i)
    if (slots.runs[i].role == role && nth-- == 0) return places[i];
  return ResultRun{};
}

u64 cZqData::ResultComponents(u64 limit) const {
  if (!(ResultSlots().flags & ZQ_RESULTS_ZONE_COMPONENTS)) return 0;
  const ResultRun count = FindResultRun(ZQ_SLOT_COUNT);
  return count.count ? CountOf(Results()[count.first], limit) : 0;
}

StatusCode cZqData::StoreFitRow(const real* values) {
  if (!values) return ZQ_OK;
  u64 index = rows_;
  for (u64 r = rows_; r-- > 1;)
    if (KindOfRow(r) == FitRow) index = r;
  u32 status;
  if (index < rows_) {
    // The row is marked already. What was cached for the curve it replaces no longer holds:
    // the statistics are made writable before the row is written, so that a failure leaves
    // both as they were.
    real* stats = nullptr;
    if (row_stats_.Read()) {
      stats = WritableStatistics(&status);
      if (!stats) return status;
    }
    if ((status = SetRow(values, points_, index)) != ZQ_OK) return status;
    if (stats) FillItems(stats + index * kRowStatisticCount, kRowStatisticCount, &___NAN);
    return ZQ_OK;
  }
  // A new last row, its statistics undefined as it grows in. A node without kinds gets them
  // (none for an empty shape, which has no blocks) before the row is appended.
  SharedItems<u32> kinds;
  if (points_ > 0 && !row_kinds_.Read()) {
    u32* made = kinds.Allocate(rows_ + 1, &status);
    if (!made) return status;
    const u32 data_kind = ROW_DATA;
    FillItems(made, rows_ + 1, &data_kind);
  }
  if ((status = AppendRow(values, points_, &index)) != ZQ_OK || index == ~0ull) return status;
  if (kinds.Read()) row_kinds_.Swap(kinds);
  // The kinds were just made or grown with the row: the node's own, so this cannot fail.
  if (u32* own = WritableKinds(&status)) own[index] = FitRow;
  return ZQ_OK;
}

StatusCode cZqData::ReplaceRowsOfKind(u32 kind, const real* values, u64 count) {
  if (count > 0 && !values) return ZQ_MISSING_ARGUMENTS;
  const real* matrix = values_.Read();
  const real* row_stats = row_stats_.Read();
  u64 keep = 0;
  for (u64 r = 0; r < rows_; ++r)
    if (r == 0 || KindOfRow(r) != kind) ++keep;
  u64 new_rows;
  if (!CheckedAdd(keep, count, &new_rows)) return ZQ_NO_MEMORY;
  cZqData fresh(0);
  fresh.points_ = points_;
  fresh.rows_ = new_rows;
  if (StatusCode status = fresh.AllocateMatrix()) return status;
  if (fresh.HasMatrix()) {
    // The fresh blocks are the new node's alone; statistics only where some were stored, kinds
    // where some were stored or the new rows get one.
    u32 status;
    real* fresh_stats = nullptr;
    if (row_stats) {
      fresh_stats = fresh.WritableStatistics(&status);
      if (!fresh_stats) return status;
    }
    u32* fresh_kinds = nullptr;
    if (row_kinds_.Read() || (count > 0 && kind != ROW_DATA)) {
      fresh_kinds = fresh.WritableKinds(&status);
      if (!fresh_kinds) return status;
    }
    real* fresh_matrix = fresh.Matrix();
    u64 to = 0;
    for (u64 r = 0; r < rows_; ++r) {
      if (r != 0 && KindOfRow(r) == kind) continue;
      if (matrix) CopyItems(matrix + r * points_, points_, fresh_matrix + to * points_);
      if (row_stats)
        CopyItems(row_stats + r * kRowStatisticCount, kRowStatisticCount,
                  fresh_stats + to * kRowStatisticCount);
      if (fresh_kinds) fresh_kinds[to] = KindOfRow(r);
      ++to;
    }
    for (u64 j = 0; j < count; ++j) {
      CopyItems(values + j * points_, points_, fresh_matrix + (keep + j) * points_);
      if (fresh_kinds) fresh_kinds[keep + j] = kind;
    }
    // The points stay, and so do their flags: shared, not copied.
    fresh.point_flags_.Share(point_flags_);
  }
  SwapMatrix(fresh);
  return ZQ_OK;
}

StatusCode cZqData::SetResultComponents(const real* xs, const real* ys, u64 n) {
  if (!xs || !ys || n == 0) return ZQ_MISSING_ARGUMENTS;
  const u64 p = ResultPointCount(linked_);
  const u64 k = ResultComponents(p);
  return WriteResultNode(this, PointRun{xs, ys, n}, ResultPoints(linked_, k, p), true);
}

StatusCode cZqData::DropResultComponents() {
  const u64 p = ResultPointCount(linked_);
  const u64 k = ResultComponents(p);
  if (k == 0) return ZQ_OK;
  if (k == p) {
    SetLinkedResult(nullptr);
    return ZQ_OK;
  }
  return WriteResultNode(this, PointRun{nullptr, nullptr, 0}, ResultPoints(linked_, k, p), true);
}

StatusCode cZqData::AppendResultDistribution(const real* xs, const real* ys, u64 n) {
  if (!xs || !ys || n == 0) return ZQ_MISSING_ARGUMENTS;
  const u64 k = ResultComponents(ResultPointCount(linked_));
  return WriteResultNode(this, ResultPoints(linked_, 0, k), PointRun{xs, ys, n}, false);
}

}  // namespace quor
