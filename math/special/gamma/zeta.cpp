// The Riemann zeta and Dirichlet eta functions.
//
// Between -22.5 and 68.5 everything rests on the entire kernel A(s) = (s - 1)(zeta(s) - 1),
// summed from stored Taylor expansions (zeta_tables.inc, made by gen_zeta_tables.py). Where the
// kernel falls like 2^-s, the upper half of each expansion would sum terms up to 1e5 times its
// value, so there the kernel is 2^-s G(s) with G = 2^s A, which has expansions of its own that
// sum without loss. Above 68.5 three terms of the Dirichlet series suffice. Below -0.5 zeta is
// small beside zeta - 1, so 1 + A/(s - 1) would cancel: zeta comes from the functional equation
// zeta(s) = 2^s pi^(s-1) sin(pi s/2) Gamma(1 - s) zeta(1 - s), as a product down to -22.5 and
// through its logarithm below. Integer arguments use a table of zeta(n) - 1 and, at the
// negative odd integers, the Bernoulli numbers.
#include <cmath>
#include <limits>

#include "math/special/elementary/elementary_kernels.h"
#include "math/special/gamma/gamma_kernels.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/special_gamma.h"
#include "quor/special_numbers.h"
#include "quor/special_zeta.h"
#include "quor/status.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// One interval [from, to) of s and the centre of the expansion that serves it.
struct ZetaPiece {
  real from;
  real to;
  real centre;
};

#include "math/special/gamma/zeta_tables.inc"

// The expansions cover [kKernelLow, kKernelHigh); above it, up to kKernelTailEnd, A is
// (s - 1)(2^-s + 3^-s + 4^-s), and from there on it is 0.
constexpr real kKernelLow = -22.5;
constexpr real kKernelHigh = 68.5;
constexpr real kKernelTailEnd = 1035.0;
constexpr i64 kHighestKernelOrder = 30;
// Below this zeta is at most half of |zeta - 1|, and it is taken from the functional equation.
constexpr real kReflectionBelow = -0.5;
// From here on zeta is returned as 1 (zeta(47) = 1 + 7.1e-15); rRiemannZetaM1 keeps the rest.
constexpr real kZetaIsOne = 47.0;
// From here on eta is returned as 1 (eta(51) = 1 - 4.4e-16).
constexpr real kEtaIsOne = 51.0;
// Every double of at least this magnitude is an even integer.
constexpr real kEvenDoublesFrom = 9007199254740992.0;  // 2^53
constexpr u64 kOddDoublesBelow = u64{1} << 53;
// Beyond it the table of zeta(n) - 1 ends, and the terms 3^-n and then 2^-n carry on.
constexpr u64 kZetaTableSize = sizeof kZetaMinusOne / sizeof kZetaMinusOne[0];
constexpr u64 kThirdPowersEnd = 100;
constexpr u64 kHalfPowersEnd = 1025;
// 2^(1 - n) for n below this passes the largest double.
constexpr i64 kEtaFactorOverflowBelow = -1022;

const ZetaPiece* PieceHolding(const ZetaPiece* pieces, int count, real s) {
  for (int i = 0; i < count; ++i)
    if (s >= pieces[i].from && s < pieces[i].to) return pieces + i;
  return nullptr;
}

// ---------------------------------------------------------------- power series

real Factorial(u64 s) {
  real f = 1.0;
  for (u64 j = 2; j <= s; ++j) f *= static_cast<real>(j);
  return f;
}

// sum_{i >= s} C(i, s) c_i x^(i - s), the s-th derivative divided by s!, in Horner form; then
// times s!. The binomials run down from C(d, s), each an exact integer while it and its product
// with i - s stay below 2^53 (always for the kernel's 40 terms); where C(d, s) itself passes the
// largest double (series of a thousand terms and more), the terms are nested with the ratios
// C(i, s)/C(i - 1, s) = i/(i - s) instead, which never overflow.
real SeriesDerivative(real x, const real* c, u64 n, u64 s) {
  const u64 d = n - 1;
  if (s > d) return 0.0;
  real binomial = 1.0;
  for (u64 j = 1; j <= s; ++j)
    binomial = binomial * static_cast<real>(d - s + j) / static_cast<real>(j);
  real r;
  if (std::isfinite(binomial)) {
    r = binomial * c[d];
    for (u64 i = d; i > s; --i) {
      binomial = binomial * static_cast<real>(i - s) / static_cast<real>(i);
      r = binomial * c[i - 1] + x * r;
    }
  } else {
    r = c[d];
    for (u64 i = d; i > s; --i)
      r = c[i - 1] + x * (static_cast<real>(i) / static_cast<real>(i - s)) * r;
  }
  if (s <= kLastTabledFactorial) return r * Factorial(s);
  return TimesExpOf(r, rGammaLn(static_cast<real>(s) + 1.0));
}

