// The distributions of a location and a scale: uniform, normal, Cauchy and logistic.
//
// Tails are formed directly, never as 1 minus the other tail: the normal distribution function
// is erfc/2, the Cauchy one arctan(1/|z|)/pi below the centre, the logistic one e^-|z|/(1 + e^-|z|)
// on the far side, and the quantiles work on the smaller of p and 1 - p (exact for p >= 1/2).
#include <cmath>

#include "math/probability/distribution_kernels.h"
#include "quor/probability_distributions.h"
#include "quor/reals.h"
#include "quor/special_erf.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// ---------------------------------------------------------------- normal
// ln Phi(x) for x <= 0. Beyond -37 Phi leaves the normal doubles; there it is written with the
// scaled complement w(t) = e^(t^2) erfc(t), which stays finite.
constexpr real kNormalScaledFrom = -37;

real LogNormalLowerTail(real x) {
  if (x > kNormalScaledFrom) return std::log(0.5 * std::erfc(-x * kSqrtHalf));
  return std::log(kSqrtHalfPi * rFaddeevaIw(-x * kSqrtHalf)) - 0.5 * x * x - kLnSqrtTwoPi;
}

// Mills' ratio Phi(x)/phi(x) for x <= 0.
real NormalMillsRatio(real x) {
  if (x > kNormalScaledFrom) {
    return 0.5 * std::erfc(-x * kSqrtHalf) / (kInverseSqrtTwoPi * std::exp(-0.5 * x * x));
  }
  return kSqrtHalfPi * rFaddeevaIw(-x * kSqrtHalf);
}

// Below this the start is the asymptotic form of the tail, above it the inverse error function,
// whose argument 2q - 1 is then close enough to -1 to lose only a few digits.
constexpr real kNormalAsymptoticBelow = 1e-3;
constexpr int kNormalStepLimit = 40;

// The x <= 0 with Phi(x) = q for 0 < q <= 1/2: Newton's steps on ln Phi(x) = ln q, which is
// concave, so the steps settle from any start in a few iterations; the ratio of the two sides
// keeps the tail's full relative precision.
real NormalLowerQuantile(real q) {
  real x;
  if (q >= kNormalAsymptoticBelow) {
    x = kSqrtTwo * rErfInv(2.0 * q - 1.0);
  } else {
    const real u = -2.0 * std::log(q);
    x = -std::sqrt(u - std::log(u) - kLnTwoPi);
  }
  const real target = std::log(q);
  for (int step = 0; step < kNormalStepLimit; ++step) {
    const real change = (LogNormalLowerTail(x) - target) * NormalMillsRatio(x);
    x -= change;
    if (std::fabs(change) <= 2 * ___EpsReal * std::fabs(x)) break;
  }
  return x;
}

// ---------------------------------------------------------------- shared forms
using Standard = real (*)(real);

// The quantile of a distribution symmetric about 0 from that of its lower half (0 < p < 1/2):
// the upper half mirrors it at 1 - p, which is exact there.
real SymmetricQuantile(real p, Standard lower_half) {
  if (!IsProbability(p)) return ___NAN;
  if (p == 0) return ___MnsINF;
  if (p == 1) return ___PlsINF;
  if (p == 0.5) return 0;
  return p < 0.5 ? lower_half(p) : -lower_half(1.0 - p);
}

// The density and distribution function of location mu and scale s > 0 from the standard ones.
real ScaledDensity(Standard standard, real x, real mu, real s) {
  if (!(s > 0)) return ___NAN;
  return standard((x - mu) / s) / s;
}

real ScaledDistribution(Standard standard, real x, real mu, real s) {
  if (!(s > 0)) return ___NAN;
  return standard((x - mu) / s);
}

real ScaledQuantile(Standard standard, real p, real mu, real s) {
  if (!(s > 0) || !IsProbability(p)) return ___NAN;
  return mu + s * standard(p);
}

// ---------------------------------------------------------------- logistic
// 1/(1 + e^-z), the far side as e^-|z|/(1 + e^-|z|), so no exponential overflows.
real LogisticLowerTail(real z) {
  const real e = std::exp(-std::fabs(z));
  return z >= 0 ? 1.0 / (1.0 + e) : e / (1.0 + e);
}

}  // namespace

