// The scan and the polish of separable models: linear least squares (non-negative where asked)
// at every point of the nonlinear parameters, a scan over their grids within a budget, the
// simplex in the nonlinear parameters from the best points of distinct valleys, moves of the
// best fits' terms one at a time (each over its own grids, then Levenberg-Marquardt), and
// samples of the best fit's pairs of terms, about the best fit and over the box of every grid.
#include "evaluation/fitting/separable_scan.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <new>
#include <unordered_map>
#include <utility>

#include "evaluation/fitting/fit_data.h"
#include "evaluation/fitting/minimizer.h"
#include "evaluation/fitting/normal_equations.h"

namespace quor {
namespace {

// Points the scan scores at most (over every point of the shared parameters); the grids thin
// out by kThinning until the scan stays within it, and no further than kSparsest.
constexpr real kScanBudget = 20000;
constexpr real kThinning = 0.85;
constexpr real kSparsest = 0.05;
// The scan points polished after the starts: the kSurveyed best of those that no neighbour
// lowers are polished briefly, each twice: by the simplex (kQuickCalls, kQuickTolerance) and
// then kSettleIterations steps of Levenberg-Marquardt, and by kQuickIterations steps of
// Levenberg-Marquardt alone (which leaves the start's valley more readily, the simplex less).
// The kPolished best of the distinct valleys that gives are polished to the end by
// Levenberg-Marquardt, and the kRefined best of those by the simplex and Levenberg-Marquardt
// again. Starts that are not scan points take part, and points and fits count as distinct, when
// their sums of squares differ by more than kSameStart (a term added where it changes nothing
// leaves the rest's sum alike; a term that runs along a flat valley leaves it alike too).
constexpr u64 kSurveyed = 16;
constexpr u64 kPolished = 8;
constexpr u64 kRefined = 2;
constexpr u64 kQuickCalls = 25;
constexpr real kQuickTolerance = 1e-2;
constexpr u64 kSettleIterations = 5;
constexpr u64 kQuickIterations = 10;
constexpr real kSameStart = 1e-4;
constexpr real kSameSquares = 1e-7;
// Two points are in one valley when no parameter of theta (alike terms in one order) differs by
// more than kSameValley; two fits are one when none differs by more than kSameFit. Without shared
// parameters and with kOneTermApart terms or more, points whose parameters differ so in one term
// alone are in one valley too: the moves of one term explore those from the best fits, and the
// points of a valley where a term is loosely held (its place differing from point to point) no
// longer take every place of the polish.
constexpr real kSameValley = 0.5;
constexpr real kSameFit = 1e-3;
constexpr u64 kOneTermApart = 3;
// Levenberg-Marquardt in the nonlinear parameters: the forward difference of the Jacobian (of a
// parameter's size, or of 1), the first damping, the least one and the tries to find a lower
// point, the floor of the scaling diagonal (of its largest entry), the longest step in any
// parameter, the part of the squares below which a step's gain ends the search, and its budget.
constexpr real kDifference = 1e-7;
constexpr real kFirstDamping = 1e-3;
constexpr real kLeastDamping = 1e-12;
constexpr u64 kDampingTries = 8;
constexpr real kDampingFloor = 1e-9;
constexpr real kLargestStep = 2;
constexpr real kSettled = 1e-10;
constexpr u64 kLevenbergIterations = 200;
// Moves of one term of each of the kRelocatedFits best fits (kManyTermsRelocatedFits with
// kManyTerms terms or more, whose best fit more often lies below a valley further down the list of
// polished fits): its grids kRelocationDensity as dense as the scan's finest, the kRelocations best
// points polished, kRelocationRounds sweeps over the terms at most. After two terms traded their
// correlation times (in the first sweep), each of them that has other parameters moves too, its
// kTradedRelocations best points polished. Where the model gives a term's parameters values beyond
// the scan's grids (FarGrid), the moves of that term take those too, on grids kFarDensity as dense
// as the scan's finest (the shapes out there are steep or peak sharply at their correlation time,
// and sparser grids step over their valleys), and the kFarRelocations best points among the far
// values are polished besides.
constexpr u64 kRelocatedFits = 3;
constexpr u64 kManyTerms = 3;
constexpr u64 kManyTermsRelocatedFits = 5;
constexpr real kRelocationDensity = 0.5;
constexpr u64 kRelocations = 2;
constexpr u64 kRelocationRounds = 3;
constexpr u64 kTradedRelocations = 1;
constexpr real kFarDensity = 1;
constexpr u64 kFarRelocations = 2;
// The moves of one term also score the model's points at the limits of the term's shapes
// (LimitPoints), the other terms held, and polish the kLimitRelocations best of them that score
// below kLimitLead times the fit's squares (none after a trade). A step or a pole between two
// neighbouring abscissae lies in a valley narrower than any grid's spacing.
constexpr u64 kLimitRelocations = 8;
constexpr real kLimitLead = 1.5;
// Where the moves end, the fit is polished from starts that no ranking of points takes (Restart):
// the best points of its profile over the shared parameters, the model's mirror points of its
// terms, alone and with two terms' correlation times traded, and each such trade with either term
// moved over its own grids from the trade itself (the moves polish a trade first, which can
// leave the valley the trade leads to). A mirror point can score
// far above the fit, yet the valley it leads to may lie lower (a Solomon term with eta of the
// other sign, the other terms shifted to match). A better fit replaces the fit and the moves sweep
// again, up to kRestartStages times: the restarts are tried in a fixed order and the first that
// betters the fit ends a stage, so the later ones (the moves with the shared parameters last of
// all) are reached only when the earlier ones no longer better it. Tried only after the moves,
// the restarts leave their path as it was: the fit the moves end at is bettered or kept.
constexpr u64 kRestartStages = 4;
// The moves of the terms hold the shared parameters, and a fit's polish moves them only within
// its valley; where the moves end, the fit's profile over them (MoveShared) gives starts in the
// other valleys, the kSharedRelocations best of which are polished. With shared parameters, the
// terms' places shift with them (a Solomon term's outer dispersions with eta), so that the
// terms of a fit near a far valley must move together to reach it.
constexpr u64 kSharedRelocations = 8;
// Last of all, with kManyTerms terms or more, each term of one parameter of its own (its
// correlation time) moves together with the shared parameters (MoveWithShared), the other terms
// held: a fit whose shared parameters lie in another valley may need one term far from its place
// there too (a Solomon fit's third dispersion, which a near fit at another eta spends on the
// offset), which neither the moves of one term nor the profile over the shared parameters (the
// terms polished from their places) reach. The kSharedTermRelocations best points are polished
// by kQuickIterations steps of Levenberg-Marquardt, and the kSharedTermPolished best of those to
// the end: their grid points score far above the fit, and which of them leads to a lower valley
// shows only once they are polished.
constexpr u64 kSharedTermRelocations = 8;
constexpr u64 kSharedTermPolished = 2;
// Last among the restarts, a term the model names (FineMoves) moves over its own grids
// kFineDensity times as dense as the scan's finest, the kFineRelocations best points polished:
// its valleys can lie between the points of the moves' grids (a Solomon term's outer
// dispersions shift fast with eta, and its grid of tau spans the dispersions of every eta).
constexpr real kFineDensity = 2;
constexpr u64 kFineRelocations = 4;
// Once the moves of the best fits end, each pair of terms (with two terms, both) is sampled at
// kPairSamples points of a Halton sequence over the box of their own parameters' grids (the
// scan's finest with the far values), the shared parameters and the other terms held where the
// best fit has them. The grids rank a valley by their points alone: one whose floor lies between
// them, or one that two terms reach only together, ranks below the valleys that the polishes
// start from. The kSampleQuick best points of distinct squares are polished by kQuickIterations
// steps of Levenberg-Marquardt and the kSamplePolished best of those to the end; a better fit
// replaces the best fit, and the fit the samples bettered is moved as the best fits are.
constexpr u64 kPairSamples = 3000;
constexpr u64 kSampleQuick = 30;
constexpr u64 kSamplePolished = 6;
// Then every nonlinear parameter of the best fit at once is moved by up to kNearReach (a factor
// of e^2 in a correlation time) at kNearSamples points of a Halton sequence, each polished by
// kQuickIterations steps of Levenberg-Marquardt, and the kSamplePolished best of those to the
// end. Some valleys are reached only with every term moved a little together (two terms of one
// shape close to each other where the fit has one, a third term's shape changed with them),
// which neither the moves of one term nor the pairs take, and which no ranking of points finds:
// only the polish tells which of the points leads there.
constexpr u64 kNearSamples = 100;
constexpr real kNearReach = 2;
// Last, every nonlinear parameter at once is sampled over the box of the scan's grids at
// kBoxSamples points of a Halton sequence (from point kHaltonSkip on: its first points in the
// larger bases rise together along a line), every term's correlation time over the narrowest box
// of the terms' (a term of a flat or a steep shape has a grid of correlation times far wider than
// the points' window, which would spread the samples thin where every term lies). The
// kBoxPolished best points of distinct squares are each polished to the end: some valleys need
// every term placed afresh at once (two terms trading their roles while a third moves in), and
// their floors show only at the end of the polish (a brief polish of each, the best few to the
// end, reaches fewer of them).
constexpr u64 kBoxSamples = 2000;
constexpr u64 kBoxPolished = 30;
constexpr u64 kHaltonSkip = 1000;
// Up to this many grids a scan point's neighbours are all the points around it, diagonals too.
constexpr u64 kWholeNeighbourhood = 2;
// Scores of up to this many scan points stand in an array.
constexpr u64 kDenseScores = u64{1} << 16;
// With shared parameters, each shared point's kRowMinima best points on the terms' grids that no
// neighbour lowers are polished in the terms' parameters by kRowIterations steps of
// Levenberg-Marquardt. Where the budget thinned the grids, the valley of the best fit may lie
// between two shared points, and the thinned grids of the terms rank their points too coarsely
// to tell which of their valleys leads to it (with several terms the best fit often starts from
// a point far down the row): there the kThinnedRowMinima best points are polished as long with
// every parameter free, and the best point alone in the terms' parameters, for a profile of its
// own (its valleys over the shared grid still lead to fits that the free polishes leave, an
// exact profile's among them).
constexpr u64 kRowMinima = 2;
constexpr u64 kThinnedRowMinima = 10;
constexpr u64 kRowIterations = 6;
// A column whose part that the columns before it do not hold is below this part of its length
// adds nothing to them.
constexpr real kDependent = 1e-9;
// The same on the normal equations, whose pivots carry the square of a column's part and the
// rounding of their products: a pivot below this part of its diagonal.
constexpr real kGramDependent = 1e-13;
// The non-negative solve takes a column in while the squares fall along it by more than this
// part of the values' root times the column's.
constexpr real kNonNegativeEntry = 1e-12;
// The simplex in the nonlinear parameters: its first steps, tolerance and budget.
constexpr real kPolishStep = 0.5;
constexpr real kPolishTolerance = 1e-6;
constexpr u64 kPolishCalls = 4000;
// The scan takes a point's squares from the normal equations while they exceed this part of the
// values' own.
constexpr real kExactFromGram = 1e-4;

// The index of the point of a non-empty ascending grid nearest to value (of two as near, the
// upper).
u64 NearestPoint(const std::vector<real>& grid, real value) {
  u64 p = static_cast<u64>(std::lower_bound(grid.begin(), grid.end(), value) - grid.begin());
  if (p == grid.size() || (p > 0 && value - grid[p - 1] < grid[p] - value)) --p;
  return p;
}

// The bases of the Halton sequence's coordinates, one per parameter sampled: the first primes.
constexpr u64 kHaltonBases[] = {2, 3, 5, 7, 11, 13, 17, 19};

// Point `index` (from 1) of the Halton sequence in `base`: the digits of index in the base,
// mirrored about the radix point, a number in (0, 1).
real Halton(u64 index, u64 base) {
  real part = 1, value = 0;
  for (; index > 0; index /= base) {
    part /= static_cast<real>(base);
    value += part * static_cast<real>(index % base);
  }
  return value;
}

// The neighbours of a grid point over `axes` axes: up to kWholeNeighbourhood axes every point
// around it, diagonals too, else the two along each axis.
u64 NeighbourCount(u64 axes) {
  if (axes > kWholeNeighbourhood) return 2 * axes;
  u64 count = 1;
  for (u64 a = 0; a < axes; ++a) count *= 3;
  return count;
}

// Neighbour c (below NeighbourCount(axes)) of the point whose index on axis a is at[a], on
// grids of size(a) points: its indices into moved[0..axes). False for the point itself and for
// a neighbour off the grids.
template <typename Size>
bool Neighbour(u64 c, u64 axes, const u64* at, Size size, u64* moved) {
  const bool whole = axes <= kWholeNeighbourhood;
  bool moves = false, inside = true;
  for (u64 a = 0, rest = c; a < axes; ++a, rest /= 3) {
    const int step = whole ? static_cast<int>(rest % 3) - 1 : (c / 2 == a ? (c % 2 ? 1 : -1) : 0);
    moves = moves || step != 0;
    inside = inside && !(step < 0 && at[a] == 0) && !(step > 0 && at[a] + 1 >= size(a));
    moved[a] = at[a] + step;
  }
  return moves && inside;
}

real Dot(u64 n, const real* a, const real* b) {
  real s = 0;
  for (u64 i = 0; i < n; ++i) s += a[i] * b[i];
  return s;
}

// Least squares of the weighted values by the weighted columns (the offset's first when it is
// free), in work arrays made once per search.
class LinearSolver {
 public:
  LinearSolver(const SeparablePoints& points, u64 terms)
      : pts_(points), n_(points.n), p_(terms + (points.freeOffset ? 1 : 0)) {
    root_.resize(n_);
    b_.resize(n_);
    for (u64 i = 0; i < n_; ++i) {
      const real w = pts_.weights ? pts_.weights[i] : 1.0;
      root_[i] = w > 0 ? std::sqrt(w) : 0.0;
      const real held = pts_.freeOffset ? 0.0 : pts_.heldOffset;
      b_[i] = root_[i] * (pts_.y[i] - held - (pts_.fixed ? pts_.fixed[i] : 0.0));
    }
    bb_ = Dot(n_, b_.data(), b_.data());
    for (u64 i = 0; i < n_; ++i) {
      weightSum_ += root_[i] * root_[i];
      offsetValues_ += root_[i] * b_[i];
    }
    a_.resize(n_ * p_);
    q_.resize(n_ * p_);
    r_.resize(p_ * p_);
    x_.resize(p_);
    z_.resize(p_);
    g_.resize(p_);
    kept_.resize(p_);
    gram_.resize(p_ * p_);
    l_.resize(p_ * p_);
    rhs_.resize(p_);
    in_.resize(p_);
    marks_.resize(p_);
    residual_.resize(n_);
    finite_.assign(p_, 0);
    dirty_.assign(p_, 1);
    if (pts_.freeOffset) {
      std::copy(root_.begin(), root_.end(), a_.begin());
      finite_[0] = 1;
    }
  }

