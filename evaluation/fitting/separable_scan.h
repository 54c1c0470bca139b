// The search behind the profile fits whose model is linear in an offset and in one amplitude per
// term and nonlinear in the terms' other parameters (correlation times, exponents). For any
// choice of the nonlinear parameters the offset and the amplitudes follow from a small linear
// least-squares solve, so the search scans the nonlinear parameters over their whole reasonable
// range, scoring each point with its linear parameters solved, and then runs the simplex in the
// nonlinear parameters alone (the linear ones solved at every step) from given starts and from
// the best scan points of distinct valleys.
#ifndef QUOR_EVALUATION_FITTING_SEPARABLE_SCAN_H
#define QUOR_EVALUATION_FITTING_SEPARABLE_SCAN_H

#include <vector>

#include "quor/status.h"
#include "quor/types.h"

namespace quor {

// The points a separable model is fitted to: it minimizes the sum over the points of
// w_i (offset + sum_k a_k column_k[i] + fixed_i - y_i)^2.
struct SeparablePoints {
  u64 n = 0;
  const real* y = nullptr;
  const real* weights = nullptr;  // w_i (null: all 1)
  const real* fixed = nullptr;    // a part of the model that no term scales (null: none)
  bool freeOffset = true;         // else the offset is heldOffset
  real heldOffset = 0;
  bool positive = false;  // the offset (when free) and the amplitudes are kept at or above 0
};

// The nonlinear side of a separable model. Its nonlinear parameters theta are the shared ones
// (read by every term) followed by each term's own, in the units the search moves them in
// (logarithms of correlation times, ...).
class SeparableModel {
 public:
  virtual ~SeparableModel() = default;
  virtual u64 Terms() const = 0;
  virtual u64 Shared() const = 0;
  virtual u64 Own(u64 term) const = 0;
  // The term's shape at the n points of amplitude 1 (a value that is not finite rules the
  // parameters out).
  virtual void Column(u64 term, const real* shared, const real* own, real* column) const = 0;
  // The scan's grid of parameter j of theta, its values ascending, `density` times as dense as
  // the finest grid (density > 0: the scan takes up to 1, the fine moves more); the grid of a
  // term's own parameter for the shared parameters given (null for a shared one). At each shared
  // point the scan takes every point of the terms' grids together, alike terms in one order only.
  virtual void Grid(u64 j, const real* shared, real density, std::vector<real>* values) const = 0;
  // Appends values of a term's own parameter j beyond both ends of its grid (for the shared
  // parameters given, at the density) where the model reaches further than the scan can afford:
  // the moves of one term take them too. None by default.
  virtual void FarGrid(u64, const real*, real, std::vector<real>*) const {}
  // Appends points of term k's own parameters (each in theta's order of them) at the limits of
  // its shapes, which no grid reaches: steps and poles that the model places between or at the
  // abscissae. The moves of one term score them too. None by default.
  virtual void LimitPoints(u64, std::vector<std::vector<real>>*) const {}
  // Appends points of term k's own parameters (in theta's order of them) from which the term,
  // now at `own`, may reach a valley that no grid ranks: a Solomon term's -eta for eta, whose
  // outer dispersions trade their weights (1 and 6). Where the moves of the terms end, the fit is
  // polished from them whatever they score, with two terms' correlation times traded too. None
  // by default.
  virtual void MirrorPoints(u64, const real*, std::vector<std::vector<real>>*) const {}
  // The same for the shared parameters, now at `shared`: the Solomon fit's -eta for its shared
  // eta. None by default.
  virtual void SharedMirrorPoints(const real*, std::vector<std::vector<real>>*) const {}
  // True for a term whose valleys can lie between the points of the moves' grids: where the
  // moves of the terms end, it moves again over its own grids denser than the scan's finest.
  // False by default.
  virtual bool FineMoves(u64) const { return false; }
  // True where the search samples about its best fit (each pair of terms, and every parameter at
  // once, about it and over the whole box of the grids) once the moves of its best fits end (a
  // search that only seeds one of more terms may leave that out). True by default.
  virtual bool SamplesBestFit() const { return true; }
  // Terms k < j of one shape, which the scan takes in one order only.
  virtual bool Alike(u64 k, u64 j) const = 0;
};

// A fit the search found: theta, the offset and amplitudes solved for it, and its sum of
// weighted squared residuals.
struct SeparableFit {
  std::vector<real> theta;
  real offset = 0;
  std::vector<real> amplitudes;
  real squares = 0;
};

// The scan's grids. A correlation time's grid places each of its term's dispersions (the
// arguments u = tau x scale of its shape where the shape falls, over every shape its other
// parameters give it) at the abscissae from the window's smallest positive |x| over kScanBeyond
// to its largest times kScanBeyond, ln tau kScanTimeSpacing apart (over the density).
constexpr real kScanBeyond = 31.622776601683793;        // 10^1.5
constexpr real kScanTimeSpacing = 0.46051701859880914;  // ln 10 / 5
void AppendTimeGrid(const real* x, u64 n, real scale, const std::vector<real>& positions,
                    real density, std::vector<real>* values);
// The grid of a Solomon term's eta, as asinh eta ascending: its outer dispersions, at
// u = 1/|1 - eta| and 1/|1 + eta|, move by at most kScanTimeSpacing (over the density) in ln u
// from one point to the next while they lie from 1/kScanSplitting to 1/kScanNearPole.
constexpr real kScanSplitting = 1e6;
constexpr real kScanNearPole = 1e-3;
void AppendSolomonEtaGrid(real density, std::vector<real>* values);
// The points of [low, high] spaced `spacing` over the density apart, centred in the interval.
void AppendUniform(real low, real high, real spacing, real density, std::vector<real>* values);

// The fits of the model from its starts (vectors of theta) and a scan. The first `primary` starts
// are polished briefly in their order, beside the best of the other starts and the best points of
// the scan that no neighbour on the grids lowers (none when the model has no terms); the best
// distinct valleys of those are polished to the end (Levenberg-Marquardt, the best of them also the
// simplex). With more than one term, each term of the best distinct fits is then moved over its own
// grids (the others held) and polished again wherever that lowers the sum of squares; where the
// moves end, each such fit is polished again from the mirror points of its shared parameters
// (SharedMirrorPoints; with one term, the only restart), from the best points of its profile over
// them (the terms polished at each point of their grids), from its terms' mirror points and from
// trades of two terms' correlation times (MirrorPoints), the terms the model names (FineMoves) are
// moved over finer grids, and, with three terms or more, each term of one parameter of its own is
// moved together with the shared parameters. Last, where the model asks (SamplesBestFit), each pair
// of terms of the best fit is sampled at the points of a Halton sequence over the box of its grids,
// the rest held, and so is every parameter at once about the best fit and over the box of every
// grid (the correlation times over the narrowest of the terms' boxes), each polished from its best
// samples; a fit that betters the best is moved again.
// At every theta the offset and the amplitudes are those of least squares (non-negative ones with
// points.positive; a term whose column adds nothing to the others' gets 0), and a column that is
// not finite rules theta out. *fits receives every fit polished to the end and every fit the moves
// or the samples bettered, ordered by their sums of squares (the first of equal ones first).
// ZQ_NO_MEMORY, or the minimizer's status.
StatusCode SeparableSearch(const SeparablePoints& points, const SeparableModel& model,
                           const std::vector<std::vector<real>>& starts, u64 primary,
                           std::vector<SeparableFit>* fits);

}  // namespace quor

#endif
