// Real-valued combinatorial numbers: Bernoulli numbers and polynomials, Euler and zigzag numbers
// and harmonic numbers. The tables (numbers_tables.inc) are made by gen_numbers_tables.py.
#include <cmath>
#include <cstdint>

#include "math/special/elementary/elementary_kernels.h"
#include "math/special/gamma/gamma_kernels.h"
#include "quor/memory.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/special_combinatorics.h"
#include "quor/special_factorials.h"
#include "quor/special_gamma.h"
#include "quor/special_numbers.h"
#include "quor/special_zeta.h"
#include "quor/status.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

#include "math/special/numbers/numbers_tables.inc"

// rBernoulliNum answers even n up to here from the table, beyond it from zeta(n) (the table holds
// more, for the polynomials).
constexpr u64 kHighestTabledBernoulli = 40;
// Below this 1 + (zeta(n) - 1) differs from 1; from here on zeta(n) is taken as 1.
constexpr u64 kZetaDiffersFromOneBelow = 53;
// From here on B_n goes through ln n! rather than n!, which has overflowed.
constexpr u64 kBernoulliByLogFrom = 150;

constexpr real kOneTwelfth = 0.08333333333333333;
constexpr real kOneOver720 = 0.001388888888888889;

// |E_n| for even n below this comes exactly from the integer table, above kHighestFiniteEuler
// it has passed the largest double.
constexpr u64 kExactEulerBelow = 26;
constexpr u64 kHighestFiniteEuler = 186;
// Beyond the highest finite Euler number |E_n|/n! = 2 (2/pi)^(n+1) beta(n + 1), with the
// Dirichlet beta function 1 - 3^-(n+1) + ... equal to 1 within far less than a rounding.
// The tangent numbers pass the largest double from n = 187 on; from this index on even their
// Bernoulli factor has, so the answer is +infinity without forming it.
constexpr u64 kTangentOverflowFrom = 1024;

constexpr u64 kHarmonicTableSize = sizeof kHarmonic / sizeof kHarmonic[0];
// H_n is summed term by term from the last tabled value up to here, and from here on it is the
// asymptotic series gamma + ln n + 1/(2n) - 1/(12 n^2) + 1/(120 n^4) - 1/(252 n^6).
constexpr u64 kHarmonicAsymptoticFrom = 50;
constexpr real kHarmonicSeries[3] = {-0.08333333333333333, 0.008333333333333333,
                                     -0.003968253968253968};

bool IsOdd(u64 n) { return n % 2 == 1; }

// zeta(n) for the Bernoulli numbers beyond the table.
real ZetaForBernoulli(u64 n) {
  return n < kZetaDiffersFromOneBelow ? 1.0 + ruRiemannZetaM1(n) : 1.0;
}

// (-1)^(n/2 + 1): the sign of B_n for even n.
real BernoulliSign(u64 n) { return n % 4 == 2 ? 1.0 : -1.0; }

// |E_n|/n! for even n past the highest finite Euler number.
real EulerByFactorialBeyondOverflow(u64 n) { return 2.0 * ruPower(kTwoOverPi, n + 1); }

}  // namespace

// B_n = (-1)^(n/2 + 1) 2 n! zeta(n)/(2 pi)^n for even n beyond the table.
extern "C" QUOR_API real rBernoulliNum(u64 n) {
  if (n == 1) return -0.5;
  if (IsOdd(n)) return 0.0;
  if (n <= kHighestTabledBernoulli) return kBernoulliEven[n / 2];
  real v;
  if (n >= kBernoulliByLogFrom) {
    // ln n! for an index past the signed range is undefined, as is B_n there (it overflows).
    if (n > static_cast<u64>(INT64_MAX)) return ___NAN;
    const real nr = static_cast<real>(n);
    v = rExp((rFactorialLn(static_cast<i64>(n)) - kLnTwoPi * nr) + kLn2);
  } else {
    v = ((rFactorial(static_cast<i64>(n)) * ZetaForBernoulli(n)) * 2.0) / ruPower(kTwoPi, n);
  }
  return BernoulliSign(n) * v;
}

