// Factorials, double factorials, products by factorials, binomial coefficients and Pochhammer
// symbols as doubles.
//
// The values come within a few ulp up to the top of the range of doubles: factorials up to 170!
// from a table of the nearest doubles, products of up to a few hundred factors (small binomial
// counts, Pochhammer symbols) in double-double, and everything else from the gamma values of
// gamma_kernels.cpp, which are kept as a factor and a power of two so that a quotient of values
// far beyond the doubles (C(1000, 500) = Gamma(1001) / Gamma(501)^2) rounds once. The exponential
// of a logarithm near 700 would lose 700 eps; it serves only where those forms do not reach, and
// the logarithms themselves: a difference of two log-gammas whose arguments are large and close
// (a binomial coefficient with a small k, a Pochhammer symbol of a large x) would cancel the
// leading digits of both, so it is formed as one quantity from Stirling's series (LnGammaRatio).
#include "math/special/gamma/factorials.h"

#include <algorithm>
#include <cmath>

#include "math/special/elementary/elementary_kernels.h"
#include "math/special/gamma/gamma_kernels.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/special_combinatorics.h"
#include "quor/special_factorials.h"
#include "quor/special_gamma.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// The last entries of the exact tables, and the last arguments whose values are finite.
constexpr i64 kLastFiniteFactorial = 170;
constexpr i64 kLastTableDoubleFactorial = 33;
constexpr i64 kLastFiniteDoubleFactorial = 300;

// 2^64: every whole double below it converts to an unsigned word exactly.
constexpr real kTwoTo64 = 18446744073709551616.0;
// 2^53: below it every whole number is a double, and so are their differences.
constexpr real kTwoTo53 = 9007199254740992.0;

// Subnormal arguments of a logarithm are first scaled by this power of two, exactly.
constexpr int kSubnormalScale = 64;

// ln Gamma differences take Stirling's series from here on.
constexpr real kStirlingFrom = 10.0;

// Binomial counts up to this are always a product of their factors; up to kLongProductCount only
// where the gamma values are out of the reach of ScaledGamma.
constexpr u64 kShortProductCount = 32;
constexpr u64 kLongProductCount = 300;

real FromWord(u64 v) { return static_cast<real>(v); }

u64 Magnitude(i64 n) { return n < 0 ? 0 - static_cast<u64>(n) : static_cast<u64>(n); }

bool IsWhole(real x) { return x == std::floor(x); }

// ln x for x > 0, also for the subnormals at and below ___MinReal, where rLog has no value.
real LnOfPositive(real x) {
  if (x > ___MinReal) return rLog(x);
  return rLog(std::ldexp(x, kSubnormalScale)) - kSubnormalScale * kLn2;
}

// e^L. Just above ___LnMaxReal, where rExp has no value, e^L may still round to a double (L
// carries its own rounding), so it is taken in two steps; from one unit further on it is
// +infinity. 0 below ___LnMinReal, NaN for NaN.
real ExpOfLn(real L) {
  if (L > ___LnMaxReal) {
    if (L > ___LnMaxReal + 1.0) return ___PlsINF;
    return std::ldexp(rExp(L - 2.0 * kLn2), 2);
  }
  return rExp(L);
}

// ln n!: the logarithm of the table value up to 170!, ln Gamma(n + 1) beyond (n + 1 formed in
// reals, so that the largest n does not wrap to 0).
real LnFactorialOf(u64 n) {
  if (n <= kLastTabledFactorial) return rLog(TabledFactorial(n));
  return rGammaLn(FromWord(n) + 1.0);
}

// n! for n + 1 <= kLargestScaledGamma.
GammaParts FactorialParts(u64 n) {
  if (n <= kLastTabledFactorial) return PartsOf(ScaledOf(TabledFactorial(n)));
  return GammaPartsOf(FromWord(n) + 1.0);
}

ScaledReal ScaledFactorial(u64 n) { return ValueOf(FactorialParts(n)); }

// |n (n - 1) ... (n - count + 1)| / count! for count <= kLongProductCount, in double-double;
// false where the product is out of reach.
bool FallingProductOverFactorial(real n, u64 count, ScaledReal* out) {
  const SteppedProduct p = ProductOfSteps(n, count, false);
  if (p.overflows) return false;
  const ScaledReal size = ScaledOf(p.product);
  *out = ScaledReal{RealAbs(size.factor), size.exponent} / ScaledFactorial(count);
  return true;
}

