// K_nu, the modified Bessel function of the second kind, and the methods its driver chooses
// among.
//
// From x = 17 on the asymptotic expansion serves the orders up to A(x); above A(x) the upward
// recurrence runs from two orders below it (K grows with the order, so this direction is
// stable). Below x = 17 integer orders take the logarithmic series (below x = 2, where its terms
// do not yet cancel, and above N(x) up to the order 171 whose (n - 1)! is the last finite one)
// or the rational K_0 and K_1 and the upward recurrence; real orders nu = n + mu, |mu| <= 1/2,
// take K_mu and K_(mu+1) from Temme's series (x <= 2) or Steed's continued fraction and the
// upward recurrence. No path forms the difference of two I, which cancels as x grows.
#include <cmath>

#include "math/special/bessel/bessel_kernels.h"
#include "math/special/elementary/elementary_kernels.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/special_bessel.h"
#include "quor/special_factorials.h"
#include "quor/special_gamma.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// sqrt(x) e^x K_0(x) = P0(1/x)/Q0(1/x) and sqrt(x) e^x K_1(x) = P1(1/x)/Q1(1/x) for x >= 1; the
// coefficients from the lowest power up.
constexpr real kK0Numerator[22] = {
    0.10694678222191263,   0.9075336041568385,     1.7215172959695073,   -0.17172089076875258,
    0.07315475035699123,   -0.05497528623209785,   0.057217703802970844, -0.07288417784436345,
    0.10443967655783545,   -0.1574159755331735,    0.23582486699296815,  -0.3348416678325776,
    0.4332852489085557,    -0.49470375304462433,   0.48474122247422385,  -0.3972579955637448,
    0.2650765332293077,    -0.13951265948137254,   0.05550066735849046,  -0.015636955694760497,
    0.0027741514506299243, -0.00023261089001545715};
constexpr real kK0Denominator[3] = {0.08533118636241045, 0.7347734494618207, 1.4594189037511447};
constexpr real kK1Numerator[23] = {
    0.10234817795732426,   0.9457647359473672,   2.187672135688138,      0.6014344786131653,
    -0.1396139145674139,   0.0882294272723468,   -0.08549405405151275,   0.10617946033429944,
    -0.15284482951051873,  0.2370770068646264,   -0.37345723872158015,   0.5687478385598606,
    -0.8041874294448321,   1.0215105768084562,   -1.1342221242815913,    1.0746932686976676,
    -0.8490453247579777,   0.545422510565663,    -0.2763089675220986,    0.10585982409547308,
    -0.028751691985417886, 0.004923344152587738, -0.00039900679319457223};
constexpr real kK1Denominator[3] = {0.08166203101845318, 0.7239878193322835, 1.4835841581744134};

// The rational approximations hold from here on.
constexpr real kRationalFrom = 1;

// From here on the asymptotic expansion and the recurrence from it.
constexpr real kAsymptoticFrom = 17;

// Integer orders below this x take the logarithmic series: from about x = 3 on its terms cancel
// (K_1(4.99) loses 4e-12 of its value), where the rational K_0 and K_1 hold to 1e-15.
constexpr real kLogSeriesBelow = 2;

// The largest order whose (n - 1)! the series can form.
constexpr real kLargestSeriesOrder = 171;

// 5 <= x < 17: integer orders above N(x) take the logarithmic series (N(5) = 10, N(17) = 27.5);
// below x = 5 N lies above 10.
real BoundN(real x) { return 0.6 * rPow(x - 5, 1.34 / (1 - 0.00075 * x)) + 10; }

// (P/Q)(1/x) e^-x / sqrt(x); ___NAN below x = 1.
template <size_t kNumerator>
real Rational(real x, const real (&numerator)[kNumerator], const real (&denominator)[3]) {
  if (!(x >= kRationalFrom)) return ___NAN;
  const real z = 1 / x;
  const real ratio = Horner(numerator, z) / Horner(denominator, z);
  if (x <= ___LnMaxReal) return ratio / (rExp(x) * rSqrt(x));
  // e^x overflows from here on; e^-x takes the value down to 0 instead.
  return ratio * rExp(-x) / rSqrt(x);
}

