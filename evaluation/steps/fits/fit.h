// The FIT step: one model, chosen by the step's mode, fitted to the curve a node holds (x in
// row 0, y in row 1, the imaginary channel in row 2 for the complex mode) over a window of its
// points. The frame (window, checks, dispatch, result flag) is in fit.cpp; each mode is one
// function of the dispatch table there, which reads its parameters, fits, stores the fit curve
// (fit_results.cpp), writes its result values and appends its report lines. A mode takes its
// writable result values before it changes the node, so that running out of memory for them
// (std::bad_alloc) leaves the node as it was.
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

using FitModeFunction = StatusCode (*)(FitTarget& target);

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

// The relaxation-curve modes (fit_modes_curve.cpp).
StatusCode FitLinear(FitTarget& target);
StatusCode FitPolynomial(FitTarget& target);
StatusCode FitMultiExponential(FitTarget& target);
StatusCode FitComplexMultiExponential(FitTarget& target);
StatusCode FitGaussian(FitTarget& target);
StatusCode FitGaussianExponential(FitTarget& target);

// Modes whose fit is not built: ZQ_NOT_IMPLEMENTED.
StatusCode FitModeNotBuilt(FitTarget& target);

}  // namespace quor

#endif
