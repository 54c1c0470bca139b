// Time-domain operations on split complex arrays: apodization, the phase polynomial, group-delay
// correction, signal regions, Savitzky-Golay filters, decay measures, auto-correlation,
// convolution and histograms of both channels.
#include "quor/signal_time_domain.h"

#include <cmath>
#include <initializer_list>

#include "arrays/signal/signal_support.h"
#include "quor/arrays_apodization.h"
#include "quor/arrays_baseline.h"
#include "quor/arrays_elementwise.h"
#include "quor/arrays_grids.h"
#include "quor/arrays_savitzky_golay.h"
#include "quor/arrays_search.h"
#include "quor/arrays_smoothing.h"
#include "quor/linear_fits.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/signal_arrays.h"
#include "quor/signal_fourier.h"
#include "quor/status.h"
#include "runtime/core/memory.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// The window's first point over 0 ... n - 1 and its length (0 when empty).
u64 Window(u64 n, u64* first, u64 last) { return uNormalizeIndexWindow(first, &last, n - 1, 0); }

}  // namespace

// Both channels share one block, real parts at 0 ... n - 1 and imaginary parts at n ... 2n - 1.
// The window is applied to a copy, which goes back only after both channels succeeded, so a
// failure never leaves the array with one channel apodized.
extern "C" QUOR_API StatusCode SArrTdApodize(u64 window, u64 n, real* array, real t0, real t1,
                                             const real* parameters) {
  if (!array) return ZQ_MISSING_INPUT;
  u32 status = ZQ_OK;
  SignalBlock<real> copy(SArrNewCopy(&status, n, array));
  // For n == 0 a null copy is no failure, as there is nothing to apodize.
  if (!copy.get()) return n == 0 ? ZQ_OK : status;
  status = RArrApodization(window, n, copy.get(), t0, t1, parameters);
  if (status == ZQ_OK) status = RArrApodization(window, n, copy.get() + n, t0, t1, parameters);
  if (status == ZQ_OK) SArrCopy(n, copy.get(), array);
  return status;
}

// Fits the phase inside the window by a polynomial of m coefficients, handing the magnitude to the
// fit beside it. The abscissa counts from the window's first point, so SArrTdPhasorApplyCoefs must
// get the same first, or it evaluates the polynomial at shifted places.
extern "C" QUOR_API StatusCode SArrTdPhasorCalcCoefs(u64 n, const real* array, u64 m,
                                                     real* coefficients, u64 first, u64 last) {
  if (m == 0 || !array || n == 0) return ZQ_MISSING_INPUT;
  if (!coefficients) return ZQ_MISSING_OUTPUT_BUFFER;
  // Window forms n - 1, so n == 0 has to be turned away before this call.
  const u64 w = Window(n, &first, last);
  if (w < m) return ZQ_ILLEGAL_ARGUMENT;
  u32 status = ZQ_OK;
  SignalBlock<real> polar(SArrNewFromTwoRArrs(&status, w, array + first, array + n + first));
  if (!polar.get()) return status;
  SignalBlock<real> grid(NewRArrGrid(&status, GRID_LINEAR, 0.0, static_cast<real>(w - 1), w));
  // A split complex element holds two reals, so (m + 1) / 2 elements have room for m of them: m =
  // 5 gives 3 elements, or 6 reals.
  SignalBlock<real> fitted(SArrNew(&status, (m + 1) / 2));
  if (!grid.get() || !fitted.get()) return status != ZQ_OK ? status : ZQ_NO_MEMORY;
  real* magnitude = polar.get();
  real* phase = polar.get() + w;
  // Converted in place: the block goes from w real and w imaginary parts to w magnitudes and w
  // phases.
  SArrConvertToMagnitudeAndPhase(w, magnitude, magnitude);
  status = RArrRegularizePhase(w, phase, phase);
  if (status == ZQ_OK)
    status = MultiLinearFit(m, fitted.get(), w, grid.get(), phase, magnitude, ruPower);
  if (status == ZQ_OK)
    for (u64 j = 0; j < m; ++j) coefficients[j] = fitted.get()[j];
  return status;
}

