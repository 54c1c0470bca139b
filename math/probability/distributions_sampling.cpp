// The sampling distributions: chi-square, Student's t, Fisher-Snedecor F and beta.
//
// Their densities are written with the saddle-point terms of distribution_kernels.h, so that
// large degrees of freedom neither overflow (Gamma(n/2) beyond n = 343) nor lose their digits
// to the cancellation of ln Gamma terms. Their distribution functions are incomplete gamma and
// beta functions, their quantiles the inverses of these, each applied to the side of the
// distribution where its result keeps its relative precision. Student's t of many degrees of
// freedom, whose incomplete beta function would take its bound rounded next to 1, is instead
// the normal limit with its terms in 1/nu, and its quantile Newton's root of that.
#include <cmath>

#include "math/probability/distribution_kernels.h"
#include "math/special/gamma/beta_kernels.h"
#include "quor/chars.h"
#include "quor/probability_distributions.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special_beta.h"
#include "quor/special_erf.h"
#include "quor/special_gamma_incomplete.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// ---------------------------------------------------------------- Student
// With w = t^2/(nu + t^2) and y = nu/(nu + t^2) = 1 - w, the probability of |T| > t is
// I_y(nu/2, 1/2) = 1 - I_w(1/2, nu/2). Below kManyDegrees each function works with the smaller
// of w and y, formed directly: the other one lies next to 1, where its rounding is all that is
// left of its complement (near t = 0, y = nu/(nu + t^2) rounds to 1 for t^2 below nu eps/2).

// e^(v.hi + v.lo), the low part entering to first order: an exponent of hundreds keeps its
// digits where a double's rounding of it would cost hundreds of ulps of the power.
real ExpOf(DoubleDouble v) {
  const real power = c_Exp(v.hi);
  return std::isinf(power) ? power : power + power * v.lo;
}

// Far out, where nu/z^2 lies below ___EpsReal, y = nu/(nu + z^2) is written through its
// logarithm: z^2 overflows from |z| = 1.3e154 on and nu/z^2 underflows soon after, while the
// tail and the density, powers of y of exponent about nu/2, stay inside the doubles to the end
// of their range (the tail at z = 1e169, nu = 1/2, is 1e-85; at nu = 0.01 it is still 1e-3 at
// z = 1e300).
bool IsFarTail(real size, real nu) { return nu / size / size < ___EpsReal; }

// y^power e^offset in the far tail at |z| = size, finite: the exponent power ln y + offset is
// summed in double-double, with ln y = ln nu - 2 ln|z| - ln(1 + nu/z^2) and the last term
// nu/z^2 to that precision. The power is a double-double too: (nu + 1)/2 rounded to a double
// would be off by up to 1e-16 relative, times an ln y of up to 1400.
real FarTailPower(real size, real nu, DoubleDouble power, real offset) {
  const DoubleDouble ln_y = LnOfScaledAsDoubleDouble(ScaledOf(nu)) -
                            LnOfScaledAsDoubleDouble(ScaledOf(size)) * 2.0 + (-(nu / size / size));
  // Below e^-800 the value is 0 whatever the low parts hold; the product of a power beyond about
  // 1e300 would make them NaN.
  if (ln_y.hi * power.hi + offset < -800) return 0;
  return ExpOf(ln_y * power + offset);
}

// P(|T| > |z|) in the far tail, I_y(a, 1/2) = y^a / (a B(a, 1/2)) (1 + a y / (2 (a + 1)) + ...)
// with a = nu/2: to double precision where y < ___EpsReal, the same leading power that the
// quantile inverts there. a B(a, 1/2) = Gamma(1 + a) sqrt(pi) / Gamma(a + 1/2) enters through its
// logarithm below a = 1, which keeps its digits where a is tiny (it is about 1.39 a there), and
// from 1 up as sqrt(pi a) / GammaHalfRatio(a), where the logarithm would lose a few bits to the
// cancellation of its ln Gamma terms.
real FarTail(real size, real nu) {
  const real a = 0.5 * nu;
  const real correction = a * (nu / size / size) / (2 * (a + 1));
  if (a < 1) return FarTailPower(size, nu, {a, 0}, correction - LnShapeTimesBeta(a, 0.5));
  return FarTailPower(size, nu, {a, 0}, correction) * (GammaHalfRatio(a) / std::sqrt(kPi * a));
}

