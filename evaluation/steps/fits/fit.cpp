// The frame of the FIT step: the window, the checks common to every mode, the dispatch by
// mode, the storing of what the mode found and the result flag.
#include "evaluation/steps/fits/fit.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <new>
#include <vector>

#include "evaluation/fitting/fit_data.h"
#include "evaluation/script/evp_record.h"
#include "evaluation/steps/fits/fit_profile_modes.h"
#include "evaluation/steps/step_checks.h"
#include "evaluation/steps/step_table.h"
#include "quor/arrays_means.h"
#include "quor/arrays_search.h"
#include "quor/memory.h"
#include "quor/printf.h"
#include "quor/reals.h"
#include "quor/result_slots.h"
#include "runtime/core/memory.h"

namespace quor {

namespace {

// The window points a mode reads: every one of them must be a number, or (the line) only the
// points whose x and y both are take part, or (the profile modes) only those are handed to the
// fit, which then leaves out the undefined rates of a profile and says how many, and fits a
// function of the abscissa that needs as many distinct abscissae as it has free parameters.
enum class WindowPoints { Curve, ComplexCurve, FinitePairs, DefinedPoints };

// Where a mode's fit curve goes: into the node's fit row, refitted in place, or as the node's
// last rows, which replace every earlier fit row.
enum class FitRowStore { InPlace, Last };

// How a mode's search starts, which tells the frame whether a fit that stayed at its start has
// failed.
enum class FitStart {
  // Its parameters are solved (linear least squares): there is no start.
  Solved,
  // Its search starts from values of its own (taken from the data, or fixed physical ones) and
  // records them with where it left them (FitOutcome::search): the frame refuses a fit whose
  // free parameters all stayed there, and one that recorded none.
  OwnValues,
  // The fitting routine it calls chooses its starts and answers for its end itself (the
  // multi-exponential and single-rate fits), or its search scans its nonlinear parameters over
  // their range, each scan point a least-squares fit: a start is compared only where the mode
  // records one.
  Routine,
};

struct FitModeRow {
  FitStepMode mode;
  FitPlanFunction plan;
  FitModeFunction fit;
  FitStart start;
  WindowPoints points;
  FitRowStore store;
  // What the mode's result values hold (quor/result_slots.h): the layout the node keeps with
  // them, by which every reader reads them.
  const ZqResultSlots* slots;
};

// The one table of the FIT step's modes; a mode without a row is unknown.
constexpr FitModeRow kFitModes[] = {
    {FitStepMode::Linear, PlanLinear, FitLinear, FitStart::Solved, WindowPoints::FinitePairs,
     FitRowStore::InPlace, ZqResultSlotsOf(ZQ_RESULTS_LINE)},
    {FitStepMode::Polynomial, PlanPolynomial, FitPolynomial, FitStart::Solved, WindowPoints::Curve,
     FitRowStore::InPlace, ZqResultSlotsOf(ZQ_RESULTS_POLYNOMIAL)},
    {FitStepMode::MultiExponential, PlanMultiExponential, FitMultiExponential, FitStart::Routine,
     WindowPoints::Curve, FitRowStore::Last, ZqResultSlotsOf(ZQ_RESULTS_EXPONENTIALS)},
    {FitStepMode::ComplexMultiExponential, PlanComplexMultiExponential, FitComplexMultiExponential,
     FitStart::Routine, WindowPoints::ComplexCurve, FitRowStore::Last,
     ZqResultSlotsOf(ZQ_RESULTS_COMPLEX_EXPONENTIALS)},
    {FitStepMode::Gaussian, PlanGaussian, FitGaussian, FitStart::Routine, WindowPoints::Curve,
     FitRowStore::InPlace, ZqResultSlotsOf(ZQ_RESULTS_GAUSSIAN)},
    {FitStepMode::GaussianExponential, PlanGaussianExponential, FitGaussianExponential,
     FitStart::OwnValues, WindowPoints::Curve, FitRowStore::InPlace,
     ZqResultSlotsOf(ZQ_RESULTS_GAUSSIAN_EXPONENTIAL)},
    // The NMRD-profile modes.
    {FitStepMode::Bpp, PlanDispersionTerms, FitDispersionTerms, FitStart::Routine,
     WindowPoints::DefinedPoints, FitRowStore::InPlace, ZqResultSlotsOf(ZQ_RESULTS_BPP)},
    {FitStepMode::StretchedLorentz, PlanDispersionTerms, FitDispersionTerms, FitStart::Routine,
     WindowPoints::DefinedPoints, FitRowStore::InPlace,
     ZqResultSlotsOf(ZQ_RESULTS_STRETCHED_LORENTZ)},
    {FitStepMode::Solomon, PlanDispersionTerms, FitDispersionTerms, FitStart::Routine,
     WindowPoints::DefinedPoints, FitRowStore::InPlace, ZqResultSlotsOf(ZQ_RESULTS_SOLOMON)},
    {FitStepMode::ParamagneticIons, PlanParamagneticIons, FitParamagneticIons, FitStart::OwnValues,
     WindowPoints::DefinedPoints, FitRowStore::InPlace,
     ZqResultSlotsOf(ZQ_RESULTS_PARAMAGNETIC_IONS)},
    {FitStepMode::MultiTermProfile, PlanProfileTerms, FitProfileTerms, FitStart::Routine,
     WindowPoints::DefinedPoints, FitRowStore::InPlace, ZqResultSlotsOf(ZQ_RESULTS_PROFILE_TERMS)},
};

// Every mode names the description of its result slots, its own: a row without one, or with
// another mode's (or the ILT's), does not build. (What a mode hands the frame is placed by that
// description alone, so a mode whose results it does not describe fails its first fit, naming
// the role; the description's number is the mode's, so that the next mode's number is free.)
constexpr bool EveryModeDescribesItsSlots() {
  for (const FitModeRow& row : kFitModes) {
    if (!row.slots || row.slots->layout != static_cast<u32>(row.mode)) return false;
    for (const FitModeRow& other : kFitModes)
      if (&other != &row && other.slots == row.slots) return false;
  }
  return true;
}
static_assert(EveryModeDescribesItsSlots(),
              "a row of kFitModes (fit.cpp) names no description of its result slots in "
              "kZqResultSlots (quor/result_slots.h), or one numbered other than its mode");

// Every mode of FitStepMode has its row, so that no mode the code names answers only
// ZQ_UNKNOWN_PROCEDURE_MODE.
constexpr bool EveryModeHasItsRow() {
  for (u64 mode = 1; mode < static_cast<u64>(FitStepMode::End); ++mode) {
    bool found = false;
    for (const FitModeRow& row : kFitModes) found = found || static_cast<u64>(row.mode) == mode;
    if (!found) return false;
  }
  return true;
}
static_assert(EveryModeHasItsRow(), "a FitStepMode of fit.h has no row in kFitModes of fit.cpp");

// A fit of values that are not numbers has no result: the first such point of the window is
// refused.
StatusCode CheckWindowPoints(const FitTarget& t, WindowPoints points) {
  if (points == WindowPoints::FinitePairs || points == WindowPoints::DefinedPoints) return ZQ_OK;
  const u64 rows = points == WindowPoints::ComplexCurve ? 3 : 2;
  return CheckWindowValues(*t.node, t.record, rows < t.node->Rows() ? rows : t.node->Rows(),
                           t.first, t.count);
}

// Point i of the window takes part in the fit: for the line and the profile modes when its x and
// y both are numbers, else always (CheckWindowPoints has refused the others).
bool TakesPart(const FitTarget& t, WindowPoints points, u64 i) {
  return (points != WindowPoints::FinitePairs && points != WindowPoints::DefinedPoints) ||
         (std::isfinite(t.x[i]) && std::isfinite(t.y[i]));
}

// The points of the window that take part in the fit.
u64 FittedPoints(const FitTarget& t, WindowPoints points) {
  u64 n = 0;
  for (u64 i = t.first; i <= t.last; ++i) n += TakesPart(t, points, i);
  return n;
}

u64 Channels(WindowPoints points) { return points == WindowPoints::ComplexCurve ? 2 : 1; }

// No fit has more free parameters than the values it is fitted to: a complex point gives two,
// a real and an imaginary one. A profile mode's function of the abscissa takes no more from the
// points than one value per distinct abscissa.
StatusCode CheckWindowSize(const FitTarget& t, WindowPoints points, const FitPlan& plan) {
  const u64 per_point = Channels(points);
  const u64 needed = plan.parameters / per_point + (plan.parameters % per_point != 0);
  const u64 fitted = FittedPoints(t, points);
  StatusCode status = CheckFitPoints(t.record, *t.node, fitted,
                                     needed > plan.least ? needed : plan.least, plan.parameters);
  if (status || points != WindowPoints::DefinedPoints) return status;
  // The distinct abscissae, counted up to as many as needed.
  std::vector<real> seen;
  try {
    for (u64 i = t.first; i <= t.last && seen.size() < needed; ++i)
      if (TakesPart(t, points, i) && std::find(seen.begin(), seen.end(), t.x[i]) == seen.end())
        seen.push_back(t.x[i]);
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
  if (seen.size() >= needed) return ZQ_OK;
  return RefuseOnNode(
      t.record, *t.node, ZQ_WINDOW_TOO_SMALL,
      "the %llu points to fit lie at %llu abscissa%s, %llu needed for %llu free "
      "parameter%s",
      static_cast<unsigned long long>(fitted), static_cast<unsigned long long>(seen.size()),
      seen.size() == 1 ? "" : "e", static_cast<unsigned long long>(needed),
      static_cast<unsigned long long>(plan.parameters), plan.parameters == 1 ? "" : "s");
}

const FitModeRow* FindFitMode(u64 mode) {
  for (const FitModeRow& row : kFitModes)
    if (static_cast<u64>(row.mode) == mode) return &row;
  return nullptr;
}

// True when the record names a first or a last point of the window.
bool NamesWindow(const EvpRecord* record) {
  return GetEvpParameterAsQword(record, 0) != EVP_QWORD_NOT_GIVEN ||
         GetEvpParameterAsQword(record, 1) != EVP_QWORD_NOT_GIVEN;
}

}  // namespace

FitArray::~FitArray() { MemKill(reinterpret_cast<void**>(&values_)); }

void FitResults::Put(ZqSlotRole role, const real* values, u64 n) {
  if (runs_ == ZQ_MOST_SLOT_RUNS) {
    overflowed_ = true;
    return;
  }
  const u64 kept = n < kResultCount ? n : kResultCount;
  run_[runs_++] = Run{static_cast<u32>(role), kept_, n};
  for (u64 k = 0; k < kept; ++k) values_[kept_ + k] = values[k];
  kept_ += kept;
}

StatusCode FitSearch::Record(const real* starts, const real* fitted, u64 count) {
  StatusCode status = starts_.Allocate(count, 0.0);
  if (!status) status = fitted_.Allocate(count, 0.0);
  if (status) return status;
  for (u64 k = 0; k < count; ++k) {
    starts_[k] = starts[k];
    fitted_[k] = fitted[k];
  }
  count_ = count;
  recorded_ = true;
  return ZQ_OK;
}

StatusCode FitArray::Allocate(u64 n, real fill) {
  MemKill(reinterpret_cast<void**>(&values_));
  u32 status;
  u64 bits;
  __builtin_memcpy(&bits, &fill, sizeof bits);
  values_ = static_cast<real*>(QArrNewFill(&status, n, &bits));
  return status;
}

u64 MultiExpParameters(u64 components) { return 2 * components + 1; }

u64 AutomaticComponents(u64 points) {
  const u64 most = (points - 1) / 2;
  return most < kAutomaticComponents ? most : kAutomaticComponents;
}

void FitReport::Add(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* text = NewSprintfVaA(format, args);
  va_end(args);
  if (!text) {
    status_ = ZQ_NO_MEMORY;
    return;
  }
  try {
    text_ += text;
  } catch (const std::bad_alloc&) {
    status_ = ZQ_NO_MEMORY;
  }
  MemKill(reinterpret_cast<void**>(&text));
}

StatusCode FitReport::Append(EvpRecord* record) const {
  if (status_) return status_;
  return text_.empty() ? ZQ_OK : AppendReportText(record, text_.data(), text_.size());
}

void FitOutcome::CurveFromResiduals(const FitTarget& t, Residuals given) {
  const cZqData& node = *t.node;
  const u64 points = node.Points();
  for (u64 c = 0; c < channels; ++c) {
    const real* data = node.GetRow(1 + c);
    const real* r = residuals.Data() + c * t.taken;
    for (u64 j = 0; j < t.taken; ++j) {
      const u64 i = t.Place(j);
      curve[c * points + i] = given == Residuals::DataMinusModel ? data[i] - r[j] : data[i] + r[j];
    }
  }
}

real FitOutcome::ResidualRms(const FitTarget& t) const {
  return RArrRms(t.taken, residuals.Data());
}

StatusCode ScaledWindow::Take(const FitTarget& t, real xUnit, bool keepZero) {
  const real* x = t.tx;
  const real* y = t.ty;
  count_ = t.taken;
  RArrRangeAbsMinMax(count_, x, &nearest_, &farthest_);
  u64 lowest, highest;
  const real range = RArrRangeMinMax(count_, y, &lowest, &highest);
  const real largest = std::fmax(std::fabs(y[lowest]), std::fabs(y[highest]));
  yUnit_ = range > 0 && std::isfinite(range) ? range : largest > 0 ? largest : 1.0;
  yOrigin_ = keepZero ? 0.0 : y[farthest_];
  xUnit_ = xUnit;
  StatusCode status = x_.Allocate(count_, 0.0);
  if (!status) status = y_.Allocate(count_, 0.0);
  if (status) return status;
  for (u64 i = 0; i < count_; ++i) {
    x_[i] = x[i] / xUnit_;
    y_[i] = (y[i] - yOrigin_) / yUnit_;
  }
  return ZQ_OK;
}

real ScaledWindow::Halfway() const { return FitHalfwayAbscissa(X(), Y(), count_); }

bool FitsEveryPoint(const FitTarget& t, real rms, u64 channels) {
  real largest = 0, range = 0;
  for (u64 c = 0; c < channels && 1 + c < t.node->Rows(); ++c) {
    const real* y = t.node->GetRow(1 + c);
    real low = INFINITY, high = -INFINITY;
    for (u64 i = t.first; i <= t.last; ++i) {
      if (!std::isfinite(y[i])) continue;
      low = std::fmin(low, y[i]);
      high = std::fmax(high, y[i]);
      largest = std::fmax(largest, std::fabs(y[i]));
    }
    if (low <= high) range = std::fmax(range, high - low);
  }
  return rms <= std::fmax(kRangeResolution * range,
                          kRoundingMargin * std::numeric_limits<real>::epsilon() * largest);
}

namespace {

// A fit whose count free parameters (count > 0) all came back exactly at their start values
// found nothing better than its start: unless the start already fits every point (FitsEveryPoint),
// ZQ_NO_CONVERGENCE with a report line naming the node.
StatusCode RefuseUnmovedFit(const FitTarget& t, const FitOutcome& out, const real* starts,
                            const real* fitted, u64 count) {
  if (count == 0) return ZQ_OK;
  for (u64 k = 0; k < count; ++k)
    if (fitted[k] != starts[k]) return ZQ_OK;
  const real rms = out.ResidualRms(t);
  if (FitsEveryPoint(t, rms)) return ZQ_OK;
  return RefuseOnNode(t.record, *t.node, ZQ_NO_CONVERGENCE,
                      "the fit left its start values unchanged (RMS of residues %.4g)", rms);
}

// The frame's checks before a mode fits; *row null when there is nothing to fit.
StatusCode PrepareFit(cZqData* node, EvpRecord* record, EvpHost* host, FitTarget* target,
                      const FitModeRow** row, FitPlan* plan) {
  *row = nullptr;
  u64 first, last;
  const u64 count = GetEvpIpointEpoint(record, &first, &last, node->Points());
  // Nothing to fit; a window on a node without points names points that are not there.
  if (count == 0) return NamesWindow(record) ? ZQ_MISSING_INPUT : kNoPointsStatus;
  // Every mode reads the abscissae and the values.
  if (node->Rows() < 2 || !node->HasMatrix()) return ZQ_ILLEGAL_DATA_SIZE;
  const FitModeRow* mode = FindFitMode(record->mode);
  if (!mode) return ZQ_UNKNOWN_PROCEDURE_MODE;
  *target = FitTarget{node, record, host, first, last, count, node->GetRow(0), node->GetRow(1)};
  target->taken = count;
  target->tx = target->x + first;
  target->ty = target->y + first;
  StatusCode status = CheckWindowPoints(*target, mode->points);
  if (!status) status = mode->plan(*target, plan);
  if (!status) status = CheckWindowSize(*target, mode->points, *plan);
  if (!status) *row = mode;
  return status;
}

}  // namespace

StatusCode CheckFitStep(cZqData* node, EvpRecord* record) {
  FitTarget target;
  const FitModeRow* row;
  FitPlan plan;
  return PrepareFit(node, record, nullptr, &target, &row, &plan);
}

namespace {

// The curve and the residuals of the mode's outcome, undefined throughout.
StatusCode PrepareOutcome(const FitTarget& t, WindowPoints points, FitOutcome* out) {
  out->channels = Channels(points);
  const StatusCode status = out->curve.Allocate(out->channels * t.node->Points(), ___NAN);
  return status ? status : out->residuals.Allocate(out->channels * t.count, ___NAN);
}

// A fit that leaves a residual that is not a number, at a point that takes part, found no
// solution.
StatusCode CheckResiduals(const FitTarget& t, WindowPoints points, const FitOutcome& out) {
  const real* r = out.residuals.Data();
  if (points != WindowPoints::FinitePairs && points != WindowPoints::DefinedPoints)
    return CheckFitResiduals(*t.node, t.record, r, out.channels * t.count);
  for (u64 j = 0; j < t.taken; ++j)
    if (TakesPart(t, points, t.Place(j)) && !std::isfinite(r[j]))
      return RefuseFitResidual(*t.node, t.record, t.Place(j) - t.first, r[j]);
  return ZQ_OK;
}

// The result values of a fit in their slots: written[k] set for slot k that holds one.
struct PlacedResults {
  real values[kResultCount] = {};
  u32 written = 0;
};

// What a mode handed that its row of kZqResultSlots does not place: ZQ_INTERNAL_ERROR with a
// line that names the mode, the role and the layout, as what (a printf format taking the role
// and the layout) says it.
StatusCode RefuseUnplaced(const FitTarget& t, const ZqResultSlots& slots, u32 role,
                          const char* what) {
  char line[160];
  std::snprintf(line, sizeof line, what, static_cast<unsigned>(role),
                static_cast<unsigned>(slots.layout));
  return RefuseOnNode(t.record, *t.node, ZQ_INTERNAL_ERROR, "FIT mode %llu hands %s",
                      static_cast<unsigned long long>(t.record->mode), line);
}

// Places the values the mode handed by role in the slots its row gives them: the k-th handed
// run of a role in the row's k-th run of it, laid out as every reader reads them
// (LayOutResultRuns).
StatusCode PlaceResults(const FitTarget& t, const ZqResultSlots& slots, const FitResults& handed,
                        PlacedResults* placed) {
  if (handed.Overflowed())
    return RefuseUnplaced(t, slots, ZQ_SLOT_END,
                          "more runs of results than a layout has (role %u, layout %u)");
  // The handed run of each of the row's runs.
  u64 of[ZQ_MOST_SLOT_RUNS];
  bool used[ZQ_MOST_SLOT_RUNS] = {};
  u64 runs = 0;
  for (; runs < ZQ_MOST_SLOT_RUNS && slots.runs[runs].role != ZQ_SLOT_END; ++runs) {
    const u32 role = slots.runs[runs].role;
    u64 h = 0;
    while (h < handed.Runs() && (used[h] || handed.RunAt(h).role != role)) ++h;
    if (h == handed.Runs())
      return RefuseUnplaced(t, slots, role,
                            "no results of role %u (ZqSlotRole), which its layout %u in "
                            "kZqResultSlots holds");
    used[h] = true;
    of[runs] = h;
  }
  for (u64 h = 0; h < handed.Runs(); ++h)
    if (!used[h])
      return RefuseUnplaced(t, slots, handed.RunAt(h).role,
                            "results of role %u (ZqSlotRole), which its layout %u in "
                            "kZqResultSlots does not hold");
  const real* values = handed.Values();
  // The count the row's count slot holds (0 without one).
  real count = 0;
  for (u64 i = 0; i < runs; ++i)
    if (slots.runs[i].role == ZQ_SLOT_COUNT) count = values[handed.RunAt(of[i]).first];
  const u64 per_count = count >= 1 && count < static_cast<real>(kResultCount)
                            ? static_cast<u64>(count)
                        : count >= 1 ? kResultCount
                                     : 0;
  ResultRun places[ZQ_MOST_SLOT_RUNS];
  LayOutResultRuns(
      slots, [per_count](u64) { return per_count; }, places);
  for (u64 i = 0; i < runs; ++i) {
    const FitResults::Run& run = handed.RunAt(of[i]);
    const u8 length = slots.runs[i].length;
    // A run of a fixed length takes exactly that many values, one per count as many as the count.
    const bool fits = length == ZQ_SLOTS_TO_LAST ||
                      (length == ZQ_SLOTS_PER_COUNT ? static_cast<real>(run.count) == count
                                                    : run.count == length);
    if (!fits)
      return RefuseUnplaced(t, slots, run.role,
                            "another number of results of role %u (ZqSlotRole) than its layout "
                            "%u in kZqResultSlots holds");
    for (u64 k = 0; k < places[i].count && k < run.count; ++k) {
      placed->values[places[i].first + k] = values[run.first + k];
      placed->written |= u32{1} << (places[i].first + k);
    }
  }
  return ZQ_OK;
}

// A result value that is not a finite number is no result (a parameter brought back to the
// data's units beyond the largest double, for example).
StatusCode CheckResults(const FitTarget& t, const PlacedResults& placed) {
  for (u64 k = 0; k < kResultCount; ++k)
    if ((placed.written >> k & 1) && !std::isfinite(placed.values[k]))
      return RefuseOnNode(t.record, *t.node, ZQ_NO_CONVERGENCE, "the fit's result r%llu is %g",
                          static_cast<unsigned long long>(k), placed.values[k]);
  return ZQ_OK;
}

// The rule of a mode that searches from values of its own: a fit left at them has failed, and a
// fit that recorded none cannot be judged (the mode's error).
StatusCode CheckSearch(const FitTarget& t, FitStart start, const FitOutcome& out) {
  if (start == FitStart::OwnValues && !out.search.Recorded())
    return RefuseOnNode(t.record, *t.node, ZQ_INTERNAL_ERROR,
                        "FIT mode %llu searches from values of its own but recorded none "
                        "(FitOutcome::search)",
                        static_cast<unsigned long long>(t.record->mode));
  if (start == FitStart::Solved || !out.search.Recorded()) return ZQ_OK;
  return RefuseUnmovedFit(t, out, out.search.Starts(), out.search.Fitted(), out.search.Count());
}

// The points of the window whose abscissa and value are both numbers, handed to the fit of a
// mode that leaves out the others (tx, ty, at of the target); the report says how many are left
// out.
struct DefinedWindow {
  FitArray x, y;
  std::vector<u64> at;
};

StatusCode TakeDefinedPoints(FitTarget* t, WindowPoints points, DefinedWindow* defined,
                             FitOutcome* out) {
  if (points != WindowPoints::DefinedPoints) return ZQ_OK;
  const u64 n = FittedPoints(*t, points);
  if (n == t->count) return ZQ_OK;
  StatusCode status = defined->x.Allocate(n, 0.0);
  if (!status) status = defined->y.Allocate(n, 0.0);
  if (status) return status;
  try {
    defined->at.reserve(n);
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
  for (u64 i = t->first; i <= t->last; ++i) {
    if (!TakesPart(*t, points, i)) continue;
    defined->x[defined->at.size()] = t->x[i];
    defined->y[defined->at.size()] = t->y[i];
    defined->at.push_back(i);
  }
  t->taken = n;
  t->tx = defined->x.Data();
  t->ty = defined->y.Data();
  t->at = defined->at.data();
  out->report.Add(" Points left out: %llu of %llu (not numbers)\n",
                  static_cast<unsigned long long>(t->count - n),
                  static_cast<unsigned long long>(t->count));
  return ZQ_OK;
}

// A fit whose model takes any constant is never worse than the values' means (each channel's
// own). One whose residuals, per value its free parameters leave free, are no smaller than the
// values' spread around their means, per value the means leave free, has explained nothing of
// the data that its parameters would not take from any values: it failed, unless it meets every
// point (FitsEveryPoint: values that do not change).
StatusCode RefuseFlatFit(const FitTarget& t, WindowPoints points, const FitPlan& plan,
                         const FitOutcome& out) {
  if (!plan.freeConstant || plan.parameters <= out.channels) return ZQ_OK;
  real spread = 0, squares = 0;
  u64 values = 0;
  for (u64 c = 0; c < out.channels; ++c) {
    const real* y = t.node->GetRow(1 + c);
    const real* r = out.residuals.Data() + c * t.taken;
    real sum = 0;
    u64 n = 0;
    for (u64 j = 0; j < t.taken; ++j)
      if (TakesPart(t, points, t.Place(j))) {
        sum += y[t.Place(j)];
        ++n;
      }
    const real mean = sum / static_cast<real>(n);
    for (u64 j = 0; j < t.taken; ++j)
      if (TakesPart(t, points, t.Place(j))) {
        spread += (y[t.Place(j)] - mean) * (y[t.Place(j)] - mean);
        squares += r[j] * r[j];
      }
    values += n;
  }
  // A fit of as many parameters as values is an interpolation: there is nothing left to judge.
  if (values <= plan.parameters) return ZQ_OK;
  const real rms = std::sqrt(squares / static_cast<real>(values));
  const real free = static_cast<real>(values - plan.parameters);
  const real meansFree = static_cast<real>(values - out.channels);
  // Below the spread by more than the rounding of the sums.
  const real rounding = kRoundingMargin * std::numeric_limits<real>::epsilon();
  if (squares / free < spread / meansFree * (1 - rounding) || FitsEveryPoint(t, rms, out.channels))
    return ZQ_OK;
  return RefuseOnNode(t.record, *t.node, ZQ_NO_CONVERGENCE,
                      "the fit explains nothing of the data (RMS of residues %.4g with %llu free "
                      "parameters, spread of the %llu values around their mean %.4g)",
                      rms, static_cast<unsigned long long>(plan.parameters),
                      static_cast<unsigned long long>(values),
                      std::sqrt(spread / static_cast<real>(values)));
}

// Whether a row above row 0 of the node is of the kind.
bool HoldsRowOfKind(const cZqData& node, u32 kind) {
  for (u64 r = 1; r < node.Rows(); ++r)
    if (node.KindOfRow(r) == kind) return true;
  return false;
}

// Stores what a fit found: the fit rows, the term rows (a fit without them removes those of an
// earlier fit), with zoneComponents a zone's components (a zone whose fit has none drops those of
// an earlier fit), the result values with their layout, then the report lines. The result values
// are taken first (std::bad_alloc leaves the node as it was); a failure after that leaves what was
// stored before it.
StatusCode StoreOutcome(const FitTarget& t, FitRowStore store, const ZqResultSlots& slots,
                        const FitOutcome& out, const PlacedResults& placed, bool zoneComponents) {
  cZqData* node = t.node;
  real* results = node->WritableResults();
  StatusCode status = store == FitRowStore::Last
                          ? node->ReplaceRowsOfKind(FitRow, out.curve.Data(), out.channels)
                          : node->StoreFitRow(out.curve.Data());
  if (!status && (out.termRowsGiven || HoldsRowOfKind(*node, ComponentRow)))
    status = node->ReplaceRowsOfKind(ComponentRow, out.termRows.Data(), out.terms);
  if (!status && zoneComponents && node->Depth() == 1)
    status = out.components > 0 ? node->SetResultComponents(out.rates.Data(), out.amplitudes.Data(),
                                                            out.components)
                                : node->DropResultComponents();
  if (status) return status;
  node->StoreResults(slots.layout, placed.values, placed.written);
  if (out.recordTakesResults) t.record->results = results;
  return out.report.Append(t.record);
}

}  // namespace

StatusCode ApplyFitStep(cZqData* node, EvpRecord* record, EvpHost* host) {
  FitTarget target;
  const FitModeRow* row;
  FitPlan plan;
  StatusCode status = PrepareFit(node, record, host, &target, &row, &plan);
  if (status || !row) return status;
  FitOutcome outcome;
  DefinedWindow defined;
  status = PrepareOutcome(target, row->points, &outcome);
  if (!status) status = TakeDefinedPoints(&target, row->points, &defined, &outcome);
  PlacedResults placed;
  if (!status) status = row->fit(target, &outcome);
  if (!status) status = CheckResiduals(target, row->points, outcome);
  if (!status) status = CheckSearch(target, row->start, outcome);
  if (!status) status = PlaceResults(target, *row->slots, outcome.results, &placed);
  if (!status) status = CheckResults(target, placed);
  if (!status) status = RefuseFlatFit(target, row->points, plan, outcome);
  if (!status)
    status =
        StoreOutcome(target, row->store, *row->slots, outcome, placed, /*zoneComponents=*/true);
  if (status == ZQ_OK) SetEvpFlags(record, EVP_RESULT_READY);
  return status;
}

StatusCode StoreFitResults(const FitTarget& t, const ZqResultSlots& slots, const FitOutcome& out) {
  PlacedResults placed;
  StatusCode status = PlaceResults(t, slots, out.results, &placed);
  if (!status) status = CheckResults(t, placed);
  if (!status) status = StoreOutcome(t, FitRowStore::InPlace, slots, out, placed, false);
  return status;
}

}  // namespace quor
