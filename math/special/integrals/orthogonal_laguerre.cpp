// Generalised Laguerre polynomials: values, derivative and series by the forward recurrence
// (k + 1) L_(k+1) = (2k + 1 + alpha - x) L_k - (k + alpha) L_(k-1).
//
// In doubles each step rounds its coefficients and products by an ulp of terms some 2k times
// larger than the result; near x = 0 those errors grow along the recurrence to about n ulps of
// relative error (1e-11 at n = 1000). Beyond kPlainDegrees the same recurrence therefore runs in
// double-double arithmetic and rounds once at the end.
#include <cmath>

#include "math/special/integrals/orthogonal_polynomials.h"
#include "quor/reals.h"
#include "quor/special_polynomials.h"
#include "runtime/core/exports.h"

using namespace quor;

namespace {

// The highest degree run in plain doubles: there the recurrence holds 1e-13 relative.
constexpr u64 kPlainDegrees = 32;

// L_(k+1) from L_(k-1), L_k: t = k + alpha, ((((k + 1) + t) - x) L_k - t L_(k-1))/(k + 1).
struct PlainStep {
  real x, alpha;
  real operator()(u64 k, const RecurrencePair<real>& p) const {
    const real kr = static_cast<real>(k);
    const real t = kr + alpha;
    return ((((kr + 1.0) + t) - x) * p.current - t * p.previous) / (kr + 1.0);
  }
};

// The same step with every sum, product and quotient carried to double-double precision.
struct CompensatedStep {
  real x, alpha;
  DoubleDouble operator()(u64 k, const RecurrencePair<DoubleDouble>& p) const {
    const real kr = static_cast<real>(k);
    const DoubleDouble t = TwoSum(kr, alpha);
    const DoubleDouble coefficient = (t + (kr + 1.0)) + -x;
    return (coefficient * p.current - t * p.previous) / (kr + 1.0);
  }
};

// L_1 = (1.0 + alpha) - x, as the plain recurrence has it, and to double-double precision.
real PlainFirst(real x, real alpha) { return (1.0 + alpha) - x; }
DoubleDouble CompensatedFirst(real x, real alpha) { return TwoSum(1.0, alpha) + -x; }

}  // namespace

extern "C" QUOR_API real rLaguerrePolynomial(real x, u64 n, real alpha) {
  if (n == 0) return 1.0;
  if (n > QUOR_LAGUERRE_MAX_DEGREE) return ___NAN;
  if (n <= kPlainDegrees) return RecurrenceValue(1.0, PlainFirst(x, alpha), n, PlainStep{x, alpha});
  return RecurrenceValue(DoubleDouble{1.0, 0.0}, CompensatedFirst(x, alpha), n,
                         CompensatedStep{x, alpha});
}

extern "C" QUOR_API real rLaguerrePolyD(real x, u64 n, real alpha) {
  if (n == 0) return 0.0;
  return -rLaguerrePolynomial(x, n - 1, alpha + 1.0);
}

extern "C" QUOR_API real rLaguerreSeries(real x, const real* c, u64 n, real alpha) {
  if (!c || n > QUOR_LAGUERRE_MAX_DEGREE) return ___NAN;
  if (n == 0) return c[0];
  if (n <= kPlainDegrees)
    return RecurrenceSeries(c, 1.0, PlainFirst(x, alpha), n, PlainStep{x, alpha});
  return RecurrenceSeries(c, DoubleDouble{1.0, 0.0}, CompensatedFirst(x, alpha), n,
                          CompensatedStep{x, alpha});
}
