// The Airy functions Ai and Bi. Three methods share the real line:
//
// - |x| <= 2: the Maclaurin series f = sum 3^k (1/3)_k x^(3k)/(3k)! and g = sum 3^k (2/3)_k
//   x^(3k+1)/(3k+1)!, with Ai = Ai(0) f + Ai'(0) g and Bi = sqrt(3) (Ai(0) f - Ai'(0) g). Bi
//   keeps the series up to x = 10, where its terms are all positive.
// - 2 < |x| < 10 (Ai for x > 0; Ai and Bi for x < 0): the integral Ai(z) = e^(-zeta)/pi
//   int_0^inf exp(-sqrt(z) t^2) cos(t^3/3) dt, zeta = 2/3 z^(3/2), which is the defining contour
//   integral moved through the saddle point at sqrt(z). Its integrand is entire and falls off
//   like a Gaussian, so the trapezoidal rule converges geometrically; the aliasing error of step
//   h is about exp(-pi^2/(h^2 sqrt(x))), which the step c x^(-1/4) holds below 1e-17, and the
//   sum stops where the Gaussian falls below e^-40. For x < 0 the same integral is taken at
//   z = |x| e^(i pi/3), where zeta is pure imaginary, and Ai(-x) = 2 Re(e^(i pi/3) Ai(z)),
//   Bi(-x) = 2 Re(e^(-i pi/6) conj Ai(z)).
// - |x| >= 10: the asymptotic expansions in 1/zeta with the coefficients u_k, whose smallest
//   term lies below 1e-19 from there on.
//
// zeta is carried as a double-double, so that neither the exponential (up to e^700) nor the
// phase of the oscillation (up to 2e4 radians at x = -1000) adds the rounding of zeta to the
// rounding of x.
#include <cmath>

#include "math/special/elementary/double_double.h"
#include "quor/console.h"
#include "quor/reals.h"
#include "quor/special_spherical.h"
#include "runtime/numbers/real_constants.h"

