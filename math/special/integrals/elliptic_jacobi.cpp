// The Jacobi elliptic functions sn, cn and dn, their quotients, and the inverses of sn, cn and
// dn, by bisection of the quarter period [0, K].
//
// The values at the ends of an interval of the argument give the values at its midpoint in
// closed form (Midpoint below), so the functions at u are found by halving [0, K] towards u,
// and the inverses by halving it towards the point where the function takes the given value.
// A point is carried as its triple (sn, cn, dn); the midpoint formulas are written as sums and
// products of non-negative terms, so every member of the triple keeps its relative accuracy,
// sn near 0 and cn and dn near K (where they are small) included.
//
// An argument is first reduced by the period 4K and the symmetries of the quarters to a
// distance from 0 or from K; the bisection runs from the nearer end, so the distance sets the
// stopping test relative to itself. Below ___Root4EpsReal from 0 the Taylor series take over.
// Parameters in [-1, 0) go to the positive parameter -m/(1 - m) (with the argument scaled by
// sqrt(1 - m)); at m = 1 the functions are tanh and sech.
#include <cmath>
#include <limits>

#include "math/special/integrals/elliptic_kernels.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/special_elliptic.h"
#include "quor/status.h"
#include "runtime/numbers/power_kernels.h"

using namespace quor;

