// Split complex signal arrays: the magnitude and phase conversions, the normalisation and the
// evaluators by operation code over split arrays, their matrices and the interleaved floats.
#include <cmath>

#include "arrays/signal/signal_support.h"
#include "quor/arrays_eval.h"
#include "quor/random.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/signal_arrays.h"
#include "quor/signal_fourier.h"
#include "quor/signal_time_domain.h"
#include "quor/special.h"
#include "quor/special_safe.h"
#include "quor/status.h"
#include "runtime/core/array_storage.h"
#include "runtime/core/memory.h"

using namespace quor;

namespace {

// out value k = (first(re, im), rAzimuth(re, im)).
template <class First>
StatusCode WithPhase(u64 n, const real* in, real* out, First first) {
  if (const StatusCode status = CheckInOut(in, out)) return status;
  for (u64 k = 0; k < n; ++k) {
    // Both parts are held in locals because in may be out: out[k] is overwritten before rAzimuth
    // needs the real part. first receives the summed power, 25 for (3, 4), not the two parts.
    const real re = in[k], im = in[n + k];
    out[k] = first(re * re + im * im);
    out[n + k] = rAzimuth(re, im);
  }
  return ZQ_OK;
}

// Keeps a null pointer null rather than offsetting it, so the callee still sees that the array is
// missing.
const real* ImagHalf(u64 n, const real* array) { return array ? array + n : nullptr; }
real* ImagHalf(u64 n, real* array) { return array ? array + n : nullptr; }

// The real-array operation on each half, the imaginary one only after the real one succeeded.
StatusCode EvalHalves(u64 n, const real* in, real* out, u32 op, real c1, real c2) {
  // c1 belongs to the real half and c2 to the imaginary one. If the second call fails, the real
  // half of out has already been processed.
  if (const StatusCode status = RArrEval(n, in, out, op, c1)) return status;
  return RArrEval(n, ImagHalf(n, in), ImagHalf(n, out), op, c2);
}

// A copy of in into out, then a transform of out; a size the transform refuses leaves out as it
// was.
template <class Then>
StatusCode CopyThenTransform(u64 n, const real* in, real* out, Then then) {
  if (const StatusCode status = CheckInOut(in, out)) return status;
  // Zero must be caught first, since it would pass the power-of-two test below.
  if (n == 0) return ZQ_MISSING_INPUT;
  // A power of two has a single bit set: 8 & 7 is 0, but 6 & 5 is 4. SArrFT makes the same test,
  // but only after the copy would have overwritten out.
  if ((n & (n - 1)) != 0) return ZQ_ILLEGAL_ARGUMENT;
  SArrCopy(n, in, out);
  return then();
}

}  // namespace

extern "C" QUOR_API StatusCode SArrConvertToMagnitudeAndPhase(u64 n, const real* in, real* out) {
  return WithPhase(n, in, out, [](real power) { return std::sqrt(power); });
}

extern "C" QUOR_API StatusCode SArrConvertToPowerAndPhase(u64 n, const real* in, real* out) {
  return WithPhase(n, in, out, [](real power) { return power; });
}

// c works both ways: on entry the wanted largest magnitude, on return the one found in the input.
// With *c = 1 and (3, 4) as the largest value, f is 0.2, the value becomes (0.6, 0.8) and *c
// becomes 5.
extern "C" QUOR_API StatusCode SArrNormalizeMagnitude(u64 n, const real* in, real* out, real* c) {
  if (const StatusCode status = CheckInOut(in, out)) return status;
  if (!c) return ZQ_MISSING_INPUT;
  // A target of zero needs no search: out is cleared and *c stays 0.
  if (*c == 0) return SArrZero(n, out);
  const real largest = SArrMaxMagnitude(n, in, nullptr);
  const real f = rSafeDiv(*c, largest);
  *c = largest;
  // On this path out is still unwritten, but *c already holds the largest magnitude.
  if (!std::isfinite(f)) return ZQ_OVERFLOW;
  return SArrMulByReal(n, in, out, f, f);
}

