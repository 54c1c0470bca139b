// Elementary functions built on the special families: derivatives and antiderivatives of ln x
// and of integer powers (gamma, factorials, harmonic numbers), the sinc functions (spherical
// Bessel j0), cos(n theta) and sin(n theta)/sin theta from cos theta (Chebyshev polynomials),
// and the sums of hyperbolic ratios (the series machinery).
//
// The power functions multiply (or divide) x^p by the factors of the falling or rising
// product one at a time, stopping as soon as the value has left the doubles: from there on no
// factor can bring it back (each has magnitude at least 1), so the loop ends after at most a few
// thousand steps whatever the count. Where it left them although the result lies inside (x^p
// beyond the doubles and the factors bringing it back, or the factors overflowing against a
// tiny x^p), the result is formed from logarithms.
#include <cmath>
#include <cstdint>

#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/special_factorials.h"
#include "quor/special_functions.h"
#include "quor/special_gamma.h"
#include "quor/special_numbers.h"
#include "quor/special_polynomials.h"
#include "quor/special_safe.h"
#include "quor/special_series.h"
#include "quor/special_spherical.h"
#include "quor/status.h"
#include "runtime/numbers/real_constants.h"

namespace quor {
namespace {

// Up to this many factors a product's logarithm is summed directly, beyond it taken as a
// difference of ln Gamma.
constexpr real kDirectLogFactors = 4096;

// The hyperbolic sums: at most this many terms, and the convergence test from the third on.
constexpr u64 kHyperbolicMaxTerms = 10000;
constexpr u64 kHyperbolicMinTerms = 3;

real Real(u64 n) { return static_cast<real>(n); }
real Real(i64 n) { return static_cast<real>(n); }

// |n| of a signed count, -2^63 included.
u64 Magnitude(i64 n) { return n < 0 ? u64{0} - static_cast<u64>(n) : static_cast<u64>(n); }

bool IsRegular(real v) { return v != 0 && std::isfinite(v); }

// ln(a (a + 1) ... (a + count - 1)), a >= 1.
real LogRisingProduct(real a, real count) {
  if (count <= kDirectLogFactors) {
    real sum = 0;
    for (real j = 0; j < count; ++j) sum += std::log(a + j);
    return sum;
  }
  return rGammaLn(a + count) - rGammaLn(a);
}

// sign x^p exp(log_factor), p an exponent of the given parity, from logarithms; x finite and
// not 0. Past the doubles an infinity of its sign, below them 0.
real FromLogarithms(real x, real p, bool odd, real log_factor, real sign) {
  if (x < 0 && odd) sign = -sign;
  return sign * std::exp(p * std::log(std::fabs(x)) + log_factor);
}

// Did a product leave the doubles although the logarithms can still place the result?
bool LeftTheDoubles(real v, real x) { return !IsRegular(v) && !std::isnan(v) && IsRegular(x); }

// x^p for an exponent p = a + b that may lie beyond the unsigned words (odd its parity).
real PowerOfSum(real x, u64 a, u64 b) {
  const u64 p = a + b;
  if (p >= a) return ruPower(x, p);
  const real sign = x < 0 && p % 2 != 0 ? -1.0 : 1.0;
  const real magnitude = std::fabs(x);
  if (magnitude == 1) return sign;
  return sign * (magnitude > 1 ? ___PlsINF : 0.0);
}

// x^e for e = n - k, n < 0 < k, which may lie below the signed words.
real PowerOfDifference(real x, i64 n, i64 k) {
  if (n >= INT64_MIN + k) return riPower(x, n - k);
  const real sign = x < 0 && (static_cast<u64>(n) - static_cast<u64>(k)) % 2 != 0 ? -1.0 : 1.0;
  const real magnitude = std::fabs(x);
  if (magnitude == 1) return sign;
  return sign * (magnitude < 1 ? ___PlsINF : 0.0);
}

// (ln x - H_m) x^m / m! for x > 0, m >= 3.
real LogAntiderivative(real x, u64 m) {
  const real log_x = rLog(x);
  const real shifted = log_x - rHarmonicNumber(m);
  const real power = ruPower(x, m);
  const real factorial = m <= 171 ? rFactorial(static_cast<i64>(m)) : ___PlsINF;
  if (std::isfinite(power) && std::isfinite(factorial)) return shifted * power / factorial;
  return shifted * std::exp(Real(m) * log_x - rGammaLn(Real(m) + 1));
}

// cosh x / cosh(k x) or sinh x / sinh(k x) (sign -1) for k >= 1 and x != 0 as e^(-(k-1)|x|)
// (1 +- e^(-2|x|)) / (1 +- e^(-2k|x|)): the ratio of rCoshNRatio and rSinhNRatio is undefined
// once cosh(k x) passes the largest double, long after the terms have fallen below the rounding
// of the sum, and this form takes over there.
real FarRatio(real x, real k, real sign) {
  const real a = std::fabs(x);
  return std::exp(-(k - 1) * a) * (1 + sign * std::exp(-2 * a)) / (1 + sign * std::exp(-2 * k * a));
}

bool NeedsFarRatio(real ratio, real x) { return std::isnan(ratio) && IsRegular(x); }

real CoshTerm(real x, u64 k) {
  const real ratio = rCoshNRatio(x, static_cast<i64>(k));
  return k >= 1 && NeedsFarRatio(ratio, x) ? FarRatio(x, Real(k), 1) : ratio;
}

// The sum of the sinh ratios starts at k = 1: the term of k = 0 divides by sinh 0.
real SinhTerm(real x, u64 k) {
  const real ratio = rSinhNRatio(x, static_cast<i64>(k + 1));
  return NeedsFarRatio(ratio, x) ? FarRatio(x, Real(k + 1), -1) : ratio;
}

real HyperbolicSum(real x, SeriesTermFunction term) {
  real sum = 0;
  if (rSeriesTermFunc(x, &sum, term, kHyperbolicMaxTerms, kHyperbolicMinTerms) != ZQ_OK)
    return ___NAN;
  return sum;
}

}  // namespace
}  // namespace quor

