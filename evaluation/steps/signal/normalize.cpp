// NORMALIZE: scales a node's rows so that the real channel's largest magnitude reaches a target;
// the factor comes from the prepare pass, from the reference block when there is one.
#include <cmath>

#include "evaluation/script/evp_record.h"
#include "evaluation/steps/step_checks.h"
#include "evaluation/steps/step_table.h"

namespace quor {

StatusCode EvpNormalizePrepare(cZqData* node, EvpRecord* record, EvpHost*) {
  const real target = GetEvpParameterAsReal(record, 0);
  if (!std::isfinite(target)) return ZQ_WRONG_INPUT_FORMAT;
  if (record->mode == 0) return ZQ_OK;
  if (record->mode != 1) return ZQ_UNKNOWN_PROCEDURE_MODE;
  const real lo = std::fabs(node->GetRowStatistic(1, ROW_STAT_MINIMUM));
  const real hi = std::fabs(node->GetRowStatistic(1, ROW_STAT_MAXIMUM));
  // Without a real channel (or with values that are not numbers) there is nothing to scale to.
  if (!std::isfinite(lo) || !std::isfinite(hi)) return ZQ_MISSING_INPUT;
  const real m = hi > lo ? hi : lo;
  if (m == 0) return ZQ_DIVISION_BY_ZERO;
  // A factor of 0 or beyond the reals would leave no values to scale back.
  const real scale = target / m;
  if (scale == 0 || !std::isfinite(scale))
    return RefuseOnNode(record, *node, ZQ_ILLEGAL_PARAMETERS,
                        "the target %e over the largest magnitude %e gives no scale", target, m);
  record->scale = scale;
  return ZQ_OK;
}

StatusCode EvpNormalize(cZqData* node, EvpRecord* record, EvpHost*) {
  if (record->mode != 1) return record->mode ? ZQ_UNKNOWN_PROCEDURE_MODE : ZQ_OK;
  if (node->Rows() < 2) return ZQ_MISSING_INPUT;
  const real scale = record->scale;
  for (u64 r = 1; r < node->Rows(); ++r) {
    real* row = node->GetRow(r);
    for (u64 i = 0; i < node->Points(); ++i) row[i] *= scale;
  }
  // The scale statistic keeps the factor back to the values as they were.
  for (u64 r = 1; r < 3 && r < node->Rows(); ++r)
    node->RowStatistics()[r * kRowStatisticCount + ROW_STAT_SCALE] = node->RowScale(r) / scale;
  record->flags |= EVP_RESULT_READY;
  if (!ReportEmpty(record)) return ZQ_OK;
  return AppendReport(record, " Scale factor: %g\n", 1.0 / scale);
}

}  // namespace quor
