// The fit-data record, the residual norm and the combination of per-point measures.
#include "evaluation/fitting/fit_data.h"

#include <cmath>

#include "quor/arrays_search.h"

namespace quor {

// Prepares a fit's data record, derives scales and start abscissas from the points, and measures
// how far a model lies from them. ResidualTotal sends each point through ResidualNorm and combines
// the results under the same flag word.
FitData* FitDataInit(FitData* data) {
  *data = FitData{};
  data->yScale = 1.0;
  return data;
}

real ResidualNorm(real a, real b, u32 flags) {
  real d = std::fabs(a - b);
  // Also keeps a = b = 0 from dividing 0 by 0 below.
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

real FitAbscissaSpan(const real* x, u64 n) {
  const real span = RArrAbsMax(n, x, nullptr);
  return span > 0 && std::isfinite(span) ? span : 1.0;
}

real FitHalfwayAbscissa(const real* x, const real* y, u64 n) {
  return FitPassageAbscissa(x, y, n, 0.5);
}

real FitPassageAbscissa(const real* x, const real* y, u64 n, real fraction) {
  u64 nearest, farthest;
  RArrRangeAbsMinMax(n, x, &nearest, &farthest);
  const real level = y[nearest] + fraction * (y[farthest] - y[nearest]);
  const bool up = farthest >= nearest;
  real passage = 0;
  // Equal end values skip the walk, leaving passage at 0 for the fallback.
  for (u64 i = nearest; y[nearest] != y[farthest] && i != farthest; up ? ++i : --i) {
    const u64 j = up ? i + 1 : i - 1;
    const real a = y[i] - level, b = y[j] - level;
    if (a != 0 && b != 0 && (a < 0) == (b < 0)) continue;
    const real t = a / (a - b);  // 0 at point i, 1 at point j
    // Between x = 1 and 100, t = 0.5 gives 10, not 50.5.
    passage = x[i] * x[j] > 0 ? std::fabs(x[i]) * std::pow(x[j] / x[i], t)
                              : std::fabs(x[i] + t * (x[j] - x[i]));
    break;
  }
  if (passage > 0 && std::isfinite(passage)) return passage;
  const real near = std::fabs(x[nearest]);
  // A nearest point at 0 would make the geometric mean 0.
  return near > 0 ? std::sqrt(near * std::fabs(x[farthest])) : FitAbscissaSpan(x, n) / 2;
}

void ResidualTotal::Add(u64 i, real data, real model) {
  real measure = ResidualNorm(data, model, flags_);
  // Point 0 has no predecessor and borrows the first spacing.
  if ((flags_ & kFitSpacingWeight) && count_ > 1)
    measure *= std::fabs(i == 0 ? x_[1] - x_[0] : x_[i] - x_[i - 1]);
  // These bits overlap the norm code: 1, 3, 4 and 5 keep the largest measure, 0 and 2 sum. any_
  // admits a negative first measure, which the initial 0 would otherwise beat.
  if (!(flags_ & kFitMaximumRule))
    total_ += measure;
  else if (!any_ || measure > total_)
    total_ = measure;
  any_ = true;
}

}  // namespace quor