using namespace quor;

extern "C" QUOR_API real rLogD(real x) { return rSafeInv(x); }

extern "C" QUOR_API real rLogAD(real x, i64 k) {
  if (k == 0) return rLog(x);
  if (k == 1) return rSafeInv(x);
  if (k == 2) return -rSafeDiv(rSafeInv(x), x);
  if (k >= 3) {
    const real value = rExp(rGammaLn(Real(k)) - Real(k) * rLog(x));
    return k % 2 == 0 ? -value : value;
  }
  if (x == 0) return 0;
  if (x < 0) return ___NAN;
  const u64 m = Magnitude(k);
  if (m == 1) return x * (rLog(x) - 1);
  if (m == 2) return 0.5 * (rLog(x) - 1.5) * x * x;
  return LogAntiderivative(x, m);
}

extern "C" QUOR_API real ruPowerAD(real x, u64 n, i64 k) {
  if (k == 0) return ruPower(x, n);
  if (k > 0) {
    const u64 count = static_cast<u64>(k);
    if (n < count) return 0;
    real v = Real(n) * ruPower(x, n - count);
    for (u64 i = 1; i < count && IsRegular(v); ++i) v *= Real(n - i);
    if (!LeftTheDoubles(v, x)) return v;
    const u64 p = n - count;
    return FromLogarithms(x, Real(p), p % 2 != 0, LogRisingProduct(Real(p + 1), Real(count)), 1);
  }
  const u64 m = Magnitude(k);
  real v = PowerOfSum(x, n, m);
  for (u64 i = 1; i <= m && IsRegular(v); ++i) v /= Real(n) + Real(i);
  if (!LeftTheDoubles(v, x)) return v;
  return FromLogarithms(x, Real(n) + Real(m), (n + m) % 2 != 0,
                        -LogRisingProduct(Real(n) + 1, Real(m)), 1);
}

extern "C" QUOR_API real riPowerAD(real x, i64 n, i64 k) {
  if (n >= 0) return ruPowerAD(x, static_cast<u64>(n), k);
  if (k == 0) return riPower(x, n);
  const u64 magnitude = Magnitude(n);
  if (k > 0) {
    // n (n - 1) ... (n - k + 1) = (-1)^k |n| (|n| + 1) ... (|n| + k - 1).
    real v = Real(n) * PowerOfDifference(x, n, k);
    for (i64 i = 1; i < k && IsRegular(v); ++i) v *= Real(n) - Real(i);
    if (!LeftTheDoubles(v, x)) return v;
    const bool odd = (static_cast<u64>(n) - static_cast<u64>(k)) % 2 != 0;
    return FromLogarithms(x, Real(n) - Real(k), odd, LogRisingProduct(Real(magnitude), Real(k)),
                          k % 2 == 0 ? 1.0 : -1.0);
  }
  if (k > n) {
    // (n + 1) ... (n + m) = (-1)^m |n + m| ... (|n| - 1), m = -k, all below 0.
    const i64 p = n - k;
    real v = riPower(x, p);
    for (i64 i = 1; i <= -k && IsRegular(v); ++i) v /= Real(n) + Real(i);
    if (!LeftTheDoubles(v, x)) return v;
    return FromLogarithms(x, Real(p), p % 2 != 0, -LogRisingProduct(Real(-p), Real(-k)),
                          k % 2 == 0 ? 1.0 : -1.0);
  }
  // The chain reaches x^-1 after -n - 1 antiderivatives, each dividing by n + i; the rest are
  // antiderivatives of ln|x|, odd or even in x with their count n - k.
  real v = rLogAD(std::fabs(x), k - n);
  const u64 divisions = magnitude - 1;
  for (u64 i = 1; i <= divisions && IsRegular(v); ++i) v /= Real(n) + Real(i);
  const bool odd_count = (static_cast<u64>(n) - static_cast<u64>(k)) % 2 != 0;
  return x < 0 && odd_count ? -v : v;
}

extern "C" QUOR_API real rSinc(real x) { return rBessel_j0(x); }

extern "C" QUOR_API real rSincNormalized(real x) { return rSinc(kPi * x); }

extern "C" QUOR_API real rCosNFromCos(real u, u64 n) {
  if (std::fabs(u) > 1) return ___NAN;
  if (n == 0) return 1;
  return rChebyshevT(u, n);
}

extern "C" QUOR_API real rSinNDivSinFromCos(real u, u64 n) {
  if (std::fabs(u) > 1) return ___NAN;
  if (n == 0) return 0;
  if (n == 1) return 1;
  return rChebyshevU(u, n - 1);
}

extern "C" QUOR_API real rCoshSeries(real x) { return HyperbolicSum(x, CoshTerm); }

extern "C" QUOR_API real rSinhSeries(real x) { return HyperbolicSum(x, SinhTerm); }