namespace {

constexpr u64 kMostBisections = 1000;

// The triple at one point of the quarter period.
struct JacobiValues {
  real sn, cn, dn;
};

// A parameter in [0, 1) with what every bisection needs of it.
struct Parameter {
  real m, m1, k1, K;  // m, 1 - m, sqrt(1 - m), K(m)
};

Parameter MakeParameter(real m) {
  const real m1 = 1.0 - m;
  return {m, m1, std::sqrt(m1), QuarterPeriodFromComplement(m1)};
}

constexpr JacobiValues kAtZero{0.0, 1.0, 1.0};

JacobiValues AtQuarter(const Parameter& p) { return {1.0, 0.0, p.k1}; }

// 1 - cn = sn^2 / (1 + cn), which keeps its digits where cn is near 1.
real OneMinusCn(const JacobiValues& v) { return v.sn * v.sn / (1.0 + v.cn); }

// The triple at (u1 + u2)/2 from the triples at u1 and u2 in [0, K]: the addition theorem at
// u1/2 + u2/2, with the values at the half arguments from
//   sn^2(u/2) = (1 - cn)/(1 + dn), cn^2(u/2) = (dn + cn)/(1 + dn),
//   dn^2(u/2) = (1 - m + dn + m cn)/(1 + dn),
// and everything multiplied by (1 + dn1)(1 + dn2). cn and dn of the sum are differences of two
// roots sqrt(X) - sqrt(Y); they are taken as (X - Y)/(sqrt(X) + sqrt(Y)) with X - Y expanded by
// dn^2 = 1 - m + m cn^2 into positive terms, and the common denominator likewise.
JacobiValues Midpoint(const JacobiValues& a, const JacobiValues& b, const Parameter& p) {
  const real m = p.m, m1 = p.m1;
  const real oc1 = OneMinusCn(a), oc2 = OneMinusCn(b);
  const real pd1 = 1.0 + a.dn, pd2 = 1.0 + b.dn;
  const real sc1 = a.dn + a.cn, sc2 = b.dn + b.cn;
  const real h1 = m1 + a.dn + m * a.cn, h2 = m1 + b.dn + m * b.cn;
  // (1 + dn1)(1 + dn2) - m (1 - cn1)(1 - cn2)
  const real D = m1 + a.dn + b.dn + a.dn * b.dn + m * (a.cn + b.cn * oc1);
  const real sn = (std::sqrt(oc1 * pd1 * sc2 * h2) + std::sqrt(oc2 * pd2 * sc1 * h1)) / D;
  // cn: X = U1 U2 and Y = V1 V2 with U = (dn + cn)(1 + dn), V = (1 - cn) h, U - V = 2 cn h.
  const real U1 = sc1 * pd1, U2 = sc2 * pd2, V1 = oc1 * h1, V2 = oc2 * h2;
  const real W1 = 2.0 * a.cn * h1, W2 = 2.0 * b.cn * h2;
  const real cn = (U1 * W2 + W1 * V2) / (D * (std::sqrt(U1 * U2) + std::sqrt(V1 * V2)));
  // dn: X = P1 P2 and Y = Q1 Q2 with P = (1 + dn) h, Q = m (1 - cn)(dn + cn),
  // P - Q = 2 ((1 - m)(1 + dn) + m cn (cn + dn)).
  const real P1 = pd1 * h1, P2 = pd2 * h2, Q1 = m * oc1 * sc1, Q2 = m * oc2 * sc2;
  const real R1 = 2.0 * (m1 * pd1 + m * a.cn * sc1), R2 = 2.0 * (m1 * pd2 + m * b.cn * sc2);
  const real dn = (P1 * R2 + R1 * Q2) / (D * (std::sqrt(P1 * P2) + std::sqrt(Q1 * Q2)));
  return {sn, cn, dn};
}

struct Located {
  JacobiValues values;
  u64 steps;
};

// The triple at distance t (0 <= t <= K/2) from the end `from` of the quarter period, whose
// other end is `to`: bisection until the midpoint lies within ___5EpsReal t of t.
Located Bisect(real t, const JacobiValues& from, const JacobiValues& to, const Parameter& p) {
  if (t == 0) return {from, 0};
  real lo = 0.0, hi = p.K, mid = 0.5 * p.K;
  JacobiValues a = from, b = to, at_mid = Midpoint(a, b, p);
  u64 steps = 0;
  while (RealAbs(mid - t) > ___5EpsReal * t && steps < kMostBisections) {
    if (t > mid) {
      lo = mid;
      a = at_mid;
    } else {
      hi = mid;
      b = at_mid;
    }
    const real next = 0.5 * (lo + hi);
    if (next == lo || next == hi) break;  // the bracket no longer shrinks
    mid = next;
    at_mid = Midpoint(a, b, p);
    ++steps;
  }
  return {at_mid, steps};
}

// The Taylor series of sn, cn and dn at 0, to the terms in t^5 and t^4.
JacobiValues NearZero(real t, real m) {
  const real t2 = t * t;
  const real sn = t * (1.0 - t2 * ((1.0 + m) / 6.0 - t2 * (1.0 + m * (14.0 + m)) / 120.0));
  const real cn = 1.0 - t2 * (0.5 - t2 * (1.0 + 4.0 * m) / 24.0);
  const real dn = 1.0 - m * t2 * (0.5 - t2 * (4.0 + m) / 24.0);
  return {sn, cn, dn};
}

// The triple at distance `known` from 0 (from_zero) or from K: the bisection runs from the
// nearer end.
Located InQuarter(real known, bool from_zero, const Parameter& p) {
  // Sterbenz: K - known is exact for known >= K/2, and then it is the nearer distance.
  const bool near_zero_end = from_zero == (known <= 0.5 * p.K);
  const real t = known <= 0.5 * p.K ? known : p.K - known;
  if (near_zero_end) {
    if (t < ___Root4EpsReal) return {NearZero(t, p.m), 0};
    return Bisect(t, kAtZero, AtQuarter(p), p);
  }
  return Bisect(t, AtQuarter(p), kAtZero, p);
}

// sn, cn, dn for 0 <= m < 1 and u >= 0.
Located OfPositiveArgument(real m, real u) {
  const Parameter p = MakeParameter(m);
  const real period = 4.0 * p.K;
  if (u >= period) u = rFmod(u, period);
  // u = q K + r with 0 <= r < K; each subtraction is exact (Sterbenz).
  const real half = 2.0 * p.K;
  bool second_half = false, odd_quarter = false;
  if (u >= half) {
    u -= half;
    second_half = true;
  }
  if (u >= p.K) {
    u -= p.K;
    odd_quarter = true;
  }
  // Even quarters run from 0 (sn(2K + r) = -sn(r)), odd ones back from K
  // (sn(K + r) = sn(K - r), cn(K + r) = -cn(K - r)).
  Located at = InQuarter(u, !odd_quarter, p);
  if (second_half) at.values.sn = -at.values.sn;
  if (second_half != odd_quarter) at.values.cn = -at.values.cn;
  return at;
}

real Sech(real u) {
  const real e = std::exp(-RealAbs(u));
  return 2.0 * e / (1.0 + e * e);
}

// sn, cn, dn for -1 <= m <= 1 and finite u.
Located Jacobi(real m, real u) {
  if (m == 1.0) return {{std::tanh(u), Sech(u), Sech(u)}, 0};
  if (m < 0) {
    // (u | m) = (v | mu) with mu = -m/(1 - m) in (0, 1/2] and v = u sqrt(1 - m):
    // sn = sd(v | mu) / sqrt(1 - m), cn = cd(v | mu), dn = nd(v | mu).
    const real mu = -m / (1.0 - m), scale = std::sqrt(1.0 - m);
    real scaled = u * scale;
    if (std::isinf(scaled))  // reduced first by the period 4 K(mu) / sqrt(1 - m) in u
      scaled = rFmod(u, 4.0 * QuarterPeriodFromComplement(1.0 - mu) / scale) * scale;
    Located at = Jacobi(mu, scaled);
    const JacobiValues v = at.values;
    at.values = {v.sn / (v.dn * scale), v.cn / v.dn, 1.0 / v.dn};
    return at;
  }
  Located at = OfPositiveArgument(m, RealAbs(u));
  if (u < 0) at.values.sn = -at.values.sn;
  return at;
}

bool IsParameter(real m) { return m >= -1.0 && m <= 1.0; }

struct Ratio {
  real numerator, denominator;
};

// One ratio of the outputs of rSnCnDn; ___NAN on a status or where the denominator is 0 (a
// pole). At m = 1 and u != 0 a zero denominator is cn = dn = sech u rounded to 0 (|u| beyond
// about 745), not a pole: the ratio takes its limit there, 1 for cd and dc (sech/sech), a signed
// infinity for the others (cosh and sinh overflow).
template <class Pick>
real Quotient(real m, real u, Pick pick) {
  JacobiValues v;
  if (rSnCnDn(m, u, &v.sn, &v.cn, &v.dn) != ZQ_OK) return ___NAN;
  const Ratio r = pick(v);
  if (r.denominator == 0) {
    if (m != 1.0 || u == 0) return ___NAN;
    if (r.numerator == 0) return 1.0;
    return std::copysign(std::numeric_limits<real>::infinity(), r.numerator);
  }
  return r.numerator / r.denominator;
}

// ---- Inverses ----

enum class Inverted { kSn, kCn, kDn };

// What the bisection of an inverse compares: the function's value itself, or, for values of 1/2
// and above, its distance from 1 (1 - x is then exact, and the midpoint gives 1 - sn, 1 - cn and
// 1 - dn from the small members of the triple without cancellation). Near 1 the functions are
// flat, and the value itself, rounded to the spacing of the doubles there, would leave u far
// from the root.
struct InverseTarget {
  Inverted f;
  bool from_one;
  real value;  // x, or 1 - x
};

InverseTarget TargetOf(Inverted f, real x) {
  if (x >= 0.5) return {f, true, 1.0 - x};
  return {f, false, x};
}

real Compared(const InverseTarget& t, const JacobiValues& v, const Parameter& p) {
  switch (t.f) {
    case Inverted::kSn:
      return t.from_one ? v.cn * v.cn / (1.0 + v.sn) : v.sn;
    case Inverted::kCn:
      return t.from_one ? OneMinusCn(v) : v.cn;
    default:
      return t.from_one ? p.m * v.sn * v.sn / (1.0 + v.dn) : v.dn;
  }
}

// The u in [0, K] where f takes the value of the target (strictly inside f's range on
// [0, K]): bisection until the compared quantity agrees with the target within ___EpsReal
// relative, or the bracket no longer shrinks.
real InverseByBisection(const InverseTarget& target, const Parameter& p, u64* steps) {
  // sn rises on [0, K], cn and dn fall; their distances from 1 run the other way.
  const bool rising = (target.f == Inverted::kSn) != target.from_one;
  real lo = 0.0, hi = p.K, mid = 0.5 * p.K;
  JacobiValues a = kAtZero, b = AtQuarter(p), at_mid = Midpoint(a, b, p);
  *steps = 0;
  for (;;) {
    const real value = Compared(target, at_mid, p);
    if (RealAbs(value - target.value) <= ___EpsReal * target.value || *steps >= kMostBisections)
      break;
    if (rising == (value < target.value)) {
      lo = mid;
      a = at_mid;
    } else {
      hi = mid;
      b = at_mid;
    }
    const real next = 0.5 * (lo + hi);
    if (next == lo || next == hi) break;
    mid = next;
    at_mid = Midpoint(a, b, p);
    ++*steps;
  }
  return mid;
}

// asech x = ln((1 + sqrt(1 - x^2)) / x) for 0 <= x <= 1, +infinity at 0.
real InverseSech(real x) { return std::log1p(std::sqrt((1.0 - x) * (1.0 + x))) - std::log(x); }

bool InUnitInterval(real x) { return x >= 0.0 && x <= 1.0; }

// The common frame of the three inverses: the range tests, the ends, m = 1, the series, the
// bisection and the diagnostic line.
template <class AtOne, class Series>
real Inverse(Inverted f, real m, real x, AtOne at_one, Series series) {
  if (!InUnitInterval(m) || !InUnitInterval(x)) return ___NAN;
  u64 steps = 0;
  real u;
  if (m == 1.0) {
    u = at_one(x);
  } else {
    const Parameter p = MakeParameter(m);
    const real at_zero = f == Inverted::kSn ? 0.0 : 1.0;
    const real at_quarter = f == Inverted::kSn ? 1.0 : f == Inverted::kCn ? 0.0 : p.k1;
    if (f == Inverted::kDn && x < p.k1) return ___NAN;
    if (x == at_zero) {
      u = 0.0;
    } else if (x == at_quarter) {
      u = p.K;
    } else if (!series(x, m, &u)) {
      u = InverseByBisection(TargetOf(f, x), p, &steps);
    }
  }
  ReportSteps(kIterativeStepsLabel, steps);
  return u;
}

bool NoSeries(real, real, real*) { return false; }

}  // namespace