  // A term's column weighted as the points are (into weighted) and its products with the
  // offset's column, itself and the values: what GramSquares takes. Not finite when the column
  // is not.
  struct Moments {
    real offset, self, values;
  };
  Moments Weigh(const real* column, real* weighted) const {
    Moments m{0, 0, 0};
    for (u64 i = 0; i < n_; ++i) {
      weighted[i] = root_[i] * column[i];
      m.offset += root_[i] * weighted[i];
      m.self += weighted[i] * weighted[i];
      m.values += weighted[i] * b_[i];
    }
    if (!std::isfinite(m.self) || !std::isfinite(m.offset) || !std::isfinite(m.values))
      m.self = INFINITY;
    return m;
  }

  // The sum of squares for the terms' weighted columns and their moments with the coefficients
  // of the normal equations: as fast as the scan needs it, and as exact as its ranking of points
  // needs.
  real GramSquares(const real* const* weighted, const Moments* const* moments) {
    gramValid_ = false;  // gram_ and rhs_ now hold these columns' products
    const u64 off = pts_.freeOffset ? 1 : 0;
    if (off) {
      gram_[0] = weightSum_;
      rhs_[0] = offsetValues_;
    }
    for (u64 k = 0; off + k < p_; ++k) {
      const u64 j = off + k;
      const Moments& m = *moments[k];
      if (!std::isfinite(m.self)) return INFINITY;
      if (off) gram_[j] = gram_[j * p_] = m.offset;
      gram_[j * p_ + j] = m.self;
      rhs_[j] = m.values;
      for (u64 l = 0; l < k; ++l)
        gram_[j * p_ + off + l] = gram_[(off + l) * p_ + j] = Dot(n_, weighted[k], weighted[l]);
    }
    std::fill(in_.begin(), in_.end(), 1);
    OnGram(x_.data());
    if (pts_.positive && std::any_of(x_.begin(), x_.end(), [](real v) { return v < 0; }))
      NonNegativeGram();
    // At the solution of the normal equations on the columns taken the squares are those of
    // the values less the coefficients' products with them; where that leaves little of the
    // values, from the residuals themselves.
    real squares = bb_;
    for (u64 j = 0; j < p_; ++j) squares -= x_[j] * rhs_[j];
    if (squares > kExactFromGram * bb_) return squares;
    squares = 0;
    for (u64 i = 0; i < n_; ++i) {
      real r = b_[i] - (off ? x_[0] * root_[i] : 0.0);
      for (u64 k = 0; off + k < p_; ++k) r -= x_[off + k] * weighted[k][i];
      squares += r * r;
    }
    return squares;
  }

  // The weighted residuals (values minus model) of the last Solve that had finite columns.
  const real* Residuals() const { return residual_.data(); }

  // Term k's column (of amplitude 1) becomes the column that Solve takes for it.
  void SetColumn(u64 k, const real* column) {
    const u64 j = (pts_.freeOffset ? 1 : 0) + k;
    real* a = &a_[j * n_];
    bool finite = true;
    for (u64 i = 0; i < n_; ++i) {
      a[i] = root_[i] * column[i];
      finite = finite && std::isfinite(a[i]);
    }
    finite_[j] = finite;
    dirty_[j] = 1;
  }

  // The sum of weighted squared residuals and the coefficients for the columns set (infinite
  // when one of them is not finite).
  real Solve(real* offset, real* amplitudes) {
    const u64 terms = p_ - (pts_.freeOffset ? 1 : 0);
    std::fill(x_.begin(), x_.end(), 0.0);
    real squares = std::numeric_limits<real>::infinity();
    if (std::all_of(finite_.begin(), finite_.end(), [](char f) { return f != 0; })) {
      UpdateGram();
      // Unconstrained first: coefficients all at or above 0 need no more.
      std::fill(in_.begin(), in_.end(), 1);
      if (p_ == 2 && pts_.freeOffset) {
        OffsetAndOne();
      } else if (p_ < 3) {
        OnColumns(x_.data());
      } else {
        OnGram(x_.data());
        RefineOnGram();
      }
      if (pts_.positive && std::any_of(x_.begin(), x_.end(), [](real v) { return v < 0; }))
        NonNegative();
      squares = Residual();
    }
    u64 j = 0;
    *offset = pts_.freeOffset ? x_[j++] : pts_.heldOffset;
    for (u64 k = 0; k < terms; ++k) amplitudes[k] = x_[j++];
    return squares;
  }

 private:
  // Unconstrained least squares on the columns in_ marks, by modified Gram-Schmidt twice over;
  // the others, and those that add nothing, get 0.
  void OnColumns(real* x) {
    u64 m = 0;
    for (u64 j = 0; j < p_; ++j) {
      x[j] = 0;
      if (!in_[j]) continue;
      const real* a = &a_[j * n_];
      real* v = &q_[m * n_];
      std::copy(a, a + n_, v);
      const real length = std::sqrt(Dot(n_, a, a));
      if (!(length > 0)) continue;
      for (u64 c = 0; c <= m; ++c) r_[c + m * p_] = 0;
      for (int pass = 0; pass < 2; ++pass)
        for (u64 c = 0; c < m; ++c) {
          const real* q = &q_[c * n_];
          const real d = Dot(n_, q, v);
          r_[c + m * p_] += d;
          for (u64 i = 0; i < n_; ++i) v[i] -= d * q[i];
        }
      const real rest = std::sqrt(Dot(n_, v, v));
      if (!(rest > kDependent * length)) continue;
      for (u64 i = 0; i < n_; ++i) v[i] /= rest;
      r_[m + m * p_] = rest;
      kept_[m++] = j;
    }
    for (u64 c = 0; c < m; ++c) g_[c] = Dot(n_, &q_[c * n_], b_.data());
    for (u64 c = m; c-- > 0;) {
      real s = g_[c];
      for (u64 d = c + 1; d < m; ++d) s -= r_[c + d * p_] * g_[d];
      g_[c] = s / r_[c + c * p_];
      x[kept_[c]] = g_[c];
    }
  }

