// The inverse of the regularised incomplete beta function in x.
//
// The root is sought on the tail that p is closer to (ln I_x = ln p for p <= 1/2, else
// ln(1 - I_x) = ln(1 - p)) and in the logarithm of the smaller of x and 1 - x at the root, so that
// p = 1e-300 and p = 1 - 1e-16 are matched to their last digits and a root next to 0 or 1 keeps
// its own. Newton's method in that logarithm starts from the classical initial guess and is kept
// inside a bracket that every evaluation narrows; a step that leaves the bracket is replaced by
// bisection, and the search ends when the step drops below a rounding of the root or stops
// shrinking (the tails carry rounding errors of their own), after 100 evaluations at most.
#include <cmath>

#include "math/special/gamma/beta_kernels.h"
#include "quor/chars.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/special_beta.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

constexpr int kMaxEvaluations = 100;
// ln of the smallest positive double: a root in x below it rounds to 0.
const real kLnSmallestX = std::log(4.9406564584124654e-324);
// ln 2^-54: a root in 1 - x below it leaves x = 1 once rounded.
const real kLnSmallestY = -54 * kLn2;
const real kLnHalf = -kLn2;
// Below this step (relative in the root) a Newton step that does not shrink to half the one
// before it is taken as the rounding noise of the tails.
constexpr real kNoiseStep = 1e-6;

// The classical starting point: for a, b >= 1 a normal approximation of the quantile mapped
// through the first terms of the beta's expansion; otherwise the leading powers of the two tails.
real InitialGuess(real p, real a, real b) {
  if (a >= 1 && b >= 1) {
    const real pp = p < 0.5 ? p : 1.0 - p;
    const real t = rSqrt(-2.0 * rLog(pp));
    real x = (2.30753 + 0.27061 * t) / (1.0 + t * (0.99229 + 0.04481 * t)) - t;
    if (p < 0.5) x = -x;
    const real al = (x * x - 3.0) / 6.0;
    const real h = 2.0 / (1.0 / (2.0 * a - 1.0) + 1.0 / (2.0 * b - 1.0));
    const real w = x * rSqrt(al + h) / h - (1.0 / (2.0 * b - 1.0) - 1.0 / (2.0 * a - 1.0)) *
                                               (al + 5.0 / 6.0 - 2.0 / (3.0 * h));
    return a / (a + b * rExp(2.0 * w));
  }
  const real t = rPow(a / (a + b), a) / a;
  const real u = rPow(b / (a + b), b) / b;
  const real w = t + u;
  if (p < t / w) return rPow(a * w * p, 1.0 / a);
  return 1.0 - rPow(b * w * (1.0 - p), 1.0 / b);
}

// e^u down to the subnormal roots, which the library's exponential gives as 0 (below
// ___LnMinReal).
real RootFromLog(real u) { return c_Exp(u); }

class QuantileSearch {
 public:
  QuantileSearch(real p, real a, real b)
      : a_(a), b_(b), lower_tail_(p <= 0.5), ln_target_(LnOfPositive(p <= 0.5 ? p : 1.0 - p)) {}

  // The root as x and y = 1 - x, the smaller of them the search's own; ___NAN in both when a
  // tail cannot be evaluated.
  BetaRoot Solve(real p) {
    const Point middle = Evaluate(0.5, true);
    if (!middle.valid) return {___NAN, ___NAN};
    // The gap, as seen from the x side, grows with x: at or above 0 the root is at most 1/2.
    in_x_ = middle.gap >= 0;
    const real u = Search(StartingLog(p));
    if (std::isnan(u)) return {___NAN, ___NAN};
    const real t = u == ___MnsINF ? 0.0 : RootFromLog(u);
    if (in_x_) return {t, 1.0 - t};
    return {1.0 - t, t};
  }

 private:
  struct Point {
    real gap;    // ln tail - ln target, signed so that it grows with ln t
    real slope;  // d gap / d ln t > 0
    bool valid;
  };

