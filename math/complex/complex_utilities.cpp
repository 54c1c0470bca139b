// Complex means, sums and products of variable argument lists, and the small utilities.
#include <cstdarg>

#include "math/complex/complex_exp_log.h"
#include "math/complex/complex_functions.h"
#include "math/special/elementary/va_fold.h"
#include "quor/complex_functions.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special_factorials.h"
#include "quor/special_safe.h"

namespace quor {

Complex cMeanA(Complex z, Complex w) { return 0.5 * (z + w); }

Complex cMeanG(Complex z, Complex w) {
  const Complex s = cSqrtBranch(z * w, 0);
  return cIsAngleAcute(s, z + w) ? s : -s;
}

// No step limit is needed: the values converge quadratically, or, where the geometric mean is 0
// (opposite values, or a product that underflows), a halves its way down to 0 within about 1100
// steps; a NaN fails the comparison at once.
Complex cMeanAGM(Complex z, Complex w) {
  Complex a = z, b = w;
  while (cNormL1(a - b) > cNormL1(a) * ___5EpsReal) {
    const Complex m = cMeanA(a, b);
    b = cMeanG(a, b);
    a = m;
  }
  return cMeanA(a, b);
}

Complex cConjugate(Complex z) { return {z.re, -z.im}; }

Complex cMulByConjugate(Complex z, Complex w) {
  return {z.re * w.re + z.im * w.im, z.im * w.re - z.re * w.im};
}

}  // namespace quor

namespace {

using quor::Fold;
using quor::MappedProduct;
using quor::MappedSum;

Complex Same(Complex z) { return z; }

// |x| with the sign of s, a zero or NaN s counting as positive (so -0.0 in x stays).
real WithSignOf(real x, real s) {
  const real m = x < 0 ? -x : x;
  return s < 0 ? -m : m;
}

// z / n! or z n! as |z| (z / |z|) scaled by the real factorial function of |z|.
template <class Scale>
Complex ScaledByFactorial(Complex z, u64 n, Scale scale) {
  const real r = cNormalize(z);
  return z * scale(r, n);
}

}  // namespace

extern "C" QUOR_API Complex& ccMeanA(Complex& z, Complex w) { return z = quor::cMeanA(z, w); }

extern "C" QUOR_API Complex& ccMeanG(Complex& z, Complex w) { return z = quor::cMeanG(z, w); }

extern "C" QUOR_API Complex& ccMeanAGM(Complex& z, Complex w) { return z = quor::cMeanAGM(z, w); }

extern "C" QUOR_API Complex& ccVaSum(Complex& result, u64 n, ...) {
  QUOR_STORE_OVER_VALUES(result, n, MappedSum(n, values, Complex(0.0, 0.0), Same));
}

extern "C" QUOR_API Complex& ccVaProduct(Complex& result, u64 n, ...) {
  QUOR_STORE_OVER_VALUES(result, n, MappedProduct(n, values, Complex(1.0, 0.0), Same));
}

// A missing function gives UndefinedComplex, as rVaSumFunc gives the undefined real.
extern "C" QUOR_API Complex& ccVaSumFunc(Complex& result, u64 n, ComplexVaFunction f, ...) {
  if (!f) return result = UndefinedComplex;
  QUOR_STORE_OVER_VALUES(result, f, MappedSum(n, values, Complex(0.0, 0.0), f));
}

extern "C" QUOR_API Complex& ccVaProductFunc(Complex& result, u64 n, ComplexVaFunction f, ...) {
  if (!f) return result = UndefinedComplex;
  QUOR_STORE_OVER_VALUES(result, f, MappedProduct(n, values, Complex(1.0, 0.0), f));
}

// 1 / (1/z1 + ... + 1/zn), or (0, 0) once a value of modulus 0 is met.
static Complex ReciprocalOfInverses(u64 n, va_list values) {
  bool zero = false;
  const Complex sum = Fold(n, values, Complex(0.0, 0.0), [&zero](Complex& total, Complex z) {
    zero = cAbs(z) == 0;
    if (!zero) total += 1.0 / z;
    return !zero;
  });
  return zero ? Complex(0.0, 0.0) : 1.0 / sum;
}

extern "C" QUOR_API Complex& ccVaSumInv(Complex& result, u64 n, ...) {
  QUOR_STORE_OVER_VALUES(result, n, ReciprocalOfInverses(n, values));
}

extern "C" QUOR_API Complex& ccConjugate(Complex& z) { return z = quor::cConjugate(z); }

extern "C" QUOR_API Complex& ccCopySign(Complex& z, Complex w) {
  return z = Complex(WithSignOf(z.re, w.re), WithSignOf(z.im, w.im));
}

extern "C" QUOR_API Complex& ccFloor(Complex& z) { return z = {rFloor(z.re), rFloor(z.im)}; }

extern "C" QUOR_API Complex& ccModf(Complex& z, Complex* ip) {
  Complex whole;
  z = {rModf(z.re, &whole.re), rModf(z.im, &whole.im)};
  if (ip) *ip = whole;
  return z;
}

extern "C" QUOR_API Complex& ccRoundToEps(Complex& z, real eps) {
  return z = {rRoundToEps(z.re, eps), rRoundToEps(z.im, eps)};
}

extern "C" QUOR_API Complex& ccMulByConjugate(Complex& z, Complex w) {
  return z = quor::cMulByConjugate(z, w);
}

extern "C" QUOR_API Complex& ccAbsC1ArgC2(Complex& z, Complex w) {
  const real to = cAbs(w);
  return z = to == 0 ? Complex(0.0, 0.0) : w * (cAbs(z) / to);
}

extern "C" QUOR_API Complex& ccMagArg(Complex& out, real r, real theta) {
  return out = r * quor::cUnit(theta);
}

extern "C" QUOR_API Complex& ccUnity(Complex& out, real theta) { return out = quor::cUnit(theta); }

// z (z + 1) ... (z + m - 1); a product that has become (0, 0) or NaN in both parts no longer
// changes, and the loop ends there.
static Complex Rising(Complex z, u64 m) {
  Complex product = z;
  for (u64 j = 1; j < m; ++j) {
    const bool undefined = product.re != product.re && product.im != product.im;
    if (undefined || product == Complex(0.0, 0.0)) break;
    product *= z + static_cast<real>(j);
  }
  return product;
}

extern "C" QUOR_API Complex& ccPochhammer(Complex& z, i64 n) {
  if (n == 0) return z = Complex(1.0, 0.0);
  if (z == Complex(0.0, 0.0)) return z = Complex(0.0, 0.0);
  if (n == 1 || n == -1) return z;
  if (n > 1) return z = Rising(z, static_cast<u64>(n));
  const u64 m = 0 - static_cast<u64>(n);
  const Complex product = Rising(-z, m);
  return z = (m & 1u) ? -product : product;
}

extern "C" QUOR_API Complex& ccDivByFact(Complex& z, u64 n) {
  return z = ScaledByFactorial(z, n, rDivByFact);
}

extern "C" QUOR_API Complex& ccMulByFact(Complex& z, u64 n) {
  return z = ScaledByFactorial(z, n, rMulByFact);
}
