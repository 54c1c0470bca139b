// Probabilities of independent events, and the combination of normal estimates.
//
// Events: a probability is a real that is not tested to lie in [0, 1]; a set of events is a
// count n and an array of n probabilities (read only; null only where n is 0). The functions
// combine them as independent events: all, none, at least one, exactly k of n, and for two
// events both, neither, at least one, exactly one, their agreement (both or neither) and the
// probability that both occur given that they agree (the Bayes combination of two estimates of
// one yes-or-no outcome). Exactly k of n is the Poisson-binomial recursion, n k steps.
//
// Combination: n normal estimates (values x_i with standard deviations s_i) are merged by
// inverse-variance weighting; the score is the mean negative log-likelihood of the estimates at
// the combined value, less that of a perfect agreement, so identical estimates score 0. The
// statuses: ZQ_MISSING_ARGUMENTS for n = 0 or a null array or result pointer,
// ZQ_ILLEGAL_PARAMETERS for a value or deviation that is not finite, a deviation or widening
// factor of 0 and an undefined threshold (the results are then ___NAN), ZQ_TOO_MANY_ITERATIONS
// where no finite widening brings the score below the threshold.
#ifndef QUOR_PROBABILITY_EVENTS_H
#define QUOR_PROBABILITY_EVENTS_H

#include "quor/types.h"

QUOR_BEGIN_C
// The product of the p_i, of the 1 - p_i (1 for n = 0), and 1 - prod(1 - p_i) (0 for n = 0).
QUOR_API real pAllOfEvents(u64 n, const real* p);
QUOR_API real pNoneOfEvents(u64 n, const real* p);
QUOR_API real pAtLeastOneOfEvents(u64 n, const real* p);
// Exactly k of the n events: 0 for k > n; ___NAN where the k + 1 working values cannot be had.
QUOR_API real pExactlyKofEvents(u64 k, u64 n, const real* p);

// a b; (1 - a)(1 - b); a + b (1 - a); a (1 - b) + b (1 - a); a b + (1 - a)(1 - b);
// a b / (a b + (1 - a)(1 - b)), ___NAN where both products are 0.
QUOR_API real pBothEvents(real a, real b);
QUOR_API real pNeitherOfTwoEvents(real a, real b);
QUOR_API real pAtLeastOneOfTwoEvents(real a, real b);
QUOR_API real pExactlyOneOfTwoEvents(real a, real b);
QUOR_API real pSymBilinearForm(real a, real b);
QUOR_API real pConditionalProbability(real a, real b);

// -ln prod_i N(x; mu_i, s_i) = sum ((x - mu_i)/s_i)^2/2 + ln(sqrt(2 pi) s_i); 0 for n = 0.
QUOR_API real pDfNormalCombiMlp(real x, u64 n, const real* mu, const real* s);
// The weighted mean of the n estimates with weights 1/(s_i factor)^2, its standard deviation
// and the agreement score of the unwidened estimates at that mean.
QUOR_API StatusCode pNormalBayCombi(u32 n, const real* x, const real* s, real* mean, real* sigma,
                                    real* score, real factor);
// The plain combination (factor 1) through mean, sigma and score, and the smallest widening
// factor found (to a step of 1/128) whose score falls below threshold, with its sigma and
// score; factor 1 and the plain results where the plain score is already below it.
QUOR_API StatusCode pNormalBayCombiCor(u32 n, const real* x, const real* s, real* mean, real* sigma,
                                       real* sigmaCor, real* score, real* scoreCor, real* factor,
                                       real threshold);
QUOR_END_C

#endif
