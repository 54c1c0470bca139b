// The hysteresis peak detector, local extremes of a curve, special-point labels and the
// effective peak count of a stick spectrum.
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "quor/arrays.h"
#include "quor/arrays_peaks.h"
#include "quor/arrays_savitzky_golay.h"
#include "quor/memory.h"
#include "quor/status.h"
#include "runtime/core/array_storage.h"
#include "runtime/core/memory.h"

using namespace quor;

namespace {

// As an index this marks the closing call; as a stored value it means that no point has been seen
// or found yet.
constexpr u64 kClosing = ~0ull;
// The derivatives' extremes count beyond this many times their noise.
constexpr real kDerivativeFactor = 7.0;

// Makes point i both the candidate maximum and the candidate minimum, with nothing risen or fallen
// since. The threshold and the last confirmed values stay as they were.
void Restart(PpState* s, u64 i, real y) {
  s->minimum_index = s->maximum_index = s->high_index = s->high_index_copy = s->fall_index =
      s->low_index = s->low_index_copy = s->rise_index = i;
  s->high_value = s->rise_base = s->fall_value = y;
  s->low_value = s->fall_base = s->rise_value = y;
  s->last_index = i;
}

template <class T>
void Free(T** block) {
  MemKill(reinterpret_cast<void**>(block));
}

// Feeds every value and the closing call, handing each confirmed extreme to mark.
template <class Mark>
StatusCode WalkExtremes(u64 n, const real* values, real threshold, Mark mark) {
  PpState* state = PpStartPeakPicking(threshold);
  if (!state) return ZQ_NO_MEMORY;
  // The pass with i == n is the closing call; without it an extreme whose second flank runs to the
  // end of the data would stay unconfirmed.
  for (u64 i = 0; i <= n; ++i) {
    const u32 r =
        i < n ? PpPickNextPeak(i, values[i], state) : PpPickNextPeak(kClosing, 0.0, state);
    if (r & PP_MAXIMUM_CONFIRMED) mark(state->maximum_index, true);
    if (r & PP_MINIMUM_CONFIRMED) mark(state->minimum_index, false);
  }
  PpTerminatePeakPicking(state);
  return ZQ_OK;
}

}  // namespace

// Returns null when the allocation fails; otherwise the caller owns the state and ends it with
// PpTerminatePeakPicking.
extern "C" QUOR_API PpState* PpStartPeakPicking(real threshold) {
  u32 status = ZQ_OK;
  auto* s = static_cast<PpState*>(AllocItems(&status, 1, sizeof(PpState)));
  if (!s) return nullptr;
  Restart(s, 0, 0.0);
  s->minimum_value = s->maximum_value = 0.0;
  s->threshold = threshold;
  // Must follow Restart, which sets this field to 0: with the largest index stored here, the first
  // ordinary call counts as a step back and starts afresh from its own value.
  s->last_index = kClosing;
  return s;
}

// Only the local copy of the pointer is passed on, so the caller's own pointer keeps its old value
// and must not be used again.
extern "C" QUOR_API void PpTerminatePeakPicking(PpState* state) { Free(&state); }

