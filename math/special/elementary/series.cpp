// The convergence test and the iterations built on it: continued fractions, series from a term
// function, and exponential and ordinary generating functions; Aitken's extrapolation.
#include <cmath>

#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special_safe.h"
#include "quor/special_series.h"
#include "quor/status.h"
#include "runtime/numbers/power_kernels.h"

using quor::RealAbs;

namespace {

// The three last values of an iteration, started so that no first value can pass.
class History {
 public:
  bool Settled(real value) {
    return rConvergenceTest3(value, &newest_, &middle_, &oldest_, ___5EpsReal);
  }

 private:
  real newest_ = 0.0, middle_ = ___SqrtMaxReal, oldest_ = -___Root3MaxReal;
};

// The common loop: value is the value of index 0; before step k it stops at the limit
// (k > last) or, when testing, once k > min_terms and the value settles; step(k) forms index k
// and returns the new value. A value that is not a number ends the loop at once.
template <class Step>
StatusCode Iterate(real value, u64 last, bool testing, u64 min_terms, Step step, real* result) {
  History history;
  for (u64 k = 1;; ++k) {
    if (std::isnan(value)) {
      *result = ___NAN;
      return ZQ_TOO_MANY_ITERATIONS;
    }
    if (k > last) {
      *result = value;
      return testing ? ZQ_TOO_MANY_ITERATIONS : ZQ_OK;
    }
    if (testing && k > min_terms && history.Settled(value)) {
      *result = value;
      return ZQ_OK;
    }
    value = step(k);
  }
}

// Convergents of b_0 + a_1/(b_1 + ...) by the fundamental recurrence A_k = b_k A_(k-1) +
// a_k A_(k-2) (and the same for B), rescaled so that B_k stays near 1. A zero B_k (a pole of
// that convergent) is left as it is: the next B is a_(k+1) B_(k-1).
class ContinuedFraction {
 public:
  ContinuedFraction(real b0, const real* tail) : a_(b0), tail_(tail) {}

  void Step(real a, real b) {
    const real a_next = b * a_ + a * a_before_;
    const real b_next = b * b_ + a * b_before_;
    a_before_ = a_;
    b_before_ = b_;
    a_ = a_next;
    b_ = b_next;
    const real size = RealAbs(b_);
    if (b_ != 0 && (size > kRescaleAbove || size < kRescaleBelow)) {
      const real s = rSafeInv(b_);
      a_ *= s;
      a_before_ *= s;
      b_before_ *= s;
      b_ = 1.0;
    }
  }

  // With a tail estimate t for the rest of the fraction: (A_k + t A_(k-1)) / (B_k + t B_(k-1)).
  real Value() const {
    if (!tail_) return a_ / b_;
    return (a_ + *tail_ * a_before_) / (b_ + *tail_ * b_before_);
  }

 private:
  static constexpr real kRescaleAbove = 1e10, kRescaleBelow = 1e-10;
  real a_before_ = 1.0, b_before_ = 0.0;
  real a_, b_ = 1.0;
  const real* tail_;
};

// Evaluates a continued fraction whose coefficients of index k >= 1 come from next(k, &a, &b).
template <class Next>
StatusCode EvaluateFraction(real b0, const real* tail, real* convergents, u64 last, u64 min_terms,
                            real* result, Next next) {
  ContinuedFraction fraction(b0, tail);
  const real first = fraction.Value();
  if (convergents) convergents[0] = first;
  return Iterate(
      first, last, min_terms != 0, min_terms,
      [&](u64 k) {
        real a = 1.0, b = 1.0;
        next(k, &a, &b);
        fraction.Step(a, b);
        const real value = fraction.Value();
        if (convergents) convergents[k] = value;
        return value;
      },
      result);
}

constexpr u64 kLeastSeriesTerms = 3;

// Sums term(0) + term(1) + ... with the series' rules: testing always on, at least three terms.
template <class Term>
StatusCode SumSeries(real* sum, u64 max_terms, u64 min_terms, Term term) {
  real total = term(0);
  return Iterate(
      total, max_terms, true, min_terms < kLeastSeriesTerms ? kLeastSeriesTerms : min_terms,
      [&](u64 k) { return total += term(k); }, sum);
}

}  // namespace

