// Means, norms, distances, spreads and one-pass statistics of real arrays, built on the sums of
// sums.cpp and runtime/numbers/sum_kernels.h so that every mean adds its items in the same order
// as the sum it names.
#include <cmath>

#include "quor/arrays_means.h"
#include "quor/arrays_search.h"
#include "quor/arrays_sums.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/special_means.h"
#include "quor/status.h"
#include "runtime/numbers/power_kernels.h"
#include "runtime/numbers/sum_kernels.h"

using namespace quor;

namespace {

inline bool NoData(u64 n, const real* x) { return !x || n == 0; }

inline real Count(u64 n) { return static_cast<real>(n); }

inline bool IsFinite(real v) { return std::isfinite(v); }

// The sum of squares of item(0 .. n-1) as scale^2 * q, scaled by the largest magnitude seen so
// far: no square of a large item is formed, and tiny items keep their digits. Zero and NaN items
// are skipped.
struct ScaledSquares {
  real scale = 0.0, q = 1.0;
  real Root(real divisor) const { return scale * std::sqrt(q / divisor); }
};

template <class Item>
ScaledSquares SumOfScaledSquares(u64 n, Item item) {
  ScaledSquares s;
  for (u64 i = 0; i < n; ++i) {
    const real d = RealAbs(item(i));
    if (!(d > 0)) continue;
    if (d > s.scale) {
      const real r = s.scale / d;
      s.q = 1.0 + s.q * (r * r);
      s.scale = d;
    } else {
      const real r = d / s.scale;
      s.q += r * r;
    }
  }
  return s;
}

// Below this a mean of squares may hold squares that underflowed (below ___MinRegularReal they
// keep fewer digits than a double, below ___MinReal nothing at all).
inline real SmallestSafeMeanOfSquares() { return ___MinRegularReal / ___EpsReal; }

// sqrt(mean_of_squares) where the mean of squares is sound; otherwise the same root from the
// scaled squares of item(i), which neither overflow nor underflow.
template <class Item>
real RootMeanSquare(u64 n, real mean_of_squares, Item item) {
  const bool overflowed = std::isinf(mean_of_squares);
  const bool underflowed = mean_of_squares < SmallestSafeMeanOfSquares();
  if (!overflowed && !underflowed) return std::sqrt(mean_of_squares);
  return SumOfScaledSquares(n, item).Root(Count(n));
}

// The sum of term(x[i] - x[i-1]) over i = 1 .. n-1; 0 for a missing array.
template <class Term>
real SumOfDifferences(u64 n, const real* x, Term term) {
  if (NoData(n, x)) return 0.0;
  real s = 0.0;
  for (u64 i = 1; i < n; ++i) s += term(x[i] - x[i - 1]);
  return s;
}

// A power sum that is itself undefined or infinite is the mean; else sum / root.
inline real PowerMean(real sum, real root) { return IsFinite(sum) ? sum / root : sum; }

// The geometric mean of three items or more: sum of ln|x| with the parity of the negatives.
real GeometricMeanOfMany(u64 n, const real* x, bool absolute) {
  real logs = 0.0;
  bool odd = false;
  for (u64 i = 0; i < n; ++i) {
    if (x[i] == 0) return 0.0;
    if (x[i] < 0) odd = !odd;
    logs += rLog(RealAbs(x[i]));
  }
  if (odd && !absolute) return ___NAN;
  return rExp(logs / Count(n));
}

// n / sum (1 / term(x)); 0 as soon as an item is 0.
template <class Term>
bool HarmonicSum(u64 n, const real* x, Term term, real* sum) {
  real s = 0.0;
  for (u64 i = 0; i < n; ++i) {
    if (x[i] == 0) return false;
    s += 1.0 / term(x[i]);
  }
  *sum = s;
  return true;
}

template <class Term>
real HarmonicMean(u64 n, const real* x, Term term) {
  if (NoData(n, x)) return ___NAN;
  real s;
  if (!HarmonicSum(n, x, term, &s)) return 0.0;
  return Count(n) / s;
}

inline real Ratio(real numerator, real denominator) {
  return denominator == 0 ? ___NAN : numerator / denominator;
}

// Walk of the cumulative shares of a and b; weight(k) is the weight of index k. Returns
// sqrt(sum (A - B)^2 / sum of weights).
template <class Weight>
real CumulativeShareDistance(u64 n, const real* a, const real* b, Weight weight) {
  const real sa = RArrSum(n, a, 0), sb = RArrSum(n, b, 0);
  real shares_a = 0.0, shares_b = 0.0, total = 0.0, weights = 0.0;
  for (u64 k = 0; k < n; ++k) {
    const real g = weight(k);
    weights += g;
    shares_a += g * a[k] / sa;
    shares_b += g * b[k] / sb;
    const real d = shares_a - shares_b;
    total += d * d;
  }
  return std::sqrt(total / weights);
}

}  // namespace