extern "C" QUOR_API StatusCode rSnCnDn(real m, real u, real* sn, real* cn, real* dn) {
  if (!sn || !cn || !dn) return ZQ_MISSING_INPUT;
  if (!IsParameter(m) || !std::isfinite(u)) return ZQ_ILLEGAL_ARGUMENT;
  const Located at = Jacobi(m, u);
  ReportSteps(kIterativeStepsLabel, at.steps);
  *sn = at.values.sn;
  *cn = at.values.cn;
  *dn = at.values.dn;
  return ZQ_OK;
}

extern "C" QUOR_API real rSn(real m, real u) {
  return Quotient(m, u, [](const JacobiValues& v) { return Ratio{v.sn, 1.0}; });
}

extern "C" QUOR_API real rCn(real m, real u) {
  return Quotient(m, u, [](const JacobiValues& v) { return Ratio{v.cn, 1.0}; });
}

extern "C" QUOR_API real rDn(real m, real u) {
  return Quotient(m, u, [](const JacobiValues& v) { return Ratio{v.dn, 1.0}; });
}

extern "C" QUOR_API real rCd(real m, real u) {
  return Quotient(m, u, [](const JacobiValues& v) { return Ratio{v.cn, v.dn}; });
}

extern "C" QUOR_API real rCs(real m, real u) {
  return Quotient(m, u, [](const JacobiValues& v) { return Ratio{v.cn, v.sn}; });
}

