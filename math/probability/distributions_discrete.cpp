// Bernoulli, Poisson and continuous Poisson distributions, and the Kolmogorov distribution.
//
// The Poisson mass is the saddle-point term of distribution_kernels.h, which keeps its digits for
// large means and counts where e^(-l + k ln l - ln k!) would lose them to the cancellation of
// terms of the order of k ln k.
#include <cmath>

#include "math/probability/distribution_kernels.h"
#include "quor/probability_discrete.h"
#include "quor/reals.h"
#include "quor/special_gamma_incomplete.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

bool IsMean(real l) { return l >= 0; }

// Below this z the Kolmogorov function is the theta-transformed series
// (sqrt(2 pi)/z) sum_k e^(-(2k - 1)^2 pi^2/(8 z^2)), above it the alternating series; at the
// switch each converges to the rounding with the terms taken (y^81 and u^16 are below 1e-19).
constexpr real kKolmogorovSwitch = 1.18;

}  // namespace

extern "C" QUOR_API real pMfBernoulli(u64 k, real p) {
  if (!IsProbability(p)) return ___NAN;
  if (k == 0) return 1.0 - p;
  return k == 1 ? p : 0.0;
}

extern "C" QUOR_API real pCfBernoulli(u64 k, real p) {
  if (!IsProbability(p)) return ___NAN;
  return k == 0 ? 1.0 - p : 1.0;
}

extern "C" QUOR_API real pMfPoisson(u64 k, real l) {
  if (!IsMean(l)) return ___NAN;
  if (l == 0) return k == 0 ? 1.0 : 0.0;
  return PoissonTerm(static_cast<real>(k), l);
}

extern "C" QUOR_API real pMfPoisson0(u64 k) { return PoissonTerm(static_cast<real>(k), 1.0); }

extern "C" QUOR_API real pCfPoisson(u64 k, real l) {
  if (!IsMean(l)) return ___NAN;
  if (l == 0) return 1;
  return rGammaIncQ(static_cast<real>(k) + 1.0, l);
}

extern "C" QUOR_API real pCfPoisson0(u64 k) { return rGammaIncQ(static_cast<real>(k) + 1.0, 1.0); }

extern "C" QUOR_API real pMfContPoisson(real x, real l) {
  if (!IsMean(l) || !(x >= 0)) return ___NAN;
  if (l > ___MinReal) return PoissonTerm(x, l);
  return x <= ___MinReal ? 1.0 : 0.0;
}

extern "C" QUOR_API real pCfContPoisson(real x, real l) {
  if (!IsMean(l) || std::isnan(x)) return ___NAN;
  if (l == 0) return 1;
  if (x < 0) return 0;
  return rGammaIncQ(x + 1.0, l);
}

extern "C" QUOR_API real pCfKolmogorovSmirnov(real z) {
  if (!(z >= 0)) return ___NAN;
  if (z == 0) return 0;
  if (z < kKolmogorovSwitch) {
    const real y = std::exp(-kPiSquaredOverEight / (z * z));
    const real y8 = std::pow(y, 8);
    // y + y^9 + y^25 + y^49, the odd squares as exponents.
    const real sum = y * (1.0 + y8 * (1.0 + y8 * y8 * (1.0 + y8 * y8 * y8)));
    return kSqrtTwoPi / z * sum;
  }
  const real u = std::exp(-2.0 * z * z);
  const real u2 = u * u;
  const real u3 = u2 * u;
  const real u5 = u3 * u2;
  // u - u^4 + u^9 - u^16
  return 1.0 - 2.0 * u * (1.0 - u3 * (1.0 - u5 * (1.0 - u5 * u2)));
}
