// Means of two reals and the Givens and Jacobi plane rotations.
//
// Each mean is evaluated by its textbook formula where the intermediate powers and products
// stay normal reals; where they would overflow or underflow, the mean is evaluated in a form
// that keeps them in range (all of these means are homogeneous of degree 1, so a common
// factor can be taken out of both arguments).
#include <cmath>
#include <utility>

#include "quor/chars.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/special_means.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"

using quor::RealAbs;

namespace {

constexpr real kSmallestNormal = 0x1p-1022;

bool IsNormal(real v) {
  const real m = RealAbs(v);
  return m >= kSmallestNormal && m < ___MaxReal;
}

// (a + b) / 2, as a / 2 + b / 2 where the sum of two finite values overflows.
real HalfSum(real a, real b) {
  const real sum = a + b;
  if (std::isinf(sum) && std::isfinite(a) && std::isfinite(b)) return 0.5 * a + 0.5 * b;
  return 0.5 * sum;
}

// sqrt(a b) of non-negative a and b, as sqrt(a) sqrt(b) where the product leaves the normal
// range.
real RootOfProduct(real a, real b) {
  const real product = a * b;
  if (IsNormal(product) || a == 0 || b == 0) return rSqrt(product);
  return rSqrt(a) * rSqrt(b);
}

// Records whether an intermediate value of a mean left the normal range (an overflow, a
// clamp of rPow at ___MaxReal or ___MinReal, or an underflow).
class RangeWatch {
 public:
  real operator()(real v) {
    if (!IsNormal(v)) left_ = true;
    return v;
  }
  bool Left() const { return left_; }

 private:
  bool left_ = false;
};

// A homogeneous mean by its formula, or, when an intermediate left the range, as
// s * mean(a / s, b / s) with s the larger magnitude (for means that the larger argument
// dominates) or the smaller one. Form: real(real x, real y, RangeWatch& watch).
template <class Form>
real HomogeneousMean(real a, real b, bool scale_by_larger, Form form) {
  RangeWatch watch;
  const real value = form(a, b, watch);
  if (!watch.Left()) return value;
  const real A = RealAbs(a), B = RealAbs(b);
  const real scale = (A > B) == scale_by_larger ? A : B;
  if (!(scale > 0 && scale <= ___MaxReal)) return value;
  RangeWatch ignored;
  return scale * form(a / scale, b / scale, ignored);
}

// The power mean of a real order near 0: x^p is then close to 1 and keeps few digits of
// p ln x, which the root 1/p would magnify; exp(log1p(mean of expm1(p ln x)) / p) keeps them.
// False when the form does not apply (p ln x not small, or an argument without a logarithm).
constexpr real kSmallPowerLog = 0.5;
constexpr real kTinyOrder = 1e-300;  // below it the power mean is the geometric mean

bool PowerNearOne(real a, real b, real p, real* mean) {
  const real la = rLog(RealAbs(a)), lb = rLog(RealAbs(b));
  if (!(RealAbs(p * la) < kSmallPowerLog && RealAbs(p * lb) < kSmallPowerLog)) return false;
  if (RealAbs(p) < kTinyOrder) {
    *mean = c_Exp(HalfSum(la, lb));
    return true;
  }
  const real excess = 0.5 * (c_Expm1(p * la) + c_Expm1(p * lb));
  *mean = c_Exp(c_Log1p(excess) / p);
  return true;
}

// The shared iteration of the arithmetic-geometric means. The pair is checked and ordered
// (a >= b) and, near either end of the range, scaled by an exact power of two: tiny pairs up,
// so that the stopping test a - b <= a 5 eps does not underflow; large ones down, because the
// third value of the modified mean grows to some 20 times a before the iteration stops. The
// iteration converges quadratically (some 15 steps from the most distant pair of reals); the
// cap only guards against a cycle of roundings.
struct MeanTriple {
  real x, y, z;
};
constexpr int kMeanIterationCap = 100;
constexpr real kScaleDownAbove = 0x1p1000, kScaleDown = 0x1p-8;
constexpr real kScaleUpBelow = 0x1p-500, kScaleUp = 0x1p600;

template <class Step>
real ArithmeticGeometricMean(real a, real b, Step step) {
  if (a < 0 || b < 0) return ___NAN;
  if (a < b) std::swap(a, b);
  if (b == 0) return 0.0;
  const real scale = a > kScaleDownAbove ? kScaleDown : a < kScaleUpBelow ? kScaleUp : 1.0;
  MeanTriple t{a * scale, b * scale, 0.0};
  for (int i = 0; i < kMeanIterationCap && t.x - t.y > t.x * ___5EpsReal; ++i) step(t);
  return HalfSum(t.x, t.y) / scale;
}

// y' = z + r with r = sqrt((x - z)(y - z)) cancels as z (0 at the start, then falling) grows
// beside y: the error it leaves in y, a few ulp of |z|, doubles with |z| at every step, keeps
// x - y from meeting the stopping test and grows to the cap (3.7e-9 of E(k) at k = 1 - 3e-7).
// z + r = (x y - z (x + y)) / (r - z) adds terms of one sign, each divided first so that no
// product of two arguments is formed.
real MagmNextY(const MeanTriple& t, real r) {
  const real d = r - t.z;
  return t.x * (t.y / d) - t.z * ((t.x + t.y) / d);
}

}  // namespace

