// Array evaluation by operation code: one table maps every code to its operation.
#include <array>

#include "quor/arrays.h"
#include "quor/arrays_elementwise.h"
#include "quor/arrays_eval.h"
#include "quor/arrays_matrix.h"
#include "quor/arrays_smoothing.h"
#include "quor/arrays_sort.h"
#include "quor/scalars.h"
#include "runtime/core/array_storage.h"

using namespace quor;

namespace {

using Operation = StatusCode (*)(u64 n, const real* src, real* dst, real c);

// The count of places of the rearranging codes: c rounded half away from zero, clamped.
i64 PlacesOf(real c) {
  // The limits are symmetric and leave out -2147483648, so the result can change sign even in 32
  // bits. A c of 2.5 gives 3 places and -2.5 gives -3.
  i32 k;
  iRealToLongInterval(c, &k, -2147483647, 2147483647);
  return k;
}

// The mode is a template parameter because the table holds plain function pointers, which cannot
// carry a captured value; each mode becomes a function of its own.
template <u32 Mode>
StatusCode Clip(u64 n, const real* src, real* dst, real c) {
  return RArrClip(Mode, n, src, dst, c);
}

// Entries are found by their code, so their order is free, but a second entry for a code would
// silently replace the first. Functions that already have the Operation signature stand by name;
// the lambdas, which must stay captureless to convert to a pointer, drop c or adapt it. The scaled
// and INTO codes also read dst: EVAL_SUB_SCALED with src 2, dst 10 and c 3 computes 10 + (-3) * 2
// = 4.
constexpr struct {
  EvalOpCode code;
  Operation operation;
} kOperations[] = {
    {EVAL_COPY, [](u64 n, const real* src, real* dst, real) { return RArrCopy(n, src, dst); }},
    {EVAL_FILL, [](u64 n, const real*, real* dst, real c) { return RArrFill(n, dst, c); }},
    {EVAL_ADD_CONST, RArrAddConst},
    {EVAL_MUL_CONST, RArrMulConst},
    {EVAL_ABS, [](u64 n, const real* src, real* dst, real) { return RArrAbs(n, src, dst); }},
    {EVAL_INVERT_SIGN,
     [](u64 n, const real* src, real* dst, real) { return RArrInvertSign(n, src, dst); }},
    {EVAL_SQUARE, [](u64 n, const real* src, real* dst, real) { return RArrSquare(n, src, dst); }},
    {EVAL_SIGNED_SQUARE,
     [](u64 n, const real* src, real* dst, real) { return RArrSignedSquare(n, src, dst); }},
    {EVAL_RUNNING_SUM,
     [](u64 n, const real* src, real* dst, real) { return RArrRunningSum(n, src, dst); }},
    {EVAL_CLIP_FIRST + 0, Clip<0>},
    {EVAL_CLIP_FIRST + 1, Clip<1>},
    {EVAL_CLIP_FIRST + 2, Clip<2>},
    {EVAL_CLIP_FIRST + 3, Clip<3>},
    {EVAL_CLIP_FIRST + 4, Clip<4>},
    {EVAL_CLIP_FIRST + 5, Clip<5>},
    {EVAL_REVERSE,
     [](u64 n, const real* src, real* dst, real) { return RArrReverse(n, src, dst); }},
    {EVAL_ZERO_UPPER_HALF,
     [](u64 n, const real* src, real* dst, real) { return RArrZeroUpperHalf(n, src, dst); }},
    {EVAL_SWAP_HALVES,
     [](u64 n, const real* src, real* dst, real) { return RArrSwapHalfs(n, src, dst); }},
    {EVAL_ROTATE, [](u64 n, const real* src, real* dst,
                     real c) { return RArrRotate(n, src, dst, PlacesOf(c)); }},
    {EVAL_SHIFT_ZERO, [](u64 n, const real* src, real* dst,
                         real c) { return RArrShiftZ(n, src, dst, PlacesOf(c)); }},
    {EVAL_SHIFT_REPEAT, [](u64 n, const real* src, real* dst,
                           real c) { return RArrShiftR(n, src, dst, PlacesOf(c)); }},
    {EVAL_SELF_DIFF, [](u64 n, const real* src, real* dst,
                        real c) { return RArrSelfDiff(n, src, dst, PlacesOf(c)); }},
    {EVAL_ADD_SCALED,
     [](u64 n, const real* src, real* dst, real c) { return RArrAdd2(n, src, dst, c); }},
    {EVAL_MUL_INTO, [](u64 n, const real* src, real* dst, real) { return RArrMul2(n, src, dst); }},
    {EVAL_SORT,
     [](u64 n, const real* src, real* dst, real) { return RArrHeapSortCopy(n, src, dst, 1); }},
    {EVAL_GAUSS_SMOOTH, RArrGaussSmooth},
    {EVAL_ADD_NOISE, RArrAddNoise},
    {EVAL_SUB_SCALED,
     [](u64 n, const real* src, real* dst, real c) { return RArrAdd2(n, src, dst, -c); }},
    {EVAL_DIV_INTO, [](u64 n, const real* src, real* dst, real) { return RArrDiv2(n, src, dst); }},
};

// EVAL_DIV_INTO must stay the highest code in the list. An entry with a larger code would index
// past the array, which stops the compile-time building of kTable.
constexpr u32 kCodeCount = EVAL_DIV_INTO + 1;

// The operation of each code, null where a code has none.
constexpr std::array<Operation, kCodeCount> OperationTable() {
  // The braces set every slot to null first, and RArrEval relies on that to recognise codes
  // without an entry.
  std::array<Operation, kCodeCount> table{};
  for (const auto& entry : kOperations) table[entry.code] = entry.operation;
  return table;
}

constexpr std::array<Operation, kCodeCount> kTable = OperationTable();

}  // namespace