  // The offset and one amplitude in closed form: the column and the values about their weighted
  // means (the offset's column is the root of the weights). A column that does not change gets
  // no amplitude.
  void OffsetAndOne() {
    const real* r = root_.data();
    const real* a = &a_[n_];
    real weight = 0, meanA = 0, meanB = 0;
    for (u64 i = 0; i < n_; ++i) {
      weight += r[i] * r[i];
      meanA += r[i] * a[i];
      meanB += r[i] * b_[i];
    }
    if (!(weight > 0)) return;
    meanA /= weight;
    meanB /= weight;
    real aa = 0, ab = 0, length = 0;
    for (u64 i = 0; i < n_; ++i) {
      const real da = a[i] - meanA * r[i];
      aa += da * da;
      ab += da * (b_[i] - meanB * r[i]);
      length += a[i] * a[i];
    }
    const real slope = aa > kDependent * kDependent * length ? ab / aa : 0.0;
    x_[1] = slope;
    x_[0] = meanB - slope * meanA;
  }

  // b minus the columns times x_, and its square sum.
  real Residual() {
    for (u64 i = 0; i < n_; ++i) residual_[i] = b_[i];
    for (u64 j = 0; j < p_; ++j)
      if (x_[j] != 0)
        for (u64 i = 0; i < n_; ++i) residual_[i] -= x_[j] * a_[j * n_ + i];
    return Dot(n_, residual_.data(), residual_.data());
  }

  // Least squares on the columns in_ marks from the normal equations (Cholesky of their part of
  // the Gram matrix gram_ against rhs_), a column whose pivot is below kGramDependent of its
  // diagonal dropped.
  void OnGram(real* x) {
    u64 m = 0;
    for (u64 j = 0; j < p_; ++j) {
      x[j] = 0;
      if (!in_[j]) continue;
      kept_[m] = j;
      if (FactorRow(gram_.data(), p_, kept_.data(), m, kGramDependent, l_.data(), p_)) ++m;
    }
    SubstituteFactor(l_.data(), p_, m, rhs_.data(), kept_.data(), g_.data(), g_.data());
    for (u64 c = 0; c < m; ++c) x[kept_[c]] = g_[c];
  }

  // Lawson and Hanson's active-set least squares with every coefficient at or above 0, on the
  // normal equations: a column whose gradient pulls its coefficient up joins the free set, and a
  // free coefficient that the unconstrained solve would take below 0 stops at 0 and leaves it. A
  // column that joins and is let go at once (it adds nothing) is not taken again until another
  // column moves. The free set found is solved anew from the columns themselves.
  void NonNegative() {
    UpdateGram();
    NonNegativeGram();
    RefineOnGram();
    for (u64 j = 0; j < p_; ++j) x_[j] = in_[j] && x_[j] > 0 ? x_[j] : 0.0;
  }

  // The Gram matrix and the products with the values of the columns set: all of them after
  // GramSquares took gram_ and rhs_, else those of the columns set since.
  void UpdateGram() {
    if (!gramValid_) {
      FillGram();
      gramValid_ = true;
      std::fill(dirty_.begin(), dirty_.end(), 0);
      return;
    }
    for (u64 j = 0; j < p_; ++j) {
      if (!dirty_[j]) continue;
      rhs_[j] = Dot(n_, &a_[j * n_], b_.data());
      for (u64 k = 0; k < p_; ++k)
        gram_[j * p_ + k] = gram_[k * p_ + j] = Dot(n_, &a_[j * n_], &a_[k * n_]);
      dirty_[j] = 0;
    }
  }

  // The Gram matrix of the weighted columns and their products with the weighted values.
  void FillGram() {
    for (u64 j = 0; j < p_; ++j) {
      rhs_[j] = Dot(n_, &a_[j * n_], b_.data());
      for (u64 k = 0; k <= j; ++k)
        gram_[j * p_ + k] = gram_[k * p_ + j] = Dot(n_, &a_[j * n_], &a_[k * n_]);
    }
  }

  // One step of iterative refinement of x_ on the columns in_ marks: the normal equations of
  // the residual x_ leaves, which takes the error of the first solve from the square of the
  // columns' condition towards its fourth power.
  void RefineOnGram() {
    Residual();
    std::vector<real>& saved = g2_;
    saved = rhs_;
    for (u64 j = 0; j < p_; ++j) rhs_[j] = in_[j] ? Dot(n_, &a_[j * n_], residual_.data()) : 0.0;
    OnGram(z_.data());
    for (u64 j = 0; j < p_; ++j)
      if (in_[j]) x_[j] += z_[j];
    rhs_ = saved;
  }

  // The active-set search of NonNegative on gram_ and rhs_ alone: x_ its coefficients, in_
  // marks those above 0 (the free set).
  void NonNegativeGram() {
    const NonNegativeScratch work{l_.data(), z_.data(), kept_.data(), marks_.data()};
    NonNegativeNormal(gram_.data(), p_, rhs_.data(), p_, kNonNegativeEntry * std::sqrt(bb_),
                      kGramDependent, work, x_.data());
    for (u64 j = 0; j < p_; ++j) in_[j] = x_[j] > 0;
  }

  const SeparablePoints& pts_;
  u64 n_, p_;
  std::vector<real> root_, b_, a_, q_, r_, x_, z_, g_, g2_, residual_, gram_, l_, rhs_;
  real bb_ = 0, weightSum_ = 0, offsetValues_ = 0;
  std::vector<u64> kept_;
  std::vector<char> in_, finite_, dirty_;
  std::vector<unsigned char> marks_;
  bool gramValid_ = false;
};

// Sums of squares of scan points by an index: in an array while there are few indices, else in
// a hash map.
class ScoreTable {
 public:
  void Reset(u64 indices) {
    dense_ = indices <= kDenseScores;
    if (dense_)
      values_.assign(indices, NAN);
    else
      map_.clear();
  }
  void Set(u64 index, real value) {
    if (dense_)
      values_[index] = value;
    else
      map_[index] = value;
  }
  // False when the index has no value.
  bool Get(u64 index, real* value) const {
    if (dense_) {
      *value = values_[index];
      return !std::isnan(*value);
    }
    const auto found = map_.find(index);
    if (found == map_.end()) return false;
    *value = found->second;
    return true;
  }

 private:
  bool dense_ = true;
  std::vector<real> values_;
  std::unordered_map<u64, real> map_;
};

// A profile over the shared parameters: at each shared point the scan scored (by its
// SharedIndex), the best point of the terms' grids, polished, and its sum of squares.
struct Profile {
  ScoreTable scores;
  std::unordered_map<u64, std::vector<real>> theta;
  std::vector<std::pair<u64, real>> points;
  void Add(u64 index, real squares, const std::vector<real>& at) {
    scores.Set(index, squares);
    theta[index] = at;
    points.emplace_back(index, squares);
  }
};

// One scan point kept for the polish.
struct Kept {
  real squares;
  std::vector<real> theta;
};

// Kept points by their sums of squares.
bool FewerSquares(const Kept& a, const Kept& b) { return a.squares < b.squares; }

// The `count` best of *points whose sums of squares differ from each better one's by more than
// kSameStart of theirs, by their sums of squares (the first of equal ones first); the rest dropped.
void KeepBestDistinct(u64 count, std::vector<Kept>* points) {
  std::vector<Kept>& p = *points;
  std::stable_sort(p.begin(), p.end(), FewerSquares);
  u64 taken = 0;
  for (u64 i = 0; i < p.size() && taken < count; ++i) {
    bool same = false;
    for (u64 t = 0; t < taken && !same; ++t)
      same = std::fabs(p[i].squares - p[t].squares) <= kSameStart * p[i].squares;
    if (same) continue;
    if (i != taken) p[taken] = std::move(p[i]);
    ++taken;
  }
  p.resize(taken);
}

class Search {
 public:
  Search(const SeparablePoints& points, const SeparableModel& model)
      : pts_(points), model_(model), terms_(model.Terms()), solver_(points, model.Terms()) {
    shared_ = model.Shared();
    dims_ = shared_;
    for (u64 k = 0; k < terms_; ++k) {
      at_.push_back(dims_);
      dims_ += model.Own(k);
      // The first term alike to k (k when none).
      u64 leader = k;
      for (u64 j = 0; j < k && leader == k; ++j)
        if (model.Alike(j, k)) leader = j;
      leader_.push_back(leader);
    }
    columns_.resize(terms_ * pts_.n);
    for (u64 k = 0; k < terms_; ++k) pointers_.push_back(&columns_[k * pts_.n]);
    index_.resize(dims_);
    moved_.resize(dims_);
    neighbour_.resize(shared_ + terms_);
    amplitudes_.resize(terms_);
    theta_.resize(dims_);
    made_.assign(dims_, NAN);
    madeValid_.assign(terms_, 0);
  }

  StatusCode Run(const std::vector<std::vector<real>>& starts, u64 primary,
                 std::vector<SeparableFit>* fits) {
    fits->clear();
    std::vector<Kept> kept, others;
    for (u64 i = 0; i < starts.size(); ++i)
      if (starts[i].size() == dims_)
        (i < primary ? kept : others).push_back(Kept{Score(starts[i].data()), starts[i]});
    KeepBestDistinct(kSurveyed, &others);
    kept.insert(kept.end(), others.begin(), others.end());
    if (terms_ > 0) Scan(&kept);
    if (StatusCode status = Survey(&kept)) return status;
    auto order = [](const SeparableFit& a, const SeparableFit& b) { return a.squares < b.squares; };
    for (Kept& k : kept) {
      theta_ = k.theta;
      const real squares = Levenberg(kLevenbergIterations);
      if (std::isfinite(squares)) fits->push_back(Current(squares));
    }
    std::stable_sort(fits->begin(), fits->end(), order);
    const std::vector<u64> refined = DistinctFits(*fits, kRefined);
    for (u64 i : refined) {
      const std::vector<real> start = (*fits)[i].theta;
      if (StatusCode status = PolishFrom(start, fits)) return status;
    }
    std::stable_sort(fits->begin(), fits->end(), order);
    // The terms of the kRelocatedFits (kManyTermsRelocatedFits) best distinct fits moved one at
    // a time, each over its own grids; a single term only where the model gives it values beyond
    // the scan's grids, else with shared parameters polished from their mirror points alone.
    const bool far = terms_ == 1 && !fits->empty() && HasFarValues(fits->front().theta.data(), 0);
    if (terms_ > 1 || far || (terms_ == 1 && shared_ > 0)) {
      std::vector<SeparableFit> moved;
      const u64 relocated = terms_ >= kManyTerms ? kManyTermsRelocatedFits : kRelocatedFits;
      for (u64 i : DistinctFits(*fits, relocated)) {
        SeparableFit fit = (*fits)[i];
        if (terms_ > 1 || far ? Relocate(&fit) : MirrorShared(&fit))
          moved.push_back(std::move(fit));
      }
      fits->insert(fits->begin(), moved.begin(), moved.end());
      std::stable_sort(fits->begin(), fits->end(), order);
    }
    if (terms_ > 1 && model_.SamplesBestFit() && !fits->empty()) {
      SeparableFit fit = fits->front();
      bool bettered = SamplePairs(&fit);
      if (SampleNear(&fit)) bettered = true;
      if (SampleBox(&fit)) bettered = true;
      if (bettered) {
        Relocate(&fit);
        fits->insert(fits->begin(), std::move(fit));
      }
    }
    return ZQ_OK;
  }

