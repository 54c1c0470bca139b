// Black-body laws, the Einstein and Debye functions and partition functions.
#include <cmath>

#include "math/physics/physical_constants.h"
#include "quor/physics.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/special_numbers.h"
#include "quor/special_series.h"
#include "quor/special_zeta.h"

using namespace quor;

namespace {

constexpr real kWienLambda = 0.002897771955;  // m K
constexpr real kWienHz = 58789238110;         // Hz / K
// Below this the even Bernoulli series of the Debye functions is summed (its ratio of terms
// tends to (x / 2 pi)^2, about 0.23 here); above it the exponential series (ratio e^-x).
constexpr real kDebyeSeriesLimit = 3;
// Above this e^x - 1 is e^x to the last bit, and e^x may overflow: the forms in e^-x are used.
constexpr real kLargeExponent = 40;
// No sum of the Debye functions needs more terms; a cap that ends every loop.
constexpr u64 kMaxTerms = 400;

// x^2 / ((e^x - 1) / x) = x^3 / (e^x - 1) and its form in e^-x, for x >= 0.
real CubeOverExpM1(real a) {
  if (a > kLargeExponent) return a * a * a * std::exp(-a);
  return a * a / rExpT1(a);
}

// Sum over k >= 1 of B_2k / (2k)! x^2k / (2k + s), the even part of the Bernoulli expansion
// of t^(s-1) / (e^t - 1) integrated from 0 to x and divided by x^s; |x| < 2 pi.
real BernoulliSeries(real x, real s, u64* count) {
  real sum = 0, power = x * x;
  for (u64 k = 2; k < 2 * kMaxTerms; k += 2) {
    const real term = rBernoulliNumDivFact(k) * power / (k + s);
    sum += term;
    *count += 3;
    if (std::fabs(term) <= std::fabs(sum) * ___EpsReal) break;
    power *= x * x;
    *count += 1;
  }
  return sum;
}

// 10-point Gauss-Legendre nodes and weights on [-1, 1] (the positive half).
const real kGaussLegendre[5][2] = {
    {0.14887433898163122, 0.295524224714753},  {0.4333953941292472, 0.2692667193099965},
    {0.6794095682990244, 0.219086362515982},   {0.8650633666889845, 0.14945134915058036},
    {0.9739065285171717, 0.06667134430868807},
};

real DebyeIntegrand(real t, real nu) {
  if (t > kLargeExponent) return std::exp(nu * std::log(t) - t);
  return rPow(t, nu) / rExpM1(t);
}

// Integral of t^nu / (e^t - 1) over [a, b], a >= 1, on panels of width at most 1; past the
// integrand's maximum (t = nu) it stops once a panel adds nothing.
real DebyeTail(real a, real b, real nu) {
  real sum = 0;
  for (u64 panel = 0; a < b && panel < 100000; ++panel) {
    const real end = std::fmin(a + 1, b), half = 0.5 * (end - a), mid = a + half;
    real part = 0;
    for (const auto& node : kGaussLegendre)
      part += node[1] *
              (DebyeIntegrand(mid - half * node[0], nu) + DebyeIntegrand(mid + half * node[0], nu));
    part *= half;
    sum += part;
    if (a > nu + 1 && part <= sum * ___EpsReal * 0.01) break;
    a = end;
  }
  return sum;
}

// D_n(x) for x >= 0.
real DebyeNonNegative(real x, u64 n, u64* count) {
  if (x < ___EpsReal) return 1;
  if (x < kDebyeSeriesLimit) {
    *count += 1;
    const real s = BernoulliSeries(x, static_cast<real>(n), count);
    *count += 5;
    return 1 - n * x / (2.0 * n + 2) + n * s;
  }
  // n! zeta(n + 1) / x^n - n/x^n times the integral from x to infinity, whose terms are
  // e^-kx / k times sum_j n! / (n - j)! / (k x)^j.
  const real r = std::exp(-x);
  *count += 10;
  real sum = 0, e = r;
  for (u64 k = 1; k <= kMaxTerms; ++k) {
    *count += 1;
    real u = 1, w = 1;
    for (u64 j = 1; j <= n; ++j) {
      u *= (n - j + 1) / (x * k);
      w += u;
      *count += 3;
    }
    const real term = w * e / k;
    sum += term;
    *count += 3;
    if (term <= sum * ___EpsReal || e == 0) break;
    e *= r;
    *count += 1;
  }
  *count += 5;
  return n * ((ruRiemannZetaM1(n + 1) + 1) / rEgfFactor(x, n) - sum);
}

}  // namespace

