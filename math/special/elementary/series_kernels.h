// The iterations behind the series and continued fractions, written once for every value type
// (real here, Complex in math/complex/): the three-value convergence history, the common loop,
// continued fractions by the fundamental recurrence, and generating functions from coefficients
// or ratios of coefficients.
//
// A value type T provides SeriesValue<T> with:
//   static bool Undefined(T);                       a NaN anywhere
//   static T UndefinedValue();
//   static bool Settled(T value, T history[3]);     the convergence test, shifting the history
//   static real Magnitude(T);
//   static void Rescale(T& a_before, T& a, T& b_before, T& b);  brings b near 1
//   static T Power(T x, u64 n);                     x^n by squaring
//   static bool IsZero(T);
//   static T Quotient(T a, T b);                    a / b, infinite (not NaN) for b = 0, a != 0
#ifndef QUOR_MATH_SPECIAL_ELEMENTARY_SERIES_KERNELS_H
#define QUOR_MATH_SPECIAL_ELEMENTARY_SERIES_KERNELS_H

#include "quor/reals.h"
#include "quor/status.h"
#include "quor/types.h"

namespace quor {

template <class T>
struct SeriesValue;

// The three last values of an iteration (newest first), started so that no first value can
// pass: newest 0 and the other two the large values the caller gives.
template <class T>
class SeriesHistory {
 public:
  SeriesHistory(T middle, T oldest) : values_{T(0.0), middle, oldest} {}
  bool Settled(T value) { return SeriesValue<T>::Settled(value, values_); }