  // True when the model gives one of term k's own parameters values beyond the scan's grids (at
  // theta's shared parameters).
  bool HasFarValues(const real* theta, u64 k) const {
    std::vector<real> far;
    for (u64 j = at_[k]; j < at_[k] + model_.Own(k) && far.empty(); ++j)
      model_.FarGrid(j, theta, kRelocationDensity, &far);
    return !far.empty();
  }

  // The sum of squares at theta, with the offset and amplitudes solved (in offset_ and
  // amplitudes_). A term's column is made again only when its parameters or the shared ones
  // changed since it was last made.
  real Score(const real* theta) {
    const bool sharedSame = std::equal(theta, theta + shared_, made_.begin());
    for (u64 k = 0; k < terms_; ++k) {
      const real* own = theta + at_[k];
      const u64 count = model_.Own(k);
      if (sharedSame && madeValid_[k] && std::equal(own, own + count, made_.begin() + at_[k]))
        continue;
      model_.Column(k, theta, own, pointers_[k]);
      solver_.SetColumn(k, pointers_[k]);
      std::copy(own, own + count, made_.begin() + at_[k]);
      madeValid_[k] = 1;
    }
    std::copy(theta, theta + shared_, made_.begin());
    return solver_.Solve(&offset_, amplitudes_.data());
  }

  real* Theta() { return theta_.data(); }

 private:
  // Levenberg-Marquardt in theta_ on the weighted residuals with the linear parameters solved
  // at every point (variable projection): the Jacobian by forward differences, the damped normal
  // equations scaled by their diagonal, no step longer than kLargestStep in any parameter.
  // Parameters before `from` are held. At most `iterations` Jacobians; the search ends when a
  // step lowers the squares by less than kSettled of them or no damping finds a lower point.
  // The squares at theta_ (offset_ and amplitudes_ solved for it).
  real Levenberg(u64 iterations, u64 from = 0) {
    const u64 n = pts_.n;
    real f = Score(theta_.data());
    if (!std::isfinite(f) || dims_ <= from) return f;
    const u64 m = dims_ - from;
    std::vector<real>& r = lmResidual_;
    std::vector<real>& J = lmJacobian_;
    r.assign(solver_.Residuals(), solver_.Residuals() + n);
    J.assign(n * m, 0.0);
    std::vector<real> A(m * m), M(m * m), g(m), step(m), trial(dims_);
    real damping = -1, raise = 2;
    for (u64 it = 0; it < iterations && f > 0; ++it) {
      trial = theta_;
      for (u64 c = 0; c < m; ++c) {
        const u64 j = from + c;
        real h = kDifference * std::fmax(1.0, std::fabs(theta_[j]));
        trial[j] = theta_[j] + h;
        real s = Score(trial.data());
        if (!std::isfinite(s)) {
          h = -h;
          trial[j] = theta_[j] + h;
          s = Score(trial.data());
        }
        const real* moved = solver_.Residuals();
        for (u64 i = 0; i < n; ++i) J[i * m + c] = std::isfinite(s) ? (moved[i] - r[i]) / h : 0.0;
        trial[j] = theta_[j];
      }
      real top = 0;
      for (u64 c = 0; c < m; ++c) {
        real gc = 0;
        for (u64 i = 0; i < n; ++i) gc += J[i * m + c] * r[i];
        g[c] = gc;
        for (u64 d = 0; d <= c; ++d) {
          real a = 0;
          for (u64 i = 0; i < n; ++i) a += J[i * m + c] * J[i * m + d];
          A[c * m + d] = A[d * m + c] = a;
        }
        top = std::fmax(top, A[c * m + c]);
      }
      if (!(top > 0) || !std::isfinite(top)) break;
      if (damping < 0) damping = kFirstDamping;
      bool moved = false;
      real gain = 0;
      for (u64 attempt = 0; attempt < kDampingTries && !moved; ++attempt) {
        // The Gauss-Newton step, taken with the minus sign (theta - step), shortened to
        // kLargestStep in every parameter.
        if (!DampedStep(A.data(), g.data(), m, damping, kDampingFloor * top, 0.0, M.data(),
                        step.data())) {
          damping *= raise;
          raise *= 2;
          continue;
        }
        real longest = 0;
        for (u64 c = 0; c < m; ++c) longest = std::fmax(longest, std::fabs(step[c]));
        const real shorten = longest > kLargestStep ? kLargestStep / longest : 1.0;
        trial = theta_;
        for (u64 c = 0; c < m; ++c) trial[from + c] -= shorten * step[c];
        const real s = Score(trial.data());
        // The reduction the linear model predicts for the step taken.
        real predicted = 0;
        for (u64 c = 0; c < m; ++c) {
          real as = 0;
          for (u64 d = 0; d < m; ++d) as += A[c * m + d] * step[d];
          predicted += shorten * step[c] * (2 * g[c] - shorten * as);
        }
        if (s < f) {
          // Nielsen's update of the damping by the ratio of the gain to the predicted one.
          const real rho = predicted > 0 ? (f - s) / predicted : 1.0;
          const real t = 2 * rho - 1;
          damping = std::fmax(damping * std::fmax(1.0 / 3, 1 - t * t * t), kLeastDamping);
          raise = 2;
          gain = f - s;
          f = s;
          theta_ = trial;
          r.assign(solver_.Residuals(), solver_.Residuals() + n);
          moved = true;
        } else {
          damping *= raise;
          raise *= 2;
        }
      }
      if (!moved || gain <= kSettled * (f + gain)) break;
    }
    return Score(theta_.data());
  }

 private:
  // The fit data the simplex hands its target: the search it polishes for.
  struct PolishRun {
    FitData data;  // first member: the minimiser hands back its address
    Search* search;
  };

  static u32 PolishTarget(FitMinimizer* m) {
    Search* s = reinterpret_cast<PolishRun*>(m->fitData)->search;
    m->currentValue = s->Score(s->Theta());
    return ZQ_OK;
  }

  // The simplex in theta_ to the tolerance or the budget; the minimizer's status otherwise.
  StatusCode Simplex(real tolerance, u64 calls, u64 from = 0) {
    if (dims_ <= from) return ZQ_OK;
    PolishRun run;
    FitDataInit(&run.data);
    run.search = this;
    std::vector<real*> values(dims_);
    for (u64 j = 0; j < dims_; ++j) values[j] = &theta_[j];
    FitMinimizer m;
    MinimizerInit(&m, 0, nullptr, &run.data);
    std::vector<real*> free = values;
    for (u64 j = 0; j < from; ++j) free[j] = nullptr;
    StatusCode status = MinimizerSetup(&m, 0, dims_, values.data(), free.data(), PolishTarget);
    m.initialStep = kPolishStep;
    m.tolerance = tolerance;
    m.maxCalls = calls;
    if (status == ZQ_OK) status = MinimizerRun(&m, kMinimizerSimplex);
    MinimizerFree(&m);
    return status == ZQ_TOO_MANY_CALLS ? ZQ_OK : status;
  }

  // The starts and the scan's points polished briefly, each by the simplex and by
  // Levenberg-Marquardt, the kPolished best of what that gives kept in their order (the first of
  // equal ones first); points that reach the same sum of squares (to kSameStart) or lie in one
  // valley (kSameValley) are taken for one.
  StatusCode Survey(std::vector<Kept>* kept) {
    std::vector<Kept> quick;
    for (Kept& point : *kept) {
      if (!std::isfinite(point.squares)) continue;
      theta_ = point.theta;
      const real squares = Levenberg(kQuickIterations);
      quick.push_back(Kept{squares, theta_});
      theta_ = point.theta;
      if (StatusCode status = Simplex(kQuickTolerance, kQuickCalls * (1 + dims_))) return status;
      point.squares = Levenberg(kSettleIterations);
      point.theta = theta_;
    }
    kept->insert(kept->end(), quick.begin(), quick.end());
    std::stable_sort(kept->begin(), kept->end(), FewerSquares);
    std::vector<Kept> distinct;
    for (Kept& point : *kept) {
      if (distinct.size() == kPolished || !std::isfinite(point.squares)) break;
      OrderAlike(&point.theta);
      bool same = false;
      for (u64 d = 0; d < distinct.size() && !same; ++d)
        same = point.squares - distinct[d].squares <= kSameStart * point.squares ||
               OneValley(point.theta, distinct[d].theta);
      if (!same) distinct.push_back(point);
    }
    kept->swap(distinct);
    return ZQ_OK;
  }

  // The largest difference of a parameter between two theta in which alike terms are in one
  // order.
  real Apart(const std::vector<real>& a, const std::vector<real>& b) const {
    real apart = 0;
    for (u64 j = 0; j < dims_; ++j) apart = std::fmax(apart, std::fabs(a[j] - b[j]));
    return apart;
  }

  // Whether two theta in which alike terms are in one order lie in one valley: no parameter
  // apart by more than kSameValley, or, from kOneTermApart terms on without shared parameters,
  // no parameter apart so but those of one term.
  bool OneValley(const std::vector<real>& a, const std::vector<real>& b) const {
    if (shared_ > 0 || terms_ < kOneTermApart) return Apart(a, b) <= kSameValley;
    u64 apart = 0;
    for (u64 k = 0; k < terms_; ++k)
      for (u64 j = at_[k]; j < at_[k] + model_.Own(k); ++j)
        if (std::fabs(a[j] - b[j]) > kSameValley) {
          ++apart;
          break;
        }
    return apart <= 1;
  }

  // Alike terms in theta by their first own parameter ascending.
  void OrderAlike(std::vector<real>* theta) const {
    for (u64 k = 0; k < terms_; ++k)
      for (u64 l = k + 1; l < terms_; ++l) {
        if (leader_[l] != leader_[k] || !((*theta)[at_[l]] < (*theta)[at_[k]])) continue;
        for (u64 j = 0; j < model_.Own(k); ++j)
          std::swap((*theta)[at_[k] + j], (*theta)[at_[l] + j]);
      }
  }