extern "C" {

QUOR_API real rPlanckF(real x) {
  const real a = std::fabs(x);
  return a <= ___SqrtEpsReal ? 0 : CubeOverExpM1(a);
}

QUOR_API real rPlanckL(real x) {
  const real a = std::fabs(x);
  if (a == 0) return 0;
  const real y = 1 / a;
  if (y > kLargeExponent) return std::exp(5 * std::log(y) - y);
  const real y2 = y * y;
  return y2 * y2 * y / rExpM1(y);
}

QUOR_API real rWienDisplacementLambda(real t) { return kWienLambda / t; }
QUOR_API real rWienDisplacementHz(real t) { return kWienHz * t; }
QUOR_API real rWienTempFromHz(real f) { return f / kWienHz; }
QUOR_API real rTemp2RadiantEmittance(real t) { return kStefanBoltzmann * (t * t) * (t * t); }
QUOR_API real rRadiantEmittance2Temp(real m) {
  return m < 0 ? ___NAN : std::sqrt(std::sqrt(m / kStefanBoltzmann));
}

QUOR_API real rEinstein1(real x) {
  const real a = std::fabs(x);
  if (a > kLargeExponent) {
    const real r = std::exp(-a), d = 1 - r;
    return a * a * r / (d * d);
  }
  const real q = 1 / rExpT1(a);
  return q * q * rExp(a);
}

QUOR_API real rEinstein2(real x) {
  if (x > kLargeExponent) {
    const real r = std::exp(-x);
    return x * r / (1 - r);
  }
  return 1 / rExpT1(x);
}

QUOR_API real rEinstein3(real x) { return x == 0 ? ___NAN : rLog(-rExpM1(-x)); }
QUOR_API real rEinstein4(real x) { return x == 0 ? ___NAN : rEinstein2(x) - rEinstein3(x); }

QUOR_API real rDebyeU(real x, u64 n, u64* aocount) {
  u64 scratch = 0;
  u64* count = aocount ? aocount : &scratch;
  *count = 0;
  if (std::isnan(x)) return ___NAN;
  if (x >= 0) return DebyeNonNegative(x, n, count);
  // D_n(-a) = D_n(a) + n a / (n + 1), from 1 / (e^-t - 1) = -1 - 1 / (e^t - 1).
  const real a = -x;
  return DebyeNonNegative(a, n, count) + n * a / (n + 1.0);
}

QUOR_API real rDebyeR(real x, real nu) {
  if (!(nu > 0) || !(x >= 0)) return ___NAN;
  if (x == 0) return 0;
  if (std::isinf(x)) x = ___MaxReal;
  // x^nu (1 / nu - x / (2 (nu + 1)) + series) up to the series limit, panels beyond it.
  const real head = std::fmin(x, kDebyeSeriesLimit);
  u64 count = 0;
  const real series =
      rPow(head, nu) * (1 / nu - head / (2 * (nu + 1)) + BernoulliSeries(head, nu, &count));
  return x > kDebyeSeriesLimit ? series + DebyeTail(kDebyeSeriesLimit, x, nu) : series;
}

QUOR_API real rPartiHarmonicOsci(real x, real delta) { return rExp(-delta * x) / -rExpM1(-x); }
QUOR_API real rPartiHarmonicOsciMeanE(real x, real delta) {
  return (delta + (1 - delta) * rExp(-x)) / -rExpM1(-x);
}

}  // extern "C"

namespace {

// The sums over the levels m = S - k (k = 0 .. n, S = n / 2) of w^k, k w^k and m^2 w^k with
// w = e^-|x| <= 1, so that nothing overflows before the result does.
struct SpinSums {
  real z = 0, k1 = 0, m2 = 0;
};

SpinSums SumSpinLevels(real x, u32 n) {
  const real w = std::exp(-std::fabs(x));
  SpinSums s;
  real p = 1;
  for (u32 k = 0; k <= n; ++k) {
    s.z += p;
    s.k1 += k * p;
    const real m = 0.5 * n - k;
    s.m2 += m * m * p;
    p *= w;
  }
  return s;
}

}  // namespace

extern "C" {

QUOR_API real rPartiSpin(real x, u32 n) {
  const SpinSums s = SumSpinLevels(x, n);
  return s.z * std::exp(0.5 * n * std::fabs(x));
}

QUOR_API real rPartiSpinMeanSz(real x, u32 n) {
  const SpinSums s = SumSpinLevels(x, n);
  const real mean = 0.5 * n - s.k1 / s.z;  // for x >= 0; odd in x
  return x < 0 ? -mean : mean;
}

QUOR_API real rPartiSpinMeanSz2(real x, u32 n) {
  const SpinSums s = SumSpinLevels(x, n);  // even in x
  return s.m2 / s.z;
}

}  // extern "C"