extern "C" QUOR_API real rDc(real m, real u) {
  return Quotient(m, u, [](const JacobiValues& v) { return Ratio{v.dn, v.cn}; });
}

extern "C" QUOR_API real rDs(real m, real u) {
  return Quotient(m, u, [](const JacobiValues& v) { return Ratio{v.dn, v.sn}; });
}

extern "C" QUOR_API real rSc(real m, real u) {
  return Quotient(m, u, [](const JacobiValues& v) { return Ratio{v.sn, v.cn}; });
}

extern "C" QUOR_API real rSd(real m, real u) {
  return Quotient(m, u, [](const JacobiValues& v) { return Ratio{v.sn, v.dn}; });
}

extern "C" QUOR_API real rNc(real m, real u) {
  return Quotient(m, u, [](const JacobiValues& v) { return Ratio{1.0, v.cn}; });
}

extern "C" QUOR_API real rNd(real m, real u) {
  return Quotient(m, u, [](const JacobiValues& v) { return Ratio{1.0, v.dn}; });
}

extern "C" QUOR_API real rNs(real m, real u) {
  return Quotient(m, u, [](const JacobiValues& v) { return Ratio{1.0, v.sn}; });
}

extern "C" QUOR_API real rSnInv(real m, real s) {
  // Below ___Root4EpsReal: the integral of (1 + t^2/2 + ...)(1 + m t^2/2 + ...) term by term.
  const auto series = [](real x, real mm, real* u) {
    if (x >= ___Root4EpsReal) return false;
    const real x2 = x * x;
    *u = x * (1.0 + x2 * ((1.0 + mm) / 6.0 + x2 * (3.0 + mm * (2.0 + 3.0 * mm)) / 40.0));
    return true;
  };
  return Inverse(
      Inverted::kSn, m, s, [](real x) { return std::atanh(x); }, series);
}

extern "C" QUOR_API real rCnInv(real m, real c) {
  return Inverse(Inverted::kCn, m, c, InverseSech, NoSeries);
}

extern "C" QUOR_API real rDnInv(real m, real d) {
  return Inverse(Inverted::kDn, m, d, InverseSech, NoSeries);
}