// sum_i c_i x^(i + s) i!/(i + s)! = (x^s/s!) sum_i c_i x^i / C(i + s, i), the inner sum in Horner
// form with the ratios C(i + s, i)/C(i - 1 + s, i - 1) = (i + s)/i, so no binomial is formed.
real SeriesAntiderivative(real x, const real* c, u64 n, u64 s) {
  if (x == 0) return 0.0;
  real r = c[n - 1];
  for (u64 i = n - 1; i >= 1; --i)
    r = c[i - 1] + x * (static_cast<real>(i) / (static_cast<real>(i) + static_cast<real>(s))) * r;
  return TimesPowerOverFactorial(r, x, s);
}

// ---------------------------------------------------------------- the kernel A(s)

// A = 2^-s G from the expansion of G = 2^s A.
real KernelScaled(const ZetaPiece& piece, const real (&c)[kScaledKernelTerms], real s) {
  return rExp2(-s) * Horner(c, s - piece.centre);
}

// The m-th derivative of the stored expansion of A that serves s, kKernelLow <= s < kKernelHigh.
real KernelSeries(real s, i64 m) {
  const int count = sizeof kKernelPieces / sizeof kKernelPieces[0];
  const ZetaPiece* piece = PieceHolding(kKernelPieces, count, s);
  real r = 0.0;
  rPolyEvalDerivInt(s - piece->centre, &r, kKernelTaylor[piece - kKernelPieces], kKernelTerms, m);
  return r;
}

// A(s) for kKernelLow <= s < kKernelHigh: the stored expansion of A, or that of G in the upper
// halves it covers (at a centre itself A's expansion answers with its first coefficient).
real KernelFromTables(real s) {
  const int count = sizeof kScaledKernelPieces / sizeof kScaledKernelPieces[0];
  const ZetaPiece* scaled = PieceHolding(kScaledKernelPieces, count, s);
  if (scaled && s > scaled->from)
    return KernelScaled(*scaled, kScaledKernelTaylor[scaled - kScaledKernelPieces], s);
  return KernelSeries(s, 0);
}

// A^(m) for kKernelHigh <= s < kKernelTailEnd, with A = (s - 1)(2^-s + 3^-s + 4^-s): each term
// (s - 1) e^(-ls) has the m-th derivative (-l)^(m-1) e^(-ls) (m - l (s - 1)).
real KernelTail(real s, i64 m) {
  const real p = rExp(-s * kLn2);
  const real q = rExp(-s * kLn3);
  if (m == 0) return (s - 1.0) * ((p * p + q) + p);
  const real rates[3] = {kLn2, kLn3, 2.0 * kLn2};
  const real terms[3] = {p, q, p * p};
  real sum = 0.0;
  for (int i = 0; i < 3; ++i) {
    const real l = rates[i];
    sum += riPower(-l, m - 1) * terms[i] * (static_cast<real>(m) - l * (s - 1.0));
  }
  return sum;
}

// ---------------------------------------------------------------- zeta

// Gamma(x) for 1 <= x < 32 from Gamma on [1, 2) and the factors y, y + 1, ..., which are exact
// (they are multiples of the unit in the last place of x and at most x).
real GammaByRecurrence(real x) {
  const real n = std::floor(x) - 1.0;
  const real y = x - n;
  real g = rGamma(y);
  for (real i = 0.0; i < n; i += 1.0) g *= y + i;
  return g;
}

// zeta(s) for kKernelLow <= s < kReflectionBelow by the functional equation as a product:
// (2 pi)^s / pi * sin(pi s/2) * Gamma(1 - s) * zeta(1 - s), each factor within a few roundings,
// the sine exactly 0 at the negative even integers.
real ZetaByReflection(real s) {
  const real sine = SinPi(0.5 * s);
  if (sine == 0) return 0.0;
  const real x = 1.0 - s;
  return std::pow(kTwoPi, s) / kPi * sine * GammaByRecurrence(x) * rRiemannZeta(x);
}

// zeta(s) by the functional equation through the logarithm of |2^s pi^(s-1) sin(pi s/2)
// Gamma(1 - s)|, for s below kKernelLow that is not an even integer.
real ZetaByLogReflection(real s) {
  const real t = SinPi(0.5 * s);
  const real L = ((rGammaLn(1.0 - s) + kLnTwoPi * s) - kLnPi) + rLog(RealAbs(t));
  if (L > ___LnMaxReal) return t < 0 ? ___MnsINF : ___PlsINF;
  const real factor = rExp(L);
  return (t < 0 ? -factor : factor) * rRiemannZeta(1.0 - s);
}

// In the upper half of the first expansion, -19 < s < -16.5, its terms alternate in sign and
// reach a thousand times A; there A is formed from zeta, which the functional equation gives
// within a few roundings.
bool InUpperHalfOfFirstPiece(real s) {
  return s > kKernelPieces[0].centre && s < kKernelPieces[0].to;
}

real ZetaBelowKernel(real s) {
  if (std::isinf(s)) return ___NAN;  // no limit at -infinity
  if (s != std::floor(s)) return ZetaByLogReflection(s);
  if (s <= -kEvenDoublesFrom) return 0.0;
  return riRiemannZeta(static_cast<i64>(s));
}

}  // namespace

