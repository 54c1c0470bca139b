// Welch's t test, confidence half-widths of fitted parameters and the chi-square goodness of fit.
#include <cmath>

#include "quor/console.h"
#include "quor/probability_distributions.h"
#include "quor/probability_tests.h"
#include "quor/reals.h"
#include "quor/special_gamma_incomplete.h"
#include "quor/status.h"
#include "runtime/numbers/sum_kernels.h"

namespace {

// The normal quantile of level c in [0, 1) by the rational approximation 26.2.23 of Abramowitz
// and Stegun (absolute error below 4.5e-4; -2.515517 at c = 0).
real NormalQuantileApprox(real c) {
  const real tau = std::sqrt(-2.0 * std::log(1.0 - c));
  const real numerator = 2.515517 + tau * (0.802853 + tau * 0.010328);
  const real denominator = 1.0 + tau * (1.432788 + tau * (0.189269 + tau * 0.001308));
  return tau - numerator / denominator;
}

}  // namespace

extern "C" QUOR_API real StudentTest(const real* x1, const real* x2, u64 n1, u64 n2, real p) {
  real m1;
  real m2;
  const real v1 = quor::VarianceOfItems(n1, x1, &m1);
  const real v2 = quor::VarianceOfItems(n2, x2, &m2);
  const real size1 = static_cast<real>(n1);
  const real size2 = static_cast<real>(n2);
  const real e1 = v1 / size1;  // squared standard errors of the means
  const real e2 = v2 / size2;
  const real t = std::fabs(m1 - m2) / std::sqrt(e1 + e2);
  CoutReal(u"\n t = ", t, nullptr, 0, 10);
  real nu;
  if (n1 == n2) {
    Cout(u"\n n1=n2\n");
    nu = size1;
  } else {
    Cout(u"\n n1!=n2. Calculating nu... \n");
    // Welch-Satterthwaite; a sample of one value divides 0 by 0 and leaves nu undefined.
    nu = (e1 + e2) * (e1 + e2) / (e1 * e1 / (size1 - 1.0) + e2 * e2 / (size2 - 1.0));
    CoutReal(u" nu = \n", nu, nullptr, 0, 10);
  }
  const real q = pQfStudent0(p, nu);
  return q > t ? q : ___NAN;
}

extern "C" QUOR_API StatusCode pAnovaTest(u64 n, real c, const real* g, real S, const real* A,
                                          u64 m, real* w) {
  // c = 1 has no finite quantile; NaN levels and sums fail the ordered comparisons.
  if (n < 2 || !(c >= 0.0 && c < 1.0) || !(S >= 0.0) || !A || m == 0) {
    return ZQ_ILLEGAL_PARAMETERS;
  }
  if (!w) return ZQ_MISSING_OUTPUT_BUFFER;
  const real z = NormalQuantileApprox(c);
  const real dof = static_cast<real>(n - 1);
  const real u = z * std::sqrt(dof + (z * z - 3.0) / 6.0);
  real e = std::exp(2.0 * u / dof);
  if (e < 1.0) e = 1.0;
  for (u64 j = 0; j < m; ++j) w[j] = std::sqrt((e - 1.0) * g[j] * S * A[j * (m + 1)]);
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode pTestChiSquare(u64 nu, u64 n, const real* y, const real* f, real s2,
                                              real* P, real* reduced) {
  if (nu == 0 || n == 0 || s2 < 0.0 || std::isnan(s2)) return ZQ_ILLEGAL_PARAMETERS;
  if (!y || !f || s2 == 0.0) return ZQ_MISSING_INPUT;
  if (!P) return ZQ_MISSING_OUTPUT_BUFFER;
  real sum = 0;
  for (u64 i = 0; i < n; ++i) {
    const real d = y[i] - f[i];
    sum += d * d;
  }
  const real chi2 = sum / s2;
  // The upper tail Q(nu/2, chi2/2) directly: 1 - P(nu/2, chi2/2) would lose the small values.
  *P = chi2 == 0.0 ? 1.0 : rGammaIncQ(0.5 * static_cast<real>(nu), 0.5 * chi2);
  if (reduced) *reduced = chi2 / static_cast<real>(nu);
  return ZQ_OK;
}
