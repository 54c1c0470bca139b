// Nonlinear fits by the library's simplex minimiser: decays split into exponential components
// (a given number, or as many as the data support) and damped complex oscillations.
//
// Flag word of the fits: the low byte is the norm of one point's deviation d (0 and codes above 5
// d^2, 1 and 5 |d|, 2 sqrt|d|, 3 |d|^3, 4 d^4); codes with bit 0 or bit 2 set combine the points
// by their largest measure instead of their sum; 0x100 measures deviations relative to the data
// value; 0x10000 holds the offset at the caller's value; 0x20000 computes start values from the
// data; 0x40000 divides the ordinates by y[0] - y[n-1] during the search; 0x80000 weighs each
// point by the spacing of its abscissa; bit 31 reports every new best value (event 63).
#ifndef QUOR_FITS_H
#define QUOR_FITS_H

#include "quor/types.h"

QUOR_BEGIN_C
// The minimiser's record; opaque to hosts.
typedef struct FitMinimizer FitMinimizer;
// Progress callback of a fit, called with event 61 (first evaluation), 62 (every evaluation),
// 63 (new best value, with bit 31 of the flags) and 64 (end; its answer is ignored). A non-zero
// answer ends the fit with that status; 73 (ZQ_TOO_MANY_CALLS) ends it as a success, with the
// parameters at the best point found.
typedef u32 (*MinimizerCallback)(FitMinimizer* minimizer, u32 event);

// Fits y ~ offset + sum_k amplitudes[k] exp(-rates[k] x) over n >= 3 points with N components.
// amplitudes, rates (N each) and offset hold the start values and receive the fit; rms receives
// the root-mean-square deviation; residuals (n, optional) receive model minus data; callback is
// optional. With 0x20000 the offset starts at y[n-1], each amplitude at (y[0] - y[n-1]) / N and
// the rates at N down to 1/N per largest |x|, whatever units x comes in. Rates stay between the one
// that falls to 5 % at x[2] and the one that falls by 5 % at x[n-1]; amplitudes stay at or above 0.
// ZQ_MISSING_INPUT for a missing x or y, ZQ_MISSING_OUTPUT_BUFFER for a missing amplitudes, rates
// (N > 0), offset or rms, ZQ_ILLEGAL_ARGUMENT for fewer than 3 points, ZQ_NO_MEMORY, or the
// callback's status. A run that spends its budget is a success. After a failure the arrays hold the
// search's internal values.
QUOR_API StatusCode MultiExpFit(u32 flags, u64 n, const real* x, const real* y, u64 N,
                                real* amplitudes, real* rates, real* offset, real* rms,
                                real* residuals, MinimizerCallback callback);
// MultiExpFit with one component, then one more at a time (a third of the smallest amplitude,
// three times the largest rate) while each fit lowers the rms below 0.85 times the previous one.
// On entry *N is the largest number of components (the arrays hold that many), on return the
// number kept, at most *N - 1 when *N > 1, or 0 after a failure. `unused` is not read.
// ZQ_MISSING_OUTPUT_BUFFER for a missing N, ZQ_ILLEGAL_ARGUMENT for *N = 0, else as MultiExpFit.
QUOR_API StatusCode MultiExpAutoFit(u32 flags, u64 n, const real* x, const real* y, u64* N,
                                    real* amplitudes, real* rates, real* offset, real* rms,
                                    real* residuals, MinimizerCallback callback, void* unused);
// Fits the complex signal y (n real parts, then n imaginary parts) with N damped oscillations of
// one common phase: offset[0] + sum_k A_k exp(-R_k x) cos(F_k x + phase) and offset[1] + the
// same with sin. Amplitudes, rates and frequencies are searched as logarithms (kept positive);
// none starts below 1e-5 of the scale (amplitudes) or per largest |x| (rates, frequencies).
// residuals (2n, optional, same layout) receive data minus model; rms is sqrt(sum of squared
// moduli / n). ZQ_MISSING_INPUT for a missing x or y, ZQ_MISSING_OUTPUT_BUFFER for a missing
// output, ZQ_ILLEGAL_ARGUMENT for n = 0, ZQ_NO_MEMORY.
QUOR_API StatusCode MultiExpComplexFit(u32 flags, u64 n, const real* x, const real* y, u64 N,
                                       real* amplitudes, real* rates, real* frequencies,
                                       real* offset, real* phase, real* rms, real* residuals);

// The distribution of relaxation rates of a curve: fits y ~ offset + sum_j amplitudes[j]
// exp(-rates[j] x) over n points with the M rates given (mode 1, the only mode) by the simplex on
// the offset and the logarithms of the amplitudes, under two roughness penalties (first and
// second differences of the amplitudes) whose weights start at 2 % of the first residual and
// only fall. The two amplitudes at each end of the grid stay at 1e-5 of the scale, every other
// starts at least there; a strict local maximum hands half its excess over its higher neighbour
// to its neighbours. amplitudes (M) and offset hold the start values and receive the fit;
// settings[2] is the call budget (0 and 1 evaluate the start once); residuals (n, optional)
// receive data minus model; callback and callbackContext go into the minimiser record (bit 31
// of the flags reports every new best value). Flags as above. ZQ_ILLEGAL_MODE for another mode,
// ZQ_MISSING_INPUT for a missing x, y, rates or settings, ZQ_MISSING_OUTPUT_BUFFER for missing
// amplitudes or offset, ZQ_ILLEGAL_ARGUMENT for n = 0 or M < 2, ZQ_NO_MEMORY, or the callback's
// status; a spent budget (73) is a success. After a failure of the search the arrays hold its
// internal values: the offset divided by the scale and the logarithms of the scaled amplitudes.
QUOR_API StatusCode InverseLaplaceTransform(u64 mode, u32 flags, u64 n, const real* x,
                                            const real* y, u64 M, const real* rates,
                                            real* amplitudes, real* offset, const real* settings,
                                            real* residuals, MinimizerCallback callback,
                                            void* callbackContext);

