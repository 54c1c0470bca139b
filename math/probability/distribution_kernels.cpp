// Stirling's formula, the deviance term and the saddle-point forms of the gamma, Poisson and
// binomial terms built on them.
#include "math/probability/distribution_kernels.h"

#include <cmath>

#include "quor/special_bessel.h"
#include "quor/special_gamma.h"
#include "runtime/numbers/real_constants.h"

namespace quor {

namespace {

// From here on the Stirling error is its asymptotic series; the first term left out is below
// 1e-17 of it.
constexpr real kStirlingSeriesFrom = 15;
// B_2k / (2k (2k - 1)), k = 1 ... 6.
constexpr real kStirlingSeries[6] = {1.0 / 12,    -1.0 / 360, 1.0 / 1260,
                                     -1.0 / 1680, 1.0 / 1188, -691.0 / 360360.0};

// Where x and m differ by less than this fraction of their sum, the deviance is summed as a
// series in v = (x - m)/(x + m), whose terms fall by v^2 < 0.01 each.
constexpr real kDevianceSeriesBelow = 0.1;
constexpr int kSeriesTermLimit = 200;

// e^-kappa I_0(kappa) is the asymptotic series from here on (I_0 itself overflows near 713).
constexpr real kBesselAsymptoticFrom = 700;

real StirlingSeries(real x) {
  const real inverse_square = 1.0 / (x * x);
  real sum = 0;
  for (int k = 5; k >= 0; --k) sum = kStirlingSeries[k] + inverse_square * sum;
  return sum / x;
}

}  // namespace

// Below the series, delta(x) = delta(x + 1) + (x + 1/2) ln(1 + 1/x) - 1 carries x up to it; each
// step is small (about 1/(12 x^2)) and formed without cancellation beyond a rounding of 1.
real StirlingError(real x) {
  real sum = 0;
  while (x < kStirlingSeriesFrom) {
    sum += (x + 0.5) * std::log1p(1.0 / x) - 1.0;
    x += 1.0;
  }
  return sum + StirlingSeries(x);
}

real DevianceTerm(real x, real m) {
  if (x == 0) return m;
  const real difference = x - m;
  if (std::fabs(difference) < kDevianceSeriesBelow * (x + m)) {
    // x ln(x/m) + m - x = (x - m) v + 2x (v^3/3 + v^5/5 + ...), ln(x/m) being 2 atanh v.
    const real v = difference / (x + m);
    const real v2 = v * v;
    real sum = difference * v;
    real power = 2.0 * x * v;
    for (int j = 1; j < kSeriesTermLimit; ++j) {
      power *= v2;
      const real next = sum + power / (2 * j + 1);
      if (next == sum) break;
      sum = next;
    }
    return sum;
  }
  const real ratio = x / m;
  const real log_ratio =
      std::isnormal(ratio) && std::isfinite(ratio) ? std::log(ratio) : std::log(x) - std::log(m);
  return x * log_ratio + m - x;
}

// Below x = 1 the Stirling error grows like -ln(x)/2 and the direct product is exact enough.
real PoissonTerm(real x, real m) {
  if (x == 0) return std::exp(-m);
  if (x < 1) return std::exp(-m) * std::pow(m, x) * r1DivGamma(x + 1.0);
  return std::exp(-StirlingError(x) - DevianceTerm(x, m)) / std::sqrt(kTwoPi * x);
}

real BinomialTerm(real a, real b, real y, real z) {
  const real n = a + b;
  const real exponent = StirlingError(n) - StirlingError(a) - StirlingError(b) -
                        DevianceTerm(a, n * y) - DevianceTerm(b, n * z);
  return std::exp(exponent) * std::sqrt(n / (kTwoPi * a * b));
}

real GammaDensity(real y, real k) { return (k / y) * PoissonTerm(k, y); }

// Gamma(a + 1/2)/Gamma(a) = sqrt(a) (1 + 1/(2a))^a e^(-1/2) e^(delta(a + 1/2) - delta(a)), from
// Stirling's formula for Gamma(a + 3/2) and Gamma(a + 1).
real GammaHalfRatio(real a) {
  return std::exp(a * std::log1p(0.5 / a) - 0.5 + StirlingError(a + 0.5) - StirlingError(a));
}

// e^-k I_n(k) ~ (1/sqrt(2 pi k)) sum_j (-1)^j prod_i<=j (4n^2 - (2i - 1)^2) / (j! (8k)^j); the
// terms fall while j < 2k, far beyond the few that reach the rounding.
real ScaledBesselI(real kappa, int n) {
  if (kappa < kBesselAsymptoticFrom) return rBesselIn(kappa, n) * std::exp(-kappa);
  const real order_term = 4.0 * n * n;
  real sum = 1.0;
  real term = 1.0;
  for (int j = 1; j < kSeriesTermLimit; ++j) {
    const real odd = 2.0 * j - 1.0;
    term *= (odd * odd - order_term) / (8.0 * kappa * j);
    const real next = sum + term;
    if (next == sum) break;
    sum = next;
  }
  return sum / std::sqrt(kTwoPi * kappa);
}

}  // namespace quor
