// The inverse of P(a, x) in x.
//
// Halley's method solves ln P(a, x) = ln p for p up to 1/2 and ln Q(a, x) = ln(1 - p) above it
// (1 - p is exact there), so that neither tail is lost to the rounding of P near 1. It steps in
// ln x wherever the root can be small (below p = 1/2, and below x = 1 for Q), where ln P is
// nearly linear in ln x, and in x elsewhere, where ln Q is nearly linear in x. Every evaluation
// narrows a bracket around the root, and a step that leaves the bracket is replaced by halving
// it, so that even a poor start converges. The start is Wilson and Hilferty's cube (a > 1) or
// the power and exponential tails (a <= 1), and below p = 1/2 at least the leading term of the
// series, which never lies above the root.
#include <algorithm>
#include <cmath>
#include <limits>

#include "math/special/gamma/gamma_incomplete_kernels.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/special_gamma.h"
#include "quor/special_gamma_incomplete.h"
#include "runtime/numbers/power_kernels.h"

using namespace quor;

namespace {

// Step limit, and the relative step after which Halley's cubic convergence has left less than
// the rounding of the evaluation.
constexpr int kInverseSteps = 64;
constexpr real kInverseTolerance = 1e-8;

// Coefficients of the start: a rational approximation of the normal quantile from
// t = sqrt(-2 ln p), and the split point of the start for shapes up to 1.
constexpr real kQuantileNumerator[2] = {2.30753, 0.27061};
constexpr real kQuantileDenominator[2] = {0.99229, 0.04481};
constexpr real kSmallShapeSplit[2] = {0.253, 0.12};
constexpr real kLowestStart = 0.001;

// The equation ln Phi(a, x) = ln target, Phi = P below p = 1/2 and Q above.
struct Equation {
  real a;
  bool upper;
  real log_target;
};

// The start of the iteration for a shape a, p and its complement q = 1 - p.
real Start(real a, real p, real q) {
  if (a > 1.0) {
    const real t = std::sqrt(-2.0 * std::log(std::min(p, q)));
    real z = (kQuantileNumerator[0] + kQuantileNumerator[1] * t) /
                 (1.0 + t * (kQuantileDenominator[0] + kQuantileDenominator[1] * t)) -
             t;
    if (p < 0.5) z = -z;
    const real cube = 1.0 - 1.0 / (9.0 * a) - z / (3.0 * std::sqrt(a));
    return std::max(kLowestStart, a * cube * cube * cube);
  }
  const real split_gap = a * (kSmallShapeSplit[0] + kSmallShapeSplit[1] * a);  // 1 - split
  const real split = 1.0 - split_gap;
  if (p < split) return rPow(p / split, 1.0 / a);
  return 1.0 - std::log(q / split_gap);
}

// (p Gamma(a + 1))^(1/a), where the leading term of the series for P equals p. It never lies
// above the root, and matches it to the rounding once it is below eps (a + 1)/4.
real SeriesRoot(real a, real p) { return rExp(std::log(p) / a + rGammaLnT1(a)); }

bool StepsInLog(const Equation& e, real x) { return !e.upper || x < 1.0; }

// The Halley step from x, or NaN where the value or its slope is not usable (Phi underflowed).
// With Phi' = +-f (f the density), F = ln Phi - ln target has F' = +-f/Phi and
// F''/F' = f'/f -+ f/Phi, f'/f = (a - 1)/x - 1; in ln x, F' becomes x F' and F''/F' becomes
// 1 + x F''/F'.
real HalleyNext(const Equation& e, real x, real phi, real f) {
  const real sign = e.upper ? -1.0 : 1.0;
  const real ratio = e.a * rExp(GammaIncLogFactor(e.a, x) - std::log(phi)) / x;  // f/Phi
  real slope = sign * ratio;
  real bend = (e.a - 1.0) / x - 1.0 - slope;
  const bool in_log = StepsInLog(e, x);
  if (in_log) {
    slope *= x;
    bend = 1.0 + x * bend;
  }
  const real u = f / slope;
  const real correction = 0.5 * u * bend;
  // Far from the root the correction can swamp the step; there Newton's step is taken.
  const real step = RealAbs(correction) <= 0.5 ? -u / (1.0 - correction) : -u;
  return in_log ? x * std::exp(step) : x + step;
}

// The middle of the bracket: halfway in ln x once both ends are positive, doubled without an
// upper end.
real Halve(real low, real high, real x) {
  if (high == ___PlsINF) return 2.0 * x;
  if (low == 0) return 0.5 * high;
  return std::sqrt(low) * std::sqrt(high);
}

// F = ln Phi(a, x) - ln target, with Phi(a, x) written to *phi; NaN where it failed.
real Residual(const Equation& e, real x, real* phi) {
  const GammaIncPair pair = GammaIncRegularized(e.a, x);
  *phi = e.upper ? pair.q : pair.p;
  return std::log(*phi) - e.log_target;
}

// True where F = f says that x lies below the root: P grows with x and Q falls.
bool BelowRoot(const Equation& e, real f) { return (f < 0) != e.upper; }

real Solve(const Equation& e, real x) {
  real low = 0.0;
  real high = ___PlsINF;
  for (int i = 0; i < kInverseSteps; ++i) {
    real phi;
    const real f = Residual(e, x, &phi);
    if (std::isnan(f)) return ___NAN;
    if (f == 0) return x;
    if (BelowRoot(e, f))
      low = x;
    else
      high = x;
    real next = ___NAN;
    if (std::isfinite(f)) {
      next = HalleyNext(e, x, phi, f);
      if (next == 0) {
        // A step below the doubles: the answer is 0 once the root lies below the smallest one.
        const real tiniest = std::numeric_limits<real>::denorm_min();
        if (!BelowRoot(e, Residual(e, tiniest, &phi))) return 0.0;
      }
      if (RealAbs(next - x) <= kInverseTolerance * next) return next;
    }
    if (!(next > low && next < high)) next = Halve(low, high, x);
    x = next;
  }
  return x;
}

}  // namespace

extern "C" QUOR_API real rGammaIncPInv(real a, real p) {
  if (!IsGammaShape(a) || !(p >= 0 && p <= 1)) return ___NAN;
  if (p == 0) return 0.0;
  if (p == 1) return std::max(100.0, a + 100.0 * std::sqrt(a));
  const bool upper = p > 0.5;
  const real q = 1.0 - p;  // exact above 1/2, where it is used
  real start = Start(a, p, q);
  if (!upper) {
    const real tail = SeriesRoot(a, p);
    if (tail <= 0.25 * ___EpsReal * (a + 1.0)) return tail;
    start = std::max(start, tail);
  }
  const Equation e = {a, upper, std::log(upper ? q : p)};
  return Solve(e, start);
}