namespace quor {
namespace {

// Ai(0) and -Ai'(0).
constexpr real kAiryAiAtZero = 0.3550280538878172;
constexpr real kAiryMinusAiDAtZero = 0.2588194037928068;

// Where the series give way to the integral, and the integral to the asymptotic expansions.
constexpr real kAiryMaclaurinLimit = 2;
constexpr real kAiryAsymptoticLimit = 10;

// The series need about 25 terms at x = 10 (Bi), fewer for |x| <= 2.
constexpr int kAiryMaclaurinMaxTerms = 100;
// The expansions need 23 terms at |x| = 10 and fewer beyond.
constexpr int kAiryAsymptoticMaxTerms = 40;

// The step of the trapezoidal rule is kAiryStep |x|^(-1/4); the sum stops where the Gaussian
// exp(-Re sqrt(z) t^2) falls below e^-kAiryGaussianCut.
constexpr real kAiryStep = 0.2;
constexpr real kAiryGaussianCut = 40;

constexpr real kHalf = 0.5;

// Below e^-kExpShift and above e^kExpShift an exponential is taken in two factors, so that a
// result near the ends of the doubles is rounded once and not lost in an intermediate.
constexpr real kExpShift = 350;
constexpr real kExpSplitAbove = 700;

struct MaclaurinSums {
  real f;
  real g;
  int terms_f;
  int terms_g;
};

// sum_k term_k with term_(k+1) = term_k c / ((3k + p)(3k + q)), until a term is below half an
// ulp of the sum; *terms receives the number of terms summed.
real AirySeries(real first, real c, real p, real q, int* terms) {
  real term = first, sum = first;
  int k = 0;
  while (k + 1 < kAiryMaclaurinMaxTerms) {
    const real three_k = 3.0 * k;
    term *= c / ((three_k + p) * (three_k + q));
    sum += term;
    ++k;
    if (!(std::fabs(term) > 0.5 * ___EpsReal * std::fabs(sum))) break;
  }
  *terms = k + 1;
  return sum;
}

MaclaurinSums AiryMaclaurin(real x) {
  MaclaurinSums s;
  const real c = x * x * x;
  s.f = AirySeries(1.0, c, 3, 2, &s.terms_f);
  s.g = AirySeries(x, c, 4, 3, &s.terms_g);
  return s;
}

void WriteTermCount(const wchar* label, int terms) {
  CoutReal(label, static_cast<real>(terms), nullptr, 0, 10);
}

// 2/3 x^(3/2) for x > 0 as a double-double: sqrt(x) corrected by the exact residual x - s^2,
// the product with x exact, and the division by 3 carried in the low part.
DoubleDouble AiryZeta(real x) {
  const real s = std::sqrt(x);
  const DoubleDouble square = TwoProduct(s, s);
  const real residual = (x - square.hi) - square.lo;
  DoubleDouble power = TwoProduct(x, s);
  power.lo += x * (residual / (2 * s));
  const DoubleDouble twice = {2 * power.hi, 2 * power.lo};
  return twice / 3.0;
}

// factor e^(sign zeta), sign = +-1, with the low part of zeta taken to first order.
real ScaledExp(real sign, DoubleDouble zeta, real factor) {
  const real e = sign * zeta.hi;
  factor *= 1 + sign * zeta.lo;
  if (std::fabs(e) <= kExpSplitAbove) return std::exp(e) * factor;
  const real shift = std::copysign(kExpShift, e);
  return std::exp(e - shift) * factor * std::exp(shift);
}

// cos and sin of zeta (the double-double). The low part is below 1e-8 up to zeta = 2^79, where
// first order in it is exact to the rounding.
struct Phase {
  real cos;
  real sin;
};

constexpr real kFirstOrderPhase = 1e-8;

Phase PhaseOf(DoubleDouble zeta) {
  const real c = std::cos(zeta.hi), s = std::sin(zeta.hi);
  if (std::fabs(zeta.lo) < kFirstOrderPhase) return {c - s * zeta.lo, s + c * zeta.lo};
  const real cl = std::cos(zeta.lo), sl = std::sin(zeta.lo);
  return {c * cl - s * sl, s * cl + c * sl};
}

// The coefficients of the expansions: u_0 = 1, u_k = u_(k-1) (6k-5)(6k-3)(6k-1) / (216 k (2k-1)).
real NextAiryCoefficient(real u, int k) {
  return u * ((6.0 * k - 5) * (6.0 * k - 3) * (6.0 * k - 1)) / (216.0 * k * (2.0 * k - 1));
}

// sum_k s^k u_k / zeta^k, s = -1 for Ai and +1 for Bi, until a term is below half an ulp.
real AiryExpansion(real zeta, real s) {
  real u = 1, power = 1, sum = 1;
  for (int k = 1; k < kAiryAsymptoticMaxTerms; ++k) {
    u = NextAiryCoefficient(u, k);
    power *= s / zeta;
    const real term = u * power;
    sum += term;
    if (!(std::fabs(term) > 0.5 * ___EpsReal * std::fabs(sum))) break;
  }
  return sum;
}

// P = sum (-1)^k u_2k / zeta^2k and Q = sum (-1)^k u_(2k+1) / zeta^(2k+1).
struct OscillatingSums {
  real p;
  real q;
};

OscillatingSums AiryOscillatingExpansion(real zeta) {
  OscillatingSums s = {1, 0};
  real u = 1, power = 1;
  for (int k = 1; k < kAiryAsymptoticMaxTerms; ++k) {
    u = NextAiryCoefficient(u, k);
    power /= zeta;
    if (k % 4 == 2 || k % 4 == 3) {
      // (-1)^floor(k/2)
      const real term = -u * power;
      (k % 2 == 0 ? s.p : s.q) += term;
    } else {
      (k % 2 == 0 ? s.p : s.q) += u * power;
    }
    if (!(u * power > 0.5 * ___EpsReal * (std::fabs(s.p) + std::fabs(s.q)))) break;
  }
  return s;
}

// 1 / (sqrt(pi) x^(1/4)) for x > 0.
real AiryScale(real x) { return kInverseSqrtPi / std::sqrt(std::sqrt(x)); }

// The trapezoidal sums of the integral at z = x (real) and at z = x e^(i pi/3) (complex): the
// integral itself is step * sum.
real TrapezoidStep(real root) { return kAiryStep / std::sqrt(root); }

int TrapezoidNodes(real decay, real step) {
  return static_cast<int>(std::sqrt(kAiryGaussianCut / decay) / step) + 1;
}

real AiPositiveByIntegral(real x) {
  const real root = std::sqrt(x);
  const real h = TrapezoidStep(root);
  const int n = TrapezoidNodes(root, h);
  real sum = 0.5;
  for (int k = n; k >= 1; --k) {
    const real t = k * h, t2 = t * t;
    sum += std::exp(-root * t2) * std::cos(t2 * t / 3);
  }
  return ScaledExp(-1, AiryZeta(x), h * sum / kPi);
}

struct AiryPair {
  real ai;
  real bi;
};

// Ai(-x) and Bi(-x) for x > 0.
AiryPair AiryNegativeByIntegral(real x) {
  const real root = std::sqrt(x);
  const real h = TrapezoidStep(root);
  const real decay = kHalfSqrt3 * root, turn = kHalf * root;
  const int n = TrapezoidNodes(decay, h);
  real re = 0.5, im = 0;
  for (int k = n; k >= 1; --k) {
    const real t = k * h, t2 = t * t;
    const real w = std::exp(-decay * t2) * std::cos(t2 * t / 3);
    re += w * std::cos(turn * t2);
    im -= w * std::sin(turn * t2);
  }
  // phi = zeta - pi/3: Ai = 2/pi (re cos phi + im sin phi), Bi = 2/pi (im cos phi - re sin phi).
  const Phase z = PhaseOf(AiryZeta(x));
  const real cos_phi = kHalf * z.cos + kHalfSqrt3 * z.sin;
  const real sin_phi = kHalf * z.sin - kHalfSqrt3 * z.cos;
  const real scale = 2 * h / kPi;
  return {scale * (re * cos_phi + im * sin_phi), scale * (im * cos_phi - re * sin_phi)};
}

// Ai(-x) and Bi(-x) for x >= 10: with psi = zeta - pi/4,
// Ai = (cos psi P + sin psi Q) / (sqrt(pi) x^(1/4)), Bi = (cos psi Q - sin psi P) / (...).
AiryPair AiryNegativeAsymptotic(real x) {
  const DoubleDouble zeta = AiryZeta(x);
  if (!std::isfinite(zeta.hi)) return {___NAN, ___NAN};
  const OscillatingSums s = AiryOscillatingExpansion(zeta.hi);
  const Phase z = PhaseOf(zeta);
  const real cos_psi = kSqrtHalf * (z.cos + z.sin);
  const real sin_psi = kSqrtHalf * (z.sin - z.cos);
  const real scale = AiryScale(x);
  return {scale * (cos_psi * s.p + sin_psi * s.q), scale * (cos_psi * s.q - sin_psi * s.p)};
}

real AiPositiveAsymptotic(real x) {
  const DoubleDouble zeta = AiryZeta(x);
  if (!std::isfinite(zeta.hi)) return 0;
  return ScaledExp(-1, zeta, 0.5 * AiryScale(x) * AiryExpansion(zeta.hi, -1));
}

real BiPositiveAsymptotic(real x) {
  const DoubleDouble zeta = AiryZeta(x);
  if (!std::isfinite(zeta.hi)) return ___NAN;
  const real value = ScaledExp(1, zeta, AiryScale(x) * AiryExpansion(zeta.hi, 1));
  return std::isfinite(value) ? value : ___NAN;
}

AiryPair AiryNegative(real x) {
  return -x < kAiryAsymptoticLimit ? AiryNegativeByIntegral(-x) : AiryNegativeAsymptotic(-x);
}

}  // namespace
}  // namespace quor

using namespace quor;

extern "C" QUOR_API real rAi(real x) {
  if (std::isnan(x)) return ___NAN;
  if (std::fabs(x) <= kAiryMaclaurinLimit) {
    const MaclaurinSums s = AiryMaclaurin(x);
    WriteTermCount(u"\nk term1  = ", s.terms_f);
    WriteTermCount(u"\nk term2  = ", s.terms_g);
    return kAiryAiAtZero * s.f - kAiryMinusAiDAtZero * s.g;
  }
  if (x < 0) return AiryNegative(x).ai;
  if (x < kAiryAsymptoticLimit) return AiPositiveByIntegral(x);
  return AiPositiveAsymptotic(x);
}

extern "C" QUOR_API real rBi(real x) {
  if (std::isnan(x)) return ___NAN;
  if (x < -kAiryMaclaurinLimit) return AiryNegative(x).bi;
  if (x >= kAiryAsymptoticLimit) return BiPositiveAsymptotic(x);
  const MaclaurinSums s = AiryMaclaurin(x);
  WriteTermCount(u"\nk term1  = ", s.terms_f);
  return kSqrt3 * (kAiryAiAtZero * s.f + kAiryMinusAiDAtZero * s.g);
}
