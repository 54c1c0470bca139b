// Dawson's integral D(x) = e^(-x^2) int_0^x e^(t^2) dt, its first three derivatives and a
// rational approximation.
//
// D(x)/x = M(1, 3/2, -x^2) has the continued fraction, with q = 2x^2,
//   f_0 = 1/(1 + q - 2q/(3 + q - 4q/(5 + q - 6q/(7 + q - ...)))),
// whose tails f_k = 1/(2k + 1 + q - t_(k+1)), t_k = 2k q f_k, converge for every x. The
// derivatives follow from D' = 1 - 2x D and D^(n+1) = -2x D^(n) - 2n D^(n-1). For |x| >= 1/2
// they are written in the tails: as x grows, 2x D tends to 1, (2x^2 - 1) D to x and
// (2x^2 - 3) x D to x^2 - 1, so that the written forms lose all their digits, and already at
// the zeros of D' (0.924) and D''' (0.596) the few units in the last place of the forward
// evaluation of D outweigh the condition of the derivative there:
//   D'   = (1 - t_1) f_0,
//   D''  = -2x f_0 (2 - t_1)              = -4x f_0 f_1 (3 - t_2),
//   D''' = 4 f_0 f_1 (t_2 - 3 + q (4 - t_2)) with 4 - t_2 = 4 f_2 (5 - t_3).
// Each difference left there tends to a non-zero limit (t_k tends to 2k), so nothing cancels.
#include <cmath>

#include "math/special/elementary/elementary_kernels.h"
#include "quor/reals.h"
#include "quor/special_erf.h"
#include "runtime/numbers/power_kernels.h"

using namespace quor;

namespace {

// D(x) = x (1 - x^2 (2/3 - x^2 4/15)) strictly below ___Root4EpsReal in magnitude.
constexpr real kTwoThirds = 0.6666666666666666;
constexpr real kFourFifteenths = 0.26666666666666666;

// The forward evaluation of D runs through levels n = 3 to 100 of its recurrence at most.
constexpr real kFirstLevel = 3.0;
constexpr real kLastLevel = 100.0;

// The derivatives are written in the tails of the fraction from here on; below it none of them
// has a zero (but D'' at 0, where it is -4x) and their written forms do not cancel.
constexpr real kTailFormsFrom = 0.5;

// The tails for the derivatives are evaluated from the bottom up, from level kTailDepth (f = 0
// below it) to level 0. That deep the fraction is settled to below 1e-18 for every x (the
// slowest, near x = 6, needs 75 levels), and each level adds about one rounding, where the
// forward recurrence gathers several units in the last place: too many near the zeros of D''
// and D''', where the differences of the tails decide the value.
constexpr int kTailDepth = 100;

// Above 1/___Root4EpsReal = 8192 in magnitude the asymptotic series in r = 1/x^2, three terms
// each:
//   D    = (1/(2x)) (1 + r/2 + 3r^2/4),
//   D'   = -(r/2) (1 + 3r/2 + 15r^2/4),
//   D''  = (r/x) (1 + 3r + 45r^2/4),
//   D''' = -3r^2 (1 + 5r + 105r^2/4).
constexpr real kDawsonSeries[3] = {1.0, 0.5, 0.75};
constexpr real kDerivativeSeries[3] = {1.0, 1.5, 3.75};
constexpr real kSecondDerivativeSeries[3] = {1.0, 3.0, 11.25};
constexpr real kThirdDerivativeSeries[3] = {1.0, 5.0, 26.25};

real AsymptoticFrom() { return 1.0 / ___Root4EpsReal; }

// f_0 for q = 2x^2 by the forward three-term recurrence of the numerators A and denominators B
// of the fraction (not rescaled: it settles before its terms could overflow), until a value
// repeats exactly.
real DawsonFraction(real q) {
  real a = -2.0 * q;
  real b = 3.0 + q;
  real numerator_before = 1.0;
  real denominator_before = 1.0 + q;
  real numerator = b;
  real denominator = b * denominator_before + a;
  real value = numerator / denominator;
  for (real n = kFirstLevel; n <= kLastLevel; n += 1.0) {
    a -= 2.0 * q;
    b += 2.0;
    const real next_numerator = b * numerator + a * numerator_before;
    const real next_denominator = b * denominator + a * denominator_before;
    numerator_before = numerator;
    denominator_before = denominator;
    numerator = next_numerator;
    denominator = next_denominator;
    const real next = numerator / denominator;
    if (next == value) break;
    value = next;
  }
  return value;
}

// q = 2x^2 and f_0 to f_3.
struct DawsonTails {
  real q;
  real f[4];
  // t_k = 2k q f_k.
  real t(int k) const { return 2.0 * k * q * f[k]; }
};

DawsonTails TailsOf(real x) {
  DawsonTails d;
  d.q = 2.0 * x * x;
  real f = 0.0;
  for (int level = kTailDepth; level >= 0; --level) {
    const real k = level;
    f = 1.0 / (2.0 * k + 1.0 + d.q - 2.0 * (k + 1.0) * d.q * f);
    if (level < 4) d.f[level] = f;
  }
  return d;
}

// 1/x^2 formed as (1/x)/x, so that it underflows gradually for the largest x.
real InverseSquare(real x) { return 1.0 / x / x; }

// Where the derivatives keep their written forms: below kTailFormsFrom, and NaN.
bool WrittenFormAt(real x) { return !(RealAbs(x) >= kTailFormsFrom); }
bool AsymptoticAt(real x) { return RealAbs(x) > AsymptoticFrom(); }

// rDawsonRa5 = x P(s)/Q(s), s = x^2; c[k] is the coefficient of s^k.
constexpr real kRa5Numerator[6] = {
    1.0, 0.10499349466048, 0.04240606039766, 0.00726441824394, 0.00050640337857, 0.0001789970704};
constexpr real kRa5Denominator[7] = {1.0,
                                     0.77154710187852,
                                     0.2909738638668,
                                     0.06945557612124,
                                     0.01400054416892,
                                     0.0008327944835,
                                     0.0003579941408};
// Q(s) passes ___MaxReal near s = 1.3e52 (|x| = 1.1e26), long before x P/Q leaves the doubles;
// above this s the polynomials are taken in u = 1/s instead, as P(s) = s^5 P~(u) and
// Q(s) = s^6 Q~(u), and the value is P~(u)/(x Q~(u)).
constexpr real kRa5ReciprocalFrom = 1e50;

// c[N-1] + u (c[N-2] + ... + u c[0]): the polynomial with its coefficients in reverse order.
template <size_t N>
real ReversedHorner(const real (&c)[N], real u) {
  real sum = c[0];
  for (size_t i = 1; i < N; ++i) sum = c[i] + u * sum;
  return sum;
}

}  // namespace