// Multiplies every point by exp(-i phi), which takes the polynomial's phase out of the signal.
// Points outside the window are rotated too, those before first with a negative x. Each pair is
// read before it is written, so the loop also works with in == out.
extern "C" QUOR_API StatusCode SArrTdPhasorApplyCoefs(u64 n, const real* in, real* out, u64 m,
                                                      const real* coefficients, u64 first,
                                                      u64 last) {
  if (!coefficients || m == 0) return ZQ_MISSING_INPUT;
  if (const StatusCode status = CheckInOut(in, out)) return status;
  if (n == 0) return ZQ_OK;
  // Just the normalized first is used from here on; the window's length is dropped.
  Window(n, &first, last);
  for (u64 p = 0; p < n; ++p) {
    const real x = static_cast<real>(p) - static_cast<real>(first);
    real phi = coefficients[m - 1];
    // Horner's scheme from the highest power down: m = 3 gives (c2 * x + c1) * x + c0, and m = 1
    // leaves the constant alone.
    for (u64 j = m - 1; j-- > 0;) phi = phi * x + coefficients[j];
    const real c = std::cos(phi), s = std::sin(phi);
    const real re = in[p], im = in[n + p];
    out[p] = re * c + im * s;
    out[n + p] = im * c - re * s;
  }
  return ZQ_OK;
}

// Folds the g points before the true start back onto the signal, then moves the start to index 0.
// With n = 8 and g = 2, a0 ... a7 become a2 - a1, a3 - a0, a4, a5, a6, a7, 0, 0.
extern "C" QUOR_API StatusCode SArrCorrectBrukerFid(u64 n, const real* in, real* out, u64 g) {
  if (!in || n < 2) return ZQ_MISSING_INPUT;
  if (!out) return ZQ_MISSING_OUTPUT_BUFFER;
  if (g == 0) return ZQ_OK;
  // g >= n is tested first so that n - g can't wrap. The second test demands 2g < n, which keeps
  // the mirrored index g + k inside the channel: n = 8 allows g up to 3.
  if (g >= n || g >= n - g) return ZQ_ILLEGAL_ARGUMENT;
  SArrCopy(n, in, out);
  for (real* channel : {out, out + n}) {
    // The mirror image has to be subtracted before the shift, which overwrites the first g points.
    for (u64 k = 0; k < g; ++k) channel[g + k] -= channel[g - 1 - k];
    // Going upwards is what makes the overlapping move work: each source lies g points ahead and
    // is read before it is overwritten.
    for (u64 k = 0; k + g < n; ++k) channel[k] = channel[k + g];
    for (u64 k = n - g; k < n; ++k) channel[k] = 0;
  }
  return ZQ_OK;
}

// Thresholds a smoothed copy against the noise level, then closes short gaps and widens what
// remains. The input is left as it is; marks gets 1 inside a region and 0 outside.
extern "C" QUOR_API StatusCode SArrFindSignalRegions(u64 n, const real* spectrum, u32* marks,
                                                     u32 useReal, real factor, u64 minimumGap) {
  if (!spectrum) return ZQ_MISSING_INPUT;
  if (!marks) return ZQ_MISSING_OUTPUT_BUFFER;
  // The default gap is 2% of the points, and the floor of 10 holds for a caller's value too: n =
  // 1000 gives 20, n = 300 gives 6 and so 10.
  u64 gap = minimumGap ? minimumGap : static_cast<u64>(0.02 * static_cast<real>(n));
  if (gap < 10) gap = 10;
  if (n < gap) return ZQ_OK;
  // Written as a negation so that NaN also falls back to 7.
  if (!(factor > 0)) factor = 7.0;

  u32 status = ZQ_OK;
  SignalBlock<real> copy(SArrNewCopy(&status, n, spectrum));
  if (!copy.get()) return status;
  real* work = copy.get();
  real noise = 0;
  // The noise is taken from the real channel before the magnitude replaces it and before the
  // smoothing, both of which would change its spread.
  status = RArrNoiseEstimateBySavitskyGolay(n, work, &noise, nullptr, 3, 17, 3, 3.0);
  if (status != ZQ_OK) return status;
  if (!useReal) SArrIpReplaceRealByMagnitude(n, work);
  status = RArrSavitskyGolayEx(n, work, work, nullptr, 0.0, 1, 3, 17, 0, nullptr);
  if (status != ZQ_OK) return status;
  // Absolute values let negative signals pass the threshold as well.
  RArrIpAbs(n, work);

  const real level = factor * noise;
  for (u64 p = 0; p < n; ++p) marks[p] = work[p] >= level ? 1 : 0;

  // Close the gaps shorter than the minimum between two marked points.
  u64 p = 0;
  while (p < n && !marks[p]) ++p;
  // The scan starts at the first marked point, so the unmarked stretch before it stays open, as
  // does the one that runs to the end. With gap = 10, marks at 20 and 29 leave 8 points between
  // them, which are filled; a stretch of 10 is kept.
  while (p < n) {
    if (marks[p]) {
      ++p;
      continue;
    }
    u64 end = p;
    while (end < n && !marks[end]) ++end;
    if (end < n && end - p < gap)
      for (u64 k = p; k < end; ++k) marks[k] = 1;
    p = end;
  }

  // Widen every region by a third of the gap on each side.
  const u64 widen = gap / 3;
  p = 0;
  while (p < n) {
    if (!marks[p]) {
      ++p;
      continue;
    }
    u64 end = p;
    while (end < n && marks[end]) ++end;
    // The comparison keeps p - widen from wrapping near the start.
    for (u64 k = p > widen ? p - widen : 0; k < p; ++k) marks[k] = 1;
    const u64 stop = end + widen < n ? end + widen : n;
    for (u64 k = end; k < stop; ++k) marks[k] = 1;
    // Resuming at stop keeps the marks just added from being widened again. Stop can't pass the
    // next region, as the open gaps are at least gap long: with gap = 10 and widen = 3, four
    // points or more stay unmarked between neighbours.
    p = stop;
  }
  return ZQ_OK;
}

