// GROUPDELAY: removes the delay of a digital receiver filter ("GDLY" points) from the start of
// a node's decay.
#include <cmath>

#include "evaluation/script/evp_record.h"
#include "evaluation/steps/step_table.h"
#include "quor/number_read.h"
#include "quor/signal_arrays.h"
#include "quor/signal_time_domain.h"

namespace quor {

namespace {

// The first value of each channel after the correction: the filter's response there is weaker.
constexpr real kFirstPointFactor = 0.85;

}  // namespace

StatusCode EvpGroupDelay(cZqData* node, EvpRecord* record, EvpHost*) {
  const cZqData* owner = node->FindParameterOwner();
  if (!owner) return ZQ_MISSING_PARAMETERS;
  // A negative delay is the mark of a filter the delay table did not know: as good as none.
  const real delay = owner->parameters.GetReal("GDLY");
  if (!std::isfinite(delay) || delay < 0) return ZQ_MISSING_PARAMETERS;
  const u64 g = uRealRoundToQword(delay, nullptr);
  if (g == 0) return ZQ_OK;
  if (record->mode != 1) return ZQ_UNKNOWN_PROCEDURE_MODE;
  u32 status = ZQ_OK;
  real* copy = nullptr;
  u64 n = 0;
  if ((status = node->GetRowsAsSArr(&copy, &n, 1, 1.0))) return status;
  status = SArrCorrectBrukerFid(n, copy, node->GetRow(1), g);
  SArrKill(reinterpret_cast<void**>(&copy));
  if (status) return status;
  node->GetRow(1)[0] *= kFirstPointFactor;
  node->GetRow(2)[0] *= kFirstPointFactor;
  record->flags |= EVP_RESULT_READY;
  if (!ReportEmpty(record)) return ZQ_OK;
  return AppendReport(record, " Old value: %g\n New value: %g\n", delay,
                      delay - static_cast<real>(g));
}

}  // namespace quor
