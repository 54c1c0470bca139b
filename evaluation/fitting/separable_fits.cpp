// One exponential or Gaussian decay component, with or without an offset, by a one-dimensional
// multiplicative search over the rate with the linear parameters solved at every trial.
#include "evaluation/fitting/separable_fits.h"

#include <cmath>
#include <initializer_list>

#include "quor/fits.h"
#include "quor/probability_distributions.h"
#include "quor/status.h"

namespace quor {
namespace {

// Status of a window whose abscissae are all 0: no length to scale the search by.
constexpr StatusCode kZeroWindow = ZQ_CANNOT_START_APPLICATION;

// The linear sub-fit at one trial rate.
struct SubFit {
  // Without an offset term the offset keeps its 0, so the same residual formula serves both
  // models.
  real amplitude = 0, offset = 0, chi = 0;
  // Counts sign changes between neighbouring residuals: the signs + + - + give 2, and residuals
  // all of one sign give 0.
  u64 runs = 0;
};

// Holds the caller's arrays by pointer only, so they must outlive the object.
class SeparableProblem {
 public:
  SeparableProblem(const real* x, real scale, const real* y, u64 n, SeparableBasis g,
                   bool withOffset)
      : x_(x), scale_(scale), y_(y), n_(n), g_(g), withOffset_(withOffset) {}

  // For a fixed rate the model is linear in the amplitude and offset, so their least-squares
  // values follow directly from four sums. This leaves the search a single dimension, at the cost
  // of two passes over the data per trial.
  SubFit At(real p) const {
    real sg = 0, sy = 0, sgy = 0, sgg = 0;
    for (u64 i = 0; i < n_; ++i) {
      const real g = Basis(i, p);
      sg += g;
      sy += y_[i];
      sgy += g * y_[i];
      sgg += g * g;
    }
    SubFit fit;
    if (withOffset_) {
      const real n = static_cast<real>(n_);
      // Solves the two normal equations for a line in g. For g = 1, 0.5 and y = 3, 2 the sums give
      // (2 * 4 - 1.5 * 5) / (2 * 1.25 - 2.25) = 2, and the offset is (5 - 2 * 1.5) / 2 = 1.
      fit.amplitude = (n * sgy - sg * sy) / (n * sgg - sg * sg);
      fit.offset = (sy - fit.amplitude * sg) / n;
    } else {
      fit.amplitude = sgy / sgg;
    }
    bool negative = false;
    for (u64 i = 0; i < n_; ++i) {
      const real r = y_[i] - fit.amplitude * Basis(i, p) - fit.offset;
      // The first residual only sets the sign to compare with; a residual of exactly 0 counts as
      // not negative.
      if (i > 0 && (r < 0) != negative) ++fit.runs;
      negative = r < 0;
      fit.chi += r * r;
    }
    return fit;
  }

  u64 count() const { return n_; }

 private:
  // The abscissa is divided by the scale here, so p is a rate per scaled unit and callers must
  // convert it back.
  real Basis(u64 i, real p) const { return g_(x_[i] / scale_, &p); }