extern "C" QUOR_API real RArrMeanA(u64 n, const real* x) { return MeanOfItems(n, x); }

extern "C" QUOR_API real RArrAbsMeanA(u64 n, const real* x) {
  if (NoData(n, x)) return ___NAN;
  return MeanOfSum(n, RArrAbsSum(n, x, 1), [x](u64 i) { return RealAbs(x[i]); });
}

extern "C" QUOR_API real RArrMeanG(u64 n, const real* x) {
  if (NoData(n, x)) return ___NAN;
  if (n == 1) return x[0];
  if (n == 2) return rMeanG(x[0], x[1]);
  return GeometricMeanOfMany(n, x, false);
}

extern "C" QUOR_API real RArrAbsMeanG(u64 n, const real* x) {
  if (NoData(n, x)) return ___NAN;
  if (n == 1) return RealAbs(x[0]);
  if (n == 2) return rMeanG(RealAbs(x[0]), RealAbs(x[1]));
  return GeometricMeanOfMany(n, x, true);
}

extern "C" QUOR_API real RArrMeanH(u64 n, const real* x) {
  return HarmonicMean(n, x, [](real v) { return v; });
}

extern "C" QUOR_API real RArrAbsMeanH(u64 n, const real* x) { return HarmonicMean(n, x, RealAbs); }

extern "C" QUOR_API real RArrMeanH2(u64 n, const real* x) {
  const real h = HarmonicMean(n, x, [](real v) { return v * v; });
  return std::sqrt(h);
}

extern "C" QUOR_API real RArrMeanAGM(u64 n, const real* x) {
  if (NoData(n, x)) return 0.0;
  const real g = RArrMeanG(n, x);
  if (!IsFinite(g)) return g;
  return rMeanAGM(RArrMeanA(n, x), g);
}

extern "C" QUOR_API real RArrMeanHoelder(u64 n, const real* x, real p) {
  if (p == 0) return RArrMeanG(n, x);
  return PowerMean(RArrAbsHoelderSum(n, x, p), rPow(Count(n), 1.0 / p));
}

extern "C" QUOR_API real RArrMeanHoelderI(u64 n, const real* x, i64 k) {
  if (k == 0) return RArrMeanG(n, x);
  return PowerMean(RArrHoelderSumI(n, x, k), rPow(Count(n), 1.0 / static_cast<real>(k)));
}

extern "C" QUOR_API real RArrMeanLehmer(u64 n, const real* x, real p) {
  if (p == 0) return RArrMeanH(n, x);
  if (p == 1) return RArrMeanA(n, x);
  return Ratio(RArrAbsSumOfPowers(n, x, p), RArrAbsSumOfPowers(n, x, p - 1));
}

extern "C" QUOR_API real RArrMeanLehmerI(u64 n, const real* x, i64 k) {
  if (k == 0) return RArrMeanH(n, x);
  if (k == 1) return RArrMeanA(n, x);
  return Ratio(RArrSumOfPowersI(n, x, k), RArrSumOfPowersI(n, x, k - 1));
}

extern "C" QUOR_API real RArrMeanRms(u64 n, const real* x) {
  return NoData(n, x) ? ___NAN : RArrSumOfPowersI(n, x, 2) / Count(n);
}

extern "C" QUOR_API real RArrRms(u64 n, const real* x) {
  if (NoData(n, x)) return ___NAN;
  return RootMeanSquare(n, RArrSumOfPowersI(n, x, 2) / Count(n), [x](u64 i) { return x[i]; });
}

extern "C" QUOR_API real RArrNormL1(u64 n, const real* x) { return RArrAbsMax(n, x, nullptr); }

extern "C" QUOR_API real RArrNormL2(u64 n, const real* x) {
  if (NoData(n, x)) return ___NAN;
  return SumOfScaledSquares(n, [x](u64 i) { return x[i]; }).Root(1.0);
}

extern "C" QUOR_API real RArrMetricL1(u64 n, const real* a, const real* b) {
  if (NoData(n, a) || !b) return ___NAN;
  real largest = 0.0;
  for (u64 i = 0; i < n; ++i) {
    const real d = RealAbs(a[i] - b[i]);
    if (d > largest) largest = d;
  }
  return largest;
}

