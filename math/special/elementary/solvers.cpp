// Bracketing root solvers (bisection and false position) and the quadratic equation.
#include <algorithm>
#include <cmath>

#include "quor/reals.h"
#include "quor/special.h"
#include "quor/special_solvers.h"
#include "quor/status.h"
#include "runtime/numbers/power_kernels.h"

using quor::RealAbs;

namespace {

// Bisection closes any bracket of finite doubles to neighbouring ends in about 2100 halvings
// (from +-___MaxReal down to the subnormals), false position in at most four times as many
// steps (see kStepsPerHalving); the cap only guarantees the end.
constexpr int kMaxBracketSteps = 10000;
// False position takes a bisection step after this many steps in a row that have not halved
// the bracket.
constexpr int kStepsPerHalving = 3;

enum class Rule { kBisection, kFalsePosition };

// Zero and NaN count as the non-negative side.
bool Negative(real v) { return v < 0; }

real Midpoint(real a, real b) {
  const real m = 0.5 * (a + b);
  if (std::isinf(m) && std::isfinite(a) && std::isfinite(b)) return 0.5 * a + 0.5 * b;
  return m;
}

bool StrictlyInside(real m, real a, real b) { return a < b ? a < m && m < b : b < m && m < a; }

// The solvers' common loop. f is called once per point; a NaN from f ends the search at once,
// since no later step could make the answer trustworthy.
template <class Function>
real SolveBracketed(real a, real b, Function f, real* fRoot, real tol, Rule rule) {
  real fa = f(a);
  real fb = f(b);
  if (fRoot) *fRoot = ___NAN;
  if (std::isnan(fa) || std::isnan(fb)) return rSetERR(ZQ_TOO_MANY_ITERATIONS);
  if (fa == 0 || fb == 0) {  // a root at an end of the bracket
    if (fRoot) *fRoot = 0;
    return fa == 0 ? a : b;
  }
  if (Negative(fa) == Negative(fb)) return ___NAN;
  if (tol == 0 || std::isnan(tol)) tol = ___5EpsReal;

  // False position on a convex or concave function keeps one end fixed, so the bracket need
  // not narrow to tol at all; a bisection step after kStepsPerHalving steps that have not
  // halved it moves that end too.
  real lastHalvedWidth = RealAbs(b - a);
  int slowSteps = 0;
  for (int step = 0; step < kMaxBracketSteps && RealAbs(b - a) > tol; ++step) {
    real m = Midpoint(a, b);
    if (rule == Rule::kFalsePosition && slowSteps < kStepsPerHalving) {
      const real w = fb / (fb - fa);
      const real p = w * a + (1 - w) * b;
      if (StrictlyInside(p, a, b)) m = p;
    }
    if (!StrictlyInside(m, a, b)) break;  // neighbouring ends: the bracket cannot shrink
    const real fm = f(m);
    if (std::isnan(fm)) return rSetERR(ZQ_TOO_MANY_ITERATIONS);
    if (fm == 0) {
      if (fRoot) *fRoot = fm;
      return m;
    }
    if (Negative(fm) == Negative(fb)) {
      b = m;
      fb = fm;
    } else {
      a = m;
      fa = fm;
    }
    const real width = RealAbs(b - a);
    if (width <= 0.5 * lastHalvedWidth) {
      lastHalvedWidth = width;
      slowSteps = 0;
    } else {
      ++slowSteps;
    }
  }
  if (fRoot) *fRoot = fa;
  return a;
}

// Whether the quotient q of a coefficient c by the leading one keeps every intermediate of the
// plain solution (h^2, h^2 - q, q/(s - h)) far inside the range of doubles.
bool ModerateRatio(real q, real c) {
  constexpr real kLow = 0x1p-450, kHigh = 0x1p450;
  return c == 0 || (RealAbs(q) >= kLow && RealAbs(q) <= kHigh);
}

struct QuadraticRoots {
  real smaller, larger, imag;  // a complex pair: smaller = larger = real part
};

// The roots of a x^2 + b x + c (finite, a != 0) for coefficients whose ratios lie outside the
// moderate range: with a = ma 2^ea ... (frexp), the equation x^2 + 2h x + C = 0 is solved on
// D = h^2 - C scaled by an even power of two 2^E that brings it near 1, so no intermediate
// overflows or underflows before the roots themselves do.
QuadraticRoots ScaledQuadratic(real a, real b, real c) {
  int ea = 0, eb = 0, ec = 0;
  const real ma = std::frexp(a, &ea), mb = std::frexp(b, &eb), mc = std::frexp(c, &ec);
  const real pB = mb / ma, pC = mc / ma;  // B = b/a = pB 2^kB, C = c/a = pC 2^kC
  const int kB = eb - ea, kC = ec - ea;
  int scale = 0;
  if (b != 0) scale = 2 * (kB - 1);
  if (c != 0) scale = b != 0 ? std::max(scale, kC) : kC;
  if (scale % 2 != 0) ++scale;
  const int half = scale / 2;
  const real hs = std::ldexp(pB, kB - 1 - half);  // h / 2^half, below 2 in magnitude
  const real ds = hs * hs - std::ldexp(pC, kC - scale);
  if (ds < 0) {
    const real re = -std::ldexp(pB, kB - 1);
    return {re, re, std::ldexp(rSqrt(-ds), half)};
  }
  const real ss = rSqrt(ds);
  const real q = hs < 0 ? ss - hs : -(hs + ss);  // the root of larger magnitude / 2^half
  const real big = std::ldexp(q, half);
  const real small = q != 0 ? std::ldexp(pC / q, kC - half) : 0.0;  // C / big
  return {std::min(big, small), std::max(big, small), 0.0};
}

}  // namespace

