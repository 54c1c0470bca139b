// The kernels that keep gamma values within a few ulp up to the top of the range of doubles.
//
// Gamma(x) = exp(ln Gamma(x)) loses |ln Gamma(x)| eps of its digits, about 700 eps near the top
// of the range, however exact ln Gamma is. So no gamma value here is the exponential of a large
// logarithm:
//  - from x = 13 up, Stirling's formula Gamma(x) = x^(x - 1/2) e^-x sqrt(2 pi) e^S(x) takes the
//    power as m^(x - 1/2) 2^(e (x - 1/2)) for x = m 2^e, m near 1: the C library's power of two
//    exact doubles, within an ulp, and a power of two split into its whole part (kept apart as an
//    exponent) and a fraction; e^-x likewise becomes 2^-k e^(k ln 2 - x). What is left is one
//    exponential of a sum below 2 in size, carried in double-double;
//  - below 13, the series of ln Gamma about 2 (whose value stays below 0.3 in size) and a
//    product of the exact factors x - 1, x - 2, ... (or x, x + 1, ... for negative x) in
//    double-double.
// Values beyond the range of doubles are a factor and a power of two (ScaledReal), so that
// products and quotients of gamma values (binomial coefficients, beta values, the reflection at
// large negative x) round once at the end.
#include "math/special/gamma/gamma_kernels.h"

#include <cmath>
#include <cstring>

#include "math/special/elementary/elementary_kernels.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "quor/special_factorials.h"
#include "quor/special_gamma.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"

