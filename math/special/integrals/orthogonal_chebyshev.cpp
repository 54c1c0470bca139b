// Chebyshev polynomials of both kinds: values, derivatives, antiderivatives, roots, series and
// the weight function.
//
// Values come from the three-term recurrence for low degrees and from the duplication formulas
// T_2m = 2 T_m^2 - 1, T_2m+1 = 2 T_m T_m+1 - x outside (-1, 1). Inside (-1, 1) those formulas
// lose about (n/2)^2 ulps near x = 0 (T_2 comes close to -1 there, where every further step
// squares the error), and the recurrence of U_n takes n steps; so high degrees there use
// T_n = cos(n theta), U_n = sin((n + 1) theta)/sin theta, with theta = arccos x taken as
// pi/2 - arcsin x near 0, so that the multiple of pi/2 is reduced exactly.
#include <cmath>

#include "math/special/integrals/orthogonal_polynomials.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "quor/special_polynomials.h"
#include "runtime/core/exports.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// The highest degrees that run through the recurrence: T up to 7, above which the duplication
// formulas take over; U as far as the recurrence stays within a few ulps of the exact value and
// takes microseconds.
constexpr u64 kTRecurrenceDegrees = 7;
constexpr u64 kURecurrenceDegrees = 1024;
// The highest degree for which the duplication formulas keep T_n inside (-1, 1) within 1e-14 of
// the exact value (their error grows like (n/2)^2 ulps near x = 0).
constexpr u64 kInteriorDuplicationDegrees = 15;
// Inside this |x| the angle is taken as pi/2 - arcsin x.
constexpr real kArcsinBelow = 0.5;

// One step P_(k+1) = (2.0 x) P_k - P_(k-1) of either kind.
struct ChebyshevStep {
  real x2;  // 2.0 x
  real operator()(u64, const RecurrencePair<real>& p) const { return x2 * p.current - p.previous; }
};

// P_n from P_0 = 1 and P_1.
real ChebyshevRecurrence(real x, real p1, u64 n) {
  return RecurrenceValue(1.0, p1, n, ChebyshevStep{2.0 * x});
}

// (-1)^n v.
real WithParity(real v, u64 n) { return (n & 1) ? -v : v; }

// +-1 and +-(n + 1) at x = +-1.
real SignedAtOne(real x, u64 n, real value) { return x < 0 ? WithParity(value, n) : value; }

// m as a double, m = n + 1 computed without wrapping.
real Successor(u64 n) { return static_cast<real>(n) + 1.0; }

struct CosSin {
  real cos, sin;
};

// The cosine and sine of m * angle with the product formed exactly (hi + lo): its rounding would
// put an error of about m/2 ulps of the angle into the result.
CosSin CosSinOfMultiple(real m, real angle) {
  const DoubleDouble p = TwoProduct(m, angle);
  const real c = rCos(p.hi), s = rSin(p.hi);
  const real cl = rCos(p.lo), sl = rSin(p.lo);
  return {c * cl - s * sl, s * cl + c * sl};
}

// cos(q pi/2 - a) from cos a and sin a: q = m mod 4 whole quarter turns, reduced exactly.
real CosQuarterTurns(u64 q, CosSin a) {
  switch (q & 3) {
    case 0:
      return a.cos;
    case 1:
      return a.sin;
    case 2:
      return -a.cos;
    default:
      return -a.sin;
  }
}

// T_m(x) for |x| < 1, given m as a double and the residue q = m mod 4: cos(m theta) with
// theta = pi/2 - phi, phi = arcsin x, near 0.
real InteriorT(real x, u64 q, real m) {
  const real a = RealAbs(x);
  if (a < kArcsinBelow) return CosQuarterTurns(q, CosSinOfMultiple(m, rAsin(x)));
  const real v = CosSinOfMultiple(m, rAcos(a)).cos;
  return x < 0 ? WithParity(v, q) : v;
}

// U_n(x) for |x| < 1: sin(m theta)/sin theta with m = n + 1, and sin(m theta) = cos(m theta -
// pi/2) = cos((m - 1) pi/2 - m phi).
real InteriorU(real x, u64 n) {
  const real a = RealAbs(x);
  const real sin_theta = rSqrt((1.0 - a) * (1.0 + a));
  if (a < kArcsinBelow)
    return CosQuarterTurns(n, CosSinOfMultiple(Successor(n), rAsin(x))) / sin_theta;
  const real v = CosSinOfMultiple(Successor(n), rAcos(a)).sin / sin_theta;
  return x < 0 ? WithParity(v, n) : v;
}

