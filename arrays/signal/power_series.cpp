// Arithmetic on truncated power series by their coefficient recurrences; the exponential forms
// carry the binomial coefficient C(k, j) in every product term. Evaluation sums the terms with a
// running factor and the convergence test of the generating functions from callbacks.
#include <cmath>

#include "arrays/linear_algebra/linear_algebra_kernels.h"
#include "math/special/elementary/series_real.h"
#include "math/special/gamma/gamma_kernels.h"
#include "quor/arrays_series.h"
#include "quor/special_factorials.h"
#include "quor/status.h"
#include "runtime/core/array_storage.h"

using namespace quor;

namespace {

// The weight of a_j b_(k-j) in coefficient k: 1 for OGFs, C(k, j) for EGFs, formed
// incrementally along j.
struct Binomials {
  bool exponential;
  real c = 1;
  u64 k = 0;
  void Start(u64 row) {
    k = row;
    c = 1;
  }
  // C(k, j) for j = 1, 2, ... in turn.
  real Next(u64 j) {
    if (!exponential) return 1;
    c = c * static_cast<real>(k - j + 1) / static_cast<real>(j);
    return c;
  }
};

// Runs op into a temporary when the output is one of the inputs, then copies.
template <class Op>
StatusCode IntoOutput(u64 n, const real* a, const real* b, real* out, Op op) {
  if (out != a && out != b) return op(out);
  u32 status = ZQ_OK;
  OwnedReals temp;
  if (!temp.Allocate(&status, n, 1)) return status;
  const StatusCode s = op(temp.get());
  if (s == ZQ_OK)
    for (u64 i = 0; i < n; ++i) out[i] = temp.get()[i];
  return s;
}

StatusCode Checked(u64 n, const real* a, const real* b, const real* out) {
  if (!a || !b || n == 0) return ZQ_MISSING_INPUT;
  if (!out) return ZQ_MISSING_OUTPUT_BUFFER;
  return ZQ_OK;
}

// c = a / b (a null a stands for the series 1).
StatusCode Quotient(bool egf, u64 n, const real* a, const real* b, real* c) {
  if (b[0] == 0) return ZQ_ILLEGAL_DATA;
  Binomials w{egf};
  for (u64 k = 0; k < n; ++k) {
    real s = a ? a[k] : (k == 0 ? 1.0 : 0.0);
    w.Start(k);
    for (u64 j = 1; j <= k; ++j) s -= w.Next(j) * b[j] * c[k - j];
    c[k] = s / b[0];
  }
  return ZQ_OK;
}

StatusCode Product(bool egf, u64 n, const real* a, const real* b, real* c) {
  Binomials w{egf};
  for (u64 k = 0; k < n; ++k) {
    real s = a[0] * b[k];
    w.Start(k);
    for (u64 j = 1; j <= k; ++j) s += w.Next(j) * a[j] * b[k - j];
    c[k] = s;
  }
  return ZQ_OK;
}

StatusCode Root(bool egf, u64 n, const real* a, real* b) {
  if (!(a[0] > 0)) return ZQ_ILLEGAL_DATA;
  b[0] = std::sqrt(a[0]);
  Binomials w{egf};
  for (u64 k = 1; k < n; ++k) {
    real s = 0, middle = 0;
    w.Start(k);
    for (u64 j = 1; 2 * j <= k; ++j) {
      const real cw = w.Next(j);
      if (2 * j < k)
        s += cw * b[j] * b[k - j];
      else
        middle = cw * b[j] * b[j];
    }
    b[k] = (a[k] - 2 * s - middle) / (2 * b[0]);
  }
  return ZQ_OK;
}

StatusCode Reciprocal(bool egf, u64 n, const real* a, real* b) {
  if (!a || n == 0) return ZQ_MISSING_INPUT;
  if (!b) return ZQ_MISSING_OUTPUT_BUFFER;
  return IntoOutput(n, a, a, b, [&](real* out) { return Quotient(egf, n, nullptr, a, out); });
}

StatusCode Divide(bool egf, u64 n, const real* a, const real* b, real* c) {
  if (const StatusCode s = Checked(n, a, b, c)) return s;
  return IntoOutput(n, a, b, c, [&](real* out) { return Quotient(egf, n, a, b, out); });
}

StatusCode Multiply(bool egf, u64 n, const real* a, const real* b, real* c) {
  if (const StatusCode s = Checked(n, a, b, c)) return s;
  return IntoOutput(n, a, b, c, [&](real* out) { return Product(egf, n, a, b, out); });
}

StatusCode SquareRoot(bool egf, u64 n, const real* a, real* b) {
  if (!a || n == 0) return ZQ_MISSING_INPUT;
  if (!b) return ZQ_MISSING_OUTPUT_BUFFER;
  return IntoOutput(n, a, a, b, [&](real* out) { return Root(egf, n, a, out); });
}

StatusCode Rescale(u64 n, const real* a, real* b, bool multiply) {
  if (!a || n == 0) return ZQ_MISSING_INPUT;
  if (!b) return ZQ_MISSING_OUTPUT_BUFFER;
  for (u64 k = 0; k < n; ++k) b[k] = multiply ? rMulByFact(a[k], k) : rDivByFact(a[k], k);
  return ZQ_OK;
}

// The value at x of the series a (or its derivative or repeated integral, order d) from the
// coefficients at hand; testing stops the sum once it settles after min_terms terms. The s-fold
// integral sums a_k x^k s! k!/(k + s)! and takes the factor x^s/s! at the end, where it can go
// through logarithms: 1/s! alone underflows from s = 171 on, and x^s may overflow where the value
// does not.
StatusCode Evaluate(GeneratingKind kind, real x, real* result, const real* a, u64 n, i64 d,
                    bool testing, u64 min_terms) {
  const GeneratingOrder order(d);
  const bool integral = order.sign < 0;
  real t = integral ? 1.0 : CoefficientStart<real>(kind, order);
  real total = a[order.shift] * t;
  IterateSeries(
      total, n - 1 - order.shift, testing, min_terms, RealSeriesHistory(),
      [&](u64 k) {
        t *= StepFactor(kind, order, x, k);
        return total += a[k + order.shift] * t;
      },
      result);
  if (integral && !std::isnan(*result)) *result = TimesPowerOverFactorial(*result, x, order.s);
  return ZQ_OK;
}

// A new array of n coefficients of a standard series.
real* NewSeries(u64 n, real (*coefficient)(u64)) {
  u32 status = ZQ_OK;
  real* p = ItemsNewFill<real>(&status, n, nullptr);
  if (p)
    for (u64 k = 0; k < n; ++k) p[k] = coefficient(k);
  return p;
}

}  // namespace

