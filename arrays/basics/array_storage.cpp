// Allocation, copy, fill, conversion and transposition of every array kind. Names that share
// one body (signed and unsigned kinds of one width, the pointer kind with the 64-bit one) are
// aliases of it.
#include "runtime/core/array_storage.h"

#include <cstdarg>
#include <limits>

#include "quor/arrays.h"
#include "runtime/core/exports.h"

using namespace quor;

namespace {

// A null fill names no value, so callers that need zeroes must pass a pointer to one, as IMatNew0
// does.
template <class T>
T* MatrixNewFill(u32* status, u64 rows, u64 cols, const T* fill) {
  u64 n;
  // n is read only when MatrixItems succeeds; otherwise it may hold nothing, and no allocation is
  // tried.
  return MatrixItems(status, rows, cols, &n) ? ItemsNewFill(status, n, fill) : nullptr;
}

template <class T>
T* MatrixNewCopy(u32* status, const T* src, u64 rows, u64 cols) {
  u64 n;
  return MatrixItems(status, rows, cols, &n) ? ItemsNewCopyEx(status, src, n, 0) : nullptr;
}

// Nothing is allocated here: ZQ_NO_MEMORY reports that MatrixItems could not give an item count
// for rows and cols. That test comes before the blocks are looked at.
template <class T>
StatusCode MatrixCopy(u64 rows, u64 cols, const T* src, T* dst) {
  u64 n;
  if (!MatrixItems(rows, cols, &n)) return ZQ_NO_MEMORY;
  return CopyChecked(n, src, dst);
}

template <class T>
StatusCode MatrixFill(u64 rows, u64 cols, T* a, T value) {
  u64 n;
  if (!MatrixItems(rows, cols, &n)) return ZQ_NO_MEMORY;
  return FillChecked(n, a, value);
}

// The plain cast serves the widening and integer conversions. A double has 53 significant bits, so
// larger integers may be rounded: 9007199254740993 becomes 9007199254740992.
template <class To, class From>
To ConvertItem(From x) {
  return static_cast<To>(x);
}

// A double beyond the float range becomes the infinity of its sign, as IEEE rounding gives,
// without the undefined out-of-range conversion.
template <>
float ConvertItem<float, real>(real x) {
  constexpr real kMax = std::numeric_limits<float>::max();
  // A NaN fails both comparisons and reaches the cast at the end, which keeps it a NaN.
  if (x > kMax || x < -kMax) {
    // Values that still round to the largest float keep it.
    const real limit = 0x1.ffffffp127;  // halfway between FLT_MAX and the next power of two
    // The strict test sends the exact halfway value to infinity, as round-half-to-even does. So
    // 3.4028235e38, just above FLT_MAX but below the limit, becomes FLT_MAX, while 3.5e38 becomes
    // infinity.
    if (x < limit && x > -limit)
      return x > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    return x > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(x);
}

// With n = 0 both pointers may be null. The blocks must not overlap when the items grow: writing
// the first real over an array of floats would destroy the second float before it is read.
template <class To, class From>
StatusCode ConvertInto(u64 n, const From* src, To* dst) {
  if (n == 0) return ZQ_OK;
  if (!src) return ZQ_MISSING_INPUT;
  if (!dst) return ZQ_MISSING_OUTPUT_BUFFER;
  for (u64 i = 0; i < n; ++i) dst[i] = ConvertItem<To>(src[i]);
  return ZQ_OK;
}

// A null result has two meanings, told apart by status: ZQ_OK for an empty or missing input, an
// error for a failed allocation. Unlike in ConvertInto, a null src is not reported.
template <class To, class From>
To* ConvertNew(u32* status, u64 n, const From* src) {
  SetStatus(status, ZQ_OK);
  if (n == 0 || !src) return nullptr;
  To* p = ItemsNewFill<To>(status, n, nullptr);
  // The status can be ignored: n, src and p have all been tested, and ConvertInto has no other way
  // to fail.
  if (p) ConvertInto(n, src, p);
  return p;
}

}  // namespace

// 8-byte arrays: doubles, 64-bit integers and pointers share one body per operation. Their
// allocations (RArrNew, RArrNew0 and their aliases) are in runtime/core/array_storage.cpp, for
// the special functions and vectors that make arrays too.
extern "C" QUOR_API real* RArrNewCopy(u32* status, u64 n, const real* src) {
  return ItemsNewCopyEx(status, src, n, 0);
}
// An alias shares the machine code of its target, so both must take arguments of the same width in
// the same positions. Any change to RArrNewCopy changes this function too.
extern "C" QUOR_API void** RPArrNewCopy(u32*, u64, void* const*) QUOR_ALIAS_OF(RArrNewCopy);

// This has a body of its own although the items are also 8 bytes wide: src comes before n here,
// while RArrNewCopy takes n first. IQArrCopy and RArrCopy differ in the same way.
extern "C" QUOR_API i64* IQArrNewCopy(u32* status, const i64* src, u64 n) {
  return ItemsNewCopyEx(status, src, n, 0);
}
extern "C" QUOR_API u64* UQArrNewCopy(u32*, const u64*, u64) QUOR_ALIAS_OF(IQArrNewCopy);

// 4-byte arrays.
extern "C" QUOR_API i32* IArrNew(u32* status, u64 n) {
  return ItemsNewFill<i32>(status, n, nullptr);
}
extern "C" QUOR_API u32* UArrNew(u32*, u64) QUOR_ALIAS_OF(IArrNew);

extern "C" QUOR_API i32* IArrNew0(u32* status, u64 n) {
  return reinterpret_cast<i32*>(IArrNewZeroed(status, n));
}
extern "C" QUOR_API u32* UArrNew0(u32*, u64) QUOR_ALIAS_OF(IArrNew0);

extern "C" QUOR_API i32* IArrNewCopy(u32* status, const i32* src, u64 n) {
  return ItemsNewCopyEx(status, src, n, 0);
}
extern "C" QUOR_API u32* UArrNewCopy(u32*, const u32*, u64) QUOR_ALIAS_OF(IArrNewCopy);

// A nonzero *count says how many pointers follow, and nulls among them are stored like the others.
// A zero *count asks for the list to be counted up to a null pointer, and the number found is
// written back. Passing p, q and null with *count = 0 gives a block of two and *count = 2; the
// terminator is not stored. It must be passed as a pointer, since a bare 0 is an int and would be
// read with the wrong type.
extern "C" QUOR_API void** RPArrNewVa(u32* status, u64* count, ...) {
  SetStatus(status, ZQ_OK);
  if (!count) {
    SetStatus(status, ZQ_MISSING_INPUT);
    return nullptr;
  }
  va_list args;
  if (*count == 0) {
    va_start(args, count);
    u64 found = 0;
    while (va_arg(args, void*) != nullptr) ++found;
    // A va_list cannot be rewound, so the counting pass is closed here and the storing pass starts
    // again with its own va_start.
    va_end(args);
    *count = found;
  }
  void** block = ItemsNewFill<void*>(status, *count, nullptr);
  // After a counting pass *count already holds the number found, even though no block is returned.
  if (!block) return nullptr;
  va_start(args, count);
  for (u64 i = 0; i < *count; ++i) block[i] = va_arg(args, void*);
  va_end(args);
  return block;
}

// Matrices: the array operations on rows * cols items.
extern "C" QUOR_API i32* IMatNew(u32* status, u64 rows, u64 cols) {
  return MatrixNewFill<i32>(status, rows, cols, nullptr);
}
extern "C" QUOR_API u32* UMatNew(u32*, u64, u64) QUOR_ALIAS_OF(IMatNew);
extern "C" QUOR_API i64* IQMatNew(u32* status, u64 rows, u64 cols) {
  return MatrixNewFill<i64>(status, rows, cols, nullptr);
}
extern "C" QUOR_API u64* UQMatNew(u32*, u64, u64) QUOR_ALIAS_OF(IQMatNew);

extern "C" QUOR_API i32* IMatNew0(u32* status, u64 rows, u64 cols) {
  // The address of this zero is what separates the function from IMatNew, which passes a null
  // fill.
  const i32 zero = 0;
  return MatrixNewFill(status, rows, cols, &zero);
}
extern "C" QUOR_API u32* UMatNew0(u32*, u64, u64) QUOR_ALIAS_OF(IMatNew0);
extern "C" QUOR_API i64* IQMatNew0(u32* status, u64 rows, u64 cols) {
  const i64 zero = 0;
  return MatrixNewFill(status, rows, cols, &zero);
}
extern "C" QUOR_API u64* UQMatNew0(u32*, u64, u64) QUOR_ALIAS_OF(IQMatNew0);

extern "C" QUOR_API i32* IMatNewCopy(u32* status, const i32* src, u64 rows, u64 cols) {
  return MatrixNewCopy(status, src, rows, cols);
}
extern "C" QUOR_API u32* UMatNewCopy(u32*, const u32*, u64, u64) QUOR_ALIAS_OF(IMatNewCopy);
extern "C" QUOR_API i64* IQMatNewCopy(u32* status, const i64* src, u64 rows, u64 cols) {
  return MatrixNewCopy(status, src, rows, cols);
}
extern "C" QUOR_API u64* UQMatNewCopy(u32*, const u64*, u64, u64) QUOR_ALIAS_OF(IQMatNewCopy);

// Copies.
extern "C" QUOR_API StatusCode RArrCopy(u64 n, const real* src, real* dst) {
  return CopyChecked(n, src, dst);
}
extern "C" QUOR_API StatusCode RPArrCopy(u64, void* const*, void**) QUOR_ALIAS_OF(RArrCopy);
extern "C" QUOR_API StatusCode IArrCopy(const i32* src, u64 n, i32* dst) {
  return CopyChecked(n, src, dst);
}
extern "C" QUOR_API StatusCode UArrCopy(const u32*, u64, u32*) QUOR_ALIAS_OF(IArrCopy);
extern "C" QUOR_API StatusCode IQArrCopy(const i64* src, u64 n, i64* dst) {
  return CopyChecked(n, src, dst);
}
extern "C" QUOR_API StatusCode UQArrCopy(const u64*, u64, u64*) QUOR_ALIAS_OF(IQArrCopy);
extern "C" QUOR_API StatusCode IMatCopy(u64 rows, u64 cols, const i32* src, i32* dst) {
  return MatrixCopy(rows, cols, src, dst);
}
extern "C" QUOR_API StatusCode UMatCopy(u64, u64, const u32*, u32*) QUOR_ALIAS_OF(IMatCopy);
extern "C" QUOR_API StatusCode IQMatCopy(u64 rows, u64 cols, const i64* src, i64* dst) {
  return MatrixCopy(rows, cols, src, dst);
}
extern "C" QUOR_API StatusCode UQMatCopy(u64, u64, const u64*, u64*) QUOR_ALIAS_OF(IQMatCopy);

// Fills and zeroes.
extern "C" QUOR_API StatusCode RArrFill(u64 n, real* a, real value) {
  return FillChecked(n, a, value);
}
extern "C" QUOR_API StatusCode IArrFill(u64 n, i32* a, i32 value) {
  return FillChecked(n, a, value);
}
// A value argument of another type cannot alias: these forward.
extern "C" QUOR_API StatusCode UArrFill(u64 n, u32* a, u32 value) {
  // The cast keeps the bit pattern: 4294967295 travels as -1 and is stored as the same 32 bits.
  return IArrFill(n, reinterpret_cast<i32*>(a), static_cast<i32>(value));
}
extern "C" QUOR_API StatusCode IQArrFill(u64 n, i64* a, i64 value) {
  return FillChecked(n, a, value);
}
extern "C" QUOR_API StatusCode UQArrFill(u64 n, u64* a, u64 value) {
  return IQArrFill(n, reinterpret_cast<i64*>(a), static_cast<i64>(value));
}
extern "C" QUOR_API StatusCode RPArrFill(u64 n, void** a, void* value) {
  // A pointer goes through the integer fill rather than RArrFill, which takes its value as a real.
  return IQArrFill(n, reinterpret_cast<i64*>(a), reinterpret_cast<i64>(value));
}
extern "C" QUOR_API StatusCode IMatFill(u64 rows, u64 cols, i32* a, i32 value) {
  return MatrixFill(rows, cols, a, value);
}
extern "C" QUOR_API StatusCode UMatFill(u64 rows, u64 cols, u32* a, u32 value) {
  return IMatFill(rows, cols, reinterpret_cast<i32*>(a), static_cast<i32>(value));
}
extern "C" QUOR_API StatusCode IQMatFill(u64 rows, u64 cols, i64* a, i64 value) {
  return MatrixFill(rows, cols, a, value);
}
extern "C" QUOR_API StatusCode UQMatFill(u64 rows, u64 cols, u64* a, u64 value) {
  return IQMatFill(rows, cols, reinterpret_cast<i64*>(a), static_cast<i64>(value));
}

// A zero double has the bits of a zero integer: one body zeroes every 8-byte kind.
extern "C" QUOR_API StatusCode IQArrZero(u64 n, i64* a) { return IQArrFill(n, a, 0); }
extern "C" QUOR_API StatusCode UQArrZero(u64, u64*) QUOR_ALIAS_OF(IQArrZero);
extern "C" QUOR_API StatusCode RPArrNull(u64, void**) QUOR_ALIAS_OF(IQArrZero);
extern "C" QUOR_API StatusCode RArrZero(u64, real*) QUOR_ALIAS_OF(IQArrZero);
// The 4-byte kinds need their own body because n counts items, not bytes.
extern "C" QUOR_API StatusCode IArrZero(u64 n, i32* a) { return IArrFill(n, a, 0); }
extern "C" QUOR_API StatusCode UArrZero(u64, u32*) QUOR_ALIAS_OF(IArrZero);
extern "C" QUOR_API StatusCode IMatZero(u64 rows, u64 cols, i32* a) {
  return IMatFill(rows, cols, a, 0);
}
extern "C" QUOR_API StatusCode UMatZero(u64, u64, u32*) QUOR_ALIAS_OF(IMatZero);
extern "C" QUOR_API StatusCode IQMatZero(u64 rows, u64 cols, i64* a) {
  return IQMatFill(rows, cols, a, 0);
}
extern "C" QUOR_API StatusCode UQMatZero(u64, u64, u64*) QUOR_ALIAS_OF(IQMatZero);

// Transposition.
extern "C" QUOR_API StatusCode IMatTranspose(const i32* src, u64 rows, u64 cols, i32* dst) {
  return TransposeItems(src, rows, cols, dst);
}
extern "C" QUOR_API StatusCode UMatTranspose(const u32*, u64, u64, u32*)
    QUOR_ALIAS_OF(IMatTranspose);
extern "C" QUOR_API StatusCode IQMatTranspose(const i64* src, u64 rows, u64 cols, i64* dst) {
  return TransposeItems(src, rows, cols, dst);
}
extern "C" QUOR_API StatusCode UQMatTranspose(const u64*, u64, u64, u64*)
    QUOR_ALIAS_OF(IQMatTranspose);

// Conversions between kinds.
extern "C" QUOR_API StatusCode RArrFillFromFArr(u64 n, const float* src, real* dst) {
  return ConvertInto(n, src, dst);
}
// This picks the ConvertItem specialisation for real to float, so 1e39 is stored as infinity, and
// smaller values are rounded to the nearest float in the usual mode.
extern "C" QUOR_API StatusCode FArrFillFromRArr(u64 n, const real* src, float* dst) {
  return ConvertInto(n, src, dst);
}
extern "C" QUOR_API StatusCode RArrFillFromIQArr(u64 n, const i64* src, real* dst) {
  return ConvertInto(n, src, dst);
}
// This cannot be an alias of RArrFillFromIQArr, because the sign changes the result: 64 set bits
// give -1.0 as signed and 18446744073709551616.0 as unsigned.
extern "C" QUOR_API StatusCode RArrFillFromUQArr(u64 n, const u64* src, real* dst) {
  return ConvertInto(n, src, dst);
}
extern "C" QUOR_API real* RArrNewFromFArr(u32* status, u64 n, const float* src) {
  return ConvertNew<real>(status, n, src);
}
// Values beyond the float range do not make this fail; they become infinities, and status stays
// ZQ_OK.
extern "C" QUOR_API float* FArrNewFromRArr(u32* status, u64 n, const real* src) {
  return ConvertNew<float>(status, n, src);
}
extern "C" QUOR_API real* RArrNewFromIQArr(u32* status, u64 n, const i64* src) {
  return ConvertNew<real>(status, n, src);
}
extern "C" QUOR_API real* RArrNewFromUQArr(u32* status, u64 n, const u64* src) {
  return ConvertNew<real>(status, n, src);
}