// ---------------------------------------------------------------- Student, many degrees
// From kManyDegrees of freedom up, y = nu/(nu + t^2) lies so close to 1 wherever the tail is not
// negligible that the incomplete beta function would take it rounded there, with the digits of
// t^2/nu lost (all of them from nu = 1e17 on). There, with b = nu/2 and X = b ln(1 + t^2/nu),
// which tends to t^2/2, the beta integral in u = -ln v from ln(1/y) up is a sum of incomplete
// gamma functions (gen_student_series.py):
//   P(|T| > t) = I_y(b, 1/2) = Gamma(b + 1/2)/(Gamma(b) sqrt b) sum_k e_k b^-k Q(k + 1/2, X),
// the normal limit erfc(sqrt X) and its terms in 1/b. With
// Q(k + 1/2, X) = erfc(sqrt X) + e^-X sum_{j<k} R_j, R_j = X^(j + 1/2)/Gamma(j + 3/2), and the
// factor in front times sum_k e_k b^-k equal to 1 (the tail at t = 0):
//   P(|T| > t) = erfc(sqrt X) + e^-X C,  P(|T| < t) = erf(sqrt X) - e^-X C,
//   C = Gamma(b + 1/2)/(Gamma(b) sqrt b) sum_{k>=1} e_k b^-k sum_{j<k} R_j.
// Its terms fall like (X/(2 pi b))^k, by 0.26 or more a term up to X = kManyDegreesLastX.
constexpr real kManyDegrees = 1000;

#include "math/probability/student_series.inc"

constexpr int kStudentSeriesTerms = sizeof(kStudentSeries) / sizeof(kStudentSeries[0]);
// Beyond this X the tail lies below e^-800, 0 in doubles.
constexpr real kManyDegreesLastX = 800;
// Below this X, e^-X is a normal double (e^-700 = 1e-304) and the tail is formed directly; above
// it from its logarithm, so that it keeps its digits into the subnormals.
constexpr real kDirectTailBelowX = 700;
constexpr int kManyDegreesSteps = 40;

// X = (nu/2) ln(1 + r) at r = t^2/nu, t = size: (t^2/2) ln(1 + r)/r below r = 1, which keeps
// its digits where r is tiny or underflows (nu up to the largest double); +infinity where r is.
real HalfLogSquare(real size, real nu) {
  const real r = size * (size / nu);
  if (!(r < 1)) return 0.5 * nu * std::log1p(r);
  const real square_half = 0.5 * size * size;
  return r > 0 ? square_half * (std::log1p(r) / r) : square_half;
}

struct ManyDegreesTail {
  real tail;     // P(|T| > t)
  real ln_tail;  // its logarithm, also where the tail is subnormal or 0
  real central;  // P(|T| < t)
};

// The two sides at X = HalfLogSquare(t, nu) for nu >= kManyDegrees.
ManyDegreesTail TailOfManyDegrees(real x, real nu) {
  if (x > kManyDegreesLastX) return {0, -x - 0.5 * std::log(kPi * x), 1};
  const real b = 0.5 * nu;
  const real root = std::sqrt(x);
  real r_j = kTwoInverseSqrtPi * root;  // R_0
  real partial = 0;
  real scale = 1;
  real sum = 0;
  for (int k = 1; k <= kStudentSeriesTerms; ++k) {
    partial += r_j;
    r_j *= x / (k + 0.5);
    scale /= b;
    sum += kStudentSeries[k - 1] * scale * partial;
  }
  const real c = GammaHalfRatio(b) * sum;
  if (x < kDirectTailBelowX) {
    const real decay = std::exp(-x);
    const real tail = std::erfc(root) + decay * c;
    return {tail, std::log(tail), std::erf(root) - decay * c};
  }
  // e^-X (e^X erfc(sqrt X) + C).
  const real ln_tail = -x + std::log(rFaddeevaIw(root) + c);
  return {std::exp(ln_tail), ln_tail, 1};
}

