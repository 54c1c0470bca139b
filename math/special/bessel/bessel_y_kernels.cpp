// Kernels of the Bessel functions of the second kind: Hankel's form of Y, the power series of
// Y_0 and Y_1, Temme's series for small x and Temme's continued fractions (after Steed) for
// moderate x, the last two giving Y at an order of magnitude at most 1/2 and at the order one
// above it, from which the upward recurrence reaches every other order.
#include <cmath>

#include "math/special/bessel/bessel_kernels.h"
#include "math/special/gamma/gamma_kernels.h"
#include "quor/chars.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/special_bessel.h"
#include "quor/special_gamma.h"
#include "quor/special_numbers.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"

namespace quor {

namespace {

// Steps of Steed's continued fraction at most; from x = 2 on it settles in about 60.
constexpr int kSteedMaxSteps = 1000;

// (x/2)^a, also where halving x is not exact (x subnormal).
real HalfPower(real x, real a, real ln_half) {
  const real half = x / 2;
  if (half * 2 == x) return rPow(half, a);
  return rExp(a * ln_half);
}

// sin(pi mu)/(pi mu), 1 at mu = 0.
real SincPi(real mu) { return mu == 0 ? 1.0 : rSin(kPi * mu) / (kPi * mu); }

// Complex numbers in Steed's steps below.
struct Complex {
  real re;
  real im;
};

Complex Multiply(Complex a, Complex b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// 1/a, for an a of moderate size (the denominators below grow like 2k).
Complex Reciprocal(Complex a) {
  const real inverse_norm = 1 / (a.re * a.re + a.im * a.im);
  return {a.re * inverse_norm, -a.im * inverse_norm};
}

// The logarithmic derivative p + iq = H'/H of the Hankel function H = H^(1)_mu at x:
// -1/(2x) + i + (i/x) h with h = a_1/(b_1 + a_2/(b_2 + ...)), a_k = (k - 1/2)^2 - mu^2, b_k =
// 2(x + ik), by Steed's algorithm (D_k = 1/(b_k + a_k D_(k-1)), and the k-th convergent grows
// by (b_k D_k - 1) times the step before), until a step is below eps of h; NaN when it does
// not settle. The imaginary parts of b_k keep every denominator at least 2k from 0.
Complex HankelLogDerivative(real x, real mu) {
  const real a1 = 0.25 - mu * mu;
  Complex d = Reciprocal({2 * x, 2.0});
  Complex step = {a1 * d.re, a1 * d.im};
  Complex h = step;
  bool settled = a1 == 0;  // mu = +-1/2: h = 0
  for (int k = 2; k <= kSteedMaxSteps && !settled; ++k) {
    const real half_odd = k - 0.5;
    const real a = half_odd * half_odd - mu * mu;
    const Complex b = {2 * x, 2.0 * k};
    d = Reciprocal({b.re + a * d.re, b.im + a * d.im});
    const Complex bd = Multiply(b, d);
    step = Multiply({bd.re - 1, bd.im}, step);
    h = {h.re + step.re, h.im + step.im};
    if (rIsNAN(step.re) || rIsNAN(step.im)) break;
    settled = RealAbs(step.re) + RealAbs(step.im) < ___EpsReal * (RealAbs(h.re) + RealAbs(h.im));
  }
  if (!settled) return {___NAN, ___NAN};
  return {-0.5 / x - h.im / x, 1 + h.re / x};
}

// 1 + sum_(k >= 2) t_k H_k, H_k the harmonic numbers, t_1 = 1 and t_k = t_(k-1) q/(k (k -
// shift)), until a term is below tolerance times the sum; the index of the last term goes to
// *count (may be null). ___NAN when kBesselSeriesMaxTerms terms do not settle it, and at once
// when a term is not a number.
real HarmonicSeries(real q, int shift, real tolerance, i32* count) {
  i32 k = 1;
  real term = 1;
  real sum = 1;
  while (k < kBesselSeriesMaxTerms) {
    ++k;
    term = term * (q / (static_cast<real>(k) * (k - shift)));
    const real u = term * rHarmonicNumber(static_cast<u64>(k));
    sum += u;
    if (rIsNAN(u) || tolerance * RealAbs(sum) > RealAbs(u)) break;
  }
  if (count) *count = k;
  return k < kBesselSeriesMaxTerms ? sum : ___NAN;
}

// Y_0(x) = (2/pi) ((ln(x/2) + gamma) J_0(x) + sum_(k>=1) (-1)^(k+1) H_k (x^2/4)^k/(k!)^2), x > 0.
real Y0FromSeries(real x, real j0, i32* count) {
  const real z = x / 2;
  const real q = -z * z;
  const real sum = HarmonicSeries(q, 0, ___2EpsReal, count);
  return ((BesselLnHalf(x) + kEulerGamma) * j0 - q * sum) * kTwoOverPi;
}

// Y_1(x) = (2/pi) (-J_0(x)/x + (ln(x/2) + gamma) J_1(x) - (x/2) sum_(m>=0) (-x^2/4)^m H_(m+1)/
// (m! (m+1)!)), x > 0.
real Y1FromSeries(real x, real j0, real j1, i32* count) {
  const real z = x / 2;
  const real q = -z * z;
  const real sum = HarmonicSeries(q, 1, ___5EpsReal, count);
  return (-j0 / x + j1 * (BesselLnHalf(x) + kEulerGamma) - z * sum) * kTwoOverPi;
}

// The sign of a real, +1 for zeros.
real SignOf(real v) { return v < 0 ? -1.0 : 1.0; }

}  // namespace

real CosPi(real x) {
  const real n = std::round(x);
  const real c = rSin(kPi * (0.5 - RealAbs(x - n)));
  return std::fmod(n, 2.0) == 0 ? c : -c;
}

real rBesselYnuAsympt(real x, real nu, u32 n) {
  const HankelForm f = BesselHankelForm(x, nu, n);
  return f.scale * (f.cos_chi * f.q + f.sin_chi * f.p);
}

real rBesselY0Series(real x, i32* count) {
  if (!(x > 0)) return ___NAN;
  return Y0FromSeries(x, rBesselJn(x, 0), count);
}

real rBesselY1Series(real x, i32* count) {
  if (!(x > 0)) return ___NAN;
  return Y1FromSeries(x, rBesselJn(x, 0), rBesselJn(x, 1), count);
}

BesselPair BesselY0Y1Series(real x) {
  if (!(x > 0)) return {___NAN, ___NAN};
  const real j0 = rBesselJn(x, 0);
  return {Y0FromSeries(x, j0, nullptr), Y1FromSeries(x, j0, rBesselJn(x, 1), nullptr)};
}

// Y_mu = -sum c_k g_k and Y_(mu+1) = -(2/x) sum c_k h_k with c_k = (-x^2/4)^k/k!, g_k = f_k +
// r q_k, h_k = p_k - k g_k, where p_k = p_(k-1)/(k - mu), q_k = q_(k-1)/(k + mu) and f_k = (k
// f_(k-1) + p_(k-1) + q_(k-1))/(k^2 - mu^2) start from p_0 = (x/2)^-mu Gamma(1 + mu)/pi, q_0 =
// (x/2)^mu Gamma(1 - mu)/pi and f_0 = (2/pi) (pi mu/sin(pi mu)) (cosh(s) g1 + sinh(s)/s ln(2/x)
// g2), s = mu ln(2/x), g2 = (1/Gamma(1 - mu) + 1/Gamma(1 + mu))/2; r = (2/mu) sin^2(pi mu/2).
// Each limit at mu = 0 and at s = 0 (x = 2) is taken as its value.
BesselPair BesselYTemme(real x, real mu, bool withNext, u32* steps) {
  const real ln_half = BesselLnHalf(x);
  const real ln_two_over_x = -ln_half;
  const TemmeGammas gammas = BesselTemmeGammas(mu);
  real p = kInversePi * HalfPower(x, -mu, ln_half) * gammas.gamma_plus;
  real q = kInversePi * HalfPower(x, mu, ln_half) * gammas.gamma_minus;
  const real s = mu * ln_two_over_x;
  real f = ((1 / SincPi(mu)) * kTwoOverPi) *
           (rCosh(s) * gammas.g1 + BesselSinhOverArgument(s) * ln_two_over_x * gammas.g2);
  const real half_sine = rSin(kPi * mu / 2);
  const real r = mu == 0 ? 0.0 : (2 / mu) * half_sine * half_sine;
  real c = 1;
  real g = f + r * q;
  real sum = c * g;
  real sum_next = c * p;
  u32 i = 1;
  while (i < static_cast<u32>(kBesselSeriesMaxTerms)) {
    const real k = i;
    f = (k * f + p + q) / (k * k - mu * mu);
    q = q / (k + mu);
    p = p / (k - mu);
    c = c * (-x * x) / (4 * k);
    g = f + r * q;
    const real delta = c * g;
    const real delta_next = c * (p - k * g);
    sum += delta;
    sum_next += delta_next;
    ++i;
    if (std::isnan(delta) || std::isnan(delta_next)) break;
    const bool settled = (1 + RealAbs(sum)) * 0.5 * ___EpsReal > RealAbs(delta);
    const bool next_settled =
        !withNext || (1 + RealAbs(sum_next)) * 0.5 * ___EpsReal > RealAbs(delta_next);
    if (settled && next_settled) break;
  }
  if (steps) *steps = i;
  BesselPair pair;
  pair.value = -sum;
  pair.next = withNext ? -(2 / x) * sum_next : ___NAN;
  return pair;
}

// With f = J'_mu/J_mu (from the ratio J_(mu+1)/J_mu), H'/H = p + iq and the Wronskian W =
// J Y' - J' Y = 2/(pi x): Y_mu = gamma J_mu with gamma = (p - f)/q, and J_mu^2 + Y_mu^2 = W/q.
// The sign of J_mu comes from rBesselJnu where |J_mu| >= |Y_mu|, else from that of J_(mu+1) =
// ratio J_mu, then at least a third of the modulus for x >= 2.
BesselPair BesselYSteed(real x, real mu) {
  const real ratio = BesselJRatio(x, mu);
  const Complex h = HankelLogDerivative(x, mu);
  const real p = h.re;
  const real q = h.im;
  const real f = mu / x - ratio;
  const real gamma = (p - f) / q;
  if (rIsNAN(gamma)) return {___NAN, ___NAN};
  const real modulus = rSqrt(kTwoOverPi / (x * q));
  real sign;
  if (RealAbs(gamma) <= 1) {
    sign = SignOf(rBesselJnu(x, mu));
  } else {
    sign = SignOf(rBesselJnu(x, mu + 1)) * SignOf(ratio);
  }
  real j;
  real y;
  if (std::isinf(gamma)) {
    j = 0;
    y = sign * modulus * SignOf(gamma);
  } else {
    const real hyp = rHypot(1.0, gamma);
    j = sign * modulus / hyp;
    y = sign * modulus * (gamma / hyp);
  }
  const real y_derivative = q * j + p * y;
  return {y, (mu / x) * y - y_derivative};
}

}  // namespace quor
