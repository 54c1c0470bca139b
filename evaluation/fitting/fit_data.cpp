// The fit-data record, the residual norm and the combination of per-point measures.
#include "evaluation/fitting/fit_data.h"

#include <cmath>

namespace quor {

FitData* FitDataInit(FitData* data) {
  *data = FitData{};
  data->yScale = 1.0;
  return data;
}

real ResidualNorm(real a, real b, u32 flags) {
  real d = std::fabs(a - b);
  if (d == 0) return 0.0;
  if (flags & kFitRelative) d /= (a != 0) ? a : (a + b) / 2;
  switch (flags & kFitNormMask) {
    case 1:
    case 5:
      return d;
    case 2:
      return std::sqrt(d);
    case 3:
      return d * d * d;
    case 4:
      return (d * d) * (d * d);
    default:
      return d * d;
  }
}

real FitNormalizationScale(u32 flags, const real* y, u64 n) {
  if (!(flags & kFitNormalize)) return 1.0;
  const real scale = y[0] - y[n - 1];
  return scale != 0 ? scale : 1.0;
}

void ResidualTotal::Add(u64 i, real data, real model) {
  real measure = ResidualNorm(data, model, flags_);
  if ((flags_ & kFitSpacingWeight) && count_ > 1)
    measure *= std::fabs(i == 0 ? x_[1] - x_[0] : x_[i] - x_[i - 1]);
  if (!(flags_ & kFitMaximumRule))
    total_ += measure;
  else if (!any_ || measure > total_)
    total_ = measure;
  any_ = true;
}

}  // namespace quor
