// FOURIER: the transform of a node's complex signal between the time and the frequency domain,
// with the x axis of the new domain (points, ppm or seconds).
#include <new>

#include "data/tree/node_transform.h"
#include "evaluation/script/evp_record.h"
#include "evaluation/steps/step_table.h"
#include "quor/arrays_grids.h"
#include "quor/host_services.h"
#include "quor/os.h"
#include "quor/signal_arrays.h"
#include "quor/signal_fourier.h"

namespace quor {

namespace {

// The ppm axis of the node holding the spectrum: point 0 reads SW / SYF1 ppm, the last 0 (SF
// stands in for a missing SYF1, as in simulated zones).
StatusCode SetPpmAxis(cZqData* holder, const cZqData* owner, real sw, EvpRecord* record) {
  if (!owner) return ZQ_OK;
  const real syf1 = owner->SpectrometerFrequency();
  if (!PositiveFinite(syf1)) return ZQ_OK;
  const real range = sw / syf1;
  const real last = static_cast<real>(holder->Points() - 1);
  if (StatusCode status = holder->x_unit.Set("ppm")) return status;
  holder->x_display_factor = holder->Points() > 1 ? -range / last : 0.0;
  holder->x_display_offset = last;
  if (!ReportEmpty(record)) return ZQ_OK;
  StatusCode status = AppendReport(record, " ppm range: %g\n", range);
  return status ? status : AppendReport(record, " Hz / ppm : %g\n", syf1);
}

StatusCode Forward(cZqData* node, EvpRecord* record) {
  if (!HoldsComplexSignal(*node)) return ZQ_MISSING_INPUT;
  const cZqData* owner = node->FindParameterOwner();
  const real sw = SpectralWidth(*node, owner);
  const u64 n = node->Points();
  const bool to_result = GetEvpParameterAsQword(record, 0) == 1;
  u32 status = ZQ_OK;
  real* spectrum = node->GetRow(1);
  if (to_result && !(spectrum = SArrNewCopy(&status, n, node->GetRow(1)))) return status;
  struct Copy {
    ~Copy() {
      if (owned) SArrKill(reinterpret_cast<void**>(&array));
    }
    real* array;
    bool owned;
  } copy{spectrum, to_result};
  if ((status = ShowTransformStatus(SArrFT(n, spectrum, 0), n))) return status;
  const real last = static_cast<real>(n - 1);
  cZqData* holder = node;
  if (to_result) {
    holder = node->LinkedResult();
    if (!holder) {
      holder = new (std::nothrow) cZqData(0);
      if (!holder) return ZQ_NO_MEMORY;
      node->SetLinkedResult(holder);
    }
    if ((status = holder->SetData(n, 3, GRID_LINEAR, 0.0, last))) return status;
    for (u64 r = 1; r < 3; ++r)
      for (u64 i = 0; i < n; ++i) holder->GetRow(r)[i] = spectrum[(r - 1) * n + i];
  } else {
    node->x_start = 0.0;
    node->x_end = last;
  }
  FillLinearRow(holder, 0.0, 1.0);
  // The spectrum flag belongs to the node that holds the spectrum.
  holder->ClearFlags(DATA_TIME_DOMAIN, false);
  holder->SetFlags(DATA_FREQ_DOMAIN, false);
  return SetPpmAxis(holder, owner, sw, record);
}

}  // namespace

StatusCode EvpFourier(cZqData* node, EvpRecord* record, EvpHost*) {
  if (record->mode != 1 && record->mode != 2) {
    OsMessageA(ZQ_MESSAGE_ERROR, "Fourier Transform:\nUnknown EVP mode", nullptr);
    return ZQ_UNKNOWN_PROCEDURE_MODE;
  }
  const StatusCode status = record->mode == 1 ? Forward(node, record) : TransformToTimeDomain(node);
  if (status) return status;
  record->flags |= EVP_RESULT_READY;
  return ZQ_OK;
}

}  // namespace quor
