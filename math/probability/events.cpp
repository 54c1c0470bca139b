// Probabilities of independent events and the inverse-variance combination of normal estimates.
#include <cmath>
#include <exception>
#include <vector>

#include "math/probability/distribution_kernels.h"
#include "quor/nuclides.h"
#include "quor/physics.h"
#include "quor/probability_events.h"
#include "quor/reals.h"
#include "quor/status.h"
#include "runtime/core/exports.h"

using namespace quor;

namespace {

// The widening search doubles the factor until the score falls below the threshold; past this
// factor no finite widening will do.
constexpr real kLargestWidening = 1e300;
// It then narrows the step 2, 1.5, 1.25, ... down to below this.
constexpr real kFinestStep = 1.01;

bool IsUsableEstimate(real x, real s) { return std::isfinite(x) && std::isfinite(s) && s != 0; }

void SetUndefined(real* a, real* b, real* c) { *a = *b = *c = ___NAN; }

}  // namespace

extern "C" QUOR_API real pAllOfEvents(u64 n, const real* p) {
  real product = 1;
  for (u64 i = 0; i < n; ++i) product *= p[i];
  return product;
}

extern "C" QUOR_API real pNoneOfEvents(u64 n, const real* p) {
  real product = 1;
  for (u64 i = 0; i < n; ++i) product *= 1.0 - p[i];
  return product;
}

extern "C" QUOR_API real pAtLeastOneOfEvents(u64 n, const real* p) {
  real sum = 0;
  for (u64 i = 0; i < n; ++i) sum += p[i] * (1.0 - sum);
  return sum;
}

// exact[j] is the probability of exactly j among the events taken so far; each event moves
// probability from j - 1 to j. Only the counts up to k matter.
extern "C" QUOR_API real pExactlyKofEvents(u64 k, u64 n, const real* p) {
  if (k > n) return 0;
  if (k == 0) return pNoneOfEvents(n, p);
  if (k == n) return pAllOfEvents(n, p);
  if (n == 2) return pExactlyOneOfTwoEvents(p[0], p[1]);
  std::vector<real> exact;
  try {
    exact.assign(k + 1, 0.0);
  } catch (const std::exception&) {  // no memory for k + 1 values
    return ___NAN;
  }
  exact[0] = 1;
  for (u64 i = 0; i < n; ++i) {
    const u64 top = i + 1 < k ? i + 1 : k;
    for (u64 j = top; j > 0; --j) exact[j] = exact[j] * (1.0 - p[i]) + exact[j - 1] * p[i];
    exact[0] *= 1.0 - p[i];
  }
  return exact[k];
}

// The product of two reals. Other exported names of this body are aliases
// (QUOR_ALIAS_OF of runtime/core/exports.h), which must stand in this file beside it.
extern "C" QUOR_API real pBothEvents(real a, real b) { return a * b; }
// The Larmor frequency B gamma (quor/nuclides.h).
extern "C" QUOR_API real rNmrTeslaToHz(real tesla, real gamma) QUOR_ALIAS_OF(pBothEvents);
// The phase speed f lambda and the distance t v (quor/physics.h).
extern "C" QUOR_API real rHzLambda2Speed(real f, real lambda) QUOR_ALIAS_OF(pBothEvents);
extern "C" QUOR_API real rDistanceFromTs(real t, real v) QUOR_ALIAS_OF(pBothEvents);

extern "C" QUOR_API real pNeitherOfTwoEvents(real a, real b) { return (1.0 - a) * (1.0 - b); }

extern "C" QUOR_API real pAtLeastOneOfTwoEvents(real a, real b) { return a + b * (1.0 - a); }

extern "C" QUOR_API real pExactlyOneOfTwoEvents(real a, real b) {
  return a * (1.0 - b) + b * (1.0 - a);
}

extern "C" QUOR_API real pSymBilinearForm(real a, real b) { return a * b + (1.0 - a) * (1.0 - b); }

extern "C" QUOR_API real pConditionalProbability(real a, real b) {
  const real both = a * b;
  return both / (both + (1.0 - a) * (1.0 - b));
}

extern "C" QUOR_API real pDfNormalCombiMlp(real x, u64 n, const real* mu, const real* s) {
  if (n > 0 && (!mu || !s)) return ___NAN;
  real sum = 0;
  for (u64 i = 0; i < n; ++i) {
    const real z = (x - mu[i]) / s[i];
    sum += 0.5 * z * z + std::log(kSqrtTwoPi * s[i]);
  }
  return sum;
}

extern "C" QUOR_API StatusCode pNormalBayCombi(u32 n, const real* x, const real* s, real* mean,
                                               real* sigma, real* score, real factor) {
  if (!mean || !sigma || !score) return ZQ_MISSING_ARGUMENTS;
  SetUndefined(mean, sigma, score);
  if (n == 0 || !x || !s) return ZQ_MISSING_ARGUMENTS;
  if (!std::isfinite(factor) || factor == 0) return ZQ_ILLEGAL_PARAMETERS;
  real weights = 0;
  real weighted = 0;
  for (u32 i = 0; i < n; ++i) {
    if (!IsUsableEstimate(x[i], s[i])) return ZQ_ILLEGAL_PARAMETERS;
    const real deviation = s[i] * factor;
    const real w = 1.0 / (deviation * deviation);
    weights += w;
    weighted += w * x[i];
  }
  *mean = weighted / weights;
  *sigma = std::sqrt(1.0 / weights);
  *score = pDfNormalCombiMlp(*mean, n, x, s) / n - std::log(kSqrtTwoPi * *sigma) -
           0.5 * std::log(static_cast<real>(n));
  return ZQ_OK;
}

// Widening every deviation by f lowers the score by ln f and leaves the mean, so the search
// always ends for finite estimates and threshold; the cap only guards a threshold of -infinity.
extern "C" QUOR_API StatusCode pNormalBayCombiCor(u32 n, const real* x, const real* s, real* mean,
                                                  real* sigma, real* sigmaCor, real* score,
                                                  real* scoreCor, real* factor, real threshold) {
  if (!mean || !sigma || !sigmaCor || !score || !scoreCor || !factor) {
    return ZQ_MISSING_ARGUMENTS;
  }
  *factor = 1;
  const StatusCode status = pNormalBayCombi(n, x, s, mean, sigma, score, 1.0);
  *sigmaCor = *sigma;
  *scoreCor = *score;
  if (status != ZQ_OK) return status;
  if (std::isnan(threshold)) return ZQ_ILLEGAL_PARAMETERS;
  if (threshold > *score) return ZQ_OK;
  real widened_mean;
  real step = 2;
  for (;;) {
    do {
      *factor *= step;
      if (*factor > kLargestWidening) return ZQ_TOO_MANY_ITERATIONS;
      pNormalBayCombi(n, x, s, &widened_mean, sigmaCor, scoreCor, *factor);
    } while (!(threshold > *scoreCor));
    if (step < kFinestStep) return ZQ_OK;
    *factor /= step;
    step = 1.0 + (step - 1.0) / 2.0;
  }
}
