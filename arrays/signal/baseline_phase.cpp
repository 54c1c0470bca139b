// The ablative baseline, phase unwrapping, the autocorrelation and the mean m-th difference.
#include <cmath>

#include "quor/arrays.h"
#include "quor/arrays_baseline.h"
#include "quor/reals.h"
#include "quor/special_factorials.h"
#include "quor/status.h"
#include "runtime/core/array_storage.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// The smoothing factor of the ablative baseline is this over its width.
constexpr real kAblativeGain = 1.2345;

// A block this code allocates, released when it goes out of scope.
class OwnedReals {
 public:
  OwnedReals() = default;
  ~OwnedReals() { MemKill(reinterpret_cast<void**>(&p_)); }
  OwnedReals(const OwnedReals&) = delete;
  OwnedReals& operator=(const OwnedReals&) = delete;
  real* Copy(u32* status, u64 n, const real* source) { return p_ = RArrNewCopy(status, n, source); }
  real* New(u32* status, u64 n) { return p_ = RArrNew(status, n); }

 private:
  real* p_ = nullptr;
};

void SmoothForward(u64 n, real* b, real alpha) {
  real s = b[0];
  for (u64 i = 1; i < n; ++i) {
    s = s + alpha * (b[i] - s);
    b[i] = s;
  }
}

void SmoothBackward(u64 n, real* t, real alpha) {
  real s = t[n - 1];
  for (u64 i = n - 1; i >= 1; --i) {
    s = s + alpha * (t[i - 1] - s);
    t[i - 1] = s;
  }
}

// value - k 2 pi for the k that brings it within (-pi, pi) of previous, by rounding rather than
// by single turns, so that large jumps cost no more than small ones. The rounded quotient may
// miss by one turn at the edges; the spare turn is taken off after. Where a turn is below the
// resolution of the values nothing can settle, and the loops end after a turn either way.
real Unwrapped(real value, real previous) {
  const real d = value - previous;
  if (d < kPi && d > -kPi) return value;
  real out = value - std::nearbyint(d / kTwoPi) * kTwoPi;
  for (int turn = 0; turn < 2 && out - previous >= kPi; ++turn) out -= kTwoPi;
  for (int turn = 0; turn < 2 && out - previous <= -kPi; ++turn) out += kTwoPi;
  return out;
}

}  // namespace

extern "C" QUOR_API StatusCode RArrAblativeBc(u64 n, real* y, real* baseline, u64 width,
                                              i64 passes) {
  if (!y || n == 0) return ZQ_MISSING_INPUT;
  // A width of 0 would make the smoothing factor infinite and the curve NaN.
  if (width == 0) return ZQ_ILLEGAL_ARGUMENT;
  u32 status = ZQ_OK;
  OwnedReals own_baseline, own_temporary;
  real* b = baseline;
  if (!b) {
    if (!(b = own_baseline.Copy(&status, n, y))) return status;
  } else if (b != y) {
    CopyItems(y, n, b);
  }
  real* t = own_temporary.New(&status, n);
  if (!t) return status;
  const real alpha = kAblativeGain / static_cast<real>(width);
  for (i64 pass = 0; pass < passes; ++pass) {
    CopyItems(b, n, t);
    SmoothForward(n, b, alpha);
    SmoothBackward(n, t, alpha);
    for (u64 i = 0; i < n; ++i)
      if (t[i] < b[i]) b[i] = t[i];
  }
  if (b != y)
    for (u64 i = 0; i < n; ++i) y[i] -= b[i];
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RArrRegularizePhase(u64 n, const real* in, real* out) {
  if (n == 0) return ZQ_OK;
  if (!in) return ZQ_MISSING_ARGUMENTS;
  if (!out) return ZQ_MISSING_OUTPUT_BUFFER;
  bool have_previous = false;
  real previous = 0.0;
  for (u64 i = 0; i < n; ++i) {
    const real value = in[i];
    if (!std::isfinite(value)) {
      out[i] = ___NAN;
      have_previous = false;
      continue;
    }
    previous = have_previous ? Unwrapped(value, previous) : value;
    have_previous = true;
    out[i] = previous;
  }
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RArrAutoCorr(u64 n, const real* in, real* out) {
  if (!in || n == 0) return ZQ_MISSING_INPUT;
  if (!out) return ZQ_MISSING_OUTPUT_BUFFER;
  OwnedReals copy;
  const real* x = in;
  if (out == in) {
    u32 status;
    if (!(x = copy.Copy(&status, n, in))) return status;
  }
  for (u64 k = 0; k < n; ++k) {
    real s = 0.0;
    for (u64 i = 0; i + k < n; ++i) s += x[i] * x[i + k];
    out[k] = s / static_cast<real>(n - k);
  }
  return ZQ_OK;
}

extern "C" QUOR_API real RArrMthCurvature(u64 n, real* y, u32 m) {
  if (!y || n <= m) return ___NAN;
  for (u64 pass = 0; pass < m; ++pass)
    for (u64 i = n - 1; i > pass; --i) y[i] = y[i] - y[i - 1];
  real s = 0.0;
  for (u64 i = m; i < n; ++i) s += y[i];
  return s / static_cast<real>(n - m) / rFactorial(m);
}

extern "C" QUOR_API StatusCode RArrArtifactRemoval(real*, i32, i32, const void* parameters) {
  return parameters ? ZQ_NOT_IMPLEMENTED : ZQ_MISSING_PARAMETERS;
}
