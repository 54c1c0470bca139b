// The FIT step: one model, chosen by the step's mode, fitted to the curve a node holds (x in
// row 0, y in row 1, the imaginary channel in row 2 for the complex mode) over a window of its
// points. The frame (window, checks, dispatch, result flag) is in fit.cpp; each mode is a row
// of the dispatch table there: a plan, which reads and checks the mode's settings and tells
// how many parameters its fit has free, so that the frame refuses a window of fewer points
// before anything changes; and the fit, which fits, stores the fit curve (fit_results.cpp),
// writes its result values and appends its report lines. A mode takes its writable result
// values before it changes the node, so that running out of memory for them (std::bad_alloc)
// leaves the node as it was.
#ifndef QUOR_EVALUATION_STEPS_FITS_FIT_H
#define QUOR_EVALUATION_STEPS_FITS_FIT_H

#include "data/tree/data_node.h"
#include "evaluation/script/evp_host.h"
#include "quor/evaluation.h"

namespace quor {

// The modes of the FIT step (EvpRecord::mode).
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
};

// What a mode fits: rows 0 and 1 of node (whole rows; the window is first..last, count points,
// count > 0, last < node->Points()). host may be null.
struct FitTarget {
  cZqData* node;
  EvpRecord* record;
  EvpHost* host;
  u64 first;
  u64 last;
  u64 count;
  const real* x;
  const real* y;
};

// What a mode's fit has free, as its settings decide: the frame checks the window against it.
struct FitPlan {
  u64 parameters = 0;  // free parameters of the fit
  u64 least = 0;       // the fewest points the mode takes whatever it fits (0: no such floor)
};

// A mode's plan reads and checks its settings (a refusal returns before anything changes) and
// fills the plan; its fit runs only after the plan and the frame accepted them.
using FitPlanFunction = StatusCode (*)(FitTarget& target, FitPlan* plan);
using FitModeFunction = StatusCode (*)(FitTarget& target);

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

 private:
  real* values_ = nullptr;
};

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
StatusCode FitLinear(FitTarget& target);
StatusCode FitPolynomial(FitTarget& target);
StatusCode FitMultiExponential(FitTarget& target);
StatusCode FitComplexMultiExponential(FitTarget& target);
StatusCode FitGaussian(FitTarget& target);
StatusCode FitGaussianExponential(FitTarget& target);

}  // namespace quor

#endif