extern "C" QUOR_API StatusCode SArrEval(u64 n, const real* in, real* out, u32 op, real c1,
                                        real c2) {
  switch (op) {
    case EVAL_COPY:
    case EVAL_ABS:
    case EVAL_INVERT_SIGN:
    case EVAL_SQUARE:
    case EVAL_SIGNED_SQUARE:
      // These operations treat both halves alike, so the block is passed as one run of 2n reals
      // with c1; c2 is not used. The check keeps 2 * n from wrapping.
      if (n > ~0ull / 2) return ZQ_ILLEGAL_ARGUMENT;
      return RArrEval(2 * n, in, out, op, c1);
    case EVAL_FILL:
    case EVAL_ADD_CONST:
    case EVAL_MUL_CONST:
    case EVAL_SORT:
    case EVAL_GAUSS_SMOOTH:
    case EVAL_ADD_NOISE:
      // Run once per half, so that each half gets its own constant and an operation that depends
      // on order or neighbours does not cross the border at n.
      return EvalHalves(n, in, out, op, c1, c2);
    case EVAL_SARR_MAGNITUDE:
      return SArrReplaceRealByMagnitude(n, in, out);
    case EVAL_SARR_MAGNITUDE_AND_PHASE:
      return SArrConvertToMagnitudeAndPhase(n, in, out);
    case EVAL_SARR_NORMALIZE:
      // c1 is this function's own copy, so the magnitude that SArrNormalizeMagnitude writes back
      // is dropped and the caller does not see it.
      return SArrNormalizeMagnitude(n, in, out, &c1);
    case EVAL_SARR_POWER:
      return SArrReplaceRealByPower(n, in, out);
    case EVAL_SARR_POWER_AND_PHASE:
      return SArrConvertToPowerAndPhase(n, in, out);
    case EVAL_SARR_SWAP:
      return SArrSwapRealAndImaginary(n, in, out);
    case EVAL_SARR_MUL_COMPLEX:
      return SArrMulByComplex(n, in, out, c1, c2);
    case EVAL_SARR_REAL_SPECTRUM:
      return CopyThenTransform(n, in, out, [&] { return SArrRealToComplexSpectrum(n, out); });
    case EVAL_SARR_FOURIER:
      // Any nonzero c1 selects the inverse transform.
      return CopyThenTransform(n, in, out, [&] { return SArrFT(n, out, c1 != 0 ? 1u : 0u); });
    case EVAL_SARR_GROUP_DELAY: {
      const i64 g = iRound(c1);
      // Refused before the cast to u64, where -1 would turn into a huge delay.
      if (g < 0 || g == QUOR_I64_UNDEFINED) return ZQ_ILLEGAL_ARGUMENT;
      return SArrCorrectBrukerFid(n, in, out, static_cast<u64>(g));
    }
    case EVAL_SARR_MUL_INTO:
      // Reads out as the second factor, so the caller must have filled it.
      return SArrMulBySArr(n, in, out);
    case EVAL_SARR_REAL_INTO_IMAG:
      return SArrCopyRealIntoImag(n, in, out);
    case EVAL_SARR_IMAG_INTO_REAL:
      return SArrCopyImagIntoReal(n, in, out);
    default:
      // Depends on the numeric order of the operation codes: a code in this range without a case
      // above goes to the real-array evaluator for each half. A new code placed inside the range
      // would be sent there too.
      if (op >= EVAL_RUNNING_SUM && op <= EVAL_MUL_INTO) return EvalHalves(n, in, out, op, c1, c2);
      return ZQ_UNKNOWN_COMMAND;
  }
}

