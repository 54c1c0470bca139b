// Split complex signal arrays (SArr): n real parts followed by n imaginary parts in one block
// of 2n doubles, and the interleaved single-precision form (CFArr: re, im per value).
// Blocks from the ...New... functions belong to the caller and are released with SArrKill, the
// release operation of quor/memory.h.
#ifndef QUOR_SIGNAL_ARRAYS_H
#define QUOR_SIGNAL_ARRAYS_H

#include "quor/memory.h"
#include "quor/types.h"

// The operation codes SArrEval adds to the EvalOpCode of the real arrays (quor/arrays_eval.h);
// 33 has no operation. CFArrEval knows those its comment lists.
enum SArrEvalOpCode QUOR_U32_BASE {
  EVAL_SARR_MAGNITUDE = 25,            // real = magnitude (SArrReplaceRealByMagnitude)
  EVAL_SARR_MAGNITUDE_AND_PHASE = 26,  // SArrConvertToMagnitudeAndPhase
  EVAL_SARR_NORMALIZE = 27,            // SArrNormalizeMagnitude with c1 as the target
  EVAL_SARR_POWER = 28,                // real = power (SArrReplaceRealByPower)
  EVAL_SARR_POWER_AND_PHASE = 29,      // SArrConvertToPowerAndPhase
  EVAL_SARR_SWAP = 30,                 // SArrSwapRealAndImaginary
  EVAL_SARR_MUL_COMPLEX = 31,          // SArrMulByComplex by c1 + i c2
  EVAL_SARR_REAL_SPECTRUM = 32,        // a copy, then SArrRealToComplexSpectrum
  EVAL_SARR_FOURIER = 34,              // a copy, then SArrFT: forward for c1 = 0, else inverse
  EVAL_SARR_GROUP_DELAY = 35,          // SArrCorrectBrukerFid by round(c1) points
  EVAL_SARR_MUL_INTO = 36,             // out = in * out (SArrMulBySArr)
  EVAL_SARR_REAL_INTO_IMAG = 37,       // SArrCopyRealIntoImag
  EVAL_SARR_IMAG_INTO_REAL = 38,       // SArrCopyImagIntoReal
};

QUOR_BEGIN_C
// Creation. The status comes first and is ZQ_OK on success.
QUOR_API real* SArrNew(u32* status, u64 n);
QUOR_API real* SArrNew0(u32* status, u64 n);
QUOR_API real* SArrNewCopy(u32* status, u64 n, const real* source);
QUOR_API real* SArrNewFromTwoRArrs(u32* status, u64 n, const real* re, const real* im);
QUOR_API real* NewSArrFromFArr(u32* status, u64 n, const float* source);
QUOR_API real* NewSArrFromCFArr(u32* status, u64 n, const float* source);
QUOR_API float* CFArrNew(u32* status, u64 n);
QUOR_API float* NewCFArrFromSArr(u32* status, u64 n, const real* source);

// Copies and conversions: ZQ_MISSING_INPUT for a missing input, ZQ_MISSING_OUTPUT_BUFFER for a
// missing output.
QUOR_API StatusCode SArrCopy(u64 n, const real* in, real* out);
QUOR_API StatusCode SArrCopyRealIntoImag(u64 n, const real* in, real* out);
QUOR_API StatusCode SArrCopyImagIntoReal(u64 n, const real* in, real* out);
QUOR_API StatusCode SArrFillFromTwoRArrs(u64 n, real* out, const real* re, const real* im);
QUOR_API StatusCode CFArrToSArrCopy(u64 n, const float* in, real* out);
QUOR_API StatusCode SArrToCFArrCopy(u64 n, const real* in, float* out);
QUOR_API StatusCode CFArrCopyToRArr(u64 n, const float* in, real* out);

// Fills.
QUOR_API StatusCode SArrFill(u64 n, real* array, real value);
QUOR_API StatusCode SArrZero(u64 n, real* array);
// Sets every step-th point from start to re + i im; a step of 0 answers ZQ_ILLEGAL_ARGUMENT.
QUOR_API StatusCode SArrSkipFill(u64 n, real* array, u64 start, u64 step, real re, real im);

