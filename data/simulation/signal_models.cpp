// The FID and relaxation models of the simulated experiments.
#include "data/simulation/signal_models.h"

#include <cmath>
#include <new>

#include "quor/probability_distributions.h"
#include "runtime/numbers/real_constants.h"

namespace quor {

namespace {

// The nodes of a rate distribution: -3 to +3 standard deviations in steps of one half.
constexpr real kFirstNode = -3.0;
constexpr real kLastNode = 3.0;
constexpr real kNodeStep = 0.5;

}  // namespace

SignalPoint FidAt(const SimulationParameters& p, real t) {
  SignalPoint point{0.0, 0.0};
  const real phase0 = p.receiver_phase * kRadiansPerDegree;
  for (u64 c = 0; c < p.ComponentCount(); ++c) {
    const real decay = p.decay_times[c];
    // Skipping T = 0 avoids dividing by it; the component adds nothing to the signal, yet its
    // weight still counts in SignalWeight.
    if (decay == 0) continue;
    const real x = t / decay;
    const real a =
        p.decay_weights[c] * (c < p.exponential_count ? std::exp(-x) : std::exp(-0.5 * x * x));
    const real theta = kTwoPi * p.frequency_offsets[c] * t + phase0;
    point.re += a * std::cos(theta);
    point.im += a * std::sin(theta);
  }
  return point;
}

real SignalWeight(const SimulationParameters& p) {
  real sum = 0;
  for (u64 c = 0; c < p.ComponentCount(); ++c) sum += p.decay_weights[c];
  return sum;
}

StatusCode RelaxationModel::Build(const SimulationParameters& p) {
  // Starting from nothing lets one object be built again; the call operator may be used only after
  // a build that returned ZQ_OK.
  terms_.clear();
  denominator_ = 0;
  total_weight_ = 0;
  if (p.relaxation_count == 0) return ZQ_MISSING_PARAMETERS;
  try {
    for (u64 j = 0; j < p.relaxation_count; ++j) {
      const real time = p.relaxation_times[j];
      const real weight = p.relaxation_weights[j];
      // Decades become natural-logarithm units: a width of 1 gives sigma = 2.303, so the node at k
      // = 1 has ten times the median rate 1/T.
      const real sigma = p.relaxation_widths[j] * kLn10;
      // The comparisons with 0 are negated so that NaN, which fails both of them, is refused too.
      if (!(time > 0) || !std::isfinite(time) || !(sigma >= 0) || !std::isfinite(sigma))
        return ZQ_ILLEGAL_PARAMETERS;
      total_weight_ += weight;
      if (sigma == 0) {
        terms_.push_back({true, time, weight});
        denominator_ += weight;
        continue;
      }
      const real mu = std::log(1.0 / time);
      // The margin of 0.1 keeps the node at +3 whatever the rounding and, being less than a step,
      // lets in no node at 3.5.
      for (real k = kFirstNode; k <= kLastNode + 0.1; k += kNodeStep) {
        const real x = mu + k * sigma;
        const real density = weight * pDfNormal(x, mu, sigma);
        const real rate = std::exp(x);
        if (!std::isfinite(rate) || !std::isfinite(density)) return ZQ_ILLEGAL_PARAMETERS;
        terms_.push_back({false, rate, density});
        denominator_ += density;
      }
    }
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
  // Weights of opposite sign can cancel: 1 and -1 on two single rates give 0, by which the call
  // operator would divide.
  if (denominator_ == 0 || !std::isfinite(denominator_)) return ZQ_ILLEGAL_PARAMETERS;
  return ZQ_OK;
}

real RelaxationModel::operator()(real tau) const {
  real numerator = 0;
  for (const Term& term : terms_)
    numerator += term.weight * (term.single ? std::exp(-tau / term.time_or_rate)
                                            : std::exp(-term.time_or_rate * tau));
  return numerator / denominator_;
}

}  // namespace quor
