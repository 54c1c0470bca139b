// The rates of a multi-exponential fit searched with its offset and amplitudes solved exactly:
// non-negative least squares over the amplitudes for given rates, a scan of rates between the
// window's limits and Levenberg and Marquardt's steps over the logarithms of the best rates.
#include "evaluation/fitting/multi_exp_rates.h"

#include <cmath>

#include "evaluation/fitting/fit_data.h"
#include "evaluation/fitting/multi_exp_fits.h"
#include "evaluation/fitting/normal_equations.h"
#include "quor/status.h"

namespace quor {
namespace {

// The scan's rates lie this far apart in their logarithm (a factor of 1.42), from the lower
// limit to the upper, at least kLeastScanRates and at most kMostScanRates of them, and never
// fewer than 2 k + 1 for k components.
constexpr real kScanStep = 0.35;
constexpr u64 kLeastScanRates = 8;
constexpr u64 kMostScanRates = 48;
// The scan tries every set of k of its rates while there are at most this many sets, else it
// moves one rate at a time.
constexpr u64 kMostScanSets = 20000;
constexpr u64 kMostSweeps = 20;
// The best sets of the scan (in different valleys) that the refinement starts from.
constexpr u64 kStarts = 8;
// The refinement of the log-rates by Levenberg and Marquardt's steps: the first damping (the
// part by which the diagonal of the normal equations is raised), the factor by which it falls
// after a step that lowers the squares and rises after one that does not, the largest, and the
// most steps; it stops once a step lowers the squares by less than kLeastPolishGain of them.
constexpr real kFirstDamping = 1e-3;
constexpr real kDampingFactor = 10;
constexpr real kMostDamping = 1e10;
constexpr u64 kMostPolishSteps = 50;
constexpr real kLeastPolishGain = 1e-9;
// After a refinement that ends with an amplitude at 0, each rate in turn tries every rate of
// the scan with the others where they ended: the refinement cannot move a rate whose amplitude
// has reached 0, where the sum of squares does not change with it. A move must lower the sum of
// squares by more than its rounding; the refinement then starts again from the moved rates, at
// most kMostRescans times.
constexpr real kRescanGain = 1e-12;
constexpr u64 kMostRescans = 3;
// A column whose part independent of the columns before it holds less than this part of its
// spread (in squares) takes no part in a solve: its rate repeats another's.
constexpr real kDependentColumn = 1e-10;

// n choose k, or kMostScanSets + 1 when that is more.
u64 Sets(u64 n, u64 k) {
  real sets = 1;
  for (u64 i = 0; i < k; ++i) {
    sets = sets * static_cast<real>(n - i) / static_cast<real>(i + 1);
    if (sets > static_cast<real>(kMostScanSets)) return kMostScanSets + 1;
  }
  return static_cast<u64>(sets + 0.5);
}

// The next set of k increasing indices below n after `index`; false after the last.
bool NextSet(u64 k, u64 n, u64* index) {
  u64 j = k;
  while (j > 0 && index[j - 1] == n - k + j - 1) --j;
  if (j == 0) return false;
  ++index[j - 1];
  for (u64 i = j; i < k; ++i) index[i] = index[i - 1] + 1;
  return true;
}

// Whether one of the k amplitudes is 0.
bool WithoutAmplitude(u64 k, const real* amplitudes) {
  for (u64 j = 0; j < k; ++j)
    if (amplitudes[j] == 0) return true;
  return false;
}

}  // namespace

// A set of the scan's rates (indices into rates_, ascending) and the sum of squares of its fit.
struct MultiExpRateSearch::Start {
  u64 index[kMostScanRates];
  real squares;
};

StatusCode MultiExpRateSearch::Take(u64 count, const real* x, const real* y, u64 most) {
  if (most == 0 || 2 * most + 1 > kMostScanRates || 2 * most + 1 > count)
    return ZQ_ILLEGAL_ARGUMENT;
  count_ = count;
  x_ = x;
  products_ = false;
  scale_ = FitNormalizationScale(kFitNormalize, y, count);
  MultiExpRateLimits(x, count, &lowest_, &highest_);
  const real span = std::log(highest_ / lowest_);
  real g = std::ceil(span / kScanStep) + 1;
  const real least =
      static_cast<real>(kLeastScanRates > 2 * most + 1 ? kLeastScanRates : 2 * most + 1);
  if (!(g >= least)) g = least;
  if (g > kMostScanRates) g = kMostScanRates;
  grid_ = static_cast<u64>(g);
  // A solve takes up to `most` rates, or every rate of the scan.
  const u64 capacity = most > grid_ ? most : grid_;
  u32 status = ZQ_OK;
  if (!ys_.Allocate(&status, count, 1) || !rates_.Allocate(&status, grid_, 1) ||
      !means_.Allocate(&status, grid_, 1) || !centred_.Allocate(&status, count, grid_) ||
      !gram_.Allocate(&status, grid_, grid_) || !ty_.Allocate(&status, grid_, 1) ||
      !columns_.Allocate(&status, count, capacity) ||
      !columnMeans_.Allocate(&status, capacity, 1) ||
      !normal_.Allocate(&status, capacity, capacity + 2) ||
      !factor_.Allocate(&status, capacity, capacity + 3) ||
      !steps_.Allocate(&status, count + 2 * most + 2, most + 2) ||
      !setSquares_.Allocate(&status, Sets(grid_, most), 1))
    return status;
  real* ys = ys_.get();
  yMean_ = 0;
  for (u64 i = 0; i < count; ++i) {
    ys[i] = y[i] / scale_;
    yMean_ += ys[i];
  }
  yMean_ /= static_cast<real>(count);
  yySquares_ = 0;
  for (u64 i = 0; i < count; ++i) yySquares_ += (ys[i] - yMean_) * (ys[i] - yMean_);
  // The scan's columns less their means, their products with the values and each its own.
  real* rates = rates_.get();
  for (u64 j = 0; j < grid_; ++j) {
    rates[j] = j + 1 == grid_
                   ? highest_
                   : lowest_ * std::exp(span * static_cast<real>(j) / static_cast<real>(grid_ - 1));
    real* column = centred_.get() + j * count;
    real mean = 0;
    for (u64 i = 0; i < count; ++i) {
      column[i] = std::exp(-rates[j] * x[i]);
      mean += column[i];
    }
    mean /= static_cast<real>(count);
    means_.get()[j] = mean;
    real t = 0, q = 0;
    for (u64 i = 0; i < count; ++i) {
      column[i] -= mean;
      t += column[i] * (ys[i] - yMean_);
      q += column[i] * column[i];
    }
    ty_.get()[j] = t;
    gram_.get()[j * grid_ + j] = q;
  }
  return ZQ_OK;
}

void MultiExpRateSearch::TakeProducts() {
  if (products_) return;
  const real* centred = centred_.get();
  real* gram = gram_.get();
  for (u64 j = 0; j < grid_; ++j)
    for (u64 l = 0; l < j; ++l) {
      real s = 0;
      for (u64 i = 0; i < count_; ++i) s += centred[j * count_ + i] * centred[l * count_ + i];
      gram[j * grid_ + l] = gram[l * grid_ + j] = s;
    }
  products_ = true;
}

void MultiExpRateSearch::SetColumn(u64 j, real rate) {
  real* c = columns_.get() + j * count_;
  real mean = 0;
  for (u64 i = 0; i < count_; ++i) {
    c[i] = std::exp(-rate * x_[i]);
    mean += c[i];
  }
  columnMeans_.get()[j] = mean / static_cast<real>(count_);
}

void MultiExpRateSearch::SetScanColumn(u64 j, u64 g) {
  real* c = columns_.get() + j * count_;
  const real* centred = centred_.get() + g * count_;
  const real mean = means_.get()[g];
  for (u64 i = 0; i < count_; ++i) c[i] = centred[i] + mean;
  columnMeans_.get()[j] = mean;
}

real MultiExpRateSearch::Solve(u64 k, const real* rates, real* amplitudes, real* offset) {
  for (u64 j = 0; j < k; ++j) SetColumn(j, rates[j]);
  return SolveColumns(k, amplitudes, offset);
}

real MultiExpRateSearch::SolveColumns(u64 k, real* amplitudes, real* offset) {
  const u64 n = count_;
  const real* ys = ys_.get();
  const real* columns = columns_.get();
  const real* means = columnMeans_.get();
  real* gram = normal_.get();  // k x k, then the products with the values and the amplitudes
  real* t = gram + k * k;
  real* a = t + k;
  for (u64 j = 0; j < k; ++j) {
    const real* cj = columns + j * n;
    real s = 0;
    for (u64 i = 0; i < n; ++i) s += (cj[i] - means[j]) * (ys[i] - yMean_);
    t[j] = s;
    for (u64 q = 0; q <= j; ++q) {
      const real* cq = columns + q * n;
      real g = 0;
      for (u64 i = 0; i < n; ++i) g += (cj[i] - means[j]) * (cq[i] - means[q]);
      gram[j * k + q] = gram[q * k + j] = g;
    }
  }
  // The values less their mean and the columns less theirs leave the offset free: it is the
  // values' mean less the amplitudes' share of the columns' means.
  u64 set[kMostScanRates];
  unsigned char marks[kMostScanRates];
  const NonNegativeScratch work{factor_.get(), factor_.get() + k * k, set, marks};
  if (!SolvePositive(gram, k, t, k, kDependentColumn, work, a))
    NonNegativeNormal(gram, k, t, k, std::sqrt(kDependentColumn * yySquares_), kDependentColumn,
                      work, a);
  // The squares summed over the residuals themselves: amplitudes that carry the rounding of the
  // normal equations change them only to second order.
  real b = yMean_;
  for (u64 j = 0; j < k; ++j) b -= a[j] * means[j];
  real squares = 0;
  for (u64 i = 0; i < n; ++i) {
    real m = b;
    for (u64 j = 0; j < k; ++j) m += a[j] * columns[j * n + i];
    squares += (ys[i] - m) * (ys[i] - m);
  }
  *offset = b * scale_;
  for (u64 j = 0; j < k; ++j) amplitudes[j] = a[j] * scale_;
  return squares;
}

// The sum of squares of the fit of the scan's rates `index` (k of them); infinite where an
// amplitude would not be positive or the columns repeat.
real MultiExpRateSearch::GridSquares(u64 k, const u64* index) {
  real* l = factor_.get();
  real* z = l + k * k;
  if (!FactorColumns(gram_.get(), grid_, index, k, kDependentColumn, l, k)) return INFINITY;
  const real explained = SubstituteFactor(l, k, k, ty_.get(), index, z, z);
  for (u64 j = 0; j < k; ++j)
    if (!(z[j] > 0)) return INFINITY;
  return yySquares_ - explained;
}

void MultiExpRateSearch::Scan(u64 k, Start* starts, u64* found) {
  // Every set's squares, by its rank among the sets (the combinatorial number system: the sum
  // of C(index_j, j + 1)).
  u64 choose[kMostScanRates + 1][kMostScanRates / 2 + 1] = {};
  for (u64 n = 0; n <= grid_; ++n) {
    choose[n][0] = 1;
    for (u64 r = 1; r <= n && r <= k; ++r) choose[n][r] = choose[n - 1][r - 1] + choose[n - 1][r];
  }
  auto rank = [&](const u64* index) {
    u64 r = 0;
    for (u64 j = 0; j < k; ++j) r += choose[index[j]][j + 1];
    return r;
  };
  real* squares = setSquares_.get();
  u64 index[kMostScanRates];
  for (u64 j = 0; j < k; ++j) index[j] = j;
  do squares[rank(index)] = GridSquares(k, index);
  while (NextSet(k, grid_, index));
  // The starts: the sets that fit best among those that no move of one rate to the scan's next
  // rate improves, each in a valley of its own.
  *found = 0;
  for (u64 j = 0; j < k; ++j) index[j] = j;
  do {
    const real own = squares[rank(index)];
    if (!std::isfinite(own) || (*found == kStarts && !(own < starts[kStarts - 1].squares)))
      continue;
    bool least = true;
    for (u64 j = 0; j < k && least; ++j) {
      const u64 kept = index[j];
      if (kept > 0 && (j == 0 || index[j - 1] + 1 < kept)) {
        index[j] = kept - 1;
        least = !(squares[rank(index)] < own);
      }
      if (least && kept + 1 < grid_ && (j + 1 == k || kept + 1 < index[j + 1])) {
        index[j] = kept + 1;
        least = !(squares[rank(index)] < own);
      }
      index[j] = kept;
    }
    if (!least) continue;
    u64 slot = *found < kStarts ? (*found)++ : kStarts - 1;
    for (u64 j = 0; j < k; ++j) starts[slot].index[j] = index[j];
    starts[slot].squares = own;
    // Best first.
    for (; slot > 0 && starts[slot].squares < starts[slot - 1].squares; --slot) {
      const Start kept = starts[slot - 1];
      starts[slot - 1] = starts[slot];
      starts[slot] = kept;
    }
  } while (NextSet(k, grid_, index));
}

void MultiExpRateSearch::Sweep(u64 k, Start* start) {
  // The rates spread evenly over the scan's, then one rate at a time moved to the scan's rate
  // that fits best with the others.
  for (u64 j = 0; j < k; ++j) start->index[j] = (2 * j + 1) * grid_ / (2 * k);
  start->squares = GridSquares(k, start->index);
  for (u64 round = 0; round < kMostSweeps; ++round) {
    bool moved = false;
    for (u64 j = 0; j < k; ++j) {
      const u64 kept = start->index[j];
      u64 best = kept;
      for (u64 g = 0; g < grid_; ++g) {
        bool taken = false;
        for (u64 q = 0; q < k; ++q) taken = taken || start->index[q] == g;
        if (taken) continue;
        start->index[j] = g;
        const real squares = GridSquares(k, start->index);
        start->index[j] = kept;
        if (squares < start->squares) {
          start->squares = squares;
          best = g;
        }
      }
      start->index[j] = best;
      moved = moved || best != kept;
    }
    if (!moved) break;
  }
}

void MultiExpRateSearch::FindStarts(u64 k, Start* starts, u64* found) {
  if (k > 1) TakeProducts();
  if (Sets(grid_, k) <= kMostScanSets) {
    Scan(k, starts, found);
    return;
  }
  Sweep(k, &starts[0]);
  *found = std::isfinite(starts[0].squares) ? 1 : 0;
}

void MultiExpRateSearch::Polish(u64 k, real* logRates, real* amplitudes, real* offset,
                                real* squares) {
  const u64 n = count_;
  const real lower = std::log(lowest_), upper = std::log(highest_);
  real rates[kMostScanRates], trial[kMostScanRates], trialAmplitudes[kMostScanRates], trialOffset;
  for (u64 j = 0; j < k; ++j) {
    if (logRates[j] < lower) logRates[j] = lower;
    if (logRates[j] > upper) logRates[j] = upper;
    rates[j] = std::exp(logRates[j]);
  }
  *squares = Solve(k, rates, amplitudes, offset);
  real damping = kFirstDamping;
  // The Jacobian of the residuals in the moving log-rates (n x m), its products and those
  // raised by the damping, the gradient, the step and the residuals.
  real* jacobian = steps_.get();
  real* normal = jacobian + n * k;
  real* raised = normal + k * k;
  real* gradient = raised + k * k;
  real* step = gradient + k;
  real* residuals = step + k;
  for (u64 round = 0; round < kMostPolishSteps; ++round) {
    // The solve of the present rates: its columns, their means and products, the amplitudes.
    const real* columns = columns_.get();
    const real* gram = normal_.get();
    const real* means = columnMeans_.get();
    const real* a = gram + k * k + k;
    real b = yMean_;
    for (u64 j = 0; j < k; ++j) b -= a[j] * means[j];
    u64 active[kMostScanRates], kept = 0, moving[kMostScanRates], m = 0;
    for (u64 j = 0; j < k; ++j)
      if (a[j] > 0) active[kept++] = j;
    real* factor = factor_.get();
    if (kept > 0 && !FactorColumns(gram, k, active, kept, kDependentColumn, factor, kept)) break;
    // Column q of the Jacobian of the residuals of the solved fit, as Golub and Pereyra give it
    // (sign aside): the model's change with log-rate j, a_j dcol_j / dlogR_j = -a_j R_j x col_j,
    // less its projection on the offset and the columns with amplitude (the change that the
    // solved amplitudes take up), plus the change of those amplitudes themselves with column j,
    // (dcol_j . r) times the columns' share G^-1 e_q.
    const real* ys = ys_.get();
    for (u64 i = 0; i < n; ++i) {
      real model = b;
      for (u64 j = 0; j < k; ++j) model += a[j] * columns[j * n + i];
      residuals[i] = ys[i] - model;
    }
    for (u64 q = 0; q < kept; ++q) {
      const u64 j = active[q];
      real* d = jacobian + m * n;
      real mean = 0, along = 0;
      for (u64 i = 0; i < n; ++i) {
        const real change = -rates[j] * x_[i] * columns[j * n + i];
        along += change * residuals[i];
        d[i] = a[j] * change;
        mean += d[i];
      }
      mean /= static_cast<real>(n);
      real rhs[kMostScanRates], z[kMostScanRates], share[kMostScanRates];
      for (u64 p = 0; p < kept; ++p) {
        const u64 c = active[p];
        real t = 0;
        for (u64 i = 0; i < n; ++i) t += (columns[c * n + i] - means[c]) * (d[i] - mean);
        rhs[p] = t;
      }
      SubstituteFactor(factor, kept, kept, rhs, nullptr, z, z);
      for (u64 p = 0; p < kept; ++p) rhs[p] = p == q ? 1.0 : 0.0;
      SubstituteFactor(factor, kept, kept, rhs, nullptr, share, share);
      for (u64 p = 0; p < kept; ++p) z[p] -= along * share[p];
      real g = 0;
      for (u64 i = 0; i < n; ++i) {
        real v = d[i] - mean;
        for (u64 p = 0; p < kept; ++p) v -= z[p] * (columns[active[p] * n + i] - means[active[p]]);
        d[i] = v;
        g += v * residuals[i];
      }
      // A rate at a limit that the residuals would take beyond it stays there.
      if ((logRates[j] <= lower && g < 0) || (logRates[j] >= upper && g > 0)) continue;
      gradient[m] = g;
      moving[m++] = j;
    }
    if (m == 0) break;
    for (u64 p = 0; p < m; ++p)
      for (u64 q = 0; q <= p; ++q) {
        real s = 0;
        for (u64 i = 0; i < n; ++i) s += jacobian[p * n + i] * jacobian[q * n + i];
        normal[p * m + q] = normal[q * m + p] = s;
      }
    // Levenberg and Marquardt: the Gauss-Newton step with each diagonal raised by the damping,
    // taken when it lowers the squares (the damping then falls), else the damping rises.
    bool taken = false;
    real previous = *squares;
    while (!taken && damping <= kMostDamping) {
      if (!DampedStep(normal, gradient, m, damping, 0.0, kDependentColumn, raised, step)) {
        damping *= kDampingFactor;
        continue;
      }
      for (u64 j = 0; j < k; ++j) trial[j] = logRates[j];
      for (u64 p = 0; p < m; ++p) {
        real& t = trial[moving[p]];
        t += step[p];
        if (t < lower) t = lower;
        if (t > upper) t = upper;
      }
      for (u64 j = 0; j < k; ++j) rates[j] = std::exp(trial[j]);
      const real next = Solve(k, rates, trialAmplitudes, &trialOffset);
      if (next < *squares) {
        taken = true;
        *squares = next;
        for (u64 j = 0; j < k; ++j) {
          logRates[j] = trial[j];
          amplitudes[j] = trialAmplitudes[j];
        }
        *offset = trialOffset;
        damping /= kDampingFactor;
      } else {
        damping *= kDampingFactor;
      }
    }
    if (!taken) {
      // Back to the solve of the rates kept.
      for (u64 j = 0; j < k; ++j) rates[j] = std::exp(logRates[j]);
      *squares = Solve(k, rates, amplitudes, offset);
      break;
    }
    if (previous - *squares <= kLeastPolishGain * previous) break;
  }
}

bool MultiExpRateSearch::Rescan(u64 k, real* logRates, real* squares) {
  real amplitudes[kMostScanRates], offset;
  bool moved = false;
  for (u64 j = 0; j < k; ++j) {
    for (u64 q = 0; q < k; ++q)
      if (q != j) SetColumn(q, std::exp(logRates[q]));
    u64 best = grid_;
    for (u64 g = 0; g < grid_; ++g) {
      SetScanColumn(j, g);
      const real trial = SolveColumns(k, amplitudes, &offset);
      if (trial < *squares * (1 - kRescanGain)) {
        *squares = trial;
        best = g;
      }
    }
    if (best == grid_) continue;
    logRates[j] = std::log(rates_.get()[best]);
    moved = true;
  }
  return moved;
}

void MultiExpRateSearch::Find(u64 k, real* amplitudes, real* rates, real* offset, real* rms) {
  Start starts[kStarts];
  u64 found;
  FindStarts(k, starts, &found);
  if (found == 0) {
    // No set of the scan's rates fits with every amplitude positive: the rates spread evenly.
    for (u64 j = 0; j < k; ++j) starts[0].index[j] = (2 * j + 1) * grid_ / (2 * k);
    found = 1;
  }
  real best = INFINITY;
  real logRates[kMostScanRates], trialAmplitudes[kMostScanRates], trialOffset, squares;
  for (u64 s = 0; s < found; ++s) {
    for (u64 j = 0; j < k; ++j) logRates[j] = std::log(rates_.get()[starts[s].index[j]]);
    Polish(k, logRates, trialAmplitudes, &trialOffset, &squares);
    for (u64 round = 0; round < kMostRescans && WithoutAmplitude(k, trialAmplitudes) &&
                        Rescan(k, logRates, &squares);
         ++round)
      Polish(k, logRates, trialAmplitudes, &trialOffset, &squares);
    if (s > 0 && !(squares < best)) continue;
    best = squares;
    for (u64 j = 0; j < k; ++j) {
      rates[j] = std::exp(logRates[j]);
      amplitudes[j] = trialAmplitudes[j];
    }
    *offset = trialOffset;
  }
  *rms = std::sqrt(best / static_cast<real>(count_)) * std::fabs(scale_);
}

}  // namespace quor
