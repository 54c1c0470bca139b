// Shape descriptors of stick spectra: the weighted moments about the centroid, read from the
// sticks, from a box-broadened histogram of them, or as Chebyshev moments of the normalised
// deviations.
#include <cmath>
#include <initializer_list>

#include "arrays/linear_algebra/linear_algebra_kernels.h"
#include "quor/arrays_search.h"
#include "quor/arrays_shapes.h"
#include "quor/reals.h"
#include "quor/status.h"

using namespace quor;

namespace {

// The m fields are plain central moments, the a fields use absolute deviations, and the s fields
// are even powers that keep the deviation's sign, so they vanish for a symmetric shape.
struct MomentSet {
  real mu = 0, a1 = 0, m2 = 0, s2 = 0, m3 = 0, a3 = 0, m4 = 0, s4 = 0;
};

// The centroid and moment set of n weights weight(i) at positions position(i); total is their
// sum, already known to be positive.
template <class Position, class Weight>
MomentSet Moments(u64 n, real total, Position position, Weight weight) {
  // Takes two passes, since deviations need the finished centroid. Equal weights at 0, 1 and 5
  // give mu = 2 and deviations -2, -1, 3, hence m2 = 14/3, s2 = 4/3, m3 = 6 and a3 = 12.
  MomentSet m;
  for (u64 i = 0; i < n; ++i) m.mu += weight(i) * position(i);
  m.mu /= total;
  for (u64 i = 0; i < n; ++i) {
    const real w = weight(i), d = position(i) - m.mu;
    const real sign = d < 0 ? -1.0 : 1.0, d2 = d * d;
    m.a1 += w * std::fabs(d);
    m.m2 += w * d2;
    m.s2 += w * sign * d2;
    m.m3 += w * d2 * d;
    m.a3 += w * d2 * std::fabs(d);
    m.m4 += w * d2 * d2;
    m.s4 += w * sign * d2 * d2;
  }
  // mu is absent from the list because it was divided before the second pass.
  for (real* v : {&m.a1, &m.m2, &m.s2, &m.m3, &m.a3, &m.m4, &m.s4}) *v /= total;
  return m;
}

// A zero denominator arises when the whole weight sits at one position; the shape is then
// undefined and reported as NaN.
real Ratio(real numerator, real denominator) {
  return denominator != 0 ? numerator / denominator : ___NAN;
}

// Sets every output to 0; false when one is missing.
template <class... Out>
bool ClearOutputs(Out*... out) {
  // Nothing is written unless every pointer is set. Callers clear first, so their later error
  // returns leave zeros and not stale values.
  const bool all = ((out != nullptr) && ...);
  if (all) ((*out = 0), ...);
  return all;
}

real Sum(u64 n, const real* a) {
  real s = 0;
  for (u64 i = 0; i < n; ++i) s += a[i];
  return s;
}

}  // namespace

extern "C" QUOR_API StatusCode RArrSticksM1toM4(u64 n, const real* x, const real* a, real* mu,
                                                real* A1, real* M2, real* S2, real* M3, real* A3,
                                                real* M4, real* S4) {
  if (!ClearOutputs(mu, A1, M2, S2, M3, A3, M4, S4)) return ZQ_MISSING_OUTPUT_BUFFER;
  if (n == 0) return ZQ_OK;
  if (!x || !a) return ZQ_MISSING_INPUT;
  const real total = Sum(n, a);
  // The negated test also turns away a NaN sum. Single weights may be negative as long as the sum
  // is positive.
  if (!(total > 0)) return ZQ_ILLEGAL_DATA;
  const MomentSet m = Moments(
      n, total, [x](u64 i) { return x[i]; }, [a](u64 i) { return a[i]; });
  *mu = m.mu;
  *A1 = m.a1;
  *M2 = m.m2;
  *S2 = m.s2;
  *M3 = m.m3;
  *A3 = m.a3;
  *M4 = m.m4;
  *S4 = m.s4;
  return ZQ_OK;
}

