// Conversions between probability, score (-1 to 1) and minus-log-probability of fit results.
#include <cmath>

#include "runtime/numbers/scalar_helpers.h"

namespace {

// The smallest probability that is told apart: its MLP is just above 100.
constexpr real kMinProbability = 3.72e-44;
constexpr real kMlpCapForScores = 100.0;

real Clamp(real x, real lo, real hi) {
  if (x < lo) return lo;
  if (x > hi) return hi;
  return x;
}

}  // namespace

extern "C" QUOR_API real ssProbabilityToScore(real p) { return 2.0 * Clamp(p, 0.0, 1.0) - 1.0; }

extern "C" QUOR_API real ssScoreToProbability(real s) { return (Clamp(s, -1.0, 1.0) + 1.0) / 2.0; }

extern "C" QUOR_API real ssProbabilityToMlp(real p, real cap) {
  const real mlp = -std::log(Clamp(p, kMinProbability, 1.0));
  return mlp > cap ? cap : mlp;
}

extern "C" QUOR_API real ssMlpToProbability(real m) { return std::exp(-(m > 0.0 ? m : 0.0)); }

extern "C" QUOR_API real ssScoreToMlp(real s, real scale) {
  return scale * ssProbabilityToMlp(ssScoreToProbability(s), kMlpCapForScores);
}

extern "C" QUOR_API real ssMlpToScore(real m, real scale) {
  return ssProbabilityToScore(std::exp(-m * (1.0 / scale)));
}

extern "C" QUOR_API real ssScoreQuality(real s, real q) {
  if (q < 0.0) q = 0.0;
  const real q2 = q * q;
  // q^2 / (1 + q^2) tends to 1; an infinite q2 must not make it inf / inf.
  const real weight = std::isinf(q2) ? 1.0 : q2 / (1.0 + q2);
  return Clamp(s, -1.0, 1.0) * weight;
}