// |C(n, k)| through gamma values for a finite real n, whole k >= 1 and no zero factor, where every
// argument is within kLargestScaledGamma; false elsewhere.
bool BinomialByGamma(real n, u64 k, ScaledReal* out) {
  const real kk = FromWord(k);
  if (n >= kk) {
    // Gamma(n + 1) / (k! Gamma(n - k + 1)), n - k exact.
    if (!(n + 1.0 <= kLargestScaledGamma)) return false;
    *out = ValueOf(GammaPartsOfSum(n, 1.0) / (FactorialParts(k) * GammaPartsOfSum(n - kk, 1.0)));
    return true;
  }
  if (n < 0) {
    // |C(n, k)| = Gamma(s + k) / (Gamma(s) k!), s = -n.
    const real s = -n;
    if (!(s + kk <= kLargestScaledGamma)) return false;
    *out = ValueOf(GammaPartsOfSum(s, kk) / (GammaPartsOf(s) * FactorialParts(k)));
    return true;
  }
  // 0 < n < k, n not whole: Gamma(n - k + 1) by the reflection, |C(n, k)| =
  // Gamma(n + 1) Gamma(k - n) |sin(pi n)| / (pi k!).
  if (!(kk + 1.0 <= kLargestScaledGamma)) return false;
  const GammaParts sine = PartsOf(ScaledOf(RealAbs(SinPi(n)) / kPi));
  *out = ValueOf(sine * GammaPartsOfSum(n, 1.0) * GammaPartsOfSum(kk, -n) / FactorialParts(k));
  return true;
}

// |C(n, k)| for a finite real n and whole k >= 1 without a zero factor, within a few ulp, as a
// scaled value; false where it is out of reach (a count beyond kLongProductCount with arguments
// beyond kLargestScaledGamma, or a product far beyond the doubles: the caller's logarithm
// serves).
bool ScaledBinomial(real n, u64 k, ScaledReal* out) {
  u64 count = k;
  // A whole n has the shorter product of C(n, n - k); its factors are exact whole numbers.
  if (n >= FromWord(k) && IsWhole(n) && n < kTwoTo53) count = std::min(k, static_cast<u64>(n) - k);
  if (count == 0) {
    *out = ScaledOf(1.0);
    return true;
  }
  if (count <= kShortProductCount) return FallingProductOverFactorial(n, count, out);
  if (BinomialByGamma(n, k, out)) return true;
  return count <= kLongProductCount && FallingProductOverFactorial(n, count, out);
}

// ln Gamma(b + d) - ln Gamma(b) for b > 0 and d >= 0.
real LnGammaRatio(real b, real d) {
  if (d == 0) return 0.0;
  const real a = b + d;
  if (b < kStirlingFrom) return rGammaLn(a) - rGammaLn(b);
  // (a - 1/2) ln a - (b - 1/2) ln b - d of Stirling's formula, grouped so that no term of the
  // size of ln Gamma(a) is formed: every term is positive, and nothing cancels.
  return (a - 0.5) * rLog1p(d / b) + d * (rLog(b) - 1.0) +
         (StirlingCorrection(a) - StirlingCorrection(b));
}

// ln Gamma(y + 1) + ln |sin(pi y)| - ln pi for y > 0 not whole: with the reflection
// Gamma(z) Gamma(1 - z) = pi / sin(pi z), ln Gamma(y + 1) - ln |Gamma(y + 1 - m)| is this plus
// ln Gamma(m - y) for every whole m > y + 1. The sine takes y itself, not the rounded y + 1 - m.
real LnReflectedGamma(real y) {
  // sin(pi y) = pi y to within (pi y)^2 / 6 below ___SqrtEpsReal; pi y itself would lose digits
  // among the subnormals.
  if (y < ___SqrtEpsReal) return rGammaLn(y + 1.0) + LnOfPositive(y);
  return rGammaLn(y + 1.0) + LnOfPositive(RealAbs(SinPi(y))) - kLnPi;
}