// ln of the density at X for nu >= kManyDegrees: y^((nu + 1)/2) = e^-(X + X/nu).
real LnDensityOfManyDegrees(real x, real nu) {
  return std::log(GammaHalfRatio(0.5 * nu) * kInverseSqrtTwoPi) - (x + x / nu);
}

// expm1(u)/u, 1 at u = 0.
real ExpM1Ratio(real u) { return u > 0 ? std::expm1(u) / u : 1.0; }

// |t| at the tail probability 0 < p < 1/2 of one side for nu >= kManyDegrees: Newton's steps
// from the normal quantile mapped through X (t^2 = nu (e^(X/b) - 1)), on ln P(|T| > t) where
// p <= 1/4 and on P(|T| < t) = 1 - 2p (exact) above, each the side that keeps its digits. The
// step over the tail, P(|T| > t)/(2 f(t)), is taken from the logarithms, which stay finite where
// both underflow.
real ManyDegreesQuantile(real p, real nu) {
  const real b = 0.5 * nu;
  const real normal = pQfNormal0(p);
  const real x_start = 0.5 * normal * normal;
  real t = std::sqrt(2 * x_start * ExpM1Ratio(x_start / b));
  const bool on_tail = p <= 0.25;
  const real ln_target = std::log(2 * p);
  const real central_target = 1 - 2 * p;
  for (int step = 0; step < kManyDegreesSteps; ++step) {
    const real x = HalfLogSquare(t, nu);
    const ManyDegreesTail sides = TailOfManyDegrees(x, nu);
    const real ln_density = LnDensityOfManyDegrees(x, nu);
    const real change =
        on_tail ? (sides.ln_tail - ln_target) * std::exp(sides.ln_tail - ln_density - kLn2)
                : (central_target - sides.central) * 0.5 * std::exp(-ln_density);
    if (std::isnan(change)) return ___NAN;
    const real next = t + change > 0 ? t + change : 0.5 * t;
    if (std::fabs(next - t) <= 2 * ___EpsReal * next) return next;
    t = next;
  }
  return t;
}

// P(|T| > |z|) for the standard form.
real StudentTails(real z, real nu) {
  if (nu >= kManyDegrees) return TailOfManyDegrees(HalfLogSquare(std::fabs(z), nu), nu).tail;
  const real square = z * z;
  // The upper tail of I_w(1/2, nu/2) is rBetaIncReg2 up to the bound 1, formed from w itself.
  if (square < nu) return rBetaIncReg2(square / (nu + square), 1.0, 0.5, 0.5 * nu);
  const real size = std::fabs(z);
  if (std::isinf(size)) return 0;
  // y <= 1/2.
  if (IsFarTail(size, nu)) return FarTail(size, nu);
  const real y = size > 1e150 ? nu / size / size : nu / (nu + square);
  return rBetaIncReg(y, 0.5 * nu, 0.5);
}

// ln ___EpsReal: a root y below e^kFarTailLnY is the far tail below.
constexpr real kFarTailLnY = -52 * kLn2;

// |t| at P(|T| > t) = q where the root y lies below ___EpsReal (only for nu below about 40):
// there I_y(a, 1/2) = y^a / (a B(a, 1/2)) to double precision, a = nu/2, so
// ln t = ln(nu)/2 - (ln q + ln(a B(a, 1/2)))/nu. t reaches far beyond what the search in y can
// hold (y = 1e-340 at nu = 1/2, q = 2e-85, where t = 1e169), and ln t is hundreds in size, whose
// rounding to a double would cost hundreds of ulps of t: the exponent is summed in
// double-double. false where the root is larger; +infinity beyond the largest double.
bool FarTailQuantile(real q, real nu, real* t) {
  const real a = 0.5 * nu;
  const DoubleDouble a_ln_y = LnOfScaledAsDoubleDouble(ScaledOf(q)) + LnShapeTimesBeta(a, 0.5);
  if (!(a_ln_y.hi < a * kFarTailLnY)) return false;
  // A subnormal nu puts ln t, and t, beyond the doubles.
  if (std::isinf(a_ln_y.hi / nu)) {
    *t = ___PlsINF;
    return true;
  }
  *t = ExpOf(DoubleDouble{0.5 * LnOfPositive(nu), 0.0} - a_ln_y / nu);
  return true;
}