// U_n(x) for |x| > 1: sinh((n + 1) t)/sinh t with t = arcosh |x|.
real ExteriorU(real x, u64 n) {
  const real t = rAcosh(RealAbs(x));
  const real numerator = rSinh(Successor(n) * t);
  const real v = std::isinf(numerator) ? numerator : numerator / rSinh(t);
  return x < 0 ? WithParity(v, n) : v;
}

struct TPair {
  real t;     // T_m
  real next;  // T_(m+1)
};

// (T_m, T_(m+1)) as the duplication formulas give them (T_m by the recurrence for m <= 7),
// one pair per halving, so the cost grows with log m.
TPair DuplicatedPair(real x, u64 m) {
  if (m < kTRecurrenceDegrees) {
    return {m == 0 ? 1.0 : ChebyshevRecurrence(x, x, m), ChebyshevRecurrence(x, x, m + 1)};
  }
  if (m == kTRecurrenceDegrees) {
    const real t4 = ChebyshevRecurrence(x, x, 4);
    return {ChebyshevRecurrence(x, x, m), (2.0 * t4) * t4 - 1.0};
  }
  const TPair half = DuplicatedPair(x, m / 2);
  const real odd = (2.0 * half.t) * half.next - x;  // T_(2h+1)
  if (m % 2 == 0) return {(2.0 * half.t) * half.t - 1.0, odd};
  return {odd, (2.0 * half.next) * half.next - 1.0};
}

// T_(n+1)(x), also for n = 2^64 - 1.
real ChebyshevTNext(real x, u64 n) {
  if (n + 1 != 0) return rChebyshevT(x, n + 1);
  if (RealAbs(x) < 1) return InteriorT(x, 0, 0x1p64);  // n + 1 = 2^64
  return DuplicatedPair(x, n).next;
}

// U_n'(x) near x = 1 (|1 - x| (n + 1)^2 <= 1): n (n + 1) (n + 2)/3 2F1(1 - n, n + 3; 5/2; z)
// with z = (1 - x)/2, whose terms fall at least fivefold from one to the next there.
real UDerivativeNearOne(real x, u64 n) {
  constexpr int kMaxTerms = 40;
  const real nr = static_cast<real>(n);
  const real z = 0.5 * (1.0 - x);
  real term = 1.0, sum = 1.0;
  for (int j = 0; j < kMaxTerms; ++j) {
    const real jr = j;
    term *= (((1.0 - nr) + jr) * ((nr + 3.0) + jr)) / ((2.5 + jr) * (jr + 1.0)) * z;
    if (term == 0) break;
    sum += term;
    if (RealAbs(term) <= 0x1p-54 * RealAbs(sum)) break;
  }
  return nr * (nr + 1.0) * (nr + 2.0) / 3.0 * sum;
}

// The k-th root of a polynomial whose roots are cos(pi (k + h)/d) = sin(pi (d - 2k - 2h)/(2d)),
// with d - 2k - 2h = n - 2k - 1 for both kinds: near 0 the sine of the exactly formed numerator
// keeps the roots' relative accuracy (the cosine form gives 6e-17 for the root 0 of odd T_n).
real ChebyshevRoot(u64 k, u64 n, real cosine_argument, real two_d) {
  if (k >= n) return ___NAN;
  const u64 below = n - 1 - k;  // n - 1 - k >= 0
  const real numerator = below >= k ? static_cast<real>(below - k) : -static_cast<real>(k - below);
  if (4.0 * RealAbs(numerator) > two_d) return rCos(kPi * cosine_argument);
  return rSin(kPi * (numerator / two_d));
}

}  // namespace

extern "C" QUOR_API real rChebyshevT(real x, u64 n) {
  if (n == 0) return 1.0;
  if (n <= kTRecurrenceDegrees) return ChebyshevRecurrence(x, x, n);
  if (RealAbs(x) < 1 && n > kInteriorDuplicationDegrees)
    return InteriorT(x, n, static_cast<real>(n));
  return DuplicatedPair(x, n).t;
}

extern "C" QUOR_API real rChebyshevU(real x, u64 n) {
  if (n == 0) return 1.0;
  if (n <= kURecurrenceDegrees) return ChebyshevRecurrence(x, 2.0 * x, n);
  const real a = RealAbs(x);
  if (a < 1) return InteriorU(x, n);
  if (a == 1) return SignedAtOne(x, n, Successor(n));
  return ExteriorU(x, n);
}