extern "C" QUOR_API real RArrMetricL2(u64 n, const real* a, const real* b) {
  if (NoData(n, a) || !b) return ___NAN;
  return SumOfScaledSquares(n, [a, b](u64 i) { return a[i] - b[i]; }).Root(1.0);
}

extern "C" QUOR_API real RArrMetricVesks(u64 n, const real* a, const real* b) {
  if (NoData(n, a) || !b) return ___NAN;
  return CumulativeShareDistance(n, a, b, [](u64) { return 1.0; });
}

extern "C" QUOR_API real RArrMetricVesksLoc(u64 n, const real* a, const real* b, i64 low, i64 high,
                                            real width) {
  if (NoData(n, a) || !b) return ___NAN;
  if (low > high) {
    const i64 t = low;
    low = high;
    high = t;
  }
  const i64 last = n - 1 > static_cast<u64>(INT64_MAX) ? INT64_MAX : static_cast<i64>(n - 1);
  if (low < 0) low = 0;
  if (high > last) high = last;
  const real w = width > 0 ? width : 0.1;
  const real lo = static_cast<real>(low), hi = static_cast<real>(high);
  return CumulativeShareDistance(n, a, b, [lo, hi, w](u64 index) {
    const real k = static_cast<real>(index);
    if (k < lo) return rExp(-((lo - k) / w) * ((lo - k) / w));
    if (k > hi) return rExp(-((k - hi) / w) * ((k - hi) / w));
    return 1.0;
  });
}

extern "C" QUOR_API real RArrVariance(u64 n, const real* x, real* mean) {
  return VarianceOfItems(n, x, mean);
}

extern "C" QUOR_API real RArrAbsVariance(u64 n, const real* x, real* mean) {
  return PopulationVariance(n, x, RArrAbsMeanA(n, x), mean, RealAbs);
}

extern "C" QUOR_API real RArrStd(u64 n, const real* x, real* mean) {
  real m;
  const real variance = RArrVariance(n, x, &m);
  if (mean) *mean = m;
  if (NoData(n, x) || n < 2) return ___NAN;
  // Deviations near the top of the range square to infinity: take their scaled norm instead.
  return RootMeanSquare(n, variance, [x, m](u64 i) { return x[i] - m; });
}

extern "C" QUOR_API real RArrVariation(u64 n, const real* x) {
  return SumOfDifferences(n, x, RealAbs);
}

extern "C" QUOR_API real RArrVariationPls(u64 n, const real* x) {
  return SumOfDifferences(n, x, [](real d) { return d > 0 ? d : 0.0; });
}

extern "C" QUOR_API real RArrVariationMns(u64 n, const real* x) {
  return SumOfDifferences(n, x, [](real d) { return d < 0 ? -d : 0.0; });
}

extern "C" QUOR_API StatusCode RArrStatistics(u64 n, const real* x, ArrayStatistics* record) {
  if (NoData(n, x)) return ZQ_MISSING_INPUT;
  if (!record) return ZQ_MISSING_OUTPUT_BUFFER;
  ArrayStatistics r{};
  r.largest = r.smallest = x[0];
  r.largest_index = r.smallest_index = r.smallest_modulus_index = 0;
  r.smallest_modulus = RealAbs(x[0]);
  real sum = x[0], squares = x[0] * x[0], variation = 0.0;
  for (u64 i = 1; i < n; ++i) {
    const real v = x[i];
    if (v > r.largest) {
      r.largest = v;
      r.largest_index = i;
    } else if (v < r.smallest) {
      r.smallest = v;
      r.smallest_index = i;
    }
    if (RealAbs(v) < r.smallest_modulus) {
      r.smallest_modulus = RealAbs(v);
      r.smallest_modulus_index = i;
    }
    sum += v;
    squares += v * v;
    variation += RealAbs(v - x[i - 1]);
  }
  r.largest_modulus = RealAbs(r.largest);
  r.largest_modulus_index = r.largest_index;
  if (RealAbs(r.smallest) > r.largest_modulus) {
    r.largest_modulus = RealAbs(r.smallest);
    r.largest_modulus_index = r.smallest_index;
  }
  r.range = r.largest - r.smallest;
  r.modulus_range = r.largest_modulus - r.smallest_modulus;
  r.mean = MeanOfSum(n, sum, [x](u64 i) { return x[i]; });
  r.rms = RootMeanSquare(n, squares / Count(n), [x](u64 i) { return x[i]; });
  // sqrt(mean of the squares - mean^2), factored so that no square is formed.
  const real m = RealAbs(r.mean);
  r.spread = r.rms > m ? std::sqrt(r.rms - m) * std::sqrt(r.rms + m) : 0.0;
  r.total_variation = variation;
  *record = r;
  return ZQ_OK;
}
