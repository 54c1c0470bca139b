// Array evaluation by operation code: one of a numbered set of array operations chosen at run
// time, from a source array into a destination array with one real parameter c.
#ifndef QUOR_ARRAYS_EVAL_H
#define QUOR_ARRAYS_EVAL_H

#include "quor/types.h"

// The operation codes. For the rearranging codes (rotate, shifts, self difference) the count k
// is c rounded half away from zero into [-2147483647, 2147483647].
typedef u32 EvalOpCode;
enum QUOR_U32_BASE {
  EVAL_COPY = 1,           // dst = src
  EVAL_FILL = 2,           // dst = c (src is not read)
  EVAL_ADD_CONST = 3,      // dst = src + c
  EVAL_MUL_CONST = 4,      // dst = src c
  EVAL_ABS = 5,            // dst = |src|
  EVAL_INVERT_SIGN = 6,    // dst = -src
  EVAL_SQUARE = 7,         // dst = src^2
  EVAL_SIGNED_SQUARE = 8,  // dst = sign(src) src^2
  EVAL_RUNNING_SUM = 9,    // dst[i] = src[0] + ... + src[i]
  EVAL_CLIP_FIRST = 10,    // 10 ... 15: the clip modes 0 ... 5 against c
  EVAL_CLIP_LAST = 15,
  EVAL_REVERSE = 16,
  EVAL_ZERO_UPPER_HALF = 17,
  EVAL_SWAP_HALVES = 18,
  EVAL_ROTATE = 19,        // by k
  EVAL_SHIFT_ZERO = 20,    // by k, vacated places 0
  EVAL_SHIFT_REPEAT = 21,  // by k, vacated places repeat the edge item
  EVAL_SELF_DIFF = 22,     // dst[i] = src[i] - src[i + k]
  EVAL_ADD_SCALED = 23,    // dst += c src
  EVAL_MUL_INTO = 24,      // dst = dst src
  EVAL_SORT = 39,          // sorted copy, ascending
  EVAL_GAUSS_SMOOTH = 40,  // Gaussian smoothing of width c
  EVAL_ADD_NOISE = 41,     // dst = src + normal noise of deviation c
  EVAL_SUB_SCALED = 42,    // dst -= c src
  EVAL_DIV_INTO = 43,      // dst = dst / src, a zero divisor giving the undefined real
};

QUOR_BEGIN_C
// The status of the operation the code selects (its own rules for missing blocks). Code 0, the
// codes 25 to 38 (kept for the split signal arrays: SArrEvalOpCode, quor/signal_arrays.h) and
// codes above 43 answer ZQ_NOT_IMPLEMENTED without touching dst.
QUOR_API StatusCode RArrEval(u64 n, const real* src, real* dst, EvalOpCode code, real c);
// RArrEval into a new block of n items, set to 0 before the operation (so the codes that
// accumulate into dst start from 0). A block the pointer already holds is released first; on a
// failure the pointer is left null. n = 0 gives ZQ_OK and a null result;
// ZQ_MISSING_OUTPUT_BUFFER without the pointer's address.
QUOR_API StatusCode NewRArrEval(u64 n, const real* src, real** result, EvalOpCode code, real c);

// The evaluation on a column-major rows x cols matrix. C: RArrEval on each column in turn (rows
// items of src into the same column of dst), stopping at the first status other than ZQ_OK,
// which it returns; ZQ_OK when cols is 0. R: along the rows; the codes whose items do not
// depend on their neighbours (1 to 8, 10 to 15, 23, 24 and 41) as C, code 9 the running sums
// along the rows, code 16 the order of the rows reversed (RMatReverseR); any other code answers
// ZQ_NOT_IMPLEMENTED.
QUOR_API StatusCode RMatEvalC(u32 rows, u32 cols, const real* src, real* dst, EvalOpCode code,
                              real c);
QUOR_API StatusCode RMatEvalR(u32 rows, u32 cols, const real* src, real* dst, EvalOpCode code,
                              real c);
// The same into a new zeroed rows x cols matrix, with the rules of NewRArrEval.
QUOR_API StatusCode NewRMatEvalC(u32 rows, u32 cols, const real* src, real** result,
                                 EvalOpCode code, real c);
QUOR_API StatusCode NewRMatEvalR(u32 rows, u32 cols, const real* src, real** result,
                                 EvalOpCode code, real c);
QUOR_END_C

#endif
