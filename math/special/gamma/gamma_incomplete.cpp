// The incomplete gamma functions P, Q, gamma(a, x) and Gamma(a, x).
//
// Three methods share the work. Below x = a + 1 the power series gives P; at and above it the
// continued fraction gives Q; for large shapes, where both would need thousands of steps near
// x = a, the uniform expansion (gamma_incomplete_uniform.cpp) answers around the peak. The other of
// P and Q is 1 minus the one computed, which costs at most a few bits, since the one computed stays
// below about 0.87, except for shapes below 1 in the series range: there P can be within a tiny Q
// of 1, and Gamma(a, x) has its own series.
#include <cmath>

#include "math/special/elementary/elementary_kernels.h"
#include "math/special/gamma/gamma_incomplete_kernels.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "quor/special_gamma.h"
#include "quor/special_gamma_incomplete.h"
#include "quor/status.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"

namespace quor {
namespace {

// ln Gamma*(a) = ln Gamma(a) - ((a - 1/2) ln a - a + ln sqrt(2 pi)) by Stirling's series,
// B_2k / (2k (2k - 1) a^(2k - 1)) for k = 1 ... 8, taken from kStirlingShape on, where the next
// term is below 2e-18.
constexpr real kStirlingSeries[8] = {
    0.08333333333333333,   -0.002777777777777778,  0.0007936507936507937, -0.0005952380952380953,
    0.0008417508417508417, -0.0019175269175269176, 0.00641025641025641,   -0.029550653594771242};
constexpr real kStirlingShape = 10.0;

// Below this shape Q in the series range comes from Gamma(a, x) itself.
constexpr real kSmallShape = 1.0;

// PeakDeficit takes ln(1 + t), t = lambda - 1, through rLogT2 in this range of lambda, where
// x - a is exact.
constexpr real kNearPeakLow = 0.5;
constexpr real kNearPeakHigh = 2.0;

real LogGammaStar(real a) {
  const real r = 1.0 / a;
  return r * Horner(kStirlingSeries, r * r);
}

enum class Method { kEdge, kSeries, kContFrac, kUniform };

Method ChooseMethod(real a, real x) {
  if (x == 0 || x == ___PlsINF) return Method::kEdge;
  if (InUniformRegion(a, x)) return Method::kUniform;
  return x < a + 1.0 ? Method::kSeries : Method::kContFrac;
}

// Sums first + next() + next() + ... until a term is at most ___5EpsReal of the sum (a term
// that underflowed to 0 ends it even where that bound underflows too), with at most
// kGammaIncSeriesTerms terms after the first; a NaN ends it at once.
template <class Next>
StatusCode SumTerms(real* out, real first, Next next) {
  real sum = first;
  for (int n = 1; n <= kGammaIncSeriesTerms; ++n) {
    const real term = next();
    sum += term;
    if (std::isnan(sum)) break;
    if (RealAbs(term) <= RealAbs(sum) * ___5EpsReal) {
      *out = sum;
      return ZQ_OK;
    }
  }
  *out = sum;
  return ZQ_TOO_MANY_ITERATIONS;
}

// Gamma(a, x) for a < kSmallShape and 0 < x < a + 1 as
//   (Gamma(a) - 1/a) - (x^a - 1)/a - x^a sum_(n >= 1) (-x)^n / (n! (a + n)),
// the terms of Gamma(a) - gamma(a, x) that grow like 1/a taken out in pairs whose differences
// have their own accurate forms (rGammaT1, rExpT1), so that a tiny Q keeps its digits.
StatusCode SmallShapeUpper(real* out, real a, real x) {
  real power = -x;
  int n = 1;
  real tail;
  const StatusCode status = SumTerms(&tail, power / (a + 1.0), [&] {
    ++n;
    power *= -x / static_cast<real>(n);
    return power / (a + static_cast<real>(n));
  });
  const real log_x = std::log(x);
  *out = rGammaT1(a) - log_x * rExpT1(a * log_x) - std::exp(a * log_x) * tail;
  return status;
}

// r Gamma(a), through logarithms where Gamma(a) overflows (a above 171.6). A regularised value
// of 0 there comes only from the uniform expansion for shapes above 10^4, whose P and Q fall at
// most by e^(-0.06 a) while ln Gamma(a) exceeds 8 a: that product overflows as well.
real TimesGamma(real a, real r) {
  const real gamma = rGamma(a);
  if (!rIsNAN(gamma)) return gamma * r;
  if (r == 0) return ___NAN;
  return rExp(rGammaLn(a) + std::log(r));
}

}  // namespace

StatusCode rGammaIncSeries(real* out, real a, real x) {
  real term = 1.0;
  int n = 0;
  return SumTerms(out, 1.0, [&] {
    ++n;
    term *= x / (a + static_cast<real>(n));
    return term;
  });
}

StatusCode rGammaIncContFrac(real* out, real a, real x) {
  real b = x + 1.0 - a;
  real c = 1.0 / ___MinRegularReal;
  real d = 1.0 / b;
  real h = d;
  for (int i = 1; i <= kGammaIncContFracSteps; ++i) {
    const real step = static_cast<real>(i);
    const real an = -step * (step - a);
    b += 2.0;
    c = b + an / c;
    if (RealAbs(c) < ___MinRegularReal) c = ___MinRegularReal;
    d = an * d + b;
    if (RealAbs(d) < ___MinRegularReal) d = ___MinRegularReal;
    d = 1.0 / d;
    const real delta = d * c;
    if (std::isnan(delta)) break;
    if (RealAbs(delta - 1.0) <= ___5EpsReal) {
      *out = h;
      return ZQ_OK;
    }
    h *= delta;
  }
  *out = h;
  return ZQ_TOO_MANY_ITERATIONS;
}

real PeakDeficit(real a, real x) {
  const real ratio = x / a;
  if (ratio >= kNearPeakLow && ratio <= kNearPeakHigh) {
    // t - ln(1 + t) = -t^2 (ln(1 + t) - t)/t^2 keeps its digits where the difference cancels.
    const real t = (x - a) / a;
    return -t * t * rLogT2(t);
  }
  return ratio - 1.0 - std::log(ratio);
}

real GammaIncLogFactor(real a, real x) {
  // ln Gamma(a + 1) = a rGammaLnT1(a) keeps its digits for tiny shapes.
  if (a < kStirlingShape) return a * (std::log(x) - rGammaLnT1(a)) - x;
  return -a * PeakDeficit(a, x) - (kLnSqrtTwoPi + 0.5 * std::log(a)) - LogGammaStar(a);
}

GammaIncPair GammaIncRegularized(real a, real x) {
  const GammaIncPair failed = {___NAN, ___NAN};
  switch (ChooseMethod(a, x)) {
    case Method::kEdge:
      return x == 0 ? GammaIncPair{0.0, 1.0} : GammaIncPair{1.0, 0.0};
    case Method::kUniform:
      return GammaIncUniform(a, x);
    case Method::kSeries: {
      real s;
      if (rGammaIncSeries(&s, a, x) != ZQ_OK) return failed;
      const real p = rExp(GammaIncLogFactor(a, x) + std::log(s));
      if (a >= kSmallShape) return {p, 1.0 - p};
      real upper;
      if (SmallShapeUpper(&upper, a, x) != ZQ_OK) return failed;
      // 1/Gamma(a) = a / Gamma(1 + a), from the accurate ln Gamma(1 + a) of a small shape.
      return {p, upper * a * std::exp(-a * rGammaLnT1(a))};
    }
    case Method::kContFrac: {
      real h;
      if (rGammaIncContFrac(&h, a, x) != ZQ_OK) return failed;
      const real q = rExp(GammaIncLogFactor(a, x) + std::log(a) + std::log(h));
      return {1.0 - q, q};
    }
  }
  return failed;
}

}  // namespace quor

