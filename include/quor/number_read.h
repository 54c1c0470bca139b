// Numbers read from text. The plain names read wide text, the A forms 8-bit text. No reader
// reports a status: each returns a value and describes what happened in a NumFlags word
// (quor/num_flags.h). flags is optional (in: the option bits 0x1 and 0x2; out: the result);
// end is optional and receives the index where reading stopped. Reading is done in the C
// locale whatever the process's locale is.
#ifndef QUOR_NUMBER_READ_H
#define QUOR_NUMBER_READ_H

#include "quor/num_flags.h"
#include "quor/types.h"

QUOR_BEGIN_C
// A real in C syntax (decimal, hexadecimal, infinity and NaN words); ___NAN when no number
// is there. The radix has no effect.
QUOR_API real StringToReal(const wchar* text, NumFlags* flags, u64* end, u32 radix);
QUOR_API real StringToRealA(const char* text, NumFlags* flags, u64* end, u32 radix);

// Strict integer readers: digits read exactly, optional radix prefixes (option 0x1), exact
// 64-bit overflow detection. The unsigned ones give 0 with NUM_UNDERFLOW for a negative number.
QUOR_API u64 StringToQwordStrict(const wchar* text, NumFlags* flags, u64* end);
QUOR_API u64 StringToQwordStrictA(const char* text, NumFlags* flags, u64* end);
QUOR_API i64 StringToQlongStrict(const wchar* text, NumFlags* flags, u64* end);
QUOR_API i64 StringToQlongStrictA(const char* text, NumFlags* flags, u64* end);
QUOR_API u32 StringToDwordStrict(const wchar* text, NumFlags* flags, u64* end);
QUOR_API u32 StringToDwordStrictA(const char* text, NumFlags* flags, u64* end);
QUOR_API i32 StringToLongStrict(const wchar* text, NumFlags* flags, u64* end);
QUOR_API i32 StringToLongStrictA(const char* text, NumFlags* flags, u64* end);

// Plain integer readers: a real read and rounded to the type; the radix has no effect.
QUOR_API u32 StringToDword(const wchar* text, NumFlags* flags, u64* end, u32 radix);
QUOR_API u32 StringToDwordA(const char* text, NumFlags* flags, u64* end, u32 radix);
QUOR_API i32 StringToLong(const wchar* text, NumFlags* flags, u64* end, u32 radix);
QUOR_API i32 StringToLongA(const char* text, NumFlags* flags, u64* end, u32 radix);
QUOR_API u64 StringToQword(const wchar* text, NumFlags* flags, u64* end, u32 radix);
QUOR_API u64 StringToQwordA(const char* text, NumFlags* flags, u64* end, u32 radix);
QUOR_API i64 StringToQlong(const wchar* text, NumFlags* flags, u64* end, u32 radix);
QUOR_API i64 StringToQlongA(const char* text, NumFlags* flags, u64* end, u32 radix);

// Reads with the plain reader, stores the value (when value is given) and adds
// NUM_ABOVELIMIT or NUM_BELOWLIMIT when a good reading lies outside min..max.
QUOR_API NumFlags StringTestForDword(const wchar* text, u32 min, u32 max, u32* value);
QUOR_API NumFlags StringTestForDwordA(const char* text, u32 min, u32 max, u32* value);
QUOR_API NumFlags StringTestForLong(const wchar* text, i32 min, i32 max, i32* value);
QUOR_API NumFlags StringTestForLongA(const char* text, i32 min, i32 max, i32* value);
QUOR_API NumFlags StringTestForQword(const wchar* text, u64 min, u64 max, u64* value);
QUOR_API NumFlags StringTestForQwordA(const char* text, u64 min, u64 max, u64* value);
QUOR_API NumFlags StringTestForQlong(const wchar* text, i64 min, i64 max, i64* value);
QUOR_API NumFlags StringTestForQlongA(const char* text, i64 min, i64 max, i64* value);
QUOR_API NumFlags StringTestForReal(const wchar* text, real min, real max, real* value);
QUOR_API NumFlags StringTestForRealA(const char* text, real min, real max, real* value);

// The count of white-separated reals at the start of the text; end receives the offset just
// after the last one.
QUOR_API u64 NumberOfRealItemsInString(const wchar* text, u64* end);
QUOR_API u64 NumberOfRealItemsInStringA(const char* text, u64* end);

// Rounding to the nearest integer (halves away from zero) with range clamps; the flag word
// is written whole (flags may be null). Magnitudes at or above the top of the type clamp to
// the largest value of that sign (±INT64_MAX, ±INT32_MAX, 0xFFFFFFFFFFFFFFFE, 4294967294), the
// infinities included, with NUM_OVERFLOW or NUM_UNDERFLOW and the type's range bit. NaN gives 0
// as a value below the range for the unsigned types, 0 with NUM_UNDEFINED for iRealRoundToLong
// and INT64_MIN (0x8000000000000000, which no number gives) with NUM_UNDEFINED for
// iRealRoundToQlong.
QUOR_API u32 uRealRoundToDword(real x, NumFlags* flags);
QUOR_API u64 uRealRoundToQword(real x, NumFlags* flags);
QUOR_API i32 iRealRoundToLong(real x, NumFlags* flags);
QUOR_API i64 iRealRoundToQlong(real x, NumFlags* flags);
QUOR_END_C

#endif
