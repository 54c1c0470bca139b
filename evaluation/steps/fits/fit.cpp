// The frame of the FIT step: the window, the checks common to every mode, the dispatch by
// mode and the result flag.
#include "evaluation/steps/fits/fit.h"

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
  FitModeFunction fit;
  WindowPoints points;
};

// The one table of the FIT step's modes; a mode without a row is unknown.
constexpr FitModeRow kFitModes[] = {
    {FitStepMode::Linear, FitLinear, WindowPoints::FinitePairs},
    {FitStepMode::Polynomial, FitPolynomial, WindowPoints::Curve},
    {FitStepMode::MultiExponential, FitMultiExponential, WindowPoints::Curve},
    {FitStepMode::ComplexMultiExponential, FitComplexMultiExponential, WindowPoints::ComplexCurve},
    {FitStepMode::Gaussian, FitGaussian, WindowPoints::Curve},
    {FitStepMode::GaussianExponential, FitGaussianExponential, WindowPoints::Curve},
    // The NMRD-profile modes.
    {FitStepMode::Bpp, FitDispersionTerms, WindowPoints::Curve},
    {FitStepMode::StretchedLorentz, FitDispersionTerms, WindowPoints::Curve},
    {FitStepMode::Solomon, FitDispersionTerms, WindowPoints::Curve},
    {FitStepMode::ParamagneticIons, FitParamagneticIons, WindowPoints::Curve},
    {FitStepMode::MultiTermProfile, FitProfileTerms, WindowPoints::Curve},
};

// A fit of values that are not numbers has no result: the first such point of the window is
// refused.
StatusCode CheckWindowPoints(const FitTarget& t, WindowPoints points) {
  if (points == WindowPoints::FinitePairs) return ZQ_OK;
  const u64 rows = points == WindowPoints::ComplexCurve ? 3 : 2;
  return CheckWindowValues(*t.node, t.record, rows < t.node->Rows() ? rows : t.node->Rows(),
                           t.first, t.count);
}

const FitModeRow* FindFitMode(u64 mode) {
  for (const FitModeRow& row : kFitModes)
    if (static_cast<u64>(row.mode) == mode) return &row;
  return nullptr;
}

// True when the record names a first or a last point of the window.
bool NamesWindow(const EvpRecord* record) {
  return GetEvpParameterAsQword(record, 0) != ~0ull || GetEvpParameterAsQword(record, 1) != ~0ull;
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

StatusCode FitModeNotBuilt(FitTarget&) { return ZQ_NOT_IMPLEMENTED; }

StatusCode ApplyFitStep(cZqData* node, EvpRecord* record, EvpHost* host) {
  u64 first, last;
  const u64 count = GetEvpIpointEpoint(record, &first, &last, node->Points());
  // Nothing to fit; a window on a node without points names points that are not there.
  if (count == 0) return NamesWindow(record) ? ZQ_MISSING_INPUT : kNoPointsStatus;
  // Every mode reads the abscissae and the values.
  if (node->Rows() < 2 || !node->HasMatrix()) return ZQ_ILLEGAL_DATA_SIZE;
  const FitModeRow* row = FindFitMode(record->mode);
  if (!row) return ZQ_UNKNOWN_PROCEDURE_MODE;
  FitTarget target{node, record, host, first, last, count, node->GetRow(0), node->GetRow(1)};
  StatusCode status = CheckWindowPoints(target, row->points);
  if (status == ZQ_OK) status = row->fit(target);
  if (status == ZQ_OK) SetEvpFlags(record, EVP_RESULT_READY);
  return status;
}

}  // namespace quor
