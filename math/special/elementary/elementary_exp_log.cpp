// The exponential and the logarithms with their near-zero, odd and antiderivative forms.
#include <array>
#include <cmath>

#include "math/special/elementary/elementary_kernels.h"
#include "quor/chars.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "runtime/numbers/power_kernels.h"

using namespace quor;

namespace {

// 1/k! for k = 0 ... 19; every k! here is exact as a double, so each entry is correctly rounded.
constexpr std::array<real, 20> InverseFactorials() {
  std::array<real, 20> table{};
  u64 factorial = 1;
  for (size_t k = 0; k < table.size(); ++k) {
    if (k > 0) factorial *= k;
    table[k] = 1.0 / static_cast<real>(factorial);
  }
  return table;
}
constexpr std::array<real, 20> kInverseFactorial = InverseFactorials();

// (-1)^k / (k + 1): ln(1 + x)/x is the sum of kLogSeries[k] x^k, and (ln(1 + x) - x)/x^2 the
// sum of kLogSeries[k + 1] x^k.
constexpr real kLogSeries[] = {1.0,     -1.0 / 2, 1.0 / 3, -1.0 / 4,
                               1.0 / 5, -1.0 / 6, 1.0 / 7, -1.0 / 8};

// 1/(2k + 3) for k = 0 ... 16: the series of (atanh(u) - u)/u^3 in u^2.
constexpr std::array<real, 17> AtanhRemainderSeries() {
  std::array<real, 17> table{};
  for (size_t k = 0; k < table.size(); ++k) table[k] = 1.0 / static_cast<real>(2 * k + 3);
  return table;
}
constexpr std::array<real, 17> kAtanhRemainder = AtanhRemainderSeries();

// Below ln 2 in magnitude e^x lies within a factor 2 of 1, so e^x - 1 would lose the digits it
// cancels; the platform's expm1 forms it without the subtraction.
real ExpMinusOne(real x) { return RealAbs(x) < kLn2 ? std::expm1(x) : rExp(x) - 1.0; }

// 1 + x within a factor 2 of 1: there ln(1 + x) is small, and the rounding of 1 + x would
// dominate it.
bool OnePlusNearOne(real x) { return x > -0.5 && x < 1.0; }

// ln(1 + x), through the platform's log1p of x itself where 1 + x is near 1.
real LogOnePlus(real x) { return OnePlusNearOne(x) ? std::log1p(x) : rLog(1.0 + x); }

// (e^x - 1)/x below ___Root4EpsReal: 1, three terms or five terms by the size of x.
real ExpT1Series(real x, real a) {
  if (a < ___EpsReal) return 1.0;
  if (a < ___SqrtEpsReal) return Horner(kInverseFactorial.data() + 1, 3, x);
  return Horner(kInverseFactorial.data() + 1, 5, x);
}

// Beyond this magnitude e^x - 1 - x keeps most of the digits of e^x.
constexpr real kExpT2SeriesLimit = 1.0;
// Terms 1/(k + 2)! x^k up to k = 17: for |x| < 1 the last of them is below 2^-55 of the smallest
// value of the function (1/e at x = -1).
constexpr size_t kExpT2SeriesTerms = 18;

// (ln(1 + x) - x)/x^2 for -1/2 < x < 1 without the cancellation of ln(1 + x) - x: with
// w = 1/(2 + x) and u = x w, ln(1 + x) = 2 atanh u and 2u - x = -x^2 w, so the value is
// -w + 2 u w^2 (atanh(u) - u)/u^3, whose two terms never cancel (|u| <= 1/3 here).
real LogT2ByAtanh(real x) {
  const real w = 1.0 / (2.0 + x);
  const real u = x * w;
  return w * (2.0 * u * w * Horner(kAtanhRemainder.data(), kAtanhRemainder.size(), u * u) - 1.0);
}

// The most terms rExpt sums. More would be needed only for |x| above half a million, where the
// largest term of the series is beyond every double.
constexpr real kExptMaxTerms = 1048576.0;

}  // namespace

extern "C" QUOR_API real rExp(real x) {
  // Above the range the undefined real, not an infinity; below it 0.
  if (x > ___LnMaxReal) return ___NAN;
  if (x < ___LnMinReal) return 0.0;
  return std::exp(x);
}

extern "C" QUOR_API real rLog2(real x) {
  if (x <= ___MinReal) return ___NAN;
  return std::log2(x);
}

extern "C" QUOR_API real rLog(real x) { return kLn2 * rLog2(x); }
extern "C" QUOR_API real rLog10(real x) { return kLog10Of2 * rLog2(x); }

