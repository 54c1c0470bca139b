// The FIT step: one model, chosen by the step's mode, fitted to the curve a node holds (x in
// row 0, y in row 1, the imaginary channel in row 2 for the complex mode) over a window of its
// points. The frame (fit.cpp) does what every mode needs: the window, the checks, the dispatch,
// the storing and the result flag. Each mode is a row of its dispatch table: a plan, which reads
// and checks the mode's settings and tells how many parameters its fit has free, so that the
// frame refuses a window of fewer points before anything changes; and the fit, which fits and
// hands the frame a FitOutcome: the fitted curve and the residuals, the result values, the
// components and the report lines. The frame refuses values (the profile modes: leaves them out
// and says so), residuals and result values that are not numbers, and a fit that explains
// nothing of the values (RefuseFlatFit in fit.cpp), and then stores the outcome, once: it takes
// the node's writable result values before it changes the node, so that running out of memory
// for them (std::bad_alloc) leaves the node as it was.
#ifndef QUOR_EVALUATION_STEPS_FITS_FIT_H
#define QUOR_EVALUATION_STEPS_FITS_FIT_H

#include <string>
#include <utility>

#include "data/tree/data_node.h"
#include "evaluation/script/evp_host.h"
#include "quor/evaluation.h"
#include "quor/result_slots.h"

namespace quor {

// The modes of the FIT step (EvpRecord::mode). Each has its row in the table of fit.cpp, which
// fails to compile while one has none; tests go over the modes from Linear to End.
enum class FitStepMode : u64 {
  Linear = 1,
  Polynomial = 2,
  MultiExponential = 3,
  ComplexMultiExponential = 4,
  Gaussian = 5,
  GaussianExponential = 6,
  Bpp = 7,
  StretchedLorentz = 8,
  Solomon = 9,
  ParamagneticIons = 10,
  MultiTermProfile = 11,
  End,  // one past the last mode: a new mode goes before it
};

// What a mode fits: rows 0 and 1 of node (whole rows; the window is first..last, count points,
// count > 0, last < node->Points()). host may be null. The points the fit takes are taken of
// them, in the window's order: every point of the window, or, for a mode that leaves out
// undefined points, those whose abscissa and value are both numbers (tx, ty; at their places
// in the node, null when they are first, first + 1, ...).
struct FitTarget {
  cZqData* node;
  EvpRecord* record;
  EvpHost* host;
  u64 first;
  u64 last;
  u64 count;
  const real* x;
  const real* y;
  u64 taken = 0;
  const real* tx = nullptr;
  const real* ty = nullptr;
  const u64* at = nullptr;
  // The place in the node of taken point j.
  u64 Place(u64 j) const { return at ? at[j] : first + j; }
};

// What a mode's fit has free, as its settings decide: the frame checks the window against it.
struct FitPlan {
  u64 parameters = 0;  // free parameters of the fit
  u64 least = 0;       // the fewest points the mode takes whatever it fits (0: no such floor)
  // The model takes any constant (a free offset of every channel): its best fit is never worse
  // than the values' means, so a fit with more than that free explains something of the data
  // or has failed.
  bool freeConstant = false;
};

// The multi-exponential curve fits (FIT mode 3, the components of ILT): an offset and an
// amplitude and a rate per component, on at least kLeastMultiExpPoints points; the automatic
// search tries at most kAutomaticComponents components, and never more than the window has
// points for.
constexpr u64 kLeastMultiExpPoints = 4;
constexpr u64 kAutomaticComponents = 10;
u64 MultiExpParameters(u64 components);
// The largest number of components the automatic search may try on a window of points points
// (points >= kLeastMultiExpPoints): the fit of that many has no more free parameters than the
// window has points.
u64 AutomaticComponents(u64 points);

// A working array of a mode: allocated with every value the undefined real, released with the
// object.
class FitArray {
 public:
  FitArray() = default;
  ~FitArray();
  FitArray(const FitArray&) = delete;
  FitArray& operator=(const FitArray&) = delete;
  // n values set to fill; ZQ_NO_MEMORY when they cannot be had.
  StatusCode Allocate(u64 n, real fill);
  real* Data() const { return values_; }
  real& operator[](u64 i) const { return values_[i]; }
  void Swap(FitArray& other) { std::swap(values_, other.values_); }

