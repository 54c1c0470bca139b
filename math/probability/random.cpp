// The process-wide random generator and the samplers built on it.
#include "math/probability/random.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "quor/probability_distributions.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/time.h"
#include "runtime/numbers/real_constants.h"

namespace quor {

i32 MinimalStandardStep(i32 state) {
  constexpr i32 kMultiplier = 16807, kQuotient = 127773, kRemainder = 2836;
  const i32 k = state / kQuotient;
  state = kMultiplier * (state - k * kQuotient) - kRemainder * k;
  return state < 0 ? state + kRandomModulus : state;
}

i32 RandomStateFromSeed(u64 seed) {
  const u32 low = static_cast<u32>(seed);
  return static_cast<i32>(1 + (low >> 1) % (kRandomModulus - 1));
}

}  // namespace quor

using namespace quor;

namespace {

constexpr int kTableSize = 32;
constexpr int kWarmUp = 8;                     // steps before the table is filled
constexpr i32 kTableDivisor = 67108864;        // 2^26: an output's slot in the table
constexpr real kUnit = 4.656612875245797e-10;  // 1 / (2^31 - 1)
constexpr u32 kNoVariate = 0xFFFFFFFFu;

// Every draw writes the state and its lock, so each stands in cache lines of its own (alignas
// also pads it to whole lines): no value that other threads read on every call (a dispatch
// choice, the guard of a table made once) shares a line with them.
struct alignas(64) RandomState {
  bool seeded = false;
  i32 state = 0;
  i32 output = 0;
  i32 table[kTableSize] = {};
  real largest = 0.0;
  bool normal_cached = false;
  real normal_cache = 0.0;
};

// The one stream of the process. Application objects in other threads draw from it too (noise
// of the simulator and of the signal operations, start values of fits), so every step of the
// state holds the lock: each draw is a whole step, none is taken twice or lost.
struct alignas(64) GeneratorLock : std::mutex {};
RandomState generator;
GeneratorLock generator_lock;

// Reseed, UniformHeld and NormalHeld are called with the lock held.
void Reseed(u64 seed) {
  RandomState& g = generator;
  g.seeded = true;
  g.largest = 1.0 - ___2EpsReal;
  g.state = RandomStateFromSeed(seed);
  for (int j = kTableSize + kWarmUp - 1; j >= 0; --j) {
    g.state = MinimalStandardStep(g.state);
    if (j < kTableSize) g.table[j] = g.state;
  }
  g.output = g.table[0];
  g.normal_cached = false;
}

real UniformHeld() {
  RandomState& g = generator;
  if (!g.seeded) Reseed(ZqRandomSeed());
  g.state = MinimalStandardStep(g.state);
  const int j = g.output / kTableDivisor;
  g.output = g.table[j];
  g.table[j] = g.state;
  const real u = kUnit * g.output;
  return u > g.largest ? g.largest : u;
}

// The polar method: a pair of values from one accepted pair of uniforms, the second kept for
// the next call.
real NormalHeld() {
  RandomState& g = generator;
  if (g.normal_cached) {
    g.normal_cached = false;
    return g.normal_cache;
  }
  real x, y, r;
  do {
    x = 2 * UniformHeld() - 1;
    y = 2 * UniformHeld() - 1;
    r = x * x + y * y;
  } while (r > 1 || r < 1e-20);
  const real f = std::sqrt(-2 * rLog(r) / r);
  g.normal_cache = x * f;
  g.normal_cached = true;
  return y * f;
}

// Poisson variates by multiplying uniforms until the product falls below e^-lambda; a mean
// whose e^-lambda would lose its digits is split into parts, whose variates add up to one of
// the whole mean.
constexpr real kLargestPoissonPart = 500;

u32 PoissonByProducts(real lambda) {
  const real limit = rExp(-lambda);
  u32 k = 0;
  real p = 1.0;
  do {
    ++k;
    p *= pRgUniform0();
  } while (p > limit);
  return k - 1;
}

real ParameterCell(const void* cells, int index) {
  real value;
  std::memcpy(&value, static_cast<const unsigned char*>(cells) + 8 * index, sizeof value);
  return value;
}

u64 CountCell(const void* cells, int index) {
  u64 value;
  std::memcpy(&value, static_cast<const unsigned char*>(cells) + 8 * index, sizeof value);
  return value;
}

// The samplers by distribution id, each reading its parameters from the cells.
using CellSampler = real (*)(const void* cells);
const CellSampler kSamplers[] = {
    nullptr,
    [](const void* c) { return pRgUniform(ParameterCell(c, 0), ParameterCell(c, 1)); },
    [](const void* c) { return pRgNormal(ParameterCell(c, 0), ParameterCell(c, 1)); },
    [](const void* c) { return pRgCauchy(ParameterCell(c, 0), ParameterCell(c, 1)); },
    [](const void* c) { return pRgExponential(ParameterCell(c, 0)); },
    [](const void* c) { return pRgFisherSnedecor(ParameterCell(c, 0), ParameterCell(c, 1)); },
    [](const void* c) { return pRgChiSquare(CountCell(c, 0)); },
    [](const void* c) {
      return pRgStudent(ParameterCell(c, 0), ParameterCell(c, 1), ParameterCell(c, 2));
    },
    [](const void* c) { return pRgBeta(ParameterCell(c, 0), ParameterCell(c, 1)); },
    [](const void* c) { return pRgLogistic(ParameterCell(c, 0), ParameterCell(c, 1)); },
    [](const void* c) { return pRgMaxwellBoltzmann(ParameterCell(c, 0)); },
    [](const void* c) { return pRgWeibull(ParameterCell(c, 0), ParameterCell(c, 1)); },
    [](const void* c) { return pRgPareto(ParameterCell(c, 0), ParameterCell(c, 1)); },
};
constexpr u32 kSamplerCount = sizeof kSamplers / sizeof kSamplers[0];

}  // namespace

