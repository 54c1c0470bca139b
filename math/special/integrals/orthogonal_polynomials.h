// Kernels of the orthogonal polynomials: forward three-term recurrences that survive the
// overflow of their members, and the few double-double operations the long Laguerre recurrences
// run in.
#ifndef QUOR_MATH_SPECIAL_ORTHOGONAL_POLYNOMIALS_H
#define QUOR_MATH_SPECIAL_ORTHOGONAL_POLYNOMIALS_H

#include <cmath>

#include "math/special/elementary/double_double.h"
#include "quor/types.h"

namespace quor {

// ---- Double-double numbers (double_double.h) in the recurrences' templates.
inline real Magnitude(real a) { return std::fabs(a); }
inline real Magnitude(DoubleDouble a) { return std::fabs(a.hi); }
inline real Rounded(real a) { return a; }
inline real Rounded(DoubleDouble a) { return a.hi; }
inline real Scaled(real a, int e) { return std::ldexp(a, e); }
inline DoubleDouble Scaled(DoubleDouble a, int e) {
  return {std::ldexp(a.hi, e), std::ldexp(a.lo, e)};
}

// ---- Forward recurrences whose members may overflow: the last two members are kept at most
// 2^kRescaleBits in magnitude by dividing both by that power of two (exactly) as often as the
// newer one exceeds it; the true members are the stored ones times 2^(kRescaleBits * scale).
// A step whose coefficient stays below 2^(1023 - kRescaleBits) therefore never overflows.
constexpr int kRescaleBits = 128;

template <class Number>
struct RecurrencePair {
  Number previous;
  Number current;
  i64 scale = 0;

  RecurrencePair(Number p0, Number p1) : previous(p0), current(p1) { Rescale(); }

  void Push(Number next) {
    previous = current;
    current = next;
    Rescale();
  }

 private:
  // An infinite member (from an infinite argument) stays as it is.
  void Rescale() {
    while (Magnitude(current) > 0x1p128 && std::isfinite(Magnitude(current))) {
      previous = Scaled(previous, -kRescaleBits);
      current = Scaled(current, -kRescaleBits);
      ++scale;
    }
  }
};

// v * 2^(kRescaleBits * scale), an infinity (or 0) once that lies beyond any double.
inline real Unscaled(real v, i64 scale) {
  constexpr i64 kBeyondAnyDouble = 2200 / kRescaleBits;
  if (scale == 0) return v;
  if (scale > kBeyondAnyDouble) scale = kBeyondAnyDouble;
  return std::ldexp(v, static_cast<int>(scale * kRescaleBits));
}

// Runs pair.Push(step(k, pair)) for k = 1 ... n - 1, starting from the pair (p_0, p_1), and
// calls visit(k, pair) after p_k (k = 1 ... n) is current.
template <class Number, class Step, class Visit>
void RunRecurrence(RecurrencePair<Number>& pair, u64 n, Step step, Visit visit) {
  visit(u64{1}, pair);
  for (u64 k = 1; k < n; ++k) {
    pair.Push(step(k, pair));
    visit(k + 1, pair);
  }
}

// p_n of the recurrence from (p_0, p_1), n >= 1.
template <class Number, class Step>
real RecurrenceValue(Number p0, Number p1, u64 n, Step step) {
  RecurrencePair<Number> pair{p0, p1};
  RunRecurrence(pair, n, step, [](u64, const RecurrencePair<Number>&) {});
  return Unscaled(Rounded(pair.current), pair.scale);
}

// c_0 + sum_(k=1..n) c_k p_k with the members of the recurrence (a forward sum, not
// Clenshaw's); a zero coefficient adds nothing, even where its member overflows.
template <class Number, class Step>
real RecurrenceSeries(const real* c, Number p0, Number p1, u64 n, Step step) {
  real sum = c[0];
  RecurrencePair<Number> pair{p0, p1};
  RunRecurrence(pair, n, step, [&](u64 k, const RecurrencePair<Number>& p) {
    if (c[k] != 0) sum = sum + Unscaled(c[k] * Rounded(p.current), p.scale);
  });
  return sum;
}

}  // namespace quor

#endif
