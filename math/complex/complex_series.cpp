// Complex continued fractions and generating functions, on the iterations the real ones use.
#include "quor/complex_series.h"

#include "math/complex/complex_ops.h"
#include "math/special/elementary/series_kernels.h"
#include "quor/reals.h"
#include "quor/special_safe.h"
#include "quor/special_series.h"

namespace quor {

// The iterations shared with the real series run here on complex values, with this specialization
// supplying their tests, powers, rescaling and quotient. An exported function first deals with
// missing input or an empty fraction, then passes its coefficients, limits and a starting history
// to the shared kernel, which receives the address of the result. Convergence goes back through
// Settled to the exported cConvergenceTest3, which judges the real and imaginary parts separately
// and needs both to pass.
template <>
struct SeriesValue<Complex> {
  static bool Undefined(Complex z) { return cIsNaN(z); }
  static Complex UndefinedValue() { return UndefinedComplex; }
  static bool Settled(Complex z, Complex history[3]) {
    return cConvergenceTest3(z, history[0], history[1], history[2], ___5EpsReal);
  }
  static real Magnitude(Complex z) { return cAbs(z); }
  // All four scaled by 1 / |B|.
  static void Rescale(Complex& a_before, Complex& a, Complex& b_before, Complex& b) {
    // The factor is taken before b changes. Numerators and denominators share it, so their
    // quotients stay the same: a = (8, 0), b = (0, 4) become (2, 0) and (0, 1), and a / b is (0,
    // -2) either way.
    const real s = rSafeInv(cAbs(b));
    a *= s;
    a_before *= s;
    b *= s;
    b_before *= s;
  }
  static Complex Power(Complex z, u64 n) { return cPowerBySquaring(z, n); }
  static bool IsZero(Complex z) { return z == Complex(0.0, 0.0); }
  // A pole of a convergent is infinite, as a real quotient by 0 is; the complex division would
  // give 0/0 in both parts.
  static Complex Quotient(Complex a, Complex b) {
    // A zero or NaN numerator goes on to the division and gives NaN, which Undefined can detect;
    // the infinite pair passes that test as a defined value.
    if (IsZero(b) && !IsZero(a) && !cIsNaN(a)) return {___PlsINF, ___PlsINF};
    return a / b;
  }
};

}  // namespace quor

namespace {

using quor::EvaluateFraction;
using quor::GeneratingKind;
using History = quor::SeriesHistory<Complex>;

// The continued fractions from arrays and from a callback start with both parts large, the
// C-fraction and the series with large real parts only.
History FractionHistory() {
  // Huge values of opposite sign and unequal size keep the first results from looking like a
  // repeat of earlier ones.
  return {{___SqrtMaxReal, ___Root3MaxReal}, {-___Root3MaxReal, -___SqrtMaxReal}};
}
// Zero imaginary parts suffice, because cConvergenceTest3 needs both parts to pass and the large
// real parts hold it back.
History SeriesHistory() { return {{___SqrtMaxReal, 0.0}, {-___Root3MaxReal, 0.0}}; }

StatusCode GeneratingFunction(GeneratingKind kind, bool ratios, Complex z, Complex& result,
                              ComplexSeriesCoefFunction f, i64 m, u64 max_terms, u64 min_terms) {
  if (!f) return ZQ_ILLEGAL_ARGUMENT;
  // The qualifier selects the shared template, not this wrapper of the same name.
  return quor::GeneratingFunction(kind, ratios, z, &result, f, m, max_terms, min_terms,
                                  SeriesHistory());
}

}  // namespace

extern "C" QUOR_API bool cConvergenceTest3(Complex z, Complex& h1, Complex& h2, Complex& h3,
                                           real tol) {
  // The imaginary part is tested only when the real part has passed; until then its history is not
  // touched.
  if (!rConvergenceTest3(z.re, &h1.re, &h2.re, &h3.re, tol)) return false;
  return rConvergenceTest3(z.im, &h1.im, &h2.im, &h3.im, tol);
}

