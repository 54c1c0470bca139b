// Frequency-domain operations on split complex signal arrays (SArr, quor/signal_arrays.h): the
// unitary Fourier transform with its centring half swap, the real-to-complex conversions, zero-
// and first-order phases and the phase of the strongest point. Phases are in radians. The
// automatic phase estimate and the combined automatic phase and baseline correction, which
// search with the fits' minimiser, are in quor/phase_fits.h.
#ifndef QUOR_SIGNAL_FOURIER_H
#define QUOR_SIGNAL_FOURIER_H

#include "quor/types.h"

QUOR_BEGIN_C
// In place, n a power of two: X_k = (1/sqrt n) sum_j x_j e^{+2 pi i j k / n}, the zero frequency
// moved to position n/2 (forward, inverse = 0); the inverse swaps the halves back first and
// undoes the forward exactly. ZQ_MISSING_INPUT without the array or for n = 0,
// ZQ_ILLEGAL_ARGUMENT (nothing changed) for n not a power of two.
QUOR_API StatusCode SArrFT(u64 n, real* array, u32 inverse);
// Exchanges the two halves of each channel in place.
QUOR_API StatusCode SArrSwapHalfs(u64 n, real* array);
// Inverse transform, then re[k] = a + b, re[n-k] = a - b, im[k] = c - d, im[n-k] = c + d for
// k = 1 ... n/2 with a = re[k], b = re[n-k], c = im[k], d = im[n-k] read first.
QUOR_API StatusCode SArrRealToComplexFID(u64 n, real* array);
// SArrRealToComplexFID, then the forward transform.
QUOR_API StatusCode SArrRealToComplexSpectrum(u64 n, real* array);
// out_k = in_k e^{i phi_k}, phi_k = ph0 - ph1/2 + k ph1/n (ph0 alone when |ph1| < n eps); in may
// be out. ZQ_MISSING_INPUT without in or for n = 0, ZQ_MISSING_OUTPUT_BUFFER,
// ZQ_ILLEGAL_ARGUMENT for an undefined phase.
QUOR_API StatusCode SArrFdApplyPhases(u64 n, const real* in, real* out, real ph0, real ph1);
// The phase angle of the strongest point (largest |z|^2, the first on ties) among first ... last
// (all ones: 0 and n - 1; a last beyond the array stops at n - 1; a reversed pair swapped); its
// index goes through index (all ones when there is no point). Undefined without data.
QUOR_API real SArrFdLocalPhase(u64 n, const real* array, u64* index, u64 first, u64 last);
QUOR_END_C

#endif
