// The process-wide random stream, for the library's own callers (noise, simulation, start
// values). The samplers themselves are the exported ones of quor/random.h (pRgUniform0,
// pRgNormal0, pRgNormal ...); what is here is what a test or a caller needs beyond them.
#ifndef QUOR_MATH_PROBABILITY_RANDOM_H
#define QUOR_MATH_PROBABILITY_RANDOM_H

#include "quor/random.h"
#include "quor/types.h"

namespace quor {

// The modulus of the congruential generator, 2^31 - 1.
constexpr i32 kRandomModulus = 2147483647;

// One step of the minimal-standard generator, 16807 state mod (2^31 - 1), by Schrage's method
// (no product leaves 32 bits); state in 1 ... 2^31 - 2.
i32 MinimalStandardStep(i32 state);

// The state a seed starts from: 1 + ((low 32 bits >> 1) mod (2^31 - 2)).
i32 RandomStateFromSeed(u64 seed);

}  // namespace quor

#endif