 private:
  real* values_ = nullptr;
};

// A window in units of its own: the abscissae divided by xUnit, the values less yOrigin divided
// by yUnit. A fit that runs on these from start values taken from them finds the same parameters
// whatever units the data come in; Rate, Amplitude and Offset bring its parameters back to the
// data's units.
class ScaledWindow {
 public:
  // Copies the taken points of t in units of xUnit (a length of the data's abscissae, > 0) and, for
  // the values, of their range (largest minus smallest; the largest magnitude when they are
  // all equal, 1 when they are all 0) from the value farthest from x = 0 (from 0 when the
  // model's offset is held there, keepZero). ZQ_NO_MEMORY when the copies cannot be had.
  StatusCode Take(const FitTarget& t, real xUnit, bool keepZero);
  const real* X() const { return x_.Data(); }
  const real* Y() const { return y_.Data(); }
  // The values at the points nearest to and farthest from x = 0, in the window's units.
  real Nearest() const { return y_[nearest_]; }
  real Farthest() const { return y_[farthest_]; }
  // Where the values pass halfway between those two, in the window's units
  // (FitHalfwayAbscissa).
  real Halfway() const;
  // A rate (of a term in rate times x), an amplitude and an offset in the data's units.
  real Rate(real r) const { return r / xUnit_; }
  real Amplitude(real a) const { return a * yUnit_; }
  real Offset(real b) const { return yOrigin_ + b * yUnit_; }

 private:
  real xUnit_ = 1, yOrigin_ = 0, yUnit_ = 1;
  u64 count_ = 0, nearest_ = 0, farthest_ = 0;
  FitArray x_, y_;
};

// The report lines of a fit: written while the mode fits, added to the step's report by the
// frame once it has stored the fit, so that a refused fit adds none.
class FitReport {
 public:
  // Appends the formatted text. Running out of memory drops the text and is kept for Append.
  void Add(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Appends the lines to the record's report: ZQ_OK, or ZQ_NO_MEMORY (also for a line that could
  // not be had).
  StatusCode Append(EvpRecord* record) const;

 private:
  std::string text_;
  StatusCode status_ = ZQ_OK;
};

// The result values of a fit, handed by role (ZqSlotRole): the frame places them in the slots
// that the mode's row of kZqResultSlots gives the role, the k-th run of a role handed into the
// row's k-th run of that role, so that the row alone says where a result goes. The number of a
// run of one slot per count is that of the row's count (a longer run keeps its head where the
// slots end). A run of the row left without values, values of a role it has no run for, or a run
// of another length than the row's, is the mode's error: the frame refuses the fit with
// ZQ_INTERNAL_ERROR, naming the mode and the role.
class FitResults {
 public:
  // Hands n values of role (the whole count of a run; the first kResultCount are kept).
  void Put(ZqSlotRole role, const real* values, u64 n);
  void Put(ZqSlotRole role, real value) { Put(role, &value, 1); }
  // The count of the row's ZQ_SLOT_COUNT slot, handed as that slot's value.
  void PutCount(u64 n) { Put(ZQ_SLOT_COUNT, static_cast<real>(n)); }

  // One handed run: its role, its place among the kept values and its whole count.
  struct Run {
    u32 role;
    u64 first;
    u64 count;
  };
  u64 Runs() const { return runs_; }
  const Run& RunAt(u64 i) const { return run_[i]; }
  const real* Values() const { return values_; }
  // More runs were handed than a row has.
  bool Overflowed() const { return overflowed_; }

 private:
  Run run_[ZQ_MOST_SLOT_RUNS] = {};
  u64 runs_ = 0;
  real values_[ZQ_MOST_SLOT_RUNS * kResultCount] = {};
  u64 kept_ = 0;
  bool overflowed_ = false;
};

// The free parameters a search started from and ended at.
class FitSearch {
 public:
  // Records count free parameters: their start values and where the search left them.
  // ZQ_NO_MEMORY when they cannot be kept.
  StatusCode Record(const real* starts, const real* fitted, u64 count);
  bool Recorded() const { return recorded_; }
  const real* Starts() const { return starts_.Data(); }
  const real* Fitted() const { return fitted_.Data(); }
  u64 Count() const { return count_; }