extern "C" QUOR_API real rSolveBinDiv(real a, real b, RFunctionR f, real* fRoot, real tol) {
  return SolveBracketed(a, b, f, fRoot, tol, Rule::kBisection);
}

extern "C" QUOR_API real rSolveBinDivRp(real a, real b, RFunctionRQ f, u64 p, real* fRoot,
                                        real tol) {
  return SolveBracketed(
      a, b, [f, p](real x) { return f(x, p); }, fRoot, tol, Rule::kBisection);
}

extern "C" QUOR_API real rSolveNewton(real a, real b, RFunctionR f, real* fRoot, real tol) {
  return SolveBracketed(a, b, f, fRoot, tol, Rule::kFalsePosition);
}

extern "C" QUOR_API real rSolveNewtonRp(real a, real b, RFunctionRR f, real p, real* fRoot,
                                        real tol) {
  return SolveBracketed(
      a, b, [f, p](real x) { return f(x, p); }, fRoot, tol, Rule::kFalsePosition);
}

extern "C" QUOR_API real rSolveQuadratic(real a, real b, real c, real* root1, real* imag) {
  if (a == 0) {  // linear
    *imag = 0;
    if (b == 0) {
      *root1 = c == 0 ? 0.0 : ___NAN;
      return *root1;
    }
    *root1 = -c / b;
    return *root1;
  }
  const real bn = a != 1 ? b / a : b, cn = a != 1 ? c / a : c;
  const bool finite = std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
  if (finite && !(ModerateRatio(bn, b) && ModerateRatio(cn, c))) {
    const QuadraticRoots r = ScaledQuadratic(a, b, c);
    *imag = r.imag;
    *root1 = r.larger;
    return r.smaller;
  }
  b = bn;
  c = cn;
  const real h = 0.5 * b;
  const real d = h * h - c;
  if (d < 0) {
    *imag = rSqrt(-d);
    *root1 = -h;
    return -h;
  }
  *imag = 0;
  const real s = rSqrt(d);
  if (h < 0) {
    *root1 = -h + s;
    return c / (s - h);
  }
  // s + h = 0 only for the double root at 0 (b = c = 0), where c/(s + h) would be 0/0.
  *root1 = s + h == 0 ? 0.0 : -c / (s + h);
  return -h - s;
}