// Bit 0x1 of flags takes order and points from the caller, who otherwise gets the chosen values
// back if the pointers are set. Bit 0x2 leaves out the derivative's scale, and bit 0x4 filters the
// real channel alone, leaving the imaginary half of out untouched.
extern "C" QUOR_API StatusCode SArrSavitskyGolay(u64 n, const real* in, real* out, real width,
                                                 u64 d, u64* order, u64* points, real* norm,
                                                 u32 flags) {
  if (const StatusCode status = CheckInOut(in, out)) return status;
  const real w = width > 0.5 ? width : 0.5;
  u64 p = 0, count = 0;
  if (flags & 0x1) {
    if (!order || !points) return ZQ_MISSING_PARAMETERS;
    p = *order;
    count = *points;
  } else {
    count = RArrSGpoints(d, w, &p);
    if (order) *order = p;
    if (points) *points = count;
  }
  real gain = 0;
  real* coefficients = RArrNewSGcoeff(d, count, p, 0.0, &gain);
  if (!coefficients) return ZQ_NO_MEMORY;
  SignalBlock<real> owned(coefficients);
  StatusCode status = RArrConvolute(n, in, out, count, coefficients);
  if (status == ZQ_OK && !(flags & 0x4))
    status = RArrConvolute(n, in + n, out + n, count, coefficients);
  if (status != ZQ_OK) return status;
  if (!(flags & 0x2) && d > 0) {
    real scale = 1;
    // Builds w^d / d! one factor at a time: w = 4 and d = 2 give 4, then 4 * 4 / 2 = 8. The gain
    // takes the same factor, so norm fits the scaled output.
    for (u64 k = 1; k <= d; ++k) scale *= w / static_cast<real>(k);
    RArrIpMulConst(n, out, scale);
    if (!(flags & 0x4)) RArrIpMulConst(n, out + n, scale);
    gain *= scale;
  }
  if (norm) *norm = gain;
  return ZQ_OK;
}

// The negated second derivative of the real channel: a peak's top curves downwards, so the change
// of sign turns it positive and narrower than the peak itself.
extern "C" QUOR_API StatusCode SArrResolutionBooster(u64 n, const real* in, real* out, real width,
                                                     real scale, real clip, u64 d, u64* order,
                                                     u64* points, real* norm, u32 flags) {
  if (d != 2) return ZQ_ILLEGAL_MODE;
  if (const StatusCode status = CheckInOut(in, out)) return status;
  real gain = 0;
  const StatusCode status = SArrSavitskyGolay(n, in, out, width > 0.5 ? width : 0.5, 2, order,
                                              points, &gain, flags | 0x4);
  if (status != ZQ_OK) return status;
  if (norm) *norm = gain;
  // The limit carries a minus sign because clipping comes before the inversion. It needs the gain
  // even when the caller passes no norm, hence the local variable.
  if (clip != 0) RArrIpClip(2, n, out, -2 * clip * gain * scale);
  return RArrIpInvertSign(n, out);
}