// ---------------------------------------------------------------- uniform
extern "C" QUOR_API real pDfUniform0(real u) {
  if (u < 0 || u > 1) return 0;
  if (u == 0 || u == 1) return 0.5;
  return u == u ? 1.0 : ___NAN;
}

extern "C" QUOR_API real pCfUniform0(real u) {
  if (u <= 0) return 0;
  if (u >= 1) return 1;
  return u;
}

extern "C" QUOR_API real pQfUniform0(real p) { return IsProbability(p) ? p : ___NAN; }

extern "C" QUOR_API real pDfUniform(real x, real c, real w) {
  if (!(w > 0)) return ___NAN;
  return pDfUniform0((x - c) / w + 0.5) / w;
}

extern "C" QUOR_API real pCfUniform(real x, real c, real w) {
  if (!(w > 0)) return ___NAN;
  return pCfUniform0((x - c) / w + 0.5);
}

extern "C" QUOR_API real pQfUniform(real p, real c, real w) {
  if (!(w > 0) || !IsProbability(p)) return ___NAN;
  return c + w * (p - 0.5);
}

// ---------------------------------------------------------------- normal
extern "C" QUOR_API real pDfNormal0(real z) { return kInverseSqrtTwoPi * std::exp(-0.5 * z * z); }

extern "C" QUOR_API real pCfNormal0(real z) { return 0.5 * std::erfc(-z * kSqrtHalf); }

extern "C" QUOR_API real pQfNormal0(real p) { return SymmetricQuantile(p, NormalLowerQuantile); }

extern "C" QUOR_API real pDfNormal(real x, real mu, real s) {
  return ScaledDensity(pDfNormal0, x, mu, s);
}

extern "C" QUOR_API real pCfNormal(real x, real mu, real s) {
  return ScaledDistribution(pCfNormal0, x, mu, s);
}

extern "C" QUOR_API real pQfNormal(real p, real mu, real s) {
  return ScaledQuantile(pQfNormal0, p, mu, s);
}

// ---------------------------------------------------------------- Cauchy
extern "C" QUOR_API real pDfCauchy0(real z) {
  // 1/(pi (1 + z^2)), with 1/z^2 taken first where z^2 would overflow.
  if (std::fabs(z) > 1e150) return 1.0 / kPi / z / z;
  return 1.0 / (kPi * (1.0 + z * z));
}

// Below the centre 1/2 + atan(z)/pi = atan(1/|z|)/pi, which keeps the tail's digits.
extern "C" QUOR_API real pCfCauchy0(real z) {
  if (z < 0) return std::atan(-1.0 / z) / kPi;
  return 0.5 + std::atan(z) / kPi;
}

// tan(pi (p - 1/2)) = -1/tan(pi p) below the centre.
extern "C" QUOR_API real pQfCauchy0(real p) {
  return SymmetricQuantile(p, [](real q) { return -1.0 / std::tan(kPi * q); });
}

extern "C" QUOR_API real pDfCauchy(real x, real x0, real g) {
  return ScaledDensity(pDfCauchy0, x, x0, g);
}

extern "C" QUOR_API real pCfCauchy(real x, real x0, real g) {
  return ScaledDistribution(pCfCauchy0, x, x0, g);
}

extern "C" QUOR_API real pQfCauchy(real p, real x0, real g) {
  return ScaledQuantile(pQfCauchy0, p, x0, g);
}

// ---------------------------------------------------------------- logistic
extern "C" QUOR_API real pDfLogistic(real x, real mu, real s) {
  if (!(s > 0)) return ___NAN;
  const real e = std::exp(-std::fabs((x - mu) / s));
  return e / (s * (1.0 + e) * (1.0 + e));
}

extern "C" QUOR_API real pCfLogistic(real x, real mu, real s) {
  if (!(s > 0)) return ___NAN;
  return LogisticLowerTail((x - mu) / s);
}

extern "C" QUOR_API real pCfULogistic(real x, real mu, real s) {
  if (!(s > 0)) return ___NAN;
  return LogisticLowerTail((mu - x) / s);
}

// ln(p/(1 - p)), below the centre ln p - ln(1 - p) with ln(1 - p) as log1p(-p).
extern "C" QUOR_API real pQfLogistic(real p, real mu, real s) {
  return ScaledQuantile(
      [](real q) {
        return SymmetricQuantile(q, [](real r) { return std::log(r) - std::log1p(-r); });
      },
      p, mu, s);
}