  // The indices of the first `count` fits of the list that are not one with a fit before them:
  // their sums of squares within kSameStart, or their parameters within kSameFit.
  std::vector<u64> DistinctFits(const std::vector<SeparableFit>& fits, u64 count) const {
    std::vector<u64> chosen;
    std::vector<std::vector<real>> thetas;
    for (u64 i = 0; i < fits.size() && chosen.size() < count; ++i) {
      std::vector<real> theta = fits[i].theta;
      OrderAlike(&theta);
      bool same = false;
      for (u64 c = 0; c < chosen.size() && !same; ++c) {
        const real a = fits[i].squares, b = fits[chosen[c]].squares;
        same =
            std::fabs(a - b) <= kSameStart * std::fmax(a, b) || Apart(theta, thetas[c]) <= kSameFit;
      }
      if (same) continue;
      chosen.push_back(i);
      thetas.push_back(std::move(theta));
    }
    return chosen;
  }

  // The simplex in theta from start, then Levenberg-Marquardt; the fit they end at joins the
  // list.
  StatusCode PolishFrom(const std::vector<real>& start, std::vector<SeparableFit>* fits) {
    if (start.size() != dims_) return ZQ_OK;
    theta_ = start;
    if (!std::isfinite(Score(theta_.data()))) return ZQ_OK;
    if (StatusCode status = Simplex(kPolishTolerance, kPolishCalls + 200 * dims_)) return status;
    const real squares = Levenberg(kLevenbergIterations);
    if (std::isfinite(squares)) fits->push_back(Current(squares));
    return ZQ_OK;
  }

  SeparableFit Current(real squares) const {
    SeparableFit fit;
    fit.squares = squares;
    fit.theta = theta_;
    fit.offset = offset_;
    fit.amplitudes = amplitudes_;
    return fit;
  }

  // Whether squares lie below those of fit by more than kSameSquares of them.
  static bool Betters(real squares, const SeparableFit& fit) {
    return squares < fit.squares * (1 - kSameSquares);
  }

  // theta_ polished to the end by Levenberg-Marquardt; where that betters *fit, the polished fit
  // replaces it: true then.
  bool PolishBetters(SeparableFit* fit) {
    const real squares = Levenberg(kLevenbergIterations);
    if (!Betters(squares, *fit)) return false;
    *fit = Current(squares);
    return true;
  }

  // theta with the correlation times (first own parameters) of terms k and l traded; theta itself
  // when k == l.
  std::vector<real> Traded(const std::vector<real>& theta, u64 k, u64 l) const {
    std::vector<real> traded = theta;
    std::swap(traded[at_[k]], traded[at_[l]]);
    return traded;
  }

  // The sweeps of moves (Sweeps), then the restarts (Restart) and, where they bettered the fit,
  // the sweeps again, up to kRestartStages times. True when the fit was moved.
  bool Relocate(SeparableFit* fit) {
    bool movedAny = Sweeps(fit);
    for (u64 stage = 0; stage < kRestartStages && Restart(fit); ++stage) {
      movedAny = true;
      Sweeps(fit);
    }
    return movedAny;
  }

  // The best points of the fit's profile over the shared parameters (MoveShared). Each term at
  // the model's mirror points of its place (MirrorPoints), the others held; each trade of two
  // terms' correlation times with either of the two at its mirror points there; each polished
  // with every parameter free. Then each such trade with either of the two that has other
  // parameters moved over its own grids (as after a trade in the sweeps), from the trade itself.
  // Then each term the model names (FineMoves) moved over its finer grids. The first that
  // betters the fit replaces it; true then.
  bool Restart(SeparableFit* fit) {
    // The start with terms k and l traded (none when k == l) and term t at a mirror point.
    const auto tryFrom = [&](u64 k, u64 l, u64 t) {
      const std::vector<real> start = Traded(fit->theta, k, l);
      std::vector<std::vector<real>> mirrors;
      model_.MirrorPoints(t, start.data() + at_[t], &mirrors);
      for (const std::vector<real>& point : mirrors) {
        if (point.size() != model_.Own(t)) continue;
        theta_ = start;
        std::copy(point.begin(), point.end(), theta_.begin() + at_[t]);
        if (PolishBetters(fit)) return true;
      }
      return false;
    };
    if (MirrorShared(fit) || MoveShared(fit)) return true;
    for (u64 k = 0; k < terms_; ++k)
      if (tryFrom(k, k, k)) return true;
    for (u64 k = 0; k < terms_; ++k)
      for (u64 l = k + 1; l < terms_; ++l)
        if (leader_[k] != leader_[l] && (tryFrom(k, l, k) || tryFrom(k, l, l))) return true;
    for (u64 k = 0; k < terms_; ++k)
      for (u64 l = k + 1; l < terms_; ++l) {
        if (leader_[k] == leader_[l]) continue;
        for (u64 t : {k, l}) {
          if (model_.Own(t) < 2) continue;
          SeparableFit traded;
          traded.theta = Traded(fit->theta, k, l);
          traded.squares = Score(traded.theta.data());
          if (!std::isfinite(traded.squares)) continue;
          if (MoveTerm(&traded, t, Move::kTraded) && Betters(traded.squares, *fit)) {
            *fit = std::move(traded);
            return true;
          }
        }
      }
    for (u64 k = 0; k < terms_; ++k)
      if (model_.FineMoves(k) && MoveTerm(fit, k, Move::kFine)) return true;
    if (terms_ >= kManyTerms)
      for (u64 k = 0; k < terms_; ++k)
        if (MoveWithShared(fit, k)) return true;
    return false;
  }

  // The fit polished from each of the model's mirror points of its shared parameters
  // (SharedMirrorPoints), the terms where the fit has them. The first that betters the fit
  // replaces it; true then.
  bool MirrorShared(SeparableFit* fit) {
    if (shared_ == 0) return false;
    std::vector<std::vector<real>> mirrors;
    model_.SharedMirrorPoints(fit->theta.data(), &mirrors);
    for (const std::vector<real>& point : mirrors) {
      if (point.size() != shared_) continue;
      theta_ = fit->theta;
      std::copy(point.begin(), point.end(), theta_.begin());
      if (PolishBetters(fit)) return true;
    }
    return false;
  }

  // The profile of the fit over the shared parameters: at each point of their grids
  // (kRelocationDensity of the scan's finest) the terms' own parameters polished from the fit's,
  // the shared ones held, by kRowIterations steps of Levenberg-Marquardt. The kSharedRelocations
  // best points of the profile that no neighbour along an axis lowers, away from the fit's own
  // place, are polished with every parameter free; the first that betters the fit replaces it
  // (true then).
  bool MoveShared(SeparableFit* fit) {
    SharedPoints points;
    if (!points.Make(model_, shared_, fit->theta.data())) return false;
    std::vector<real> squares(points.count);
    std::vector<std::vector<real>> profile(points.count);
    for (u64 index = 0; index < points.count; ++index) {
      theta_ = fit->theta;
      points.Set(index, theta_.data());
      squares[index] = Levenberg(kRowIterations, shared_);
      profile[index] = theta_;
    }
    std::vector<std::pair<real, u64>> minima;
    for (u64 index = 0; index < points.count; ++index) {
      if (!std::isfinite(squares[index]) || points.Near(index, 0)) continue;
      bool lowest = true;
      points.ForNeighbours(
          index, [&](u64 other) { lowest = lowest && !(squares[other] < squares[index]); });
      if (lowest) minima.emplace_back(squares[index], index);
    }
    std::sort(minima.begin(), minima.end());
    if (minima.size() > kSharedRelocations) minima.resize(kSharedRelocations);
    for (const auto& m : minima) {
      theta_ = profile[m.second];
      if (PolishBetters(fit)) return true;
    }
    return false;
  }

  // Term k, of one parameter of its own, moved together with the shared parameters: at each point
  // of their grids (kRelocationDensity of the scan's finest) the term over its grid for those
  // shared values, the other terms held where the fit has them, each point scored with the
  // linear parameters solved. The kSharedTermRelocations best points that no neighbour lowers
  // (along the term's grid, and at the nearest value of it at each neighbouring shared point),
  // away from the fit's own place, are polished briefly with every parameter free, and the
  // kSharedTermPolished best of those to the end; the first that betters the fit replaces it
  // (true then).
  bool MoveWithShared(SeparableFit* fit, u64 k) {
    SharedPoints points;
    if (model_.Own(k) != 1 || !points.Make(model_, shared_, fit->theta.data())) return false;
    // A row is a point of the shared grids: the term's grid for those shared values and the
    // squares along it.
    const real tau = fit->theta[at_[k]];
    std::vector<std::vector<real>> values(points.count), squares(points.count);
    std::vector<real> theta = fit->theta;
    OneTerm one(this, k);
    for (u64 row = 0; row < points.count; ++row) {
      points.Set(row, theta.data());
      one.Hold(theta.data());
      model_.Grid(at_[k], theta.data(), kRelocationDensity, &values[row]);
      for (real v : values[row]) squares[row].push_back(one.Squares(&v));
    }
    std::vector<std::pair<real, std::pair<u64, u64>>> minima;
    std::vector<u64> neighbours;
    for (u64 row = 0; row < points.count; ++row) {
      const std::vector<real>& s = squares[row];
      const u64 at = values[row].empty() ? 0 : NearestPoint(values[row], tau);
      const bool nearRow = points.Near(row, 1);
      neighbours.clear();
      points.ForNeighbours(row, [&](u64 other) {
        if (!values[other].empty()) neighbours.push_back(other);
      });
      for (u64 i = 0; i < s.size(); ++i) {
        if (!std::isfinite(s[i]) || (nearRow && i + 1 >= at && i <= at + 1)) continue;
        bool lowest = (i == 0 || s[i - 1] > s[i]) && (i + 1 == s.size() || !(s[i + 1] < s[i]));
        for (u64 other : neighbours) {
          const real o = squares[other][NearestPoint(values[other], values[row][i])];
          lowest = lowest && !(o < s[i] || (o == s[i] && other < row));
        }
        if (lowest) minima.push_back({s[i], {row, i}});
      }
    }
    std::sort(minima.begin(), minima.end());
    if (minima.size() > kSharedTermRelocations) minima.resize(kSharedTermRelocations);
    std::vector<std::vector<real>> starts;
    for (const auto& m : minima) {
      starts.push_back(fit->theta);
      points.Set(m.second.first, starts.back().data());
      starts.back()[at_[k]] = values[m.second.first][m.second.second];
    }
    return PolishBrieflyBetters(starts, kSharedTermPolished, fit);
  }

  // Each start polished by kQuickIterations steps of Levenberg-Marquardt, then the `polished`
  // best of those to the end; the first that betters *fit replaces it: true then.
  bool PolishBrieflyBetters(const std::vector<std::vector<real>>& starts, u64 polished,
                            SeparableFit* fit) {
    std::vector<Kept> quick;
    for (const std::vector<real>& start : starts) {
      theta_ = start;
      const real briefly = Levenberg(kQuickIterations);
      if (std::isfinite(briefly)) quick.push_back(Kept{briefly, theta_});
    }
    std::stable_sort(quick.begin(), quick.end(), FewerSquares);
    for (u64 i = 0; i < quick.size() && i < polished; ++i) {
      theta_ = quick[i].theta;
      if (PolishBetters(fit)) return true;
    }
    return false;
  }

