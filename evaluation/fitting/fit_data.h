// The record every nonlinear fit hands to its target function, the shared flag word of the fit
// exports, and the measure of one point's deviation from the model.
#ifndef QUOR_EVALUATION_FITTING_FIT_DATA_H
#define QUOR_EVALUATION_FITTING_FIT_DATA_H

#include <cmath>

#include "quor/types.h"

namespace quor {

// Bits of the flag word of the fit exports (FitFlags).
enum FitFlagBits : u32 {
  kFitNormMask = 0xFF,           // the ResidualNorm code
  kFitMaximumRule = 0x5,         // either bit: the largest per-point measure instead of the sum
  kFitRelative = 0x100,          // deviations relative to the data value
  kFitFixedOffset = 0x10000,     // the offset is held at the caller's value
  kFitAutoStart = 0x20000,       // start values computed from the data
  kFitNormalize = 0x40000,       // ordinates divided by y[0] - y[count - 1]
  kFitSpacingWeight = 0x80000,   // each measure weighed by the spacing of its abscissa
  kFitBoundsPenalty = 1u << 28,  // the value doubled for each free parameter out of bounds
  kFitReportBest = 1u << 31,     // every new best value is reported with event 63
};

// The data and settings of one fit, read by its target. Every pointer points into the caller's
// storage; the record owns nothing.
struct FitData {
  u32 flags;
  u64 count;
  const real* x;
  const real* y;
  u64 termCount;
  real* amplitudes;
  real* rates;
  real* offset;
  u32* kinds;
  real lowerLimit;
  real upperLimit;
  real yScale;
  real* lowerBounds;
  real* upperBounds;
  real rms;
  real* settings;
};

// Sets every field to its initial value (null, 0, yScale 1.0) and returns the record.
FitData* FitDataInit(FitData* data);

// The measure of the deviation of model value b from data value a. d = |a - b| (0 answers 0
// whatever the code); with kFitRelative d is divided by a, or by (a + b) / 2 when a is 0, signed,
// so it is negative where that divisor is. Then by the low byte: 1 and 5 give d, 2 its square
// root, 3 its cube, 4 its fourth power, 0 and every other code its square.
real ResidualNorm(real a, real b, u32 flags);

// The divisor of the ordinates under kFitNormalize: y[0] - y[n - 1], or 1.0 when that is 0 or
// the flag is clear. n must be at least 1.
real FitNormalizationScale(u32 flags, const real* y, u64 n);

// The units a window of n points (n >= 1) is measured in, taken from the points themselves: a
// fit that starts from values in these units finds the same result whatever units the data
// come in.
// The window's span from x = 0: the largest |x|; 1 when that is 0 or not finite.
real FitAbscissaSpan(const real* x, u64 n);
// The |x| at which the values first pass halfway between their value nearest to x = 0 and the
// one farthest from it, walking from the nearest point to the farthest, interpolated in log |x|
// between two points on the same side of 0 (else linearly). Without such a passage (values
// that do not change) the geometric mean of the two ends' |x|, or half the span when the
// nearest is at 0.
real FitHalfwayAbscissa(const real* x, const real* y, u64 n);
// The same for the level that lies `fraction` of the way from the value nearest to x = 0 to the
// one farthest from it (0.5: FitHalfwayAbscissa).
real FitPassageAbscissa(const real* x, const real* y, u64 n, real fraction);

// The ends of a shape's argument u that the fits take for u = 0 and u = infinity: e^-40 and
// e^40.
constexpr real kFitShapeSearch = 40.0;
inline real FitShapeStart() { return std::exp(-kFitShapeSearch); }
inline real FitShapeEnd() { return std::exp(kFitShapeSearch); }

// The argument u at which term(u), a shape that falls or rises monotonically with u, passes
// halfway between its values at FitShapeStart() and FitShapeEnd(), sought by bisection in ln u.
template <class Term>
real FitHalfwayArgument(Term term) {
  const real start = term(FitShapeStart());
  const real half = (start + term(FitShapeEnd())) / 2;
  real low = -kFitShapeSearch, high = kFitShapeSearch;
  for (int i = 0; i < 64; ++i) {
    const real middle = (low + high) / 2;
    const real value = term(std::exp(middle));
    ((start > half ? value > half : value < half) ? low : high) = middle;
  }
  return std::exp((low + high) / 2);
}

// Combines per-point measures as the flag word asks: their sum, or with either bit of
// kFitMaximumRule their largest, each weighed by the spacing of its abscissa under
// kFitSpacingWeight (|x[1] - x[0]| for point 0, |x[i] - x[i - 1]| for later ones).
class ResidualTotal {
 public:
  ResidualTotal(u32 flags, const real* x, u64 count) : flags_(flags), x_(x), count_(count) {}
  // Adds the deviation of model value `model` from data value `data` at point i.
  void Add(u64 i, real data, real model);
  real value() const { return total_; }

 private:
  u32 flags_;
  const real* x_;
  u64 count_;
  real total_ = 0.0;
  bool any_ = false;
};

}  // namespace quor

#endif