// The code is checked before anything else, so an unknown one answers ZQ_NOT_IMPLEMENTED even when
// a block is missing. Tests of n and of the pointers are left to each operation, and they differ
// between operations.
extern "C" QUOR_API StatusCode RArrEval(u64 n, const real* src, real* dst, EvalOpCode code,
                                        real c) {
  const Operation operation = code < kCodeCount ? kTable[code] : nullptr;
  if (!operation) return ZQ_NOT_IMPLEMENTED;
  return operation(n, src, dst, c);
}

namespace {

// Runs evaluate into a new zeroed block of n items held by *result (a block it held before is
// released first); the block is released again, and the pointer left null, when evaluate fails.
template <typename Evaluate>
StatusCode EvaluateIntoNew(u64 n, real** result, Evaluate evaluate) {
  if (!result) return ZQ_MISSING_OUTPUT_BUFFER;
  // *result must be null or a block that RArrKill can release, since it is released before n is
  // looked at. For the same reason the input of evaluate must not lie in that old block.
  RArrKill(reinterpret_cast<void**>(result));
  if (n == 0) return ZQ_OK;
  u32 status;
  *result = RArrNewZeroed(&status, n);
  if (!*result) return status;
  // The zeroes matter to operations that read dst or write only part of it: EVAL_ADD_SCALED gives
  // c * src here, and EVAL_SELF_DIFF with n = 5 and 2 places leaves the last two items 0.
  status = evaluate(*result);
  if (status != ZQ_OK) RArrKill(reinterpret_cast<void**>(result));
  return status;
}

}  // namespace

// With n = 0 the code is never examined: the answer is ZQ_OK and a null *result, even for a code
// that has no operation.
extern "C" QUOR_API StatusCode NewRArrEval(u64 n, const real* src, real** result, EvalOpCode code,
                                           real c) {
  return EvaluateIntoNew(n, result, [&](real* dst) { return RArrEval(n, src, dst, code, c); });
}

extern "C" QUOR_API StatusCode RMatEvalC(u32 rows, u32 cols, const real* src, real* dst,
                                         EvalOpCode code, real c) {
  const u64 m = rows;
  // Columns lie one after another, so column j starts at item j * rows: with 3 rows, column 1
  // starts at item 3. Rotations, sorts and sums therefore stay inside their column. With no
  // columns the loop checks nothing and the answer is ZQ_OK.
  for (u64 j = 0; j < cols; ++j) {
    // Offsets of missing blocks stay null, so the operation reports them.
    const StatusCode status =
        RArrEval(m, src ? src + j * m : nullptr, dst ? dst + j * m : nullptr, code, c);
    // The columns before the failing one keep their new values.
    if (status != ZQ_OK) return status;
  }
  return ZQ_OK;
}

extern "C" QUOR_API StatusCode RMatEvalR(u32 rows, u32 cols, const real* src, real* dst,
                                         EvalOpCode code, real c) {
  // The codes whose items do not depend on their neighbours give the same along rows as down
  // columns; the running sum and the reversal have their row forms; the rest have none.
  if ((code >= EVAL_COPY && code <= EVAL_SIGNED_SQUARE) ||
      (code >= EVAL_CLIP_FIRST && code <= EVAL_CLIP_LAST) || code == EVAL_ADD_SCALED ||
      code == EVAL_MUL_INTO || code == EVAL_ADD_NOISE)
    return RMatEvalC(rows, cols, src, dst, code, c);
  if (code == EVAL_RUNNING_SUM) return RMatRunningSumR(rows, cols, src, dst);
  if (code == EVAL_REVERSE) return RMatReverseR(rows, cols, src, dst);
  return ZQ_NOT_IMPLEMENTED;
}

extern "C" QUOR_API StatusCode NewRMatEvalC(u32 rows, u32 cols, const real* src, real** result,
                                            EvalOpCode code, real c) {
  // Widening rows first keeps the product in 64 bits: 70000 by 70000 is 4900000000 items, more
  // than 32 bits hold.
  return EvaluateIntoNew(u64{rows} * cols, result,
                         [&](real* dst) { return RMatEvalC(rows, cols, src, dst, code, c); });
}

extern "C" QUOR_API StatusCode NewRMatEvalR(u32 rows, u32 cols, const real* src, real** result,
                                            EvalOpCode code, real c) {
  // A code without a row form is found out only after the block is allocated; EvaluateIntoNew then
  // releases it and passes on ZQ_NOT_IMPLEMENTED.
  return EvaluateIntoNew(u64{rows} * cols, result,
                         [&](real* dst) { return RMatEvalR(rows, cols, src, dst, code, c); });
}