// Divides each moment by the power of sigma that matches its degree, which makes it independent of
// the scale of x: sigma = 2 and a third moment of 16 give 2. The outputs hold the raw moments in
// between, so none of the pointers may be null. For n == 0 it returns 0 and the ratios are NaN.
extern "C" QUOR_API real RArrShapeSticksM1toM4(u64 n, const real* x, const real* a, real* mu,
                                               real* A1s, real* S2r, real* M3r, real* A3r,
                                               real* M4r, real* S4r) {
  real m2 = 0;
  if (RArrSticksM1toM4(n, x, a, mu, A1s, &m2, S2r, M3r, A3r, M4r, S4r) != ZQ_OK) return ___NAN;
  const real sigma = std::sqrt(m2);
  *A1s = Ratio(*A1s, sigma);
  *S2r = Ratio(*S2r, m2);
  *M3r = Ratio(*M3r, m2 * sigma);
  *A3r = Ratio(*A3r, m2 * sigma);
  *M4r = Ratio(*M4r, m2 * m2);
  *S4r = Ratio(*S4r, m2 * m2);
  return sigma;
}

// Spreads each stick over a box of the given width, with about k bins per width, and takes the
// moments of the histogram. The outputs are filled only at the very end, so a failure leaves them
// at 0. Note that a comes before x here.
extern "C" QUOR_API StatusCode RArrShapeProps(u64 n, const real* a, const real* x, real width,
                                              real* mu, real* count, real* A1s, real* sigma,
                                              real* S2r, real* M3r, real* A3r, real* M3A3,
                                              real* M4r, real* S4M4, u32 k) {
  if (!ClearOutputs(mu, count, A1s, sigma, S2r, M3r, A3r, M3A3, M4r, S4M4))
    return ZQ_MISSING_OUTPUT_BUFFER;
  if (n == 0) return ZQ_OK;
  if (!x || !a) return ZQ_MISSING_INPUT;
  if (!(width > 0) || std::isinf(width) || k == 0) return ZQ_ILLEGAL_ARGUMENT;
  u64 lowest = 0, highest = 0;
  RArrRangeMinMax(n, x, &lowest, &highest);
  const real lo = x[lowest] - 3 * width, hi = x[highest] + 3 * width;
  if (!std::isfinite(lo) || !std::isfinite(hi)) return ZQ_ILLEGAL_ARGUMENT;
  // The two range ends don't vouch for the values between them, so each position is tested before
  // it is turned into a bin index.
  for (u64 i = 0; i < n; ++i)
    if (!std::isfinite(x[i])) return ZQ_ILLEGAL_ARGUMENT;

  // An odd bin count, so that a bin sits at the middle of the range.
  const real bins = std::floor(static_cast<real>(k) * (hi - lo) / width + 0.5);
  // Tested before the cast, as converting a real beyond the range of u64 is undefined; NaN fails
  // the test too.
  if (!(bins < 9.0e18)) return ZQ_NO_MEMORY;
  u64 m = static_cast<u64>(bins);
  if (m % 2 == 0) ++m;
  // The first bin sits at lo and the last at hi, so m bins span m - 1 steps. Sticks from 0 to 4
  // with width 1 and k = 10 give the range -3 ... 7, 100 bins made 101, and a step of 0.1.
  const real step = (hi - lo) / static_cast<real>(m - 1);
  u32 status = ZQ_OK;
  OwnedReals bins_held;
  // The loop below only adds to the bins, so they have to start at 0.
  if (!bins_held.Allocate(&status, m, 1, true)) return status;
  real* histogram = bins_held.get();

  StatusCode result = ZQ_OK;
  for (u64 i = 0; i < n && result == ZQ_OK; ++i) {
    if (!(a[i] >= 0)) {
      result = ZQ_ILLEGAL_DATA;
      break;
    }
    // Both ends lie at least 2.5 widths inside the range, so neither is negative.
    const real first = std::floor((x[i] - lo - width / 2) / step + 0.5);
    const real last = std::floor((x[i] - lo + width / 2) / step + 0.5);
    // Every covered bin gets the full weight, not a share of it; dividing by the histogram's total
    // cancels that. In the example above a stick at 0 fills bins 25 to 35.
    for (u64 j = static_cast<u64>(first); j <= static_cast<u64>(last) && j < m; ++j)
      histogram[j] += a[i];
  }
  const real total = result == ZQ_OK ? Sum(m, histogram) : 0;
  if (result == ZQ_OK && !(total > 0)) result = ZQ_ILLEGAL_DATA;
  if (result == ZQ_OK) {
    real squares = 0;
    // The squared total over the sum of squares is the effective number of filled bins, and
    // dividing by k turns it into widths. One stick over 11 bins with k = 10 gives a count of 1.1.
    for (u64 j = 0; j < m; ++j) squares += histogram[j] * histogram[j];
    const MomentSet s = Moments(
        m, total, [lo, step](u64 j) { return lo + static_cast<real>(j) * step; },
        [histogram](u64 j) { return histogram[j]; });
    const real sd = std::sqrt(s.m2);
    *mu = s.mu;
    *count = total * total / squares / static_cast<real>(k);
    *A1s = Ratio(s.a1, sd);
    *sigma = sd;
    *S2r = Ratio(s.s2, s.m2);
    *M3r = Ratio(s.m3, s.m2 * sd);
    *A3r = Ratio(s.a3, s.m2 * sd);
    *M3A3 = Ratio(s.m3, s.a3);
    *M4r = Ratio(s.m4, s.m2 * s.m2);
    *S4M4 = Ratio(s.s4, s.m4);
  }
  return result;
}