// One decay component in the window first..last (first <= last) of x and y: A exp(-p x)
// (MonoExp), A exp(-p x^2) (MonoGaus), each with an offset B (3Par) or without (2Par). The rate p
// is found by a multiplicative search starting at 5 per window length (the abscissae are read
// divided by their largest magnitude M; the caller's arrays are never written), the amplitude
// and offset by least squares at each trial rate. rateError estimates the rate's error from the
// curvature of the residual sum at 0.9 p, p and 1.1 p (10 p where that is not convex);
// runsProbability is 1 - Phi(r) for the r sign changes of the n residuals, Phi the normal
// distribution of mean n/2 and deviation sqrt(n)/2: small values flag a systematic misfit.
// ZQ_MISSING_INPUT for a missing x or y, ZQ_MISSING_OUTPUT_BUFFER for a missing output,
// ZQ_ILLEGAL_ARGUMENT for first > last or too few points (2Par fewer than 2, 3Par fewer than 3;
// the rate and its error are then 1e-6 per window unit, amplitude and offset 0, runsProbability
// unwritten), 2 when every abscissa of the window is 0 (nothing written).
QUOR_API StatusCode MonoExp2ParFit(const real* x, const real* y, u64 first, u64 last, real* rate,
                                   real* rateError, real* amplitude, real* runsProbability);
QUOR_API StatusCode MonoExp3ParFit(const real* x, const real* y, u64 first, u64 last, real* rate,
                                   real* rateError, real* amplitude, real* offset,
                                   real* runsProbability);
QUOR_API StatusCode MonoGaus2ParFit(const real* x, const real* y, u64 first, u64 last, real* rate,
                                    real* rateError, real* amplitude, real* runsProbability);
QUOR_API StatusCode MonoGaus3ParFit(const real* x, const real* y, u64 first, u64 last, real* rate,
                                    real* rateError, real* amplitude, real* offset,
                                    real* runsProbability);

// Fits y ~ offset + sum_k term_k(x) over n points with N terms; with u = rates[k] x, A =
// amplitudes[k] and e = extras[0], kinds[k] is 1 A exp(-u), 2 A exp(-u^2), 3 A exp(u^2),
// 4 A / (1 + u^2), 5 A |x|^R, 6 A / (1 + u^2) + A / (0.25 + u^2), 7 A / (1 + |u|^e),
// 8 A / (1 + ((1 - e) u)^2) + 3A / (1 + u^2) + 6A / (1 + ((1 + e) u)^2); kind 0 (and 9 and up)
// adds nothing, and a kind-0 term's amplitude and rate are held. Extra j is free where
// extraFree[j] is not 0; the offset is free unless flag 0x10000 is set. The sum of squared
// deviations is lowered by the simplex (100000 calls, tolerance 1e-4, step 0.2); amplitudes,
// rates, offset and extras hold the start values and receive the fit. ZQ_MISSING_INPUT for a
// missing x, y, kinds (N > 0) or extraFree (K > 0), ZQ_MISSING_OUTPUT_BUFFER for a missing
// offset, amplitudes or rates (N > 0) or extras (K > 0), ZQ_ILLEGAL_ARGUMENT for a term of kind 7
// or 8 without an extra parameter, ZQ_NO_MEMORY, or the simplex's status: ZQ_TOO_MANY_CALLS
// when the budget ran out (the parameters at the best point found).
QUOR_API StatusCode MultiTermFunctionFit(u32 flags, u64 n, const real* x, const real* y, u64 N,
                                         const u32* kinds, real* amplitudes, real* rates,
                                         real* offset, u64 K, real* extras, const u32* extraFree);
// Solves sum_i weights[i] values[i]^(k+1) = sums[k], k = 0..n-1, for the n values (start values
// in, solution out) with every value in the closed interval between lower and upper, by the
// simplex (10000 calls, tolerance 1e-6) on sum_k |miss_k|^(2/(k+1)); residualValue receives that
// value, residuals (n, optional) sums[k] minus the left side. ZQ_MISSING_ARGUMENTS for n = 0 or
// missing weights or sums, ZQ_MISSING_OUTPUT_BUFFER for missing values or residualValue,
// ZQ_NO_MEMORY, or the simplex's status, ZQ_TOO_MANY_CALLS included (a failure here).
QUOR_API StatusCode PowersSumEquationsFit(u64 n, const real* weights, const real* sums,
                                          real* values, real lower, real upper, real* residualValue,
                                          real* residuals);
// PowersSumEquationsFit from start values drawn uniformly over the interval (the library's
// random generator, ZqSetRandomSeed) until `runs` runs (at least one) have succeeded; values,
// best and residuals (optional) receive the best successful run (values are untouched and best
// is ___MaxReal while none has). After 100 failed runs in a row the last one's status is
// returned. ZQ_MISSING_ARGUMENTS, ZQ_MISSING_OUTPUT_BUFFER (values or best missing),
// ZQ_NO_MEMORY.
QUOR_API StatusCode PowersSumEquationsAutomaticFit(u64 runs, u64 n, const real* weights,
                                                   const real* sums, real* values, real lower,
                                                   real upper, real* best, real* residuals);
QUOR_END_C

#endif
