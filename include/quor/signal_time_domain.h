// Time-domain operations on split complex signal arrays (SArr, quor/signal_arrays.h):
// apodization, the phase polynomial, group-delay correction, signal regions of a spectrum,
// Savitzky-Golay filtering and the resolution booster, decay and line-width measures,
// auto-correlation, convolution and histograms of both channels.
//
// Windows [first, last] are point indices; all ones stands for the start (first) or the end
// (last), a reversed pair is swapped and the window clamped to the array.
#ifndef QUOR_SIGNAL_TIME_DOMAIN_H
#define QUOR_SIGNAL_TIME_DOMAIN_H

#include "quor/types.h"

QUOR_BEGIN_C
// Multiplies both channels by the apodization window of the given type (RArrApodization) over n
// equally spaced times from t0 to t1; the array is unchanged on any failure.
QUOR_API StatusCode SArrTdApodize(u64 window, u64 n, real* array, real t0, real t1,
                                  const real* parameters);
// The m coefficients of the phase polynomial sum_j c_j (p - first)^j fitted over the window to
// the unwrapped phase, weighted by the magnitude. ZQ_MISSING_INPUT for m = 0 or a missing array,
// ZQ_MISSING_OUTPUT_BUFFER without coefficients, ZQ_ILLEGAL_ARGUMENT for a window of fewer than m
// points; the coefficients are untouched on every failure.
QUOR_API StatusCode SArrTdPhasorCalcCoefs(u64 n, const real* array, u64 m, real* coefficients,
                                          u64 first, u64 last);
// Rotates every point p of the array by minus sum_j c_j (p - first)^j; in may be out.
QUOR_API StatusCode SArrTdPhasorApplyCoefs(u64 n, const real* in, real* out, u64 m,
                                           const real* coefficients, u64 first, u64 last);
// Removes a digital-filter group delay of g points from each channel: the first g points folded
// onto the next g (subtracted in mirror order), everything moved left by g, the last g zeroed.
// g = 0 does nothing; ZQ_MISSING_INPUT without in or for n < 2, ZQ_MISSING_OUTPUT_BUFFER,
// ZQ_ILLEGAL_ARGUMENT (nothing written) for 2 g >= n.
QUOR_API StatusCode SArrCorrectBrukerFid(u64 n, const real* in, real* out, u64 g);
// Marks (1, else 0) the points of a spectrum where the absolute Savitzky-Golay first derivative
// of the magnitude (of the real channel with useReal) reaches factor x the noise of the real
// channel (factor <= 0: 7); gaps shorter than the minimum gap (0: 2% of n; at least 10) between
// marks are closed and every region widened by a third of the gap. Fewer points than the gap
// leave the marks untouched.
QUOR_API StatusCode SArrFindSignalRegions(u64 n, const real* spectrum, u32* marks, u32 useReal,
                                          real factor, u64 minimumGap);
// Savitzky-Golay filter of derivative order d on both channels (flag 0x4: the real channel
// only). Without flag 0x1 the order d + 3 and the point count for the width are chosen and
// written through order and points; the filter's noise gain goes through norm. Unless flag 0x2
// or d = 0, the result and the gain are scaled by width^d / d!.
QUOR_API StatusCode SArrSavitskyGolay(u64 n, const real* in, real* out, real width, u64 d,
                                      u64* order, u64* points, real* norm, u32 flags);
// Minus the second derivative of the real channel (SArrSavitskyGolay, flag 0x4 added), capped
// from below at -2 clip norm scale first when clip is not 0. ZQ_ILLEGAL_MODE for d other than 2.
QUOR_API StatusCode SArrResolutionBooster(u64 n, const real* in, real* out, real width, real scale,
                                          real clip, u64 d, u64* order, u64* points, real* norm,
                                          u32 flags);
// The mean decay length sqrt(a b) in points, a = sum k A_k / sum A_k, b = 2 sum k P_k / sum P_k
// (magnitudes A, powers P), iterated on the first 4.5 decays until the window holds more than
// five. A spectrum is transformed back first and its first n/2 points used. short (may be null)
// is set when the first window held two decays or fewer. ZQ_MISSING_INPUT without the array or
// decay or for a zero signal, ZQ_ILLEGAL_ARGUMENT for n < 2 or a decay that is not finite.
QUOR_API StatusCode SArrMeanDecayInPoints(u64 n, const real* array, u8 spectrum, real* decay,
                                          u8* shortWindow);
// x0 + decay (x1 - x0) / (n - 1) for the array itself; undefined on failure.
QUOR_API real SArrMeanDecayInPhysicalUnits(u64 n, const real* array, real x0, real x1,
                                           u8* shortWindow);
// n / (pi decay); undefined on failure.
QUOR_API real SArrMeanLineWidthInPoints(u64 n, const real* array, u8 spectrum);
// out_k = sum_j z_j conj(z_{j+k}), divided by n - k unless raw. in and out must differ
// (ZQ_ILLEGAL_ARGUMENT).
QUOR_API StatusCode SArrAutoCorr(u64 n, const real* in, real* out, u32 raw);
// RArrConvolute of the real channel, then of the imaginary channel.
QUOR_API StatusCode SArrConvolute(u64 n, const real* in, real* out, u64 k, const real* kernel);
// RArrHistogram of the real channel into counts 0 ... bins - 1, then of the imaginary channel
// into counts bins ... 2 bins - 1.
QUOR_API StatusCode SArrHistogram(u64 n, const real* array, real* counts, u64 bins, real width,
                                  u64 skipped);
// Marks the point at the index and the first point undefined; the caller guarantees the index.
// ZQ_OK without the array, ZQ_MISSING_PARAMETERS without the pointer.
QUOR_API StatusCode SArrArtifactRemoval(real* array, u32 index, i32 unused, void* parameters);
QUOR_END_C

#endif
