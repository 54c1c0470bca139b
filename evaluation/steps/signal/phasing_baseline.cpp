// PHASING and BASELINE: the phase and the baseline of a node's spectrum.
#include "evaluation/script/evp_record.h"
#include "evaluation/steps/step_table.h"
#include "quor/arrays_baseline.h"
#include "quor/host_services.h"
#include "quor/os.h"
#include "quor/phase_fits.h"
#include "quor/signal_arrays.h"
#include "quor/signal_fourier.h"

namespace quor {

namespace {

// The line travels as an argument of "%s", so a percent sign inside it cannot be read as a format.
StatusCode ReportOnce(EvpRecord* record, const char* line) {
  return !ReportEmpty(record) ? ZQ_OK : AppendReport(record, "%s", line);
}

// The combined phase and baseline fit is switched off: its message, its report line and 9.
StatusCode PcBcDisabled(EvpRecord* record) {
  OsMessageA(ZQ_MESSAGE_ERROR, "PcBc correction is temporarily disabled", nullptr);
  // A failure to write the report takes precedence over ZQ_NOT_IMPLEMENTED; the caller gets an
  // error either way.
  const StatusCode status = ReportOnce(record, " Mode: PcBc\n");
  return status ? status : ZQ_NOT_IMPLEMENTED;
}

bool HasSignal(const cZqData* node) { return node->Rows() >= 3 && node->Points() > 0; }

}  // namespace

// Only mode 1 needs phases. They are left in the record for EvpPhasing, so this pass has to come
// first; modes 2 and 3 work from the spectrum alone.
StatusCode EvpPhasingPrepare(cZqData* node, EvpRecord* record, EvpHost*) {
  if (record->mode != 1) return ZQ_OK;
  if (!HasSignal(node)) return ZQ_MISSING_INPUT;
  return SArrFdCalcPhases(node->Points(), node->GetRow(1), 2, &record->phase0, &record->phase1);
}

StatusCode EvpPhasing(cZqData* node, EvpRecord* record, EvpHost*) {
  if (record->mode < 1 || record->mode > 3) return ZQ_OK;
  if (!HasSignal(node)) return ZQ_MISSING_INPUT;
  real* spectrum = node->GetRow(1);
  const u64 n = node->Points();
  switch (record->mode) {
    case 1:
      // The phases go in negated, to take off what the prepare pass found. Source and target are
      // the same array, so the spectrum is overwritten.
      return SArrFdApplyPhases(n, spectrum, spectrum, -record->phase0, -record->phase1);
    case 2:
      return SArrIpReplaceRealByMagnitude(n, spectrum);
    default:
      return SArrIpReplaceRealByPower(n, spectrum);
  }
}

StatusCode EvpBaselinePrepare(cZqData*, EvpRecord* record, EvpHost*) {
  switch (record->mode) {
    case 0:
    case 1:
      return ZQ_OK;
    case 2:
      // Refused before any fit.
      return PcBcDisabled(record);
    default:
      OsMessageA(ZQ_MESSAGE_ERROR, "Baseline correction:\nUnknown EVP mode", nullptr);
      return ZQ_UNKNOWN_PROCEDURE_MODE;
  }
}

StatusCode EvpBaseline(cZqData* node, EvpRecord* record, EvpHost*) {
  // The mode is judged before the signal, so an unsupported mode gets its own status even on a
  // node without data.
  if (record->mode == 2) return PcBcDisabled(record);
  if (record->mode != 1) return ZQ_UNKNOWN_PROCEDURE_MODE;
  if (!HasSignal(node)) return ZQ_MISSING_INPUT;
  // The ablative baseline of the real channel, subtracted in place.
  if (StatusCode status = RArrAblativeBc(node->Points(), node->GetRow(1), nullptr, 100, 4))
    return status;
  // Reporting follows the fit, so a failed fit leaves no line. If the report fails instead, row 1
  // is already corrected but EVP_RESULT_READY stays unset.
  if (StatusCode status = ReportOnce(record, " Mode: Ablative\n")) return status;
  record->flags |= EVP_RESULT_READY;
  return ZQ_OK;
}

}  // namespace quor
