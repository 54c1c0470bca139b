// The convergence test and the iterations built on it: continued fractions, series from a term
// function, and exponential and ordinary generating functions; Aitken's extrapolation.
#include <cmath>

#include "math/special/elementary/series_real.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special_safe.h"
#include "quor/special_series.h"
#include "quor/status.h"
#include "runtime/numbers/power_kernels.h"

using quor::RealAbs;

namespace {

using quor::EvaluateFraction;
using quor::GeneratingKind;
using quor::SumSeries;

quor::SeriesHistory<real> History() { return quor::RealSeriesHistory(); }

}  // namespace

extern "C" QUOR_API bool rConvergenceTest3(real x, real* newest, real* middle, real* oldest,
                                           real tol) {
  // A negative tol is an absolute bound, a positive one is relative to x: at x = 5, tol = -0.01
  // gives 0.01 and tol = 0.01 gives 0.05.
  const real threshold = tol < 0 ? -tol : RealAbs(x * tol);
  // Written as "within", so that a NaN difference or threshold fails; an infinite value (a
  // pole of a convergent, an overflow) would have an infinite relative threshold, and fails too.
  const bool settled = !std::isinf(x) && RealAbs(*oldest - x) <= threshold &&
                       RealAbs(*middle - x) <= threshold && RealAbs(*newest - x) <= threshold;
  *oldest = *middle;
  *middle = *newest;
  *newest = x;
  // settled is formed before the shift, since x would otherwise be compared with itself. The shift
  // happens on failure too, so the caller must keep the three values between calls.
  return settled;
}

// With minTerms = 0 nothing is tested and reaching last is ZQ_OK; otherwise it is
// ZQ_TOO_MANY_ITERATIONS, with the last value still in *result. convergents needs room for indices
// 0 to min(last, n - 1).
extern "C" QUOR_API StatusCode rContFrac(real /*x*/, real* result, u64 n, const real* a,
                                         const real* b, real* convergents, u64 last, u64 minTerms) {
  if (!result) return ZQ_MISSING_INPUT;
  const real b0 = b ? b[0] : 1.0;
  // Returns before the clamp below, where n - 1 would wrap to the largest u64.
  if (n == 0) {
    *result = b0;
    return ZQ_OK;
  }
  if (last > n - 1) last = n - 1;
  // a[0] is no partial numerator but the tail estimate t, read through the pointer a. With b null
  // and a = {0.6, 1, ...} the convergents start 1 + 0.6 = 1.6, then (2 + 0.6) / (1 + 0.6) = 1.625.
  return EvaluateFraction(b0, a, convergents, last, minTerms, History(), result,
                          [a, b](u64 k, real* ak, real* bk) {
                            // Both outputs arrive preset to 1, so a null array stands for
                            // coefficients of 1.
                            if (a) *ak = a[k];
                            if (b) *bk = b[k];
                          });
}

extern "C" QUOR_API StatusCode rContFracCoefFunc(real x, real* result, ContFracCoefFunction f,
                                                 real* convergents, u64 last, u64 minTerms) {
  if (!f) return ZQ_ILLEGAL_ARGUMENT;
  if (!result) return ZQ_MISSING_INPUT;
  real unused = 0.0;
  // Index 0 supplies only b_0; the numerator f may write there is dropped.
  const real b0 = f(0, x, &unused);
  return EvaluateFraction<real>(b0, nullptr, convergents, last, minTerms, History(), result,
                                [f, x](u64 k, real* ak, real* bk) { *bk = f(k, x, ak); });
}

extern "C" QUOR_API StatusCode rContFracCtype(real x, real* result, u64 n, real b0, const real* c,
                                              const i64* p, real* convergents, u64 last,
                                              u64 minTerms) {
  if (!result || !c) return ZQ_MISSING_INPUT;
  if (n == 0) {
    *result = b0;
    return ZQ_OK;
  }
  // The coefficients hold n positions; none is read beyond them.
  if (last > n - 1) last = n - 1;
  // The denominators keep their preset 1, and c[0] and p[0] are not read, as steps start at k = 1.
  return EvaluateFraction<real>(
      b0, nullptr, convergents, last, minTerms, History(), result,
      [x, c, p](u64 k, real* ak, real* /*bk*/) { *ak = c[k] * (p ? riPower(x, p[k]) : x); });
}

