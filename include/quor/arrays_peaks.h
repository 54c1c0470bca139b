// Peak picking: a streaming detector of maxima and minima with a hysteresis threshold, the
// confirmed extremes of a whole curve, the special points of a noisy curve (peaks, valleys,
// steepest rises and falls, shoulders) from its Savitzky-Golay smoothing and derivatives, and the
// effective number of separate peaks of a stick spectrum.
//
// A maximum is confirmed once the curve has fallen more than the threshold below it after rising
// more than the threshold above the level it came from; minima alike.
#ifndef QUOR_ARRAYS_PEAKS_H
#define QUOR_ARRAYS_PEAKS_H

#include "quor/types.h"

// The detector's state, eighteen 8-byte fields.
typedef struct PpState {
  u64 minimum_index;  // the last confirmed minimum
  real minimum_value;
  u64 maximum_index;  // the last confirmed maximum
  real maximum_value;
  real threshold;
  u64 last_index;  // the index of the previous call; all ones at the start
  u64 high_index;  // the candidate maximum
  real high_value;
  u64 high_index_copy;
  real rise_base;  // the level the candidate maximum rose from
  u64 fall_index;  // the lowest point since the candidate maximum
  real fall_value;
  u64 low_index;  // the candidate minimum
  real low_value;
  u64 low_index_copy;
  real fall_base;  // the level the candidate minimum fell from
  u64 rise_index;  // the highest point since the candidate minimum
  real rise_value;
} PpState;

// Result bits of PpPickNextPeak.
enum { PP_MINIMUM_CONFIRMED = 1, PP_MAXIMUM_CONFIRMED = 2 };

// Label bits of PpNewSpecialPointsLabels.
enum {
  PP_LABEL_MAXIMUM = 0x1,              // maximum of the smoothed curve
  PP_LABEL_MINIMUM = 0x2,              // minimum of the smoothed curve
  PP_LABEL_STEEPEST_RISE = 0x10,       // maximum of the first derivative
  PP_LABEL_STEEPEST_FALL = 0x20,       // minimum of the first derivative
  PP_LABEL_CURVATURE_PEAK = 0x100,     // minimum of the second derivative, which is not positive
  PP_LABEL_CURVATURE_DIP = 0x200,      // minimum of the second derivative, which is positive
  PP_LABEL_CURVATURE_MAXIMUM = 0x400,  // maximum of the second derivative
  PP_LABEL_PEAK = 0x1000               // peak mark, set with 0x1 and with 0x100
};

QUOR_BEGIN_C
// A new state (release with PpTerminatePeakPicking); null without memory.
QUOR_API PpState* PpStartPeakPicking(real threshold);
// Feeds sample (index, value); an index not above the previous one restarts the detector at
// this sample (result 0); index all ones closes the stream, confirming what qualifies. Returns
// the result bits; the confirmed extremes are in the state's minimum and maximum fields. A
// missing state gives 0.
QUOR_API u32 PpPickNextPeak(u64 index, real value, PpState* state);
QUOR_API void PpTerminatePeakPicking(PpState* state);
// extremes[i] = 1 at a confirmed maximum (mode >= 0), -1 at a confirmed minimum (mode <= 0), 0
// elsewhere, with the threshold threshold * factor. ZQ_MISSING_INPUT for n = 0 or missing
// values, ZQ_MISSING_OUTPUT_BUFFER without extremes, ZQ_NO_MEMORY.
QUOR_API StatusCode PpFillLocalExtremesIarr(u64 n, const real* values, i32* extremes,
                                            real threshold, real factor, i32 mode);
// The same into a new array of n entries (null on failure; release with IArrKill).
QUOR_API StatusCode PpNewLocalExtremesIarr(u64 n, const real* values, i32** extremes,
                                           real threshold, real factor, i32 mode);
// A label word per point (PP_LABEL_ bits) from the extremes of the curve smoothed over width / 2
// (threshold noise * gain * peak_factor), and of its first and second derivatives over width
// (threshold noise * gain * 7); a rise and a fall without a peak between them are dropped, and a
// peak without a curvature mark moves to the nearest one within floor(2 + width / 2) points.
// The smoothed curve goes to *smooth when smooth is given. ZQ_MISSING_INPUT for n = 0 or
// missing values, ZQ_MISSING_OUTPUT_BUFFER without labels, the smoothing's status, ZQ_NO_MEMORY;
// nothing is handed out on failure.
QUOR_API StatusCode PpNewSpecialPointsLabels(u64 n, const real* values, real noise,
                                             real peak_factor, real width, u64** labels,
                                             real** smooth);
// The effective number of separate peaks of n sticks: each amplitude spread over k bins of a
// histogram k / width bins per unit, then (sum bins)^2 / (sum bins^2) / k (N separate sticks of
// equal amplitude give N, overlapping ones count less; 0 when every bin is 0). The u32 argument
// is not used. ZQ_MISSING_INPUT for missing arrays, ZQ_ILLEGAL_ARGUMENT for a width that is not
// positive and finite, for k = 0 or for positions that are not finite, ZQ_MISSING_OUTPUT_BUFFER
// without result, ZQ_NO_MEMORY.
QUOR_API StatusCode RArrEffectivePeaks(u64 n, const real* amplitudes, const real* positions,
                                       real width, real* result, u32 unused, u32 k);
QUOR_END_C

#endif