// An extreme is confirmed once both its flanks exceed the threshold, and so later than it occurs:
// with threshold 1 the values 0, 3, 1 confirm the maximum at index 1 during the call for index 2,
// and the closing call then confirms the minimum at index 2. The return value holds the flags; the
// positions are read from the state. Indices must increase, since one that does not drops the
// pending candidates and returns 0.
extern "C" QUOR_API u32 PpPickNextPeak(u64 i, real y, PpState* s) {
  if (!s) return 0;
  const bool closing = i == kClosing;
  if (!closing && i <= s->last_index) {
    Restart(s, i, y);
    return 0;
  }
  const real t = s->threshold;
  // The closing call acts as an endless fall for the maximum and an endless rise for the minimum,
  // so only the flank before the candidate still decides.
  const real a = closing ? -DBL_MAX : y;
  const real b = closing ? DBL_MAX : y;
  u32 r = 0;
  if (a < s->fall_value) {
    s->fall_index = i;
    s->fall_value = a;
    // rise_base is the lowest value before the candidate and fall_value the lowest since; the high
    // must stand above both by more than the threshold.
    if (s->high_value > s->fall_value + t && s->high_value > s->rise_base + t) {
      s->maximum_index = s->high_index;
      s->maximum_value = s->high_value;
      r = PP_MAXIMUM_CONFIRMED;
    }
    // A new candidate starts after a confirmation or when the curve drops below the base of the
    // rise. A smaller dip keeps the old one, so noise within the threshold does not split a peak.
    if (s->rise_base > a || r != 0) {
      s->high_index = s->high_index_copy = i;
      s->high_value = s->rise_base = a;
    }
  } else if (a > s->high_value) {
    s->high_index = s->fall_index = i;
    s->high_value = s->fall_value = a;
  }
  // The mirror image for minima: fall_base is the highest value before the low and rise_value the
  // highest since.
  if (b > s->rise_value) {
    s->rise_index = i;
    s->rise_value = b;
    bool confirmed = false;
    if (s->rise_value - t > s->low_value && s->fall_base - t > s->low_value) {
      s->minimum_index = s->low_index;
      s->minimum_value = s->low_value;
      r |= PP_MINIMUM_CONFIRMED;
      confirmed = true;
    }
    if (b > s->fall_base || confirmed) {
      s->low_index = s->low_index_copy = i;
      s->low_value = s->fall_base = b;
    }
  } else if (s->low_value > b) {
    s->low_index = s->rise_index = i;
    s->low_value = s->rise_value = b;
  }
  s->last_index = i;
  return r;
}

// Writes 1 at maxima and -1 at minima, 0 elsewhere; a positive mode keeps only the maxima, a
// negative one only the minima, and 0 keeps both.
extern "C" QUOR_API StatusCode PpFillLocalExtremesIarr(u64 n, const real* values, i32* extremes,
                                                       real threshold, real factor, i32 mode) {
  if (n == 0 || !values) return ZQ_MISSING_INPUT;
  if (!extremes) return ZQ_MISSING_OUTPUT_BUFFER;
  for (u64 i = 0; i < n; ++i) extremes[i] = 0;
  return WalkExtremes(n, values, threshold * factor, [&](u64 at, bool maximum) {
    if (maximum && mode >= 0) extremes[at] = 1;
    if (!maximum && mode <= 0) extremes[at] = -1;
  });
}

extern "C" QUOR_API StatusCode PpNewLocalExtremesIarr(u64 n, const real* values, i32** extremes,
                                                      real threshold, real factor, i32 mode) {
  if (!extremes) return ZQ_MISSING_OUTPUT_BUFFER;
  *extremes = nullptr;
  if (n == 0 || !values) return ZQ_MISSING_INPUT;
  u32 status = ZQ_OK;
  i32* out = IArrNew(&status, n);
  if (!out) return status ? status : ZQ_NO_MEMORY;
  // The array reaches the caller only after success; on failure it is released here and *extremes
  // stays null.
  status = PpFillLocalExtremesIarr(n, values, out, threshold, factor, mode);
  if (status != ZQ_OK) {
    Free(&out);
    return status;
  }
  *extremes = out;
  return ZQ_OK;
}