extern "C" QUOR_API real rBernoulliPlusNum(u64 n) { return n == 1 ? 0.5 : rBernoulliNum(n); }

// B_n/n! = (-1)^(n/2 + 1) 2 zeta(n)/(2 pi)^n for even n beyond the table; 0 once the power has
// passed the largest double.
extern "C" QUOR_API real rBernoulliNumDivFact(u64 n) {
  if (n == 1) return -0.5;
  if (IsOdd(n)) return 0.0;
  if (n <= kHighestTabledBernoulli) return kBernoulliEvenByFactorial[n / 2];
  return BernoulliSign(n) * (2.0 * ZetaForBernoulli(n) / ruPower(kTwoPi, n));
}

// x/(e^x - 1): near 0 its Taylor polynomials, then x/expm1(x), which keeps its digits where
// e^x - 1 would cancel just above the thresholds; past ___LnMaxReal, where e^x is undefined,
// x e^-x as (x e^(-x/2)) e^(-x/2), whose factors stay representable down to the result.
extern "C" QUOR_API real rBernoulliNumEgf(real x) {
  const real ax = RealAbs(x);
  if (ax < ___EpsReal) return 1.0;
  if (ax < ___SqrtEpsReal) return 1.0 + x * (-0.5 + x * kOneTwelfth);
  if (ax < ___Root5EpsReal) return 1.0 + x * (-0.5 + x * (kOneTwelfth - x * (x * kOneOver720)));
  if (x > ___LnMaxReal) {
    const real half = rExp(-0.5 * x);
    return half == 0 ? 0.0 : (x * half) * half;
  }
  return x / rExpM1(x);
}