// Rows lie one after another, each a complete split array of 2n reals, so with n = 3 row 2 starts
// at 12. c1 is passed by value for each row, so EVAL_SARR_NORMALIZE scales every row by its own
// largest magnitude.
extern "C" QUOR_API StatusCode SMatEvalC(u64 n, u64 rows, const real* in, real* out, u32 op,
                                         real c1, real c2) {
  if (rows == 0) return ZQ_OK;
  if (!out) return ZQ_MISSING_OUTPUT_BUFFER;
  u64 row_size;
  if (!CheckedMul(2, n, &row_size)) return ZQ_ILLEGAL_ARGUMENT;
  for (u64 r = 0; r < rows; ++r) {
    const real* row_in = in ? in + r * row_size : nullptr;
    // The first failing row ends the run; the rows before it stay converted.
    if (const StatusCode status = SArrEval(n, row_in, out + r * row_size, op, c1, c2))
      return status;
  }
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode CFArrEval(u64 n, const float* in, float* out, u32 op, real c1,
                                         real c2) {
  if (const StatusCode status = CheckInOut(in, out)) return status;
  for (u64 k = 0; k < n; ++k) {
    const real re = in[2 * k], im = in[2 * k + 1];
    // Starting from the input makes each case set only what it changes. An operation code without
    // a case therefore copies the values and still answers ZQ_OK, unlike SArrEval.
    real r_out = re, i_out = im;
    switch (op) {
      case EVAL_FILL:
        r_out = c1;
        i_out = c2;
        break;
      case EVAL_ADD_CONST:
        r_out = re + c1;
        i_out = im + c2;
        break;
      case EVAL_MUL_CONST:
        r_out = re * c1;
        i_out = im * c2;
        break;
      case EVAL_SARR_MAGNITUDE:
        r_out = std::sqrt(re * re + im * im);
        break;
      case EVAL_SARR_MAGNITUDE_AND_PHASE:
        r_out = std::sqrt(re * re + im * im);
        i_out = rAzimuth(re, im);
        break;
      case EVAL_SARR_POWER: {
        // The power is formed from float operands rather than the doubles re and im, so its last
        // digits can differ from a double sum narrowed at the end.
        const float fr = in[2 * k], fi = in[2 * k + 1];
        r_out = fr * fr + fi * fi;
        break;
      }
      case EVAL_SARR_SWAP:
        r_out = im;
        i_out = re;
        break;
      case EVAL_SARR_MUL_COMPLEX:
        r_out = re * c1 - im * c2;
        i_out = re * c2 + im * c1;
        break;
      case EVAL_SARR_REAL_INTO_IMAG:
        i_out = re;
        break;
      case EVAL_SARR_IMAG_INTO_REAL:
        r_out = im;
        break;
      case EVAL_ADD_NOISE:
        // Two draws per value, the real part's first; swapping them would change which part gets
        // which random number.
        r_out = re + pRgNormal(0, c1);
        i_out = im + pRgNormal(0, c2);
        break;
      default:
        break;
    }
    // Both parts were read at the top of the turn, so in and out may be the same block.
    out[2 * k] = static_cast<float>(r_out);
    out[2 * k + 1] = static_cast<float>(i_out);
  }
  return ZQ_OK;
}

namespace {

// Releases *block and answers null with the status when it is not ZQ_OK.
template <class T>
T* KeepOrRelease(u32* status, T* block, StatusCode result) {
  // Takes over the block: after a failure it is released, and the caller must go on with the
  // returned pointer, not its old one. On success the status is left as it was.
  if (result == ZQ_OK) return block;
  void* holder = block;
  SArrKill(&holder);
  SetStatus(status, result);
  return nullptr;
}

}  // namespace

extern "C" QUOR_API real* NewSArrEval(u32* status, u64 n, const real* source, u32 op, real c1,
                                      real c2) {
  // Starts from zeros because some operations do not fill out: EVAL_SARR_REAL_INTO_IMAG leaves the
  // real half at 0, and EVAL_SARR_MUL_INTO multiplies by these zeros.
  real* array = SArrNew0(status, n);
  if (!array) return nullptr;
  return KeepOrRelease(status, array, SArrEval(n, source, array, op, c1, c2));
}

extern "C" QUOR_API real* NewSArrFromCFArrEval(u32* status, u64 n, const float* source, u32 op,
                                               real c1, real c2) {
  real* array = NewSArrFromCFArr(status, n, source);
  // Operation 0 returns the plain conversion without calling the evaluator.
  if (!array || op == 0) return array;
  // Runs in place on the converted values, so EVAL_SARR_MUL_INTO squares them instead of
  // multiplying by zeros as in NewSArrEval.
  return KeepOrRelease(status, array, SArrEval(n, array, array, op, c1, c2));
}

extern "C" QUOR_API float* NewCFArrFromSArrEval(u32* status, u64 n, const real* source, u32 op,
                                                real c1, real c2) {
  // Narrows to float first, so the operation works on the rounded values.
  float* array = NewCFArrFromSArr(status, n, source);
  if (!array) return nullptr;
  return KeepOrRelease(status, array, CFArrEval(n, array, array, op, c1, c2));
}

extern "C" QUOR_API StatusCode NewSMatEvalC(u64 n, u64 rows, const real* source, real** result,
                                            u32 op, real c1, real c2) {
  if (!result) return ZQ_MISSING_OUTPUT_BUFFER;
  *result = nullptr;
  u64 values;
  // Only n * rows is checked here; NewSplit checks the doubling for the two parts. For n = 3 and
  // rows = 4 that is 12 values in 24 reals.
  if (!CheckedMul(n, rows, &values)) return ZQ_NO_MEMORY;
  u32 status = ZQ_OK;
  real* matrix = SArrNew0(&status, values);
  if (!matrix) return status;
  // A failing row releases the whole matrix, so *result is null and the row's status is returned.
  matrix = KeepOrRelease(&status, matrix, SMatEvalC(n, rows, source, matrix, op, c1, c2));
  *result = matrix;
  return status;
}
