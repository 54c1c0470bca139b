// Frequency-domain operations on split complex arrays: the unitary transform (its kernel in
// fourier_kernels.cpp), the real-to-complex conversions, phase rotation and the local phase. The
// automatic phase and baseline estimates, which search with the minimiser, are in
// evaluation/fitting/phase_fits.cpp.
#include "quor/signal_fourier.h"

#include <cmath>
#include <utility>

#include "arrays/signal/fourier_kernels.h"
#include "quor/arrays_sort.h"
#include "quor/reals.h"
#include "quor/special.h"
#include "quor/status.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

bool IsPowerOfTwo(u64 n) { return n != 0 && (n & (n - 1)) == 0; }

void SwapChannelHalves(u64 n, real* array) {
  RArrIpSwapHalfs(n, array);
  RArrIpSwapHalfs(n, array + n);
}

}  // namespace

extern "C" QUOR_API StatusCode SArrSwapHalfs(u64 n, real* array) {
  if (!array) return ZQ_MISSING_INPUT;
  SwapChannelHalves(n, array);
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode SArrFT(u64 n, real* array, u32 inverse) {
  if (!array || n == 0) return ZQ_MISSING_INPUT;
  if (!IsPowerOfTwo(n)) return ZQ_ILLEGAL_ARGUMENT;
  return CentredUnitaryFourier(n, array, array + n, inverse != 0) ? ZQ_OK : ZQ_NO_MEMORY;
}

extern "C" QUOR_API StatusCode SArrRealToComplexFID(u64 n, real* array) {
  if (const StatusCode status = SArrFT(n, array, 1)) return status;
  real* re = array;
  real* im = array + n;
  // n is a power of two; a single value has no partner.
  for (u64 k = 1; n >= 2 && k <= n / 2; ++k) {
    const real a = re[k], b = re[n - k], c = im[k], d = im[n - k];
    re[k] = a + b;
    re[n - k] = a - b;
    im[k] = c - d;
    im[n - k] = c + d;
  }
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode SArrRealToComplexSpectrum(u64 n, real* array) {
  if (const StatusCode status = SArrRealToComplexFID(n, array)) return status;
  return SArrFT(n, array, 0);
}

extern "C" QUOR_API StatusCode SArrFdApplyPhases(u64 n, const real* in, real* out, real ph0,
                                                 real ph1) {
  if (!in || n == 0) return ZQ_MISSING_INPUT;
  if (!out) return ZQ_MISSING_OUTPUT_BUFFER;
  if (!std::isfinite(ph0) || !std::isfinite(ph1)) return ZQ_ILLEGAL_ARGUMENT;
  const real count = static_cast<real>(n);
  const real delta = ph1 / count;
  // The rotation is advanced by the step delta (through sin delta and tan(delta / 2)) and taken
  // afresh from the angle every kRestart points, which bounds the drift of the recurrence.
  constexpr u64 kRestart = 64;
  const bool constant = std::fabs(ph1) < count * ___EpsReal;
  const bool stepping = !constant && std::fabs(delta) < kPi / 4;
  const real sd = std::sin(delta);
  const real half_tan = sd / (1 + std::sqrt(1 - sd * sd));
  real c = std::cos(ph0), s = std::sin(ph0);
  for (u64 k = 0; k < n; ++k) {
    if (!constant && (!stepping || k % kRestart == 0)) {
      const real phi = ph0 - ph1 / 2 + static_cast<real>(k) * ph1 / count;
      c = std::cos(phi);
      s = std::sin(phi);
    }
    const real re = in[k], im = in[n + k];
    out[k] = re * c - im * s;
    out[n + k] = re * s + im * c;
    if (stepping) {
      const real c_next = c - (half_tan * sd * c + sd * s);
      s = s - (half_tan * sd * s - sd * c);
      c = c_next;
    }
  }
  return ZQ_OK;
}

extern "C" QUOR_API real SArrFdLocalPhase(u64 n, const real* array, u64* index, u64 first,
                                          u64 last) {
  if (index) *index = ~0ull;
  if (!array || n == 0) return ___NAN;
  if (first == ~0ull) first = 0;
  if (last == ~0ull) last = n - 1;
  if (first > last) std::swap(first, last);
  if (last > n - 1) last = n - 1;
  if (first > last) return ___NAN;
  u64 best = first;
  real best_power = -1;
  for (u64 k = first; k <= last; ++k) {
    const real p = array[k] * array[k] + array[n + k] * array[n + k];
    if (p > best_power) {
      best_power = p;
      best = k;
    }
  }
  if (index) *index = best;
  return rAzimuth(array[best], array[n + best]);
}