 private:
  T values_[3];
};

// The common loop: value is the value of index 0; before step k it stops at the limit
// (k > last) or, when testing, once k > min_terms and the value settles; step(k) forms index k
// and returns the new value. A value that is not a number ends the loop at once with
// ZQ_TOO_MANY_ITERATIONS and the undefined value.
template <class T, class Step>
StatusCode IterateSeries(T value, u64 last, bool testing, u64 min_terms, SeriesHistory<T> history,
                         Step step, T* result) {
  for (u64 k = 1;; ++k) {
    if (SeriesValue<T>::Undefined(value)) {
      *result = SeriesValue<T>::UndefinedValue();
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
// a_k A_(k-2) (and the same for B), rescaled when |B_k| leaves [1e-10, 1e10]. A zero B_k (a
// pole of that convergent) is left as it is: the next B is a_(k+1) B_(k-1).
template <class T>
class ContinuedFraction {
 public:
  ContinuedFraction(T b0, const T* tail) : a_(b0), tail_(tail) {}

  void Step(T a, T b) {
    const T a_next = b * a_ + a * a_before_;
    const T b_next = b * b_ + a * b_before_;
    a_before_ = a_;
    b_before_ = b_;
    a_ = a_next;
    b_ = b_next;
    const real size = SeriesValue<T>::Magnitude(b_);
    if (!SeriesValue<T>::IsZero(b_) && (size > kRescaleAbove || size < kRescaleBelow))
      SeriesValue<T>::Rescale(a_before_, a_, b_before_, b_);
  }

  // With a tail estimate t for the rest of the fraction: (A_k + t A_(k-1)) / (B_k + t B_(k-1)).
  T Value() const {
    if (!tail_) return SeriesValue<T>::Quotient(a_, b_);
    return SeriesValue<T>::Quotient(a_ + *tail_ * a_before_, b_ + *tail_ * b_before_);
  }

 private:
  static constexpr real kRescaleAbove = 1e10, kRescaleBelow = 1e-10;
  T a_before_{1.0}, b_before_{0.0};
  T a_, b_{1.0};
  const T* tail_;
};

// Evaluates a continued fraction whose coefficients of index k >= 1 come from next(k, &a, &b)
// (both preset to 1).
template <class T, class Next>
StatusCode EvaluateFraction(T b0, const T* tail, T* convergents, u64 last, u64 min_terms,
                            SeriesHistory<T> history, T* result, Next next) {
  ContinuedFraction<T> fraction(b0, tail);
  const T first = fraction.Value();
  if (convergents) convergents[0] = first;
  return IterateSeries(
      first, last, min_terms != 0, min_terms, history,
      [&](u64 k) {
        T a(1.0), b(1.0);
        next(k, &a, &b);
        fraction.Step(a, b);
        const T value = fraction.Value();
        if (convergents) convergents[k] = value;
        return value;
      },
      result);
}

constexpr u64 kLeastSeriesTerms = 3;

// Sums term(0) + term(1) + ... with the series' rules: testing always on, at least three terms.
template <class T, class Term>
StatusCode SumSeries(T* sum, u64 max_terms, u64 min_terms, SeriesHistory<T> history, Term term) {
  T total = term(0);
  return IterateSeries(
      total, max_terms, true, min_terms < kLeastSeriesTerms ? kLeastSeriesTerms : min_terms,
      history, [&](u64 k) { return total += term(k); }, sum);
}

// Generating functions. With s = |m|, the sum runs over a running factor t: for m > 0 the
// coefficients are read from index s on, for m < 0 the k-th factor divides by k + s and the sum
// is finally multiplied by x^s.
enum class GeneratingKind { kExponential, kOrdinary };

struct GeneratingOrder {
  explicit GeneratingOrder(i64 m)
      : sign(m > 0   ? 1
             : m < 0 ? -1
                     : 0),
        s(m < 0 ? 0 - static_cast<u64>(m) : static_cast<u64>(m)),
        shift(m > 0 ? s : 0) {}
  int sign;
  u64 s;
  u64 shift;  // the index of the first coefficient read
};

// s! by multiplying by 2, 3, ..., s; past the range of reals the product no longer changes,
// and the loop ends there.
inline real Factorial(u64 s) {
  real t = 1.0;
  for (u64 i = 2; i <= s && t <= ___MaxReal; ++i) t *= static_cast<real>(i);
  return t;
}

// t / s! by dividing by 2, 3, ..., s, until t is 0.
template <class T>
T InverseFactorial(T t, u64 s) {
  for (u64 i = 2; i <= s && !SeriesValue<T>::IsZero(t); ++i) t /= static_cast<real>(i);
  return t;
}

// The factor by which step k multiplies t.
template <class T>
T StepFactor(GeneratingKind kind, const GeneratingOrder& order, T x, u64 k) {
  const real kk = static_cast<real>(k);
  if (order.sign < 0) {
    const real shifted = static_cast<real>(k + order.s);
    return kind == GeneratingKind::kExponential ? x / shifted : (x / shifted) * kk;
  }
  if (kind == GeneratingKind::kExponential) return x / kk;
  if (order.sign == 0) return x;
  return (x / kk) * static_cast<real>(k + order.s);
}

// t at k = 0 for the coefficient forms: the weight of c(shift).
template <class T>
T CoefficientStart(GeneratingKind kind, const GeneratingOrder& order) {
  if (order.sign < 0) return InverseFactorial(T(1.0), order.s);
  if (order.sign > 0 && kind == GeneratingKind::kOrdinary) return T(Factorial(order.s));
  return T(1.0);
}

// t at k = 0 for the ratio forms: c(shift) times its weight, from the ratios.
template <class T, class Coefficient>
T RatioStart(GeneratingKind kind, const GeneratingOrder& order, Coefficient r) {
  T t = r(0);
  for (u64 i = 1; i <= order.shift; ++i)
    t *= kind == GeneratingKind::kOrdinary ? static_cast<real>(i) * r(i) : r(i);
  return order.sign < 0 ? InverseFactorial(t, order.s) : t;
}

// The sum of a generating function at x, or its derivative or repeated integral (order m);
// f gives the coefficients, or c_0 and the ratios c_k / c_(k-1) when ratios is set. The value
// reached at the term limit is given in the same form as a converged one.
template <class T, class Coefficient>
StatusCode GeneratingFunction(GeneratingKind kind, bool ratios, T x, T* sum, Coefficient f, i64 m,
                              u64 max_terms, u64 min_terms, SeriesHistory<T> history) {
  const GeneratingOrder order(m);
  T t = ratios ? RatioStart<T>(kind, order, f) : CoefficientStart<T>(kind, order);
  const StatusCode status = SumSeries(sum, max_terms, min_terms, history, [&](u64 k) {
    if (k == 0) return ratios ? t : f(order.shift) * t;
    const T factor = StepFactor(kind, order, x, k);
    if (ratios) return t *= factor * f(k + order.shift);
    t *= factor;
    return f(k + order.shift) * t;
  });
  if (order.sign < 0 && !SeriesValue<T>::Undefined(*sum)) *sum *= SeriesValue<T>::Power(x, order.s);
  return status;
}

}  // namespace quor

#endif
