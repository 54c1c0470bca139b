// The automatic phase estimate and the combined automatic phase and baseline correction of
// split complex spectra (SArr, quor/signal_arrays.h), both searched with the fits' simplex
// minimiser. Phases are in radians, as those of quor/signal_fourier.h.
#ifndef QUOR_PHASE_FITS_H
#define QUOR_PHASE_FITS_H

#include "quor/types.h"

// Flags of SArrPcBc (PcBcFlags).
typedef u64 PcBcFlags;
enum QUOR_U32_BASE {
  PCBC_OUTPUT_SPECTRUM = 0x1,  // the output is the corrected spectrum (clear: the baseline)
  PCBC_POLYNOMIAL = 0x2,       // Chebyshev baseline (clear: trigonometric)
  PCBC_PHASES_HELD = 0x4,      // the phases are neither fitted nor applied
  PCBC_NO_BASELINE = 0x8,      // no baseline
  PCBC_EDGES_FIXED = 0x10,     // internal: c0 and c1 are used as they stand
};

QUOR_BEGIN_C
// The phase errors of a spectrum (both undefined first): mode 1 ph1 = 0 and ph0 the phase of the
// strongest point; mode 2 both minimised from there so that the spectrum rotated by (-ph0, -ph1)
// has the largest positive and least negative real parts. Other modes leave them undefined.
// ZQ_MISSING_INPUT, ZQ_MISSING_OUTPUT_BUFFER without ph0 or ph1, ZQ_NO_MEMORY, and every failure
// of the minimisation but its exhausted budget.
QUOR_API StatusCode SArrFdCalcPhases(u64 n, const real* array, u32 mode, real* ph0, real* ph1);
// Fits phases and a baseline of m coefficients per channel (m below 2 counts as 2) so that the
// histogram of the corrected channels resembles that of a clean absorption spectrum with the
// given noise level. The output receives the corrected spectrum or the baseline (flags). ph0 and
// ph1 receive the phases reached (undefined first). ZQ_MISSING_INPUT, ZQ_MISSING_OUTPUT_BUFFER
// (also for missing phase pointers), ZQ_ILLEGAL_ARGUMENT (nothing written) for a noise that is
// not finite and positive, fewer than 66 points or fewer than 5 histogram bins, ZQ_NO_MEMORY, and
// every failure of the minimisation but its exhausted budget (the output then untouched).
QUOR_API StatusCode SArrPcBc(u64 n, const real* input, real* output, PcBcFlags flags, real* ph0,
                             real* ph1, u64 m, real noise);
QUOR_END_C

#endif
