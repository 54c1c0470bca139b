// The derivative-free minimiser behind the nonlinear fits: a Nelder-Mead simplex (method 1) and a
// coordinate search (method 3) over parameters that live in the caller's storage, reached
// through pointers; any parameter can be held fixed. Progress goes to an optional callback.
#ifndef QUOR_EVALUATION_FITTING_MINIMIZER_H
#define QUOR_EVALUATION_FITTING_MINIMIZER_H

#include "evaluation/fitting/fit_data.h"
#include "quor/fits.h"
#include "quor/types.h"

// Events handed to the callback (MinimizerEvent).
enum MinimizerEventCode : u32 {
  kMinimizerStart = 61,    // once per run, after the first successful target call
  kMinimizerCall = 62,     // after every successful target call, callCount already counted
  kMinimizerNewBest = 63,  // a new lowest vertex value, with kFitReportBest set
  kMinimizerEnd = 64,      // once at the end of a run of method 1 or 3; its result is ignored
};

// Methods of MinimizerRun (MinimizerMethod): 0 does nothing, others answer ZQ_NOT_IMPLEMENTED.
enum MinimizerMethodCode : u64 {
  kMinimizerNone = 0,
  kMinimizerSimplex = 1,
  kMinimizerCoordinates = 3,
};

// The target computes its value at the parameters (read through `values`) into currentValue
// and answers 0, or a status that ends the run. It may rewrite parameters through `values`
// (a clamp); the simplex keeps such a rewrite for a trial point it accepts.
typedef u32 (*MinimizerTarget)(FitMinimizer* minimizer);

// What a progress callback keeps for one run: the node it reports on (null before the run's
// start event) and the reports it has sent.
struct MinimizerProgress {
  void* node;
  u64 reports;
};

// The minimiser record, kept by the caller (on its stack). The three pointer arrays belong to
// the record (MinimizerFree releases them); the doubles they point to, the fit data and the
// callback context belong to the caller.
struct FitMinimizer {
  u32 flags;          // the fit's flag word; kFitReportBest asks for event 63
  u64 paramCount;     // parameters, free and fixed
  real** values;      // where each parameter lives
  real** freeParams;  // the same pointer for a free parameter, null for a fixed one
  u64 maxCalls;       // budget of target evaluations
  real tolerance;     // convergence threshold of the step scale
  real initialStep;   // size of the first steps, in parameter units
  u64 method;         // the method of the last run
  MinimizerTarget target;
  quor::FitData* fitData;
  MinimizerCallback callback;
  void* callbackContext;
  real bestValue;     // lowest vertex value seen so far
  real currentValue;  // the target's value at the current parameters
  u64 callCount;      // completed evaluations of this run
  u64 freeCount;      // free parameters
  real** freeList;    // the non-null entries of freeParams, in parameter order
  // The callback's own state during a run, empty from MinimizerInit.
  MinimizerProgress progress;
};

namespace quor {

// Fills every field: the given flags, callback and fit data, budget 100000, tolerance 1e-4,
// initial step 0.2, everything else 0 or null. Allocates nothing.
FitMinimizer* MinimizerInit(FitMinimizer* m, u32 flags, MinimizerCallback callback, FitData* data);
// Stores flags and target and copies the two pointer arrays of `count` entries (the previous
// ones released). ZQ_MISSING_INPUT for count 0 or a missing array, ZQ_NO_MEMORY.
StatusCode MinimizerSetup(FitMinimizer* m, u32 flags, u64 count, real* const* values,
                          real* const* freeParams, MinimizerTarget target);
// The same without flags and target.
StatusCode MinimizerSetParameters(FitMinimizer* m, u64 count, real* const* values,
                                  real* const* freeParams);
// One minimisation by `method`; its status (ZQ_TOO_MANY_CALLS when the budget ran out, with the
// parameters at the best vertex).
StatusCode MinimizerRun(FitMinimizer* m, u64 method);
// Releases the three pointer arrays and sets them to null.
void MinimizerFree(FitMinimizer* m);
// One target call with its events (used by both methods).
StatusCode MinimizerEvaluate(FitMinimizer* m);

}  // namespace quor

#endif