namespace {

// The work blocks of the labelling, released at the end of the call.
struct LabelWork {
  u64* labels = nullptr;
  // In order: the smoothed curve, the first derivative and the second derivative.
  real* curves[3] = {nullptr, nullptr, nullptr};
  ~LabelWork() {
    Free(&labels);
    for (real*& c : curves) Free(&c);
  }
};

// Smooths (d = 0, over width / 2) or differentiates (over width) and marks the extremes.
template <class Mark>
StatusCode LabelExtremes(u64 n, const real* values, real* curve, u64 d, real width, real noise,
                         real factor, Mark mark) {
  u64 p = 0, w = 0;
  real gain = 0.0;
  // With flags 0 the filter chooses its own window: width 10 gives 9 points for d = 0, 15 for d =
  // 1 and 17 for d = 2. It divides curve and gain alike by d!, so noise * gain remains the noise
  // of the curve as returned.
  const StatusCode status =
      RArrSavitskyGolay(n, values, curve, d == 0 ? width / 2 : width, d, &p, &w, &gain, 0, 0.0);
  if (status != ZQ_OK) return status;
  return WalkExtremes(n, curve, noise * gain * factor, mark);
}

// Removes rise and fall pairs that enclose no peak, and moves a maximum without a curvature mark
// to the nearest such mark within reach points. A mark moved ahead is met again later in the loop
// and then counts as a peak there.
void CleanUp(u64 n, u64* label, u64 reach) {
  u64 rise = kClosing;  // the last point marked as steepest rise
  for (u64 i = 1; i + 1 < n; ++i) {
    if (label[i] & PP_LABEL_PEAK) rise = kClosing;
    if ((label[i] & PP_LABEL_STEEPEST_FALL) && rise != kClosing) {
      // A rise and a fall without a peak between them.
      label[i] &= ~static_cast<u64>(PP_LABEL_STEEPEST_FALL);
      label[rise] &= ~static_cast<u64>(PP_LABEL_STEEPEST_RISE);
      rise = kClosing;
    }
    if (label[i] & PP_LABEL_STEEPEST_RISE) rise = i;
    const u64 curvature = PP_LABEL_CURVATURE_PEAK | PP_LABEL_CURVATURE_DIP;
    if ((label[i] & PP_LABEL_MAXIMUM) && !(label[i] & curvature)) {
      // Both ends are clamped to the array; i - reach would wrap around for i = 3 and reach = 7.
      const u64 from = i > reach ? i - reach : 0;
      const u64 to = i + reach < n - 1 ? i + reach : n - 1;
      u64 nearest = kClosing, distance = kClosing;
      for (u64 j = from; j <= to; ++j) {
        const u64 dj = j > i ? j - i : i - j;
        // The strict comparison gives ties to the lower index: for i = 20 with marks at 18 and 22,
        // 18 wins.
        if ((label[j] & curvature) && dj < distance) {
          nearest = j;
          distance = dj;
        }
      }
      if (nearest != kClosing && nearest > 0) {
        const u64 mark = PP_LABEL_MAXIMUM | PP_LABEL_PEAK;
        label[i] &= ~mark;
        label[nearest] |= mark;
      }
    }
  }
}

}  // namespace

// On success the caller owns *labels and, if asked for, *smooth; on failure both are null.
extern "C" QUOR_API StatusCode PpNewSpecialPointsLabels(u64 n, const real* values, real noise,
                                                        real peak_factor, real width, u64** labels,
                                                        real** smooth) {
  if (smooth) *smooth = nullptr;
  if (!labels) return ZQ_MISSING_OUTPUT_BUFFER;
  *labels = nullptr;
  if (n == 0 || !values) return ZQ_MISSING_INPUT;
  u32 status = ZQ_OK;
  LabelWork work;
  work.labels = reinterpret_cast<u64*>(IQArrNew0(&status, n));
  if (!work.labels) return ZQ_NO_MEMORY;
  for (real*& c : work.curves) {
    c = RArrNew(&status, n);
    if (!c) return ZQ_NO_MEMORY;
  }
  u64* label = work.labels;
  // This pass has to come first, because it assigns the labels while the derivative passes add
  // their bits to them.
  status = LabelExtremes(
      n, values, work.curves[0], 0, width, noise, peak_factor, [label](u64 at, bool maximum) {
        label[at] =
            maximum ? (PP_LABEL_MAXIMUM | PP_LABEL_PEAK) : static_cast<u64>(PP_LABEL_MINIMUM);
      });
  if (status != ZQ_OK) return status;
  status = LabelExtremes(n, values, work.curves[1], 1, width, noise, kDerivativeFactor,
                         [label](u64 at, bool maximum) {
                           label[at] |= maximum ? PP_LABEL_STEEPEST_RISE : PP_LABEL_STEEPEST_FALL;
                         });
  if (status != ZQ_OK) return status;
  const real* second = work.curves[2];
  // A minimum of the second derivative at or below 0 also gets the peak label, so a shoulder
  // without a maximum of its own still counts as a peak.
  status = LabelExtremes(n, values, work.curves[2], 2, width, noise, kDerivativeFactor,
                         [label, second](u64 at, bool maximum) {
                           if (maximum)
                             label[at] |= PP_LABEL_CURVATURE_MAXIMUM;
                           else if (second[at] > 0)
                             label[at] |= PP_LABEL_CURVATURE_DIP;
                           else
                             label[at] |= PP_LABEL_CURVATURE_PEAK | PP_LABEL_PEAK;
                         });
  if (status != ZQ_OK) return status;
  CleanUp(n, label, static_cast<u64>(std::floor(2.0 + width / 2)));
  if (smooth) {
    *smooth = work.curves[0];
    // Cleared so that the destructor of work does not release a block now owned by the caller.
    work.curves[0] = nullptr;
  }
  *labels = work.labels;
  work.labels = nullptr;
  return ZQ_OK;
}