  const real* x_;
  real scale_;
  const real* y_;
  u64 n_;
  SeparableBasis g_;
  bool withOffset_;
};

StatusCode Search(const SeparableProblem& problem, real* rate, real* rateError, real* amplitude,
                  real* offset, real* runsProbability) {
  const u64 n = problem.count();
  // There must be at least as many points as parameters: rate and amplitude, plus the offset when
  // one is asked for. A shorter window gets fixed placeholder results, and runsProbability is not
  // written.
  if (n < (offset ? 3u : 2u)) {
    *rate = 1e-6;
    *rateError = 1e-6;
    *amplitude = 0;
    if (offset) *offset = 0;
    return ZQ_ILLEGAL_ARGUMENT;
  }
  // On abscissae scaled to at most 1 in magnitude, a rate of 5 means an exponential that has
  // fallen to exp(-5), about 0.007, at the far end.
  real p = 5.0;
  real chi = problem.At(p).chi;
  // The relative step shrinks from 0.1 by quarters over seven passes, the last with h of about
  // 2.4e-5, which sets the resolution of the rate.
  for (real h = 0.1; h > 1e-5; h /= 4) {
    // Steps multiply p by a factor above 0, so the rate keeps its sign. Each pass goes upward as
    // far as it helps, then downward.
    for (const real factor : {1 + h, 1 - h}) {
      for (;;) {
        const real trial = p * factor;
        const real value = problem.At(trial).chi;
        // Only a strict improvement continues, so a flat stretch ends the walk, and so does a
        // trial whose sum is not a number.
        if (!(value < chi)) break;
        p = trial;
        chi = value;
      }
    }
  }
  // The walk kept only the sum of squares, so the winning rate is solved once more for its
  // amplitude, offset and sign changes.
  const SubFit fit = problem.At(p);
  chi = fit.chi;
  // Residuals of random sign would change sign about n/2 times with a spread of sqrt(n)/2, for n =
  // 100 about 50 and 5. Far fewer changes point to a systematic misfit.
  const real nr = static_cast<real>(n);
  *runsProbability = 1 - pCfNormal(static_cast<real>(fit.runs), nr / 2, std::sqrt(nr) / 2);
  const real above = problem.At(1.1 * p).chi, below = problem.At(0.9 * p).chi;
  const real s2 = chi / (nr - 1);
  // The second difference of the sum of squares over steps of 10 percent measures how sharply the
  // minimum is curved.
  const real c = above + below - 2 * chi;
  // A sharper minimum gives a smaller error: s2 = 1 and c = 4 give 0.05 of the rate. At the
  // threshold the formula itself reaches 0.1 * sqrt(1e4) = 10, so the cap for flatter or negative
  // curvature joins without a jump.
  const real relative = c >= 1e-4 * s2 ? 0.1 * std::sqrt(s2 / c) : 10;
  *rate = p;
  *rateError = p * relative;
  *amplitude = fit.amplitude;
  if (offset) *offset = fit.offset;
  return ZQ_OK;
}

real ExponentialBasis(real x, const real* p) { return std::exp(-*p * x); }
real GaussianBasis(real x, const real* p) { return std::exp(-*p * x * x); }

// The exports: the window from first to last, searched on abscissae divided by their largest
// magnitude M (a start of 5 per window length); the rate and its error come back divided by M
// (exponential) or M^2 (Gaussian).
StatusCode WindowFit(const real* x, const real* y, u64 first, u64 last, bool gaussian, real* rate,
                     real* rateError, real* amplitude, real* offset, real* runsProbability,
                     bool withOffset) {
  if (!x || !y) return ZQ_MISSING_INPUT;
  if (!rate || !rateError || !amplitude || (withOffset && !offset) || !runsProbability)
    return ZQ_MISSING_OUTPUT_BUFFER;
  if (first > last) return ZQ_ILLEGAL_ARGUMENT;
  // Both ends belong to the window: first = 3 and last = 7 make 5 points.
  const u64 n = last - first + 1;
  real M = 0;
  for (u64 i = first; i <= last; ++i) M = std::fmax(M, std::fabs(x[i]));
  // This must come before the search, which divides each abscissa by M.
  if (M == 0) return kZeroWindow;
  const SeparableBasis g = gaussian ? GaussianBasis : ExponentialBasis;
  const StatusCode status =
      withOffset ? SeparableRateOffsetSearch(x + first, M, y + first, n, g, rate, rateError,
                                             amplitude, offset, runsProbability)
                 : SeparableRateSearch(x + first, M, y + first, n, g, rate, rateError, amplitude,
                                       runsProbability);
  // exp(-p x / M) has the rate p / M in the caller's units, and exp(-p (x / M)^2) has p / M^2:
  // with M = 20, p = 5 becomes 0.25 or 0.0125. The amplitude and offset need no conversion.
  const real unit = gaussian ? M * M : M;
  *rate /= unit;
  *rateError /= unit;
  return status;
}

}  // namespace

StatusCode SeparableRateSearch(const real* x, real scale, const real* y, u64 n, SeparableBasis g,
                               real* rate, real* rateError, real* amplitude,
                               real* runsProbability) {
  // The null offset and the false flag go together: one lowers the required point count to 2, the
  // other drops the offset from the linear solve.
  return Search(SeparableProblem(x, scale, y, n, g, false), rate, rateError, amplitude, nullptr,
                runsProbability);
}

StatusCode SeparableRateOffsetSearch(const real* x, real scale, const real* y, u64 n,
                                     SeparableBasis g, real* rate, real* rateError, real* amplitude,
                                     real* offset, real* runsProbability) {
  return Search(SeparableProblem(x, scale, y, n, g, true), rate, rateError, amplitude, offset,
                runsProbability);
}

}  // namespace quor

using namespace quor;

// Abscissae are scaled but not shifted, so the amplitude is the model's value at x = 0, not at the
// first point of the window.
extern "C" QUOR_API StatusCode MonoExp2ParFit(const real* x, const real* y, u64 first, u64 last,
                                              real* rate, real* rateError, real* amplitude,
                                              real* runsProbability) {
  return WindowFit(x, y, first, last, false, rate, rateError, amplitude, nullptr, runsProbability,
                   false);
}

extern "C" QUOR_API StatusCode MonoExp3ParFit(const real* x, const real* y, u64 first, u64 last,
                                              real* rate, real* rateError, real* amplitude,
                                              real* offset, real* runsProbability) {
  return WindowFit(x, y, first, last, false, rate, rateError, amplitude, offset, runsProbability,
                   true);
}

// The rate is the factor of x^2 in the exponent, so the standard deviation of the curve is 1 /
// sqrt(2 * rate): a rate of 0.0125 means about 6.3.
extern "C" QUOR_API StatusCode MonoGaus2ParFit(const real* x, const real* y, u64 first, u64 last,
                                               real* rate, real* rateError, real* amplitude,
                                               real* runsProbability) {
  return WindowFit(x, y, first, last, true, rate, rateError, amplitude, nullptr, runsProbability,
                   false);
}

extern "C" QUOR_API StatusCode MonoGaus3ParFit(const real* x, const real* y, u64 first, u64 last,
                                               real* rate, real* rateError, real* amplitude,
                                               real* offset, real* runsProbability) {
  return WindowFit(x, y, first, last, true, rate, rateError, amplitude, offset, runsProbability,
                   true);
}
