// Fit progress for the host: notifications with texts, intermediate distributions and the
// host's stop request.
#include "evaluation/fitting/fit_progress.h"

#include <cmath>

#include "data/tree/data_node.h"
#include "quor/evaluation.h"
#include "quor/printf.h"
#include "runtime/core/memory.h"

namespace quor {

namespace {

// The fit's amplitudes (logarithms of the scaled values during the search) as the fitted node's
// distribution; the node's status of the write is not the fit's business.
void StoreDistribution(const FitMinimizer* m, cZqData* node) {
  const FitData* d = m->fitData;
  const u64 count = m->paramCount - 1;
  u32 status = ZQ_OK;
  real* amplitudes = static_cast<real*>(AllocItems(&status, count, sizeof(real)));
  if (!amplitudes) return;
  for (u64 j = 0; j < count; ++j) amplitudes[j] = std::exp(d->amplitudes[j]) * d->yScale;
  node->AppendResultDistribution(d->rates, amplitudes, count);
  MemKill(reinterpret_cast<void**>(&amplitudes));
}

// A record that names the node as a step target: its zone and block, at its level.
void NameTarget(const cZqData* node, EvpRecord* record) {
  EvpRecordInit(record);
  record->stepId = EVP_ILT;
  const cZqData* parent = node->Parent();
  const cZqData* grandparent = parent ? parent->Parent() : nullptr;
  if (grandparent) {
    record->targetLevel = 0;
    record->zoneIndex = parent->SiblingIndex();
    record->blockIndex = node->SiblingIndex();
  } else if (parent) {
    record->targetLevel = 1;
    record->zoneIndex = node->SiblingIndex();
  } else {
    record->targetLevel = 2;
  }
}

}  // namespace

u32 FitProgress(FitMinimizer* m, u32 event, EvpHost* host, cZqData* node) {
  // The fitted node and the count of reports live in the minimiser record of this fit, so fits
  // of other hosts in other threads neither see nor move them. The end forgets the node even
  // when the host stopped listening during the fit.
  MinimizerProgress& progress = m->progress;
  if (event == kMinimizerEnd) progress = MinimizerProgress{};
  if (!ReportsWanted(host)) return ZQ_OK;
  char text[512];
  switch (event) {
    case kMinimizerStart:
      progress.node = node;
      progress.reports = 0;
      host->FitStarts(node);
      return ZQ_OK;
    case kMinimizerNewBest: {
      auto* fitted = static_cast<cZqData*>(progress.node);
      if (!fitted) return ZQ_OK;
      if (progress.reports % 10 == 0) {
        StoreDistribution(m, fitted);
        EvpRecord record;
        NameTarget(fitted, &record);
        host->ReportResult(&record);
      }
      ++progress.reports;
      SprintfToBufferA(
          text, sizeof text,
          "n calls: %llu/%llu\ntarget function: %g\nRMS deviations: %g\nwait please...",
          static_cast<unsigned long long>(m->callCount),
          static_cast<unsigned long long>(m->maxCalls), m->currentValue, m->fitData->rms);
      host->FitProgresses(text);
      return host->StopRequested() ? ZQ_TOO_MANY_CALLS : ZQ_OK;
    }
    case kMinimizerEnd:
      SprintfToBufferA(text, sizeof text,
                       "n calls: %llu\ntarget function: %g\nwait please...finished",
                       static_cast<unsigned long long>(m->callCount), m->currentValue);
      host->FitEnded(text);
      return ZQ_OK;
    default:
      return ZQ_OK;
  }
}

}  // namespace quor