using namespace quor;

namespace {

bool Accepted(real a, real x) { return IsGammaShape(a) && x >= 0; }

}  // namespace

extern "C" QUOR_API real rGammaIncP(real a, real x) {
  if (!Accepted(a, x)) return ___NAN;
  return GammaIncRegularized(a, x).p;
}

extern "C" QUOR_API real rGammaIncQ(real a, real x) {
  if (!Accepted(a, x)) return ___NAN;
  return GammaIncRegularized(a, x).q;
}

extern "C" QUOR_API real rGammaIncLower(real a, real x) {
  if (!Accepted(a, x)) return ___NAN;
  if (x == 0) return 0.0;
  if (ChooseMethod(a, x) == Method::kSeries) {
    // x^a e^-x S / a as one exponential, finite wherever the result is.
    real s;
    if (rGammaIncSeries(&s, a, x) != ZQ_OK) return ___NAN;
    return rExp(a * std::log(x) - x + std::log(s) - std::log(a));
  }
  return TimesGamma(a, GammaIncRegularized(a, x).p);
}

extern "C" QUOR_API real rGammaIncUpper(real a, real x) {
  if (!Accepted(a, x)) return ___NAN;
  if (x == ___PlsINF) return 0.0;
  const Method method = ChooseMethod(a, x);
  if (method == Method::kContFrac) {
    real h;
    if (rGammaIncContFrac(&h, a, x) != ZQ_OK) return ___NAN;
    return rExp(a * std::log(x) - x + std::log(h));  // also past the overflow of Gamma(a)
  }
  if (method == Method::kSeries && a < kSmallShape) {
    real upper;
    return SmallShapeUpper(&upper, a, x) == ZQ_OK ? upper : ___NAN;
  }
  return TimesGamma(a, GammaIncRegularized(a, x).q);
}
