// Split complex signal arrays: creation, copies, conversions, element-wise arithmetic and
// reductions. Value k has its real part at k and its imaginary part at n + k; every loop reads
// a value before writing it, so in and out may be the same block.
#include "quor/signal_arrays.h"

#include <cmath>
#include <cstring>

#include "arrays/signal/signal_support.h"
#include "quor/arrays_sort.h"
#include "quor/reals.h"
#include "quor/status.h"
#include "runtime/core/array_storage.h"
#include "runtime/core/memory.h"

using namespace quor;

namespace {

// Carries both parts of one result, so the two are computed before either is stored; the in-place
// operations depend on that.
struct Value {
  real re;
  real im;
};

// Squared magnitude without the root, e.g. (3, 4) gives 25.
real Power(real re, real im) { return re * re + im * im; }

// A block of 2n doubles (unset), or null with ZQ_NO_MEMORY when 2n cannot be represented.
real* NewSplit(u32* status, u64 n) {
  // Halving the limit avoids forming 2 * n, which could wrap round for a huge n and then pass the
  // comparison.
  if (n > kMaxQItems / 2) {
    SetStatus(status, ZQ_NO_MEMORY);
    return nullptr;
  }
  return static_cast<real*>(QArrNewFill(status, 2 * n, nullptr));
}

float* NewInterleavedFloats(u32* status, u64 n) {
  // Guards only the doubling of the count; the item size goes to AllocItems as a separate
  // argument.
  if (n > ~0ull / 2) {
    SetStatus(status, ZQ_NO_MEMORY);
    return nullptr;
  }
  return static_cast<float*>(AllocItems(status, 2 * n, sizeof(float)));
}

// out value k = op(in value k).
template <class Op>
StatusCode MapValues(u64 n, const real* in, real* out, Op op) {
  // Null pointers are refused even for n == 0. Beyond that, in and out must be the same block or
  // not overlap at all: with out = in + 1, storing out[0] would change in[1] before the next turn
  // reads it.
  if (const StatusCode status = CheckInOut(in, out)) return status;
  for (u64 k = 0; k < n; ++k) {
    const Value v = op(in[k], in[n + k]);
    out[k] = v.re;
    out[n + k] = v.im;
  }
  return ZQ_OK;
}

// Complex product of a and b, e.g. (1, 2) times (3, 4) gives (3 - 8, 4 + 6) = (-5, 10).
Value Product(real a_re, real a_im, real b_re, real b_im) {
  return {a_re * b_re - a_im * b_im, a_re * b_im + a_im * b_re};
}

}  // namespace

// ---- creation and release ----

extern "C" QUOR_API real* SArrNew(u32* status, u64 n) { return NewSplit(status, n); }

// NewSplit leaves the block unset, so both halves are cleared here. NewSArrEval and NewSMatEvalC
// rely on this, because some operations read their output or write only one half of it.
extern "C" QUOR_API real* SArrNew0(u32* status, u64 n) {
  real* array = NewSplit(status, n);
  if (array) MemClear(array, 2 * n * sizeof(real));
  return array;
}

extern "C" QUOR_API real* SArrNewCopy(u32* status, u64 n, const real* source) {
  // The null test keeps a missing source null instead of turning it into null + n, so the callee
  // can report ZQ_MISSING_INPUT for n > 0.
  return SArrNewFromTwoRArrs(status, n, source, source ? source + n : nullptr);
}

extern "C" QUOR_API real* SArrNewFromTwoRArrs(u32* status, u64 n, const real* re, const real* im) {
  // Inputs are checked before allocating, so a refusal has no block to release and the status of
  // the later fill can be ignored. With n == 0 both pointers may be null.
  if (n > 0 && (!re || !im)) {
    SetStatus(status, ZQ_MISSING_INPUT);
    return nullptr;
  }
  real* array = NewSplit(status, n);
  if (array) SArrFillFromTwoRArrs(n, array, re, im);
  return array;
}

// Widens n real floats into the real half and sets the imaginary half to zero. A null or empty
// source gives null without touching the status.
extern "C" QUOR_API real* NewSArrFromFArr(u32* status, u64 n, const float* source) {
  if (!source || n == 0) return nullptr;
  real* array = NewSplit(status, n);
  if (!array) return nullptr;
  for (u64 k = 0; k < n; ++k) {
    array[k] = source[k];
    array[n + k] = 0;
  }
  return array;
}

extern "C" QUOR_API real* NewSArrFromCFArr(u32* status, u64 n, const float* source) {
  // A null or empty source also answers null, so the status is set first: null with ZQ_OK means
  // there was nothing to convert, null with another status means the allocation failed.
  SetStatus(status, ZQ_OK);
  if (!source || n == 0) return nullptr;
  real* array = NewSplit(status, n);
  if (array) CFArrToSArrCopy(n, source, array);
  return array;
}

extern "C" QUOR_API float* CFArrNew(u32* status, u64 n) { return NewInterleavedFloats(status, n); }