// For a magnitude exp(-k / T) the weighted mean index is about T, and for its square about T / 2.
// The result is the geometric mean of the first and twice the second, recomputed on a shrinking
// window so that the noisy tail counts less.
extern "C" QUOR_API StatusCode SArrMeanDecayInPoints(u64 n, const real* array, u8 spectrum,
                                                     real* decay, u8* shortWindow) {
  if (decay) *decay = 0;
  if (shortWindow) *shortWindow = 0;
  if (!array || !decay) return ZQ_MISSING_INPUT;
  if (n < 2) return ZQ_ILLEGAL_ARGUMENT;
  u32 status = ZQ_OK;
  SignalBlock<real> transformed;
  const real* signal = array;
  u64 length = n;
  u64 m = n;
  if (spectrum) {
    transformed.reset(NewSArrEval(&status, n, array, EVAL_SARR_FOURIER, 1.0, 0.0));
    if (!transformed.get()) return status;
    signal = transformed.get();
    m = n / 2;
  }
  real result = 0;
  for (bool first = true;; first = false) {
    real sum_a = 0, sum_ka = 0, sum_p = 0, sum_kp = 0;
    for (u64 k = 0; k < m; ++k) {
      // The imaginary part stays at offset length while m shrinks, since the window shortens the
      // sums and not the layout.
      const real power = signal[k] * signal[k] + signal[length + k] * signal[length + k];
      const real magnitude = std::sqrt(power);
      const real x = static_cast<real>(k);
      sum_a += magnitude;
      sum_ka += x * magnitude;
      sum_p += power;
      sum_kp += x * power;
    }
    if (sum_p == 0) return ZQ_MISSING_INPUT;
    result = std::sqrt((sum_ka / sum_a) * (2 * sum_kp / sum_p));
    if (!std::isfinite(result)) return ZQ_ILLEGAL_ARGUMENT;
    const real window = static_cast<real>(m);
    // Judged on the first pass alone, because later windows are cut to fit the decay.
    if (first && shortWindow && window <= 2 * result) *shortWindow = 1;
    if (window <= 5 * result) break;
    // Past the test above m exceeds 5 * result, so 4.5 * result is smaller and the loop must end.
    // With m = 1024 and a result of 100, the next window has 450 points.
    const u64 next = static_cast<u64>(4.5 * result);
    if (next == 0) break;  // all of the signal in its first point
    m = next;
  }
  *decay = result;
  return ZQ_OK;
}

extern "C" QUOR_API real SArrMeanDecayInPhysicalUnits(u64 n, const real* array, real x0, real x1,
                                                      u8* shortWindow) {
  real decay = 0;
  if (SArrMeanDecayInPoints(n, array, 0, &decay, shortWindow) != ZQ_OK) return ___NAN;
  // A successful call implies n >= 2, so the divisor isn't zero. The value is a position on the
  // axis, counted from x0: 20 points on 0 ... 10 with n = 101 give 2.
  return x0 + decay * (x1 - x0) / static_cast<real>(n - 1);
}

extern "C" QUOR_API real SArrMeanLineWidthInPoints(u64 n, const real* array, u8 spectrum) {
  real decay = 0;
  if (SArrMeanDecayInPoints(n, array, spectrum, &decay, nullptr) != ZQ_OK) return ___NAN;
  // An exponential decay of T points has a Lorentzian line of full width n / (pi T): n = 1000 and
  // T = 100 give about 3.18 points.
  return static_cast<real>(n) / (kPi * decay);
}

// Sums z[j] * conj(z[j + k]) directly for each lag k, so the time grows with n squared. Every lag
// reads the input again, which is why in == out is refused.
extern "C" QUOR_API StatusCode SArrAutoCorr(u64 n, const real* in, real* out, u32 raw) {
  if (const StatusCode status = CheckInOut(in, out)) return status;
  if (in == out) return ZQ_ILLEGAL_ARGUMENT;
  const real* re = in;
  const real* im = in + n;
  for (u64 k = 0; k < n; ++k) {
    real sum_re = 0, sum_im = 0;
    for (u64 j = 0; j + k < n; ++j) {
      sum_re += re[j] * re[j + k] + im[j] * im[j + k];
      sum_im += re[j + k] * im[j] - re[j] * im[j + k];
    }
    // Lag k has n - k terms, so the default is their mean; the last lag still has one, and the
    // divisor never reaches 0.
    const real divisor = raw ? 1.0 : static_cast<real>(n - k);
    out[k] = sum_re / divisor;
    out[n + k] = sum_im / divisor;
  }
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode SArrConvolute(u64 n, const real* in, real* out, u64 k,
                                             const real* kernel) {
  if (const StatusCode status = CheckInOut(in, out)) return status;
  if (const StatusCode status = RArrConvolute(n, in, out, k, kernel)) return status;
  return RArrConvolute(n, in + n, out + n, k, kernel);
}

// counts needs room for 2 * bins values, the real channel's bins first and the imaginary channel's
// after them.
extern "C" QUOR_API StatusCode SArrHistogram(u64 n, const real* array, real* counts, u64 bins,
                                             real width, u64 skipped) {
  if (const StatusCode status = CheckInOut(array, counts)) return status;
  if (const StatusCode status = RArrHistogram(n, array, counts, bins, width, skipped))
    return status;
  return RArrHistogram(n, array + n, counts + bins, bins, width, skipped);
}

extern "C" QUOR_API StatusCode SArrArtifactRemoval(real* array, u32 index, i32, void* parameters) {
  // A null array counts as nothing to do. No length is passed in, so the caller must keep index
  // inside the array.
  if (!array) return ZQ_OK;
  if (!parameters) return ZQ_MISSING_PARAMETERS;
  array[index] = ___NAN;
  array[0] = ___NAN;
  return ZQ_OK;
}