extern "C" QUOR_API StatusCode rPolyEvalDerivInt(real x, real* result, const real* c, u64 n,
                                                 i64 m) {
  if (!result) return ZQ_MISSING_OUTPUT_BUFFER;
  *result = 0.0;
  if (!c || n == 0) return ZQ_MISSING_INPUT;
  if (m == 0)
    *result = Horner(c, n, x);
  else if (m > 0)
    *result = SeriesDerivative(x, c, n, static_cast<u64>(m));
  else
    *result = SeriesAntiderivative(x, c, n, 0 - static_cast<u64>(m));
  return ZQ_OK;
}

extern "C" QUOR_API real rRiemannAz(real s) {
  if (std::isnan(s)) return ___NAN;
  if (s < kKernelLow) return (s - 1.0) * (rRiemannZeta(s) - 1.0);
  if (InUpperHalfOfFirstPiece(s)) return (s - 1.0) * (ZetaByReflection(s) - 1.0);
  if (s < kKernelHigh) return KernelFromTables(s);
  if (s < kKernelTailEnd) return KernelTail(s, 0);
  return 0.0;
}

extern "C" QUOR_API real rRiemannAzD(real s, i64 m) {
  if (m < 0 || m > kHighestKernelOrder || std::isnan(s) || s < kKernelLow) return ___NAN;
  if (m == 0) return rRiemannAz(s);
  if (s < kKernelHigh) return KernelSeries(s, m);
  if (s < kKernelTailEnd) return KernelTail(s, m);
  return 0.0;
}

extern "C" QUOR_API real rRiemannZeta(real s) {
  if (s < kKernelLow) return ZetaBelowKernel(s);
  if (s >= kZetaIsOne) return 1.0;
  if (s - 1.0 == 0) return ___NAN;  // the pole
  if (s < kReflectionBelow) return ZetaByReflection(s);
  return 1.0 + rRiemannAz(s) / (s - 1.0);
}

// At s = 1 the quotient 1/0 is +infinity. Below kReflectionBelow zeta - 1 is formed from zeta,
// which is at most half its size there, so the subtraction adds one rounding and the trivial
// zeros give exactly -1; the quotient A/(s - 1) would keep the rounding of A (23 at s = -22).
extern "C" QUOR_API real rRiemannZetaM1(real s) {
  if (s >= kReflectionBelow) return rRiemannAz(s) / (s - 1.0);
  return rRiemannZeta(s) - 1.0;
}

extern "C" QUOR_API real ruRiemannZetaM1(u64 n) {
  if (n == 1) return ___PlsINF;
  if (n < kZetaTableSize) return kZetaMinusOne[n];
  if (n < kThirdPowersEnd) return ruPower(0.3333333333333333, n) + ruPower(0.5, n);
  if (n < kHalfPowersEnd) return ruPower(0.5, n);
  return 0.0;
}

extern "C" QUOR_API real riRiemannZeta(i64 n) {
  if (n >= 0) return n < kZetaIsOne ? 1.0 + ruRiemannZetaM1(static_cast<u64>(n)) : 1.0;
  const u64 magnitude = 0 - static_cast<u64>(n);
  if (magnitude % 2 == 0) return 0.0;  // the trivial zeros
  const u64 k = magnitude + 1;         // 1 - n
  const real bernoulli = rBernoulliNum(k);
  if (rIsNAN(bernoulli)) {
    // B_k has passed the largest double, but B_k/k may not have: the functional equation, while
    // n is exact as a double; beyond, the value has long overflowed, with the sign of -B_k.
    if (k < kOddDoublesBelow) return ZetaByLogReflection(static_cast<real>(n));
    return k % 4 == 2 ? ___MnsINF : ___PlsINF;
  }
  return -bernoulli / static_cast<real>(k);
}

// (1 - 2^(1 - s)) zeta(s), the first factor as -(e^((1 - s) ln 2) - 1), which keeps its digits
// beside s = 1 where it vanishes.
extern "C" QUOR_API real rDirichletEta(real s) {
  if (s == 0) return 0.5;
  if (s - 1.0 == 0) return kLn2;
  if (s >= kEtaIsOne) return 1.0;
  const real zeta = rRiemannZeta(s);
  if (zeta == 0) return 0.0;  // a trivial zero, where the first factor may be infinite
  const real exponent = kLn2 * (1.0 - s);
  const real factor = exponent > ___LnMaxReal ? ___MnsINF : -rExpM1(exponent);
  return factor * zeta;
}

extern "C" QUOR_API real riDirichletEta(i64 n) {
  if (n == 0) return 0.5;
  if (n == 1) return kLn2;
  if (n == -1) return 0.25;
  const real zeta = riRiemannZeta(n);
  if (zeta == 0) return 0.0;
  const real factor = n < kEtaFactorOverflowBelow ? ___MnsINF : 1.0 - riPower(2.0, 1 - n);
  return factor * zeta;
}