  // The least and the largest value of parameter j's grid at theta as dense as the scan's finest
  // (with the model's far values where `far`) in *low and *high; false, and neither set, when the
  // grid has no values.
  bool GridExtent(u64 j, const real* theta, bool far, real* low, real* high) const {
    std::vector<real> values;
    model_.Grid(j, theta, 1, &values);
    if (far) model_.FarGrid(j, theta, 1, &values);
    if (values.empty()) return false;
    *low = *std::min_element(values.begin(), values.end());
    *high = *std::max_element(values.begin(), values.end());
    return true;
  }

  // The `kept` best points of distinct squares (KeepBestDistinct) among `count` points of a Halton
  // sequence from its point `first` on: theta with each parameter sampled[d] at low[d] plus the
  // point's coordinate d times high[d] - low[d], the rest as theta has them.
  std::vector<Kept> BestSamples(std::vector<real> theta, const std::vector<u64>& sampled,
                                const std::vector<real>& low, const std::vector<real>& high,
                                u64 first, u64 count, u64 kept) {
    std::vector<Kept> points;
    for (u64 i = first; i < first + count; ++i) {
      for (u64 d = 0; d < sampled.size(); ++d)
        theta[sampled[d]] = low[d] + Halton(i, kHaltonBases[d]) * (high[d] - low[d]);
      const real squares = Score(theta.data());
      if (std::isfinite(squares)) points.push_back(Kept{squares, theta});
    }
    KeepBestDistinct(kept, &points);
    return points;
  }

  // The samples of each pair of terms k < l (kPairSamples): their own parameters at the points of
  // a Halton sequence over the box of their grids, the rest held where the fit has them; the
  // kSampleQuick best points of distinct squares polished (PolishBrieflyBetters). A better fit
  // replaces the fit, and the next pairs are sampled about it; true then.
  bool SamplePairs(SeparableFit* fit) {
    bool bettered = false;
    for (u64 k = 0; k < terms_; ++k)
      for (u64 l = k + 1; l < terms_; ++l) {
        // The parameters sampled and the box of each.
        std::vector<u64> sampled;
        std::vector<real> low, high;
        for (u64 t : {k, l})
          for (u64 j = at_[t]; j < at_[t] + model_.Own(t); ++j) {
            real a, b;
            if (!GridExtent(j, fit->theta.data(), true, &a, &b)) continue;
            sampled.push_back(j);
            low.push_back(a);
            high.push_back(b);
          }
        if (sampled.empty() || sampled.size() > std::size(kHaltonBases)) continue;
        std::vector<std::vector<real>> starts;
        for (Kept& point :
             BestSamples(fit->theta, sampled, low, high, 1, kPairSamples, kSampleQuick))
          starts.push_back(std::move(point.theta));
        if (PolishBrieflyBetters(starts, kSamplePolished, fit)) bettered = true;
      }
    return bettered;
  }

  // The samples about the fit (kNearSamples): every parameter of theta moved by up to kNearReach
  // at the points of a Halton sequence (none with more parameters than it has bases), each
  // polished (PolishBrieflyBetters). A better fit replaces the fit; true then.
  bool SampleNear(SeparableFit* fit) {
    if (dims_ > std::size(kHaltonBases)) return false;
    std::vector<std::vector<real>> starts(kNearSamples, fit->theta);
    for (u64 i = 0; i < kNearSamples; ++i)
      for (u64 j = 0; j < dims_; ++j)
        starts[i][j] += kNearReach * (2 * Halton(i + 1, kHaltonBases[j]) - 1);
    return PolishBrieflyBetters(starts, kSamplePolished, fit);
  }

  // The samples of every parameter at once over the box of the scan's grids (kBoxSamples), the
  // correlation times over the narrowest box of the terms' (none with more parameters than the
  // sequence has bases); the kBoxPolished best points of distinct squares each polished to the
  // end. A better fit replaces the fit; true then.
  bool SampleBox(SeparableFit* fit) {
    if (dims_ > std::size(kHaltonBases)) return false;
    std::vector<u64> every(dims_);
    for (u64 j = 0; j < dims_; ++j) every[j] = j;
    std::vector<real> low = fit->theta, high = fit->theta;
    for (u64 j = 0; j < dims_; ++j) GridExtent(j, fit->theta.data(), false, &low[j], &high[j]);
    u64 narrowest = dims_;
    for (u64 k = 0; k < terms_; ++k) {
      const u64 j = at_[k];
      if (high[j] > low[j] &&
          (narrowest == dims_ || high[j] - low[j] < high[narrowest] - low[narrowest]))
        narrowest = j;
    }
    for (u64 k = 0; k < terms_ && narrowest < dims_; ++k) {
      low[at_[k]] = low[narrowest];
      high[at_[k]] = high[narrowest];
    }
    bool bettered = false;
    for (const Kept& point :
         BestSamples(fit->theta, every, low, high, kHaltonSkip + 1, kBoxSamples, kBoxPolished)) {
      theta_ = point.theta;
      if (PolishBetters(fit)) bettered = true;
    }
    return bettered;
  }

  // Moves of one term at a time: term k's own parameters over their grids (kRelocationDensity of
  // the scan's finest) with the other terms where the fit has them, each point scored with the
  // linear parameters solved; the kRelocations best points of those grids that no neighbour
  // lowers, away from the term's place in the fit, are polished with every parameter free. A
  // better fit replaces the fit and the terms are tried again, up to kRelocationRounds times.
  // True when the fit was moved.
  bool Sweeps(SeparableFit* fit) {
    bool movedAny = false;
    for (u64 round = 0; round < kRelocationRounds; ++round) {
      bool moved = false;
      for (u64 k = 0; k < terms_; ++k)
        if (MoveTerm(fit, k)) moved = movedAny = true;
      // Terms of different shapes trade their correlation times. Their other parameters stay
      // with each term, shaped for its former place: in the first sweep, where the polish does
      // not better the fit, each of the two terms that has other parameters is then moved over
      // its own grids, about its new place too.
      for (u64 k = 0; k < terms_; ++k)
        for (u64 l = k + 1; l < terms_; ++l) {
          if (leader_[k] == leader_[l]) continue;
          theta_ = Traded(fit->theta, k, l);
          SeparableFit traded = Current(Levenberg(kLevenbergIterations));
          if (round == 0 && !Betters(traded.squares, *fit) && std::isfinite(traded.squares))
            for (u64 t : {k, l})
              if (model_.Own(t) > 1) MoveTerm(&traded, t, Move::kTraded);
          if (Betters(traded.squares, *fit)) {
            *fit = std::move(traded);
            moved = movedAny = true;
          }
        }
      if (!moved) break;
    }
    return movedAny;
  }

  // The points of the shared parameters' grids (kRelocationDensity of the scan's finest), each
  // its indices in mixed radix, the last fastest; `place` is the point nearest to a fit's.
  struct SharedPoints {
    std::vector<std::vector<real>> grids;
    std::vector<u64> place;
    u64 count = 1;

    // The grids about theta's shared parameters; false where there are none.
    bool Make(const SeparableModel& model, u64 shared, const real* theta) {
      if (shared == 0) return false;
      grids.resize(shared);
      for (u64 j = 0; j < shared; ++j) {
        model.Grid(j, nullptr, kRelocationDensity, &grids[j]);
        if (grids[j].empty()) return false;
        place.push_back(NearestPoint(grids[j], theta[j]));
        count *= grids[j].size();
      }
      return true;
    }
    // The indices of point `index` on each grid.
    std::vector<u64> Digits(u64 index) const {
      std::vector<u64> d(grids.size());
      for (u64 j = grids.size(); j-- > 0;) {
        d[j] = index % grids[j].size();
        index /= grids[j].size();
      }
      return d;
    }
    // theta's shared parameters at point `index`.
    void Set(u64 index, real* theta) const {
      const std::vector<u64> d = Digits(index);
      for (u64 j = 0; j < grids.size(); ++j) theta[j] = grids[j][d[j]];
    }
    // True when no index of the point is more than `apart` from the place's.
    bool Near(u64 index, u64 apart) const {
      const std::vector<u64> d = Digits(index);
      for (u64 j = 0; j < grids.size(); ++j)
        if (d[j] + apart < place[j] || d[j] > place[j] + apart) return false;
      return true;
    }
    // f(other) for each neighbouring point along each grid.
    template <class F>
    void ForNeighbours(u64 index, F f) const {
      const std::vector<u64> d = Digits(index);
      for (u64 j = grids.size(), stride = 1; j-- > 0; stride *= grids[j].size()) {
        if (d[j] > 0) f(index - stride);
        if (d[j] + 1 < grids[j].size()) f(index + stride);
      }
    }
  };

  // The squares with one term's own parameters moved and the other terms held: their weighted
  // columns are made once (Hold), the moved term's at each point scored (Squares), the linear
  // parameters solved.
  class OneTerm {
   public:
    OneTerm(Search* search, u64 k)
        : s_(*search),
          k_(k),
          weighted_(s_.terms_, std::vector<real>(s_.pts_.n)),
          moments_(s_.terms_),
          wp_(s_.terms_),
          mp_(s_.terms_),
          column_(s_.pts_.n) {
      for (u64 l = 0; l < s_.terms_; ++l) {
        wp_[l] = weighted_[l].data();
        mp_[l] = &moments_[l];
      }
    }
    // The other terms at theta (their own parameters and the shared ones).
    void Hold(const real* theta) {
      theta_ = theta;
      for (u64 l = 0; l < s_.terms_; ++l) {
        if (l == k_) continue;
        s_.model_.Column(l, theta, theta + s_.at_[l], column_.data());
        moments_[l] = s_.solver_.Weigh(column_.data(), weighted_[l].data());
      }
    }
    // The squares with the term's own parameters at `own`, the shared ones those held.
    real Squares(const real* own) {
      s_.model_.Column(k_, theta_, own, column_.data());
      moments_[k_] = s_.solver_.Weigh(column_.data(), weighted_[k_].data());
      return s_.solver_.GramSquares(wp_.data(), mp_.data());
    }

   private:
    Search& s_;
    u64 k_;
    const real* theta_ = nullptr;
    std::vector<std::vector<real>> weighted_;
    std::vector<LinearSolver::Moments> moments_;
    std::vector<const real*> wp_;
    std::vector<const LinearSolver::Moments*> mp_;
    std::vector<real> column_;
  };

  // How a term moves: in the sweeps, after a trade of correlation times, or over the finer grids
  // of a term the model names (FineMoves) where the moves end.
  enum class Move { kSweep, kTraded, kFine };