extern "C" QUOR_API StatusCode RArrOgf1Div(u64 n, const real* a, real* b) {
  return Reciprocal(false, n, a, b);
}
extern "C" QUOR_API StatusCode RArrEgf1Div(u64 n, const real* a, real* b) {
  return Reciprocal(true, n, a, b);
}
extern "C" QUOR_API StatusCode RArrOgfDiv(u64 n, const real* a, const real* b, real* c) {
  return Divide(false, n, a, b, c);
}
extern "C" QUOR_API StatusCode RArrEgfDiv(u64 n, const real* a, const real* b, real* c) {
  return Divide(true, n, a, b, c);
}
extern "C" QUOR_API StatusCode RArrOgfMul(u64 n, const real* a, const real* b, real* c) {
  return Multiply(false, n, a, b, c);
}
extern "C" QUOR_API StatusCode RArrEgfMul(u64 n, const real* a, const real* b, real* c) {
  return Multiply(true, n, a, b, c);
}
extern "C" QUOR_API StatusCode RArrEgfAdd(u64 n, const real* a, const real* b, real* c) {
  if (const StatusCode s = Checked(n, a, b, c)) return s;
  for (u64 k = 0; k < n; ++k) c[k] = a[k] + b[k];
  return ZQ_OK;
}
extern "C" QUOR_API StatusCode RArrEgfSub(u64 n, const real* a, const real* b, real* c) {
  if (const StatusCode s = Checked(n, a, b, c)) return s;
  for (u64 k = 0; k < n; ++k) c[k] = a[k] - b[k];
  return ZQ_OK;
}
extern "C" QUOR_API StatusCode RArrOgfSqrt(u64 n, const real* a, real* b) {
  return SquareRoot(false, n, a, b);
}
extern "C" QUOR_API StatusCode RArrEgfSqrt(u64 n, const real* a, real* b) {
  return SquareRoot(true, n, a, b);
}
extern "C" QUOR_API StatusCode RArrEgfOfOgf(u64 n, const real* a, real* b) {
  return Rescale(n, a, b, true);
}
extern "C" QUOR_API StatusCode RArrOgfOfEgf(u64 n, const real* a, real* b) {
  return Rescale(n, a, b, false);
}
extern "C" QUOR_API StatusCode RArrIpEgfOfOgf(u64 n, real* a) { return Rescale(n, a, a, true); }
extern "C" QUOR_API StatusCode RArrIpOgfOfEgf(u64 n, real* a) { return Rescale(n, a, a, false); }

extern "C" QUOR_API StatusCode RArrOgfEval(real x, real* result, const real* a, u64 n, i64 d,
                                           u64 minTerms) {
  if (!result) return ZQ_MISSING_OUTPUT_BUFFER;
  *result = 0;
  const u64 needed = d > 0 ? static_cast<u64>(d) + 1 : 1;
  if (!a || n < needed) return ZQ_MISSING_INPUT;
  return Evaluate(GeneratingKind::kOrdinary, x, result, a, n, d, true, minTerms);
}

extern "C" QUOR_API StatusCode RArrEgfEval(real x, real* result, u64 n, const real* a,
                                           u64 minTerms) {
  if (!result) return ZQ_MISSING_OUTPUT_BUFFER;
  *result = 0;
  if (!a || n == 0) return ZQ_MISSING_INPUT;
  const bool testing = minTerms != 0;
  return Evaluate(GeneratingKind::kExponential, x, result, a, n, 0, testing,
                  testing && minTerms < kLeastSeriesTerms ? kLeastSeriesTerms : minTerms);
}

extern "C" QUOR_API real rEgfCoef_Exp(u64) { return 1; }
// 1/k! by k - 1 divisions (each rounded once), ending once the quotient underflows to 0.
extern "C" QUOR_API real rOgfCoef_Exp(u64 k) { return InverseFactorial(1.0, k); }
extern "C" QUOR_API real rOgfCoefRatio_Exp(u64 k) { return k == 0 ? 1 : 1 / static_cast<real>(k); }
extern "C" QUOR_API real rOgfCoef_1Div1Plsx(u64 k) { return k % 2 ? -1 : 1; }

extern "C" QUOR_API real* RArrNewEgf_Exp(u64 n) { return NewSeries(n, rEgfCoef_Exp); }
extern "C" QUOR_API real* RArrNewOgf_1Div1Plsx(u64 n) { return NewSeries(n, rOgfCoef_1Div1Plsx); }