// |t| at the tail probability 0 < tail < 1/2 of one side.
real StudentTailQuantile(real tail, real nu) {
  if (nu >= kManyDegrees) return ManyDegreesQuantile(tail, nu);
  const real q = 2.0 * tail;  // P(|T| > t)
  real t;
  if (FarTailQuantile(q, nu, &t)) return t;
  // q is the lower tail of I_y(nu/2, 1/2) and 1 - q that of I_w(1/2, nu/2): the one of them at
  // most 1/2 is exact, and the root holds the smaller of y and w to its last digits.
  real w, y;
  if (q <= 0.5) {
    const BetaRoot root = RegularisedBetaRoot(q, 0.5 * nu, 0.5);
    y = root.x;
    w = root.y;
  } else {
    const BetaRoot root = RegularisedBetaRoot(1.0 - q, 0.5, 0.5 * nu);
    w = root.x;
    y = root.y;
  }
  return std::sqrt(nu * (w / y));
}

// ---------------------------------------------------------------- beta and F
// The beta density y^(a - 1) z^(b - 1) / B(a, b) at 0 < y < 1 with z = 1 - y.
real BetaDensityInside(real y, real z, real a, real b) {
  return BinomialTerm(a, b, y, z) * (a * b / (a + b)) / (y * z);
}

bool AreShapes(real a, real b) { return a > 0 && b > 0; }

}  // namespace

// ---------------------------------------------------------------- chi-square
extern "C" QUOR_API real pDfChiSquare(real x, u64 n) {
  if (n == 0 || std::isnan(x)) return ___NAN;
  if (x < 0) return 0;
  if (x == 0) {
    if (n == 1) return ___NAN;  // the pole of the density
    return n == 2 ? 0.5 : 0.0;
  }
  if (std::isinf(x)) return 0;
  return 0.5 * GammaDensity(0.5 * x, 0.5 * static_cast<real>(n));
}

extern "C" QUOR_API real pCfChiSquare(real x, u64 n) {
  if (n == 0 || std::isnan(x)) return ___NAN;
  if (x <= 0) return 0;
  return rGammaIncP(0.5 * static_cast<real>(n), 0.5 * x);
}

extern "C" QUOR_API real pQfChiSquare(real p, u64 n) {
  if (n == 0 || !IsProbability(p)) return ___NAN;
  if (p == 1) return ___PlsINF;
  return 2.0 * rGammaIncPInv(0.5 * static_cast<real>(n), p);
}

// ---------------------------------------------------------------- Student
// Gamma((nu + 1)/2) / (sqrt(nu pi) Gamma(nu/2) s) (1 + z^2/nu)^(-(nu + 1)/2); the power is
// y^((nu + 1)/2) with y = nu/(nu + z^2), taken from ln y in the far tail.
extern "C" QUOR_API real pDfStudent(real x, real nu, real mu, real s) {
  if (!(nu > 0) || !(s > 0)) return ___NAN;
  const real z = (x - mu) / s;
  const real size = std::fabs(z);
  real kernel;
  if (nu >= kManyDegrees) {
    const real half_log = HalfLogSquare(size, nu);
    kernel = std::exp(-(half_log + half_log / nu));
  } else if (std::isinf(size)) {
    kernel = 0;
  } else if (size > 0 && IsFarTail(size, nu)) {
    const DoubleDouble sum = TwoSum(nu, 1.0);  // halved exactly, also beyond 1e300
    kernel = FarTailPower(size, nu, {0.5 * sum.hi, 0.5 * sum.lo}, 0);
  } else {
    kernel = std::exp(-0.5 * (nu + 1.0) * std::log1p(z / nu * z));
  }
  return GammaHalfRatio(0.5 * nu) * kInverseSqrtTwoPi / s * kernel;
}

extern "C" QUOR_API real pCfStudent(real x, real nu, real mu, real s) {
  if (!(nu > 0) || !(s > 0)) return ___NAN;
  const real z = (x - mu) / s;
  const real tail = 0.5 * StudentTails(z, nu);
  return z > 0 ? 1.0 - tail : tail;
}