  Point Evaluate(real t, bool in_x) const {
    const BetaBound bound = in_x ? BoundFromX(t) : BoundFromY(t);
    const BetaTails tails = RegularisedBetaTails(bound, a_, b_);
    if (!tails.converged) return {___NAN, ___NAN, false};
    const real ln_tail = lower_tail_ ? tails.ln_lower : tails.ln_upper;
    const real sign = lower_tail_ == in_x ? 1.0 : -1.0;
    // t times the density over the tail: x^a y^b / (B(a, b) y tail) for t = x, and with x in
    // place of y for t = y.
    const real slope = rExp(tails.ln_front - (in_x ? bound.ln_y : bound.ln_x) - ln_tail);
    return {sign * (ln_tail - ln_target_), slope, true};
  }

  // ln t of the starting point: the classical guess, or where it has no room in a double, the
  // leading power of the tail that p is on.
  real StartingLog(real p) const {
    const real guess = InitialGuess(p, a_, b_);
    const real t = in_x_ ? guess : 1.0 - guess;
    if (t > 0 && t < 1) return std::fmin(LnOfPositive(t), kLnHalf);
    real start = kLnHalf;
    const real ln_beta = LnBetaPositive(a_, b_);
    if (in_x_ && lower_tail_) start = (ln_target_ + rLog(a_) + ln_beta) / a_;
    if (!in_x_ && !lower_tail_) start = (ln_target_ + rLog(b_) + ln_beta) / b_;
    return std::fmax(std::fmin(start, kLnHalf), Bottom());
  }

  real Bottom() const { return in_x_ ? kLnSmallestX : kLnSmallestY; }

  // Newton's method on the gap in u = ln t, bracketed in [Bottom(), ln 1/2]. Returns the final u,
  // -infinity when the root lies below Bottom(), ___NAN when a tail fails.
  real Search(real u) const {
    real low = Bottom();
    real high = kLnHalf;
    bool low_seen = false;
    bool high_seen = false;
    bool newton_before = false;
    real previous_step = ___PlsINF;
    for (int evaluation = 0; evaluation < kMaxEvaluations; ++evaluation) {
      const Point point = Evaluate(RootFromLog(u), in_x_);
      if (!point.valid || std::isnan(point.gap)) return ___NAN;
      if (point.gap == 0) return u;
      if (point.gap < 0) {
        low = u;
        low_seen = true;
      } else {
        if (u <= Bottom()) return ___MnsINF;
        high = u;
        high_seen = true;
      }
      const real newton = u - point.gap / point.slope;
      if (RealAbs(newton - u) <= 2 * ___EpsReal * RealAbs(u)) return u;
      real next = newton;
      bool is_newton = true;
      const bool above_low = newton > low || (!low_seen && newton >= low);
      const bool below_high = newton < high || (!high_seen && newton <= high);
      if (!(above_low && below_high)) {
        // Bisection toward the root, or a first look at the end of the range.
        is_newton = false;
        if (point.gap < 0)
          next = high_seen ? 0.5 * (u + high) : high;
        else
          next = low_seen ? 0.5 * (u + low) : low;
      }
      const real step = RealAbs(next - u);
      if (step == 0) return u;
      if (is_newton && newton_before && step < kNoiseStep && step > 0.5 * previous_step)
        return next;
      if (low_seen && high_seen && high - low <= 2 * ___EpsReal * RealAbs(next)) return next;
      newton_before = is_newton;
      previous_step = step;
      u = next;
    }
    return u;
  }

  real a_;
  real b_;
  bool lower_tail_;
  real ln_target_;
  bool in_x_ = true;
};

}  // namespace

namespace quor {

BetaRoot RegularisedBetaRoot(real p, real a, real b) {
  if (!(a > 0 && a < ___PlsINF && b > 0 && b < ___PlsINF && p >= 0 && p <= 1))
    return {___NAN, ___NAN};
  if (p == 0 || p == 1) return {p, 1.0 - p};
  return QuantileSearch(p, a, b).Solve(p);
}

}  // namespace quor

extern "C" QUOR_API real rBetaIncRegInv(real p, real a, real b) {
  return RegularisedBetaRoot(p, a, b).x;
}
