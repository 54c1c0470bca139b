// The bridge between a long fit and the host: the minimiser's events become the notifications
// ZQ_NOTE_FIT_STARTS, ZQ_NOTE_FIT_PROGRESS (a progress text at every new best value),
// ZQ_NOTE_FIT_ENDED and ZQ_NOTE_RESULT_READY (an intermediate distribution at the first and every
// tenth new best value); the host stops the fit by setting the host's stop request during a
// ZQ_NOTE_FIT_PROGRESS.
#ifndef QUOR_EVALUATION_FITTING_FIT_PROGRESS_H
#define QUOR_EVALUATION_FITTING_FIT_PROGRESS_H

#include "data/tree/data_node.h"
#include "evaluation/fitting/minimizer.h"
#include "evaluation/script/evp_host.h"

namespace quor {

// Reports the minimiser's event of the fit of node to host (null: nothing is reported); called
// by the progress callback of InverseLaplaceTransform. 0 to go on, ZQ_TOO_MANY_CALLS when the
// host asked to stop.
u32 FitProgress(FitMinimizer* minimizer, u32 event, EvpHost* host, cZqData* node);

}  // namespace quor

#endif