extern "C" QUOR_API real pQfStudent(real p, real nu, real mu, real s) {
  if (!IsProbability(p) || !(nu > 0) || !(s > 0)) return ___NAN;
  if (p == 0) return ___MnsINF;
  if (p == 1) return ___PlsINF;
  if (p == 0.5) return mu;
  const real t = StudentTailQuantile(p < 0.5 ? p : 1.0 - p, nu);
  return p < 0.5 ? mu - s * t : mu + s * t;
}

extern "C" QUOR_API real pDfStudent0(real x, real nu) { return pDfStudent(x, nu, 0, 1); }
extern "C" QUOR_API real pCfStudent0(real x, real nu) { return pCfStudent(x, nu, 0, 1); }
extern "C" QUOR_API real pQfStudent0(real p, real nu) { return pQfStudent(p, nu, 0, 1); }

// ---------------------------------------------------------------- Fisher-Snedecor
// With y = d1 x/(d1 x + d2) and z = d2/(d1 x + d2) = 1 - y, both formed without a subtraction, the
// density is y^(d1/2) z^(d2/2) / (x B(d1/2, d2/2)).
extern "C" QUOR_API real pDfFisherSnedecor(real x, real d1, real d2) {
  if (!AreShapes(d1, d2) || std::isnan(x)) return ___NAN;
  if (x < 0) return 0;
  if (x == 0) {
    if (!rIsDifferentRel(d1, 2.0, ___5EpsReal)) return 1;
    return d1 > 2 ? 0.0 : ___PlsINF;
  }
  if (std::isinf(x)) return 0;
  const real a = 0.5 * d1;
  const real b = 0.5 * d2;
  const real sum = d1 * x + d2;
  return BinomialTerm(a, b, d1 * x / sum, d2 / sum) * (a * b / (a + b)) / x;
}

extern "C" QUOR_API real pCfFisherSnedecor(real x, real d1, real d2) {
  if (!AreShapes(d1, d2) || std::isnan(x)) return ___NAN;
  if (x <= 0) return 0;
  if (std::isinf(x)) return 1;
  return rBetaIncReg(d1 * x / (d1 * x + d2), 0.5 * d1, 0.5 * d2);
}

// The lower half inverts I_y(d1/2, d2/2) = p for y, the upper half I_z(d2/2, d1/2) = 1 - p for
// z = 1 - y, so that y/(1 - y) is never formed from a y rounded next to 1.
extern "C" QUOR_API real pQfFisherSnedecor(real p, real d1, real d2) {
  if (!IsProbability(p) || !AreShapes(d1, d2)) return ___NAN;
  if (p == 1) return ___PlsINF;
  if (p <= 0.5) {
    const real y = rBetaIncRegInv(p, 0.5 * d1, 0.5 * d2);
    return (d2 / d1) * (y / (1.0 - y));
  }
  const real z = rBetaIncRegInv(1.0 - p, 0.5 * d2, 0.5 * d1);
  return (d2 / d1) * ((1.0 - z) / z);
}

// ---------------------------------------------------------------- beta
extern "C" QUOR_API real pDfBeta(real x, real a, real b) {
  if (!AreShapes(a, b) || std::isnan(x)) return ___NAN;
  if (x < 0 || x > 1) return 0;
  if (x == 0) {
    if (a < 1) return ___PlsINF;
    return a == 1 ? b : 0.0;
  }
  if (x == 1) {
    if (b < 1) return ___PlsINF;
    return b == 1 ? a : 0.0;
  }
  return BetaDensityInside(x, 1.0 - x, a, b);
}

extern "C" QUOR_API real pCfBeta(real x, real a, real b) {
  if (!AreShapes(a, b) || std::isnan(x)) return ___NAN;
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  return rBetaIncReg(x, a, b);
}

extern "C" QUOR_API real pQfBeta(real p, real a, real b) {
  if (!IsProbability(p) || !AreShapes(a, b)) return ___NAN;
  return rBetaIncRegInv(p, a, b);
}