// C needs max(K, 2) + 1 entries, and S one for each odd degree up to that order. Both stay
// untouched when an error is returned.
extern "C" QUOR_API StatusCode RArrShapesChebyshev(u64 n, const real* x, const real* a, i32 K,
                                                   real* C, real* S) {
  if (n == 0 || !x || !a) return ZQ_MISSING_INPUT;
  if (!C || !S) return ZQ_MISSING_OUTPUT_BUFFER;
  const u64 order = K < 3 ? 2 : static_cast<u64>(K);
  const real total = Sum(n, a);
  if (total == 0) return ZQ_DIVISION_BY_ZERO;
  real mu = 0, purity = 0, variance = 0;
  for (u64 i = 0; i < n; ++i) {
    const real w = a[i] / total;
    mu += w * x[i];
    purity += w * w;
  }
  for (u64 i = 0; i < n; ++i) variance += a[i] / total * (x[i] - mu) * (x[i] - mu);
  const real sd = std::sqrt(variance);
  if (sd == 0) return ZQ_DIVISION_BY_ZERO;

  for (u64 k = 3; k <= order; ++k) C[k] = 0;
  for (u64 j = 0; 2 * j + 1 <= order; ++j) S[j] = 0;
  // With this scale the mean of u is 0 and that of u * u is 1/2, so the means of T_1 and T_2 =
  // 2u^2 - 1 vanish. Their places in C are free for the centroid and the deviation.
  const real scale = std::sqrt(2.0) * sd;
  for (u64 i = 0; i < n; ++i) {
    const real w = a[i] / total, u = (x[i] - mu) / scale, sign = u < 0 ? -1.0 : 1.0;
    S[0] += w * std::fabs(u);
    real before = 1, t = u;  // T_(k-1) and T_k
    for (u64 k = 2; k <= order; ++k) {
      // The Chebyshev recurrence: u = 0.5 gives T_2 = -0.5, T_3 = -1 and T_4 = -0.5. It also holds
      // for u beyond 1, where the values grow quickly with k.
      const real next = 2 * u * t - before;
      before = t;
      t = next;
      if (k >= 3) C[k] += w * t;
      // Odd polynomials change sign with u, so sign * T_k(u) equals T_k(|u|), and S[j] collects
      // degree 2j + 1 just as S[0] does for degree 1.
      if (k >= 3 && k % 2 == 1) S[(k - 1) / 2] += sign * w * t;
    }
  }
  // The inverse purity is the effective number of sticks: four equal ones have purity 4 / 16 and
  // give 4.
  C[0] = 1 / purity;
  C[1] = mu;
  C[2] = sd;
  return ZQ_OK;
}