namespace {

// The table holds every Bernoulli number below the largest double, B_0 ... B_258.
constexpr u64 kHighestFiniteBernoulli = 2 * (sizeof kBernoulliEven / sizeof kBernoulliEven[0] - 1);
// From this degree on B_n(x) is its Fourier series (below it, where the series converges slowly,
// expansions about 0 and 1/2).
constexpr u64 kFourierFromDegree = 20;
// Within 1/4 of 0 (or of 1, by the symmetry B_n(1 - x) = (-1)^n B_n(x)) the expansion about 0
// keeps its digits, within 1/4 of 1/2 the one about 1/2: the terms of either grow with the
// distance d from its centre like e^(2 pi d), a factor of at most 5 over a quarter.
constexpr real kExpansionReach = 0.25;
// The Fourier series stops after its first term below this (relative to the first).
constexpr real kFourierTail = 0x1p-64;
// 2 n!/(2 pi)^n beyond e^this leaves no product with a nonzero double below the largest double.
constexpr real kLogFactorBeyondAnyValue = 1500.0;

real TabledBernoulli(u64 k) {
  if (k == 1) return -0.5;
  return IsOdd(k) ? 0.0 : kBernoulliEven[k / 2];
}

// B_k(1/2) = (2^(1 - k) - 1) B_k, 0 for odd k.
real TabledBernoulliAtHalf(u64 k) {
  if (IsOdd(k)) return 0.0;
  return (riPower(2.0, 1 - static_cast<i64>(k)) - 1.0) * TabledBernoulli(k);
}

// cos(pi z) from the offset r of z to its nearest integer; near the zero at r = 1/2 as
// sin(pi (1/2 - r)), whose argument is exact there.
real CosPi(real z) {
  const real n = std::round(z);
  const real r = RealAbs(z - n);
  const real c = r < 0.25 ? rCos(kPi * r) : rSin(kPi * (0.5 - r));
  return std::fmod(n, 2.0) == 0 ? c : -c;
}

// sum_k C(n, k) b_k t^(n - k) in Horner form from the leading term, the binomials formed on the
// way; the terms with b_k = 0 (the odd Bernoulli numbers past B_1) are skipped.
template <class Coefficient>
real SumWithBinomials(real t, u64 n, Coefficient coefficient) {
  real p = 1.0;
  real b = 1.0;
  for (u64 k = 1; k <= n; ++k) {
    b = (b * static_cast<real>(n - k + 1)) / static_cast<real>(k);
    p = t * p;
    if (k == 1 || !IsOdd(k)) p = p + b * coefficient(k);
  }
  return p;
}

// B_n(x) = sum_k C(n, k) B_k x^(n - k).
real BernoulliAboutZero(real x, u64 n) { return SumWithBinomials(x, n, TabledBernoulli); }

// B_n(1/2 + t) = sum_k C(n, k) B_k(1/2) t^(n - k).
real BernoulliAboutHalf(real t, u64 n) {
  if (t == 0) return TabledBernoulliAtHalf(n);
  return SumWithBinomials(t, n, TabledBernoulliAtHalf);
}

// B_n(x) for 0 <= x <= 1 and n below kFourierFromDegree, from the nearer of the two centres
// after folding x onto [0, 1/2].
real BernoulliOnUnitInterval(real x, u64 n) {
  const bool fold = x > 0.5;
  const real y = fold ? 1.0 - x : x;  // exact
  real value;
  if (y == 0)
    value = TabledBernoulli(n);
  else if (y <= kExpansionReach)
    value = BernoulliAboutZero(y, n);
  else
    value = BernoulliAboutHalf(y - 0.5, n);
  return fold && IsOdd(n) ? -value : value;
}

// B_n(x) - B_n(x - floor x) from B_n(z + 1) = B_n(z) + n z^(n-1): for x > 1 with y = x - floor x,
// n sum_(j < floor x) (y + j)^(n-1); for x < 0, -n sum_(i < ceil(-x)) (x + i)^(n-1); 0 on [0, 1].
// Every y + j and x + i is exact (a multiple of the unit in the last place of x, no larger than
// x). The terms grow away from [0, 1], so the sum stops at the first infinite one.
real BernoulliShift(real x, u64 n) {
  if (x >= 0 && x <= 1) return 0.0;
  const bool above = x > 1;
  const real count = above ? std::floor(x) : std::ceil(-x);
  const real first = above ? x - count : x;
  real sum = 0.0;
  for (real j = 0.0; j < count && std::isfinite(sum); j += 1.0) sum += ruPower(first + j, n - 1);
  const real shift = static_cast<real>(n) * sum;
  return above ? shift : -shift;
}

// sum_m trig(2 pi m x)/m^n with trig = cos, sin, -cos, -sin for n = 0, 1, 2, 3 modulo 4, the
// angles reduced exactly by whole turns; the terms stop below kFourierTail. Exactly 0 for odd n
// at the multiples of 1/2.
real FourierSum(real x, u64 n) {
  real sum = 0.0;
  for (u64 m = 1;; ++m) {
    const real weight = 1.0 / ruPower(static_cast<real>(m), n);
    const real angle = 2.0 * static_cast<real>(m) * x;
    const real trig = IsOdd(n) ? SinPi(angle) : CosPi(angle);
    sum += (n % 4 < 2 ? trig : -trig) * weight;
    if (weight < kFourierTail) return sum;
  }
}

// 2 n!/(2 pi)^n as mantissa * 2^exponent: from the table (B_n/zeta(n), or for odd n B_(n-1)
// times n/(2 pi)), and past it from log-gamma, the exponent taking what passes the largest
// double; an infinite mantissa where no value survives.
struct ScaledFactor {
  real mantissa;
  int exponent;
};

ScaledFactor FourierFactor(u64 n) {
  if (n <= kHighestFiniteBernoulli + 1) {
    const u64 even = n - n % 2;
    real f = RealAbs(kBernoulliEven[even / 2]) / (1.0 + ruRiemannZetaM1(even));
    if (IsOdd(n)) f *= static_cast<real>(n) / kTwoPi;
    return {f, 0};
  }
  const real nr = static_cast<real>(n);
  const real log_factor = kLn2 + rGammaLn(nr + 1.0) - nr * kLnTwoPi;
  if (log_factor > kLogFactorBeyondAnyValue) return {___PlsINF, 0};
  const int exponent = static_cast<int>(log_factor / kLn2);
  return {rExp(log_factor - exponent * kLn2), exponent};
}

// B_n(x) = -2 n!/(2 pi)^n sum_m cos(2 pi m x - n pi/2)/m^n + the shift back to [0, 1): the series
// gives the periodic part accurately relative to itself, near its zeros too.
real BernoulliByFourier(real x, u64 n) {
  const real sum = FourierSum(x, n);
  real periodic = 0.0;
  if (sum != 0) {
    const ScaledFactor f = FourierFactor(n);
    periodic = -std::ldexp(f.mantissa * sum, f.exponent);
  }
  return periodic + BernoulliShift(x, n);
}

// B_n(x) for n >= 1 and x not 0. At a distance of n or more from 1/2 the terms of the expansion
// about 1/2 fall by a factor of about n/(2 pi |x - 1/2|) each from the leading one, so it keeps
// its digits there; it needs the Bernoulli numbers up to B_n, and beyond the table the value has
// overflowed anyway (|x - 1/2|^n >= 259^259).
real BernoulliPolynomialOf(real x, u64 n) {
  const real t = x - 0.5;
  if (!(RealAbs(t) < static_cast<real>(n)))  // NaN too
    return n <= kHighestFiniteBernoulli + 1 ? BernoulliAboutHalf(t, n) : ___NAN;
  if (n >= kFourierFromDegree) return BernoulliByFourier(x, n);
  if (x > 1.0) return BernoulliOnUnitInterval(x - std::floor(x), n) + BernoulliShift(x, n);
  if (x >= -kExpansionReach)
    return x > 0 ? BernoulliOnUnitInterval(x, n) : BernoulliAboutZero(x, n);
  const real mirrored = BernoulliPolynomialOf(1.0 - x, n);  // 1 - x > 1
  return IsOdd(n) ? -mirrored : mirrored;
}

}  // namespace