extern "C" QUOR_API bool rConvergenceTest3(real x, real* newest, real* middle, real* oldest,
                                           real tol) {
  const real threshold = tol < 0 ? -tol : RealAbs(x * tol);
  // Written as "within", so that a NaN difference or threshold fails; an infinite value (a
  // pole of a convergent, an overflow) would have an infinite relative threshold, and fails too.
  const bool settled = !std::isinf(x) && RealAbs(*oldest - x) <= threshold &&
                       RealAbs(*middle - x) <= threshold && RealAbs(*newest - x) <= threshold;
  *oldest = *middle;
  *middle = *newest;
  *newest = x;
  return settled;
}

extern "C" QUOR_API StatusCode rContFrac(real /*x*/, real* result, u64 n, const real* a,
                                         const real* b, real* convergents, u64 last, u64 minTerms) {
  if (!result) return ZQ_MISSING_INPUT;
  const real b0 = b ? b[0] : 1.0;
  if (n == 0) {
    *result = b0;
    return ZQ_OK;
  }
  if (last > n - 1) last = n - 1;
  return EvaluateFraction(b0, a, convergents, last, minTerms, result,
                          [a, b](u64 k, real* ak, real* bk) {
                            if (a) *ak = a[k];
                            if (b) *bk = b[k];
                          });
}

