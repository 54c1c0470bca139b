// Savitzky-Golay filters and the noise estimates built on them.
//
// A window of w samples is fitted by least squares with a polynomial of order p (p < w), and the
// fit, or its d-th derivative (d <= p), is evaluated at the window's centre moved by a real
// offset in samples (-1: one sample to the left of the centre). The fit reduces to w coefficients
// c_k: the value is sum c_k y_k over the window. Derivatives are in units of the sample spacing.
// The gain sqrt(sum c_k^2) is the factor by which the filter scales white noise.
//
// Statuses: ZQ_MISSING_INPUT for a missing input, ZQ_MISSING_OUTPUT_BUFFER for a missing output,
// ZQ_ILLEGAL_ARGUMENT for a window or orders that cannot be fitted (w = 0, p >= w, d > p),
// ZQ_NO_MEMORY when a work block cannot be allocated.
#ifndef QUOR_ARRAYS_SAVITZKY_GOLAY_H
#define QUOR_ARRAYS_SAVITZKY_GOLAY_H

#include "quor/types.h"

QUOR_BEGIN_C
// The w coefficients of the d-th derivative (times d!) of the order-p fit at the offset; the gain
// goes to *gain when gain is given. Null for w = 0, p >= w, d > p or an allocation failure.
QUOR_API real* RArrNewSGcoeff(u64 d, u64 w, u64 p, real offset, real* gain);
// The window for a width in samples: (d + 3 + floor(1 + |width|)) with its lowest bit set;
// writes p = d + 3 when p is given.
QUOR_API u64 RArrSGpoints(u64 d, real width, u64* p);
// The filter applied by RArrConvolute (window centred, ends padded with the first and last
// value). Without flags bit 0 (1) p and w are chosen by RArrSGpoints from d and max(width, 0.5)
// and written through p and w; with it the caller's *p and *w are used (ZQ_MISSING_ARGUMENTS
// when either address is missing). For d > 0 out and the gain are divided by d! (out holds the
// Taylor coefficient) unless flags bit 1 (2) asks for the derivative itself. in may be out.
QUOR_API StatusCode RArrSavitskyGolay(u64 n, const real* in, real* out, real width, u64 d, u64* p,
                                      u64* w, real* gain, u32 flags, real offset);
// The filter with fitted ends: out[i] is the fit evaluated at sample i + offset everywhere, the
// first and last h = (w' - 1) / 2 points taken from the first and last full window. The window
// w' is max(w, 3) made odd, or the largest odd count not above n when that is more than n; the
// order is min(p, w' - 1). The gain and the centre coefficient c_h (when centre is given) are
// those of the inner coefficient set. For d >= 2 out and the gain are divided by d! unless
// flags bit 1 (2) is set. in may be out.
QUOR_API StatusCode RArrSavitskyGolayEx(u64 n, const real* in, real* out, real* gain, real offset,
                                        u64 d, u64 p, u64 w, u32 flags, real* centre);
// The noise level: the residue of y minus its fitted-ends smoothing (order p, window w), its
// k-sigma clipped deviation (pRArrStdThreshold with the iterations) divided by
// sqrt(1 + gain^2 - 2 c_h), the share of the noise the smoothing passes. The smooth curve goes
// to smooth when it is given. Nothing is written on failure. ZQ_ILLEGAL_DATA_SIZE when the
// window that fits n points holds no more points than the polynomial has terms (the fit passes
// through every point, so the residue holds no noise).
QUOR_API StatusCode RArrNoiseEstimateBySavitskyGolay(u64 n, const real* y, real* noise,
                                                     real* smooth, u64 p, u64 w, u64 iterations,
                                                     real k);
// The noise level from the spread of the sorted neighbour differences and lag-8 differences
// about zero (scaled so that white noise of deviation s gives about s); a non-zero correction
// flag removes part of a smooth signal's share. ZQ_MISSING_INPUT for fewer than 16 points.
QUOR_API StatusCode RArrNoiseEstimateBySorting(u64 n, const real* y, real* noise, u32 correction);
QUOR_END_C

#endif