// The steps from a start order below nu up to nu, or false when they pass the cap. K_nu then
// overflows where x <= nu/2 (+infinity), and is left undefined elsewhere.
bool RecurrenceSteps(real steps, u64* n) {
  if (!(steps <= static_cast<real>(kBesselMaxRecurrenceSteps))) return false;
  *n = static_cast<u64>(steps);
  return true;
}

real BeyondTheCap(real x, real nu) { return x <= 0.5 * nu ? ___PlsINF : ___NAN; }

// sqrt(pi/(2x)) times the asymptotic sum: e^x K_nu(x).
real ScaledAsymptotic(real x, real nu) {
  return rSqrt(kPi / (2 * x)) * BesselKAsymptoticSum(x, nu, kBesselKAsymptoticCount);
}

// x >= 17, nu >= 0.
real LargeArgument(real x, real nu) {
  const real bound = BesselKBoundA(x);
  if (nu <= bound) return rBesselKnuAsympt(x, nu, kBesselKAsymptoticCount);
  u64 m;
  if (!RecurrenceSteps(std::floor(RealAbs(nu - (bound - 1))), &m)) return BeyondTheCap(x, nu);
  const real start = nu - static_cast<real>(m);
  // The start values leave out e^-x, which the recurrence puts back at the end: so they stay in
  // range however large x is.
  return BesselKRecurUp(x, nu, m, ScaledAsymptotic(x, start), ScaledAsymptotic(x, start - 1), -x);
}

// x < 17, nu >= 0 an integer.
real IntegerOrder(real x, real nu) {
  if (nu <= kLargestSeriesOrder && (x < kLogSeriesBelow || nu > BoundN(x)))
    return rBesselKnSeries(x, static_cast<i64>(nu));
  const bool rational = x >= kRationalFrom;
  const real k0 = rational ? rBesselK0Rat(x) : rBesselKnSeries(x, 0);
  if (nu == 0) return k0;
  u64 m;
  if (!RecurrenceSteps(nu - 1, &m)) return BeyondTheCap(x, nu);
  const real k1 = rational ? rBesselK1Rat(x) : rBesselKnSeries(x, 1);
  return BesselKRecurUp(x, nu, m, k1, k0, 0.0);
}

// x < 17, nu > 0 not an integer: nu = n + mu with |mu| <= 1/2.
real RealOrder(real x, real nu) {
  const real n = std::floor(nu + 0.5);
  const real mu = nu - n;
  u64 m = 0;
  if (n > 0 && !RecurrenceSteps(n - 1, &m)) return BeyondTheCap(x, nu);
  const BesselKPair pair = x <= kBesselTemmeUpTo ? BesselKTemme(x, mu) : BesselKSteed(x, mu);
  if (n == 0) return pair.k_mu;
  return BesselKRecurUp(x, nu, m, pair.k_mu1, pair.k_mu, 0.0);
}

}  // namespace

extern "C" QUOR_API real rBesselK0Rat(real x) { return Rational(x, kK0Numerator, kK0Denominator); }

extern "C" QUOR_API real rBesselK1Rat(real x) { return Rational(x, kK1Numerator, kK1Denominator); }

extern "C" QUOR_API real rBesselK0(real x) {
  if (!(x > 0)) return ___NAN;  // ln(x/2) is undefined at 0
  // The series cancels as x grows (1.5e-7 of K_0(10) is lost): the rational form from x = 1.
  if (x >= kRationalFrom) return rBesselK0Rat(x);
  const real q = 0.25 * x * x;
  real term = q;
  real harmonic = 1;
  real k = 1;
  real sum = -(BesselLnHalf(x) + kEulerGamma) * rBessel_I0(x) + harmonic * term;
  while (k < kBesselSeriesMaxTerms) {
    const real previous = sum;
    term = term * (q / ((k + 1) * (k + 1)));
    k = k + 1;
    harmonic = harmonic + 1 / k;
    sum = sum + harmonic * term;
    if (!(RealAbs(sum - previous) >= ___EpsReal)) break;
  }
  return sum;
}

