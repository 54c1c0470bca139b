// Numbers written as text. The plain names write wide text, the A forms 8-bit text. The
// ...ToBuffer forms need room for their longest text (34 characters for the 32-bit integers,
// 66 for the 64-bit ones, 6 for a truth value, 19 for a pointer, 32 for a byte count, and
// digits + 16 for a real); they return the length written, without the terminator.
#ifndef QUOR_NUMBER_TEXT_H
#define QUOR_NUMBER_TEXT_H

#include "quor/types.h"

QUOR_BEGIN_C
// The value in a radix from 2 to 16, no prefix, no leading zeros; signed forms write '-' and
// the magnitude. Another radix writes the empty text and returns 0.
QUOR_API u64 DwordToBuffer(u32 value, wchar* buf, u32 radix);
QUOR_API u64 DwordToBufferA(u32 value, char* buf, u32 radix);
QUOR_API u64 LongToBuffer(i32 value, wchar* buf, u32 radix);
QUOR_API u64 LongToBufferA(i32 value, char* buf, u32 radix);
QUOR_API u64 QwordToBuffer(u64 value, wchar* buf, u32 radix);
QUOR_API u64 QwordToBufferA(u64 value, char* buf, u32 radix);
QUOR_API u64 QlongToBuffer(i64 value, wchar* buf, u32 radix);
QUOR_API u64 QlongToBufferA(i64 value, char* buf, u32 radix);
// A byte count in units of 1024 ("16 K+"), with the exact value in brackets on request.
QUOR_API u64 QwordToKMGbuffer(u64 value, wchar* buf, u8 show_exact);
QUOR_API u64 QwordToKMGbufferA(u64 value, char* buf, u8 show_exact);
QUOR_API u64 BoolToBuffer(u8 value, wchar* buf);
QUOR_API u64 BoolToBufferA(u8 value, char* buf);
// "NULL", "INVALID" for the all-ones pointer, else "0x" and upper-case hexadecimal.
QUOR_API u64 PointerToBuffer(const void* p, wchar* buf);
QUOR_API u64 PointerToBufferA(const void* p, char* buf);
// x with `digits` significant digits (0: as many as a double holds in the radix, at most 64),
// correctly rounded, in fixed or scientific layout; "NaN", "+INF", "-INF".
QUOR_API u64 RealToBuffer(real x, wchar* buf, u32 digits, u32 radix);
QUOR_API u64 RealToBufferA(real x, char* buf, u32 digits, u32 radix);
// m with 1 <= |m| < radix and x = m * radix^e. NaN and infinities give x with e 0, a radix
// below 2 gives ___NAN, zero gives 0 with e -2147483647.
QUOR_API real rMantissaAndExponent(real x, i32* exponent, u32 radix);

// New strings (released with KillString / KillStringA); null when memory runs out.
QUOR_API wchar* NewStringFromDword(u32 value, u32 radix);
QUOR_API char* NewStringFromDwordA(u32 value, u32 radix);
QUOR_API wchar* NewStringFromLong(i32 value, u32 radix);
QUOR_API char* NewStringFromLongA(i32 value, u32 radix);
QUOR_API wchar* NewStringFromQword(u64 value, u32 radix);
QUOR_API char* NewStringFromQwordA(u64 value, u32 radix);
QUOR_API wchar* NewStringFromQlong(i64 value, u32 radix);
QUOR_API char* NewStringFromQlongA(i64 value, u32 radix);
QUOR_API wchar* NewStringFromReal(real x, u32 digits, u32 radix);
QUOR_API char* NewStringFromRealA(real x, u32 digits, u32 radix);
QUOR_END_C

#endif