extern "C" QUOR_API real rMeanA(real a, real b) { return HalfSum(a, b); }

extern "C" QUOR_API real rMeanG(real a, real b) {
  if ((a < 0) != (b < 0) && a != 0 && b != 0) return ___NAN;
  return RootOfProduct(RealAbs(a), RealAbs(b));
}

extern "C" QUOR_API real rMeanH(real a, real b) {
  if (a == 0 || b == 0) return 0.0;
  const real m = HalfSum(a, b);
  if (a < 0 && b < 0) {
    if (m > -___MinReal) return 0.0;
  } else if (a < 0 || b < 0) {
    if (RealAbs(m) < ___MinReal) return ___NAN;
  } else if (m < ___MinReal) {
    return 0.0;
  }
  const real product = a * b;
  if (IsNormal(product)) return product / m;
  return a * (b / m);
}

extern "C" QUOR_API real rMeanH2(real a, real b) {
  if (a == 0 || b == 0) return 0.0;
  const real a2 = a * a, b2 = b * b;
  const real s = 0.5 * (a2 + b2);
  const real product = a2 * b2;
  if (IsNormal(a2) && IsNormal(b2) && IsNormal(product) && IsNormal(s)) return rSqrt(product / s);
  // The mean is min / sqrt((1 + (min / max)^2) / 2).
  real small = RealAbs(a), large = RealAbs(b);
  if (small > large) std::swap(small, large);
  const real ratio = small / large;
  return small / rSqrt(0.5 * (1.0 + ratio * ratio));
}

extern "C" QUOR_API real rMeanRms(real a, real b) {
  return HomogeneousMean(a, b, true, [](real x, real y, RangeWatch& watch) {
    return rSqrt(watch(0.5 * (watch(x * x) + watch(y * y))));
  });
}

extern "C" QUOR_API real rMeanHero(real a, real b) {
  const real mean = rMeanA(a, b), root = rMeanG(a, b);
  const real sum = 2.0 * mean + root;
  if (std::isinf(sum) && std::isfinite(mean) && std::isfinite(root)) return mean / 1.5 + root / 3.0;
  return sum / 3.0;
}

namespace {

// |a|^(i/k) |b|^((k-i)/k), as the k-th root of the integer powers' product where that product
// is a normal real, else as the product of the two real powers.
real HeronTerm(real a, real b, u64 i, u64 k) {
  const real product = ruPower(a, i) * ruPower(b, k - i);
  const real inverse_k = 1.0 / static_cast<real>(k);
  if (IsNormal(product)) return rPow(product, inverse_k);
  if (a == 0 || b == 0) return 0.0;
  return rPow(a, static_cast<real>(i) * inverse_k) * rPow(b, static_cast<real>(k - i) * inverse_k);
}

// Beyond this order the terms are not summed one by one (a huge order would take as many
// steps): their geometric sum has a closed form.
constexpr u64 kMostHeronTerms = 4096;

// The inner terms |a|^(i/k) |b|^(1 - i/k), i = 1 ... k - 1, as the geometric sum they are:
// with q = (|a|/|b|)^(1/k), |b| (q + ... + q^(k-1)) = (|a| - |b|)/(q - 1) - |b|, q - 1 formed
// by expm1 so that q near 1 keeps its digits.
real HeronInnerSum(real a, real b, u64 k) {
  const real x = std::fabs(a), y = std::fabs(b);
  if (x == 0 || y == 0) return 0.0;
  const real q_minus_1 = c_Expm1(c_Log(x / y) / static_cast<real>(k));
  if (q_minus_1 == 0) return static_cast<real>(k - 1) * y;
  return (x - y) / q_minus_1 - y;
}

// The k + 1 terms of the Heronian mean of order k, each multiplied by weight.
real HeronSum(real a, real b, u64 k, real weight) {
  real sum = weight * a + weight * b;
  for (u64 i = 1; i < k; ++i) sum += weight * HeronTerm(a, b, i, k);
  return sum;
}

}  // namespace

extern "C" QUOR_API real rMeanHeroK(real a, real b, u64 k) {
  if (k == 0) return ___NAN;
  if (k == 1) return rMeanA(a, b);
  if (k == 2) return rMeanHero(a, b);
  const real terms = static_cast<real>(k) + 1.0;
  if (k > kMostHeronTerms) return (a + b + HeronInnerSum(a, b, k)) / terms;
  const real sum = HeronSum(a, b, k, 1.0);
  // Terms near the largest real: each one divided before the sum.
  if (std::isinf(sum) && std::isfinite(a) && std::isfinite(b))
    return HeronSum(a, b, k, 1.0 / terms);
  return sum / terms;
}