  // Term k over its own grids (kRelocationDensity of the scan's finest, kFarDensity where the
  // model gives it values beyond them, kFineDensity for a fine move), the other terms held where
  // the fit has them, each point scored with the linear parameters solved; the kRelocations best
  // points of those grids that no neighbour lowers, away from the term's place in the fit,
  // polished with every parameter free (after a trade: the kTradedRelocations best, near its
  // place too; in a fine move the kFineRelocations best), the kFarRelocations best of those at
  // values beyond the scan's grids and the kLimitRelocations best of the model's limit points
  // (neither after a trade). True when that bettered the fit.
  bool MoveTerm(SeparableFit* fit, u64 k, Move move = Move::kSweep) {
    const bool traded = move == Move::kTraded;
    const real* theta = fit->theta.data();
    OneTerm one(this, k);
    one.Hold(theta);
    // The axes: every own parameter of the term, each with its grid and the index on it nearest
    // to the fit's place; a point of the term is its indices in mixed radix, the last fastest.
    // The values beyond the scan's grids (the model's FarGrid) join the grid; a point is far
    // where it lies outside [low, high], the scan's own grid.
    struct Axis {
      u64 j;
      std::vector<real> grid;
      u64 place;
      real low, high;
      bool Far(u64 i) const { return grid[i] < low || grid[i] > high; }
    };
    std::vector<Axis> axes;
    u64 total = 1;
    const real density = move == Move::kFine      ? kFineDensity
                         : HasFarValues(theta, k) ? kFarDensity
                                                  : kRelocationDensity;
    for (u64 j = at_[k]; j < at_[k] + model_.Own(k); ++j) {
      Axis a{j, {}, 0, 0, 0};
      model_.Grid(j, theta, density, &a.grid);
      if (a.grid.empty()) return false;
      a.low = a.grid.front();
      a.high = a.grid.back();
      model_.FarGrid(j, theta, density, &a.grid);
      std::sort(a.grid.begin(), a.grid.end());
      a.place = NearestPoint(a.grid, theta[j]);
      total *= a.grid.size();
      axes.push_back(std::move(a));
    }
    std::vector<u64> at(axes.size()), other(axes.size());
    auto split = [&](u64 index, std::vector<u64>* a) {
      for (u64 c = axes.size(); c-- > 0; index /= axes[c].grid.size())
        (*a)[c] = index % axes[c].grid.size();
    };
    auto join = [&](const std::vector<u64>& a) {
      u64 index = 0;
      for (u64 c = 0; c < axes.size(); ++c) index = index * axes[c].grid.size() + a[c];
      return index;
    };
    // The squares with term k at each point of its grids, the others where the fit has them.
    std::vector<real> squares(total), own(axes.size());
    for (u64 index = 0; index < total; ++index) {
      split(index, &at);
      for (u64 c = 0; c < axes.size(); ++c) own[c] = axes[c].grid[at[c]];
      squares[index] = one.Squares(own.data());
    }
    const u64 around = NeighbourCount(axes.size());
    const auto size = [&](u64 c) { return axes[c].grid.size(); };
    std::vector<std::pair<real, u64>> minima, farMinima;
    for (u64 index = 0; index < total; ++index) {
      if (!std::isfinite(squares[index])) continue;
      split(index, &at);
      bool near = true;
      for (u64 c = 0; c < axes.size(); ++c)
        near = near && at[c] + 1 >= axes[c].place && at[c] <= axes[c].place + 1;
      if (near && !traded) continue;
      bool lowest = true;
      for (u64 m = 0; m < around && lowest; ++m) {
        if (!Neighbour(m, axes.size(), at.data(), size, other.data())) continue;
        const u64 o = join(other);
        if (squares[o] < squares[index] || (squares[o] == squares[index] && o < index))
          lowest = false;
      }
      if (!lowest) continue;
      bool far = false;
      for (u64 c = 0; c < axes.size(); ++c) far = far || axes[c].Far(at[c]);
      (far ? farMinima : minima).emplace_back(squares[index], index);
    }
    std::sort(minima.begin(), minima.end());
    std::sort(farMinima.begin(), farMinima.end());
    const u64 polished = traded                ? kTradedRelocations
                         : move == Move::kFine ? kFineRelocations
                                               : kRelocations;
    if (minima.size() > polished) minima.resize(polished);
    const u64 farPolished = traded ? 0 : kFarRelocations;
    if (farMinima.size() > farPolished) farMinima.resize(farPolished);
    minima.insert(minima.end(), farMinima.begin(), farMinima.end());
    // The term's parameters at each point to polish, in the order tried.
    std::vector<std::vector<real>> tried;
    for (const auto& point : minima) {
      split(point.second, &at);
      for (u64 c = 0; c < axes.size(); ++c) own[c] = axes[c].grid[at[c]];
      tried.push_back(own);
    }
    if (!traded) {
      std::vector<std::vector<real>> limits;
      model_.LimitPoints(k, &limits);
      std::vector<std::pair<real, u64>> scored;
      for (u64 p = 0; p < limits.size(); ++p) {
        if (limits[p].size() != axes.size()) continue;
        const real s = one.Squares(limits[p].data());
        if (s < kLimitLead * fit->squares) scored.emplace_back(s, p);
      }
      std::sort(scored.begin(), scored.end());
      for (u64 p = 0; p < scored.size() && p < kLimitRelocations; ++p)
        tried.push_back(std::move(limits[scored[p].second]));
    }
    for (const std::vector<real>& point : tried) {
      theta_ = fit->theta;
      for (u64 c = 0; c < axes.size(); ++c) theta_[axes[c].j] = point[c];
      if (PolishBetters(fit)) return true;
    }
    return false;
  }

  // The grids of the shared parameters at a density, grids_[j] for j below shared_.
  void MakeSharedGrids(real density) {
    grids_.assign(dims_, {});
    for (u64 j = 0; j < shared_; ++j) model_.Grid(j, nullptr, density, &grids_[j]);
  }

  // The grids of the terms' own parameters at the shared point and a density; a term's own
  // points are numbered across its grids (the last one running fastest), ownPoints_[k] of them.
  void MakeOwnGrids(const real* shared, real density) {
    for (u64 j = shared_; j < dims_; ++j) {
      grids_[j].clear();
      model_.Grid(j, shared, density, &grids_[j]);
    }
    ownPoints_.assign(terms_, 1);
    ownProduct_ = 1;
    for (u64 k = 0; k < terms_; ++k) {
      for (u64 j = at_[k]; j < at_[k] + model_.Own(k); ++j) ownPoints_[k] *= grids_[j].size();
      ownProduct_ *= ownPoints_[k];
    }
  }

  // The points of the scan at a density: at every shared point, every choice of a point per
  // term, the points of alike terms ascending (C(points, m) choices for m alike terms).
  real ScanSize(real density) {
    MakeSharedGrids(density);
    std::vector<u64> digits(shared_, 0);
    std::vector<real> shared(shared_);
    real total = 0;
    for (bool more = true; more;) {
      for (u64 j = 0; j < shared_; ++j) shared[j] = grids_[j][digits[j]];
      MakeOwnGrids(shared.data(), density);
      real choices = 1;
      for (u64 k = 0; k < terms_; ++k) {
        u64 m = 0;
        for (u64 j = 0; j <= k; ++j) m += leader_[j] == leader_[k];
        choices *= std::fmax(static_cast<real>(ownPoints_[k]) - static_cast<real>(m - 1), 0.0);
        choices /= static_cast<real>(m);
      }
      total += choices;
      more = Next(&digits);
    }
    return total;
  }

  // The next shared point (the last index running fastest); false after the last.
  bool Next(std::vector<u64>* digits) const {
    for (u64 j = shared_; j-- > 0;) {
      if (++(*digits)[j] < grids_[j].size()) return true;
      (*digits)[j] = 0;
    }
    return false;
  }

  // Term k's own parameters at its point f.
  void OwnAt(u64 k, u64 f, real* own) const {
    for (u64 j = at_[k] + model_.Own(k); j-- > at_[k];) {
      const u64 size = grids_[j].size();
      own[j - at_[k]] = grids_[j][f % size];
      f /= size;
    }
  }

  // The index of a scan point among the shared points (its shared grid indices in mixed
  // radix), and among the choices of the terms' points at its shared point.
  u64 SharedIndex(const std::vector<u64>& digits) const {
    u64 index = 0;
    for (u64 j = 0; j < shared_; ++j) index = index * grids_[j].size() + digits[j];
    return index;
  }
  u64 OwnIndex(const std::vector<u64>& digits) const {
    u64 index = 0;
    for (u64 k = 0; k < terms_; ++k) index = index * ownPoints_[k] + digits[shared_ + k];
    return index;
  }

  // Puts the points of alike terms in ascending order; false when two coincide.
  bool Canonical(std::vector<u64>* digits) {
    for (u64 k = 0; k < terms_; ++k) {
      if (leader_[k] != k) continue;
      std::vector<u64>& group = group_;
      group.clear();
      for (u64 j = k; j < terms_; ++j)
        if (leader_[j] == k) group.push_back((*digits)[shared_ + j]);
      std::sort(group.begin(), group.end());
      if (std::adjacent_find(group.begin(), group.end()) != group.end()) return false;
      u64 next = 0;
      for (u64 j = k; j < terms_; ++j)
        if (leader_[j] == k) (*digits)[shared_ + j] = group[next++];
    }
    return true;
  }

  // Whether the scored point (its index key in the scores: SharedIndex over the shared grids,
  // else OwnIndex) is lowest among its neighbours on the grids of parameters from..to of theta
  // (among equal values the one of the smallest index) in the scores: the points whose
  // indices differ by at most one on every one of these grids, or, beyond kWholeNeighbourhood
  // grids, by one on one grid.
  bool LocalMinimum(u64 key, real squares, const std::vector<u64>& digits, u64 from, u64 to,
                    const ScoreTable& scores) {
    std::vector<u64>& index = index_;
    std::vector<u64>& moved = moved_;
    std::vector<u64>& d = neighbour_;
    for (u64 j = 0; j < shared_; ++j) index[j] = digits[j];
    for (u64 k = 0; k < terms_; ++k) {
      u64 f = digits[shared_ + k];
      for (u64 j = at_[k] + model_.Own(k); j-- > at_[k];) {
        index[j] = f % grids_[j].size();
        f /= grids_[j].size();
      }
    }
    const u64 axes = to - from;
    const auto size = [&](u64 a) { return grids_[from + a].size(); };
    for (u64 c = 0, count = NeighbourCount(axes); c < count; ++c) {
      moved = index;
      if (!Neighbour(c, axes, index.data() + from, size, moved.data() + from)) continue;
      for (u64 j = 0; j < shared_; ++j) d[j] = moved[j];
      for (u64 k = 0; k < terms_; ++k) {
        u64 f = 0;
        for (u64 j = at_[k]; j < at_[k] + model_.Own(k); ++j) f = f * grids_[j].size() + moved[j];
        d[shared_ + k] = f;
      }
      if (!Canonical(&d)) continue;
      const u64 other = from < shared_ ? SharedIndex(d) : OwnIndex(d);
      real value;
      if (scores.Get(other, &value) && (value < squares || (value == squares && other < key)))
        return false;
    }
    return true;
  }