 private:
  FitArray starts_, fitted_;
  u64 count_ = 0;
  bool recorded_ = false;
};

// What a mode's fit hands the frame to check and store. The frame makes the curve and the
// residuals, undefined throughout, before the fit runs; the mode fills the rest.
struct FitOutcome {
  // Channels of the curve: 2 for the complex mode (real, imaginary), else 1.
  u64 channels = 1;
  // The fitted curve: channels rows of the node's points, undefined outside the window. It
  // becomes the node's fit row (the complex mode: its two fit rows).
  FitArray curve;
  // The residuals of the taken points, channels runs of the target's taken count, as the fit
  // gives them (model minus data or data minus model). One that is not a number refuses the
  // fit (for the line only at the points that take part).
  FitArray residuals;
  // The result values by role; the frame places them by the mode's row of kZqResultSlots.
  FitResults results;
  // The free parameters the fit's search started from and ended at (the fit's own start, in the
  // units it searched in), which the frame compares for a mode whose row says it searches.
  FitSearch search;
  // The line hands the record the address of the node's result values.
  bool recordTakesResults = false;
  // The discrete components of a relaxation curve (rates ascending, their amplitudes): a zone
  // keeps them at the head of its linked result node.
  FitArray rates, amplitudes;
  u64 components = 0;
  // The curve of every term of a multi-term fit (terms rows of the node's points): with
  // termRowsGiven they replace the node's component rows (none removes them).
  FitArray termRows;
  u64 terms = 0;
  bool termRowsGiven = false;
  FitReport report;

  // The curve at the window's points from model(x), and the residuals model minus data.
  template <class Model>
  void Evaluate(const FitTarget& t, Model model) {
    for (u64 i = t.first; i <= t.last; ++i) curve[i] = model(t.x[i]);
    for (u64 j = 0; j < t.taken; ++j) residuals[j] = curve[t.Place(j)] - t.y[t.Place(j)];
  }
  // The curve at the taken points of every channel from the data (rows 1 and 2) and the
  // residuals, which the fit gave as data minus model or model minus data.
  enum class Residuals { DataMinusModel, ModelMinusData };
  void CurveFromResiduals(const FitTarget& t, Residuals given);
  // The root mean square of the first channel's residuals.
  real ResidualRms(const FitTarget& t) const;
};

// The fit's residual RMS (of the values of channels channels) is within what a least-squares
// search resolves of the window's values: kRangeResolution of their range (a sum of squares
// resolves its minimum to about the square root of the double's precision), or, for values
// that hardly change, kRoundingMargin spacings of doubles at their largest magnitude. Such a fit
// meets every point.
constexpr real kRangeResolution = 1.4901161193847656e-8;  // 2^-26
constexpr real kRoundingMargin = 1024;
bool FitsEveryPoint(const FitTarget& t, real rms, u64 channels = 1);

// A mode's plan reads and checks its settings (a refusal returns before anything changes) and
// fills the plan; its fit runs only after the plan and the frame accepted them, and fills the
// outcome (a refusal or a failure returns before the frame stores anything).
using FitPlanFunction = StatusCode (*)(FitTarget& target, FitPlan* plan);
using FitModeFunction = StatusCode (*)(FitTarget& target, FitOutcome* outcome);

// Stores a fit that is no FIT mode's (the ILT's discrete components) as the FIT step stores a
// mode's: the result values handed by role placed by slots and refused when one is not a finite
// number, the fit row (channel 1 of the outcome's curve, when it has one) in place of an earlier
// one, the term rows of an earlier fit removed, the report lines appended. The caller keeps the
// components.
StatusCode StoreFitResults(const FitTarget& t, const ZqResultSlots& slots, const FitOutcome& out);

// The apply pass of the FIT step (EVP_FIT) on one target node.
StatusCode ApplyFitStep(cZqData* node, EvpRecord* record, EvpHost* host);
// What the apply pass refuses on node before its mode fits (the window, the rows, the mode, the
// values of the window, the mode's settings and a window too small for them), with the report
// line of the refusal in the record; nothing is fitted or changed. ZQ_OK when the pass would
// fit, or would find nothing to fit.
StatusCode CheckFitStep(cZqData* node, EvpRecord* record);

// The relaxation-curve modes (fit_modes_curve.cpp): plans and fits.
StatusCode PlanLinear(FitTarget& target, FitPlan* plan);
StatusCode PlanPolynomial(FitTarget& target, FitPlan* plan);
StatusCode PlanMultiExponential(FitTarget& target, FitPlan* plan);
StatusCode PlanComplexMultiExponential(FitTarget& target, FitPlan* plan);
StatusCode PlanGaussian(FitTarget& target, FitPlan* plan);
StatusCode PlanGaussianExponential(FitTarget& target, FitPlan* plan);
StatusCode FitLinear(FitTarget& target, FitOutcome* outcome);
StatusCode FitPolynomial(FitTarget& target, FitOutcome* outcome);
StatusCode FitMultiExponential(FitTarget& target, FitOutcome* outcome);
StatusCode FitComplexMultiExponential(FitTarget& target, FitOutcome* outcome);
StatusCode FitGaussian(FitTarget& target, FitOutcome* outcome);
StatusCode FitGaussianExponential(FitTarget& target, FitOutcome* outcome);

}  // namespace quor

#endif