extern "C" QUOR_API real rMeanHoelder(real a, real b, real p) {
  if (p == 0) return rMeanG(a, b);
  real mean;
  if (PowerNearOne(a, b, p, &mean)) return mean;
  return HomogeneousMean(a, b, p > 0, [p](real x, real y, RangeWatch& watch) {
    return rPow(watch(0.5 * (watch(rPow(x, p)) + watch(rPow(y, p)))), 1.0 / p);
  });
}

extern "C" QUOR_API real rMeanHoelderI(real a, real b, i64 p) {
  switch (p) {
    case -2:
      return rMeanH2(a, b);
    case -1:
      return rMeanH(a, b);
    case 0:
      return rMeanG(a, b);
    case 1:
      return rMeanA(a, b);
    case 2:
      return rMeanRms(a, b);
    default:
      break;
  }
  return HomogeneousMean(a, b, p > 0, [p](real x, real y, RangeWatch& watch) {
    return rPow(watch(0.5 * (watch(riPower(x, p)) + watch(riPower(y, p)))),
                1.0 / static_cast<real>(p));
  });
}

extern "C" QUOR_API real rMeanLehmer(real a, real b, real p) {
  if (p == 0) return rMeanH(a, b);
  // The larger argument dominates from p = 1/2 upwards, the smaller one below.
  return HomogeneousMean(a, b, p >= 0.5, [p](real x, real y, RangeWatch& watch) {
    return watch(watch(rPow(x, p)) + watch(rPow(y, p))) /
           watch(watch(rPow(x, p - 1)) + watch(rPow(y, p - 1)));
  });
}

extern "C" QUOR_API real rMeanLehmerI(real a, real b, i64 p) {
  if (p == 0) return rMeanH(a, b);
  if (p == 1) return rMeanA(a, b);
  return HomogeneousMean(a, b, p > 0, [p](real x, real y, RangeWatch& watch) {
    return watch(watch(riPower(x, p)) + watch(riPower(y, p))) /
           watch(watch(riPower(x, p - 1)) + watch(riPower(y, p - 1)));
  });
}

extern "C" QUOR_API real rMeanAGM(real a, real b) {
  return ArithmeticGeometricMean(a, b, [](MeanTriple& t) {
    const real arithmetic = HalfSum(t.x, t.y);
    t.y = RootOfProduct(t.x, t.y);
    t.x = arithmetic;
  });
}

extern "C" QUOR_API real rMeanMAGM(real a, real b) {
  return ArithmeticGeometricMean(a, b, [](MeanTriple& t) {
    const real r = RootOfProduct(t.x - t.z, t.y - t.z);
    const real y = MagmNextY(t, r);
    t.x = HalfSum(t.x, t.y);
    t.y = y;
    t.z = t.z - r;
  });
}

extern "C" QUOR_API void rGivensRotation(real* a, real* b, real* c, real* s) {
  const real m = RealAbs(*a) > RealAbs(*b) ? RealAbs(*a) : RealAbs(*b);
  real norm = 0.0;
  if (m > 0) {
    *a /= m;
    *b /= m;
    const real r = rHypot(*a, *b);
    *c = *a / r;
    *s = *b / r;
    norm = m * r;
  } else {
    *c = 1.0;
    *s = 0.0;
  }
  *a = norm;
  *b = 0.0;
}

extern "C" QUOR_API void rJacobiRotation(real* app, real* aqq, real* apq, real* c, real* s) {
  const real p = *app, q = *aqq, e = *apq;
  // Half the differences, so that neither overflows; the tests compare their ratio only.
  const real half_gap = 0.5 * q - 0.5 * p;
  const real D = RealAbs(half_gap), E = RealAbs(0.5 * e);
  if (___5EpsReal * D > E || e == 0) {
    // Nothing left to rotate away: keep the diagonal, the larger element first.
    if (q > p) {
      *c = 0.0;
      *s = 1.0;
      *app = q;
      *aqq = p;
    } else {
      *c = 1.0;
      *s = 0.0;
    }
    *apq = 0.0;
    return;
  }
  // theta = cot(2 phi) = (aqq - app) / (2 apq); t = tan(phi), the smaller root of
  // t^2 + 2 theta t - 1 = 0; the rotation then moves the diagonal by t apq.
  const real theta = half_gap / e;
  real t;
  if (___5EpsReal * E > D) {
    t = theta < 0 ? -1.0 : 1.0;
    *c = quor::kSqrtHalf;
  } else {
    t = (theta < 0 ? -1.0 : 1.0) / (RealAbs(theta) + rSqrt(1.0 + theta * theta));
    *c = 1.0 / rSqrt(1.0 + t * t);
  }
  *s = t * *c;
  *app = p - t * e;
  *aqq = q + t * e;
  *apq = 0.0;
}