// ln(Gamma(R + k + 1) / (Gamma(k + 1) Gamma(R + 1))) for whole k >= 1 and real R >= 0: the
// binomial coefficient with the smaller of k and R as the step of the log-gamma ratio.
real LnBinomialOfCounts(u64 k, real R) {
  const real kk = FromWord(k);
  if (kk <= R) return LnGammaRatio(R + 1.0, kk) - LnFactorialOf(k);
  return LnGammaRatio(kk + 1.0, R) - rGammaLn(R + 1.0);
}

// ln C(n, k) for whole 0 < k <= n - k.
real LnWholeBinomial(u64 n, u64 k) { return LnBinomialOfCounts(k, FromWord(n - k)); }

// C(n, k) of whole n >= 2k >= 2 beyond a word, as a scaled value (n converted to the nearest
// double, within 2^-54 of itself); false where the value is out of reach.
bool ScaledWholeBinomial(u64 n, u64 k, ScaledReal* out) {
  return ScaledBinomial(FromWord(n), k, out);
}

// C(n, k) of whole n, k >= 0: exact while it fits a word, from gamma values or products beyond,
// and through its logarithm where those do not reach.
real WholeBinomial(u64 n, u64 k) {
  if (k > n) return 0.0;
  k = std::min(k, n - k);
  if (k == 0) return 1.0;
  u32 status = 0;
  const u64 exact = uBinomial(n, k, &status);
  if (status == 0) return FromWord(exact);
  ScaledReal value;
  if (ScaledWholeBinomial(n, k, &value)) return ToReal(value);
  return ExpOfLn(LnWholeBinomial(n, k));
}

// ln |C(n, k)| = ln |n (n - 1) ... (n - k + 1)| - ln k! for a finite real n and k >= 1.
real LnRealBinomial(real n, u64 k) {
  const real kk = FromWord(k);
  if (n >= kk) return LnBinomialOfCounts(k, n - kk);
  if (n < 0) {
    // |C(n, k)| = Gamma(s + k) / (Gamma(s) k!) with s = -n: the coefficient C(s + k - 1, k).
    const real s = -n;
    if (s >= 1) return LnBinomialOfCounts(k, s - 1.0);
    return -LnGammaRatio(s + kk, 1.0 - s) - rGammaLn(s);
  }
  if (IsWhole(n)) return ___MnsINF;  // 0 <= n < k: the factor n - n is 0
  // k - 1 < n < k: every factor is positive, the last one n - k + 1 below 1.
  const real last = n - (kk - 1.0);
  if (last > 0) return -LnGammaRatio(n + 1.0, kk - n) - rGammaLn(last);
  // 0 < n < k - 1: the factors below 0 go through the reflection.
  return LnReflectedGamma(n) - LnGammaRatio(kk - n, n + 1.0);
}

// Whether one of x, x + 1, ..., x + m - 1 is 0: x is a whole number in (-m, 0].
bool HasZeroFactor(real x, u64 m) {
  if (!(x <= 0) || !IsWhole(x)) return false;
  return -x < kTwoTo64 && static_cast<u64>(-x) < m;
}

// The sign of x (x + 1) ... (x + m - 1) without a zero factor: the factors x + i with i < -x are
// negative.
bool RisingProductIsNegative(real x, u64 m) {
  if (x >= 0) return false;
  const real below = std::ceil(-x);
  const u64 negatives = below >= kTwoTo64 ? m : std::min(m, static_cast<u64>(below));
  return negatives % 2 != 0;
}

// x (x + 1) ... (x + m - 1) for m >= 2, in double-double. Without a zero factor at most two
// factors are below 1 in size and the others grow like the whole numbers, so a product that
// stays finite has a few hundred factors at the most: the walk ends once the product is out of
// reach, whatever m is, and the infinity takes the sign of the whole product. The factors
// multiplied go to *factors unless factors is null.
real RisingProduct(real x, u64 m, u64* factors) {
  if (HasZeroFactor(x, m)) return 0.0;
  if (std::isinf(x)) return RisingProductIsNegative(x, m) ? ___MnsINF : ___PlsINF;
  const SteppedProduct p = ProductOfSteps(x, m, true);
  if (factors) *factors = p.factors;
  if (p.overflows) return RisingProductIsNegative(x, m) ? ___MnsINF : ___PlsINF;
  return ToReal(p.product);
}

