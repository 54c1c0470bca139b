// The integral of t^n (ln t)^m from 0 to x (formula 4.1.51 of the handbook of Abramowitz and
// Stegun). With p = n + 1 and L = ln x it is
//   I = x^p sum over k = 0 ... m of (-1)^k m!/(m - k)! L^(m-k) / p^(k+1)
//     = (-x^p) / (-p)^(m+1) m! e_m(-pL),
// e_m being the exponential series cut after its term of degree m. With w = p |L|:
// - for x <= 1 every term has the sign (-1)^m;
// - for x > 1 the terms alternate. While w >= 2m each is at most half the one before; below
//   that the series cancels, down to no digit at all where m is large against w (the sum is then
//   the integral from 0 to 1, (-1)^m m!/p^(m+1), and a small rest). There the integral is split
//   at t = 1: I = ((-1)^m m! + J) / p^(m+1), where J, the integral of u^m e^u from 0 to w, is
//   w^(m+1) times the sum of w^j / (j! (m + 1 + j)) over j >= 0, every term positive.
// The written product is kept where it does not cancel and none of its factors leaves the
// range of doubles; elsewhere the same sums are taken through logarithms.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/special_factorials.h"
#include "quor/special_gamma.h"
#include "quor/special_integrals.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// The most terms a series sums. Only arguments with w beyond half a million need more; their
// sums stop there.
constexpr u64 kMaxTerms = u64{1} << 20;
// A series whose terms pass 2^900 is scaled down by 2^-900, and the scale kept as a logarithm.
constexpr real kRescaleAbove = 0x1p900;
constexpr real kRescale = 0x1p-900;
constexpr real kLnRescale = 900 * kLn2;
// Up to this w the exponential series e_m(w) <= e^w is summed as it is.
constexpr real kLargestDirectExponent = 700.0;
// The written product takes m! from rFactorial, finite up to 170!.
constexpr u64 kLastFiniteFactorial = 170;

real FromWord(u64 v) { return static_cast<real>(v); }

// ln of t_0 + t_1 + ... + t_last, where t_0 = 1 and t_j = t_(j-1) ratio(j) > 0, the signs
// alternating when `alternate` (each term then at most half the one before, so the sum is
// positive). It ends once the terms fall (ratio below 1) under eps of the sum.
template <class Ratio>
real LnOfSeries(u64 last, bool alternate, Ratio ratio) {
  real term = 1.0, sum = 1.0, ln_scale = 0.0;
  const u64 end = std::min(last, kMaxTerms);
  for (u64 j = 1; j <= end; ++j) {
    const real r = ratio(j);
    term *= r;
    sum += alternate && j % 2 != 0 ? -term : term;
    if (r < 1 && term <= ___EpsReal * sum) break;
    if (term > kRescaleAbove) {
      term *= kRescale;
      sum *= kRescale;
      ln_scale += kLnRescale;
    }
  }
  return rLog(sum) + ln_scale;
}

// The ratios m!/((m - k)! w^k) over m!/((m - k + 1)! w^(k-1)) of the terms of the sum, relative
// to its first term x^p L^m / p.
auto FallingRatio(real w, real mm) {
  return [w, mm](u64 k) { return (mm - FromWord(k) + 1.0) / w; };
}

// ln m!.
real LnFactorial(u64 m) { return rMulByFactLn(1.0, m); }

// ln(e^-w e_m(w)) for 0 <= w < m, the logarithm of the chance that a Poisson variable of mean w
// is at most m: near 0.
real LnPoissonAtMost(real w, u64 m) {
  if (w <= kLargestDirectExponent)
    return LnOfSeries(m, false, [w](u64 j) { return w / FromWord(j); }) - w;
  // e^w passes the largest double: 1 less the rest of the series, whose terms fall from
  // e^-w w^(m+1) / (m + 1)! on.
  const real mm = FromWord(m);
  const real ln_first = (mm + 1.0) * rLog(w) - w - rGammaLn(mm + 2.0);
  const real ln_rest = ln_first + LnOfSeries(UINT64_MAX, false, [w, mm](u64 j) {
                         return w / (mm + 1.0 + FromWord(j));
                       });
  return rLog1p(-rExp(ln_rest));
}