extern "C" QUOR_API StatusCode rSeriesTermFunc(real x, real* sum, SeriesTermFunction term,
                                               u64 maxTerms, u64 minTerms) {
  if (!term) return ZQ_ILLEGAL_ARGUMENT;
  if (!sum) return ZQ_MISSING_INPUT;
  // maxTerms is the highest index, not a count. The limit is checked before the test, and testing
  // starts at index 3 or later, so a nonzero sum needs maxTerms of at least 7 to return ZQ_OK.
  return SumSeries(sum, maxTerms, minTerms, History(), [term, x](u64 k) { return term(x, k); });
}

extern "C" QUOR_API StatusCode rSeriesTermFunc3(real x, real y, real z, real* sum,
                                                SeriesTermFunction3 term, u64 maxTerms,
                                                u64 minTerms) {
  if (!term) return ZQ_ILLEGAL_ARGUMENT;
  if (!sum) return ZQ_MISSING_INPUT;
  return SumSeries(sum, maxTerms, minTerms, History(),
                   [term, x, y, z](u64 k) { return term(x, y, z, k); });
}

namespace {

StatusCode GeneratingFunction(GeneratingKind kind, bool ratios, real x, real* sum,
                              SeriesCoefFunction f, i64 m, u64 max_terms, u64 min_terms) {
  if (!f) return ZQ_ILLEGAL_ARGUMENT;
  if (!sum) return ZQ_MISSING_INPUT;
  return quor::GeneratingFunction(kind, ratios, x, sum, f, m, max_terms, min_terms, History());
}

}  // namespace

// For m = 1 the sum is c_1 + c_2 x + c_3 x^2/2 + ...; for m = -1 it is c_0 x + c_1 x^2/2 + ....
extern "C" QUOR_API StatusCode rEgfCoefFunc(real x, real* sum, SeriesCoefFunction c, i64 m,
                                            u64 maxTerms, u64 minTerms) {
  return GeneratingFunction(GeneratingKind::kExponential, false, x, sum, c, m, maxTerms, minTerms);
}

// r(0) is c_0 itself. Terms are built by multiplication, so after a zero ratio the later terms
// vanish as long as the factors stay finite.
extern "C" QUOR_API StatusCode rEgfCoefRatioFunc(real x, real* sum, SeriesCoefFunction r, i64 m,
                                                 u64 maxTerms, u64 minTerms) {
  return GeneratingFunction(GeneratingKind::kExponential, true, x, sum, r, m, maxTerms, minTerms);
}

extern "C" QUOR_API StatusCode rOgfCoefFunc(real x, real* sum, SeriesCoefFunction c, i64 m,
                                            u64 maxTerms, u64 minTerms) {
  return GeneratingFunction(GeneratingKind::kOrdinary, false, x, sum, c, m, maxTerms, minTerms);
}

// For m = 2 the first term is r(0) * 1 r(1) * 2 r(2) = 2 c_2.
extern "C" QUOR_API StatusCode rOgfCoefRatioFunc(real x, real* sum, SeriesCoefFunction r, i64 m,
                                                 u64 maxTerms, u64 minTerms) {
  return GeneratingFunction(GeneratingKind::kOrdinary, true, x, sum, r, m, maxTerms, minTerms);
}

extern "C" QUOR_API real rAitkenDelta2(real x0, real x1, real x2, bool* diverging) {
  if (diverging) *diverging = false;
  const real d1 = x1 - x0, d2 = x2 - x1;
  // Differences of opposite sign mean an oscillation, answered by the mean of x1 and x2.
  if ((d1 < 0) != (d2 < 0)) return x2 - 0.5 * d2;
  // A sequence that has stopped moving has converged to x2.
  if (d2 == 0) return x2;
  // Shrinking steps are extrapolated: 0, 1, 1.5 gives 1.5 - 0.5 * (0.5 / -0.5) = 2.
  if (RealAbs(d1) * (1.0 + ___5EpsReal) > RealAbs(d2)) return x2 - d2 * (d2 / (d2 - d1));
  // Growing steps, as in 0, 1, 3, return x2 unextrapolated.
  if (diverging) *diverging = true;
  return x2;
}