// B_n(x). The plain expansion about 0 sums terms far larger than B_n(x) near its zeros, and
// with Bernoulli numbers formed from zeta (about 1e-13) it loses every digit there for larger n.
// Instead: for n below 20 expansions about 0 and 1/2 with the exact table on [0, 1] and the shift
// B_n(x + 1) = B_n(x) + n x^(n-1) outside, from n = 20 on the Fourier series plus that shift, and
// far from 1/2 the expansion about 1/2, whose terms fall from the leading one on. Past the
// largest double ___NAN, as for the Bernoulli numbers.
extern "C" QUOR_API real rBernoulliPolynomial(real x, u64 n) {
  if (n == 0) return 1.0;
  if (x == 0) return rBernoulliNum(n);
  const real value = BernoulliPolynomialOf(x, n);
  return std::isfinite(value) ? value : ___NAN;
}

extern "C" QUOR_API StatusCode rBernoulliFillPoly(u64 n, real* c) {
  if (!c) return ZQ_MISSING_OUTPUT_BUFFER;
  c[n] = 1.0;
  real b = 1.0;
  for (u64 k = 1; k <= n; ++k) {
    b = (static_cast<real>(n - k + 1) * b) / static_cast<real>(k);
    const real bernoulli = rBernoulliNum(k);
    // The odd B_k past B_1 are 0, whatever the binomial (which may have overflowed).
    c[n - k] = bernoulli == 0 ? 0.0 : b * bernoulli;
  }
  return ZQ_OK;
}