extern "C" QUOR_API real rDawson(real x) {
  if (std::isnan(x)) return ___NAN;
  const real a = RealAbs(x);
  if (a < ___Root4EpsReal) {
    const real s = x * x;
    return x * (1.0 - s * (kTwoThirds - s * kFourFifteenths));
  }
  if (a > AsymptoticFrom()) return 0.5 * Horner(kDawsonSeries, 1.0 / (x * x)) / x;
  return x * DawsonFraction(2.0 * x * x);
}

extern "C" QUOR_API real rDawsonD(real x) {
  if (WrittenFormAt(x)) return 1.0 - 2.0 * x * rDawson(x);
  if (AsymptoticAt(x)) {
    const real r = InverseSquare(x);
    return -0.5 * r * Horner(kDerivativeSeries, r);
  }
  const DawsonTails d = TailsOf(x);
  return (1.0 - d.t(1)) * d.f[0];
}

extern "C" QUOR_API real rDawsonD2(real x) {
  if (WrittenFormAt(x)) return 2.0 * ((2.0 * x * x - 1.0) * rDawson(x) - x);
  if (AsymptoticAt(x)) {
    const real r = InverseSquare(x);
    return r / x * Horner(kSecondDerivativeSeries, r);
  }
  const DawsonTails d = TailsOf(x);
  return -4.0 * x * d.f[0] * d.f[1] * (3.0 - d.t(2));
}

extern "C" QUOR_API real rDawsonD3(real x) {
  if (WrittenFormAt(x)) return 4.0 * ((x * x - 1.0) + (3.0 - 2.0 * x * x) * x * rDawson(x));
  if (AsymptoticAt(x)) {
    const real r = InverseSquare(x);
    return -3.0 * r * r * Horner(kThirdDerivativeSeries, r);
  }
  const DawsonTails d = TailsOf(x);
  const real four_minus_t2 = 4.0 * d.f[2] * (5.0 - d.t(3));
  return 4.0 * d.f[0] * d.f[1] * (d.t(2) - 3.0 + d.q * four_minus_t2);
}

extern "C" QUOR_API real rDawsonRa5(real x) {
  const real s = x * x;
  if (s > kRa5ReciprocalFrom) {
    const real u = 1.0 / s;
    return ReversedHorner(kRa5Numerator, u) / (x * ReversedHorner(kRa5Denominator, u));
  }
  return x * Horner(kRa5Numerator, s) / Horner(kRa5Denominator, s);
}