extern "C" QUOR_API real rBesselKnSeries(real x, i64 order) {
  if (!(x > 0)) return ___NAN;  // ln(x/2) is undefined at 0
  const u64 magnitude = order < 0 ? u64{0} - static_cast<u64>(order) : static_cast<u64>(order);
  // (n - 1)! overflows from n = 172 on, and the finite sum with it.
  if (magnitude > static_cast<u64>(kLargestSeriesOrder)) return ___NAN;
  const i64 n = static_cast<i64>(magnitude);
  const real a = n % 2 == 0 ? 1.0 : -1.0;
  const real b = -a;
  const real q = 0.25 * x * x;
  // sum_(k<n) (n - k - 1)!/k! (-x^2/4)^k, empty for n = 0. The ratio of neighbouring terms,
  // q/((n - k - 1)(k + 1)), is largest at the ends, q/(n - 1): below 1 the terms only fall, and
  // once one is below half an eps of the sum the rest change nothing.
  const real first = rFactorial(n - 1);
  const bool falling = q < static_cast<real>(n - 1);
  real finite_sum = first;
  real t = first;
  for (i64 k = 0; k < n - 1; ++k) {
    t = t * (-q / (static_cast<real>(n - k - 1) * static_cast<real>(k + 1)));
    finite_sum = finite_sum + t;
    if (falling && RealAbs(t) < 0.5 * ___EpsReal * RealAbs(finite_sum)) break;
  }
  // The terms u_k = (x^2/4)^k / (k! (n + k)!) serve twice: their sum is (x/2)^-n I_n(x), the power
  // series of I_n, and with the digammas, stepped by psi(z + 1) = psi(z) + 1/z, they make the
  // sum of (psi(k + 1) + psi(n + k + 1)) u_k.
  const real n_real = static_cast<real>(n);
  real u = n == 0 ? 1.0 : 1 / (n_real * first);  // 1/n!
  real psi_k = rPsi0(1);
  real psi_nk = rPsi0(n_real + 1);
  real i_sum = u;
  real digamma_sum = (psi_k + psi_nk) * u;
  for (i32 i = 0; i < kBesselSeriesMaxTerms && u != 0; ++i) {
    const real inverse_k = 1 / static_cast<real>(i + 1);
    const real inverse_nk = 1 / (n_real + static_cast<real>(i + 1));
    u = u * q * inverse_k * inverse_nk;
    psi_k = psi_k + inverse_k;
    psi_nk = psi_nk + inverse_nk;
    const real v = (psi_k + psi_nk) * u;
    i_sum = i_sum + u;
    digamma_sum = digamma_sum + v;
    if (___2EpsReal * RealAbs(digamma_sum) > RealAbs(v) && ___2EpsReal * i_sum > u) break;
  }
  // (x/2)^-n and (x/2)^n as exponentials of n ln(x/2) joined with their factors: a power that
  // saturated at the largest double would leave K finite where it overflows.
  const real ln_half = BesselLnHalf(x);
  const real exponent = n_real * ln_half;
  const real log_term = b * ln_half * BesselTimesExp(i_sum, exponent);
  return BesselTimesExp(0.5 * finite_sum, -exponent) + log_term +
         BesselTimesExp(a * 0.5 * digamma_sum, exponent);
}

extern "C" QUOR_API real rBesselKnuAsympt(real x, real nu, u32 n) {
  return rSqrt(kPi / (2 * x)) * rExp(-x) * BesselKAsymptoticSum(x, nu, n);
}

extern "C" QUOR_API real rBesselKnuDefinitive(real x, real nu) {
  if (!(x > 0) || !std::isfinite(nu)) return ___NAN;  // x = 0 is a pole of every order
  nu = RealAbs(nu);
  if (x >= kAsymptoticFrom) return LargeArgument(x, nu);
  if (nu == std::floor(nu)) return IntegerOrder(x, nu);
  return RealOrder(x, nu);
}

extern "C" QUOR_API real rBessel_Knu(real x, real nu) {
  if (!(x >= 0)) return ___NAN;
  nu = RealAbs(nu);
  // At an integer order sin(pi nu) vanishes with the difference: only the limit is K.
  if (nu == std::floor(nu)) return rBesselKnuDefinitive(x, nu);
  return kHalfPi * (rBesselInuDefinitive(x, -nu) - rBesselInuDefinitive(x, nu)) / rSin(kPi * nu);
}
