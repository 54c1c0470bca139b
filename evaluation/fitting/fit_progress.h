// The bridge between a long fit and the host: the minimiser's events become notifications 60
// (start), 63 (a progress text at every new best value), 64 (the end) and 53 (an intermediate
// distribution at the first and every tenth new best value); the host stops the fit by setting
// the low byte of the application object's result field during a 63.
#ifndef QUOR_EVALUATION_FITTING_FIT_PROGRESS_H
#define QUOR_EVALUATION_FITTING_FIT_PROGRESS_H

#include "evaluation/fitting/minimizer.h"

namespace quor {

// The progress callback of InverseLaplaceTransform; its context is the application object,
// whose argument field holds the fitted node when the run starts. 0 to go on, ZQ_TOO_MANY_CALLS
// when the host asked to stop.
u32 FitProgress(FitMinimizer* minimizer, u32 event);

}  // namespace quor

#endif
