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

}  // namespace

StatusCode EvpDenoising(cZqData* node, EvpRecord* record, EvpHost*) {
  u64 first, last;
  const u64 n = GetEvpIpointEpoint(record, &first, &last, node->Points());
  if (n == 0) return kNoPointsStatus;
  if (n < 3) return ZQ_OK;
  if (record->mode != 1) return ZQ_UNKNOWN_PROCEDURE_MODE;
  if (node->Rows() < 2 || !node->HasMatrix()) return ZQ_MISSING_INPUT;
  u64 points = GetEvpParameterAsQword(record, 2), order = GetEvpParameterAsQword(record, 3);
  if (points == ~0ull) points = kDefaultPoints;
  if (order == ~0ull) order = kDefaultOrder;
  StatusCode status = CheckFilterSize(record, n, points, order);
  if (status) return status;
  status = Smooth(node, 1, first, n, order, points);
  if (status == ZQ_OK && node->Rows() > 2) status = Smooth(node, 2, first, n, order, points);
  if (status == ZQ_OK) record->flags |= EVP_RESULT_READY;
  if (ReportEmpty(record)) {
    const StatusCode reported = AppendReport(
        record, " Mode: Savitsky-Golay\n Order: %llu\n Points: %llu\n",
        static_cast<unsigned long long>(order), static_cast<unsigned long long>(points));
    if (status == ZQ_OK) status = reported;
  }
  return status;
}

}  // namespace quor
