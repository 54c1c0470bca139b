// NMRD profile fits: an offset plus relaxation terms (quor/profiles.h), or the paramagnetic-ion
// rate alone, fitted to measured rates against the proton Larmor frequency in MHz by the fits'
// simplex minimiser.
#ifndef QUOR_PROFILE_FITS_H
#define QUOR_PROFILE_FITS_H

#include "quor/profiles.h"
#include "quor/types.h"

QUOR_BEGIN_C
// Fits offset + the N terms of `kinds` (their parameters in params, laid out as VFProfileTerm
// reads them) to the rates y at the frequencies x (MHz), n points, by the simplex (100000 calls,
// initial step 5, tolerance 1e-5) on the sum of ResidualNorm measures of the flag word's low
// byte and 0x100 (see quor/fits.h). The search runs on ln(offset), ln(tau) and ln(A) of kinds 1
// to 6 with their third parameter as it is, and the kind-7 parameters divided by the unit
// factors 1, 3e-10, 1000, 1e10, 1e-7, 1e-9, 1e-10, 4e-10, 2e-9; an offset <= 0 starts at 1e-15.
// Flag 0x20000 replaces the term starts by values from the data: the fall of the rates from
// their value at the lowest |x| to that at the highest is shared out in equal bands, one per
// term of kinds 1 to 6 in their order; a term takes its band's share of the fall as its own
// fall (third parameter 2) and the tau that puts its halfway where the rates pass the middle of
// the band (kind 7: the unit factors). With two or more such terms the fit also runs with the
// bands in reverse order and keeps the fit of the smaller sum. 0x10000 holds the offset. freeFlags
// (one per term parameter, non-zero = free; null frees all) may hold parameters; the bounds are
// kept but not used. residuals (n, optional) receive data minus model. ZQ_MISSING_INPUT for a
// missing x, y or kinds (N > 0), ZQ_MISSING_OUTPUT_BUFFER for a missing offset or params (terms
// with parameters), ZQ_ILLEGAL_ARGUMENT for n = 0, ZQ_NO_MEMORY, or the simplex's status; a spent
// budget is a success. After a failure offset and params hold search units.
QUOR_API StatusCode MultiTermFfcProfileFit(u32 flags, u32 selector, u64 n, const real* x,
                                           const real* y, u64 N, const u32* kinds, real* offset,
                                           real* params, const u32* freeFlags,
                                           const real* lowerBounds, const real* upperBounds,
                                           real* residuals);
// Fits the paramagnetic-ion rate (selector as for kind 7, with its rate bit) to y at x (MHz),
// n points: params holds offset, q, r, A/hbar, Delta, tauM, tauV, tauR, d, D (start values in,
// fit out), searched divided by 1, 1, 3e-10, 1000, 1e10, 1e-7, 1e-9, 1e-10, 4e-10, 2e-9 on the
// sum of squared deviations (100000 calls, initial step 0.5, tolerance 1e-5). freeFlags (10,
// non-zero = free; null frees all); 0x10000 holds the offset. The bounds (10 each, in search
// units) act only with flag bit 28: the value doubles once for each free parameter outside its
// interval. residuals (n, optional) receive data minus model. ZQ_MISSING_INPUT for a missing x
// or y, ZQ_MISSING_OUTPUT_BUFFER for a missing params, ZQ_ILLEGAL_ARGUMENT for n = 0,
// ZQ_NO_MEMORY, or the simplex's status; a spent budget is a success. After a failure params
// hold search units.
QUOR_API StatusCode AquaionsFfcProfileFit(u32 flags, u32 selector, u64 n, const real* x,
                                          const real* y, real* params, const u32* freeFlags,
                                          const real* lowerBounds, const real* upperBounds,
                                          real* residuals);
QUOR_END_C

#endif