// x n! (up = true) or x / n! beyond the factorial table: from the scaled gamma value while it
// reaches (every finite result lies there: 300! times the smallest subnormal passes the largest
// double), through logarithms beyond.
real ScaleByFactorial(real x, u64 n, bool up) {
  if (FromWord(n) + 1.0 <= kLargestScaledGamma) {
    const ScaledReal factorial = ScaledFactorial(n);
    return ToReal(up ? ScaledOf(x) * factorial : ScaledOf(x) / factorial);
  }
  const real ln_factorial = LnFactorialOf(n);
  const real ln_x = LnOfPositive(RealAbs(x));
  const real size = ExpOfLn(up ? ln_x + ln_factorial : ln_x - ln_factorial);
  return x < 0 ? -size : size;
}

// ln(|x| n!) or ln(|x| / n!); the undefined real for x = 0.
real LnScaledByFactorial(real x, u64 n, bool up) {
  const real a = RealAbs(x);
  if (a == 0) return ___NAN;
  const real ln_factorial = LnFactorialOf(n);
  return up ? LnOfPositive(a) + ln_factorial : LnOfPositive(a) - ln_factorial;
}

}  // namespace

extern "C" QUOR_API real rFactorial(i64 n) {
  if (n < 0) return 0.0;
  if (n <= kLastFiniteFactorial) return TabledFactorial(static_cast<u64>(n));
  return ___PlsINF;
}

extern "C" QUOR_API real rFactorialLn(i64 n) {
  if (n < 0) return ___NAN;
  return LnFactorialOf(static_cast<u64>(n));
}

// Beyond the table, an even n = 2m gives m! 2^m (a table value scaled exactly) and an odd
// n = 2m + 1 gives n! / (m! 2^m).
extern "C" QUOR_API real rDoubleFactorial(i64 n) {
  if (n < 0) return 0.0;
  if (n <= kLastTableDoubleFactorial)
    return FromWord(uDoubleFactorial(static_cast<u64>(n), nullptr));
  if (n > kLastFiniteDoubleFactorial) return ___PlsINF;
  const u64 m = static_cast<u64>(n) / 2;
  const int power = static_cast<int>(m);
  if (n % 2 == 0) return std::ldexp(TabledFactorial(m), power);
  const ScaledReal quotient = ScaledFactorial(static_cast<u64>(n)) / ScaledOf(TabledFactorial(m));
  return ToReal(ScaledReal{quotient.factor, quotient.exponent - power});
}

extern "C" QUOR_API real rDoubleFactorialLn(i64 n) {
  if (n < 0) return ___NAN;
  if (n <= kLastTableDoubleFactorial)
    return rLog(FromWord(uDoubleFactorial(static_cast<u64>(n), nullptr)));
  const i64 m = n / 2;
  if (n % 2 != 0)
    return rGammaLn(static_cast<real>(n) / 2.0 + 1.0) +
           0.5 * ((static_cast<real>(n) + 1.0) * kLn2 - kLnPi);
  return rFactorialLn(m) + static_cast<real>(m) * kLn2;
}

extern "C" QUOR_API real rMulByFact(real x, u64 n) {
  if (x == 0) return x;
  if (n <= kLastTabledFactorial) return x * TabledFactorial(n);
  return ScaleByFactorial(x, n, true);
}

extern "C" QUOR_API real rDivByFact(real x, u64 n) {
  if (x == 0) return x;
  if (n <= kLastTabledFactorial) return x / TabledFactorial(n);
  return ScaleByFactorial(x, n, false);
}

extern "C" QUOR_API real rMulByFactLn(real x, u64 n) { return LnScaledByFactorial(x, n, true); }

extern "C" QUOR_API real rDivByFactLn(real x, u64 n) { return LnScaledByFactorial(x, n, false); }

// The logarithm of the scaled value where it reaches: the difference of log-gammas cancels where
// the coefficient is small beside them (11 ulp at C(26.7, 28)).
extern "C" QUOR_API real rBinomialLn(real n, i64 k) {
  if (std::isnan(n)) return ___NAN;
  if (k < 0) return ___MnsINF;
  if (k == 0) return 0.0;
  if (std::isinf(n)) return ___PlsINF;
  const u64 count = static_cast<u64>(k);
  if (n >= 0 && IsWhole(n) && n < FromWord(count)) return ___MnsINF;  // the factor n - n is 0
  ScaledReal value;
  if (ScaledBinomial(n, count, &value)) return LnOfScaled(value);
  return LnRealBinomial(n, count);
}