extern "C" QUOR_API StatusCode rContFracCoefFunc(real x, real* result, ContFracCoefFunction f,
                                                 real* convergents, u64 last, u64 minTerms) {
  if (!f) return ZQ_ILLEGAL_ARGUMENT;
  if (!result) return ZQ_MISSING_INPUT;
  real unused = 0.0;
  const real b0 = f(0, x, &unused);
  return EvaluateFraction(b0, nullptr, convergents, last, minTerms, result,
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
  return EvaluateFraction(
      b0, nullptr, convergents, last, minTerms, result,
      [x, c, p](u64 k, real* ak, real* /*bk*/) { *ak = c[k] * (p ? riPower(x, p[k]) : x); });
}

extern "C" QUOR_API StatusCode rSeriesTermFunc(real x, real* sum, SeriesTermFunction term,
                                               u64 maxTerms, u64 minTerms) {
  if (!term) return ZQ_ILLEGAL_ARGUMENT;
  if (!sum) return ZQ_MISSING_INPUT;
  return SumSeries(sum, maxTerms, minTerms, [term, x](u64 k) { return term(x, k); });
}

extern "C" QUOR_API StatusCode rSeriesTermFunc3(real x, real y, real z, real* sum,
                                                SeriesTermFunction3 term, u64 maxTerms,
                                                u64 minTerms) {
  if (!term) return ZQ_ILLEGAL_ARGUMENT;
  if (!sum) return ZQ_MISSING_INPUT;
  return SumSeries(sum, maxTerms, minTerms, [term, x, y, z](u64 k) { return term(x, y, z, k); });
}

namespace {

// Generating functions. With s = |m|, the sum runs over a running factor t: for m > 0 the
// coefficients are read from index s on, for m < 0 the k-th factor divides by k + s and the sum
// is finally multiplied by x^s.
enum class Kind { kExponential, kOrdinary };

struct Order {
  explicit Order(i64 m)
      : sign(m > 0   ? 1
             : m < 0 ? -1
                     : 0),
        s(m < 0 ? 0 - static_cast<u64>(m) : static_cast<u64>(m)),
        shift(m > 0 ? s : 0) {}
  int sign;
  u64 s;
  u64 shift;  // the index of the first coefficient read
};

// s! and 1/s!, by multiplying or dividing by 2, 3, ..., s; past the range of reals the product
// no longer changes, and the loop ends there.
real Factorial(u64 s) {
  real t = 1.0;
  for (u64 i = 2; i <= s && !std::isinf(t); ++i) t *= static_cast<real>(i);
  return t;
}

real InverseFactorial(real t, u64 s) {
  for (u64 i = 2; i <= s && t != 0; ++i) t /= static_cast<real>(i);
  return t;
}

// The factor by which step k multiplies t.
real StepFactor(Kind kind, const Order& order, real x, u64 k) {
  const real kk = static_cast<real>(k);
  if (order.sign < 0) {
    const real shifted = static_cast<real>(k + order.s);
    return kind == Kind::kExponential ? x / shifted : (x / shifted) * kk;
  }
  if (kind == Kind::kExponential) return x / kk;
  if (order.sign == 0) return x;
  return (x / kk) * static_cast<real>(k + order.s);
}

// t at k = 0 for the coefficient forms: the weight of c(shift).
real CoefficientStart(Kind kind, const Order& order) {
  if (order.sign < 0) return InverseFactorial(1.0, order.s);
  if (order.sign > 0 && kind == Kind::kOrdinary) return Factorial(order.s);
  return 1.0;
}

// t at k = 0 for the ratio forms: c(shift) times its weight, from the ratios.
real RatioStart(Kind kind, const Order& order, SeriesCoefFunction r) {
  real t = r(0);
  for (u64 i = 1; i <= order.shift; ++i)
    t *= kind == Kind::kOrdinary ? static_cast<real>(i) * r(i) : r(i);
  return order.sign < 0 ? InverseFactorial(t, order.s) : t;
}

StatusCode GeneratingFunction(Kind kind, bool ratios, real x, real* sum, SeriesCoefFunction f,
                              i64 m, u64 max_terms, u64 min_terms) {
  if (!f) return ZQ_ILLEGAL_ARGUMENT;
  if (!sum) return ZQ_MISSING_INPUT;
  const Order order(m);
  real t = ratios ? RatioStart(kind, order, f) : CoefficientStart(kind, order);
  const StatusCode status = SumSeries(sum, max_terms, min_terms, [&](u64 k) {
    if (k == 0) return ratios ? t : f(order.shift) * t;
    const real factor = StepFactor(kind, order, x, k);
    if (ratios) return t *= factor * f(k + order.shift);
    t *= factor;
    return f(k + order.shift) * t;
  });
  // The value reached at the term limit is given in the same form as a converged one.
  if (order.sign < 0 && !std::isnan(*sum)) *sum *= ruPower(x, order.s);
  return status;
}

}  // namespace

extern "C" QUOR_API StatusCode rEgfCoefFunc(real x, real* sum, SeriesCoefFunction c, i64 m,
                                            u64 maxTerms, u64 minTerms) {
  return GeneratingFunction(Kind::kExponential, false, x, sum, c, m, maxTerms, minTerms);
}

extern "C" QUOR_API StatusCode rEgfCoefRatioFunc(real x, real* sum, SeriesCoefFunction r, i64 m,
                                                 u64 maxTerms, u64 minTerms) {
  return GeneratingFunction(Kind::kExponential, true, x, sum, r, m, maxTerms, minTerms);
}

extern "C" QUOR_API StatusCode rOgfCoefFunc(real x, real* sum, SeriesCoefFunction c, i64 m,
                                            u64 maxTerms, u64 minTerms) {
  return GeneratingFunction(Kind::kOrdinary, false, x, sum, c, m, maxTerms, minTerms);
}

extern "C" QUOR_API StatusCode rOgfCoefRatioFunc(real x, real* sum, SeriesCoefFunction r, i64 m,
                                                 u64 maxTerms, u64 minTerms) {
  return GeneratingFunction(Kind::kOrdinary, true, x, sum, r, m, maxTerms, minTerms);
}

extern "C" QUOR_API real rAitkenDelta2(real x0, real x1, real x2, bool* diverging) {
  if (diverging) *diverging = false;
  const real d1 = x1 - x0, d2 = x2 - x1;
  if ((d1 < 0) != (d2 < 0)) return x2 - 0.5 * d2;
  // A sequence that has stopped moving has converged to x2.
  if (d2 == 0) return x2;
  if (RealAbs(d1) * (1.0 + ___5EpsReal) > RealAbs(d2)) return x2 - d2 * (d2 / (d2 - d1));
  if (diverging) *diverging = true;
  return x2;
}
