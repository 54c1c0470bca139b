// Kernels of the Bessel family: the bounds by which the drivers choose a method, Hankel's
// asymptotic form, the power series of J (plain and scaled by 10^300), the three-term recurrence
// run down and up, and the ratio J_(nu+1)/J_nu as a continued fraction. J (bessel_j.cpp) is
// built on them; the functions of the second kind, the spherical and the modified functions
// take what they share with J from here.
#ifndef QUOR_MATH_SPECIAL_BESSEL_KERNELS_H
#define QUOR_MATH_SPECIAL_BESSEL_KERNELS_H

#include <algorithm>
#include <cmath>

#include "quor/types.h"

namespace quor {

// ---- Bounds on the order, as functions of x (each evaluated in exactly this form) ----

// x >= 17: the largest |nu| that Hankel's form with count 6 serves (negative below x = 17.95).
inline real BesselBoundB1(real x) { return (x + 10) * 0.0412 + 10.5 - 1950 / ((x - 5) * (x - 5)); }

// 14 <= x < 17: the largest |nu| that Hankel's form with count 12 serves.
inline real BesselBoundB2(real x) { return (x + 13) * 0.0835 + 19.6 - 3000 / (x * x); }

// ---- Hankel's asymptotic form ----

// The counts of Hankel's sums: count n sums n + 2 terms of P and n + 1 of Q.
inline constexpr u32 kHankelCountShort = 6;
inline constexpr u32 kHankelCountLong = 12;

// From this x on, the short count misses by more than 1e-13 near order B1 (1.7e-12 at x = 700,
// 1.3e-11 at x = 900), and B1, which grows like x, outruns the orders the sums serve at all,
// which grow like sqrt(x). There the long count serves the orders up to min(B1, 2.3 sqrt(x)),
// where its terms stay below 1e-16 of the sum.
inline constexpr real kHankelFarX = 500;
inline constexpr real kHankelFarReach = 2.3;

// Which orders Hankel's form serves at x (|nu| <= bound; a negative bound serves none, as
// below x = 14) and with which count.
struct HankelReach {
  real bound;
  u32 count;
};

inline real BesselFarReach(real x) {
  return std::min(BesselBoundB1(x), kHankelFarReach * std::sqrt(x));
}

inline HankelReach BesselHankelReach(real x) {
  if (x < 14) return {-1.0, kHankelCountLong};
  if (x < 17) return {BesselBoundB2(x), kHankelCountLong};
  if (x < kHankelFarX) return {BesselBoundB1(x), kHankelCountShort};
  return {BesselFarReach(x), kHankelCountLong};
}

// The orders from which the recurrences start at x >= 14: those up to B2 with count 12 (which
// holds them within 1.2e-13 up to x = 500), beyond x = 500 the far reach.
inline HankelReach BesselRecurrenceAnchors(real x) {
  if (x < kHankelFarX) return {BesselBoundB2(x), kHankelCountLong};
  return {BesselFarReach(x), kHankelCountLong};
}

// Hankel's sum P (isP) or Q at x for the order nu, mu = 4 nu^2: P = 1 - (mu - 1)(mu - 9)/(2!
// (8x)^2) + ..., n + 2 terms; Q = (mu - 1)/(8x) - ..., n + 1 terms.
real rBesselHankelPQ(real x, real nu, bool isP, u32 n);

// The pieces of Hankel's form at x for the order nu with count n: J_nu = scale (cos chi P -
// sin chi Q) and Y_nu = scale (cos chi Q + sin chi P), scale = sqrt(2/(pi x)) and chi = x -
// (nu/2 + 1/4) pi. The angle keeps its accuracy for every x: nu/2 pi is reduced modulo 2 pi
// exactly, and the rounding of x minus it is carried into the cosine and sine.
struct HankelForm {
  real p;
  real q;
  real cos_chi;
  real sin_chi;
  real scale;
};

HankelForm BesselHankelForm(real x, real nu, u32 n);

// J_nu(x) by Hankel's form with count n; the integer-order twin takes the order as an integer.
real rBesselJnuAsympt(real x, real nu, u32 n);
real rBesselJnAsympt(real x, i64 n, u32 count);

// ---- The power series of J ----

// Terms of the series at most; a series that has not met its tolerance by then is ___NAN.
inline constexpr i32 kBesselSeriesMaxTerms = 1000;

// The scaled series is 10^300 J: ln 10^300, and the factor that takes the scale off again.
inline constexpr real kLnBesselSeriesScale = 690.7755278982137;
inline constexpr real kBesselSeriesScale = 1e300;
inline constexpr real kBesselSeriesUnscale = 1e-300;

// The power series of J (q = -x^2/4) and of I (q = x^2/4) without its prefactor: 1 + sum_k q^k /
// (k! (nu + 1)_k), summed until a term is below 2 eps of the sum; ___NAN when it has not
// converged within kBesselSeriesMaxTerms terms (or a term is not finite). The number of terms
// goes to *count (may be null).
real BesselPowerSeriesSum(real q, real nu, i32* count);

// ln(x/2), also for the subnormal x whose half the logarithm of the library does not take.
real BesselLnHalf(real x);

// The prefactor of the series, (x/2)^nu / Gamma(nu + 1) e^log_scale for x > 0: negative where
// Gamma(nu + 1) is (nu < 0 with an odd integer part).
real BesselSeriesPrefactor(real x, real nu, real log_scale);

// A negative integer order -n, and J_-n(x) = (-1)^n J_n(x) through rBesselJn. J_-n is the
// solution of the recurrence that shrinks as the order falls below -x, so no recurrence reaches
// it from above, and the series would divide by n + nu = 0.
bool BesselIsNegativeInteger(real nu);
real BesselJNegativeInteger(real x, real nu);

// J_nu(x) = (x/2)^nu / Gamma(nu + 1) sum_k (-x^2/4)^k / (k! (nu + 1)_k), summed until a term is
// below 2 eps of the sum; the number of terms goes to *count (may be null). A negative integer
// order -n gives (-1)^n J_n(x) (and a count of 0). At x = 0 the value is 1 for nu = 0, else 0.
real rBesselJnuSeries(real x, real nu, i32* count);
// 10^300 J_nu(x) by the same series (no turn to integer orders), which keeps the values of J at
// large orders, far below the smallest double, in range; the caller takes the scale off.
real rBesselJnuSeriesScaled(real x, real nu, i32* count);

// ---- Recurrences and ratios ----

// Recurrences whose length follows from the arguments stop at this many steps: a driver that
// would need more answers ___NAN.
inline constexpr u64 kBesselMaxRecurrenceSteps = u64{1} << 20;

// The value at order nu from a at order nu + n and b at order nu + n + 1 by C_(c-1) = (2c/x) C_c
// - C_(c+1), n steps (a itself for n = 0). J is the solution that this direction keeps where
// the order exceeds x, and the oscillating region below is neutral.
real rBesselJnuRecurDown(real x, real nu, u64 n, real a, real b);

// The value at order nu from a at order nu - n and b at order nu - n - 1 by C_(c+1) = (2c/x)
// C_c - C_(c-1), n steps (a itself for n = 0); J and Y satisfy the same recurrence. For J this
// direction is sound only while the order stays below x.
real BesselRecurUp(real x, real nu, u64 n, real a, real b);

// J_(nu+1)(x) / J_nu(x) = 1/(2(nu + 1)/x - 1/(2(nu + 2)/x - ...)) by the modified Lentz method,
// until a step changes it by less than eps; ___NAN when kBesselMaxRecurrenceSteps steps do not
// settle it. It settles in a few dozen steps where nu exceeds x, in about x - nu steps below.
real BesselJRatio(real x, real nu);

// ---- Pieces of the functions of the second kind (bessel_y*.cpp) ----

// cos(pi x) = (-1)^n cos(pi r) for the integer n nearest x and r = x - n (exact), the cosine
// taken as sin(pi (1/2 - |r|)) so that it is exactly 0 at the half-integers (as SinPi of
// gamma_kernels.h is exactly 0 at the integers).
real CosPi(real x);

// Y_nu(x) by Hankel's form with count n.
real rBesselYnuAsympt(real x, real nu, u32 n);

// Y_0(x) and Y_1(x) by their power series in x^2/4 with the harmonic numbers, for x > 0; the
// number of terms goes to *count (may be null). ___NAN for x <= 0 and when
// kBesselSeriesMaxTerms terms do not settle the sum.
real rBesselY0Series(real x, i32* count);
real rBesselY1Series(real x, i32* count);

// Y at the order mu and at mu + 1.
struct BesselPair {
  real value;
  real next;
};

// Y_0(x) and Y_1(x) by the two series, which share J_0.
BesselPair BesselY0Y1Series(real x);

// Temme's series at 0 < x <= 2 and |mu| <= 1/2: Y_mu(x), and Y_(mu+1)(x) when withNext (else
// next is not formed, and the sum of Y_mu alone decides when to stop). The number of the step
// at which the sum stopped goes to *steps (at most kBesselSeriesMaxTerms).
BesselPair BesselYTemme(real x, real mu, bool withNext, u32* steps);

// Y_mu(x) and Y_(mu+1)(x) for 2 <= x and |mu| <= 1/2 (Temme's method after Steed): the
// continued fraction of J_(mu+1)/J_mu and that of the logarithmic derivative p + iq of the
// Hankel function fix J_mu and Y_mu through the Wronskian up to a common sign, which the sign
// of J (rBesselJnu) settles. ___NAN when a fraction does not settle.
BesselPair BesselYSteed(real x, real mu);

// ---- The modified functions I and K (bessel_ik_kernels.cpp) ----

// x > 18: the orders |nu| below T(x) take the asymptotic form of I (T(18) = 7.74, rising
// toward 27.14).
inline real BesselIBoundT(real x) {
  return 0.175 * (x - 10) * (x - 10) / (1 + 0.05 * x + 0.00725 * (x - 10) * (x - 10)) + 3;
}

// x >= 17: the orders up to A(x) take the asymptotic expansion of K (A(17) = 7.21).
inline real BesselKBoundA(real x) { return (x + 10) * 0.06 + 15.8 - 2950 / (x * x); }

// I_nu(x) by its power series; the number of terms goes to *count (may be null). ___NAN after
// kBesselSeriesMaxTerms terms without convergence; a negative integer order -n gives I_n.
real BesselISeries(real x, real nu, i32* count);

// The asymptotic sum of I, 1 - (mu - 1)/(8x) + (mu - 1)(mu - 9)/(2! (8x)^2) - ..., mu = 4 nu^2,
// with 2n + 2 terms.
real rBesselInuAsympSum(real x, real nu, u32 n);

// The asymptotic sum of K, 1 + (mu - 1)/(8x) + (mu - 1)(mu - 9)/(2! (8x)^2) + ..., with 2n + 1
// terms.
real BesselKAsymptoticSum(real x, real nu, u32 n);

// The counts of the asymptotic sums: 26 terms for I, 21 for K.
inline constexpr u32 kBesselIAsymptoticCount = 12;
inline constexpr u32 kBesselKAsymptoticCount = 10;

// f e^s, also where e^s alone over- or underflows but the product does not (|s| up to twice the
// range of the exponential); +infinity for a positive f where it overflows.
real BesselTimesExp(real f, real s);

// The value at order nu from a at order nu - n and b at order nu - n - 1 by K_(c+1) = (2c/x) K_c
// + K_(c-1), n steps (a itself for n = 0), times e^shift. K grows along this direction, which
// keeps it; values past the double range are carried as a mantissa and a power of 2, so the
// start values may leave out a factor (e^-x) that the shift puts back. Once the value is past
// the largest double it stays there (K grows with the order): +infinity at once.
real BesselKRecurUp(real x, real nu, u64 n, real a, real b, real shift);

// Temme's gamma functions of |mu| <= 1/2: g1 = (1/Gamma(1 - mu) - 1/Gamma(1 + mu))/(2 mu)
// (-Euler's gamma at mu = 0), g2 = (1/Gamma(1 - mu) + 1/Gamma(1 + mu))/2, and Gamma(1 + mu),
// Gamma(1 - mu), all without cancellation near mu = 0.
struct TemmeGammas {
  real g1;
  real g2;
  real gamma_plus;
  real gamma_minus;
};
TemmeGammas BesselTemmeGammas(real mu);

// sinh(y)/y, 1 at y = 0.
real BesselSinhOverArgument(real y);

// K_mu(x) and K_(mu+1)(x) for |mu| <= 1/2: by Temme's series for 0 < x <= 2, by Steed's
// continued fraction for x > 2 (both ___NAN when they do not settle within
// kBesselSeriesMaxTerms terms).
struct BesselKPair {
  real k_mu;
  real k_mu1;
};
inline constexpr real kBesselTemmeUpTo = 2;
BesselKPair BesselKTemme(real x, real mu);
BesselKPair BesselKSteed(real x, real mu);

}  // namespace quor

#endif