extern "C" QUOR_API real rBinomial(real n, i64 k) {
  if (k <= 0 || !std::isfinite(n)) return ExpOfLn(rBinomialLn(n, k));
  const u64 count = static_cast<u64>(k);
  if (n >= 0 && IsWhole(n) && n < FromWord(count)) return 0.0;  // the factor n - n is 0
  ScaledReal value;
  if (ScaledBinomial(n, count, &value)) return ToReal(value);
  return ExpOfLn(rBinomialLn(n, k));
}

extern "C" QUOR_API real riBinomial(i64 n, i64 k) {
  if (k == 0) return 1.0;
  if (k < 0) return 0.0;
  if (n >= 0) return WholeBinomial(static_cast<u64>(n), static_cast<u64>(k));
  // k - n - 1 = k + |n + 1| fits an unsigned word for every n and k.
  const real r = WholeBinomial(static_cast<u64>(k) + Magnitude(n + 1), static_cast<u64>(k));
  return k % 2 != 0 ? -r : r;
}

// C(2n, n) passes the largest double a little before C(2n, n) / (n + 1) does (from n = 514);
// there the quotient is taken through logarithms.
extern "C" QUOR_API real riCatalanNumber(i64 n) {
  if (n < 0) return ___NAN;
  const u64 m = static_cast<u64>(n);
  const real central = WholeBinomial(2 * m, m);
  const real count = FromWord(m) + 1.0;
  if (!std::isinf(central)) return central / count;
  ScaledReal value;
  if (ScaledWholeBinomial(2 * m, m, &value)) return ToReal(value / ScaledOf(count));
  return ExpOfLn(LnWholeBinomial(2 * m, m) - rLog(count));
}

extern "C" QUOR_API real riCentralBinomial(i64 n) {
  if (n < 0) return ___NAN;
  return WholeBinomial(static_cast<u64>(n), static_cast<u64>(n / 2));
}

extern "C" QUOR_API real riCountMultisets(i64 n, i64 k) {
  if (k <= 0) return k == 0 ? 1.0 : 0.0;
  if (n <= 0) return riBinomial(n + k - 1, k);
  // n + k - 1 may pass the signed range, never the unsigned one.
  return WholeBinomial(static_cast<u64>(n) + static_cast<u64>(k - 1), static_cast<u64>(k));
}

real quor::Pochhammer(real x, i64 n, u64* factors) {
  if (factors) *factors = 0;
  if (n == 0) return 1.0;
  if (x == 0) return 0.0;
  const u64 m = Magnitude(n);
  if (m == 1) return x;
  if (n > 0) return RisingProduct(x, m, factors);
  // x (x - 1) ... (x - m + 1) = (-1)^m (-x) (-x + 1) ... (-x + m - 1).
  const real r = RisingProduct(-x, m, factors);
  return m % 2 != 0 && r != 0 ? -r : r;
}

extern "C" QUOR_API real rPochhammer(real x, i64 n) { return Pochhammer(x, n, nullptr); }

extern "C" QUOR_API real rPochhammerLn(real x, i64 n) {
  if (n == 0) return 0.0;
  if (std::isnan(x)) return ___NAN;
  if (x == 0) return ___MnsINF;
  const u64 m = Magnitude(n);
  const real y = RealAbs(x);
  if (std::isinf(y)) return ___PlsINF;
  if (m == 1) return LnOfPositive(y);
  // The symbol of a negative x is, up to its sign, that of -x with -n.
  const bool rising = (n > 0) == (x > 0);
  // The product itself where it is short, as rPochhammer: the log-gammas cancel (7 ulp at
  // x = 1.5e-6, n = -7).
  if (m <= kLongProductCount) {
    const SteppedProduct p = ProductOfSteps(y, m, rising);
    if (p.product.value.hi == 0) return ___MnsINF;
    if (!p.overflows) return LnOfScaled(ScaledOf(p.product));
  }
  if (rising) return LnGammaRatio(y, FromWord(m));
  // y (y - 1) ... (y - m + 1) = Gamma(y + 1) / Gamma(y - m + 1).
  if (HasZeroFactor(-y, m)) return ___MnsINF;
  const real last = y - FromWord(m) + 1.0;
  if (last > 0) return LnGammaRatio(last, FromWord(m));
  return LnReflectedGamma(y) + rGammaLn(FromWord(m) - y);
}
