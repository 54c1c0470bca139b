// DENOISING: Savitzky-Golay smoothing of a node's signal, the noise it removed kept as the rows'
// noise statistic.
#include "evaluation/script/evp_record.h"
#include "evaluation/steps/step_checks.h"
#include "evaluation/steps/step_table.h"
#include "quor/arrays_savitzky_golay.h"

namespace quor {

namespace {

constexpr u64 kDefaultPoints = 17;
constexpr u64 kDefaultOrder = 3;

// Smooths points first ... first + n - 1 of row r in place and stores the noise found.
StatusCode Smooth(cZqData* node, u64 r, u64 first, u64 n, u64 order, u64 points) {
  // Both blocks writable before the row is smoothed: the statistics may be made only now.
  real* stats = node->RowStatistics();
  real* values = node->GetRow(r) + first;
  real noise = 0;
  if (StatusCode status =
          RArrNoiseEstimateBySavitskyGolay(n, values, &noise, values, order, points, 3, 3.0))
    return status;
  stats[r * kRowStatisticCount + ROW_STAT_NOISE] = noise;
  return ZQ_OK;
}

// The window and filter of the record on node, checked before it changes; a window of fewer
// than 3 points (n 0) leaves the node as it is, one without any point (none) has nothing to work
// on.
struct Filter {
  u64 first = 0, n = 0, points = kDefaultPoints, order = kDefaultOrder;
  bool none = false;
};
StatusCode CheckedFilter(const cZqData& node, EvpRecord* record, Filter* f) {
  u64 last;
  f->n = GetEvpIpointEpoint(record, &f->first, &last, node.Points());
  if (f->n < 3) {
    f->none = f->n == 0;
    f->n = 0;
    return ZQ_OK;
  }
  if (record->mode != 1) return ZQ_UNKNOWN_PROCEDURE_MODE;
  if (node.Rows() < 2 || !node.HasMatrix()) return ZQ_MISSING_INPUT;
  const u64 points = GetEvpParameterAsQword(record, 2), order = GetEvpParameterAsQword(record, 3);
  if (points != EVP_QWORD_NOT_GIVEN) f->points = points;
  if (order != EVP_QWORD_NOT_GIVEN) f->order = order;
  return CheckFilterSize(record, f->n, f->points, f->order);
}

}  // namespace

StatusCode CheckDenoising(const cZqData& node, EvpRecord* record, u64*) {
  Filter f;
  return CheckedFilter(node, record, &f);
}

StatusCode EvpDenoising(cZqData* node, EvpRecord* record, EvpHost*) {
  Filter f;
  StatusCode status = CheckedFilter(*node, record, &f);
  if (status) return status;
  if (f.n == 0) return f.none ? kNoPointsStatus : ZQ_OK;
  status = Smooth(node, 1, f.first, f.n, f.order, f.points);
  if (status == ZQ_OK && node->Rows() > 2)
    status = Smooth(node, 2, f.first, f.n, f.order, f.points);
  if (status == ZQ_OK) record->flags |= EVP_RESULT_READY;
  if (ReportEmpty(record)) {
    const StatusCode reported = AppendReport(
        record, " Mode: Savitsky-Golay\n Order: %llu\n Points: %llu\n",
        static_cast<unsigned long long>(f.order), static_cast<unsigned long long>(f.points));
    if (status == ZQ_OK) status = reported;
  }
  return status;
}

}  // namespace quor
