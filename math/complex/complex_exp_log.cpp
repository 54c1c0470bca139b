// Complex exponentials, logarithms and powers.
#include "math/complex/complex_exp_log.h"

#include "quor/complex_elementary.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/special_factorials.h"
#include "quor/special_gamma.h"
#include "quor/special_numbers.h"
#include "runtime/numbers/real_constants.h"

namespace quor {

namespace {

constexpr real kSixth = 1.0 / 6, kTwentyFourth = 1.0 / 24, kHundredTwentieth = 1.0 / 120;
constexpr real kThird = 1.0 / 3;
constexpr u64 kExptMaxTerms = u64{1} << 20;

// 2 pi k, the shift of branch k.
real BranchShift(i64 k) { return kTwoPi * static_cast<real>(k); }

}  // namespace

Complex cUnit(real theta) { return {rCos(theta), rSin(theta)}; }

Complex cExp(Complex z) { return rExp(z.re) * cUnit(z.im); }

// Short Taylor polynomials below |z| = 2^-13; above, e^z - 1 = (e^x cos y - 1) + i e^x sin y
// with the real part formed as expm1(x) cos y - 2 sin^2(y/2), so that nothing cancels where
// e^z is near 1 (only where the two terms themselves cancel, near a zero of the real part).
Complex cExpm1(Complex z) {
  const real size = cAbs(z);
  if (size < ___EpsReal) return z * (1.0 + z * 0.5);
  if (size < ___SqrtEpsReal) return z * (1.0 + z * (0.5 + z * kSixth));
  if (size < ___Root4EpsReal)
    return z * (1.0 + z * (0.5 + z * (kSixth + z * (kTwentyFourth + z * kHundredTwentieth))));
  const real half_sine = rSin(0.5 * z.im);
  return {rExpM1(z.re) * rCos(z.im) - 2.0 * half_sine * half_sine, rExp(z.re) * rSin(z.im)};
}

// Horner's scheme on 1 + z (1 + z/2 (1 + z/3 (... (1 + z/n)))). As in rExpt, the terms past
// k = 2|z| + 64 are below 2^-63 of the largest and are not summed; where more than 2^20 terms
// would still be needed (|z| above half a million) the largest term is beyond every double and
// the result is UndefinedComplex.
Complex cExpt(Complex z, u64 n) {
  const real reach = rCeil(2.0 * cAbs(z) + 64.0);
  const u64 top = static_cast<real>(n) > reach ? static_cast<u64>(reach) : n;
  if (top > kExptMaxTerms) return UndefinedComplex;
  Complex h(1);
  for (u64 i = top; i >= 1; --i) h = 1.0 + (z / i) * h;
  return h;
}

Complex cLog(Complex z, i64 k) { return {rLog(cAbs(z)), cArg(z) + BranchShift(k)}; }

// Near 0 the series z - z^2/2 + z^3/3 - z^4/4 (shortened below sqrt eps and eps); up to |z| = 1
// ln|1 + z| = log1p(2x + x^2 + y^2) / 2 and arg(1 + z) from the parts, so that the rounding of
// 1 + z is not magnified where the logarithm is small; beyond, log(1 + z) itself.
Complex cLog1p(Complex z, i64 k) {
  const real size = cAbs(z);
  if (size > 4 * ___Root4EpsReal) {
    if (size > 1.0) return cLog(1.0 + z, k);
    const real growth = z.re * (2.0 + z.re) + z.im * z.im;
    return {0.5 * rLog1p(growth), rAzimuth(1.0 + z.re, z.im) + BranchShift(k)};
  }
  Complex w = z;
  if (size >= ___SqrtEpsReal)
    w = z * (1.0 + z * (-0.5 + z * (kThird + z * (-0.25))));
  else if (size >= ___EpsReal)
    w = z * (1.0 - 0.5 * z);
  w.im += BranchShift(k);
  return w;
}

Complex cLogA(Complex z, i64 k) { return z * (cLog(z, k) - 1.0); }

Complex cLogD(Complex z) { return 1.0 / z; }

Complex cLogAD(Complex z, i64 n, i64 k) {
  if (n > 0) {
    switch (n) {
      case 1:
        return 1.0 / z;
      case 2:
        return (-1.0 / z) / z;
      case 3:
        return ((2.0 / z) / z) / z;
      case 4:
        return (-6.0 / (z * z)) / (z * z);
      case 5:
        return ((24.0 / (z * z)) / (z * z)) / z;
      default: {
        const real m = static_cast<real>(n);
        const Complex magnitude = cExp(rGammaLn(m) - m * cLog(z, 0));
        return n % 2 ? magnitude : -magnitude;
      }
    }
  }
  const u64 m = 0 - static_cast<u64>(n);
  const Complex l = cLog(z, k);
  switch (m) {
    case 1:
      return (l - 1.0) * z;
    case 2:
      return ((0.5 * (l - 1.5)) * z) * z;
    case 3:
      return (((kSixth * (l - 1.8333333333333333)) * z) * z) * z;
    default:
      return ((l - rHarmonicNumber(m)) * cPowerBySquaring(z, m)) / rFactorial(static_cast<i64>(m));
  }
}

Complex cAS4_1_51(Complex z, u64 a, u64 b, i64 k) {
  if (z == Complex(0.0, 0.0)) return {0.0, 0.0};
  const real p = static_cast<real>(a) + 1.0;
  if (b == 0) return cPowerBySquaring(z, a + 1) / p;
  const real minus_p = -p;
  const real q = rPowerBySquaring(&minus_p, b + 1);
  const real f = rFactorial(static_cast<i64>(b));
  const Complex t = cExpt(minus_p * cLog(z, k), b);
  return (((-cPowerBySquaring(z, a + 1)) / q) * f) * t;
}

Complex cPower(Complex z, Complex w) { return cExp(w * cLog(z, 0)); }

Complex crPower(Complex z, real x) { return cExp(x * cLog(z, 0)); }

Complex ciArgPower(Complex z, i64 n) {
  // n - 1 in unsigned words, so that the most negative n wraps instead of overflowing.
  const i64 below = static_cast<i64>(static_cast<u64>(n) - 1);
  return riPower(cAbs(z), below) * z;
}

Complex crArgPower(Complex z, real x) { return rPow(cAbs(z), x - 1.0) * z; }

}  // namespace quor