extern "C" QUOR_API StatusCode cContFrac(Complex /*z*/, Complex& result, u64 n, const Complex* a,
                                         const Complex* b, Complex* convergents, u64 last,
                                         u64 checkFrom) {
  const Complex b0 = b ? b[0] : Complex(1.0, 0.0);
  if (n == 0) {
    result = b0;
    return ZQ_OK;
  }
  // The n == 0 case has already returned, so n - 1 cannot wrap. With n = 4 and last = 10, last
  // becomes 3, the final index of the arrays.
  if (last > n - 1) last = n - 1;
  return EvaluateFraction(b0, a, convergents, last, checkFrom, FractionHistory(), &result,
                          [a, b](u64 k, Complex* ak, Complex* bk) {
                            // A null array leaves the kernel's own value for that term in place.
                            if (a) *ak = a[k];
                            if (b) *bk = b[k];
                          });
}

extern "C" QUOR_API StatusCode cContFracCoefFunc(Complex z, Complex& result,
                                                 ComplexContFracCoefFunction f,
                                                 Complex* convergents, u64 last, u64 checkFrom) {
  if (!f) return ZQ_ILLEGAL_ARGUMENT;
  Complex unused(0.0, 0.0);
  // The callback returns b_k and writes a_k through its pointer; the leading term has no partial
  // numerator, so what is written for k = 0 is dropped.
  const Complex b0 = f(0, z, &unused);
  return EvaluateFraction<Complex>(b0, nullptr, convergents, last, checkFrom, FractionHistory(),
                                   &result,
                                   [f, z](u64 k, Complex* ak, Complex* bk) { *bk = f(k, z, ak); });
}

extern "C" QUOR_API StatusCode cContFracCtype(Complex z, Complex& result, u64 n, Complex b0,
                                              const Complex* a, const i64* e, Complex* convergents,
                                              u64 last, u64 checkFrom) {
  if (!a) return ZQ_MISSING_INPUT;
  if (n == 0) {
    result = b0;
    return ZQ_OK;
  }
  // The coefficients hold n positions; none is read beyond them.
  if (last > n - 1) last = n - 1;
  // The partial numerator is a[k] z^e[k], or a[k] z without exponents: z = 2, a[k] = 3, e[k] = 2
  // gives 12. A negative exponent raises 1 / z, so z = 0 then gives NaN parts. The partial
  // denominator is left as the kernel set it.
  return EvaluateFraction<Complex>(b0, nullptr, convergents, last, checkFrom, SeriesHistory(),
                                   &result, [z, a, e](u64 k, Complex* ak, Complex* /*bk*/) {
                                     *ak = a[k] * (e ? quor::ciPower(z, e[k]) : z);
                                   });
}

extern "C" QUOR_API StatusCode cEgfCoefFunc(Complex z, Complex& result, ComplexSeriesCoefFunction c,
                                            i64 m, u64 maxTerms, u64 minTerms) {
  return GeneratingFunction(GeneratingKind::kExponential, false, z, result, c, m, maxTerms,
                            minTerms);
}

extern "C" QUOR_API StatusCode cEgfCoefRatioFunc(Complex z, Complex& result,
                                                 ComplexSeriesCoefFunction r, i64 m, u64 maxTerms,
                                                 u64 minTerms) {
  return GeneratingFunction(GeneratingKind::kExponential, true, z, result, r, m, maxTerms,
                            minTerms);
}

extern "C" QUOR_API StatusCode cOgfCoefFunc(Complex z, Complex& result, ComplexSeriesCoefFunction c,
                                            i64 m, u64 maxTerms, u64 minTerms) {
  // Set before the callback is checked, so a null c returns ZQ_ILLEGAL_ARGUMENT with a result of
  // (0, 0).
  result = Complex(0.0, 0.0);
  return GeneratingFunction(GeneratingKind::kOrdinary, false, z, result, c, m, maxTerms, minTerms);
}

extern "C" QUOR_API StatusCode cOgfCoefRatioFunc(Complex z, Complex& result,
                                                 ComplexSeriesCoefFunction r, i64 m, u64 maxTerms,
                                                 u64 minTerms) {
  return GeneratingFunction(GeneratingKind::kOrdinary, true, z, result, r, m, maxTerms, minTerms);
}