// Element-wise operations; the ...Ip... twins work in place.
QUOR_API StatusCode SArrAddConst(u64 n, const real* in, real* out, real c_re, real c_im);
QUOR_API StatusCode SArrIpAddConst(u64 n, real* array, real c_re, real c_im);
QUOR_API StatusCode SArrMulByReal(u64 n, const real* in, real* out, real f_re, real f_im);
QUOR_API StatusCode SArrIpMulByReal(u64 n, real* array, real f_re, real f_im);
QUOR_API StatusCode SArrMulByComplex(u64 n, const real* in, real* out, real c_re, real c_im);
QUOR_API StatusCode SArrIpMulByComplex(u64 n, real* array, real c_re, real c_im);
// out = in * out, point by point; the in-place twin squares.
QUOR_API StatusCode SArrMulBySArr(u64 n, const real* in, real* out);
QUOR_API StatusCode SArrIpMulBySArr(u64 n, real* array);
QUOR_API StatusCode SArrInvertSign(u64 n, const real* in, real* out);
QUOR_API StatusCode SArrIpInvertSign(u64 n, real* array);
QUOR_API StatusCode SArrSwapRealAndImaginary(u64 n, const real* in, real* out);
QUOR_API StatusCode SArrReplaceRealByMagnitude(u64 n, const real* in, real* out);
QUOR_API StatusCode SArrIpReplaceRealByMagnitude(u64 n, real* array);
QUOR_API StatusCode SArrReplaceRealByPower(u64 n, const real* in, real* out);
QUOR_API StatusCode SArrIpReplaceRealByPower(u64 n, real* array);
// real = magnitude (or power), imaginary = the phase angle rAzimuth(re, im) in (-pi, pi].
QUOR_API StatusCode SArrConvertToMagnitudeAndPhase(u64 n, const real* in, real* out);
QUOR_API StatusCode SArrConvertToPowerAndPhase(u64 n, const real* in, real* out);
// out = in * (*c / largest magnitude of in), the largest magnitude written back into *c; a target
// *c of 0 zeroes out. ZQ_MISSING_INPUT without in or c; ZQ_OVERFLOW (nothing written but *c) when
// the factor is not finite (an all-zero in).
QUOR_API StatusCode SArrNormalizeMagnitude(u64 n, const real* in, real* out, real* c);

// Reductions: the undefined real for a missing array or n = 0. The index (may be null) of
// the largest value, the first on ties, is all ones when there is no data.
QUOR_API real SArrMaxPower(u64 n, const real* array, u64* index);
QUOR_API real SArrMaxMagnitude(u64 n, const real* array, u64* index);
QUOR_API real SArrMeanPower(u64 n, const real* array);
QUOR_API real SArrMeanMagnitude(u64 n, const real* array);

// Evaluation by operation code (the EvalOpCode of the real arrays, extended). Codes 1, 5 to 8:
// the real-array operation over all 2n doubles with c1. Codes 2 to 4, 9 to 24, 39 to 41: the
// real-array operation on the real half with c1, then on the imaginary half with c2. 25 to 38:
// the SArrEvalOpCode operations. Other codes answer ZQ_UNKNOWN_COMMAND with nothing written.
QUOR_API StatusCode SArrEval(u64 n, const real* in, real* out, u32 op, real c1, real c2);
// SArrEval on each of `rows` consecutive split rows of n values, stopping at the first failure.
QUOR_API StatusCode SMatEvalC(u64 n, u64 rows, const real* in, real* out, u32 op, real c1, real c2);
// The single-precision interleaved form, computed in doubles: EVAL_COPY, EVAL_FILL (c1, c2),
// EVAL_ADD_CONST, EVAL_MUL_CONST, EVAL_SARR_MAGNITUDE, EVAL_SARR_MAGNITUDE_AND_PHASE,
// EVAL_SARR_POWER (in single precision), EVAL_SARR_SWAP, EVAL_SARR_MUL_COMPLEX,
// EVAL_SARR_REAL_INTO_IMAG (re, re), EVAL_SARR_IMAG_INTO_REAL (im, im) and EVAL_ADD_NOISE (normal
// noise of deviations c1 and c2); any other code copies. ZQ_OK, or ZQ_MISSING_INPUT /
// ZQ_MISSING_OUTPUT_BUFFER.
QUOR_API StatusCode CFArrEval(u64 n, const float* in, float* out, u32 op, real c1, real c2);
// New arrays holding an evaluation (zeroed before it, so the accumulating codes start from 0);
// on a failed evaluation the block is released, null is answered and the status is the
// evaluation's.
QUOR_API real* NewSArrEval(u32* status, u64 n, const real* source, u32 op, real c1, real c2);
// NewSArrFromCFArr, then (op not 0) SArrEval in place.
QUOR_API real* NewSArrFromCFArrEval(u32* status, u64 n, const float* source, u32 op, real c1,
                                    real c2);
// NewCFArrFromSArr, then CFArrEval in place.
QUOR_API float* NewCFArrFromSArrEval(u32* status, u64 n, const real* source, u32 op, real c1,
                                     real c2);
// A new zeroed matrix of rows x 2n doubles stored through result and filled by SMatEvalC;
// released (and the pointer nulled) on failure. ZQ_MISSING_OUTPUT_BUFFER without result.
QUOR_API StatusCode NewSMatEvalC(u64 n, u64 rows, const real* source, real** result, u32 op,
                                 real c1, real c2);

// One line "\n <index>\t<re>\t<im>" per value (%17.15g). flags 1: on the console; 2: into
// the file (UTF-16 units for CoutSArr, bytes for CoutSArrA). With flag 2 and the invalid
// handle a new file is asked for with the save dialog and closed again before the call
// returns; when none is chosen only the console is served. Answers n (0 for a null array).
QUOR_API u32 CoutSArr(u32 n, const real* array, u32 flags, u64 file);
QUOR_API u32 CoutSArrA(u32 n, const real* array, u32 flags, u64 file);
QUOR_END_C

#endif
