// Kernels of the modified Bessel functions I and K: the power series of I, the asymptotic sums
// of I and K, the upward recurrence of K carried past the double range, and K_mu, K_(mu+1) of
// |mu| <= 1/2 by Temme's series and by Steed's continued fraction.
#include <cmath>

#include "math/special/bessel/bessel_kernels.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "quor/special_gamma.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"

namespace quor {

namespace {

// Values of the recurrence of K above this are carried as a mantissa and a power of 2; powers of
// 2 scale exactly, so carrying adds no rounding.
constexpr real kCarryAbove = 0x1p+500;
constexpr real kCarry = 0x1p-500;
constexpr real kLnCarry = 500 * kLn2;

// Up to this |s| e^s is formed at once, beyond it in halves.
constexpr real kWholeExponentUpTo = 700;

// The asymptotic sums of I (sign -1) and K (sign +1): 1 + sum of the terms k = 1 ... last, term
// k = term (k - 1) sign (mu - (2k - 1)^2)/(8 k x).
real AsymptoticSum(real x, real nu, real sign, real last) {
  const real mu = 4 * nu * nu;
  real term = sign * (mu - 1) / (8 * x);
  real sum = 1 + term;
  real k = 1;
  while (k < last) {
    k = k + 1;
    const real t = 2 * k - 1;
    term = term * (sign * (mu - t * t) / (8 * k * x));
    sum = sum + term;
  }
  return sum;
}

// A term below half an eps of its sum changes it no more.
bool Negligible(real term, real sum) { return RealAbs(term) < 0.5 * ___EpsReal * RealAbs(sum); }

}  // namespace

real BesselSinhOverArgument(real y) {
  // Below ___Root4EpsReal 1 + y^2/6 holds it to the last digit (and is 1 at y = 0).
  if (RealAbs(y) < ___Root4EpsReal) return 1 + y * y / 6;
  return rSinh(y) / y;
}

real BesselISeries(real x, real nu, i32* count) {
  if (!(x >= 0)) {
    if (count) *count = 0;
    return ___NAN;
  }
  if (BesselIsNegativeInteger(nu)) {
    // I_-n = I_n; the series itself would divide by nu + k = 0.
    if (count) *count = 0;
    return BesselISeries(x, -nu, nullptr);
  }
  const real z = x / 2;
  const real sum = BesselPowerSeriesSum(z * z, nu, count);
  if (rIsNAN(sum)) return ___NAN;
  if (x == 0) {
    if (nu == 0) return 1.0;
    return nu > 0 ? 0.0 : ___NAN;  // (x/2)^nu has a pole at 0 for a negative order
  }
  return BesselSeriesPrefactor(x, nu, 0.0) * sum;
}

real rBesselInuAsympSum(real x, real nu, u32 n) { return AsymptoticSum(x, nu, -1.0, 2.0 * n + 1); }

real BesselKAsymptoticSum(real x, real nu, u32 n) { return AsymptoticSum(x, nu, 1.0, 2.0 * n); }

real BesselTimesExp(real f, real s) {
  if (f == 0 || RealAbs(s) <= kWholeExponentUpTo) return f * rExp(s);
  if (s > 2 * ___LnMaxReal) return f * ___PlsINF;
  const real half = rExp(0.5 * s);
  return (f * half) * half;
}

real BesselKRecurUp(real x, real nu, u64 n, real a, real b, real shift) {
  real c = nu - static_cast<real>(n);
  real f1 = a;
  real f0 = b;
  real f = a;
  real carried = 0;  // ln of the factor taken out of f
  for (u64 i = 0; i < n; ++i) {
    f = (c / (0.5 * x)) * f1 + f0;
    c = c + 1;
    f0 = f1;
    f1 = f;
    if (f > kCarryAbove) {
      if (std::isinf(f)) return ___PlsINF;
      f *= kCarry;
      f0 *= kCarry;
      f1 = f;
      carried += kLnCarry;
      // f is at least 1 now, so the value is at least e^(carried + shift).
      if (carried + shift > ___LnMaxReal) return ___PlsINF;
    }
  }
  if (carried == 0 && shift == 0) return f;
  return BesselTimesExp(f, carried + shift);
}

TemmeGammas BesselTemmeGammas(real mu) {
  // ln Gamma(1 + mu) = mu t(mu) and ln Gamma(1 - mu) = -mu t(-mu), t = rGammaLnT1; their half
  // difference (odd in mu) and half sum (even) give 1/Gamma(1 -+ mu) = e^-even e^(+-odd).
  const real t_plus = rGammaLnT1(mu);
  const real t_minus = rGammaLnT1(-mu);
  const real odd_over_mu = 0.5 * (t_plus + t_minus);
  const real odd = mu * odd_over_mu;
  const real even = 0.5 * mu * (t_plus - t_minus);
  const real scale = rExp(-even);
  TemmeGammas g;
  g.g1 = scale * odd_over_mu * BesselSinhOverArgument(odd);
  g.g2 = scale * rCosh(odd);
  g.gamma_plus = rExp(mu * t_plus);
  g.gamma_minus = rExp(-mu * t_minus);
  return g;
}

// Temme's series: with c_k = (x^2/4)^k / k!,
//   K_mu = sum c_k f_k,  K_(mu+1) = (2/x) sum c_k (p_k - k f_k),
//   f_0 = (pi mu / sin(pi mu)) (cosh(sigma) g1 + (sinh(sigma)/sigma) ln(2/x) g2), sigma = mu
//   ln(2/x), p_0 = (x/2)^-mu Gamma(1 + mu)/2, q_0 = (x/2)^mu Gamma(1 - mu)/2, f_k = (k f_(k-1) +
//   p_(k-1) + q_(k-1))/(k^2 - mu^2), p_k = p_(k-1)/(k - mu), q_k = q_(k-1)/(k + mu).
BesselKPair BesselKTemme(real x, real mu) {
  const TemmeGammas g = BesselTemmeGammas(mu);
  const real ln_two_over_x = -BesselLnHalf(x);
  const real sigma = mu * ln_two_over_x;
  const real pi_mu = kPi * mu;
  const real reflection = mu == 0 ? 1.0 : pi_mu / rSin(pi_mu);
  real f =
      reflection * (rCosh(sigma) * g.g1 + BesselSinhOverArgument(sigma) * ln_two_over_x * g.g2);
  real p = 0.5 * rExp(sigma) * g.gamma_plus;
  real q = 0.5 * rExp(-sigma) * g.gamma_minus;
  const real quarter_x2 = 0.25 * x * x;
  const real mu2 = mu * mu;
  real c = 1;
  real sum0 = f;
  real sum1 = p;
  for (i32 i = 1; i <= kBesselSeriesMaxTerms; ++i) {
    const real k = i;
    f = (k * f + p + q) / (k * k - mu2);
    p = p / (k - mu);
    q = q / (k + mu);
    c = c * quarter_x2 / k;
    const real t0 = c * f;
    const real t1 = c * (p - k * f);
    sum0 += t0;
    sum1 += t1;
    // 2 sum1 / x in this order keeps K_(mu+1) finite for the subnormal x where 2/x overflows.
    if (Negligible(t0, sum0) && Negligible(t1, sum1)) return {sum0, 2 * sum1 / x};
    if (rIsNAN(sum0 + sum1)) break;
  }
  return {___NAN, ___NAN};
}

// Steed's method for U(mu + 1/2, 2 mu + 1, 2x), by which K_mu(x) = sqrt(pi) (2x)^mu e^-x U:
// u_k = U(mu + 1/2 + k, ...) satisfy u_(k-1) = b_k u_k + a_(k+1) u_(k+1), b_k = 2(k + x), a_(k+1)
// = mu^2 - (k + 1/2)^2, so h = u_1/u_0 = 1/(b_1 + a_2/(b_2 + ...)). The sum s = sum_n C_n u_n/u_0,
// C_0 = 1, C_n = C_(n-1) ((n - 1/2)^2 - mu^2)/n, equals (2x)^-(mu+1/2)/u_0, which gives
// K_mu = sqrt(pi/(2x)) e^-x / s. Its partial sums follow the fraction's: s_N - s_(N-1) =
// (h_N - h_(N-1)) sum_(n<=N) C_n Q_n, Q the solution of the recurrence with Q_0 = 0, Q_1 = 1.
// Then K_(mu+1) = K_mu (mu + x + 1/2 + (mu^2 - 1/4) h)/x.
BesselKPair BesselKSteed(real x, real mu) {
  const real mu2 = mu * mu;
  real b = 2 * (1 + x);
  real d = 1 / b;
  real delta_h = d;
  real h = d;
  real q_before = 0;
  real q_now = 1;
  real c = 0.25 - mu2;
  real sum_cq = c * q_now;
  real s = 1 + delta_h * sum_cq;
  for (i32 i = 2; i <= kBesselSeriesMaxTerms; ++i) {
    const real k = i;
    const real half_odd = k - 0.5;
    const real a = mu2 - half_odd * half_odd;
    const real q_next = (q_before - b * q_now) / a;
    q_before = q_now;
    q_now = q_next;
    c = -c * a / k;
    sum_cq += c * q_now;
    b = 2 * (k + x);
    d = 1 / (b + a * d);
    delta_h = (b * d - 1) * delta_h;
    h += delta_h;
    const real delta_s = delta_h * sum_cq;
    s += delta_s;
    if (Negligible(delta_s, s) && Negligible(delta_h, h)) {
      const real k_mu = rSqrt(kPi / (2 * x)) * rExp(-x) / s;
      return {k_mu, k_mu * (mu + x + 0.5 + (mu2 - 0.25) * h) / x};
    }
    if (rIsNAN(s + h)) break;
  }
  return {___NAN, ___NAN};
}

}  // namespace quor