  // The terms' digits of an OwnIndex, and the shared digits of a SharedIndex.
  void OwnDigits(u64 index, std::vector<u64>* digits) const {
    for (u64 k = terms_; k-- > 0;) {
      (*digits)[shared_ + k] = index % ownPoints_[k];
      index /= ownPoints_[k];
    }
  }
  void SharedDigits(u64 index, std::vector<u64>* digits) const {
    for (u64 j = shared_; j-- > 0;) {
      (*digits)[j] = index % grids_[j].size();
      index /= grids_[j].size();
    }
  }

  // The theta of a scan point.
  std::vector<real> ThetaAt(const std::vector<u64>& digits) const {
    std::vector<real> theta(dims_);
    for (u64 j = 0; j < shared_; ++j) theta[j] = grids_[j][digits[j]];
    for (u64 k = 0; k < terms_; ++k) OwnAt(k, digits[shared_ + k], &theta[at_[k]]);
    return theta;
  }

  void Scan(std::vector<Kept>* kept) {
    real density = 1;
    while (density > kSparsest && ScanSize(density) > kScanBudget) density *= kThinning;
    MakeSharedGrids(density);
    for (u64 j = 0; j < shared_; ++j)
      if (grids_[j].empty()) return;
    std::vector<u64> digits(shared_ + terms_, 0), sharedDigits(shared_, 0);
    std::vector<real> shared(shared_), own(dims_);
    std::vector<std::vector<real>> table(terms_);
    std::vector<std::vector<LinearSolver::Moments>> moments(terms_);
    std::vector<real> column(pts_.n);
    std::vector<const real*> columns(terms_);
    std::vector<const LinearSolver::Moments*> sums(terms_);
    std::vector<std::pair<u64, real>> scored;
    u64 sharedPoints = 1;
    for (u64 j = 0; j < shared_; ++j) sharedPoints *= grids_[j].size();
    const bool thinned = density < 1;
    Profile profiles[2];
    for (Profile& p : profiles) p.scores.Reset(sharedPoints);
    // Every shared point, its first index running slowest, with the terms' grids it gives them.
    for (bool more = true; more; more = Next(&sharedDigits)) {
      for (u64 j = 0; j < shared_; ++j) digits[j] = sharedDigits[j];
      for (u64 j = 0; j < shared_; ++j) shared[j] = grids_[j][digits[j]];
      MakeOwnGrids(shared.data(), density);
      bool empty = false;
      for (u64 j = shared_; j < dims_; ++j) empty = empty || grids_[j].empty();
      if (empty) continue;
      scores_.Reset(ownProduct_);
      scored.clear();
      // The columns of every point of each group of alike terms, once.
      for (u64 k = 0; k < terms_; ++k) {
        if (leader_[k] != k) continue;
        table[k].resize(ownPoints_[k] * pts_.n);
        moments[k].resize(ownPoints_[k]);
        for (u64 f = 0; f < ownPoints_[k]; ++f) {
          OwnAt(k, f, own.data());
          model_.Column(k, shared.data(), own.data(), column.data());
          moments[k][f] = solver_.Weigh(column.data(), &table[k][f * pts_.n]);
        }
      }
      // Every choice of a point per term, depth first; an alike term's point after that of the
      // term of its group before it.
      u64 k = 0;
      auto firstPoint = [&](u64 term) {
        for (u64 j = term; j-- > 0;)
          if (leader_[j] == leader_[term]) return digits[shared_ + j] + 1;
        return u64{0};
      };
      digits[shared_] = 0;
      while (terms_ > 0) {
        if (digits[shared_ + k] >= ownPoints_[k]) {
          if (k == 0) break;
          --k;
          ++digits[shared_ + k];
          continue;
        }
        columns[k] = &table[leader_[k]][digits[shared_ + k] * pts_.n];
        sums[k] = &moments[leader_[k]][digits[shared_ + k]];
        if (k + 1 < terms_) {
          ++k;
          digits[shared_ + k] = firstPoint(k);
          continue;
        }
        const real squares = solver_.GramSquares(columns.data(), sums.data());
        if (std::isfinite(squares)) {
          const u64 index = OwnIndex(digits);
          scores_.Set(index, squares);
          scored.emplace_back(index, squares);
        }
        ++digits[shared_ + k];
      }
      // The lowest points of the terms' grids for this shared point: without shared parameters
      // the kSurveyed best; else the best of the kRowMinima best, its terms polished briefly
      // (kRowIterations), stands for the shared point in the first profile; on thinned grids the
      // best of the kThinnedRowMinima best, each polished as briefly with every parameter free,
      // does, and the best point with its terms polished stands for it in the second.
      std::vector<std::pair<real, u64>> minima;
      for (const auto& point : scored) {
        OwnDigits(point.first, &digits);
        if (LocalMinimum(point.first, point.second, digits, shared_, dims_, scores_))
          minima.emplace_back(point.second, point.first);
      }
      std::sort(minima.begin(), minima.end());
      if (shared_ == 0) {
        if (minima.size() > kSurveyed) minima.resize(kSurveyed);
        for (const auto& m : minima) {
          OwnDigits(m.second, &digits);
          kept->push_back(Kept{m.first, ThetaAt(digits)});
        }
        return;
      }
      const u64 polished = thinned ? kThinnedRowMinima : kRowMinima;
      if (minima.size() > polished) minima.resize(polished);
      real best[2] = {INFINITY, INFINITY};
      std::vector<real> at[2];
      // The point polished from parameter `from` on, for profile p.
      auto polish = [&](u64 from, u64 p) {
        theta_ = ThetaAt(digits);
        const real squares = Levenberg(kRowIterations, from);
        if (squares < best[p]) {
          best[p] = squares;
          at[p] = theta_;
        }
      };
      for (u64 i = 0; i < minima.size(); ++i) {
        OwnDigits(minima[i].second, &digits);
        if (!thinned) {
          polish(shared_, 0);
          continue;
        }
        polish(0, 0);
        if (i == 0) polish(shared_, 1);
      }
      for (u64 p = 0; p < 2; ++p)
        if (std::isfinite(best[p])) profiles[p].Add(SharedIndex(digits), best[p], at[p]);
    }
    // The profiles over the shared parameters: the kSurveyed best of the lowest points of each.
    for (Profile& p : profiles) {
      std::vector<std::pair<real, u64>> minima;
      for (const auto& point : p.points) {
        SharedDigits(point.first, &digits);
        if (LocalMinimum(point.first, point.second, digits, 0, shared_, p.scores))
          minima.emplace_back(point.second, point.first);
      }
      std::sort(minima.begin(), minima.end());
      if (minima.size() > kSurveyed) minima.resize(kSurveyed);
      for (const auto& m : minima) kept->push_back(Kept{m.first, p.theta[m.second]});
    }
  }

  const SeparablePoints& pts_;
  const SeparableModel& model_;
  u64 terms_, shared_ = 0, dims_ = 0;
  LinearSolver solver_;
  std::vector<u64> at_, leader_, ownPoints_;
  std::vector<std::vector<real>> grids_;
  ScoreTable scores_;
  u64 ownProduct_ = 1;
  std::vector<u64> index_, moved_, neighbour_, group_;
  std::vector<real> columns_, amplitudes_, theta_;
  std::vector<real*> pointers_;
  real offset_ = 0;
  std::vector<real> made_;  // the parameters each term's column was last made at
  std::vector<char> madeValid_;
  std::vector<real> lmResidual_, lmJacobian_;
};

}  // namespace

void AppendTimeGrid(const real* x, u64 n, real scale, const std::vector<real>& positions,
                    real density, std::vector<real>* values) {
  real low = std::numeric_limits<real>::infinity(), high = 0;
  for (u64 i = 0; i < n; ++i) {
    const real a = std::fabs(x[i]);
    if (a > 0 && std::isfinite(a)) {
      low = std::fmin(low, a);
      high = std::fmax(high, a);
    }
  }
  real first = std::numeric_limits<real>::infinity(), last = -first;
  for (real u : positions) {
    if (!(u > 0) || !std::isfinite(u) || !(high > 0)) continue;
    first = std::fmin(first, std::log(u / (scale * high * kScanBeyond)));
    last = std::fmax(last, std::log(u * kScanBeyond / (scale * low)));
  }
  if (!(first <= last) || !std::isfinite(last - first)) return;
  AppendUniform(first, last, kScanTimeSpacing, density, values);
}

void AppendSolomonEtaGrid(real density, std::vector<real>* values) {
  // Each dispersion on a grid of its own in ln |1 -+ eta| (both sides of its pole), merged;
  // points that differ by less than half a step in both and in asinh eta are one.
  const real step = kScanTimeSpacing / density;
  std::vector<real> etas;
  for (real v = std::log(kScanNearPole); v <= std::log(kScanSplitting); v += step)
    for (real pole : {-1.0, 1.0})
      for (real side : {-1.0, 1.0}) etas.push_back(pole + side * std::exp(v));
  std::sort(etas.begin(), etas.end());
  real last = NAN;
  for (real eta : etas) {
    const bool same = std::fabs(std::log(std::fabs(1 + eta) / std::fabs(1 + last))) < step / 2 &&
                      std::fabs(std::log(std::fabs(1 - eta) / std::fabs(1 - last))) < step / 2 &&
                      std::fabs(std::asinh(eta) - std::asinh(last)) < step / 2;
    if (same) continue;
    values->push_back(std::asinh(eta));
    last = eta;
  }
}

void AppendUniform(real low, real high, real spacing, real density, std::vector<real>* list) {
  const real step = spacing / density, middle = (low + high) / 2;
  const i64 half = static_cast<i64>(std::floor((high - low) / 2 / step + 1e-9));
  for (i64 j = -half; j <= half; ++j) list->push_back(middle + static_cast<real>(j) * step);
}

StatusCode SeparableSearch(const SeparablePoints& points, const SeparableModel& model,
                           const std::vector<std::vector<real>>& starts, u64 primary,
                           std::vector<SeparableFit>* fits) {
  try {
    Search search(points, model);
    return search.Run(starts, primary, fits);
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
}

}  // namespace quor
