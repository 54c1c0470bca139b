// Item counts of weighed bags: bags that each hold a whole number of identical items of an
// unknown unit weight, and the scale factors s (items per unit of weight) that make every
// s * weight nearly whole.
#ifndef QUOR_ARRAYS_BAGS_H
#define QUOR_ARRAYS_BAGS_H

#include "quor/types.h"

QUOR_BEGIN_C
// The three most plausible item counts of the n bags, best first: for each the counts
// s * weight[i] (not rounded) and a score. The factors tried are 1000 evenly spaced ones from
// 0.4 / w_min up to (not including) 18 / w_min, w_min the lightest weight; the score of s is
// the product over the bags of 1 - (2 (s w_i - round(s w_i)))^2, times exp(-(s w_min / 9)^2),
// which prefers few items in the lightest bag. After each pick, its peak of scores is removed
// down to where the scores rise again. ZQ_OK; ZQ_MISSING_INPUT for n = 0 or no weights;
// ZQ_MISSING_OUTPUT_BUFFER when an output is missing; ZQ_ILLEGAL_DATA when a weight is not
// finite or the lightest is not positive; ZQ_NO_MEMORY (nothing written) without work space.
QUOR_API StatusCode RArrBagsToBest3Counts(u32 n, const real* weights, real* counts1, real* score1,
                                          real* counts2, real* score2, real* counts3, real* score3);
// The factor total / (sum of the weights, added from the last), or 0 for a missing array, n = 0
// or a sum that is not positive.
QUOR_API real RArrBagsTotalWeightFactor(u64 n, const real* weights, real total);
QUOR_END_C

#endif