// ln |I| for 0 < x <= 1, where the terms have one sign.
real LnIntegralUpToOne(real L, real p, u64 m) {
  const real mm = FromWord(m);
  const real w = -p * L;
  // The terms fall from the first one on.
  if (w >= mm) return p * L + mm * rLog(-L) - rLog(p) + LnOfSeries(m, false, FallingRatio(w, mm));
  // The terms rise up to the last one, m!/p^(m+1) x^p w^m/m!: the sum is m!/p^(m+1) e^-w e_m(w).
  return LnFactorial(m) - (mm + 1.0) * rLog(p) + LnPoissonAtMost(w, m);
}

// ln I for x > 1 and w >= 2m: the terms alternate and fall at least by half each.
real LnIntegralAlternating(real L, real p, u64 m) {
  const real mm = FromWord(m);
  return p * L + mm * rLog(L) - rLog(p) + LnOfSeries(m, true, FallingRatio(p * L, mm));
}

// ln |I| for x > 1 and w < 2m, through ((-1)^m m! + J) / p^(m+1); the sign in *negative.
real LnIntegralSplitAtOne(real L, real p, u64 m, bool* negative) {
  const real mm = FromWord(m);
  const real w = p * L;
  const real ln_j =
      (mm + 1.0) * rLog(w) - rLog(mm + 1.0) + LnOfSeries(UINT64_MAX, false, [w, mm](u64 j) {
        const real jj = FromWord(j);
        return w / jj * ((mm + jj) / (mm + jj + 1.0));
      });
  const real ln_factorial = LnFactorial(m);
  const real high = std::max(ln_j, ln_factorial);
  const real gap = std::min(ln_j, ln_factorial) - high;
  if (m % 2 == 0) {
    *negative = false;
    return high + rLog1p(rExp(gap)) - (mm + 1.0) * rLog(p);
  }
  *negative = ln_factorial > ln_j;
  return high + rLog1p(-rExp(gap)) - (mm + 1.0) * rLog(p);
}

// The written product (-x^p) / (-p)^(m+1) m! e_m(-pL); NaN where one of its factors or partial
// products is not a normal double.
real WrittenProduct(real x, u64 n, u64 m, real p, real L) {
  if (m > kLastFiniteFactorial) return ___NAN;
  const real power = ruPower(x, n) * x;
  const real quotient = -power / (ruPower(-p, m) * -p);
  const real series = rExpt(-p * L, m);
  if (!std::isnormal(power) || !std::isnormal(quotient) || !std::isnormal(series)) return ___NAN;
  return quotient * rFactorial(static_cast<i64>(m)) * series;
}

real SignedExp(real ln_size, bool negative) {
  const real size = ln_size > ___LnMaxReal ? ___PlsINF : rExp(ln_size);
  return negative ? -size : size;
}

}  // namespace

extern "C" QUOR_API real rAS4_1_51(real x, u64 n, u64 m) {
  if (!(x >= 0) || std::isinf(x)) return ___NAN;
  if (x == 0) return 0.0;
  const real p = FromWord(n) + 1.0;
  if (m == 0) {
    // x^(n+1) / p; n + 1 is not formed in words, where the largest n would wrap to 0.
    const real power = ruPower(x, n) * x / p;
    if (std::isnormal(power)) return power;
  }
  // The logarithm of a subnormal x, which rLog does not take.
  const real L = x > ___MinReal ? rLog(x) : std::log(x);
  const real mm = FromWord(m);
  const bool cancels = L > 0 && p * L < 2.0 * mm;
  if (!cancels) {
    const real written = WrittenProduct(x, n, m, p, L);
    if (std::isnormal(written)) return written;
  }
  if (L <= 0) return SignedExp(LnIntegralUpToOne(L, p, m), m % 2 != 0);
  if (!cancels) return SignedExp(LnIntegralAlternating(L, p, m), false);
  bool negative = false;
  const real ln_size = LnIntegralSplitAtOne(L, p, m, &negative);
  return SignedExp(ln_size, negative);
}
