// FOURIER: the transform of a node's complex signal between the time and the frequency domain,
// with the x axis of the new domain (points, ppm or seconds).
#include <cmath>
#include <new>

#include "evaluation/script/evp_record.h"
#include "evaluation/steps/step_table.h"
#include "quor/arrays_grids.h"
#include "quor/host_services.h"
#include "quor/os.h"
#include "quor/signal_arrays.h"
#include "quor/signal_fourier.h"

namespace quor {

namespace {

bool PositiveFinite(real value) { return std::isfinite(value) && value > 0; }

// The spectral width in Hz: "SW", else 1e6 / "DW" (the dwell time in microseconds), else the
// reciprocal of the node's first x step.
real SpectralWidth(const cZqData& node, const cZqData* owner) {
  if (owner) {
    const real sw = owner->parameters.GetReal("SW");
    if (PositiveFinite(sw)) return sw;
    const real dw = owner->parameters.GetReal("DW");
    if (PositiveFinite(dw)) return 1e6 / dw;
  }
  const real* x = node.GetRow(0);
  return node.Points() > 1 ? 1.0 / (x[1] - x[0]) : 1.0;
}

// Row 0 from start in steps of step.
void FillLinearRow(cZqData* node, real start, real step) {
  real* x = node->GetRow(0);
  for (u64 i = 0; i < node->Points(); ++i) x[i] = start + step * static_cast<real>(i);
}

StatusCode ShowTransformStatus(StatusCode status, u64 n) {
  if (status == ZQ_ILLEGAL_ARGUMENT)
    OsMessagefA(ZQ_MESSAGE_ERROR, "%llu points: needs to be 2^n",
                static_cast<unsigned long long>(n));
  return status;
}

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

StatusCode Forward(cZqData* node, EvpRecord* record, real sw, const cZqData* owner) {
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

StatusCode Inverse(cZqData* node, real sw, const cZqData* owner) {
  const u64 n = node->Points();
  if (StatusCode status = ShowTransformStatus(SArrFT(n, node->GetRow(1), 1), n)) return status;
  node->ClearFlags(DATA_FREQ_DOMAIN, false);
  node->SetFlags(DATA_TIME_DOMAIN, false);
  if (!owner) return ZQ_OK;
  // The time axis: from "XOFF" (0 when undefined) in steps of the dwell time 1 / SW.
  real start = owner->parameters.GetReal("XOFF");
  if (!std::isfinite(start)) start = 0.0;
  const real step = 1.0 / sw;
  node->x_start = start;
  node->x_end = start + step * static_cast<real>(n - 1);
  FillLinearRow(node, start, step);
  node->x_display_factor = 1.0;
  node->x_display_offset = 0.0;
  return node->x_unit.Set("s");
}

}  // namespace

StatusCode EvpFourier(cZqData* node, EvpRecord* record, ZqApp*) {
  if (record->mode != 1 && record->mode != 2) {
    OsMessageA(ZQ_MESSAGE_ERROR, "Fourier Transform:\nUnknown EVP mode", nullptr);
    return ZQ_UNKNOWN_PROCEDURE_MODE;
  }
  if (node->Rows() < 3 || node->Points() == 0) return ZQ_MISSING_INPUT;
  const cZqData* owner = node->FindParameterOwner();
  const real sw = SpectralWidth(*node, owner);
  const StatusCode status =
      record->mode == 1 ? Forward(node, record, sw, owner) : Inverse(node, sw, owner);
  if (status) return status;
  record->flags |= EVP_RESULT_READY;
  return ZQ_OK;
}

}  // namespace quor