extern "C" QUOR_API float* NewCFArrFromSArr(u32* status, u64 n, const real* source) {
  // As in NewSArrFromCFArr, ZQ_OK beside a null result marks an empty or null source rather than a
  // failure.
  SetStatus(status, ZQ_OK);
  if (!source || n == 0) return nullptr;
  float* array = NewInterleavedFloats(status, n);
  if (array) SArrToCFArrCopy(n, source, array);
  return array;
}

// ---- copies and conversions ----

extern "C" QUOR_API StatusCode SArrCopy(u64 n, const real* in, real* out) {
  if (const StatusCode status = CheckInOut(in, out)) return status;
  if (n > 0) std::memmove(out, in, 2 * n * sizeof(real));
  return ZQ_OK;
}

// Writes only the imaginary half; the real half of out keeps whatever it held. In place, both
// halves end up equal to the real part.
extern "C" QUOR_API StatusCode SArrCopyRealIntoImag(u64 n, const real* in, real* out) {
  if (const StatusCode status = CheckInOut(in, out)) return status;
  if (n > 0) std::memmove(out + n, in, n * sizeof(real));
  return ZQ_OK;
}

// Mirror of SArrCopyRealIntoImag: the imaginary half of out is left as it was.
extern "C" QUOR_API StatusCode SArrCopyImagIntoReal(u64 n, const real* in, real* out) {
  if (const StatusCode status = CheckInOut(in, out)) return status;
  if (n > 0) std::memmove(out, in + n, n * sizeof(real));
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode SArrFillFromTwoRArrs(u64 n, real* out, const real* re,
                                                    const real* im) {
  if (!out) return ZQ_MISSING_OUTPUT_BUFFER;
  if (n == 0) return ZQ_OK;
  if (!re || !im) return ZQ_MISSING_INPUT;
  // Each memmove copes with overlap between its own source and target, but the real half is
  // written first. So im must not overlap the first n values of out, or it is overwritten before
  // it is copied.
  std::memmove(out, re, n * sizeof(real));
  std::memmove(out + n, im, n * sizeof(real));
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode CFArrToSArrCopy(u64 n, const float* in, real* out) {
  // An empty array counts as missing input here, before the pointers are looked at, whereas
  // SArrCopy accepts n == 0.
  if (n == 0) return ZQ_MISSING_INPUT;
  if (const StatusCode status = CheckInOut(in, out)) return status;
  // Goes from pairs to halves: for n = 2 the floats r0 i0 r1 i1 land at out[0], out[2], out[1],
  // out[3]. Order and item size both differ, so the two blocks must be separate.
  for (u64 k = 0; k < n; ++k) {
    out[k] = in[2 * k];
    out[n + k] = in[2 * k + 1];
  }
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode SArrToCFArrCopy(u64 n, const real* in, float* out) {
  if (n == 0) return ZQ_MISSING_INPUT;
  if (const StatusCode status = CheckInOut(in, out)) return status;
  for (u64 k = 0; k < n; ++k) {
    // Narrowing to float rounds the value, so a round trip through the interleaved form is not
    // exact in general.
    out[2 * k] = static_cast<float>(in[k]);
    out[2 * k + 1] = static_cast<float>(in[n + k]);
  }
  return ZQ_OK;
}

// Takes the real parts only, so out needs room for n values, not 2n.
extern "C" QUOR_API StatusCode CFArrCopyToRArr(u64 n, const float* in, real* out) {
  if (const StatusCode status = CheckInOut(in, out)) return status;
  for (u64 k = 0; k < n; ++k) out[k] = in[2 * k];
  return ZQ_OK;
}

// ---- fills ----

extern "C" QUOR_API StatusCode SArrFill(u64 n, real* array, real value) {
  if (!array) return ZQ_MISSING_OUTPUT_BUFFER;
  for (u64 i = 0; i < 2 * n; ++i) array[i] = value;
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode SArrZero(u64 n, real* array) { return SArrFill(n, array, 0.0); }

// Every step-th point from start, in both halves; the answer is the imaginary half's.
extern "C" QUOR_API StatusCode SArrSkipFill(u64 n, real* array, u64 start, u64 step, real re,
                                            real im) {
  if (!array) return RArrSkipFill(n, nullptr, start, step, im);
  RArrSkipFill(n, array, start, step, re);
  return RArrSkipFill(n, array + n, start, step, im);
}

// ---- element-wise operations ----

extern "C" QUOR_API StatusCode SArrAddConst(u64 n, const real* in, real* out, real c_re,
                                            real c_im) {
  return MapValues(n, in, out, [=](real re, real im) { return Value{re + c_re, im + c_im}; });
}

extern "C" QUOR_API StatusCode SArrIpAddConst(u64 n, real* array, real c_re, real c_im) {
  return SArrAddConst(n, array, array, c_re, c_im);
}

// Scales the two halves by independent factors, which is not a complex product: (1, 2) with
// factors (3, 4) gives (3, 8), where SArrMulByComplex gives (-5, 10).
extern "C" QUOR_API StatusCode SArrMulByReal(u64 n, const real* in, real* out, real f_re,
                                             real f_im) {
  return MapValues(n, in, out, [=](real re, real im) { return Value{re * f_re, im * f_im}; });
}

extern "C" QUOR_API StatusCode SArrIpMulByReal(u64 n, real* array, real f_re, real f_im) {
  return SArrMulByReal(n, array, array, f_re, f_im);
}

extern "C" QUOR_API StatusCode SArrMulByComplex(u64 n, const real* in, real* out, real c_re,
                                                real c_im) {
  return MapValues(n, in, out, [=](real re, real im) { return Product(re, im, c_re, c_im); });
}

extern "C" QUOR_API StatusCode SArrIpMulByComplex(u64 n, real* array, real c_re, real c_im) {
  return SArrMulByComplex(n, array, array, c_re, c_im);
}

// out is the second factor as well as the result, so it must hold valid values on entry. MapValues
// does not fit because its op sees only the values of in.
extern "C" QUOR_API StatusCode SArrMulBySArr(u64 n, const real* in, real* out) {
  if (const StatusCode status = CheckInOut(in, out)) return status;
  for (u64 k = 0; k < n; ++k) {
    // The product is complete before out is written, which also makes in == out work.
    const Value v = Product(in[k], in[n + k], out[k], out[n + k]);
    out[k] = v.re;
    out[n + k] = v.im;
  }
  return ZQ_OK;
}

// With the array as both factors each value is squared, e.g. (2, 3) becomes (4 - 9, 6 + 6) = (-5,
// 12).
extern "C" QUOR_API StatusCode SArrIpMulBySArr(u64 n, real* array) {
  return SArrMulBySArr(n, array, array);
}

extern "C" QUOR_API StatusCode SArrInvertSign(u64 n, const real* in, real* out) {
  return MapValues(n, in, out, [](real re, real im) { return Value{-re, -im}; });
}

extern "C" QUOR_API StatusCode SArrIpInvertSign(u64 n, real* array) {
  return SArrInvertSign(n, array, array);
}

extern "C" QUOR_API StatusCode SArrSwapRealAndImaginary(u64 n, const real* in, real* out) {
  return MapValues(n, in, out, [](real re, real im) { return Value{im, re}; });
}

// The imaginary part is kept, so (3, 4) becomes (5, 4). The result is no longer a complex value of
// the same meaning, and a second call would give sqrt(41), not 5.
extern "C" QUOR_API StatusCode SArrReplaceRealByMagnitude(u64 n, const real* in, real* out) {
  return MapValues(n, in, out, [](real re, real im) {
    return Value{std::sqrt(Power(re, im)), im};
  });
}

extern "C" QUOR_API StatusCode SArrIpReplaceRealByMagnitude(u64 n, real* array) {
  return SArrReplaceRealByMagnitude(n, array, array);
}

extern "C" QUOR_API StatusCode SArrReplaceRealByPower(u64 n, const real* in, real* out) {
  return MapValues(n, in, out, [](real re, real im) { return Value{Power(re, im), im}; });
}

extern "C" QUOR_API StatusCode SArrIpReplaceRealByPower(u64 n, real* array) {
  return SArrReplaceRealByPower(n, array, array);
}

// ---- reductions ----

extern "C" QUOR_API real SArrMaxPower(u64 n, const real* array, u64* index) {
  // Set before the early return, so a caller that asked for the index gets kNoIndex when there is
  // no data.
  if (index) *index = kNoIndex;
  if (!array || n == 0) return ___NAN;
  // Undefined values never compare greater, so all-undefined data leaves the start value.
  real best = -___MaxReal;
  u64 best_index = 0;
  for (u64 k = 0; k < n; ++k) {
    const real p = Power(array[k], array[n + k]);
    // The strict comparison keeps the first of several equal maxima and passes over undefined
    // values.
    if (p > best) {
      best = p;
      best_index = k;
    }
  }
  if (index) *index = best_index;
  return best;
}

namespace {

// The test for negative power catches the start value that SArrMaxPower returns when no value
// compared greater; its root is answered as undefined.
real RootOrUndefined(real power) {
  return std::isnan(power) || power < 0 ? ___NAN : std::sqrt(power);
}

}  // namespace

extern "C" QUOR_API real SArrMaxMagnitude(u64 n, const real* array, u64* index) {
  return RootOrUndefined(SArrMaxPower(n, array, index));
}

// Unlike SArrMaxPower, which skips undefined values, a single one here makes the whole mean
// undefined.
extern "C" QUOR_API real SArrMeanPower(u64 n, const real* array) {
  if (!array || n == 0) return ___NAN;
  real sum = 0;
  for (u64 k = 0; k < n; ++k) sum += Power(array[k], array[n + k]);
  return sum / static_cast<real>(n);
}

// The root of the mean power, not the mean of the magnitudes: for (3, 4) and (0, 1) the mean power
// is 13 and the result about 3.61, while the magnitudes 5 and 1 average 3.
extern "C" QUOR_API real SArrMeanMagnitude(u64 n, const real* array) {
  return RootOrUndefined(SArrMeanPower(n, array));
}
