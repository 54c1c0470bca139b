// Item counts of weighed bags: a grid search for the scale factors that make every bag's
// weight a nearly whole number of items.
#include <cmath>

#include "quor/arrays.h"
#include "quor/arrays_bags.h"
#include "quor/arrays_sums.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/status.h"

namespace {

// The trial factors run from kLowestCount to kHighestCount items in the lightest bag.
constexpr real kLowestCount = 0.4;
constexpr real kHighestCount = 18.0;
constexpr u64 kGridPoints = 1000;
// The width of the Gaussian preference for few items in the lightest bag.
constexpr real kPriorWidth = 9.0;

real Score(real s, u32 n, const real* w, real lightest) {
  real score = 1.0;
  for (u32 i = 0; i < n; ++i) {
    const real items = s * w[i];
    const real off = 2.0 * (items - rRound(items));
    score *= 1.0 - off * off;
  }
  const real prior = s * lightest / kPriorWidth;
  return score * rExp(-(prior * prior));
}

// The best score (the first on ties), its counts written out.
u64 PickBest(const real* factors, const real* scores, u32 n, const real* w, real* counts,
             real* score) {
  u64 best = 0;
  for (u64 k = 1; k < kGridPoints; ++k)
    if (scores[k] > scores[best]) best = k;
  *score = scores[best];
  for (u32 i = 0; i < n; ++i) counts[i] = factors[best] * w[i];
  return best;
}

// Zeroes the peak at best: on each side the scores while they do not rise again.
void RemovePeak(real* scores, u64 best) {
  const real top = scores[best];
  scores[best] = 0.0;
  real previous = top;
  for (u64 k = best + 1; k < kGridPoints && scores[k] <= previous; ++k) {
    previous = scores[k];
    scores[k] = 0.0;
  }
  previous = top;
  for (u64 k = best; k-- > 0 && scores[k] <= previous;) {
    previous = scores[k];
    scores[k] = 0.0;
  }
}

StatusCode CheckBags(u32 n, const real* w, real* const* outputs, u64* lightest) {
  if (n == 0 || !w) return ZQ_MISSING_INPUT;
  for (int j = 0; j < 6; ++j)
    if (!outputs[j]) return ZQ_MISSING_OUTPUT_BUFFER;
  u64 at = 0;
  for (u32 i = 0; i < n; ++i) {
    if (!std::isfinite(w[i])) return ZQ_ILLEGAL_DATA;
    if (w[i] < w[at]) at = i;
  }
  if (!(w[at] > 0)) return ZQ_ILLEGAL_DATA;
  *lightest = at;
  return ZQ_OK;
}

}  // namespace

extern "C" QUOR_API StatusCode RArrBagsToBest3Counts(u32 n, const real* w, real* counts1,
                                                     real* score1, real* counts2, real* score2,
                                                     real* counts3, real* score3) {
  real* const outputs[] = {counts1, score1, counts2, score2, counts3, score3};
  u64 at;
  StatusCode status = CheckBags(n, w, outputs, &at);
  if (status != ZQ_OK) return status;
  const real lightest = w[at];
  const real low = kLowestCount / lightest, high = kHighestCount / lightest;
  const real step = (high - low) / static_cast<real>(kGridPoints);
  real* factors = RArrNew(&status, kGridPoints);
  real* scores = factors ? RArrNew(&status, kGridPoints) : nullptr;
  if (scores) {
    for (u64 k = 0; k < kGridPoints; ++k) {
      factors[k] = low + static_cast<real>(k) * step;
      scores[k] = Score(factors[k], n, w, lightest);
    }
    RemovePeak(scores, PickBest(factors, scores, n, w, counts1, score1));
    RemovePeak(scores, PickBest(factors, scores, n, w, counts2, score2));
    PickBest(factors, scores, n, w, counts3, score3);
  }
  RArrKill(reinterpret_cast<void**>(&factors));
  RArrKill(reinterpret_cast<void**>(&scores));
  return status;
}

extern "C" QUOR_API real RArrBagsTotalWeightFactor(u64 n, const real* w, real total) {
  if (!w || n == 0) return 0.0;
  const real sum = RArrSum(n, w, 1);
  return sum > 0 ? total / sum : 0.0;
}