extern "C" QUOR_API real rLogInBase(real x, real b) {
  const real q = rLog2(b);
  if (rIsNAN(q)) return q;
  return rLog2(x) / q;
}

extern "C" QUOR_API real rLogRatio(real x, real b) {
  if (b == 1.0) return ___NAN;
  return rLogInBase(x, b);
}

extern "C" QUOR_API real rLog1p(real x) { return c_Log1p(x); }
extern "C" QUOR_API real rExp2(real x) { return c_Exp2(x); }
extern "C" QUOR_API real rLdexp(real x, i32 e) { return c_Ldexp(x, e); }
extern "C" QUOR_API real rFrexp(real x, i32* e) { return c_Frexp(x, e); }

extern "C" QUOR_API real rLogSym(real x) { return x < 0 ? -rLog1p(-x) : rLog1p(x); }
extern "C" QUOR_API real rLogSym10(real x) { return kInverseLn10 * rLogSym(x); }

extern "C" QUOR_API real rExpSym(real x) { return x < 0 ? -ExpMinusOne(-x) : ExpMinusOne(x); }

extern "C" QUOR_API real rExpSym10(real x) {
  return x < 0 ? -ExpMinusOne(-x * kLn10) : ExpMinusOne(x * kLn10);
}

extern "C" QUOR_API real rExpM1(real x) {
  const real a = RealAbs(x);
  if (a < ___EpsReal) return x;
  if (a < ___Root4EpsReal) return x * ExpT1Series(x, a);
  return ExpMinusOne(x);
}

extern "C" QUOR_API real rExpT1(real x) {
  const real a = RealAbs(x);
  if (a < ___Root4EpsReal) return ExpT1Series(x, a);
  return ExpMinusOne(x) / x;
}

extern "C" QUOR_API real rExpT2(real x) {
  const real a = RealAbs(x);
  const real* from_half = kInverseFactorial.data() + 2;
  if (a < ___EpsReal) return 0.5;
  if (a < ___SqrtEpsReal) return Horner(from_half, 2, x);
  if (a < ___Root4EpsReal) return Horner(from_half, 4, x);
  if (a < kExpT2SeriesLimit) return Horner(from_half, kExpT2SeriesTerms, x);
  return (rExp(x) - 1.0 - x) / x / x;
}

real quor::ExptSeries(real x, u64 n, u64* terms) {
  if (terms) *terms = 0;
  if (n == 0) return 1.0;
  if (n == 1) return 1.0 + x;
  // Horner's scheme from the highest term down, written as 1 + x(1 + x/2 (1 + x/3 (...))) so that
  // no factorial is formed. Past k = 2|x| each term is at most half the one before, so the terms
  // beyond 2|x| + 64 are below 2^-63 of the largest and the sum is complete without them.
  const real a = RealAbs(x);
  real top = static_cast<real>(n);
  if (top > 2.0 * a + 64.0) top = std::ceil(2.0 * a + 64.0);
  if (!(top <= kExptMaxTerms)) {
    // Only for |x| above half a million: the largest term is beyond every double, and the
    // alternating sum of a negative x cannot be formed.
    if (x > 0) return ___PlsINF;
    return ___NAN;
  }
  if (terms) *terms = static_cast<u64>(top);
  real sum = 1.0;
  for (real j = top; j >= 1.0; j -= 1.0) sum = 1.0 + sum * (x / j);
  return sum;
}

extern "C" QUOR_API real rExpt(real x, u64 n) { return quor::ExptSeries(x, n, nullptr); }

extern "C" QUOR_API real rLogT1(real x) {
  const real a = RealAbs(x);
  if (a < ___Root4EpsReal) return Horner(kLogSeries, 4, x);
  if (a < kSeriesThreshold) return Horner(kLogSeries, 7, x);
  return LogOnePlus(x) / x;
}

extern "C" QUOR_API real rLogT2(real x) {
  const real a = RealAbs(x);
  if (a < ___Root4EpsReal) return Horner(kLogSeries + 1, 5, x);
  if (a < kSeriesThreshold) return Horner(kLogSeries + 1, 7, x);
  if (OnePlusNearOne(x)) return LogT2ByAtanh(x);
  return (rLog(1.0 + x) / x - 1.0) / x;
}

extern "C" QUOR_API real rLogA(real x) {
  if (x < 0) return ___NAN;
  if (x == 0) return 0.0;
  // The positive reals at or below ___MinReal, where rLog is undefined, still have x ln x - x.
  const real ln_x = x > ___MinReal ? rLog(x) : c_Log(x);
  return x * ln_x - x;
}
