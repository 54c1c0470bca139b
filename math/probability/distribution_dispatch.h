// The table of the distributions by DistributionId that every dispatcher reads.
#ifndef QUOR_MATH_PROBABILITY_DISTRIBUTION_DISPATCH_H
#define QUOR_MATH_PROBABILITY_DISTRIBUTION_DISPATCH_H

#include "quor/probability_distributions.h"

namespace quor {

// A function of the parameter cells: cell 0 is the argument, the next ones the parameters.
using CellFunction = real (*)(const real* cells);

// What exists for one id: distribution function, density, quantile and moment-generating
// function; null where the distribution has none.
struct DistributionEntry {
  CellFunction cf;
  CellFunction df;
  CellFunction qf;
  CellFunction mgf;
};

// The entry of an assigned id, null for any other.
const DistributionEntry* FindDistribution(DistributionId id);

}  // namespace quor

#endif
