// The frame of the FIT step: the window, the checks common to every mode, the dispatch by
// mode and the result flag.
#include "evaluation/steps/fits/fit.h"

#include <cmath>

#include "evaluation/steps/fits/fit_profile_modes.h"
#include "evaluation/steps/step_checks.h"
#include "evaluation/steps/step_table.h"
#include "quor/memory.h"
#include "runtime/core/memory.h"

namespace quor {

namespace {

// The window points a mode reads: every one of them must be a number, or (the line) only the
// points whose x and y both are take part.
enum class WindowPoints { Curve, ComplexCurve, FinitePairs };

struct FitModeRow {
  FitStepMode mode;
  FitPlanFunction plan;
  FitModeFunction fit;
  WindowPoints points;
};

// The one table of the FIT step's modes; a mode without a row is unknown.
constexpr FitModeRow kFitModes[] = {
    {FitStepMode::Linear, PlanLinear, FitLinear, WindowPoints::FinitePairs},
    {FitStepMode::Polynomial, PlanPolynomial, FitPolynomial, WindowPoints::Curve},
    {FitStepMode::MultiExponential, PlanMultiExponential, FitMultiExponential, WindowPoints::Curve},
    {FitStepMode::ComplexMultiExponential, PlanComplexMultiExponential, FitComplexMultiExponential,
     WindowPoints::ComplexCurve},
    {FitStepMode::Gaussian, PlanGaussian, FitGaussian, WindowPoints::Curve},
    {FitStepMode::GaussianExponential, PlanGaussianExponential, FitGaussianExponential,
     WindowPoints::Curve},
    // The NMRD-profile modes.
    {FitStepMode::Bpp, PlanDispersionTerms, FitDispersionTerms, WindowPoints::Curve},
    {FitStepMode::StretchedLorentz, PlanDispersionTerms, FitDispersionTerms, WindowPoints::Curve},
    {FitStepMode::Solomon, PlanDispersionTerms, FitDispersionTerms, WindowPoints::Curve},
    {FitStepMode::ParamagneticIons, PlanParamagneticIons, FitParamagneticIons, WindowPoints::Curve},
    {FitStepMode::MultiTermProfile, PlanProfileTerms, FitProfileTerms, WindowPoints::Curve},
};

// A fit of values that are not numbers has no result: the first such point of the window is
// refused.
StatusCode CheckWindowPoints(const FitTarget& t, WindowPoints points) {
  if (points == WindowPoints::FinitePairs) return ZQ_OK;
  const u64 rows = points == WindowPoints::ComplexCurve ? 3 : 2;
  return CheckWindowValues(*t.node, t.record, rows < t.node->Rows() ? rows : t.node->Rows(),
                           t.first, t.count);
}

// The points of the window that take part in the fit: for the line those whose x and y both
// are numbers, else all of them (CheckWindowPoints has refused the others).
u64 FittedPoints(const FitTarget& t, WindowPoints points) {
  if (points != WindowPoints::FinitePairs) return t.count;
  u64 n = 0;
  for (u64 i = t.first; i <= t.last; ++i) n += std::isfinite(t.x[i]) && std::isfinite(t.y[i]);
  return n;
}

// No fit has more free parameters than the values it is fitted to: a complex point gives two,
// a real and an imaginary one.
StatusCode CheckWindowSize(const FitTarget& t, WindowPoints points, const FitPlan& plan) {
  const u64 per_point = points == WindowPoints::ComplexCurve ? 2 : 1;
  const u64 needed = plan.parameters / per_point + (plan.parameters % per_point != 0);
  return CheckFitPoints(t.record, *t.node, FittedPoints(t, points),
                        needed > plan.least ? needed : plan.least, plan.parameters);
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

namespace {

// The frame's checks before a mode fits; *row null when there is nothing to fit.
StatusCode PrepareFit(cZqData* node, EvpRecord* record, EvpHost* host, FitTarget* target,
                      const FitModeRow** row) {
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
  FitPlan plan;
  StatusCode status = CheckWindowPoints(*target, mode->points);
  if (!status) status = mode->plan(*target, &plan);
  if (!status) status = CheckWindowSize(*target, mode->points, plan);
  if (!status) *row = mode;
  return status;
}

}  // namespace

StatusCode CheckFitStep(cZqData* node, EvpRecord* record) {
  FitTarget target;
  const FitModeRow* row;
  return PrepareFit(node, record, nullptr, &target, &row);
}

StatusCode ApplyFitStep(cZqData* node, EvpRecord* record, EvpHost* host) {
  FitTarget target;
  const FitModeRow* row;
  StatusCode status = PrepareFit(node, record, host, &target, &row);
  if (status || !row) return status;
  status = row->fit(target);
  if (status == ZQ_OK) SetEvpFlags(record, EVP_RESULT_READY);
  return status;
}

}  // namespace quor