// Spreads each stick over k bins and returns (sum b)^2 / (k sum b^2) over the bins b. Separate
// sticks of amplitudes 3 and 1 give (4k)^2 / (k * 10k) = 1.6, equal separate ones their number,
// and two equal ones in the same bins 1.
extern "C" QUOR_API StatusCode RArrEffectivePeaks(u64 n, const real* amplitudes,
                                                  const real* positions, real width, real* result,
                                                  u32 /*unused*/, u32 k) {
  if (!result) return ZQ_MISSING_OUTPUT_BUFFER;
  *result = 0.0;
  if (n == 0) return ZQ_OK;
  if (!amplitudes || !positions) return ZQ_MISSING_INPUT;
  if (!(width > 0) || !std::isfinite(width) || k == 0) return ZQ_ILLEGAL_ARGUMENT;
  real lo = positions[0], hi = positions[0];
  for (u64 i = 0; i < n; ++i) {
    if (!std::isfinite(positions[i])) return ZQ_ILLEGAL_ARGUMENT;
    lo = std::fmin(lo, positions[i]);
    hi = std::fmax(hi, positions[i]);
  }
  lo -= 2 * width;
  hi += 2 * width;
  const real bins_real = std::floor(k * (hi - lo) / width + 0.5);
  // Tested before the conversion, which is undefined for a value out of range; the negated form
  // also catches the undefined real.
  if (!(bins_real < 1e9)) return ZQ_NO_MEMORY;
  const u64 m = static_cast<u64>(bins_real);  // at least 4 k
  const real step = (hi - lo) / static_cast<real>(m - 1);
  u32 status = ZQ_OK;
  real* bins = RArrNew0(&status, m);
  if (!bins) return ZQ_NO_MEMORY;
  for (u64 i = 0; i < n; ++i) {
    // The first bin lies half a width below the stick: position 0, width 1 and k = 10 give lo =
    // -2, 40 bins and first = 15.
    const real start = std::floor((positions[i] - width / 2 - lo) / step + 0.5);
    u64 first = start > 0 ? static_cast<u64>(start) : 0;
    // Shifting the block back instead of cutting it keeps k bins for every stick, and so its full
    // weight.
    if (first + k > m) first = m - k;
    for (u64 j = first; j < first + k; ++j) bins[j] += amplitudes[i];
  }
  real s1 = 0.0, s2 = 0.0;
  for (u64 j = 0; j < m; ++j) {
    s1 += bins[j];
    s2 += bins[j] * bins[j];
  }
  Free(&bins);
  *result = s2 > 0 ? s1 * s1 / s2 / k : 0.0;
  return ZQ_OK;
}