extern "C" QUOR_API real* rBernoulliNewPoly(u32* status, u64 n) {
  u32 ignored;
  if (!status) status = &ignored;
  if (n == UINT64_MAX) {  // n + 1 elements do not fit a count
    *status = ZQ_NO_MEMORY;
    return nullptr;
  }
  real* c = RArrNew(status, n + 1);
  if (!c) return nullptr;
  *status = rBernoulliFillPoly(n, c);
  if (*status != ZQ_OK) RArrKill(reinterpret_cast<void**>(&c));
  return c;
}

// |E_n|: exact below 26; up to 186 the closed form sqrt(32 n/pi) q^n with
// q = (2 n/(pi e)) (n^2 + 0.075 + 0.000651/n^4)/(n^2 - 1/120), within about 1e-13.
extern "C" QUOR_API real ruEulerNum(u64 n) {
  if (IsOdd(n)) return 0.0;
  if (n < kExactEulerBelow) return static_cast<real>(uEulerNumber(n, nullptr));
  if (n > kHighestFiniteEuler) return ___PlsINF;
  const real nr = static_cast<real>(n);
  const real n2 = static_cast<real>(n * n);
  const real a = rSqrt(10.185916357881302 * nr);
  const real q = ((0.23419932609727664 * nr) * ((n2 + 0.075) + 0.000651 / (n2 * n2))) /
                 (n2 - 0.008333333333333333);
  return a * ruPower(q, n);
}

namespace {

// The sign of E_n for even n, negative when n/2 is odd.
bool EulerIsNegative(u64 n) { return IsOdd(n / 2); }

// magnitude with the sign of E_n; an overflowed magnitude gives the infinity of that sign.
real WithEulerSign(u64 n, real magnitude) {
  const bool negative = EulerIsNegative(n);
  if (rIsNAN(magnitude)) return negative ? ___MnsINF : ___PlsINF;
  return negative ? -magnitude : magnitude;
}

}  // namespace

extern "C" QUOR_API real rEulerNum(u64 n) {
  if (IsOdd(n)) return 0.0;
  return WithEulerSign(n, ruEulerNum(n));
}

// E_n/n! through logarithms while |E_n| is finite; beyond, 2 (2/pi)^(n+1), which does not
// overflow (E_200/200! = 7.6e-40).
extern "C" QUOR_API real rEulerNumDivFact(u64 n) {
  if (IsOdd(n)) return 0.0;
  if (n > kHighestFiniteEuler) return WithEulerSign(n, EulerByFactorialBeyondOverflow(n));
  const real nr = static_cast<real>(n);
  return WithEulerSign(n, rExp(rLog(ruEulerNum(n)) - rGammaLn(nr + 1.0)));
}

// The zigzag numbers: secant numbers at even n, tangent numbers 2^m (2^m - 1) |B_m|/m with
// m = n + 1 at odd n; +infinity past the largest double.
extern "C" QUOR_API real rEulerZigZagNum(u64 n) {
  if (!IsOdd(n)) return ruEulerNum(n);
  if (n >= kTangentOverflowFrom) return ___PlsINF;
  const u64 m = n + 1;
  const real bernoulli = rBernoulliNum(m);
  if (rIsNAN(bernoulli)) return ___PlsINF;
  const real p = ruPower(2.0, m);
  return RealAbs(p * ((bernoulli / static_cast<real>(m)) * (p - 1.0)));
}

extern "C" QUOR_API real rHarmonicNumber(u64 n) {
  if (n < kHarmonicTableSize) return kHarmonic[n];
  if (n < kHarmonicAsymptoticFrom) {
    real h = kHarmonic[kHarmonicTableSize - 1];
    for (u64 j = kHarmonicTableSize; j <= n; ++j) h += 1.0 / static_cast<real>(j);
    return h;
  }
  const real x = static_cast<real>(n);
  const real v = 1.0 / x;
  const real v2 = v * v;
  return ((kEulerGamma + rLog(x)) + 0.5 * v) + v2 * Horner(kHarmonicSeries, v2);
}