extern "C" QUOR_API void ZqSetRandomSeed(u64 seed) {
  std::lock_guard<std::mutex> hold(generator_lock);
  Reseed(seed);
}

extern "C" QUOR_API real pRgUniform0(void) {
  std::lock_guard<std::mutex> hold(generator_lock);
  return UniformHeld();
}

extern "C" QUOR_API real pRgUniform(real centre, real width) {
  return centre + width * (pRgUniform0() - 0.5);
}

extern "C" QUOR_API real pRgNormal0(void) {
  std::lock_guard<std::mutex> hold(generator_lock);
  return NormalHeld();
}

extern "C" QUOR_API real pRgNormal(real mean, real sigma) { return mean + sigma * pRgNormal0(); }

extern "C" QUOR_API real pRgCauchy0(void) { return rTan(kPi * (pRgUniform0() - 0.5)); }

extern "C" QUOR_API real pRgCauchy(real location, real scale) {
  return location + scale * pRgCauchy0();
}

extern "C" QUOR_API real pRgExponential0(void) { return -rLog(pRgUniform0()); }

extern "C" QUOR_API real pRgExponential(real rate) {
  if (rate <= 0) return ___NAN;
  return -rLog(pRgUniform0()) / rate;
}

extern "C" QUOR_API real pRgFisherSnedecor(real d1, real d2) {
  return pQfFisherSnedecor(pRgUniform0(), d1, d2);
}

extern "C" QUOR_API real pRgChiSquare(u64 degrees) { return pQfChiSquare(pRgUniform0(), degrees); }

extern "C" QUOR_API real pRgStudent(real nu, real location, real scale) {
  return pQfStudent(pRgUniform0(), nu, location, scale);
}

extern "C" QUOR_API real pRgStudent0(real nu) { return pRgStudent(nu, 0, 1); }

extern "C" QUOR_API real pRgBeta(real a, real b) { return pQfBeta(pRgUniform0(), a, b); }

extern "C" QUOR_API real pRgLogistic(real location, real scale) {
  return pQfLogistic(pRgUniform0(), location, scale);
}

extern "C" QUOR_API real pRgMaxwellBoltzmann(real a) {
  real e = -rLog(pRgUniform0());
  real x, y;
  do {
    x = rPow(pRgUniform0(), 2);
    y = rPow(pRgUniform0(), 2);
  } while (x + y > 1);
  const real w = x / (x + y);
  e -= w * rLog(pRgUniform0());
  return a * std::sqrt(2 * e);
}

extern "C" QUOR_API real pRgWeibull(real shape, real scale) {
  return scale * rPow(-rLog(pRgUniform0()), 1 / shape);
}

extern "C" QUOR_API real pRgPareto(real xm, real alpha) {
  if (xm < 0 || alpha < 0) return ___NAN;
  return xm / rPow(1 - pRgUniform0(), 1 / alpha);
}

extern "C" QUOR_API u32 pRgBernoulli(real p) {
  if (p < 0 || p > 1) return kNoVariate;
  return p > pRgUniform0() ? 1 : 0;
}

extern "C" QUOR_API u32 pRgPoisson(real lambda) {
  // A mean beyond the unsigned 32-bit counts has no variate to answer (nor an end).
  if (!(lambda >= 0) || lambda > kNoVariate) return kNoVariate;
  u32 k = 0;
  for (; lambda > kLargestPoissonPart; lambda -= kLargestPoissonPart)
    k += PoissonByProducts(kLargestPoissonPart);
  return k + PoissonByProducts(lambda);
}

extern "C" QUOR_API real pRgX(u32 id, const void* parameters) {
  if (id == 0 || id >= kSamplerCount || !parameters) return ___NAN;
  return kSamplers[id](parameters);
}