extern "C" QUOR_API Complex& ccExp(Complex& z) { return z = quor::cExp(z); }

extern "C" QUOR_API Complex& ccExpm1(Complex& z) { return z = quor::cExpm1(z); }

extern "C" QUOR_API Complex& ccExpt(Complex& z, u64 n) { return z = quor::cExpt(z, n); }

extern "C" QUOR_API Complex& ccLog(Complex& z, i64 k) { return z = quor::cLog(z, k); }

extern "C" QUOR_API Complex& ccLog1p(Complex& z, i64 k) { return z = quor::cLog1p(z, k); }

extern "C" QUOR_API Complex& ccLogA(Complex& z, i64 k) { return z = quor::cLogA(z, k); }

extern "C" QUOR_API Complex& ccLogD(Complex& z) { return z = quor::cLogD(z); }

extern "C" QUOR_API Complex& ccLogAD(Complex& z, i64 n, i64 k) { return z = quor::cLogAD(z, n, k); }

extern "C" QUOR_API Complex& ccAS4_1_51(Complex& z, u64 a, u64 b, i64 k) {
  return z = quor::cAS4_1_51(z, a, b, k);
}

extern "C" QUOR_API Complex& ccPower(Complex& z, Complex w) { return z = quor::cPower(z, w); }

extern "C" QUOR_API Complex& ccrPower(Complex& z, real x) { return z = quor::crPower(z, x); }

extern "C" QUOR_API Complex& cciPower(Complex& z, i64 n) { return z = quor::ciPower(z, n); }

extern "C" QUOR_API Complex& cciArgPower(Complex& z, i64 n) { return z = quor::ciArgPower(z, n); }

extern "C" QUOR_API Complex& ccrArgPower(Complex& z, real x) { return z = quor::crArgPower(z, x); }

extern "C" QUOR_API real ciAbsPower(Complex z, i64 n) {
  if (n == 0) return 1.0;
  if (n == 1) return cAbs(z);
  return riPower(cAbs(z), n);
}

extern "C" QUOR_API real crAbsPower(Complex z, real x) {
  if (x == 0) return 1.0;
  if (x == 1) return cAbs(z);
  return rPow(cAbs(z), x);
}
