// Fit progress for the host: notifications with texts, intermediate distributions and the
// host's stop request.
#include "evaluation/fitting/fit_progress.h"

#include <cmath>
#include <cstdint>

#include "data/tree/data_node.h"
#include "evaluation/script/runner.h"
#include "quor/app.h"
#include "quor/evaluation.h"
#include "quor/printf.h"
#include "runtime/core/memory.h"

namespace quor {

namespace {

// The node being fitted, from its start to its end (null at rest), and the new best values
// reported so far. One fit at a time: each start takes the node the caller placed in the
// application object's argument field.
cZqData* g_fitted = nullptr;
u64 g_reports = 0;

u64 AddressOf(const void* p) { return static_cast<u64>(reinterpret_cast<uintptr_t>(p)); }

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

u32 FitProgress(FitMinimizer* m, u32 event) {
  auto* app = static_cast<ZqApp*>(m->callbackContext);
  // The end forgets the fitted node even when the host stopped listening during the fit, so that
  // no later fit reaches it.
  if (event == kMinimizerEnd) {
    g_fitted = nullptr;
    g_reports = 0;
  }
  if (!ReportsWanted(app)) return ZQ_OK;
  char text[512];
  switch (event) {
    case kMinimizerStart:
      // The node is read before the argument's low byte changes; an earlier command's answer in
      // the result field is no stop request for this fit.
      g_fitted = reinterpret_cast<cZqData*>(static_cast<uintptr_t>(app->argument));
      g_reports = 0;
      app->result &= ~0xFFull;
      app->argument = (app->argument & ~0xFFull) | 1;
      app->hostCallback(ZQ_NOTE_FIT_STARTS, app);
      return ZQ_OK;
    case kMinimizerNewBest: {
      if (!g_fitted) return ZQ_OK;
      if (g_reports % 10 == 0) {
        StoreDistribution(m, g_fitted);
        EvpRecord record;
        NameTarget(g_fitted, &record);
        app->argument = AddressOf(&record);
        app->hostCallback(ZQ_NOTE_RESULT_READY, app);
      }
      ++g_reports;
      SprintfToBufferA(
          text, sizeof text,
          "n calls: %llu/%llu\ntarget function: %g\nRMS deviations: %g\nwait please...",
          static_cast<unsigned long long>(m->callCount),
          static_cast<unsigned long long>(m->maxCalls), m->currentValue, m->fitData->rms);
      app->argument = AddressOf(text);
      app->hostCallback(ZQ_NOTE_FIT_PROGRESS, app);
      return (app->result & 0xFF) ? ZQ_TOO_MANY_CALLS : ZQ_OK;
    }
    case kMinimizerEnd:
      SprintfToBufferA(text, sizeof text,
                       "n calls: %llu\ntarget function: %g\nwait please...finished",
                       static_cast<unsigned long long>(m->callCount), m->currentValue);
      app->argument = AddressOf(text);
      app->hostCallback(ZQ_NOTE_FIT_ENDED, app);
      return ZQ_OK;
    default:
      return ZQ_OK;
  }
}

}  // namespace quor