namespace {

// The derivatives of degrees 1 to 5 written out (x^2 formed as x * x): d1, d2 x, e2 x^2 - e0,
// (f2 x^2 - f0) x and (g2 x^2 - g0) x^2 + g00.
struct LowDerivatives {
  real d1, d2, e2, e0, f2, f0, g2, g0, g00;
};
constexpr LowDerivatives kTDerivatives = {1.0, 4.0, 12.0, 3.0, 32.0, 16.0, 80.0, 60.0, 5.0};
constexpr LowDerivatives kUDerivatives = {2.0, 8.0, 24.0, 4.0, 64.0, 24.0, 160.0, 96.0, 6.0};
constexpr u64 kLowDerivativeDegrees = 5;

real LowDerivative(real x, u64 n, const LowDerivatives& d) {
  const real x2 = x * x;
  switch (n) {
    case 0:
      return 0.0;
    case 1:
      return d.d1;
    case 2:
      return d.d2 * x;
    case 3:
      return d.e2 * x2 - d.e0;
    case 4:
      return (d.f2 * x2 - d.f0) * x;
    default:
      return (d.g2 * x2 - d.g0) * x2 + d.g00;
  }
}

}  // namespace

extern "C" QUOR_API real rChebyshevTD(real x, u64 n) {
  if (n <= kLowDerivativeDegrees) return LowDerivative(x, n, kTDerivatives);
  return static_cast<real>(n) * rChebyshevU(x, n - 1);
}

extern "C" QUOR_API real rChebyshevUD(real x, u64 n) {
  if (n <= kLowDerivativeDegrees) return LowDerivative(x, n, kUDerivatives);
  // The closed form divides by 1 - x^2 what cancels to a small part of (n + 1) near x = +-1 (and
  // 0 by 0 at +-1); there the hypergeometric series, by the parity U_n'(-x) = (-1)^(n+1) U_n'(x).
  const real m = Successor(n);
  const real a = RealAbs(x);
  if (RealAbs(1.0 - a) * (m * m) <= 1.0) {
    const real v = UDerivativeNearOne(a, n);
    return x < 0 ? WithParity(-v, n) : v;
  }
  const real v = ((x * rChebyshevU(x, n)) - m * ChebyshevTNext(x, n)) / (1.0 - x) / (1.0 + x);
  // Beyond +-1 the two terms overflow before their difference does (infinity minus infinity);
  // the derivative is then as large as they are, of the sign U_n' has there.
  if (std::isnan(v) && !std::isnan(x)) return x < 0 ? WithParity(-___PlsINF, n) : ___PlsINF;
  return v;
}

extern "C" QUOR_API real rChebyshevTA(real x, u64 n) {
  if (n == 0) return x;
  if (n == 1) return (0.5 * x) * x;
  const real above = ChebyshevTNext(x, n);
  // Where T_(n+1) overflows it outgrows T_(n-1), and the difference is its infinity.
  if (std::isinf(above)) return above;
  const real nr = static_cast<real>(n);
  return 0.5 * (above / (nr + 1.0) - rChebyshevT(x, n - 1) / (nr - 1.0));
}

extern "C" QUOR_API real rChebyshevUA(real x, u64 n) { return ChebyshevTNext(x, n) / Successor(n); }

extern "C" QUOR_API real rChebyshevTRoot(u64 k, u64 n) {
  const real nr = static_cast<real>(n);
  return ChebyshevRoot(k, n, (static_cast<real>(k) + 0.5) / nr, 2.0 * nr);
}

extern "C" QUOR_API real rChebyshevURoot(u64 k, u64 n) {
  const real d = Successor(n);
  return ChebyshevRoot(k, n, (static_cast<real>(k) + 1.0) / d, 2.0 * d);
}

namespace {

real ChebyshevSeries(real x, const real* c, u64 n, real p1) {
  if (!c) return ___NAN;
  if (n == 0) return c[0];
  return RecurrenceSeries(c, 1.0, p1, n, ChebyshevStep{2.0 * x});
}

}  // namespace

extern "C" QUOR_API real rChebyshevTSeries(real x, const real* c, u64 n) {
  return ChebyshevSeries(x, c, n, x);
}

extern "C" QUOR_API real rChebyshevUSeries(real x, const real* c, u64 n) {
  return ChebyshevSeries(x, c, n, 2.0 * x);
}

extern "C" QUOR_API real rChebyshevWeight(real x) {
  const real a = RealAbs(x);
  if (a > 1) return ___NAN;
  const real a2 = a * a;
  if (a2 < ___Root4EpsReal) return 1.0 + a2 * (0.5 + a2 * (0.375 + a2 * 0.3125));
  return (1.0 / rSqrt(1.0 - a)) / rSqrt(1.0 + a);
}