namespace quor {

namespace {

#include "math/special/gamma/factorial_table.inc"
#include "math/special/gamma/gamma_series.inc"

// ln 2 in two parts: kLn2Head has 33 significant bits, so k kLn2Head is exact for every whole k
// below 2^20; and the rest of ln 2 beyond the double kLn2.
constexpr real kLn2Head = 0x1.62e42feep-1;
constexpr real kLn2Tail = 1.9082149292705877e-10;
constexpr real kLn2Rest = 2.3190468138462996e-17;
constexpr real kLog2OfE = 1.4426950408889634;
// ln sqrt(2 pi) - kLnSqrtTwoPi.
constexpr real kLnSqrtTwoPiRest = -3.8782941580672414e-17;

// m^y for m in [1/sqrt 2, sqrt 2) stays inside the doubles up to |y| = 2046; above this the
// power is taken as the square of the power of y/2 (in a scaled value).
constexpr real kLargestDirectPower = 2000;

// The products are brought back near 1 (by a power of two, exactly) beyond these sizes.
constexpr real kRescaleAbove = 0x1p512, kRescaleBelow = 0x1p-512;
// A product beyond 2^kHopelessExponent cannot come back into the doubles: a later factor of a
// stepped product below 1 in size is one of at most two next to its zero crossing, each at least
// 2^-1074.
constexpr i64 kHopelessExponent = 1100 + 2 * 1074;

// Up to here phi(u) = (1 + u) ln(1 + u) - u is summed as its series, which does not cancel.
constexpr real kPhiSeriesUpTo = 0.1;
constexpr int kPhiSeriesTerms = 17;

// ln Gamma(2 + s) for |s| <= 1/2: the series in its even and odd halves, two Horner chains in s^2
// that run side by side.
real LnGammaTwoPlus(real s) {
  constexpr int kTerms = sizeof kLnGammaTwoPlus / sizeof kLnGammaTwoPlus[0];
  static_assert(kTerms % 2 == 0, "the halves have one length");
  const real t = s * s;
  real even = kLnGammaTwoPlus[kTerms - 2], odd = kLnGammaTwoPlus[kTerms - 1];
  for (int i = kTerms - 4; i >= 0; i -= 2) {
    even = kLnGammaTwoPlus[i] + t * even;
    odd = kLnGammaTwoPlus[i + 1] + t * odd;
  }
  return s * (even + s * odd);
}

// x^y for x > 0 as m^y 2^w e^r: x = m 2^e with m in [1/sqrt 2, sqrt 2), e y (exactly, as a
// double-double) split into its nearest whole number w and the rest, whose logarithm r goes
// into `log`.
ScaledReal PowerOf(real x, real y, LogSum* log) {
  int e = 0;
  real m = SplitNormal(x, &e);
  if (m < kSqrtHalf) {
    m *= 2.0;
    --e;
  }
  const DoubleDouble ey = TwoProduct(static_cast<real>(e), y);
  const real whole = NearestWhole(ey.hi);
  const real fraction = ey.hi - whole;  // exact: |fraction| <= 1/2
  log->Add(fraction * kLn2);
  log->AddSmall(fraction * kLn2Rest + ey.lo * kLn2);
  ScaledReal power;
  if (RealAbs(y) <= kLargestDirectPower) {
    power = ScaledOf(std::pow(m, y));
  } else {
    const ScaledReal half = ScaledOf(std::pow(m, 0.5 * y));
    power = half * half;
  }
  power.exponent += static_cast<i64>(whole);
  return power;
}

// psi(x) for x >= kStirlingGammaFrom to about 1e-5 of itself: enough for the first-order
// correction of an argument's tail, which is below eps x.
real RoughDigamma(real x) { return rLog(x) - 0.5 / x; }

// Gamma(x + tail) for kStirlingGammaFrom <= x <= kLargestScaledGamma.
GammaParts StirlingGamma(real x, real tail) {
  LogSum z;
  ScaledReal power = PowerOf(x, x - 0.5, &z);  // x - 1/2 is exact
  // e^-x = 2^-k e^(k ln 2 - x), k ln 2 - x within ln 2 / 2 of 0 and exact (k kLn2Head is, and
  // lies within a factor 2 of x).
  const real k = NearestWhole(x * kLog2OfE);
  z.Add(k * kLn2Head - x);
  z.Add(kLnSqrtTwoPi);
  z.AddSmall(k * kLn2Tail + kLnSqrtTwoPiRest + StirlingCorrection(x));
  if (tail != 0) z.AddSmall(tail * RoughDigamma(x));
  power.exponent -= static_cast<i64>(k);
  return {power, z};
}

// phi(u) = (1 + u) ln(1 + u) - u for u >= 0, which is u^2/2 - u^3/6 + ... near 0.
real OnePlusLogOnePlus(real u) {
  if (u > kPhiSeriesUpTo) return (1.0 + u) * rLog1p(u) - u;
  // sum over j >= 2 of (-1)^j u^j / (j (j - 1)), from the smallest term up.
  real sum = 0;
  for (int j = kPhiSeriesTerms; j >= 2; --j) {
    const real c = (j % 2 == 0 ? 1.0 : -1.0) / (static_cast<real>(j) * (j - 1));
    sum = u * (c + sum);
  }
  return u * sum;
}

// Whether every partial product of ProductOfSteps stays inside [2^-500, 2^900] (or is 0), so
// that it needs no rescaling: its factors are at most |x| + count <= 2^14 in size, and below 1 at
// most x itself (here at least 2^-300) and the two next to a zero crossing, which are exact
// multiples of an ulp of x, at least 2^-53 when |x| >= 1.
bool StaysInRange(real x, u64 count) {
  constexpr u64 kMostSteps = 64;
  constexpr real kLargest = 0x1p13, kSmallest = 0x1p-300;
  const real size = RealAbs(x);
  return count <= kMostSteps && size <= kLargest && (size == 0 || size >= kSmallest);
}

// Brings a product back near 1 by a power of two, which it takes exactly.
void Rescale(ScaledProduct& p) {
  const real size = RealAbs(p.value.hi);
  if (size == 0 || (size < kRescaleAbove && size > kRescaleBelow)) return;
  const int shift = std::ilogb(p.value.hi);
  p.value.hi = std::ldexp(p.value.hi, -shift);
  p.value.lo = std::ldexp(p.value.lo, -shift);
  p.exponent += shift;
}

// first (first + step) (first + 2 step) ... for `count` factors (step = 1 or -1) in
// double-double, for factors that are all exact doubles.
DoubleDouble ProductOfExactFactors(real first, real count, real step) {
  DoubleDouble p{first, 0.0};
  for (real i = 1; i < count; i += 1.0) p = p * (first + step * i);
  return p;
}

// a / (p.hi + p.lo) and a (p.hi + p.lo), each with one rounding more than the double-double.
real DividedBy(real a, DoubleDouble p) {
  const real q = a / p.hi;
  return q - q * (p.lo / p.hi);
}
real MultipliedBy(real a, DoubleDouble p) { return a * p.hi + a * p.lo; }

// For -kStirlingGammaFrom < x < 0 not whole: Gamma(x) = Gamma(1 + t) / (x (x + 1) ... (x + n))
// with n the whole number nearest -x and t = x + n in [-1/2, 1/2]: every factor is exact (each
// is smaller than x in size), the last one is t, which holds the pole.
struct NegativeForm {
  real ln_gamma_one_plus_t;
  DoubleDouble product;
};

NegativeForm NegativeFormOf(real x) {
  const real n = NearestWhole(-x);
  return {LnGammaOnePlus(x + n), ProductOfExactFactors(x, n + 1.0, 1.0)};
}

// For 5/2 < x < kStirlingGammaFrom: Gamma(x) = Gamma(x - n) (x - 1) (x - 2) ... (x - n) with
// x - n in [3/2, 5/2], every factor exact.
struct PositiveForm {
  real ln_gamma_base;
  DoubleDouble product;
};

PositiveForm PositiveFormOf(real x) {
  const real n = NearestWhole(x) - 2.0;
  return {LnGammaTwoPlus(x - n - 2.0), ProductOfExactFactors(x - 1.0, n, -1.0)};
}

}  // namespace

// ---- Products

SteppedProduct ProductOfSteps(real x, u64 count, bool rising) {
  ScaledProduct p{{1.0, 0.0}, 0};
  if (StaysInRange(x, count)) {
    for (u64 i = 0; i < count; ++i) {
      const real step = static_cast<real>(i);
      p.value = p.value * (rising ? TwoSum(x, step) : TwoSum(x, -step));
    }
    return {p, false, count};
  }
  for (u64 i = 0; i < count; ++i) {
    const real step = static_cast<real>(i);
    const DoubleDouble factor = rising ? TwoSum(x, step) : TwoSum(x, -step);
    p.value = p.value * factor;
    if (p.value.hi == 0 || std::isnan(p.value.hi)) return {p, false, i + 1};
    Rescale(p);
    if (p.exponent > kHopelessExponent) return {p, true, i + 1};
  }
  return {p, false, count};
}

real ToReal(const ScaledProduct& p) { return ToReal(ScaledOf(p)); }

ScaledReal ScaledOf(const ScaledProduct& p) {
  ScaledReal hi = ScaledOf(p.value.hi);
  if (hi.factor == 0 || !std::isfinite(hi.factor)) return hi;
  hi.factor += std::ldexp(p.value.lo, -static_cast<int>(hi.exponent));
  hi.exponent += p.exponent;
  return hi;
}

// ---- Gamma values

real TabledFactorial(u64 n) { return kFactorials[n]; }

namespace {

// |v| as f 2^e with f in [1/sqrt 2, sqrt 2): a value near 1 has the exponent 0 and its own
// logarithm, which is at most ln 2 / 2 in size.
struct LogParts {
  real factor;
  real exponent;
};

LogParts LogPartsOf(ScaledReal v) {
  real f = std::fabs(v.factor);
  i64 exponent = v.exponent;
  if (f < kSqrtHalf) {
    f *= 2.0;
    --exponent;
  }
  return {f, static_cast<real>(exponent)};
}

}  // namespace

real LnOfScaled(ScaledReal v) {
  const LogParts p = LogPartsOf(v);
  return (p.exponent * kLn2Head + std::log(p.factor)) + p.exponent * kLn2Tail;
}

DoubleDouble LnOfScaledAsDoubleDouble(ScaledReal v) {
  const LogParts p = LogPartsOf(v);
  return TwoSum(p.exponent * kLn2Head, std::log(p.factor)) + p.exponent * kLn2Tail;
}

real LnGammaOnePlus(real t) {
  if (t > 0.5) return LnGammaTwoPlus(t - 1.0);  // exact: t is in (1/2, 3/2]
  return LnGammaTwoPlus(t) - rLog1p(t);
}

real StirlingCorrection(real z) {
  const real inverse = 1.0 / z;
  return inverse * Horner(kStirlingSeries, inverse * inverse);
}

real GammaBelowStirling(real x) {
  if (x < 0) {
    const NegativeForm f = NegativeFormOf(x);
    return DividedBy(rExp(f.ln_gamma_one_plus_t), f.product);
  }
  if (x < 0.5) return rExp(LnGammaOnePlus(x)) / x;
  if (x <= 2.5) return rExp(LnGammaOnePlus(x - 1.0));
  const PositiveForm f = PositiveFormOf(x);
  return MultipliedBy(rExp(f.ln_gamma_base), f.product);
}

real ReciprocalGammaBelowStirling(real x) {
  if (x < 0) {
    const NegativeForm f = NegativeFormOf(x);
    return MultipliedBy(rExp(-f.ln_gamma_one_plus_t), f.product);
  }
  if (x < 0.5) return x * rExp(-LnGammaOnePlus(x));
  if (x <= 2.5) return rExp(-LnGammaOnePlus(x - 1.0));
  const PositiveForm f = PositiveFormOf(x);
  return DividedBy(rExp(-f.ln_gamma_base), f.product);
}

real LnGammaBelowStirling(real x) {
  if (x < 0) {
    const NegativeForm f = NegativeFormOf(x);
    const real size = RealAbs(f.product.hi);
    return f.ln_gamma_one_plus_t - rLog(size) - f.product.lo / f.product.hi;
  }
  if (x < 0.5) return LnGammaOnePlus(x) - rLog(x);
  const PositiveForm f = PositiveFormOf(x);
  return f.ln_gamma_base + rLog(f.product.hi) + f.product.lo / f.product.hi;
}

GammaParts operator*(const GammaParts& a, const GammaParts& b) {
  LogSum log = a.log;
  log.Add(b.log.hi);
  log.AddSmall(b.log.lo);
  return {a.power * b.power, log};
}

GammaParts operator/(const GammaParts& a, const GammaParts& b) {
  LogSum log = a.log;
  log.Add(-b.log.hi);
  log.AddSmall(-b.log.lo);
  return {a.power / b.power, log};
}

ScaledReal ValueOf(const GammaParts& parts) {
  // lo gathers terms up to the Stirling correction 1/(12 x) in size: it is brought back below
  // an ulp of hi before it enters to first order.
  const DoubleDouble log = TwoSum(parts.log.hi, parts.log.lo);
  real value = parts.power.factor * std::exp(log.hi);
  value += value * log.lo;
  ScaledReal scaled = ScaledOf(value);
  scaled.exponent += parts.power.exponent;
  return scaled;
}

GammaParts GammaPartsOf(real x, real tail) {
  const bool tabled = tail == 0 && x >= 1 && x <= kLastTabledFactorial + 1 && x == std::floor(x);
  if (tabled) return PartsOf(ScaledOf(TabledFactorial(static_cast<u64>(x) - 1)));
  if (x >= kStirlingGammaFrom) return StirlingGamma(x, tail);
  // 1/Gamma(x) = x (1 + ...) keeps tiny arguments whose Gamma(x) passes the largest double.
  if (x <= ___SqrtEpsReal) return PartsOf(ScaledOf(1.0) / ScaledOf(r1DivGamma(x)));
  real g = GammaBelowStirling(x);
  if (tail != 0) g += g * (tail * rPsi0(x));
  return PartsOf(ScaledOf(g));
}

GammaParts GammaPartsOfSum(real a, real b) {
  const DoubleDouble sum = TwoSum(a, b);
  return GammaPartsOf(sum.hi, sum.lo);
}

ScaledReal ScaledGamma(real x, real tail) { return ValueOf(GammaPartsOf(x, tail)); }

GammaParts GammaRatioOfLargeBase(real b, real a) {
  LogSum z;
  const ScaledReal power = PowerOf(b, a, &z);
  const real u = a / b;
  // ln(Gamma(b + a) / Gamma(b)) - a ln b = b phi(u) - ln(1 + u)/2 + S(b + a) - S(b).
  z.Add(b * OnePlusLogOnePlus(u) - 0.5 * rLog1p(u));
  z.AddSmall(StirlingCorrection(b + a) - StirlingCorrection(b));
  return {power, z};
}

real TimesExpOf(real q, real L) {
  if (q == 0 || std::isnan(q)) return q;
  const real log_magnitude = std::log(RealAbs(q)) + L;
  const real magnitude = log_magnitude > ___LnMaxReal ? ___PlsINF : rExp(log_magnitude);
  return q < 0 ? -magnitude : magnitude;
}

// |x|^s/s! as the power and the quotient by the factorial, each within an ulp or so, where the
// power is a normal double; else, up to s = 170, as the product of the x/j, whose partial
// products rise while j < |x| and fall after, so where they turn (|x|^j/j! < e^170) they are in
// range; past 170 (1/s! alone underflows from 171 on), or where the product leaves the range,
// through logarithms.
real TimesPowerOverFactorial(real q, real x, u64 s) {
  if (x == 0) return 0.0;
  const real sign = (x < 0 && s % 2 == 1) ? -1.0 : 1.0;
  const real s_real = static_cast<real>(s);
  const real power = std::pow(RealAbs(x), s_real);
  if (std::isnormal(power)) {
    const real scale = rDivByFact(power, s);
    if (std::isnormal(scale)) return sign * q * scale;
  }
  if (s <= kLastTabledFactorial) {
    real p = 1.0;
    for (u64 j = 1; j <= s; ++j) p *= x / static_cast<real>(j);
    if (std::isfinite(p) && p != 0) return q * p;
  }
  return TimesExpOf(sign * q, s_real * std::log(RealAbs(x)) - rGammaLn(s_real + 1.0));
}

}  // namespace quor
