// FUNCTION: replaces the channels of a node's signal by constants, converts them to magnitude
// (or power) and phase, scales them, or multiplies the rows by the x values.
#include <cmath>

#include "evaluation/script/evp_record.h"
#include "evaluation/steps/step_table.h"
#include "quor/arrays_baseline.h"
#include "quor/special.h"

namespace quor {

namespace {

bool Defined(real value) { return !std::isnan(value); }

// Modes 2 to 5: magnitude (or power) into the real channel and the phase angle into the
// imaginary channel over the window; with regularize the whole phase row is unwrapped.
StatusCode ToPolar(cZqData* node, EvpRecord* record, u64 first, u64 last, bool power,
                   bool regularize) {
  real* re = node->GetRow(1);
  real* im = node->GetRow(2);
  for (u64 i = first; i <= last; ++i) {
    const real x = re[i], y = im[i];
    re[i] = power ? x * x + y * y : std::sqrt(x * x + y * y);
    im[i] = rAzimuth(x, y);
  }
  if (regularize)
    if (StatusCode status = RArrRegularizePhase(node->Points(), im, im)) return status;
  if (!ReportEmpty(record)) return ZQ_OK;
  return AppendReport(record, " Signal converted to: %s and Phase\n Phase: %s\n",
                      power ? "Power" : "Magnitude",
                      regularize ? "regularized" : "not regularized");
}

}  // namespace

StatusCode EvpFunction(cZqData* node, EvpRecord* record, EvpHost*) {
  u64 first, last;
  if (GetEvpIpointEpoint(record, &first, &last, node->Points()) == 0) return kNoPointsStatus;
  if (record->mode < 1 || record->mode > 7) return ZQ_UNKNOWN_PROCEDURE_MODE;
  if (node->Rows() < 3) return ZQ_MISSING_INPUT;
  real* re = node->GetRow(1);
  real* im = node->GetRow(2);
  const real p2 = GetEvpParameterAsReal(record, 2), p3 = GetEvpParameterAsReal(record, 3);
  StatusCode status = ZQ_OK;
  switch (record->mode) {
    case 1:
      for (u64 i = first; i <= last; ++i) {
        if (Defined(p2)) re[i] = p2;
        if (Defined(p3)) im[i] = p3;
      }
      // Every node's constants are reported.
      status =
          AppendReport(record, " Channels replaced by constants\n Real: %g\n Imag: %g\n", p2, p3);
      break;
    case 2:
    case 3:
    case 4:
    case 5:
      status = ToPolar(node, record, first, last, record->mode >= 4, record->mode % 2 == 1);
      break;
    case 6:
      for (u64 i = first; i <= last; ++i) {
        if (Defined(p2)) re[i] *= p2;
        if (Defined(p3)) im[i] *= p3;
      }
      if (ReportEmpty(record))
        status = AppendReport(record, " Channels multiplied by constants\n Real: %g\n Imag: %g\n",
                              p2, p3);
      break;
    default: {
      const real* x = node->GetRow(0);
      for (u64 r = 1; r < node->Rows(); ++r) {
        real* row = node->GetRow(r);
        for (u64 i = first; i <= last; ++i) row[i] *= x[i];
      }
      if (ReportEmpty(record)) status = AppendReport(record, " Channels multiplied by x values\n");
    }
  }
  if (status == ZQ_OK) record->flags |= EVP_RESULT_READY;
  return status;
}

}  // namespace quor
