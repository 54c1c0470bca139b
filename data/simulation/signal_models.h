// The two models the simulated experiments share: the FID (a sum of decaying, frequency-shifted
// components) and the relaxation model (a sum of exponentials whose rates may be spread
// log-normally).
#ifndef QUOR_DATA_SIMULATION_SIGNAL_MODELS_H
#define QUOR_DATA_SIMULATION_SIGNAL_MODELS_H

#include <vector>

#include "data/simulation/simulation_parameters.h"
#include "quor/status.h"
#include "quor/types.h"

namespace quor {

struct SignalPoint {
  real re;
  real im;
};

// The noiseless signal at time t (s): for each component of weight w, decay time T and offset
// f, a = w exp(-t/T) (the first NLPL components) or w exp(-(t/T)^2 / 2) (the Gaussian ones),
// 0 when T is 0, turned by the phase 2 pi f t + RPHS (degrees).
SignalPoint FidAt(const SimulationParameters& p, real t);

// W_dcy, the sum of the signal components' weights.
real SignalWeight(const SimulationParameters& p);

// R(tau), the relative magnetisation still relaxing after a delay tau (s): the weighted mean of
// exp(-tau / T) over the components, where a component of width s decades stands for a
// log-normal distribution of its rate, sampled at 13 nodes from -3 to +3 standard deviations
// and weighted by the normal density. R(0) is 1.
class RelaxationModel {
 public:
  // ZQ_MISSING_PARAMETERS without components (R would be 0/0); ZQ_ILLEGAL_PARAMETERS for a
  // time that is not positive and finite, a width that is negative or not finite, a width so
  // wide that a node's rate or weight is not finite (exp(-rate tau) would be NaN at tau = 0),
  // or weights whose total is 0 or not finite; ZQ_NO_MEMORY.
  StatusCode Build(const SimulationParameters& p);
  real operator()(real tau) const;
  // W_rlx, the sum of the components' weights.
  real TotalWeight() const { return total_weight_; }

 private:
  // One exponential: exp(-tau / time) for a single rate, exp(-rate tau) for a node of a
  // distribution.
  struct Term {
    bool single;
    real time_or_rate;
    real weight;
  };
  std::vector<Term> terms_;
  real denominator_ = 0;
  real total_weight_ = 0;
};

}  // namespace quor

#endif
